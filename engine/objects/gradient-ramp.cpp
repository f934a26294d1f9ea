// A gradient's ramp as text: one stop a line, "offset,red,green,blue" and an
// alpha when the stop is not opaque. Reading is forgiving, as scripts build
// ramps by hand: numbers are clamped, a missing alpha is opaque, anything
// between stops is skipped, and only whether every number read is reported.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/objects/gradient.h"
#include "engine/runtime/number-format.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

constexpr uint32_t kMaximumStops = 255;
// Offsets are written and read a hair above their value so that the five
// decimals round back to the same offset; the single-precision constant
// keeps 13107 (exactly 0.2) from rounding up to 0.20001.
constexpr double kOffsetBias = double(0.000005f);
constexpr double kOffsetUnit = 1.0 / 65535;

uint32_t ClampByte(int32_t value) { return uint32_t(std::clamp(value, 0, 255)); }

bool StartsNumber(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-'; }

}  // namespace

bool KrGradientFormatRamp(const KrGradientStop *stops, uint32_t count, __KrString *&r_text) {
  KrAutoValue<__KrString> text;
  if (!KrStringCreateMutable(0, text.out())) return false;
  for (uint32_t index = 0; index < count; ++index) {
    const uint32_t color = stops[index].color;
    const double offset = stops[index].offset * kOffsetUnit + kOffsetBias;
    const uint32_t alpha = color >> 24, red = (color >> 16) & 0xFF, green = (color >> 8) & 0xFF, blue = color & 0xFF;
    char line[96];
    const int length = alpha != 255
                           ? std::snprintf(line, sizeof line, "%s%.5f,%u,%u,%u,%u", index != 0 ? "\n" : "", offset,
                                           red, green, blue, alpha)
                           : std::snprintf(line, sizeof line, "%s%.5f,%u,%u,%u", index != 0 ? "\n" : "", offset, red,
                                           green, blue);
    if (!KrStringAppendNativeChars(text.get(), line, uint32_t(length))) return false;
  }
  return KrStringCopy(text.get(), r_text);
}

bool KrGradientParseRamp(__KrString *text, KrGradientStop *&r_stops, uint32_t &r_count, bool &r_valid) {
  r_stops = nullptr;
  r_count = 0;
  r_valid = true;
  KrAutoValue<__KrString> native;
  if (!KrStringNativeCopy(text, native.out())) return false;
  uint32_t length;
  const char *cursor = KrStringGetNativeCharPtrAndLength(native.get(), length);
  const char *const start = cursor;
  KrGradientStop stops[kMaximumStops];
  uint32_t count = 0;
  bool sorted = true;
  while (length != 0 && count < kMaximumStops) {
    bool ok;
    const double real = KrCStringParseNumber(cursor, length, ',', ok, false);
    // "nan" reads as a number but names no place on the ramp.
    if (ok && std::isnan(real)) ok = false;
    r_valid = r_valid && ok;
    const uint32_t offset = uint32_t((std::clamp(ok ? real : 0.0, 0.0, 1.0) + kOffsetBias) * 65535);
    uint32_t channels[4] = {0, 0, 0, 255};
    for (int channel = 0; channel < 3; ++channel) {
      const int32_t value = KrCStringParseInteger(cursor, length, ',', ok, false, false);
      r_valid = r_valid && ok;
      channels[channel] = ClampByte(ok ? value : 0);
    }
    // The alpha is there unless the blue ended its line.
    if (length != 0 && (cursor == start || (cursor[-1] != '\n' && cursor[-1] != '\r'))) {
      const int32_t value = KrCStringParseInteger(cursor, length, ',', ok, false, false);
      r_valid = r_valid && ok;
      channels[3] = ClampByte(ok ? value : 0);
    }
    while (length != 0 && !StartsNumber(*cursor)) {
      ++cursor;
      --length;
    }
    if (count != 0 && offset < stops[count - 1].offset) sorted = false;
    stops[count++] = {offset, channels[3] << 24 | channels[0] << 16 | channels[1] << 8 | channels[2]};
  }
  if (!sorted)
    std::stable_sort(stops, stops + count,
                     [](const KrGradientStop &a, const KrGradientStop &b) { return a.offset < b.offset; });
  if (count != 0 && !KrMemoryNewArray(count, r_stops)) return false;
  std::copy(stops, stops + count, r_stops);
  r_count = count;
  return true;
}
