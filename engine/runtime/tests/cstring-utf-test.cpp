// The engine's UTF codecs and text conversions against byte layouts made by
// python3's codecs (the expressions are given with each table).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/runtime/cstring.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

using Units = std::vector<char16_t>;

// The byte count is given separately, so a case can say exactly where its input ends, even in the
// middle of a sequence.
struct DecodeCase {
  const char *bytes;
  uint32_t count;
  Units units;
};

// b.decode('utf-8', 'ignore') as UTF-16LE units: a malformed byte is skipped
// by itself and decoding goes on at the next one, as python3's handler does.
const DecodeCase kDecodeCases[] = {
    {"\x61\x62\x63", 3, {0x0061, 0x0062, 0x0063}},
    {"\xC3\xA9", 2, {0x00E9}},
    {"\xE2\x82\xAC\x20\xE2\x9C\x93", 7, {0x20AC, 0x0020, 0x2713}},
    {"\xF0\x9F\x98\x80", 4, {0xD83D, 0xDE00}},
    {"\x61\xE0\xA0\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF", 11, {0x0061, 0x0800, 0xFFFF, 0xDBFF, 0xDFFF}},
    {"\x80", 1, {}},
    {"\xC3", 1, {}},
    {"\x61\xC3", 2, {0x0061}},
    {"\xC3\x28", 2, {0x0028}},
    {"\xE2\x82", 2, {}},
    {"\xE2\x82\x28", 3, {0x0028}},
    {"\xF0\x9F\x98", 3, {}},
    {"\xFF\xFE\x61", 3, {0x0061}},
    {"\xF8\x80\x80\x80\x80", 5, {}},
    {"\x78\xBF\xBF\x79", 4, {0x0078, 0x0079}},
    // Encoded surrogates, overlong forms and values above U+10FFFF are
    // malformed too.
    {"\xED\xA0\x80", 3, {}},
    {"\xED\xBF\xBF", 3, {}},
    {"\xC0\x80", 2, {}},
    {"\xC0\xAE\xC0\xAE\x2F", 5, {0x002F}},
    {"\xE0\x81\x81", 3, {}},
    {"\xF4\x90\x80\x80", 4, {}},
    {"", 0, {}},
};

TEST(Utf8ToUtf16Test, DecodesLikePythonsIgnoreHandler) {
  for (const DecodeCase &c : kDecodeCases) {
    // With no buffer the call only measures. The result is in bytes, hence two for each expected
    // unit.
    uint32_t size = KrUtf8BytesToUtf16(c.bytes, c.count, nullptr, 0);
    EXPECT_EQ(size, 2 * c.units.size()) << c.bytes;
    // The spare unit gives the vector storage even when no units are expected, so that data() is a
    // real buffer and this call does not turn into a second measuring one. It is dropped again
    // before the comparison.
    Units units(c.units.size() + 1, 0xAAAA);
    EXPECT_EQ(KrUtf8BytesToUtf16(c.bytes, c.count, units.data(), 2 * static_cast<uint32_t>(units.size())), size);
    units.pop_back();
    EXPECT_EQ(units, c.units) << c.bytes;
  }
}

TEST(Utf8ToUtf16Test, StopsBeforeTheFirstUnitThatDoesNotFit) {
  struct Case {
    const char *bytes;
    uint32_t capacity;
    Units units;
  };
  // Capacities are in bytes. With 3 there is room for one unit and a half, and the odd byte stays
  // unused. The emoji needs a surrogate pair of 4 bytes, so after 'a' it fits in 6 but not in 4,
  // and then neither half is written.
  const Case kCases[] = {
      {"ab", 2, {u'a'}},
      {"ab", 3, {u'a'}},
      {"a\xF0\x9F\x98\x80", 4, {u'a'}},
      {"a\xF0\x9F\x98\x80", 6, {u'a', 0xD83D, 0xDE00}},
  };
  for (const Case &c : kCases) {
    Units units(4, 0xAAAA);
    uint32_t size = KrUtf8BytesToUtf16(c.bytes, static_cast<uint32_t>(std::strlen(c.bytes)), units.data(), c.capacity);
    ASSERT_EQ(size, 2 * c.units.size()) << c.bytes << " " << c.capacity;
    EXPECT_EQ(Units(units.begin(), units.begin() + c.units.size()), c.units);
    // The unit after the last expected one still has its fill value, so nothing was written beyond
    // the reported size.
    EXPECT_EQ(units[c.units.size()], 0xAAAA);
  }
}

// The expected bytes end at their first NUL and are measured with strlen, so a case cannot include
// U+0000.
struct EncodeCase {
  Units units;
  const char *bytes;
};

// s.encode('utf-8', 'surrogatepass'): an unpaired surrogate takes three bytes.
const EncodeCase kEncodeCases[] = {
    {{0x0061, 0x0062, 0x0063}, "\x61\x62\x63"},
    {{0x00E9}, "\xC3\xA9"},
    {{0x20AC}, "\xE2\x82\xAC"},
    {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
    {{0xD800}, "\xED\xA0\x80"},
    {{0xDC00, 0x0078}, "\xED\xB0\x80\x78"},
    {{0x0061, 0xD83D}, "\x61\xED\xA0\xBD"},
    {{0xDBFF, 0xDFFF, 0x07FF, 0x0080}, "\xF4\x8F\xBF\xBF\xDF\xBF\xC2\x80"},
};

TEST(Utf16ToUtf8Test, EncodesLikePythonsSurrogatePass) {
  for (const EncodeCase &c : kEncodeCases) {
    // The input size is in bytes too, two for each unit. The units 0x0061 and 0xD83D make 4 bytes
    // in and 1 + 3 = 4 bytes out.
    uint32_t byte_count = 2 * static_cast<uint32_t>(c.units.size());
    uint32_t size = KrUtf16BytesToUtf8(c.units.data(), byte_count, nullptr, 0);
    ASSERT_EQ(size, std::strlen(c.bytes));
    // The buffer has exactly the measured size, with no room set aside for a terminator: the
    // conversion returns the length of the encoded text alone.
    std::string bytes(size, '\0');
    EXPECT_EQ(KrUtf16BytesToUtf8(c.units.data(), byte_count, bytes.data(), size), size);
    EXPECT_EQ(bytes, c.bytes);
  }
}

TEST(Utf16ToUtf8Test, IgnoresAnOddByteAndStopsBeforeWhatDoesNotFit) {
  const char16_t units[] = {u'a', u'b'};
  // Three bytes hold 'a' and half of 'b', and the half unit is left out.
  EXPECT_EQ(KrUtf16BytesToUtf8(units, 3, nullptr, 0), 1u);
  const char16_t wide[] = {u'a', 0x20AC};
  char bytes[4] = {'x', 'x', 'x', 'x'};
  // U+20AC takes three bytes in UTF-8, but after 'a' only two of the three are left. Nothing of it
  // is written, as the remaining 'x' bytes show.
  EXPECT_EQ(KrUtf16BytesToUtf8(wide, 4, bytes, 3), 1u);
  EXPECT_EQ(std::string(bytes, 4), "axxx");
}

class TextConversionTest : public KrFoundationTest {};

TEST_F(TextConversionTest, AllocatingConversionsRoundTrip) {
  for (const DecodeCase &c : kDecodeCases) {
    // The allocating conversion takes a terminated text without a count, so a case can be used
    // only if its bytes reach exactly to their first NUL.
    if (std::memchr(c.bytes, 0, c.count) != nullptr || c.count != std::strlen(c.bytes)) continue;
    char16_t *units;
    ASSERT_TRUE(KrCStringUtf8ToUtf16(c.bytes, units));
    EXPECT_EQ(Units(units, units + c.units.size()), c.units);
    // The terminator is not part of the expected units, but the conversion back below depends on
    // it to find the end.
    EXPECT_EQ(units[c.units.size()], 0);
    char *text;
    ASSERT_TRUE(KrUtf16CStringToUtf8(units, text));
    char *counted;
    ASSERT_TRUE(KrUtf16ToUtf8Alloc(units, static_cast<uint32_t>(c.units.size()), counted));
    // The two ways back are compared with each other and not with c.bytes, because malformed bytes
    // were dropped on the way in: "\x61\xC3" comes back as "a".
    EXPECT_STREQ(text, counted);
    KrCStringFree(counted);
    KrCStringFree(text);
    KrCStringFree(units);
  }
  char16_t *units;
  // Null is treated differently in the two directions. Here it gives an allocated empty text that
  // has to be freed, while KrUtf16CStringToUtf8 fails on null and leaves its output null.
  ASSERT_TRUE(KrCStringUtf8ToUtf16(nullptr, units));
  EXPECT_EQ(units[0], 0);
  KrCStringFree(units);
  char *text = nullptr;
  EXPECT_FALSE(KrUtf16CStringToUtf8(nullptr, text));
  EXPECT_EQ(text, nullptr);
}

struct NativeCase {
  const char *utf8;
  const char *native;
};

// s.encode('cp1252', 'replace'): one '?' for each code point the page lacks.
const NativeCase kNativeCases[] = {
    {"\x61\x62\x63", "\x61\x62\x63"},
    {"\x63\x61\x66\xC3\xA9", "\x63\x61\x66\xE9"},
    {"\xE2\x82\xAC\xE2\x80\x9A\xC6\x92\xE2\x80\x9E\xE2\x80\xA6\xE2\x80\xA0\xE2\x80\xA1\xCB\x86\xE2\x80\xB0\xC5\xA0"
     "\xE2\x80\xB9\xC5\x92\xC5\xBD\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\xA2\xE2\x80\x93\xE2\x80"
     "\x94\xCB\x9C\xE2\x84\xA2\xC5\xA1\xE2\x80\xBA\xC5\x93\xC5\xBE\xC5\xB8",
     "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F"},
    {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},
    {"\xCE\xA9\xE2\x9C\x93", "\x3F\x3F"},
    {"\x61\xF0\x9F\x98\x80\x62", "\x61\x3F\x62"},
    {"", ""},
};

TEST_F(TextConversionTest, NativeIsCodePage1252) {
  for (const NativeCase &c : kNativeCases) {
    char *native;
    ASSERT_TRUE(KrCStringUtf8ToNative(c.utf8, native));
    EXPECT_STREQ(native, c.native);
    KrCStringFree(native);
    // A '?' has replaced a character the page lacks, so the way back cannot restore the source.
    // The emoji gives one '?', not two, although it takes two UTF-16 units.
    if (std::strchr(c.native, '?') != nullptr) continue;
    char *utf8;
    ASSERT_TRUE(KrCStringNativeToUtf8(c.native, utf8));
    EXPECT_STREQ(utf8, c.utf8);
    KrCStringFree(utf8);
  }
}

// The five bytes the code page leaves undefined pass through as the C1
// controls of the same number, both ways, as the platform's conversion does.
TEST_F(TextConversionTest, UndefinedBytesPassThroughAsControls) {
  char *utf8;
  ASSERT_TRUE(KrCStringNativeToUtf8("\x81\x8D\x8F\x90\x9D", utf8));
  // Each byte becomes the code point of the same number, which UTF-8 writes as two bytes: 0x81
  // turns into U+0081, that is C2 81.
  EXPECT_STREQ(utf8, "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
  char *native;
  ASSERT_TRUE(KrCStringUtf8ToNative(utf8, native));
  EXPECT_STREQ(native, "\x81\x8D\x8F\x90\x9D");
  KrCStringFree(native);
  KrCStringFree(utf8);
}

}  // namespace
