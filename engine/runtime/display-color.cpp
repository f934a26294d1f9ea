// The screen's colour parser: colour texts ("#" and hexadecimal digits or a
// name of the colour-name table), three channels, or an index into the
// fixed palette of 256 colours.
#include <cstring>

#include "engine/runtime/color-names.h"
#include "engine/runtime/cstring.h"
#include "engine/runtime/display.h"
#include "engine/runtime/number-format.h"

namespace {

// Multiplying by 257 repeats the byte in both halves of the result, so 0x80 becomes 0x8080 and
// 0xFF becomes exactly 0xFFFF. The argument must not exceed 255, or the cast drops its upper bits.
uint16_t Widen(uint32_t byte) { return uint16_t(byte * 257); }

// Gives -1 for a character that is no hexadecimal digit; the caller tests for it before the value
// enters unsigned arithmetic.
int HexDigit(char character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  return -1;
}

// "#" and one to four digits per channel, scaled to 16 bits.
bool ParseHexColor(KrCStringView view, KrColor &r_color) {
  // Only lengths 4, 7, 10 and 13 pass. The length is tested first so that data[0] is read only
  // when it exists, and the limit of 13 keeps the shift below at 16 bits or less.
  if (view.length < 4 || view.data[0] != '#' || (view.length - 1) % 3 != 0 || view.length > 13) return false;
  const uint32_t digits = (view.length - 1) / 3;
  const uint32_t largest = (1u << (4 * digits)) - 1;
  uint16_t channels[3];
  for (uint32_t channel = 0; channel < 3; ++channel) {
    uint32_t value = 0;
    for (uint32_t at = 0; at < digits; ++at) {
      const int digit = HexDigit(view.data[1 + channel * digits + at]);
      if (digit < 0) return false;
      value = value * 16 + uint32_t(digit);
    }
    // Divides by the largest value of that digit count, so all F's reach 65535 at any length:
    // "#F80" gives 65535, 8 * 65535 / 15 = 34952 (0x8888) and 0. Four digits give at most 65535 *
    // 65535, which still fits 32 unsigned bits.
    channels[channel] = uint16_t(value * 65535u / largest);
  }
  // Written only once every digit has been accepted, so a refused text leaves the caller's colour
  // as it was.
  r_color = {channels[0], channels[1], channels[2]};
  return true;
}

// A text that opens with '#' but is no valid hexadecimal colour is still looked up in the table,
// where the first match, ignoring case, wins.
bool LookupColorText(KrCStringView view, KrColor &r_color) {
  if (ParseHexColor(view, r_color)) return true;
  for (uint32_t index = 0; index < kKrColorNameCount; ++index) {
    const KrColorNameEntry &entry = kKrColorNames[index];
    if (view.isEqualCaseless(KrCStringView(entry.name))) {
      r_color = {Widen(entry.red), Widen(entry.green), Widen(entry.blue)};
      return true;
    }
  }
  return false;
}

// Entry index (0 to 255) of the fixed palette: the 6 × 6 × 6 cube from
// white (less its black corner), then ramps of red, green, blue and grey, then black.
KrColor PaletteColor(uint32_t index) {
  static const uint8_t kCube[6] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
  static const uint8_t kRamp[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
  // The index is read as three base-6 digits, red first: 37 is 1, 0, 1 and gives 0xCC, 0xFF, 0xCC.
  // The cube's black corner would be 215, which starts the red ramp instead.
  if (index < 215) return {Widen(kCube[index / 36]), Widen(kCube[index / 6 % 6]), Widen(kCube[index % 6])};
  // Must come before the ramps: (255 - 215) / 10 is 4, which the default case would turn into a
  // light grey.
  if (index == 255) return {0, 0, 0};
  // Red takes 215 to 224, green 225 to 234, blue 235 to 244 and grey 245 to 254, each from light
  // to dark.
  const uint32_t ramp = (index - 215) / 10;
  const uint16_t level = Widen(kRamp[(index - 215) % 10]);
  switch (ramp) {
    case 0: return {level, 0, 0};
    case 1: return {0, level, 0};
    case 2: return {0, 0, level};
    default: return {level, level, level};
  }
}

// Three integers of 0 to 255 (beyond that the nearest end) between commas.
bool ParseChannels(KrCStringView view, KrColor &r_color) {
  // Exactly two commas are required up front, so both splits below have one to find and a plain
  // number is left for the palette.
  uint32_t commas = 0;
  for (uint32_t at = 0; at < view.length; ++at) commas += view.data[at] == ',';
  if (commas != 2) return false;
  KrCStringView items[3], rest;
  view.splitAt(',', items[0], rest);
  rest.splitAt(',', items[1], items[2]);
  uint16_t channels[3];
  for (uint32_t channel = 0; channel < 3; ++channel) {
    int32_t value;
    if (!KrCStringViewToInt32(items[channel], value)) return false;
    // Limited before widening, since Widen takes a single byte: -5 gives 0 and 300 gives 0xFFFF.
    channels[channel] = Widen(uint32_t(value < 0 ? 0 : value > 255 ? 255 : value));
  }
  r_color = {channels[0], channels[1], channels[2]};
  return true;
}

}  // namespace

// Takes hexadecimal and named colours only; channel triples and palette numbers are left to
// parseColorWithName.
bool KrScreen::lookupColorName(__KrString *text, KrColor &r_color) {
  uint32_t length;
  const char *chars = KrStringGetNativeCharPtrAndLength(text, length);
  return chars != nullptr && LookupColorText(KrCStringView(chars, length), r_color);
}

// Tries channels, then a palette number, then hexadecimal digits or a name. r_name may be null;
// otherwise it is cleared first, so it stays null for the two numeric forms and on failure.
bool KrScreen::parseColorWithName(__KrString *text, KrColor &r_color, __KrString **r_name) {
  if (r_name != nullptr) *r_name = nullptr;
  uint32_t length;
  const char *chars = KrStringGetNativeCharPtrAndLength(text, length);
  if (chars == nullptr || length == 0) return false;
  const KrCStringView view(chars, length);
  if (ParseChannels(view, r_color)) return true;
  int32_t index;
  if (KrCStringViewToInt32(view, index)) {
    // A text that reads as a number is settled here: out of range it fails without a name lookup.
    // Script numbers count from 1, so 1 is white, 216 the first red of the ramp and 256 black.
    if (index < 1 || index > 256) return false;
    r_color = PaletteColor(uint32_t(index - 1));
    return true;
  }
  if (!LookupColorText(view, r_color)) return false;
  // Hands back the text as given, for a hexadecimal colour as well as a name, with a reference the
  // caller must release.
  if (r_name != nullptr) *r_name = KrValueRetain(text);
  return true;
}

bool KrScreen::parseColor(__KrString *text, KrColor &r_color) { return parseColorWithName(text, r_color, nullptr); }

bool KrScreen::listColorNames(__KrString *&r_names) {
  KrAutoValue<__KrString> names;
  if (!KrStringCreateMutable(0, names.out())) return false;
  for (uint32_t index = 0; index < kKrColorNameCount; ++index) {
    // The line feed goes before each name but the first, so none trails the last.
    if ((index != 0 && !KrStringAppendNativeChar(*names, '\n')) ||
        !KrStringAppendNativeChars(*names, kKrColorNames[index].name, uint32_t(strlen(kKrColorNames[index].name))))
      return false;
  }
  return KrStringCopy(*names, r_names);
}
