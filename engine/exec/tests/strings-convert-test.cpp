// Characters and numbers both ways, the length of text in chars and its
// case, through the strings domain's operations.
#include "engine/exec/strings.h"
#include "engine/exec/tests/strings-fixture.h"
#include "foundation/number.h"
#include "foundation/string.h"

namespace {

// Turns numbers into characters or bytes and back, measures text and changes its case, mostly by
// walking tables of inputs and expected results. An operation returns whether it succeeded and
// hands its result out through its last argument; after a refusal, failure() gives the number of
// the error, 0 when the operation raised none. The useUnicode option of the context decides
// whether numToChar and charToNum work in bytes or in 16-bit units, so it has to be set before the
// calls that depend on it. Text is compared as UTF-16 units, which lets the tables hold lone
// surrogates.
class StringsConvertTest : public KrStringsTest {};

TEST_F(StringsConvertTest, NumbersBecomeCharactersAndBytes) {
  KrAutoValue<> value;
  // Without useUnicode only the low 8 bits count: 0x141 & 0xFF is 0x41, "A".
  ASSERT_TRUE(KrStringsEvalNumToChar(context, 0x141, value.out()));
  ASSERT_EQ(KrValueGetTypeCode(value.get()), kKrValueTypeCodeString);
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(value.get())), "A");

  context.setOption(kKrExecOptionUseUnicode, true);
  // With useUnicode the low 16 bits count and the result is data, not a string: 0x51234 leaves
  // 0x1234, stored low byte first as 34 12.
  ASSERT_TRUE(KrStringsEvalNumToChar(context, 0x51234, value.out()));
  ASSERT_EQ(KrValueGetTypeCode(value.get()), kKrValueTypeCodeData);
  EXPECT_EQ(bytes(static_cast<__KrData *>(value.get())), (KrTestBytes{0x34, 0x12}));

  struct Case {
    uint32_t value;
    std::u16string native;
  };
  // Values above 255 become "?" instead of being cut down: 0x10041 would give "A" if only its low
  // bits were taken.
  const Case kNativeCases[] = {{65, u"A"}, {0x80, u"\u20ac"}, {255, u"\u00ff"}, {256, u"?"}, {0x10041, u"?"}};
  for (const Case &test : kNativeCases) {
    KrAutoValue<__KrString> native;
    ASSERT_TRUE(KrStringsEvalNumToNativeChar(context, test.value, native.out()));
    EXPECT_EQ(units(native.get()), test.native) << test.value;
  }
  // The low 8 bits of any integer, negative ones included: 300 gives 44 and -1 gives 255. 0 gives
  // one zero byte, not empty data.
  for (int32_t number : {300, -1, 0}) {
    KrAutoValue<__KrData> byte;
    ASSERT_TRUE(KrStringsEvalNumToByte(context, number, byte.out()));
    EXPECT_EQ(bytes(byte.get()), KrTestBytes{static_cast<unsigned char>(number & 0xFF)}) << number;
  }
}

TEST_F(StringsConvertTest, CodepointsAboveTheBasicPlaneBecomePairs) {
  struct Case {
    uint32_t value;
    std::u16string text;
  };
  const Case kCases[] = {
      {0x41, u"A"},
      {0xFFFF, u"\uffff"},
      {0x10000, u"\xd800\xdc00"},
      {0x1F600, u"\U0001F600"},
      {0x10FFFF, u"\xdbff\xdfff"},
      {0x110000, u"\ufffd"},
      {0xFFFFFFFF, u"\ufffd"},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> text;
    ASSERT_TRUE(KrStringsEvalNumToCodepoint(context, test.value, text.out()));
    EXPECT_EQ(units(text.get()), test.text) << test.value;
    uint32_t back = 0;
    ASSERT_TRUE(KrStringsEvalCodepointToNum(context, text.get(), back));
    // A value past 0x10FFFF was replaced by U+FFFD on the way out, so that is the number that
    // comes back.
    EXPECT_EQ(back, test.value > 0x10FFFF ? 0xFFFDu : test.value);
  }
}

TEST_F(StringsConvertTest, CharToNumReadsTheFirstByteOrUnit) {
  struct Case {
    bool unicode;
    KrTestBytes data;
    uint32_t number;
  };
  // In Unicode mode the first two bytes form a unit, low byte first, so 41 42 43 reads as 0x4241
  // and the third byte is ignored. A single byte cannot fill a unit and answers 4294967295, the
  // largest 32-bit value.
  const Case kCases[] = {
      {false, {0x41, 0x42}, 0x41},
      {false, {0xE9}, 0xE9},
      {true, {0x41, 0x42, 0x43}, 0x4241},
      {true, {0xAC, 0x20}, 0x20AC},
      {true, {0x41}, 4294967295u},
  };
  for (const Case &test : kCases) {
    context.setOption(kKrExecOptionUseUnicode, test.unicode);
    KrAutoValue<__KrData> input(data(test.data));
    KrAutoValue<> number;
    ASSERT_TRUE(KrStringsEvalCharToNum(context, input.get(), number.out()));
    ASSERT_EQ(KrValueGetTypeCode(number.get()), kKrValueTypeCodeNumber);
    EXPECT_EQ(KrNumberFetchAsReal(static_cast<__KrNumber *>(number.get())), test.number);
  }
  // A string goes through its native bytes; nothing at all answers empty.
  context.setOption(kKrExecOptionUseUnicode, false);
  // The euro sign is 0x80 in the native code page, and the "x" after it is ignored.
  KrAutoValue<> number;
  ASSERT_TRUE(KrStringsEvalCharToNum(context, KrAutoValue<__KrString>(units(u"\u20acx")).get(), number.out()));
  EXPECT_EQ(KrNumberFetchAsReal(static_cast<__KrNumber *>(number.get())), 0x80);
  ASSERT_TRUE(KrStringsEvalCharToNum(context, kKrEmptyString, number.out()));
  // The pointers are compared, so the answer has to be the shared empty string itself and not a
  // number.
  EXPECT_EQ(number.get(), kKrEmptyString);
}

// nativeCharToNum and codepointToNum fail without an error of their own;
// byteToNum raises 667.
TEST_F(StringsConvertTest, OneCharacterOrNone) {
  // The expected numbers are 64 bits wide so that -1 cannot be mistaken for a 32-bit result. The
  // native column serves byteToNum as well, since the two differ only in the error they raise.
  struct Case {
    std::u16string text;
    int64_t native;     // -1: fails
    int64_t codepoint;  // -1: fails
  };
  // The emoji is one codepoint but two units, so only codepointToNum accepts it. The same kind of
  // pair in reverse order is two characters and fails everywhere, while a lone surrogate is its
  // own codepoint and "?" in native text.
  const Case kCases[] = {
      {u"", 0, 0},
      {u"A", 65, 65},
      {u"\u00e9", 0xE9, 0xE9},
      {u"\u20ac", 0x80, 0x20AC},
      {u"\u05d0", '?', 0x5D0},
      {u"ab", -1, -1},
      {u"\U0001F600", -1, 0x1F600},
      {u"\xdc00\xd800", -1, -1},
      {u"\xd800", '?', 0xD800},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> text(units(test.text));
    uint32_t number = 0;
    if (test.native < 0) {
      EXPECT_FALSE(KrStringsEvalNativeCharToNum(context, text.get(), number));
      // failure() is read after each refused call, before the next one can raise an error of its
      // own.
      EXPECT_EQ(failure(), 0u);
      EXPECT_FALSE(KrStringsEvalByteToNum(context, text.get(), number));
      EXPECT_EQ(failure(), 667u);
    } else {
      ASSERT_TRUE(KrStringsEvalNativeCharToNum(context, text.get(), number));
      EXPECT_EQ(number, test.native);
      ASSERT_TRUE(KrStringsEvalByteToNum(context, text.get(), number));
      EXPECT_EQ(number, test.native);
    }
    if (test.codepoint < 0) {
      EXPECT_FALSE(KrStringsEvalCodepointToNum(context, text.get(), number));
      EXPECT_EQ(failure(), 0u);
    } else {
      ASSERT_TRUE(KrStringsEvalCodepointToNum(context, text.get(), number));
      EXPECT_EQ(number, test.codepoint);
    }
    // The context must be back to normal here, or an error from this row would carry over into the
    // next.
    EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  }
  // A native byte that the code page leaves undefined is its own code.
  KrAutoValue<__KrString> undefined;
  ASSERT_TRUE(KrStringCreateWithNativeChars("\x81", 1, undefined.out()));
  uint32_t number = 0;
  ASSERT_TRUE(KrStringsEvalNativeCharToNum(context, undefined.get(), number));
  EXPECT_EQ(number, 0x81u);
  ASSERT_TRUE(KrStringsEvalByteToNum(context, undefined.get(), number));
  EXPECT_EQ(number, 0x81u);
}

TEST_F(StringsConvertTest, LengthCountsGraphemeClusters) {
  struct Case {
    std::u16string text;
    uint32_t length;
  };
  // The emoji are two units each, two regional indicators make one flag, and three conjoining jamo
  // make one Hangul syllable.
  const Case kCases[] = {
      {u"", 0},
      {u"abc", 3},
      {u"e\u0301x", 2},
      {u"\U0001F600\U0001F600", 2},
      {u"\U0001F1EB\U0001F1F7", 1},
      {u"\u1100\u1161\u11a8", 1},
  };
  for (const Case &test : kCases) {
    // Starts at a value no row expects, so an operation that succeeds without setting the length
    // is noticed, even for the empty text.
    uint32_t length = 99;
    ASSERT_TRUE(KrStringsEvalLength(context, KrAutoValue<__KrString>(units(test.text)).get(), length));
    EXPECT_EQ(length, test.length);
  }
}

TEST_F(StringsConvertTest, CasingMakesACopyWithFullMappings) {
  struct Case {
    std::u16string text;
    std::u16string lower;
    std::u16string upper;
  };
  const Case kCases[] = {
      {u"Hello", u"hello", u"HELLO"},
      {u"stra\u00dfe \u03c9", u"stra\u00dfe \u03c9", u"STRASSE \u03a9"},
      {u"\u00c0\u00e9\u0130", u"\u00e0\u00e9i\u0307", u"\u00c0\u00c9\u0130"},
      {u"\u03a3\u0391\u03a3", u"\u03c3\u03b1\u03c2", u"\u03a3\u0391\u03a3"},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> text(units(test.text));
    KrAutoValue<__KrString> lower, upper;
    ASSERT_TRUE(KrStringsEvalToLower(context, text.get(), lower.out()));
    ASSERT_TRUE(KrStringsEvalToUpper(context, text.get(), upper.out()));
    EXPECT_EQ(units(lower.get()), test.lower);
    EXPECT_EQ(units(upper.get()), test.upper);
    // The source string must be left as it was.
    EXPECT_EQ(units(text.get()), test.text);
    EXPECT_TRUE(KrStringIsMutable(lower.get()));
  }
}

}  // namespace
