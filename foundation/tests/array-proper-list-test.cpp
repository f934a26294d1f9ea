// Reading arrays as sequences of the keys 1 to count.
#include <gtest/gtest.h>

#include <vector>

#include "foundation-fixture.h"

namespace {

// Builds an array from each case's keys, storing every key's own text as its value, and converts
// it to a proper list.
class ArrayProperListTest : public KrFoundationTest {};

TEST_F(ArrayProperListTest, OnlyTheKeysOneToCountMakeASequence) {
  struct Case {
    std::vector<const char *> keys;
    bool is_sequence;
  };
  // Insertion order does not matter, and no keys at all still make a list, an empty one. A gap, a
  // key that is no number, or a start at 0 does not.
  const Case kCases[] = {
      {{"1", "2", "3"}, true}, {{"3", "1", "2"}, true}, {{}, true},
      {{"1", "3"}, false},     {{"1", "2", "a"}, false}, {{"0", "1"}, false},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrArray> array;
    ASSERT_TRUE(KrArrayCreateMutable(array.out()));
    for (const char *key : c.keys) {
      KrAutoValue<__KrName> name;
      KrAutoValue<__KrString> value(KrTestString(key));
      ASSERT_TRUE(KrNameCreateWithNativeChars(key, static_cast<uint32_t>(strlen(key)), name.out()));
      ASSERT_TRUE(KrArrayStoreValue(array.get(), true, name.get(), value.get()));
    }
    KrAutoValue<__KrProperList> list;
    ASSERT_TRUE(KrArrayConvertToProperList(array.get(), list.out()));
    // The conversion succeeds either way; a null list is how it says that the keys are no
    // sequence.
    ASSERT_EQ(list.get() != nullptr, c.is_sequence) << c.keys.size();
    if (!c.is_sequence) continue;
    ASSERT_EQ(KrProperListGetLength(list.get()), c.keys.size());
    EXPECT_FALSE(KrProperListIsMutable(list.get()));
    for (uint32_t i = 0; i < c.keys.size(); ++i) {
      __KrString *element = static_cast<__KrString *>(KrProperListFetchElementAtIndex(list.get(), i));
      // Since each value is its key's text, element 0 must read "1" even when "3" was stored
      // first.
      EXPECT_EQ(std::string(KrStringGetCString(element)), std::to_string(i + 1));
    }
  }
}

}  // namespace
