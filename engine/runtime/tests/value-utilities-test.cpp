// Value tests, legacy text, sequences, joins and the script-object handle.
#include "engine/runtime/value-utilities.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/list.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

class ValueUtilitiesTest : public KrFoundationTest {
 protected:
  // The caller owns the returned name and has to release it. The check is an EXPECT because a
  // fatal ASSERT returns without a value and would not compile here.
  static __KrName *Key(const char *text) {
    __KrName *name = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars(text, uint32_t(strlen(text)), name));
    return name;
  }

  // A mutable array with these keys, each holding its key's text.
  static __KrArray *ArrayWithKeys(std::initializer_list<const char *> keys) {
    __KrArray *array = nullptr;
    EXPECT_TRUE(KrArrayCreateMutable(array));
    for (const char *text : keys) {
      // The key is released at the end of each round, so the array must keep references of its own
      // to the key and its text.
      KrAutoValue<__KrName> key(Key(text));
      EXPECT_TRUE(KrArrayStoreValue(array, true, *key, KrNameGetString(*key)));
    }
    return array;
  }
};

TEST_F(ValueUtilitiesTest, EmptinessAndLegacyText) {
  KrAutoValue<__KrNumber> zero, third;
  ASSERT_TRUE(KrNumberCreateWithInteger(0, zero.out()));
  ASSERT_TRUE(KrNumberCreateWithReal(1.0 / 3, third.out()));
  // Zero and false are values and do not count as empty, unlike null and data without bytes.
  EXPECT_FALSE(KrValueIsEmpty(*zero));
  EXPECT_TRUE(KrValueIsEmpty(kKrEmptyData));
  EXPECT_TRUE(KrValueIsEmpty(kKrNull));
  EXPECT_FALSE(KrValueIsEmpty(kKrFalse));
  EXPECT_TRUE(KrValueIsArray(kKrEmptyArray));
  struct Case {
    __KrValue *value;
    const char *text;
  };
  // Null and an empty array convert successfully to empty text instead of failing, and a real
  // number keeps six significant digits.
  const Case kCases[] = {{kKrNull, ""}, {kKrTrue, "true"}, {*third, "0.333333"}, {kKrEmptyArray, ""}};
  for (const Case &item : kCases) {
    KrAutoValue<__KrString> text;
    ASSERT_TRUE(KrValueCopyAsLegacyString(item.value, text.out()));
    EXPECT_EQ(KrTestText(*text), item.text);
  }
}

TEST_F(ValueUtilitiesTest, SequencesNeedDenseIntegerKeysFromOne) {
  struct Case {
    std::initializer_list<const char *> keys;
    bool sequence;
    bool has_start;
    int32_t start;
  };
  // A sequence must start at 1, while a start is also reported for dense keys from 0, so the
  // second case has a start but is no sequence. A gap, a leading zero, a plus sign, a space or a
  // letter in one key rules out both answers, and so does having no keys.
  const Case kCases[] = {{{"1", "2", "3"}, true, true, 1},
                         {{"0", "1", "2"}, false, true, 0},
                         {{"1", "2", "4"}, false, false, 0},
                         {{"01", "2"}, false, false, 0},
                         {{"+1"}, false, false, 0},
                         {{" 1", "2"}, false, false, 0},
                         {{"1", "x"}, false, false, 0},
                         {{}, false, false, 0}};
  for (const Case &item : kCases) {
    KrAutoValue<__KrArray> array(ArrayWithKeys(item.keys));
    EXPECT_EQ(KrArrayIsSequence(*array), item.sequence);
    // No case expects -99, so a call that reports a start without writing it fails the comparison
    // below.
    int32_t start = -99;
    EXPECT_EQ(KrArrayGetSequenceStart(*array, start), item.has_start);
    if (item.has_start) { EXPECT_EQ(start, item.start); }
  }
  int32_t integer;
  // A minus sign is accepted in a key, although the plus sign of "+1" above is not.
  KrAutoValue<__KrName> minus(Key("-12"));
  ASSERT_TRUE(KrArrayKeyToInteger(*minus, integer));
  EXPECT_EQ(integer, -12);
}

TEST_F(ValueUtilitiesTest, JoinsAndListAppends) {
  KrAutoValue<__KrArray> array(ArrayWithKeys({"a", "b"}));
  KrAutoValue<__KrString> joined;
  ASSERT_TRUE(KrArrayJoinValues(*array, ';', joined.out()));
  // The test does not rely on the order in which the array hands out its keys, so both joins pass.
  EXPECT_TRUE(KrTestText(*joined) == "a;b" || KrTestText(*joined) == "b;a");
  KrAutoValue<__KrList> list;
  ASSERT_TRUE(KrListCreateMutable(',', list.out()));
  ASSERT_TRUE(KrListAppendInteger(*list, -5));
  // This number is above the signed 32-bit limit of 2147483647; taken as signed it would print as
  // -294967296.
  ASSERT_TRUE(KrListAppendUnsigned(*list, 4000000000u));
  // A null string still adds an element, an empty one, which gives the two commas in a row in the
  // expected text.
  ASSERT_TRUE(KrListAppendCString(*list, nullptr));
  ASSERT_TRUE(KrListAppendCString(*list, "x"));
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(KrListCopyAsString(*list, text.out()));
  EXPECT_EQ(KrTestText(*text), "-5,4000000000,,x");
}

// The release callback captures nothing, so its count has to live outside the test body.
int s_released = 0;

TEST_F(ValueUtilitiesTest, ScriptObjectHandlesCompareByIdAndReleaseOnce) {
  s_released = 0;
  {
    // The inner block releases both handles at its closing brace, before the count is checked.
    KrAutoValue<__KrValue> first, second;
    // The callback adds the id instead of 1, so the final 7 proves both a single call and the
    // right id: a second release would give 14. The other handle has no callback and adds nothing,
    // yet compares equal because its id is the same.
    ASSERT_TRUE(KrJSObjectCreate(7, [](uintptr_t id) { s_released += int(id); }, first.out()));
    ASSERT_TRUE(KrJSObjectCreate(7, nullptr, second.out()));
    EXPECT_EQ(KrJSObjectGetID(*first), 7u);
    EXPECT_TRUE(KrValueIsEqualTo(*first, *second));
    KrAutoValue<__KrString> description;
    ASSERT_TRUE(KrValueCopyDescription(*first, description.out()));
    EXPECT_EQ(KrTestText(*description), "<javascript object 7>");
  }
  EXPECT_EQ(s_released, 7);
}

}  // namespace
