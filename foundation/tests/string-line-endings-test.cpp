// Line-ending conversion: the three forms in and out, the detected form, and
// the Unicode separators on request.
#include <gtest/gtest.h>

#include <string>

#include "foundation/string.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

class LineEndingsTest : public KrFoundationTest {};

// Makes a string the caller must release. The tests in this group do so by hand with
// KrValueRelease, for the source and the result separately.
__KrString *Units(const std::u16string &text) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateUnicodeWithChars(text.data(), static_cast<uint32_t>(text.size()), string));
  return string;
}

// Sizes the buffer from the string first and then copies the whole range into it. Native text
// comes out as UTF-16 as well, so one comparison serves both kinds of storage.
std::u16string UnitsOf(__KrString *string) {
  std::u16string units(KrStringGetLength(string), u'\0');
  KrStringGetChars(string, {0, static_cast<uint32_t>(units.size())}, units.data());
  return units;
}

// The separators are flags that can be combined. The detected form is that of the first CR, LF or
// CRLF in the source, whatever the target; text without one reports LF.
struct Case {
  const char16_t *source;
  KrStringLineEnding target;
  uint32_t separators;
  const char16_t *result;
  KrStringLineEnding detected;
};

// A CR directly followed by an LF is one break, so "\n\r\n\r" holds three: LF, CRLF and CR. When
// asked for, U+2028 becomes a vertical tab whatever the target, while U+2029 becomes the target
// ending. Neither counts for the detected form, as the last row shows: both come before the CRLF
// it reports.
const Case kCases[] = {
    {u"a\r\nb\rc\nd", kKrStringLineEndingCRLF, 0, u"a\r\nb\r\nc\r\nd", kKrStringLineEndingCRLF},
    {u"a\r\nb\rc\nd", kKrStringLineEndingLF, 0, u"a\nb\nc\nd", kKrStringLineEndingCRLF},
    {u"a\r\nb\rc\nd", kKrStringLineEndingCR, 0, u"a\rb\rc\rd", kKrStringLineEndingCRLF},
    {u"a\nb\rc", kKrStringLineEndingLF, 0, u"a\nb\nc", kKrStringLineEndingLF},
    {u"a\rb\nc", kKrStringLineEndingLF, 0, u"a\nb\nc", kKrStringLineEndingCR},
    {u"a\rb", kKrStringLineEndingCRLF, 0, u"a\r\nb", kKrStringLineEndingCR},
    {u"no breaks", kKrStringLineEndingCRLF, 0, u"no breaks", kKrStringLineEndingLF},
    {u"", kKrStringLineEndingCRLF, 0, u"", kKrStringLineEndingLF},
    // A CR that ends the text is a break of its own; two CRs before an LF are
    // two breaks.
    {u"end\r", kKrStringLineEndingLF, 0, u"end\n", kKrStringLineEndingCR},
    {u"a\r\r\nb", kKrStringLineEndingLF, 0, u"a\n\nb", kKrStringLineEndingCR},
    {u"\n\r\n\r", kKrStringLineEndingCRLF, 0, u"\r\n\r\n\r\n", kKrStringLineEndingLF},
    // The separators change only when asked for.
    {u"a\u2028b\u2029c", kKrStringLineEndingCRLF, 0, u"a\u2028b\u2029c", kKrStringLineEndingLF},
    {u"a\u2028b\u2029c", kKrStringLineEndingCRLF, kKrStringSeparatorLine, u"a\vb\u2029c", kKrStringLineEndingLF},
    {u"a\u2028b\u2029c", kKrStringLineEndingCRLF, kKrStringSeparatorParagraph, u"a\u2028b\r\nc",
     kKrStringLineEndingLF},
    {u"a\u2028b\u2029c\r\n", kKrStringLineEndingCR, kKrStringSeparatorLine | kKrStringSeparatorParagraph,
     u"a\vb\rc\r", kKrStringLineEndingCRLF},
};

TEST_F(LineEndingsTest, ConvertsEveryFormAndReportsTheFirst) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - kCases));
    __KrString *source = Units(c.source), *result = nullptr;
    // Preset to CR so that a call that leaves the value unset fails in the rows that expect LF or
    // CRLF.
    KrStringLineEnding detected = kKrStringLineEndingCR;
    ASSERT_TRUE(KrStringNormalizeLineEndings(source, c.target, c.separators, result, &detected));
    EXPECT_EQ(UnitsOf(result), c.result);
    EXPECT_EQ(detected, c.detected);
    EXPECT_FALSE(KrStringIsMutable(result));
    KrValueRelease(result);
    KrValueRelease(source);
  }
}

// Native text goes the same way and stays native; the detected form may be
// left out.
TEST_F(LineEndingsTest, NativeTextStaysNative) {
  __KrString *source = KrTestString("caf\xe9\r\nx\ry"), *result = nullptr;
  ASSERT_TRUE(KrStringNormalizeLineEndings(source, kKrStringLineEndingLF, 3, result, nullptr));
  EXPECT_TRUE(KrStringIsNative(result));
  // The byte 0xE9 must come through as U+00E9 while the CRLF shrinks to one unit and the lone CR
  // is replaced in place.
  EXPECT_EQ(UnitsOf(result), u"caf\u00e9\nx\ny");
  KrValueRelease(result);
  KrValueRelease(source);
}

TEST_F(LineEndingsTest, TextAlreadyInTheTargetFormIsEqual) {
  __KrString *source = KrTestString("a\nb\n"), *result = nullptr;
  ASSERT_TRUE(KrStringNormalizeLineEndings(source, kKrStringLineEndingLF, 0, result, nullptr));
  // Compares content only, so the call is free to return the source itself or a copy. Either way
  // the result is released on its own.
  EXPECT_TRUE(KrStringIsEqualTo(result, source, kKrStringOptionCompareExact));
  KrValueRelease(result);
  KrValueRelease(source);
}

// A mutable source is read as it is, and is not changed.
TEST_F(LineEndingsTest, MutableSourceIsLeftAlone) {
  __KrString *source = nullptr, *result = nullptr;
  ASSERT_TRUE(KrStringCreateMutable(0, source));
  ASSERT_TRUE(KrStringAppendNativeChars(source, "a\rb", 3));
  ASSERT_TRUE(KrStringNormalizeLineEndings(source, kKrStringLineEndingCRLF, 0, result, nullptr));
  // The result is one unit longer than the source, since the CR gains an LF; the source must still
  // have its three units.
  EXPECT_EQ(UnitsOf(result), u"a\r\nb");
  EXPECT_EQ(UnitsOf(source), u"a\rb");
  KrValueRelease(result);
  KrValueRelease(source);
}

}  // namespace
