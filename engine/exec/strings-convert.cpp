// Characters and numbers (numToChar and its kin, charToNum and its kin), and
// the length and case of text.
#include "engine/exec/strings-private.h"
#include "engine/exec/strings.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-errors.h"
#include "foundation/data.h"
#include "foundation/number.h"
#include "foundation/string-index.h"
#include "foundation/string.h"

namespace {

// The highest code point Unicode has; larger numbers are replaced before they are split into
// surrogates.
constexpr uint32_t kLastCodepoint = 0x10FFFF;
constexpr uint32_t kReplacementCharacter = 0xFFFD;
// charToNum's answer with useUnicode for data of one byte.
constexpr uint32_t kHalfUnit = 0xFFFFFFFFu;

bool NativeCharString(KrExecContext &context, char native, __KrString *&r_result) {
  return KrStringCreateWithNativeChars(&native, 1, r_result) || context.dropErrorAndFail();
}

// The native code of a string's only unit ('?' for a unit the code page
// lacks).
uint32_t NativeCode(__KrString *string) {
  // The string must hold at least one unit, since index 0 is read unchecked; both callers answer 0
  // for empty text first.
  const char native = KrStringIsNative(string) ? KrStringGetNativeCharAtIndex(string, 0)
                                               : KrUnicodeCharToNativeLossy(KrStringGetCharAtIndex(string, 0));
  // The cast keeps codes above 127 positive where char is signed: byte 0xE9 gives 233, not a
  // sign-extended 4294967273.
  return static_cast<unsigned char>(native);
}

using CaseMapping = bool (*)(__KrString *, KrLocale *);

// The mapping works in place, so it is given a mutable copy and the caller's string stays as it
// was. The copy is handed over only once the mapping has succeeded.
bool Cased(KrExecContext &context, __KrString *string, CaseMapping mapping, __KrString *&r_result) {
  KrAutoValue<__KrString> copy;
  if (!KrStringMutableCopy(string, copy.out()) || !mapping(copy.get(), KrSystemLocale)) return context.dropErrorAndFail();
  r_result = copy.take();
  return true;
}

}  // namespace

// The type of the result depends on useUnicode: a one-character string without it, two bytes of
// data with it. Without it only the low eight bits count, so 321 gives the character of 65.
bool KrStringsEvalNumToChar(KrExecContext &context, uint32_t value, __KrValue *&r_result) {
  if (!context.getUseUnicode()) {
    __KrString *string;
    if (!NativeCharString(context, static_cast<char>(value & 0xFF), string)) return false;
    r_result = string;
    return true;
  }
  // Low byte first on any host, the order in which charToNum reads them back: 0x20AC becomes AC
  // 20. Bits above the sixteenth are lost, so 0x1F600 becomes 00 F6.
  const unsigned char unit[2] = {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>(value >> 8)};
  __KrData *data;
  if (!KrDataCreateWithBytes(unit, 2, data)) return context.dropErrorAndFail();
  r_result = data;
  return true;
}

// Unlike numToChar, a value past 255 does not wrap round: 321 gives '?'.
bool KrStringsEvalNumToNativeChar(KrExecContext &context, uint32_t value, __KrString *&r_result) {
  return NativeCharString(context, value < 256 ? static_cast<char>(value) : '?', r_result);
}

// One unit or two: 0x1F600 becomes the pair D83D DE00, while 0x110000 is past the last code point
// and becomes U+FFFD.
bool KrStringsEvalNumToCodepoint(KrExecContext &context, uint32_t value, __KrString *&r_result) {
  char16_t units[2];
  uint32_t count = KrStringCodepointToSurrogates(value > kLastCodepoint ? kReplacementCharacter : value, units);
  return KrStringCreateWithChars(units, count, r_result) || context.dropErrorAndFail();
}

// Negative and large values wrap to their low eight bits: -1 gives 255 and 256 gives 0.
bool KrStringsEvalNumToByte(KrExecContext &context, int32_t value, __KrData *&r_result) {
  const unsigned char byte = static_cast<unsigned char>(value & 0xFF);
  return KrDataCreateWithBytes(&byte, 1, r_result) || context.dropErrorAndFail();
}

// The result is a plain value because it is not always a number: empty data gives the empty
// string, retained because the caller owns what it gets.
bool KrStringsEvalCharToNum(KrExecContext &context, __KrValue *value, __KrValue *&r_result) {
  KrAutoValue<__KrData> data;
  if (!context.convertToData(value, data.out())) return context.dropErrorAndFail();
  const uint32_t length = KrDataGetLength(data.get());
  if (length == 0) {
    r_result = KrValueRetain(kKrEmptyString);
    return true;
  }
  const unsigned char *bytes = KrDataGetBytePtr(data.get());
  uint32_t number = bytes[0];
  // Only the first two bytes count, low byte first: AC 20 gives 0x20AC, 8364. The length test
  // keeps bytes[1] from being read when there is only one byte.
  if (context.getUseUnicode()) number = length == 1 ? kHalfUnit : bytes[0] | uint32_t{bytes[1]} << 8;
  __KrNumber *result;
  if (!KrNumberCreateWithUnsignedInteger(number, result)) return context.dropErrorAndFail();
  r_result = result;
  return true;
}

// Length is counted in UTF-16 units, so a character written as a surrogate pair fails like any
// longer text.
bool KrStringsEvalNativeCharToNum(KrExecContext &context, __KrString *string, uint32_t &r_result) {
  const uint32_t length = KrStringGetLength(string);
  if (length > 1) return context.dropErrorAndFail();
  r_result = length == 0 ? 0 : NativeCode(string);
  return true;
}

// A single unit is returned as it is, even half of a surrogate pair: D800 gives 55296. Two units
// must form a valid pair, so D83D DE00 gives 128512 while "ab" fails.
bool KrStringsEvalCodepointToNum(KrExecContext &context, __KrString *string, uint32_t &r_result) {
  const uint32_t length = KrStringGetLength(string);
  if (length == 0) {
    r_result = 0;
    return true;
  }
  if (length == 1) {
    r_result = KrStringGetCharAtIndex(string, 0);
    return true;
  }
  if (length != 2 || !KrStringIsValidSurrogatePair(string, 0)) return context.dropErrorAndFail();
  r_result = KrStringSurrogatesToCodepoint(KrStringGetCharAtIndex(string, 0), KrStringGetCharAtIndex(string, 1));
  return true;
}

// Gives the same numbers as nativeCharToNum, but text that is too long raises an error with its
// own number.
bool KrStringsEvalByteToNum(KrExecContext &context, __KrString *string, uint32_t &r_result) {
  const uint32_t length = KrStringGetLength(string);
  if (length > 1) return KrStringsThrow(context, kKrExecErrorByteToNumLength);
  r_result = length == 0 ? 0 : NativeCode(string);
  return true;
}

// The range of all units is mapped to a range of grapheme clusters, whose length is the answer:
// "e" followed by U+0301 is two units but has length 1.
bool KrStringsEvalLength(KrExecContext &context, __KrString *string, uint32_t &r_length) {
  KrRange chars;
  if (!KrStringUnmapIndices(string, kKrCharChunkTypeGrapheme, KrRange{0, KrStringGetLength(string)}, chars))
    return context.dropErrorAndFail();
  r_length = chars.length;
  return true;
}

bool KrStringsEvalToLower(KrExecContext &context, __KrString *string, __KrString *&r_result) {
  return Cased(context, string, KrStringLowercase, r_result);
}

bool KrStringsEvalToUpper(KrExecContext &context, __KrString *string, __KrString *&r_result) {
  return Cased(context, string, KrStringUppercase, r_result);
}
