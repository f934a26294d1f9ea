// Text encodings by name, UTF-16 in host order and the bytes of language
// charsets, through the strings domain, against python3's codecs and what
// iconv makes of the legacy charsets.
#include <iconv.h>

#include <string>
#include <utility>

#include "engine/exec/strings.h"
#include "engine/exec/tests/strings-fixture.h"
#include "engine/runtime/system.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// The platform's charset conversion, done by iconv for two charsets, with
// every call noted; any other charset does not convert.
class IconvSystem : public KrSystemInterface {
 public:
  // The (from, to) charsets of each call in order, refused ones included, because a call is noted
  // before anything is checked.
  std::vector<std::pair<uint32_t, uint32_t>> calls;

  // Returns a count of bytes, with 0 for a failure. A null target only measures: the conversion is
  // carried out and its size returned, so a caller can allocate that much and call again.
  uint32_t convertCharset(const void *source, uint32_t source_size, void *target, uint32_t target_size,
                          uint32_t from_charset, uint32_t to_charset) override {
    calls.emplace_back(from_charset, to_charset);
    // Charset 17 is the UTF-16 side, and the other charset picks the code page. When the target is
    // not 17 the source is read as UTF-16, whatever from_charset says.
    const bool to_unicode = to_charset == 17;
    const char *code_page = CodePage(to_unicode ? from_charset : to_charset);
    if (code_page == nullptr) return 0;
    // iconv_open takes the target encoding first. Naming the byte order, UTF-16LE, keeps iconv
    // from putting a byte order mark in front of its output.
    iconv_t converter = to_unicode ? iconv_open("UTF-16LE", code_page) : iconv_open(code_page, "UTF-16LE");
    // The whole result must fit here; when it does not, iconv reports an error and the call
    // answers 0.
    char buffer[256];
    char *in = const_cast<char *>(static_cast<const char *>(source));
    size_t in_left = source_size;
    char *out = buffer;
    size_t out_left = sizeof buffer;
    // iconv moves both pointers and lowers both counts, so the size of the output is what out_left
    // has lost: six Cyrillic letters to UTF-16 leave 244 of 256, which makes 12 bytes. The cast
    // above is there because iconv takes a non-const pointer, though it does not write to its
    // input.
    const size_t converted = iconv(converter, &in, &in_left, &out, &out_left);
    iconv_close(converter);
    // A sequence that is invalid or has no counterpart ends up as the same 0 as an unknown
    // charset.
    if (converted == static_cast<size_t>(-1)) return 0;
    const uint32_t produced = static_cast<uint32_t>(sizeof buffer - out_left);
    if (target == nullptr) return produced;
    // A target that is too small gets the beginning of the result, and the return value is what
    // was copied, not what was needed.
    const uint32_t copied = std::min(produced, target_size);
    std::copy(buffer, buffer + copied, static_cast<char *>(target));
    return copied;
  }

 private:
  // Null for a charset other than these two makes convertCharset refuse, which the greek test
  // relies on.
  static const char *CodePage(uint32_t charset) {
    if (charset == 7) return "CP1251";
    if (charset == 2) return "SHIFT_JIS";
    return nullptr;
  }
};

class StringsEncodingTest : public KrStringsTest {
 protected:
  void SetUp() override {
    KrStringsTest::SetUp();
    // Saved after the base SetUp, so that TearDown can put back exactly what the base installed
    // before the base's own TearDown runs.
    saved_ = KrTheSystem.get();
    KrTheSystem = &system_;
  }
  void TearDown() override {
    KrTheSystem = saved_;
    KrStringsTest::TearDown();
  }
  // The caller owns the name and has to release it; the tests do so by wrapping it in a
  // KrAutoValue.
  static __KrName *name(const char *text) {
    __KrName *made = nullptr;
    EXPECT_TRUE(KrNameCreate(KrAutoValue<__KrString>(KrTestString(text)).get(), made));
    return made;
  }

  // KrTheSystem points at this member during a test, so the pointer must be put back before the
  // fixture is destroyed.
  IconvSystem system_;

 private:
  KrSystemInterface *saved_ = nullptr;
};

TEST_F(StringsEncodingTest, NamesAreReducedToLettersAndDigits) {
  struct Case {
    std::u16string name;
    int code;  // -1: not in the table
  };
  const Case kCases[] = {
      {u"UTF-8", 4},       {u"utf8", 4},          {u"Utf 8", 4},        {u"ISO-8859-1", 3},    {u"Mac Roman", 2},
      {u"native", 1},      {u"CP-1252", 1},       {u"UTF-16", 9},       {u"utf_16_BE", 6},     {u"UTF16le", 5},
      {u"UTF-32", 10},     {u"utf32be", 8},       {u"UTF-32LE", 7},     {u"ASCII", 0},         {u"UTF-80", -1},
      {u"utf08", 4},       {u"utf1\u00e96", 9},   {u"utf8\u00e90", 4},  {u"utf8-0", -1},       {u"", -1},
      {u"latin1", -1},     {u"u\u00fctf8", 4},
  };
  for (const Case &test : kCases) {
    // 99 is no code in the table, so a match that forgets to set the encoding is noticed.
    KrStringEncoding encoding = KrStringEncoding(99);
    KrAutoValue<__KrString> text(units(test.name));
    EXPECT_EQ(KrStringsEncodingFromName(text.get(), encoding), test.code >= 0);
    if (test.code >= 0) { EXPECT_EQ(static_cast<int>(encoding), test.code); }
  }
}

// "Grüße € 😀" in python3's codecs; the 8-bit ones without the emoji,
// "replace" writing "?".
TEST_F(StringsEncodingTest, TextEncodeAndDecodeAgreeWithPython) {
  const std::u16string text = u"Gr\u00fc\u00dfe \u20ac \U0001F600";
  const std::u16string short_text = u"Gr\u00fc\u00dfe \u20ac";
  struct Case {
    const char *name;
    // Refers to one of the two strings above, which outlive the table.
    const std::u16string &text;
    const char *bytes;
    bool decodes_back;
  };
  // The emoji shows the differences best: the pair d83d de00 is 3dd800de low byte first and
  // d83dde00 high byte first, and UTF-32 holds the single value 1f600. Plain "utf-16" uses the low
  // byte first here and adds no byte order mark.
  const Case kCases[] = {
      {"UTF-8", text, "4772c3bcc39f6520e282ac20f09f9880", true},
      {"utf-16le", text, "47007200fc00df0065002000ac2020003dd800de", true},
      {"UTF-16BE", text, "0047007200fc00df0065002020ac0020d83dde00", true},
      {"utf-16", text, "47007200fc00df0065002000ac2020003dd800de", true},
      {"UTF-32LE", text, "4700000072000000fc000000df0000006500000020000000ac2000002000000000f60100", true},
      {"utf32be", text, "0000004700000072000000fc000000df0000006500000020000020ac000000200001f600", true},
      {"CP1252", short_text, "4772fcdf652080", true},
      {"ascii", short_text, "47723f3f65203f", false},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> name(KrTestString(test.name));
    KrAutoValue<__KrData> encoded;
    ASSERT_TRUE(KrStringsEvalTextEncode(context, name.get(), KrAutoValue<__KrString>(units(test.text)).get(),
                                        encoded.out()));
    EXPECT_EQ(bytes(encoded.get()), hex(test.bytes)) << test.name;
    KrAutoValue<__KrString> decoded;
    ASSERT_TRUE(KrStringsEvalTextDecode(context, name.get(), encoded.get(), decoded.out()));
    // ASCII wrote 3f, a question mark, for three of the characters. Decoding that must still
    // succeed, but it cannot restore the text.
    if (test.decodes_back) { EXPECT_EQ(units(decoded.get()), test.text) << test.name; }
  }
}

// Mac Roman and ISO 8859-1 are in the name table, but have no coding.
TEST_F(StringsEncodingTest, UnknownNamesAndUncodableEncodingsAreErrors) {
  struct Case {
    const char *name;
    uint32_t encode_error;
    uint32_t decode_error;
  };
  // A name that is not in the table and an encoding that cannot be coded raise different errors,
  // and each of these has one number for encoding and another for decoding.
  const Case kCases[] = {
      {"UTF-80", 836, 833},
      {"klingon", 836, 833},
      {"MacRoman", 837, 834},
      {"iso-8859-1", 837, 834},
  };
  // Plain ASCII input, which leaves the encoding's name as the only reason to fail.
  KrAutoValue<__KrString> text(KrTestString("abc"));
  KrAutoValue<__KrData> bytes(data({0x61}));
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> name(KrTestString(test.name));
    KrAutoValue<__KrData> encoded;
    EXPECT_FALSE(KrStringsEvalTextEncode(context, name.get(), text.get(), encoded.out()));
    EXPECT_EQ(failure(), test.encode_error) << test.name;
    KrAutoValue<__KrString> decoded;
    EXPECT_FALSE(KrStringsEvalTextDecode(context, name.get(), bytes.get(), decoded.out()));
    EXPECT_EQ(failure(), test.decode_error) << test.name;
  }
}

TEST_F(StringsEncodingTest, UniEncodeIsUtf16InHostOrder) {
  KrAutoValue<__KrData> encoded;
  ASSERT_TRUE(KrStringsEvalUniEncode(context, KrAutoValue<__KrString>(units(u"A\u00e9\U0001F600")).get(),
                                     encoded.out()));
  // Two bytes a unit, low byte first as on a little-endian host: 4100, e900, then the emoji's
  // pair.
  EXPECT_EQ(bytes(encoded.get()), hex("4100e9003dd800de"));
  KrAutoValue<__KrString> decoded;
  // An odd last byte is no unit.
  ASSERT_TRUE(KrStringsEvalUniDecode(context, KrAutoValue<__KrData>(data(hex("4100e9003dd800de41"))).get(),
                                     decoded.out()));
  EXPECT_EQ(units(decoded.get()), u"A\u00e9\U0001F600");
}

// The bytes made by iconv from "Привет" (cp1251) and "日本" (Shift JIS),
// and the UTF-16 python3 gives for them.
TEST_F(StringsEncodingTest, LanguagesGoThroughThePlatformButUnicodeAndUtf8) {
  struct Case {
    const char *language;
    const char *bytes;
    const char *units;
    uint32_t charset;  // what the platform was asked for, 0 for nothing
  };
  // The platform is asked only for the first two languages. UTF-8 is converted without it, and for
  // "UNICODE" and "w" the bytes pass through unchanged in both directions.
  const Case kCases[] = {
      {"Russian", "cff0e8e2e5f2", "1f0440043804320435044204", 7},
      {"japanese", "93fa967b", "e5652c67", 2},
      {"utf8", "d09fd180d0b8d0b2d0b5d182", "1f0440043804320435044204", 0},
      {"UNICODE", "1f0440043804320435044204", "1f0440043804320435044204", 0},
      {"w", "e5652c67", "e5652c67", 0},
  };
  for (const Case &test : kCases) {
    // Emptied so that the counts below cover this row alone.
    system_.calls.clear();
    KrAutoValue<__KrName> language(name(test.language));
    KrAutoValue<__KrData> wide, narrow;
    ASSERT_TRUE(KrStringsEvalUniEncodeLanguage(context, KrAutoValue<__KrData>(data(hex(test.bytes))).get(),
                                               language.get(), wide.out()));
    EXPECT_EQ(bytes(wide.get()), hex(test.units)) << test.language;
    // Takes the output of the first conversion as its input, so each row has to return to its
    // starting bytes.
    ASSERT_TRUE(KrStringsEvalUniDecodeLanguage(context, wide.get(), language.get(), narrow.out()));
    EXPECT_EQ(bytes(narrow.get()), hex(test.bytes)) << test.language;
    if (test.charset == 0) {
      EXPECT_TRUE(system_.calls.empty()) << test.language;
    } else {
      // Two calls for each direction, so entries 0 and 2 begin the two conversions: for Russian
      // (7, 17) and then (17, 7).
      ASSERT_EQ(system_.calls.size(), 4u) << test.language;
      EXPECT_EQ(system_.calls[0], (std::pair<uint32_t, uint32_t>{test.charset, 17}));
      EXPECT_EQ(system_.calls[2], (std::pair<uint32_t, uint32_t>{17, test.charset}));
    }
  }
}

TEST_F(StringsEncodingTest, AConversionThePlatformRefusesFails) {
  // IconvSystem has no code page for Greek and answers 0. The operations must turn that into a
  // failure without raising an error number of their own.
  KrAutoValue<__KrName> greek(name("greek"));
  KrAutoValue<__KrData> input(data({0xE1, 0xE2}));
  KrAutoValue<__KrData> output;
  EXPECT_FALSE(KrStringsEvalUniEncodeLanguage(context, input.get(), greek.get(), output.out()));
  EXPECT_EQ(failure(), 0u);
  EXPECT_FALSE(KrStringsEvalUniDecodeLanguage(context, input.get(), greek.get(), output.out()));
  EXPECT_EQ(failure(), 0u);
  // Nothing to convert is nothing converted, whatever the charset.
  ASSERT_TRUE(KrStringsEvalUniEncodeLanguage(context, kKrEmptyData, greek.get(), output.out()));
  EXPECT_EQ(KrDataGetLength(output.get()), 0u);
}

}  // namespace
