// The native code page against ICU's windows-1252 converter, and UTF-8 against
// byte strings made by python3's codecs and hand-checked invalid sequences.
#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/string.h"
#include "foundation/tests/script-lines.h"

namespace {

using Units = std::vector<char16_t>;

struct IcuConverter {
  UConverter *converter = nullptr;
  IcuConverter() {
    UErrorCode status = U_ZERO_ERROR;
    converter = ucnv_open("windows-1252", &status);
    EXPECT_TRUE(U_SUCCESS(status));
    status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  }
  ~IcuConverter() { ucnv_close(converter); }
};

TEST(NativeCodePage, EveryByteWidensAsIcuSays) {
  IcuConverter icu;
  for (int byte = 0; byte < 256; ++byte) {
    char native = static_cast<char>(byte);
    UChar unit[2];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucnv_toUChars(icu.converter, unit, 2, &native, 1, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    ASSERT_EQ(length, 1);
    EXPECT_EQ(KrNativeCharToUnicode(native), unit[0]) << "byte " << byte;
    if (byte >= 0x80 && byte <= 0x9F) { EXPECT_EQ(KrUnicodeMapFromNative(native), unit[0]); }
  }
}

TEST(NativeCodePage, RunsWidenAsIcuSays) {
  // Runs of ASCII widen sixteen bytes at a time: every byte, at every place
  // in and after such a run, against ICU over the whole text.
  IcuConverter icu;
  std::string text;
  for (int byte = 0; byte < 256; ++byte) text += std::string(size_t(byte % 11), 'a') + char(byte);
  for (size_t from : {0, 1, 5, 8, 13, 16}) {
    const std::string part = text.substr(from);
    Units expected(part.size() + 1), units(part.size());
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(icu.converter, reinterpret_cast<UChar *>(expected.data()),
                                         int32_t(expected.size()), part.data(), int32_t(part.size()), &status);
    ASSERT_TRUE(U_SUCCESS(status));
    ASSERT_EQ(size_t(length), part.size());
    expected.resize(part.size());
    KrNativeCharsToUnicode(part.data(), uint32_t(part.size()), units.data());
    EXPECT_EQ(units, expected) << "from " << from;
  }
}

TEST(NativeCodePage, TextsOfEveryLengthWidenWithANonAsciiByteAnywhere) {
  // Every length round the chunks of eight and sixteen, all ASCII or with
  // one byte of the code page's high half at each place, widened byte by
  // byte as the single conversion (checked against ICU above) says, and
  // nothing written past the text.
  for (uint32_t count = 0; count <= 40; ++count) {
    for (uint32_t high = 0; high <= count; ++high) {
      std::string text;
      for (uint32_t i = 0; i < count; ++i) text += char('a' + i % 26);
      if (high < count) text[high] = char(0x80 + high % 32);
      Units expected, units(count + 8, u'#');
      for (char native : text) expected.push_back(KrNativeCharToUnicode(native));
      expected.resize(count + 8, u'#');
      KrNativeCharsToUnicode(text.data(), count, units.data());
      EXPECT_EQ(units, expected) << count << " bytes, the high byte at " << high;
    }
  }
}

TEST(NativeCodePage, EveryUnitNarrowsAsIcuSays) {
  IcuConverter icu;
  for (uint32_t code = 0; code < 0x10000; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    UChar unit = static_cast<UChar>(code);
    char bytes[4];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucnv_fromUChars(icu.converter, bytes, 4, &unit, 1, &status);
    bool icu_has = U_SUCCESS(status) && length == 1;
    char native = 0;
    ASSERT_EQ(KrUnicodeCharToNative(unit, native), icu_has) << "unit " << code;
    if (icu_has) { EXPECT_EQ(native, bytes[0]) << "unit " << code; }
    EXPECT_EQ(KrUnicodeCharToNativeLossy(unit), icu_has ? bytes[0] : '?');
  }
}

TEST(NativeCodePage, MapToNativeFindsOnlyTheTwentySevenCharacters) {
  int found = 0;
  for (uint32_t code = 0; code < 0x10000; ++code) {
    char native;
    if (KrUnicodeMapToNative(code, native)) {
      found += 1;
      EXPECT_EQ(KrNativeCharToUnicode(native), code);
    }
  }
  EXPECT_EQ(found, 27);
  char native;
  EXPECT_FALSE(KrUnicodeMapToNative(0x81, native));
  EXPECT_TRUE(KrUnicodeMapToNative(0x20AC, native));
  EXPECT_EQ(native, '\x80');
}

TEST(NativeCodePage, CharsToNativeReplacesAndReports) {
  const char16_t units[] = {0x41, 0x3B1};
  char out[2];
  uint32_t count = 0;
  EXPECT_FALSE(KrUnicodeCharsToNative(units, 2, out, count, '?'));
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(std::string(out, 2), "A?");
}

// Valid text: the UTF-8 and UTF-16LE forms are python3's own encodings.
struct ValidCase {
  const char *utf8;
  Units utf16;
};

const ValidCase kValidCases[] = {
    {"\x70\x6c\x61\x69\x6e\x20\x61\x73\x63\x69\x69",
     {0x0070, 0x006C, 0x0061, 0x0069, 0x006E, 0x0020, 0x0061, 0x0073, 0x0063, 0x0069, 0x0069}},
    {"\x68\xc3\xa9\x6c\x6c\x6f\x20\x77\xc3\xb6\x72\x6c\x64",
     {0x0068, 0x00E9, 0x006C, 0x006C, 0x006F, 0x0020, 0x0077, 0x00F6, 0x0072, 0x006C, 0x0064}},
    {"\xe2\x82\xac\x31\x30\x30\x20\xe2\x80\x94\x20\x63\x61\x66\xc3\xa9",
     {0x20AC, 0x0031, 0x0030, 0x0030, 0x0020, 0x2014, 0x0020, 0x0063, 0x0061, 0x0066, 0x00E9}},
    {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88",
     {0x65E5, 0x672C, 0x8A9E, 0x306E, 0x30C6, 0x30AD, 0x30B9, 0x30C8}},
    {"\xf0\x9f\x98\x80\x20\x67\x72\x69\x6e\x20\xf0\x9f\x91\x8d",
     {0xD83D, 0xDE00, 0x0020, 0x0067, 0x0072, 0x0069, 0x006E, 0x0020, 0xD83D, 0xDC4D}},
    {"\xf0\x9d\x84\x9e\x20\x63\x6c\x65\x66\x20\xf0\x90\x8d\x88\x20\x68\x77\x61\x69\x72",
     {0xD834, 0xDD1E, 0x0020, 0x0063, 0x006C, 0x0065, 0x0066, 0x0020, 0xD800, 0xDF48, 0x0020, 0x0068, 0x0077,
      0x0061, 0x0069, 0x0072}},
    {"\xf4\x8f\xbf\xbf\xef\xbf\xbd\xe0\xa0\x80\xdf\xbf\xc2\x80\x7f",
     {0xDBFF, 0xDFFF, 0xFFFD, 0x0800, 0x07FF, 0x0080, 0x007F}},
};

Units Decode(const std::string &bytes) {
  const unsigned char *data = reinterpret_cast<const unsigned char *>(bytes.data());
  size_t count = KrUtf8ToUtf16(data, bytes.size(), nullptr, 0);
  Units units(count);
  EXPECT_EQ(KrUtf8ToUtf16(data, bytes.size(), units.data(), units.size()), count);
  EXPECT_EQ(KrUtf8DecodeBytes(data, bytes.size(), nullptr, 0), 2 * count);
  return units;
}

std::string Encode(const Units &units) {
  size_t count = KrUtf16ToUtf8(units.data(), units.size(), nullptr, 0);
  std::string bytes(count, '\0');
  EXPECT_EQ(KrUtf16ToUtf8(units.data(), units.size(), reinterpret_cast<unsigned char *>(bytes.data()), count),
            count);
  return bytes;
}

TEST(Utf8, DecodesAndEncodesValidTextAsPython) {
  for (const ValidCase &test : kValidCases) {
    EXPECT_EQ(Decode(test.utf8), test.utf16) << test.utf8;
    EXPECT_EQ(Encode(test.utf16), test.utf8);
  }
}

// Invalid input: each byte that starts no well-formed sequence is dropped
// alone, and decoding goes on at the next byte. Overlong forms, encoded
// surrogates and values above U+10FFFF are such sequences.
struct InvalidCase {
  std::string utf8;
  Units utf16;
};

const InvalidCase kInvalidCases[] = {
    {"\x80", {}},
    {"a\x80" "b", {'a', 'b'}},
    {"\xe2\x82", {}},
    {"\xe2\x82" "A", {'A'}},
    {"\xf0\x9f\x98", {}},
    {"\xf0\x9f\x98" "x\xc3\xa9", {'x', 0xE9}},
    {"\xc3" "A", {'A'}},
    {"\xf8\x88\x80\x80\x80", {}},
    {"\xff\xfe" "z", {'z'}},
    {"\xc0\x80", {}},
    {"\xc1\xbf", {}},
    {"\xc0\xae\xc0\xae/", {'/'}},
    {"\xe0\x80\xae\xe0\x81\x81", {}},
    {"\xf0\x80\x80\xaf", {}},
    {"\xed\xa0\x80", {}},
    {"\xed\xa0\xbd\xed\xb8\x80", {}},
    {"\xed\x9f\xbf", {0xD7FF}},
    {"\xf4\x90\x80\x80", {}},
    {"\xf4\x8f\xbf\xbf", {0xDBFF, 0xDFFF}},
    {"\xf5\x80\x80\x80", {}},
    {"\xbf\xbf\xc3\xa9", {0xE9}},
};

TEST(Utf8, DropsBytesThatStartNoSequence) {
  for (const InvalidCase &test : kInvalidCases) EXPECT_EQ(Decode(test.utf8), test.utf16);
}

std::string FromHex(const std::string &hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// Every line of utf8-cases.py's table: the decoded units are those of
// python3's 'ignore' handler, and the input is well-formed, as its strict
// decoder says, exactly when decoding dropped nothing, so that encoding the
// units again gives the same bytes.
TEST(Utf8, DecodesAsPythonsDecoderOverEveryLeadByte) {
  size_t cases = KrTestScriptLines(KR_TEST_DIR, "utf8-cases.py", [](const std::string &line) {
    size_t first = line.find(' ');
    size_t second = line.find(' ', first + 1);
    ASSERT_NE(second, std::string::npos) << line;
    std::string bytes = FromHex(line.substr(0, first));
    bool strict = line[first + 1] == '1';
    std::string expected = FromHex(line.substr(second + 1));
    Units units = Decode(bytes);
    std::string decoded(reinterpret_cast<const char *>(units.data()), 2 * units.size());
    EXPECT_EQ(decoded, expected) << line;
    EXPECT_EQ(Encode(units) == bytes, strict) << line;
  });
  EXPECT_GT(cases, 0u);
}

TEST(Utf8, StopsBeforeAUnitOrPairThatDoesNotFit) {
  const unsigned char bytes[] = {'a', 0xF0, 0x9F, 0x98, 0x80, 'b'};
  char16_t units[4] = {};
  EXPECT_EQ(KrUtf8ToUtf16(bytes, sizeof bytes, units, 2), 1u);
  EXPECT_EQ(KrUtf8ToUtf16(bytes, sizeof bytes, units, 3), 3u);
  EXPECT_EQ(units[1], 0xD83D);
  EXPECT_EQ(units[2], 0xDE00);
  unsigned char buffer[8];
  EXPECT_EQ(KrUtf8DecodeBytes(bytes, sizeof bytes, buffer, 5), 2u);
}

TEST(Utf16, EncodesLoneSurrogatesByValue) {
  EXPECT_EQ(Encode({0xD800}), "\xed\xa0\x80");
  EXPECT_EQ(Encode({0xDE00, 0xD83D}), "\xed\xb8\x80\xed\xa0\xbd");
  EXPECT_EQ(Encode({0xD83D, 'a'}), "\xed\xa0\xbd" "a");
}

TEST(Utf16, EncodingStopsBeforeASequenceThatDoesNotFit) {
  const char16_t units[] = {'a', 0x20AC, 'b'};
  unsigned char buffer[8];
  EXPECT_EQ(KrUtf16ToUtf8(units, 3, buffer, 3), 1u);
  EXPECT_EQ(KrUtf16ToUtf8(units, 3, buffer, 4), 4u);
  // A trailing odd byte of the input is ignored.
  EXPECT_EQ(KrUtf16EncodeBytes(units, 5, nullptr, 0), 4u);
}

}  // namespace
