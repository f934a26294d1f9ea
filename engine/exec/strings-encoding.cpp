// Text encodings: the names scripts give them, textEncode and textDecode,
// UTF-16 in host order, and the bytes of the legacy language charsets.
#include <string>

#include "engine/exec/strings-private.h"
#include "engine/exec/strings.h"
#include "engine/runtime/charset.h"
#include "engine/script/exec-errors.h"
#include "foundation/data.h"

namespace {

struct NamedEncoding {
  const char *name;
  KrStringEncoding encoding;
};

// Mac Roman (2) and ISO 8859-1 (3) have names but no coding of the
// foundation's, so encoding and decoding in them fails.
const NamedEncoding kEncodings[] = {
    {"ascii", kKrStringEncodingASCII},        {"iso88591", KrStringEncoding(3)},
    {"macroman", KrStringEncoding(2)},        {"native", kKrStringEncodingNative},
    {"cp1252", kKrStringEncodingNative},      {"utf16", kKrStringEncodingUTF16},
    {"utf16be", kKrStringEncodingUTF16BE},    {"utf16le", kKrStringEncodingUTF16LE},
    {"utf32", kKrStringEncodingUTF32},        {"utf32be", kKrStringEncodingUTF32BE},
    {"utf32le", kKrStringEncodingUTF32LE},    {"utf8", kKrStringEncodingUTF8},
};

bool IsAsciiLetter(char16_t unit) { return (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z'); }
bool IsAsciiDigit(char16_t unit) { return unit >= '0' && unit <= '9'; }

// Lower-cased ASCII letters and digits; a 0 stays only right after a kept
// digit, so that "utf-8" and "UTF8" meet while "utf-80" stays apart, and a
// character outside ASCII between them breaks that run.
std::string ReducedName(__KrString *name) {
  std::string reduced;
  bool after_digit = false;
  const uint32_t length = KrStringGetLength(name);
  for (uint32_t index = 0; index < length; ++index) {
    const char16_t unit = KrStringGetCharAtIndex(name, index);
    if (unit >= 0x80) {
      after_digit = false;
    } else if (IsAsciiLetter(unit)) {
      reduced += static_cast<char>(unit | 0x20);
      after_digit = false;
    } else if (IsAsciiDigit(unit) && (unit != '0' || after_digit)) {
      reduced += static_cast<char>(unit);
      after_digit = true;
    }
  }
  return reduced;
}

// UTF-16 is already what the language's bytes are converted to.
bool ConvertLanguage(KrExecContext &context, __KrData *data, uint8_t charset, bool to_unicode, __KrData *&r_result) {
  if (charset == kKrCharsetUnicode) return KrDataCopy(data, r_result) || context.dropErrorAndFail();
  const bool converted =
      to_unicode ? KrDataToUnicode(data, charset, r_result) : KrDataFromUnicode(data, charset, r_result);
  return converted || context.dropErrorAndFail();
}

}  // namespace

bool KrStringsEncodingFromName(__KrString *name, KrStringEncoding &r_encoding) {
  const std::string reduced = ReducedName(name);
  for (const NamedEncoding &row : kEncodings) {
    if (reduced == row.name) {
      r_encoding = row.encoding;
      return true;
    }
  }
  return false;
}

bool KrStringsEvalTextEncode(KrExecContext &context, __KrString *encoding, __KrString *string, __KrData *&r_result) {
  KrStringEncoding code;
  if (!KrStringsEncodingFromName(encoding, code)) return KrStringsThrow(context, kKrExecErrorTextEncodeEncoding);
  return KrStringEncode(string, code, false, r_result) || KrStringsThrow(context, kKrExecErrorTextEncodeFailed);
}

bool KrStringsEvalTextDecode(KrExecContext &context, __KrString *encoding, __KrData *data, __KrString *&r_result) {
  KrStringEncoding code;
  if (!KrStringsEncodingFromName(encoding, code)) return KrStringsThrow(context, kKrExecErrorTextDecodeEncoding);
  return KrStringDecode(data, code, false, r_result) || KrStringsThrow(context, kKrExecErrorTextDecodeFailed);
}

bool KrStringsEvalUniEncode(KrExecContext &context, __KrString *string, __KrData *&r_result) {
  return KrStringEncode(string, kKrStringEncodingUTF16, false, r_result) || context.dropErrorAndFail();
}

bool KrStringsEvalUniDecode(KrExecContext &context, __KrData *data, __KrString *&r_result) {
  return KrStringDecode(data, kKrStringEncodingUTF16, false, r_result) || context.dropErrorAndFail();
}

bool KrStringsEvalUniEncodeLanguage(KrExecContext &context, __KrData *data, __KrName *language, __KrData *&r_result) {
  return ConvertLanguage(context, data, KrCharsetFromName(language), true, r_result);
}

bool KrStringsEvalUniDecodeLanguage(KrExecContext &context, __KrData *data, __KrName *language, __KrData *&r_result) {
  return ConvertLanguage(context, data, KrCharsetFromName(language), false, r_result);
}
