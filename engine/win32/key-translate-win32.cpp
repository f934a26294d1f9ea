// Windows virtual keys as the engine's key codes: printable keys give their
// characters, the others the 0xFFxx codes, from one table with a normal and
// a shifted column.
#include <windows.h>

#include "engine/runtime/event-queue.h"
#include "engine/win32/window-events-win32.h"

namespace {

// A run of keys: each column either lists a code per key or, when it lists
// none, counts up from its first code.
struct KeyRow {
  uint8_t first;
  uint8_t last;
  uint32_t normal_first;
  uint32_t shifted_first;
  const uint32_t *normal;
  const uint32_t *shifted;
};

constexpr uint32_t kModifiers[] = {0xFFE1, 0xFFE3, 0xFFE9};
constexpr uint32_t kMoves[] = {0xFF55, 0xFF56, 0xFF57, 0xFF50, 0xFF51, 0xFF52, 0xFF53, 0xFF54,
                               0xFF60, 0xFF61, 0xFF62, 0xFF61, 0xFF63, 0xFFFF, 0xFF6A};
constexpr uint32_t kDigitsShifted[] = {0x29, 0x21, 0x40, 0x23, 0x24, 0x25, 0x5E, 0x26, 0x2A, 0x28};
constexpr uint32_t kWindowsKeys[] = {0xFF6C, 0xFF6D, 0xFF67};
constexpr uint32_t kKeypadShifted[] = {0xFF9E, 0xFF9C, 0xFF99, 0xFF9B, 0xFF96,
                                       0xFF9D, 0xFF98, 0xFF95, 0xFF97, 0xFF9A};
constexpr uint32_t kOemNormal[] = {0x3B, 0x3D, 0x2C, 0x2D, 0x2E, 0x2F, 0x60};
constexpr uint32_t kOemShifted[] = {0x3A, 0x2B, 0x3C, 0x5F, 0x3E, 0x3F, 0x7E};
constexpr uint32_t kOem2Normal[] = {0x5B, 0x5C, 0x5D, 0x27};
constexpr uint32_t kOem2Shifted[] = {0x7B, 0x7C, 0x7D, 0x22};

// Every key that no row names gives 0.
constexpr KeyRow kKeys[] = {
    {0x08, 0x09, 0xFF08, 0xFF08, nullptr, nullptr},
    {0x0C, 0x0C, 0xFFBD, 0xFFB5, nullptr, nullptr},
    {0x0D, 0x0D, 0xFF0D, 0xFF0D, nullptr, nullptr},
    {0x10, 0x12, 0, 0, kModifiers, kModifiers},
    {0x13, 0x13, 0xFF13, 0xFF6B, nullptr, nullptr},
    {0x14, 0x14, 0xFFE5, 0xFFE5, nullptr, nullptr},
    {0x1B, 0x1B, 0xFF1B, 0xFF1B, nullptr, nullptr},
    {0x20, 0x20, 0x20, 0x20, nullptr, nullptr},
    {0x21, 0x2F, 0, 0, kMoves, kMoves},
    {0x30, 0x39, 0x30, 0, nullptr, kDigitsShifted},
    {0x41, 0x5A, 0x61, 0x41, nullptr, nullptr},
    {0x5B, 0x5D, 0, 0, kWindowsKeys, kWindowsKeys},
    {0x60, 0x69, 0xFFB0, 0, nullptr, kKeypadShifted},
    {0x6A, 0x6F, 0xFFAA, 0xFFAA, nullptr, nullptr},
    {0x70, 0x87, 0xFFBE, 0xFFBE, nullptr, nullptr},
    {0x90, 0x90, 0xFF7F, 0xFF7F, nullptr, nullptr},
    {0x91, 0x91, 0xFF14, 0xFF20, nullptr, nullptr},
    {0xBA, 0xC0, 0, 0, kOemNormal, kOemShifted},
    {0xDB, 0xDE, 0, 0, kOem2Normal, kOem2Shifted},
};

uint32_t Column(uint32_t first, const uint32_t *codes, uint32_t place) {
  return codes != nullptr ? codes[place] : first + place;
}

constexpr uint32_t kExtendedKey = 1u << 24;

}  // namespace

uint32_t KrWin32TranslateKey(WPARAM virtual_key, LPARAM flags) {
  if (KrWin32CurrentPumpState == nullptr || KrWin32CurrentPumpState->from_system) {
    uint16_t state = 0;
    if (GetKeyState(VK_CONTROL) < 0) state |= 0x2;
    if (GetKeyState(VK_MENU) < 0) state |= 0x4;
    if (GetKeyState(VK_SHIFT) < 0) state |= 0x1;
    if ((GetKeyState(VK_CAPITAL) & 1) != 0) state |= 0x80;
    KrModifierState = state;
  }
  if (virtual_key > 222) return uint32_t(virtual_key);
  const bool shifted = (KrModifierState & (0x1 | 0x80)) != 0;
  for (const KeyRow &row : kKeys) {
    if (virtual_key < row.first || virtual_key > row.last) continue;
    const uint32_t place = uint32_t(virtual_key - row.first);
    uint32_t code = shifted ? Column(row.shifted_first, row.shifted, place) : Column(row.normal_first, row.normal, place);
    if (code == 0xFF0D && (uint64_t(flags) & kExtendedKey) != 0) code = 0xFF8D;
    return code;
  }
  return 0;
}
