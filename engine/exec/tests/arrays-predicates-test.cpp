// The array tests behind "is an array" and "is among the keys of": an empty
// array is no array in this sense, and keys match under caseSensitive.
#include "engine/exec/arrays.h"
#include "engine/exec/tests/strings-fixture.h"
#include "foundation/array.h"
#include "foundation/name.h"

namespace {

class ArraysPredicatesTest : public KrStringsTest {};

TEST_F(ArraysPredicatesTest, OnlyAnArrayWithElementsIsAnArray) {
  KrAutoValue<__KrArray> one;
  KrAutoValue<__KrName> key;
  ASSERT_TRUE(KrArrayCreateMutable(one.out()));
  ASSERT_TRUE(KrNameCreateWithNativeChars("Key", 3, key.out()));
  // One element is enough, and its value does not matter: the test looks at the array that holds
  // it.
  ASSERT_TRUE(KrArrayStoreValue(*one, true, *key, kKrTrue));
  struct Case {
    __KrValue *value;
    bool is_an_array;
  };
  // The empty array differs from the first case only in its count, while the string and the
  // boolean fail by type. None of these inputs is an error.
  const Case kCases[] = {{*one, true}, {kKrEmptyArray, false}, {kKrEmptyString, false}, {kKrTrue, false}};
  for (const Case &test : kCases) {
    // Both answers start out wrong, so a function that never writes its output fails the check
    // instead of passing by luck.
    bool is = !test.is_an_array, is_not = test.is_an_array;
    KrArraysEvalIsAnArray(test.value, is);
    KrArraysEvalIsNotAnArray(test.value, is_not);
    EXPECT_EQ(is, test.is_an_array);
    EXPECT_EQ(is_not, !test.is_an_array);
  }
}

TEST_F(ArraysPredicatesTest, KeysMatchUnderCaseSensitive) {
  KrAutoValue<__KrArray> array;
  KrAutoValue<__KrName> stored, other_case, absent;
  ASSERT_TRUE(KrArrayCreateMutable(array.out()));
  ASSERT_TRUE(KrNameCreateWithNativeChars("Key", 3, stored.out()));
  // Every letter differs in case from the stored "Key", so this name matches only when case is
  // ignored.
  ASSERT_TRUE(KrNameCreateWithNativeChars("kEY", 3, other_case.out()));
  ASSERT_TRUE(KrNameCreateWithNativeChars("none", 4, absent.out()));
  ASSERT_TRUE(KrArrayStoreValue(*array, false, *stored, kKrTrue));
  struct Case {
    bool case_sensitive;
    __KrName *key;
    bool among;
  };
  // The same three keys are asked in both modes. Only "kEY" changes its answer, from found to not
  // found; the exact key and the absent one do not depend on the mode.
  const Case kCases[] = {{false, *stored, true},  {false, *other_case, true}, {false, *absent, false},
                         {true, *stored, true},   {true, *other_case, false}, {true, *absent, false}};
  for (const Case &test : kCases) {
    context.setCaseSensitive(test.case_sensitive);
    bool among = !test.among, not_among = test.among;
    // The return value tells whether the test could be made at all, and the answer itself comes
    // back in among.
    ASSERT_TRUE(KrArraysEvalIsAmongTheKeysOf(context, test.key, *array, among));
    ASSERT_TRUE(KrArraysEvalIsNotAmongTheKeysOf(context, test.key, *array, not_among));
    EXPECT_EQ(among, test.among) << KrTestText(KrNameGetString(test.key)) << test.case_sensitive;
    EXPECT_EQ(not_among, !test.among);
  }
}

}  // namespace
