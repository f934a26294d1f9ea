// Pixel-format bit masks and colours as script text.
#include "engine/runtime/geometry.h"

// Finds the lowest run of set bits: 0x07E0 gives shift 5 and length 6, and a zero mask gives shift
// 32 and length 0.
void KrBitMaskGetShiftAndLength(uint32_t mask, uint16_t &r_shift, uint16_t &r_length) {
  uint16_t shift = 0;
  while (shift < 32 && (mask & (uint32_t{1} << shift)) == 0) ++shift;
  uint16_t length = 0;
  while (shift + length < 32 && (mask & (uint32_t{1} << (shift + length))) != 0) ++length;
  r_shift = shift;
  r_length = length;
}

bool KrColorFormat(const KrColor &color, __KrString *&r_string) {
  // Only the high byte is written, so 65535 becomes 255.
  return KrStringFormat(r_string, "%d,%d,%d", color.red >> 8, color.green >> 8, color.blue >> 8);
}
