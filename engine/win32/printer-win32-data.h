// What the Windows printer keeps in plain bytes and numbers, apart from the
// Win32 calls so that it builds and is tested everywhere: the printerSettings
// block, the pen styles made of the engine's dashes, and the unit rules
// between the engine's points and the device mode's tenths of a millimetre.
#pragma once

#include <cstdint>

// The device mode's header as the settings block stores it, little-endian:
// dmSize at byte 68 and dmDriverExtra at byte 70, dmFields at 72.
enum : uint32_t {
  kKrWin32DevModeSizeOffset = 68,
  kKrWin32DevModeExtraOffset = 70,
  kKrWin32DevModeHeaderSize = 76,
};

// The printerSettings block: a "QDCT" dictionary holding the device mode
// under "W32A" and the printer's name, native 8-bit text without its
// terminator, under "NMEA". Written into a KrRawArrayAllocate block; false
// when memory runs out.
bool KrWin32PrinterSettingsPack(const char *name, const void *dev_mode, uint32_t dev_mode_size, void *&r_block,
                                uint32_t &r_size);
// Reads a block: false unless the dictionary checks out and holds both
// entries, the name holds no zero byte, and the device mode covers its own
// header, size and driver extra. r_name is a new C string; r_dev_mode a
// KrMemoryAllocate copy of dmSize + dmDriverExtra bytes.
bool KrWin32PrinterSettingsUnpack(const void *block, uint32_t size, char *&r_name, void *&r_dev_mode,
                                  uint32_t &r_dev_mode_size);

// The print and page-setup dialogs answered elsewhere: requests and answers
// are blocks, each a 32-bit length in the machine's byte order and its
// bytes.
struct KrWin32DialogBlock {
  const void *data;
  uint32_t length;
};
// Joins the blocks into one KrMemoryAllocate buffer; false when memory runs
// out.
bool KrWin32DialogBlocksJoin(const KrWin32DialogBlock *blocks, uint32_t count, void *&r_bytes, uint32_t &r_size);
// Views of the first count blocks of the bytes; false when a length word or
// a block's bytes are missing.
bool KrWin32DialogBlocksSplit(const void *bytes, uint32_t size, KrWin32DialogBlock *r_blocks, uint32_t count);

// The user style of a dashed pen: the dashes started at the phase, with an
// empty first dash when the phase ends inside a gap and the part the phase
// cut off at the end, and an empty gap after them when just one of the two
// was added, so that the style repeats as the dashes do. False for no dashes or dashes that are all 0, drawn
// solid. r_style has room for count + 2 entries (KrMemoryDeleteArray).
bool KrWin32PenStyleFromDashes(uint16_t phase, const uint8_t *lengths, uint16_t count, uint32_t *&r_style,
                               uint32_t &r_count);

// Paper lengths: tenths of a millimetre to points and back, rounded.
inline int32_t KrWin32TenthsToPoints(int32_t tenths) { return (tenths * 72 + 127) / 254; }
inline int32_t KrWin32PointsToTenths(int32_t points) { return (points * 254 + 36) / 72; }
// Points to thousandths of an inch and back, for the page-setup dialog.
inline int32_t KrWin32PointsToThousandths(int32_t points) { return (points * 1000 + 36) / 72; }
inline int32_t KrWin32ThousandthsToPoints(int32_t thousandths) { return (thousandths * 72 + 500) / 1000; }
