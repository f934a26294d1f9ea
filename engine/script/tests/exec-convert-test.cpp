// Value conversion: every kind of value into every typed slot, the inline
// payloads back into values, the numeric cache and the try forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/script/exec-context.h"
#include "engine/script/property-row.h"
#include "engine/script/tests/exec-test-text.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// A slot written out independently of the conversions under test.
std::string Render(const KrExecValue &value) {
  // Each result starts with a letter for its slot or value kind, so the same digits in a different
  // kind of slot do not compare equal: 5 renders as "u5", "i5", "d5" or "n5". Inline booleans are
  // lower case and boolean objects upper case for the same reason.
  char buffer[64];
  switch (value.type) {
    case kKrExecValueTypeNone: return "none";
    case kKrExecValueTypeUnsigned: std::snprintf(buffer, sizeof buffer, "u%u", value.uint); return buffer;
    case kKrExecValueTypeInteger: std::snprintf(buffer, sizeof buffer, "i%d", value.sint); return buffer;
    case kKrExecValueTypeBool: return value.boolean ? "true" : "false";
    case kKrExecValueTypeDouble: std::snprintf(buffer, sizeof buffer, "d%g", value.real); return buffer;
    case kKrExecValueTypeFloat: std::snprintf(buffer, sizeof buffer, "f%g", double(value.single)); return buffer;
    case kKrExecValueTypeChar:
      // A zero character is written as a backslash and the digit 0, because a raw zero byte could
      // not be matched against the C strings in the tables.
      return std::string("c") + (value.character == 0 ? std::string("\\0") : std::string(1, value.character));
    case kKrExecValueTypePoint: {
      KrExecPoint point = KrExecValueGetPoint(value);
      std::snprintf(buffer, sizeof buffer, "p%d,%d", point.x, point.y);
      return buffer;
    }
    case kKrExecValueTypeColor: {
      KrColor color = KrExecValueGetColor(value);
      std::snprintf(buffer, sizeof buffer, "k%04X,%04X,%04X", color.red, color.green, color.blue);
      return buffer;
    }
    case kKrExecValueTypeRectangle: {
      KrExecRectangle rectangle = KrExecValueGetRectangle(value);
      std::snprintf(buffer, sizeof buffer, "r%d,%d,%u,%u", rectangle.x, rectangle.y, rectangle.width, rectangle.height);
      return buffer;
    }
    // The remaining slot types hold a reference, and the text then depends on the kind of the
    // object itself, not on the slot's declared type. Tests that care about the slot type have to
    // compare it separately.
    default: break;
  }
  __KrValue *ref = value.valueref;
  switch (KrValueGetTypeCode(ref)) {
    case kKrValueTypeCodeNull: return "null";
    // Booleans are told apart by identity with the shared true constant, not by reading a stored
    // flag.
    case kKrValueTypeCodeBoolean: return ref == kKrTrue ? "TRUE" : "FALSE";
    case kKrValueTypeCodeNumber:
      std::snprintf(buffer, sizeof buffer, "n%g", KrNumberFetchAsReal(static_cast<__KrNumber *>(ref)));
      return buffer;
    case kKrValueTypeCodeString: return "s" + KrTestText(static_cast<__KrString *>(ref));
    case kKrValueTypeCodeName: return "m" + KrTestText(KrNameGetString(static_cast<__KrName *>(ref)));
    case kKrValueTypeCodeData: {
      __KrData *data = static_cast<__KrData *>(ref);
      // The length is passed explicitly, so the bytes need no terminator and embedded zeros would
      // be kept.
      return "b" + std::string(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data));
    }
    case kKrValueTypeCodeArray: return "a" + std::to_string(KrArrayGetCount(static_cast<__KrArray *>(ref)));
    default: return "other";
  }
}

// Three 8-bit channels, as the display reads them.
bool ParseTestColor(__KrString *text, KrColor &r_color) {
  unsigned red, green, blue;
  // The extra character catches trailing input. "255,128,0" fills three fields and passes,
  // "10,20,5,40" fills four and "3,-4" only two, so both of those are refused.
  char tail;
  if (std::sscanf(KrTestText(text).c_str(), "%u,%u,%u%c", &red, &green, &blue, &tail) != 3) return false;
  if (red > 255 || green > 255 || blue > 255) return false;
  // Multiplying by 257 repeats the byte in both halves of the 16-bit channel, so the full range is
  // reached: 255 gives 0xFFFF and 128 gives 0x8080, which is what the color row of the table
  // expects.
  r_color = KrColor{uint16_t(red * 257), uint16_t(green * 257), uint16_t(blue * 257)};
  return true;
}

// Names for the source values, so that the table can be constant data while the objects are
// created afresh for each row. The number in a failure trace is the position in this list, counted
// from zero.
enum Source {
  kNull,
  kTrue,
  kFive,
  kThreePointSeven,
  kMinusThreePointFive,
  kTextThreePointSeven,
  kTextEmpty,
  kTextTrueUpper,
  kTextYes,
  kTextRectangle,
  kTextPoint,
  kTextColor,
  kTextLetter,
  kTextTwoLetters,
  kName,
  kDataFalse,
  kArrayEmpty,
  kArrayOne,
  kProperList,
};

class ExecConvertTest : public KrFoundationTest {
 protected:
  // The parser is a global hook that color conversion depends on. It is installed for each test
  // and cleared again in TearDown, so that it does not stay in place for tests outside this
  // fixture.
  void SetUp() override { KrTheExecColorParser = ParseTestColor; }
  void TearDown() override {
    KrTheExecColorParser = nullptr;
    KrFoundationTest::TearDown();
  }

  // Hands the caller one reference that it owns. The shared constants are retained first, so they
  // can be given up in the same way as the newly created objects. Creation is checked with EXPECT
  // because the ASSERT macros need a function that returns void.
  static __KrValue *Make(Source source) {
    __KrValue *value = nullptr;
    auto text = [](const char *chars) -> __KrValue * { return KrTestString(chars); };
    auto real = [](double number) -> __KrValue * {
      __KrNumber *made = nullptr;
      EXPECT_TRUE(KrNumberCreateWithReal(number, made));
      return made;
    };
    switch (source) {
      case kNull: return KrValueRetain(kKrNull);
      case kTrue: return KrValueRetain(kKrTrue);
      case kFive: return real(5);
      case kThreePointSeven: return real(3.7);
      case kMinusThreePointFive: return real(-3.5);
      case kTextThreePointSeven: return text("3.7");
      case kTextEmpty: return text("");
      case kTextTrueUpper: return text("TRUE");
      case kTextYes: return text("yes");
      case kTextRectangle: return text("10,20,5,40");
      case kTextPoint: return text("3,-4");
      case kTextColor: return text("255,128,0");
      case kTextLetter: return text("x");
      case kTextTwoLetters: return text("xy");
      case kName: {
        __KrName *name = nullptr;
        // A name whose text is numeric shows that names go through their text: the same source
        // yields "i42", "s42" and "b42".
        EXPECT_TRUE(KrNameCreateWithNativeChars("42", 2, name));
        return name;
      }
      case kDataFalse: {
        __KrData *data = nullptr;
        EXPECT_TRUE(KrDataCreateWithBytes("false", 5, data));
        return data;
      }
      case kArrayEmpty: {
        __KrArray *array = nullptr;
        EXPECT_TRUE(KrArrayCreateMutable(array));
        return array;
      }
      case kArrayOne: {
        __KrArray *array = nullptr;
        EXPECT_TRUE(KrArrayCreateMutable(array));
        // Array indexes start at one, so this is the first element and the count becomes 1.
        EXPECT_TRUE(KrArrayStoreValueAtIndex(array, 1, kKrTrue));
        return array;
      }
      case kProperList: {
        __KrProperList *list = nullptr;
        // Stands for a kind with neither a text nor an array form. Render has no case for it and
        // answers "other".
        EXPECT_TRUE(KrProperListCreateMutable(list));
        return list;
      }
    }
    return value;
  }
};

// One row of the table: the value to build, the slot type to ask for, and the rendered result.
struct Case {
  Source source;
  uint32_t type;
  const char *expected;  // null when the conversion fails
};

// Numbers round to the nearest integer with halves away from zero (3.7 to 4, -3.5 to -4), and a
// negative one becomes 0 in an unsigned slot. Text that is not an array converts to an empty one.
// Rectangle text is left, top, right, bottom: "10,20,5,40" has its right edge before its left, so
// the width is raised to 1, while the height is 40 - 20 = 20.
const Case kCases[] = {
    // Null.
    {kNull, kKrExecValueTypeString, "s"},
    {kNull, kKrExecValueTypeNumber, "n0"},
    {kNull, kKrExecValueTypeArray, "a0"},
    {kNull, kKrExecValueTypeBoolean, nullptr},
    {kNull, kKrExecValueTypeInteger, "i0"},
    {kNull, kKrExecValueTypeChar, "c\\0"},
    {kNull, kKrExecValueTypePoint, nullptr},
    // Booleans.
    {kTrue, kKrExecValueTypeAny, "TRUE"},
    {kTrue, kKrExecValueTypeBoolean, "TRUE"},
    {kTrue, kKrExecValueTypeBool, "true"},
    {kTrue, kKrExecValueTypeString, "strue"},
    {kTrue, kKrExecValueTypeName, "mtrue"},
    {kTrue, kKrExecValueTypeData, "btrue"},
    {kTrue, kKrExecValueTypeNumber, nullptr},
    {kTrue, kKrExecValueTypeInteger, nullptr},
    {kTrue, kKrExecValueTypeArray, "a0"},
    // Numbers.
    {kFive, kKrExecValueTypeString, "s5"},
    {kFive, kKrExecValueTypeName, "m5"},
    {kFive, kKrExecValueTypeData, "b5"},
    {kFive, kKrExecValueTypeUnsigned, "u5"},
    {kFive, kKrExecValueTypeChar, "c5"},
    {kFive, kKrExecValueTypeBoolean, nullptr},
    {kFive, kKrExecValueTypeBool, nullptr},
    {kFive, kKrExecValueTypePoint, nullptr},
    {kThreePointSeven, kKrExecValueTypeString, "s3.7"},
    {kThreePointSeven, kKrExecValueTypeInteger, "i4"},
    {kThreePointSeven, kKrExecValueTypeUnsigned, "u4"},
    {kThreePointSeven, kKrExecValueTypeDouble, "d3.7"},
    {kThreePointSeven, kKrExecValueTypeFloat, "f3.7"},
    {kMinusThreePointFive, kKrExecValueTypeInteger, "i-4"},
    {kMinusThreePointFive, kKrExecValueTypeUnsigned, "u0"},
    // Texts.
    {kTextThreePointSeven, kKrExecValueTypeInteger, "i4"},
    {kTextThreePointSeven, kKrExecValueTypeUnsigned, "u4"},
    {kTextThreePointSeven, kKrExecValueTypeNumber, "n3.7"},
    {kTextThreePointSeven, kKrExecValueTypeName, "m3.7"},
    {kTextEmpty, kKrExecValueTypeNumber, "n0"},
    {kTextEmpty, kKrExecValueTypeDouble, "d0"},
    {kTextEmpty, kKrExecValueTypeBoolean, nullptr},
    {kTextEmpty, kKrExecValueTypeBool, nullptr},
    {kTextEmpty, kKrExecValueTypeArray, "a0"},
    {kTextEmpty, kKrExecValueTypeChar, "c\\0"},
    {kTextTrueUpper, kKrExecValueTypeBoolean, "TRUE"},
    {kTextTrueUpper, kKrExecValueTypeBool, "true"},
    {kTextYes, kKrExecValueTypeBoolean, nullptr},
    {kTextYes, kKrExecValueTypeNumber, nullptr},
    {kTextYes, kKrExecValueTypeInteger, nullptr},
    {kTextRectangle, kKrExecValueTypeRectangle, "r10,20,1,20"},
    {kTextRectangle, kKrExecValueTypePoint, nullptr},
    {kTextPoint, kKrExecValueTypePoint, "p3,-4"},
    {kTextPoint, kKrExecValueTypeRectangle, nullptr},
    {kTextColor, kKrExecValueTypeColor, "kFFFF,8080,0000"},
    {kTextPoint, kKrExecValueTypeColor, nullptr},
    {kTextLetter, kKrExecValueTypeChar, "cx"},
    {kTextLetter, kKrExecValueTypeArray, "a0"},
    {kTextTwoLetters, kKrExecValueTypeChar, nullptr},
    // Names and data.
    {kName, kKrExecValueTypeInteger, "i42"},
    {kName, kKrExecValueTypeString, "s42"},
    {kName, kKrExecValueTypeData, "b42"},
    {kDataFalse, kKrExecValueTypeBoolean, "FALSE"},
    {kDataFalse, kKrExecValueTypeBool, "false"},
    {kDataFalse, kKrExecValueTypeString, "sfalse"},
    {kDataFalse, kKrExecValueTypeName, "mfalse"},
    {kDataFalse, kKrExecValueTypeNumber, nullptr},
    // Arrays.
    {kArrayOne, kKrExecValueTypeString, "s"},
    {kArrayOne, kKrExecValueTypeArray, "a1"},
    {kArrayOne, kKrExecValueTypeNumber, nullptr},
    {kArrayEmpty, kKrExecValueTypeArray, "a0"},
    {kArrayEmpty, kKrExecValueTypeData, "b"},
    // A kind with no text form.
    {kProperList, kKrExecValueTypeAny, "other"},
    {kProperList, kKrExecValueTypeString, nullptr},
    {kProperList, kKrExecValueTypeArray, nullptr},
    {kProperList, kKrExecValueTypeInteger, nullptr},
};

// Runs the table through convertExecValue. A refused conversion shows up twice, as a false result
// and as the error status on the context.
TEST_F(ExecConvertTest, EveryKindConvertsToEachSlotOrFailsWithoutAnError) {
  for (const Case &test : kCases) {
    SCOPED_TRACE(testing::Message() << "source " << test.source << " to type " << test.type);
    // A new context for each row keeps the error status of a refused conversion from reaching the
    // next row.
    KrExecContext context(nullptr, nullptr, nullptr);
    KrExecValue from;
    // The slot takes over the reference from Make, and the conversion below then uses it up, so
    // the source is not released here on either path.
    KrExecValueSetFromValue(from, Make(test.source));
    KrExecValue to{};
    const bool ok = context.convertExecValue(from.type, from, test.type, to);
    EXPECT_EQ(ok, test.expected != nullptr);
    if (ok) {
      EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
      // The slot must carry the type that was asked for, not the kind of the object inside: true
      // converted to Any stays an Any slot.
      EXPECT_EQ(to.type, test.type);
      EXPECT_EQ(Render(to), test.expected);
      KrExecValueRelease(to);
    } else {
      EXPECT_EQ(context.getStatus(), kKrExecStatusError);
    }
  }
}

// Zeroed slots have no object behind them. With each of these types they must convert as null does
// in the table, giving integer 0.
TEST_F(ExecConvertTest, ASlotWithoutItsReferenceIsTheNullValue) {
  KrExecContext context(nullptr, nullptr, nullptr);
  const uint32_t kTypes[] = {kKrExecValueTypeNone, kKrExecValueTypeAny, kKrExecValueTypeString};
  for (uint32_t type : kTypes) {
    KrExecValue from{}, to{};
    from.type = type;
    ASSERT_TRUE(context.convertExecValue(type, from, kKrExecValueTypeInteger, to));
    EXPECT_EQ(Render(to), "i0");
  }
}

// The conversion consumes the source reference whether or not it succeeds. A caller that released
// the source afterwards would release it twice, and a conversion that returned early without
// releasing would leak.
TEST_F(ExecConvertTest, ConversionTakesOverTheSourceReference) {
  KrAutoValue<__KrString> text(KrTestString("12"));
  // The baseline counts the reference held by the wrapper. Each pass adds one for the slot and
  // must end at this number again.
  const uint32_t before = KrValueGetRetainCount(text.get());
  const uint32_t kTypes[] = {kKrExecValueTypeInteger, kKrExecValueTypeName, kKrExecValueTypeBool,
                             kKrExecValueTypeString, kKrExecValueTypePoint};
  for (uint32_t type : kTypes) {
    SCOPED_TRACE(type);
    KrExecContext context(nullptr, nullptr, nullptr);
    KrExecValue from;
    KrExecValueSetFromValue(from, KrValueRetain(text.get()));
    KrExecValue to{};
    // Only a filled result is released. For the string target this matters to the count, since the
    // result may be the source object itself.
    if (context.convertExecValue(from.type, from, type, to)) KrExecValueRelease(to);
    EXPECT_EQ(KrValueGetRetainCount(text.get()), before);
  }
}

// Sources without an object behind them. Between the two integer types the bits are kept, so -1
// becomes 4294967295 and back, whereas a negative real going to unsigned is clamped: -2.5 gives 0.
// Halves round away from zero here too, 2.5 to 3 and -2.5 to -3.
TEST_F(ExecConvertTest, InlineNumbersConvertDirectly) {
  struct NumberCase {
    KrExecValue from;
    uint32_t type;
    const char *expected;
  };
  KrExecValue minus_one{}, big{}, half{}, minus_half{}, single{};
  minus_one.sint = -1, minus_one.type = kKrExecValueTypeInteger;
  // The largest unsigned value reads as -1 in an integer slot. As a double it renders as
  // 4.29497e+09 because Render prints six significant digits, so only the string row checks every
  // digit.
  big.uint = 0xFFFFFFFFu, big.type = kKrExecValueTypeUnsigned;
  half.real = 2.5, half.type = kKrExecValueTypeDouble;
  minus_half.real = -2.5, minus_half.type = kKrExecValueTypeDouble;
  single.single = 1.5f, single.type = kKrExecValueTypeFloat;
  const NumberCase kNumberCases[] = {
      {minus_one, kKrExecValueTypeUnsigned, "u4294967295"},
      {big, kKrExecValueTypeInteger, "i-1"},
      {big, kKrExecValueTypeDouble, "d4.29497e+09"},
      {half, kKrExecValueTypeInteger, "i3"},
      {minus_half, kKrExecValueTypeInteger, "i-3"},
      {minus_half, kKrExecValueTypeUnsigned, "u0"},
      {half, kKrExecValueTypeFloat, "f2.5"},
      {single, kKrExecValueTypeInteger, "i2"},
      {minus_one, kKrExecValueTypeNumber, "n-1"},
      {big, kKrExecValueTypeString, "s4294967295"},
  };
  for (const NumberCase &test : kNumberCases) {
    SCOPED_TRACE(test.expected);
    KrExecContext context(nullptr, nullptr, nullptr);
    KrExecValue to{};
    ASSERT_TRUE(context.convertExecValue(test.from.type, test.from, test.type, to));
    EXPECT_EQ(Render(to), test.expected);
    KrExecValueRelease(to);
  }
}

// Color text uses the upper byte of each 16-bit channel, so 0x8000 becomes 128. Rectangle text
// gives edges and not sizes: x 10 with width 30 ends at 40, and y 20 with height 40 ends at 60.
TEST_F(ExecConvertTest, InlinePayloadsBecomeTheirTexts) {
  KrExecValue point{}, color{}, rectangle{}, character{}, flag{};
  KrExecValueSetPoint(point, KrExecPoint{3, -4});
  KrExecValueSetColor(color, KrColor{0xFFFF, 0x8000, 0});
  KrExecValueSetRectangle(rectangle, KrExecRectangle{10, 20, 30, 40});
  character.character = 'q', character.type = kKrExecValueTypeChar;
  flag.boolean = false, flag.type = kKrExecValueTypeBool;
  struct PayloadCase {
    KrExecValue from;
    const char *expected;
  };
  const PayloadCase kPayloadCases[] = {
      {point, "s3,-4"}, {color, "s255,128,0"}, {rectangle, "s10,20,40,60"}, {character, "sq"}, {flag, "sfalse"},
  };
  for (const PayloadCase &test : kPayloadCases) {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrExecValue to{};
    ASSERT_TRUE(context.convertExecValue(test.from.type, test.from, kKrExecValueTypeString, to));
    EXPECT_EQ(Render(to), test.expected);
    KrExecValueRelease(to);
  }
}

// A decimal conversion leaves its number on the string object. An octal reading depends on a
// context option, so it must not be left there, or the string would carry 8 into contexts that
// read it as 10.
TEST_F(ExecConvertTest, TextsCacheTheirDecimalNumberButNotAnOctalOne) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrString> fraction(KrTestString("3.7"));
  int32_t integer = 0;
  ASSERT_TRUE(context.convertToInt32(fraction.get(), integer));
  EXPECT_EQ(integer, 4);
  double cached = 0;
  ASSERT_TRUE(KrStringGetNumericValue(fraction.get(), cached));
  // The cache keeps the exact number 3.7 and not the rounded 4, so later conversions to other
  // types lose nothing.
  EXPECT_EQ(cached, 3.7);
  uint32_t unsigned_integer = 0;
  // This second conversion runs with the number already cached and must still round in the same
  // way.
  ASSERT_TRUE(context.convertToUInt32(fraction.get(), unsigned_integer));
  EXPECT_EQ(unsigned_integer, 4u);

  KrAutoValue<__KrString> octal(KrTestString("010"));
  context.setOption(kKrExecOptionConvertOctals, true);
  ASSERT_TRUE(context.convertToInt32(octal.get(), integer));
  EXPECT_EQ(integer, 8);
  // The octal pass has to come before the decimal one, because the decimal pass caches 10 on the
  // same string and this check would then fail.
  EXPECT_FALSE(KrStringGetNumericValue(octal.get(), cached));
  context.setOption(kKrExecOptionConvertOctals, false);
  ASSERT_TRUE(context.convertToInt32(octal.get(), integer));
  EXPECT_EQ(integer, 10);
  ASSERT_TRUE(KrStringGetNumericValue(octal.get(), cached));
  EXPECT_EQ(cached, 10);
}

// The trailing setting pads fractions only: with precision 2 and trailing 2, 2.5 becomes "2.50"
// but -7 stays "-7". With trailing 0 no padding is added, and 1/3 is cut at six places.
TEST_F(ExecConvertTest, NumbersBecomeTextThroughTheNumberFormat) {
  struct FormatCase {
    double number;
    uint16_t width, precision, trailing;
    const char *expected;
  };
  const FormatCase kFormatCases[] = {
      {5, 8, 6, 0, "5"},   {1.0 / 3, 8, 6, 0, "0.333333"}, {2.5, 8, 6, 0, "2.5"}, {2.5, 0, 2, 2, "2.50"},
      {-7, 0, 2, 2, "-7"},
  };
  for (const FormatCase &test : kFormatCases) {
    KrExecContext context(nullptr, nullptr, nullptr);
    context.setNumberFormat(test.width, test.precision, test.trailing);
    KrAutoValue<__KrNumber> number;
    ASSERT_TRUE(KrNumberCreateWithReal(test.number, number.out()));
    KrAutoValue<__KrString> text;
    ASSERT_TRUE(context.convertToString(number.get(), text.out()));
    EXPECT_EQ(KrTestText(text.get()), test.expected);
  }
  // Under the context's initial format, the text made from an integer already carries its number,
  // so converting it back need not parse it.
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrNumber> five;
  ASSERT_TRUE(KrNumberCreateWithInteger(5, five.out()));
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(context.convertToString(five.get(), text.out()));
  double cached = 0;
  ASSERT_TRUE(KrStringGetNumericValue(text.get(), cached));
  EXPECT_EQ(cached, 5);
}

// Without the strict flag the same text "x" converts to an empty array, as the table shows. The
// last argument turns that fallback into an error.
TEST_F(ExecConvertTest, StrictArrayConversionRefusesText) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrString> letter(KrTestString("x"));
  KrAutoValue<__KrArray> array;
  EXPECT_FALSE(context.convertToArray(letter.get(), array.out(), true));
  EXPECT_EQ(context.getStatus(), kKrExecStatusError);
}

// The slot is both input and output. Numbers and numeric text end as an inline double, and arrays
// stay references.
TEST_F(ExecConvertTest, NumberOrArrayConvertsInPlace) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrExecValue value;
  KrExecValueSetFromValue(value, KrTestString("2.5"));
  ASSERT_TRUE(context.convertToNumberOrArray(value));
  // The slot now holds a plain double, so it can be overwritten below without a release.
  EXPECT_EQ(Render(value), "d2.5");

  __KrArray *array = nullptr;
  ASSERT_TRUE(KrArrayCreateMutable(array));
  KrExecValueSetFromValue(value, array);
  ASSERT_TRUE(context.convertToNumberOrArray(value));
  EXPECT_EQ(Render(value), "a0");
  // The array is still owned by the slot and has to be given up before the slot is reused.
  KrExecValueRelease(value);

  // An empty array stored under a non-array reference type is still an array.
  KrExecValueSetFromValue(value, KrTestString(""));
  // The empty text counts as the number zero and not as an empty array, in line with the table's
  // empty text to number row.
  ASSERT_TRUE(context.convertToNumberOrArray(value));
  EXPECT_EQ(Render(value), "d0");

  KrExecValueSetFromValue(value, KrTestString("abc"));
  EXPECT_FALSE(context.convertToNumberOrArray(value));
  EXPECT_EQ(context.getStatus(), kKrExecStatusError);
  // A refused conversion leaves the string in the slot, unlike convertExecValue, so the caller
  // still has to release it.
  KrExecValueRelease(value);

  // The first context now has the error status, so the inline cases use a new one.
  KrExecContext other(nullptr, nullptr, nullptr);
  value.sint = -3, value.type = kKrExecValueTypeInteger;
  ASSERT_TRUE(other.convertToNumberOrArray(value));
  EXPECT_EQ(Render(value), "d-3");
  // A point is neither a number nor an array, and it is refused although it holds numbers.
  KrExecValueSetPoint(value, KrExecPoint{1, 2});
  EXPECT_FALSE(other.convertToNumberOrArray(value));
}

// The return value does not say whether the text fitted: it is true even for "abc". That answer is
// in the converted flag, and the context status stays normal, so callers must test the flag before
// they use the output.
TEST_F(ExecConvertTest, TryFormsAnswerTrueAndKeepTheStatus) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrString> word(KrTestString("abc"));
  KrAutoValue<__KrString> rectangle(KrTestString("10,20,5,40"));
  // Starts as true so that the first check proves the flag is written on refusal, and is not just
  // left alone.
  bool converted = true;
  uint32_t integer;
  EXPECT_TRUE(context.tryConvertToUInt32(word.get(), converted, integer));
  EXPECT_FALSE(converted);
  double real;
  EXPECT_TRUE(context.tryConvertToReal(word.get(), converted, real));
  EXPECT_FALSE(converted);
  KrExecPoint point;
  EXPECT_TRUE(context.tryConvertToPoint(word.get(), converted, point));
  EXPECT_FALSE(converted);
  KrColor color;
  EXPECT_TRUE(context.tryConvertToColor(word.get(), converted, color));
  EXPECT_FALSE(converted);
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  KrExecRectangle box;
  EXPECT_TRUE(context.tryConvertToRectangle(rectangle.get(), converted, box));
  EXPECT_TRUE(converted);
  // Right below left: no minimum width in the try form.
  EXPECT_EQ(box.x, 10);
  // The right edge 5 minus the left edge 10 is -5, kept in the 16-bit width and visible once read
  // as signed. The ordinary conversion of the same text gives a width of 1.
  EXPECT_EQ(int16_t(box.width), -5);
  EXPECT_EQ(box.height, 20);
}

TEST_F(ExecConvertTest, FormattersWriteTheirNumbers) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(context.formatUInt32(4294967295u, text.out()));
  EXPECT_EQ(KrTestText(text.get()), "4294967295");
  ASSERT_TRUE(context.formatInt32(-12, text.out()));
  EXPECT_EQ(KrTestText(text.get()), "-12");
  // The low byte of each channel is dropped without rounding: 0x0100 gives 1 and 0x00FF gives 0.
  ASSERT_TRUE(context.formatColor(KrColor{0x0100, 0xFFFF, 0x00FF}, text.out()));
  EXPECT_EQ(KrTestText(text.get()), "1,255,0");
  ASSERT_TRUE(context.formatReal(0.125, text.out()));
  EXPECT_EQ(KrTestText(text.get()), "0.125");
}

// Copying a reference slot gives the copy a reference of its own, so both slots are released.
TEST_F(ExecConvertTest, PayloadCopiesAndCopiesOfSlots) {
  KrExecValue value;
  KrExecValueSetFromValue(value, KrTestString("abc"));
  EXPECT_TRUE(KrExecValueIsReference(value));
  EXPECT_FALSE(KrExecValueIsNumber(value));
  KrExecValue copy{};
  ASSERT_TRUE(KrExecValueCopy(value, copy));
  EXPECT_EQ(Render(copy), "sabc");
  KrExecValueRelease(copy);
  KrExecValueRelease(value);

  KrExecValue color{};
  KrExecValueSetColor(color, KrColor{1, 2, 3});
  EXPECT_FALSE(KrExecValueIsReference(color));
  KrExecValue payload{};
  // The target starts zeroed and Render chooses by type, so the expected text also proves that the
  // type is set along with the payload.
  KrExecValueCopyPayload(kKrExecValueTypeColor, color, payload);
  EXPECT_EQ(Render(payload), "k0001,0002,0003");
  KrExecValue real{};
  real.real = 1.5, real.type = kKrExecValueTypeDouble;
  EXPECT_TRUE(KrExecValueIsNumber(real));
}

// Fetching an option has three outcomes: found and converted, absent, and found but not
// convertible. Only the last is an error, so callers need the found flag and the status as well as
// the result.
TEST_F(ExecConvertTest, OptionsAreFetchedByKeyAndConverted) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrArray> options;
  ASSERT_TRUE(KrArrayCreateMutable(options.out()));
  // Returns an owning wrapper. In a call such as key("count").get() the temporary lives until the
  // full call ends, so the borrowed pointer stays valid for the callee.
  auto key = [](const char *text) {
    __KrName *name = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars(text, uint32_t(strlen(text)), name));
    return KrAutoValue<__KrName>(name);
  };
  // The wrappers for the key and the value give up their references when this returns, so the
  // array has to hold its own.
  auto store = [&](const char *name, const char *text) {
    KrAutoValue<__KrString> value(KrTestString(text));
    ASSERT_TRUE(KrArrayStoreValue(options.get(), false, key(name).get(), value.get()));
  };
  // Stored with a capital and fetched as "count" below, to separate the two key modes.
  store("Count", "12");
  store("flag", "TRUE");
  store("lines", "a\nb\n");
  store("style", "Bold");
  store("bad", "x");

  bool found = false;
  int32_t integer = 0;
  EXPECT_TRUE(context.fetchInt32Option(options.get(), key("count").get(), false, found, integer));
  EXPECT_TRUE(found);
  EXPECT_EQ(integer, 12);
  // Case-sensitive keys do not find a key that differs in case.
  EXPECT_FALSE(context.fetchInt32Option(options.get(), key("count").get(), true, found, integer));
  EXPECT_FALSE(found);
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  // The key exists but "x" is no number, so found stays true while the fetch fails and sets the
  // error status.
  EXPECT_FALSE(context.fetchInt32Option(options.get(), key("bad").get(), false, found, integer));
  EXPECT_TRUE(found);
  EXPECT_EQ(context.getStatus(), kKrExecStatusError);
  // Clears the error left on purpose, since the same context serves the fetches below.
  context.setStatus(kKrExecStatusNormal);

  bool flag = false;
  EXPECT_TRUE(context.fetchBooleanOptionOrFalse(options.get(), key("flag").get(), false, flag));
  EXPECT_TRUE(flag);
  // The flag is still true from the fetch above, so this shows that a missing key overwrites it
  // with false and still counts as success.
  EXPECT_TRUE(context.fetchBooleanOptionOrFalse(options.get(), key("missing").get(), false, flag));
  EXPECT_FALSE(flag);

  KrAutoValue<__KrString> text;
  EXPECT_TRUE(context.fetchStringOptionOrEmpty(options.get(), key("missing").get(), false, text.out()));
  EXPECT_EQ(KrTestText(text.get()), "");

  KrAutoValue<__KrArray> lines;
  EXPECT_TRUE(context.fetchLinesOption(options.get(), key("lines").get(), false, found, lines.out()));
  // The final newline ends the second line and does not start an empty third one.
  ASSERT_EQ(KrArrayGetCount(lines.get()), 2u);
  __KrValue *second = nullptr;
  ASSERT_TRUE(KrArrayFetchValueAtIndex(lines.get(), 2, second));
  // The slot borrows the element without retaining it. Render only reads, so nothing is released
  // here.
  EXPECT_EQ(Render(KrExecValue{{second}, kKrExecValueTypeString}), "sb");
  // The array variable still holds two lines, so a missing key must replace it with an empty
  // array.
  EXPECT_TRUE(context.fetchArrayOptionOrEmpty(options.get(), key("missing").get(), false, lines.out()));
  EXPECT_TRUE(KrArrayIsEmpty(lines.get()));

  // The result is the value in the matching row, 4, and not the row's position, 1. The stored text
  // "Bold" matches "bold", so case is ignored.
  const KrEnumTypeInfoRow kRows[] = {{"plain", 0, 0}, {"bold", 4, 0}};
  const KrEnumTypeInfo kStyles = {"Test.Styles", 2, kRows};
  uint32_t style = 0;
  EXPECT_TRUE(context.fetchEnumOption(options.get(), key("style").get(), false, kStyles, found, style));
  EXPECT_EQ(style, 4u);
}

}  // namespace
