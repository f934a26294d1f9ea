// The type tests of the "is" operator's strict, colour, point, rectangle and
// within forms, through the engine domain's operations.
#include <string>

#include "engine/exec/engine-functions.h"
#include "engine/exec/tests/strings-fixture.h"
#include "engine/runtime/display.h"
#include "foundation/array.h"
#include "foundation/number.h"
#include "foundation/string.h"

namespace {

// Checks the "is" operator's type tests by calling each operation beside its negated twin and
// comparing both answers with a table. The fixture puts the screen's colour parser behind a
// process-wide pointer for the length of one test and clears it afterwards, so the colour cases
// depend on SetUp having run. The tests then go from a value's own kind, to what a piece of text
// can be read as, to plain geometry on points and rectangles. Every operation reports success
// through its return value and its answer through a reference.
class EngineTypeTestsTest : public KrStringsTest {
 protected:
  void SetUp() override {
    KrStringsTest::SetUp();
    KrTheExecColorParser = KrScreen::parseColor;
  }
  void TearDown() override {
    // Cleared before the base fixture is torn down, the reverse of SetUp, so that no later test
    // inherits the parser.
    KrTheExecColorParser = nullptr;
    KrStringsTest::TearDown();
  }
};

// Eight values are tried against seven kinds, 56 pairs in all. Each value must match one kind and
// be refused by the other six.
TEST_F(EngineTypeTestsTest, StrictlyTestsTheValuesOwnKind) {
  KrAutoValue<__KrNumber> integer, real;
  ASSERT_TRUE(KrNumberCreateWithInteger(1, integer.out()));
  ASSERT_TRUE(KrNumberCreateWithReal(1.5, real.out()));
  KrAutoValue<__KrString> text(KrTestString("1"));
  KrAutoValue<__KrName> name;
  ASSERT_TRUE(KrNameCreateWithNativeChars("word", 4, name.out()));
  KrAutoValue<__KrData> data;
  ASSERT_TRUE(KrDataCreateWithBytes("ab", 2, data.out()));
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(KrArrayCreateMutable(array.out()));

  struct Case {
    const char *what;
    __KrValue *value;
    KrEngineStrictKind kind;  // the one kind the value is
  };
  // The table holds plain pointers, so the KrAutoValue owners above must outlive the loops. The
  // text "1" has to count as a string and not as an integer, and a name counts as a string too.
  const Case kCases[] = {
      {"null", kKrNull, kKrEngineStrictNothing},       {"true", kKrTrue, kKrEngineStrictBoolean},
      {"1", integer.get(), kKrEngineStrictInteger},   {"1.5", real.get(), kKrEngineStrictReal},
      {"text 1", text.get(), kKrEngineStrictString},  {"a name", name.get(), kKrEngineStrictString},
      {"data", data.get(), kKrEngineStrictBinaryString}, {"array", array.get(), kKrEngineStrictArray},
  };
  const KrEngineStrictKind kKinds[] = {kKrEngineStrictNothing, kKrEngineStrictBoolean, kKrEngineStrictInteger,
                                       kKrEngineStrictReal,    kKrEngineStrictString,  kKrEngineStrictBinaryString,
                                       kKrEngineStrictArray};
  for (const Case &test : kCases) {
    for (KrEngineStrictKind kind : kKinds) {
      // Both answers start out equal, so EXPECT_NE fails for some pair if either operation returns
      // true without writing its answer.
      bool is = false, is_not = false;
      ASSERT_TRUE(KrEngineEvalIsStrictly(context, test.value, kind, is));
      ASSERT_TRUE(KrEngineEvalIsNotStrictly(context, test.value, kind, is_not));
      EXPECT_EQ(is, kind == test.kind) << test.what << " kind " << kind;
      EXPECT_NE(is, is_not) << test.what << " kind " << kind;
    }
  }
}

TEST_F(EngineTypeTestsTest, WhatTextReadsAs) {
  using Test = bool (*)(KrExecContext &, __KrValue *, bool &);
  struct Case {
    const char *text;
    bool color;
    bool point;
    bool rectangle;
  };
  // The count of numbers decides the reading: two make a point, three a colour, four a rectangle.
  // "1,2,3" is therefore a colour only, and "-3,40" shows that a point may have a negative
  // coordinate.
  const Case kCases[] = {
      {"255,0,0", true, false, false},  {"#FF0000", true, false, false}, {"9,9", false, true, false},
      {"-3,40", false, true, false},    {"0,0,10,10", false, false, true}, {"1,2,3", true, false, false},
      {"a,b", false, false, false},     {"", false, false, false},        {"nonsense", false, false, false},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> text(KrTestString(test.text));
    // Each form sits beside its negation and the answer expected for this text, so one loop covers
    // all six operations.
    const struct {
      Test is, is_not;
      bool expected;
    } kForms[] = {{KrEngineEvalIsAColor, KrEngineEvalIsNotAColor, test.color},
                  {KrEngineEvalIsAPoint, KrEngineEvalIsNotAPoint, test.point},
                  {KrEngineEvalIsARectangle, KrEngineEvalIsNotARectangle, test.rectangle}};
    for (const auto &form : kForms) {
      // Both answers start out wrong. For "9,9" as a point, is starts false and must become true,
      // while is_not starts true and must become false.
      bool is = !form.expected, is_not = form.expected;
      ASSERT_TRUE(form.is(context, text.get(), is));
      ASSERT_TRUE(form.is_not(context, text.get(), is_not));
      EXPECT_EQ(is, form.expected) << test.text;
      EXPECT_EQ(is_not, !form.expected) << test.text;
      // None of them fails for the value's sake.
      EXPECT_EQ(context.getStatus(), kKrExecStatusNormal) << test.text;
    }
  }
}

// The left and top edges are inside the rectangle, the right and bottom
// edges outside it.
TEST_F(EngineTypeTestsTest, PointsWithinARectangle) {
  const KrExecRectangle rectangle = {0, 0, 10, 10};
  struct Case {
    KrExecPoint point;
    bool within;
  };
  // {10, 5} has its y well inside, but its x lies on the right edge, 0 + 10, and that alone puts
  // it outside. {5, 10} does the same for the bottom edge.
  const Case kCases[] = {{{9, 9}, true},   {{0, 0}, true},    {{10, 10}, false}, {{10, 5}, false},
                         {{5, 10}, false}, {{-1, 5}, false},  {{5, -1}, false}};
  for (const Case &test : kCases) {
    bool within = !test.within, not_within = test.within;
    ASSERT_TRUE(KrEngineEvalIsWithin(context, test.point, rectangle, within));
    ASSERT_TRUE(KrEngineEvalIsNotWithin(context, test.point, rectangle, not_within));
    EXPECT_EQ(within, test.within) << test.point.x << "," << test.point.y;
    EXPECT_EQ(not_within, !test.within) << test.point.x << "," << test.point.y;
  }
  // A rectangle far from the origin, with edges past 16 bits when added.
  const KrExecRectangle far = {32000, 32000, 2000, 2000};
  // The right edge is 32000 + 2000 = 34000, more than a signed 16-bit number can hold. Wrapped to
  // 16 bits it would be -31536 and the point would seem to lie outside, so the sum has to be made
  // in a wider type.
  bool within = false;
  ASSERT_TRUE(KrEngineEvalIsWithin(context, {32767, 32767}, far, within));
  EXPECT_TRUE(within);
}

}  // namespace
