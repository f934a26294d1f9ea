// Arrays: exact and caseless keys, growth and shrinking through the shared
// table sizes, copy-on-write between mutable arrays and their copies, paths
// into nested arrays, index keys and the value-kind operations.
#include <string>
#include <vector>

#include "foundation/array.h"
#include "foundation/name-private.h"
#include "foundation/number.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/tests/string-units.h"
#include "foundation/value-private.h"

namespace {

using ArrayTest = KrFoundationTest;

// Drives the array functions through small helpers and checks contents, object identity, table
// size and the counts of the name and inter tables. Name and Mutable hand the caller a reference
// that it must release, usually through KrAutoValue; Store and Fetch carry plain integers in and
// out as numbers. The size tests read the table's size index from the low six bits of the array's
// flags and compare it with FittingSizeIndex. Several tests compare pointers on purpose, to tell a
// shared or reused object from a copy.
__KrName *Name(const std::string &text) {
  __KrName *name = nullptr;
  EXPECT_TRUE(KrNameCreateWithNativeChars(text.data(), static_cast<uint32_t>(text.size()), name));
  return name;
}

// The caller owns the one reference returned and either wraps it in a KrAutoValue or passes it on
// to an AndRelease function.
__KrArray *Mutable() {
  __KrArray *array = nullptr;
  EXPECT_TRUE(KrArrayCreateMutable(array));
  return array;
}

// The integer stored under a key, or a marker when there is none.
constexpr int32_t kAbsent = -999999;
// The fetched value is not released, since the array still owns it. No test may store kAbsent
// itself, or a present entry would read as a missing one.
int32_t Fetch(__KrArray *array, bool case_sensitive, __KrName *key) {
  __KrValue *value;
  if (!KrArrayFetchValue(array, case_sensitive, key, value)) return kAbsent;
  return KrNumberFetchAsInteger(static_cast<__KrNumber *>(value));
}

// The helper's own reference to the number ends on return, so the entry lives on the reference the
// array took.
void Store(__KrArray *array, bool case_sensitive, __KrName *key, int32_t value) {
  KrAutoValue<> number(KrTestNumber(value));
  EXPECT_TRUE(KrArrayStoreValue(array, case_sensitive, key, number.get()));
}

// The low six bits of the flags are an index into the shared size table, not a number of slots.
uint32_t SlotCount(__KrArray *array) { return kKrHashTableSizes[KrValueGetFlags(array) & 0x3F]; }

// The smallest size index whose capacity holds count entries.
uint32_t FittingSizeIndex(uint32_t count) {
  // Index 0 is the table without slots, which only an empty array uses, so the search for a
  // non-empty one begins at 1. The loop has no bound of its own: count must not exceed the largest
  // capacity listed.
  if (count == 0) return 0;
  uint32_t index = 1;
  while (kKrHashTableCapacities[index] < count) ++index;
  return index;
}

// Takes over the description's reference and returns its text as a copy. A null description gives
// empty text after the failed expectation, so a test can go on.
std::u16string Describe(__KrValue *value) {
  __KrString *description = nullptr;
  EXPECT_TRUE(KrValueCopyDescription(value, description));
  KrAutoValue<__KrString> holder(description);
  return description != nullptr ? KrTestUnitsOf(description) : u"";
}

// A caseless store that meets "a" while storing under "A" changes the value to 2 but leaves the
// key spelled "a", so an exact fetch of "A" still fails. The exact store then adds "A" as a second
// entry beside it.
TEST_F(ArrayTest, CaselessStoreReplacesAndKeepsTheKeyExactStoreAdds) {
  KrAutoValue<__KrArray> array(Mutable());
  KrAutoValue<__KrName> lower(Name("a"));
  KrAutoValue<__KrName> upper(Name("A"));
  Store(array.get(), false, lower.get(), 1);
  Store(array.get(), false, upper.get(), 2);
  EXPECT_EQ(KrArrayGetCount(array.get()), 1u);
  EXPECT_EQ(Fetch(array.get(), true, lower.get()), 2);
  EXPECT_EQ(Fetch(array.get(), true, upper.get()), kAbsent);
  EXPECT_EQ(Fetch(array.get(), false, upper.get()), 2);
  Store(array.get(), true, upper.get(), 3);
  EXPECT_EQ(KrArrayGetCount(array.get()), 2u);
  EXPECT_EQ(Fetch(array.get(), true, lower.get()), 2);
  EXPECT_EQ(Fetch(array.get(), true, upper.get()), 3);
  EXPECT_TRUE(KrArrayRemoveValue(array.get(), true, lower.get()));
  // With "a" gone, the caseless fetch of "a" falls through to the remaining entry "A", whose value
  // is 3. The caseless removal below deletes that same entry.
  EXPECT_EQ(Fetch(array.get(), false, lower.get()), 3);
  EXPECT_TRUE(KrArrayRemoveValue(array.get(), false, lower.get()));
  EXPECT_TRUE(KrArrayIsEmpty(array.get()));
  // Absent keys: a fetch fails and a removal succeeds, neither leaves an error.
  EXPECT_EQ(Fetch(array.get(), false, lower.get()), kAbsent);
  EXPECT_TRUE(KrArrayRemoveValue(array.get(), false, lower.get()));
  EXPECT_FALSE(KrErrorIsPending());
}

TEST_F(ArrayTest, CaselessKeysFollowNameGroups) {
  KrAutoValue<__KrArray> array(Mutable());
  KrAutoValue<__KrName> composed;
  // The first name has three units with precomposed accents; the second spells the same word in
  // five, with combining accents and other letter case. Caselessly they are one key, so both
  // differences must be folded, while an exact fetch keeps them apart.
  ASSERT_TRUE(KrNameCreateWithChars(u"\u00C9t\u00E9", 3, composed.out()));
  KrAutoValue<__KrName> decomposed;
  ASSERT_TRUE(KrNameCreateWithChars(u"e\u0301TE\u0301", 5, decomposed.out()));
  Store(array.get(), false, composed.get(), 7);
  EXPECT_EQ(Fetch(array.get(), false, decomposed.get()), 7);
  EXPECT_EQ(Fetch(array.get(), true, decomposed.get()), kAbsent);
}

// Growth is checked after every store and shrinking after every removal, so a resize that comes
// one entry early or late fails at the very count where it happens.
TEST_F(ArrayTest, TableGrowsThroughTheSizesAndShrinksTwoSizesLate) {
  KrAutoValue<__KrArray> array(Mutable());
  std::vector<__KrName *> keys;
  for (int i = 0; i < 300; ++i) {
    keys.push_back(Name("key" + std::to_string(i)));
    Store(array.get(), true, keys.back(), i);
    // keys.size() is the count just reached: storing number i makes i + 1 entries.
    ASSERT_EQ(KrValueGetFlags(array.get()) & 0x3F, FittingSizeIndex(keys.size())) << i;
  }
  EXPECT_EQ(SlotCount(array.get()), kKrHashTableSizes[FittingSizeIndex(300)]);
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(Fetch(array.get(), true, keys[i]), static_cast<int32_t>(i));
  while (!keys.empty()) {
    // Read before the removal, because the shrinking rule depends on the size the table had then.
    uint32_t index = KrValueGetFlags(array.get()) & 0x3F;
    ASSERT_TRUE(KrArrayRemoveValue(array.get(), true, keys.back()));
    // The vector holds the reference that Name returned; the array drops its own with the entry.
    KrValueRelease(keys.back());
    keys.pop_back();
    uint32_t count = static_cast<uint32_t>(keys.size());
    // From size index 5, for example, the table stays as it is until the count falls below the
    // capacity at index 3. It then goes straight to the smallest size that fits. Indexes 1 and 2
    // never shrink, even when the array is empty.
    uint32_t expected = (index > 2 && count < kKrHashTableCapacities[index - 2]) ? FittingSizeIndex(count) : index;
    ASSERT_EQ(KrValueGetFlags(array.get()) & 0x3F, expected) << count;
    // Sampling every 37th key keeps the loop short and still shows that a rebuild has not lost or
    // mixed up entries.
    for (size_t i = 0; i < keys.size(); i += 37) EXPECT_EQ(Fetch(array.get(), true, keys[i]), static_cast<int32_t>(i));
  }
}

// A large table skips a size as it grows, so a long build moves its entries
// fewer times, and shrinks a size later, so that a count going down and up
// just after a growth does not rebuild the table each time.
TEST_F(ArrayTest, LargeTablesGrowPastASizeAndShrinkASizeLate) {
  KrAutoValue<__KrArray> array(Mutable());
  // One number serves every key, as only the table's size matters here.
  KrAutoValue<> value(KrTestNumber(1));
  auto size_index = [&] { return KrValueGetFlags(array.get()) & 0x3F; };
  uint32_t index = 0;
  int32_t last_growth = 0;
  for (int32_t i = 1; i <= 60000; ++i) {
    ASSERT_TRUE(KrArrayStoreValueAtIndex(array.get(), i, value.get()));
    // Only the stores that change the size are checked. The keys run from 1 without gaps, so i is
    // also the count.
    if (size_index() == index) continue;
    const uint32_t fitting = FittingSizeIndex(uint32_t(i));
    // Up to 4096 entries the table takes the smallest size that fits; past that it takes the one
    // after, leaving room for the next stretch of growth.
    ASSERT_EQ(size_index(), i > 4096 ? fitting + 1 : fitting) << i;
    index = size_index();
    last_growth = i;
  }
  // Each round takes the count from 60000 to 59998 and back. The size index must not move at
  // either end, or every round would pay for moving the whole table.
  for (int32_t round = 0; round < 50; ++round) {
    ASSERT_TRUE(KrArrayRemoveValueAtIndex(array.get(), last_growth));
    ASSERT_TRUE(KrArrayRemoveValueAtIndex(array.get(), last_growth - 1));
    ASSERT_EQ(size_index(), index);
    ASSERT_TRUE(KrArrayStoreValueAtIndex(array.get(), last_growth - 1, value.get()));
    ASSERT_TRUE(KrArrayStoreValueAtIndex(array.get(), last_growth, value.get()));
    ASSERT_EQ(size_index(), index);
  }
  for (int32_t i = 60000; i >= 1; --i) {
    ASSERT_TRUE(KrArrayRemoveValueAtIndex(array.get(), i));
    const uint32_t count = uint32_t(i - 1);
    if (size_index() == index) continue;
    // Here index is still the size before the shrink. A table left with more than 4096 entries
    // must have fallen below the capacity three sizes down, a smaller one two sizes down.
    EXPECT_LT(count, kKrHashTableCapacities[index - (count > 4096 ? 3 : 2)]) << count;
    // Shrinking has no extra step as growing has: the table lands on the smallest size that fits.
    EXPECT_EQ(size_index(), FittingSizeIndex(count)) << count;
    index = size_index();
  }
  EXPECT_TRUE(KrArrayIsEmpty(array.get()));
}

// A new array has no slots at all, and the first stores create the table. Going back from four
// entries to three does not undo the last growth.
TEST_F(ArrayTest, FourthEntryGrowsThreeSlotsToSeven) {
  KrAutoValue<__KrArray> array(Mutable());
  EXPECT_EQ(SlotCount(array.get()), 0u);
  const char *const kKeys[] = {"w", "x", "y", "z"};
  for (const char *text : kKeys) {
    KrAutoValue<__KrName> key(Name(text));
    Store(array.get(), true, key.get(), 1);
  }
  EXPECT_EQ(SlotCount(array.get()), 7u);
  // The loop has released its own names by now, so this asks for "z" afresh and must reach the
  // entry stored under the earlier one.
  KrAutoValue<__KrName> last(Name("z"));
  ASSERT_TRUE(KrArrayRemoveValue(array.get(), true, last.get()));
  EXPECT_EQ(SlotCount(array.get()), 7u);
}

// Copies may share a table with their source, so what counts is that a later change to one holder
// never shows in another.
TEST_F(ArrayTest, CopiesDoNotSeeLaterChanges) {
  KrAutoValue<__KrArray> array(Mutable());
  KrAutoValue<__KrName> a(Name("a"));
  KrAutoValue<__KrName> b(Name("b"));
  Store(array.get(), true, a.get(), 1);
  KrAutoValue<__KrArray> copy;
  ASSERT_TRUE(KrArrayCopy(array.get(), copy.out()));
  EXPECT_FALSE(KrArrayIsMutable(copy.get()));
  KrAutoValue<__KrArray> second;
  ASSERT_TRUE(KrArrayCopy(array.get(), second.out()));
  // With no change between the two calls, the second copy is the very object the first returned,
  // not a new one with equal contents.
  EXPECT_EQ(copy.get(), second.get());
  // Replacing a value and adding a key are both tried, since each must part the mutable array from
  // the copy: the copy keeps a = 1 and has no b.
  Store(array.get(), true, a.get(), 2);
  Store(array.get(), true, b.get(), 3);
  EXPECT_EQ(Fetch(copy.get(), true, a.get()), 1);
  EXPECT_EQ(Fetch(copy.get(), true, b.get()), kAbsent);
  EXPECT_EQ(Fetch(array.get(), true, a.get()), 2);
  // A mutable copy of the immutable copy changes alone too.
  KrAutoValue<__KrArray> changed;
  ASSERT_TRUE(KrArrayMutableCopy(copy.get(), changed.out()));
  EXPECT_TRUE(KrArrayIsMutable(changed.get()));
  ASSERT_TRUE(KrArrayRemoveValue(changed.get(), true, a.get()));
  EXPECT_EQ(Fetch(copy.get(), true, a.get()), 1);
  EXPECT_EQ(Fetch(changed.get(), true, a.get()), kAbsent);
  // Two mutable copies of one mutable array share until each changes.
  KrAutoValue<__KrArray> left;
  KrAutoValue<__KrArray> right;
  ASSERT_TRUE(KrArrayMutableCopy(array.get(), left.out()));
  ASSERT_TRUE(KrArrayMutableCopy(array.get(), right.out()));
  // Left and right take different values for b, and the source must keep its 3, so a table still
  // shared by any two of the three would show up.
  Store(left.get(), true, b.get(), 10);
  Store(right.get(), true, b.get(), 20);
  EXPECT_EQ(Fetch(left.get(), true, b.get()), 10);
  EXPECT_EQ(Fetch(right.get(), true, b.get()), 20);
  EXPECT_EQ(Fetch(array.get(), true, b.get()), 3);
}

// One reference passes from array to frozen to thawed. Each call consumes its argument, which is
// why plain pointers are used and only the last is released.
TEST_F(ArrayTest, AndReleaseFormsWorkInPlaceWhenTheCallerIsTheOnlyHolder) {
  __KrArray *array = Mutable();
  KrAutoValue<__KrName> a(Name("a"));
  Store(array, true, a.get(), 1);
  __KrArray *frozen;
  ASSERT_TRUE(KrArrayCopyAndRelease(array, frozen));
  // The same address proves that the array was changed in place rather than copied.
  EXPECT_EQ(frozen, array);
  EXPECT_FALSE(KrArrayIsMutable(frozen));
  __KrArray *thawed;
  ASSERT_TRUE(KrArrayMutableCopyAndRelease(frozen, thawed));
  EXPECT_EQ(thawed, frozen);
  EXPECT_TRUE(KrArrayIsMutable(thawed));
  KrValueRelease(thawed);
  // The shared empty array is never made mutable in place.
  __KrArray *empty;
  // Creating an array from no pairs yields the shared empty array, so turning it mutable must
  // produce a new object. Otherwise the store below would add "a" for every holder of
  // kKrEmptyArray.
  ASSERT_TRUE(KrArrayCreate(true, nullptr, nullptr, 0, empty));
  EXPECT_EQ(empty, kKrEmptyArray);
  __KrArray *from_empty;
  ASSERT_TRUE(KrArrayMutableCopyAndRelease(empty, from_empty));
  EXPECT_NE(from_empty, kKrEmptyArray);
  EXPECT_FALSE(KrArrayIsMutable(kKrEmptyArray));
  Store(from_empty, true, a.get(), 1);
  EXPECT_TRUE(KrArrayIsEmpty(kKrEmptyArray));
  KrValueRelease(from_empty);
}

// An immutable copy has to be immutable all the way down, or a change to a nested array would
// alter it from outside. Storing alone does not freeze anything: that happens when the outer array
// is copied.
TEST_F(ArrayTest, CopyingFreezesMutableValues) {
  KrAutoValue<__KrArray> outer(Mutable());
  KrAutoValue<__KrArray> inner(Mutable());
  KrAutoValue<__KrName> k(Name("k"));
  Store(inner.get(), true, k.get(), 1);
  ASSERT_TRUE(KrArrayStoreValue(outer.get(), true, k.get(), inner.get()));
  KrAutoValue<__KrArray> copy;
  ASSERT_TRUE(KrArrayCopy(outer.get(), copy.out()));
  __KrValue *nested;
  ASSERT_TRUE(KrArrayFetchValue(copy.get(), true, k.get(), nested));
  EXPECT_FALSE(KrArrayIsMutable(static_cast<__KrArray *>(nested)));
  // The caller's inner array stays mutable and its changes do not reach the copy.
  EXPECT_TRUE(KrArrayIsMutable(inner.get()));
  Store(inner.get(), true, k.get(), 2);
  // The caller's array now has 2 under k, while the nested array in the copy keeps the 1 it had
  // when the copy was made.
  EXPECT_EQ(Fetch(static_cast<__KrArray *>(nested), true, k.get()), 1);
}

// The steps build on each other: the first store makes x, y and z, the later store turns z into an
// array, and the removals at the end count on that shape.
TEST_F(ArrayTest, PathsMakeNestedArraysAndStopAtValues) {
  KrAutoValue<__KrArray> array(Mutable());
  KrAutoValue<__KrName> x(Name("x"));
  KrAutoValue<__KrName> y(Name("y"));
  KrAutoValue<__KrName> z(Name("z"));
  KrAutoValue<__KrName> w(Name("w"));
  __KrName *xyz[] = {x.get(), y.get(), z.get()};
  __KrName *xyzw[] = {x.get(), y.get(), z.get(), w.get()};
  __KrName *xy[] = {x.get(), y.get()};
  KrAutoValue<> value(KrTestNumber(42));
  // Neither x nor x, y exists yet, so the store creates a mutable array at each of the two levels
  // and puts the number under z.
  ASSERT_TRUE(KrArrayStoreValueOnPath(array.get(), true, KrSpan<__KrName *>(xyz), value.get()));
  __KrValue *found;
  ASSERT_TRUE(KrArrayFetchValueOnPath(array.get(), true, xyz, 3, found));
  // The pointer is compared, as the array holds the number itself and not an equal copy.
  EXPECT_EQ(found, value.get());
  // The path would have to go on through the number at z, so the fetch fails rather than returning
  // that number.
  EXPECT_FALSE(KrArrayFetchValueOnPath(array.get(), true, KrSpan<__KrName *>(xyzw), found));
  ASSERT_TRUE(KrArrayFetchValueOnPath(array.get(), true, xy, 2, found));
  ASSERT_EQ(KrValueGetTypeCode(found), kKrValueTypeCodeArray);
  EXPECT_TRUE(KrArrayIsMutable(static_cast<__KrArray *>(found)));
  __KrValue *level;
  ASSERT_TRUE(KrArrayFetchValue(array.get(), true, x.get(), level));
  EXPECT_TRUE(KrArrayIsMutable(static_cast<__KrArray *>(level)));
  // A path through a value that is not an array replaces it with an array.
  ASSERT_TRUE(KrArrayStoreValueOnPath(array.get(), true, xyzw, 4, value.get()));
  ASSERT_TRUE(KrArrayFetchValueOnPath(array.get(), true, xyzw, 4, found));
  EXPECT_EQ(found, value.get());
  // Caseless paths find the stored keys whatever their case.
  KrAutoValue<__KrName> upper_y(Name("Y"));
  __KrName *x_upper_y[] = {x.get(), upper_y.get()};
  EXPECT_TRUE(KrArrayFetchValueOnPath(array.get(), false, x_upper_y, 2, found));
  EXPECT_FALSE(KrArrayFetchValueOnPath(array.get(), true, x_upper_y, 2, found));
  // Removal: absent paths and paths through values succeed without change.
  __KrName *xyzwy[] = {x.get(), y.get(), z.get(), w.get(), y.get()};
  // This path runs into the number at w and has nowhere to go; the next one already fails at its
  // first key. Removing what is not there counts as success.
  EXPECT_TRUE(KrArrayRemoveValueOnPath(array.get(), true, xyzwy, 5));
  __KrName *absent[] = {w.get(), x.get()};
  EXPECT_TRUE(KrArrayRemoveValueOnPath(array.get(), true, absent, 2));
  ASSERT_TRUE(KrArrayRemoveValueOnPath(array.get(), true, KrSpan<__KrName *>(xyzw)));
  EXPECT_FALSE(KrArrayFetchValueOnPath(array.get(), true, xyzw, 4, found));
  ASSERT_TRUE(KrArrayFetchValueOnPath(array.get(), true, xyz, 3, found));
  // Removing w empties the array at z but does not prune it: the key z stays, with an empty array
  // as its value.
  EXPECT_TRUE(KrArrayIsEmpty(static_cast<__KrArray *>(found)));
  EXPECT_FALSE(KrErrorIsPending());
}

// A store deep in one array must first part every shared level on its path. Copying only the outer
// array would let the change reach the nested array that the copy still uses.
TEST_F(ArrayTest, PathStoresUnshareNestedArraysOfOtherHolders) {
  KrAutoValue<__KrArray> array(Mutable());
  KrAutoValue<__KrName> x(Name("x"));
  KrAutoValue<__KrName> y(Name("y"));
  KrAutoValue<__KrName> z(Name("z"));
  __KrName *xy[] = {x.get(), y.get()};
  __KrName *xz[] = {x.get(), z.get()};
  KrAutoValue<> one(KrTestNumber(1));
  KrAutoValue<> two(KrTestNumber(2));
  ASSERT_TRUE(KrArrayStoreValueOnPath(array.get(), true, xy, 2, one.get()));
  KrAutoValue<__KrArray> copy;
  ASSERT_TRUE(KrArrayCopy(array.get(), copy.out()));
  __KrValue *nested;
  ASSERT_TRUE(KrArrayFetchValue(copy.get(), true, x.get(), nested));
  // The fetched pointer is borrowed from the copy, so it is retained here. That gives the nested
  // array one more holder and keeps it alive for the checks after the stores.
  KrAutoValue<__KrArray> held(KrValueRetain(static_cast<__KrArray *>(nested)));
  // One store adds a key to the nested array and the other replaces one. The held array must come
  // through both with its single entry y = 1.
  ASSERT_TRUE(KrArrayStoreValueOnPath(array.get(), true, xz, 2, two.get()));
  ASSERT_TRUE(KrArrayStoreValueOnPath(array.get(), true, xy, 2, two.get()));
  EXPECT_EQ(KrArrayGetCount(held.get()), 1u);
  EXPECT_EQ(Fetch(held.get(), true, y.get()), 1);
  __KrValue *found;
  ASSERT_TRUE(KrArrayFetchValueOnPath(copy.get(), true, xy, 2, found));
  EXPECT_EQ(found, one.get());
  EXPECT_FALSE(KrArrayFetchValueOnPath(copy.get(), true, xz, 2, found));
  ASSERT_TRUE(KrArrayFetchValueOnPath(array.get(), true, xy, 2, found));
  EXPECT_EQ(found, two.get());
  // Removing through the shared nested array leaves the copy whole as well.
  KrAutoValue<__KrArray> editable;
  ASSERT_TRUE(KrArrayMutableCopy(copy.get(), editable.out()));
  ASSERT_TRUE(KrArrayRemoveValueOnPath(editable.get(), true, xy, 2));
  EXPECT_FALSE(KrArrayFetchValueOnPath(editable.get(), true, xy, 2, found));
  EXPECT_TRUE(KrArrayFetchValueOnPath(copy.get(), true, xy, 2, found));
  EXPECT_EQ(Fetch(held.get(), true, y.get()), 1);
}

// An index is a key by its decimal text, sign included, but looking one up must not fill the name
// table with texts that no array uses.
TEST_F(ArrayTest, IndexKeysAreDecimalNames) {
  KrAutoValue<__KrArray> array(Mutable());
  KrAutoValue<> value(KrTestNumber(3));
  ASSERT_TRUE(KrArrayStoreValueAtIndex(array.get(), 3, value.get()));
  __KrValue *found;
  ASSERT_TRUE(KrArrayFetchValueAtIndex(array.get(), 3, found));
  EXPECT_EQ(found, value.get());
  KrAutoValue<__KrName> three(Name("3"));
  EXPECT_EQ(Fetch(array.get(), true, three.get()), 3);
  // Counted after "3" has been named, so a later rise could only come from the two calls on the
  // absent index. No live name may have the text 4000004, or the lookup below would find it.
  uint32_t groups = KrNameTableGetGroupCount();
  EXPECT_FALSE(KrArrayFetchValueAtIndex(array.get(), 4000004, found));
  EXPECT_TRUE(KrArrayRemoveValueAtIndex(array.get(), 4000004));
  EXPECT_EQ(KrNameTableGetGroupCount(), groups);
  EXPECT_EQ(KrNameLookupIndex(4000004), nullptr);
  ASSERT_TRUE(KrArrayRemoveValueAtIndex(array.get(), 3));
  EXPECT_TRUE(KrArrayIsEmpty(array.get()));
  ASSERT_TRUE(KrArrayStoreValueAtIndex(array.get(), -1, value.get()));
  KrAutoValue<__KrName> minus_one(Name("-1"));
  EXPECT_EQ(Fetch(array.get(), true, minus_one.get()), 3);
}

// An integer key and the name of its decimal text are one key: either finds,
// replaces and removes the entry the other made. Texts that merely read as
// the number are other keys.
TEST_F(ArrayTest, IntegerKeysAndTheNamesOfTheirTextAreOneKey) {
  // The flag same says whether text is exactly the decimal form of index. Leading zeros, a plus
  // sign, a minus before zero, a fraction, blanks and numbers beyond 32 bits all make it a
  // different key.
  struct Case {
    int32_t index;
    const char *text;
    bool same;
  };
  const Case kCases[] = {
      {5, "5", true},
      {0, "0", true},
      {-1, "-1", true},
      {2147483647, "2147483647", true},
      {-2147483647 - 1, "-2147483648", true},
      {5, "05", false},
      {5, "+5", false},
      {0, "-0", false},
      {5, "5.0", false},
      {5, " 5", false},
      {5, "5 ", false},
      {2147483647, "2147483648", false},
      {5, "five", false},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.text);
    KrAutoValue<__KrName> name(Name(c.text));
    // Both orders are run, so that a name must find an entry made by index and an index one made
    // by name.
    for (const bool by_name : {false, true}) {
      KrAutoValue<__KrArray> array(Mutable());
      KrAutoValue<> first(KrTestNumber(1));
      KrAutoValue<> second(KrTestNumber(2));
      if (by_name) {
        ASSERT_TRUE(KrArrayStoreValue(array.get(), false, name.get(), first.get()));
        ASSERT_TRUE(KrArrayStoreValueAtIndex(array.get(), c.index, second.get()));
      } else {
        ASSERT_TRUE(KrArrayStoreValueAtIndex(array.get(), c.index, first.get()));
        ASSERT_TRUE(KrArrayStoreValue(array.get(), false, name.get(), second.get()));
      }
      // One key means that the second store replaced the first. With "05" and 5, stored by name
      // first, there are two entries: the index finds 2 and the name finds 1.
      EXPECT_EQ(KrArrayGetCount(array.get()), c.same ? 1u : 2u);
      __KrValue *found;
      ASSERT_TRUE(KrArrayFetchValueAtIndex(array.get(), c.index, found));
      EXPECT_EQ(found, c.same ? second.get() : (by_name ? second.get() : first.get()));
      EXPECT_EQ(Fetch(array.get(), true, name.get()), c.same ? 2 : (by_name ? 1 : 2));
      ASSERT_TRUE(KrArrayRemoveValueAtIndex(array.get(), c.index));
      // Removal by index takes the shared entry away. When the keys differ, the name's entry stays
      // with the value it was given.
      EXPECT_EQ(Fetch(array.get(), false, name.get()), c.same ? kAbsent : (by_name ? 1 : 2));
    }
  }
  // A name made of a mutable text, which the name's copy moves, is a key
  // like any other.
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(KrStringCreateMutable(0, text.out()));
  ASSERT_TRUE(KrStringAppendNativeChars(text.get(), "77", 2));
  KrAutoValue<__KrName> name;
  ASSERT_TRUE(KrNameCreate(text.get(), name.out()));
  KrAutoValue<__KrArray> array(Mutable());
  KrAutoValue<> value(KrTestNumber(7));
  ASSERT_TRUE(KrArrayStoreValueAtIndex(array.get(), 77, value.get()));
  EXPECT_EQ(Fetch(array.get(), true, name.get()), 7);
}

// Integer keys cost no names while they are stored and fetched; a walk over
// the array gives each the name of its text, the same key, which the array
// then keeps. Copies, comparison and description see the same keys.
TEST_F(ArrayTest, IntegerKeysGetTheirNamesOnlyWhenTheArrayIsWalked) {
  // The keys run from 1 * 7 - 3000 = -2993 up to 1000 * 7 - 3000 = 4000, so negative,
  // zero-crossing and positive integers are all covered.
  KrAutoValue<__KrArray> array(Mutable());
  const uint32_t groups = KrNameTableGetGroupCount();
  for (int32_t i = 1; i <= 1000; ++i) {
    KrAutoValue<> value(KrTestNumber(i));
    ASSERT_TRUE(KrArrayStoreValueAtIndex(array.get(), i * 7 - 3000, value.get()));
  }
  KrAutoValue<__KrArray> copy;
  ASSERT_TRUE(KrArrayCopy(array.get(), copy.out()));
  // A thousand stores and a copy have added no names. As 4000 is the last key stored, the lookup
  // below also shows that its text has no name yet.
  EXPECT_EQ(KrNameTableGetGroupCount(), groups);
  EXPECT_EQ(KrNameLookupIndex(4000), nullptr);

  KrAutoValue<__KrArray> named(Mutable());
  // Filled backwards and by name, so equality must hold whatever the order of insertion and
  // whichever form the keys have. It is checked again after the walk has named them.
  for (int32_t i = 1000; i >= 1; --i) {
    KrAutoValue<__KrName> key(Name(std::to_string(i * 7 - 3000)));
    Store(named.get(), false, key.get(), i);
  }
  EXPECT_TRUE(KrValueIsEqualTo(copy.get(), named.get()));

  // A walk starts from an iterator of zero, which each call moves on until the function returns
  // false.
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *value;
  uint32_t walked = 0;
  while (KrArrayIterate(copy.get(), iterator, key, value)) {
    const int32_t number = KrNumberFetchAsInteger(static_cast<__KrNumber *>(value));
    // Each value is the i that made its key, so the expected text is worked out from the value:
    // 1000 gives "4000". This catches a name given to the wrong entry.
    EXPECT_EQ(KrStringGetCString(KrNameGetString(key)), std::to_string(number * 7 - 3000));
    walked += 1;
  }
  EXPECT_EQ(walked, 1000u);
  EXPECT_FALSE(KrErrorIsPending());
  // The walk named the shared table's keys; the mutable array sees them too.
  __KrValue *found;
  ASSERT_TRUE(KrArrayFetchValueAtIndex(array.get(), 4000, found));
  EXPECT_EQ(KrNumberFetchAsInteger(static_cast<__KrNumber *>(found)), 1000);
  KrAutoValue<__KrName> named_key(Name("4000"));
  EXPECT_EQ(Fetch(array.get(), true, named_key.get()), 1000);
  EXPECT_TRUE(KrValueIsEqualTo(copy.get(), named.get()));

  KrAutoValue<__KrArray> single(Mutable());
  KrAutoValue<__KrString> text(KrTestString("v"));
  ASSERT_TRUE(KrArrayStoreValueAtIndex(single.get(), -12, text.get()));
  // The key is written bare, though the string value beside it is quoted.
  EXPECT_EQ(Describe(single.get()), u"{-12: \"v\"}");
}

// A path may mix names and integer keys; each level finds the other form.
TEST_F(ArrayTest, PathsMixNamesAndIntegerKeys) {
  KrAutoValue<__KrArray> array(Mutable());
  KrAutoValue<__KrName> x(Name("x"));
  KrAutoValue<__KrName> two(Name("2"));
  // Stored as x, 2, 3 with integers below the first level, then fetched and removed through names
  // alone, so the two forms have to meet at nested levels too.
  const KrArrayKey keys[] = {KrArrayKeyOfName(x.get()), KrArrayKeyOfIndex(2), KrArrayKeyOfIndex(3)};
  KrAutoValue<> value(KrTestNumber(9));
  ASSERT_TRUE(KrArrayStoreValueOnPath(array.get(), true, KrArrayPath(keys, 3), value.get()));
  KrAutoValue<__KrName> three(Name("3"));
  __KrName *names[] = {x.get(), two.get(), three.get()};
  __KrValue *found;
  ASSERT_TRUE(KrArrayFetchValueOnPath(array.get(), true, names, 3, found));
  EXPECT_EQ(found, value.get());
  ASSERT_TRUE(KrArrayRemoveValueOnPath(array.get(), true, KrArrayPath(names, 3)));
  EXPECT_FALSE(KrArrayFetchValueOnPath(array.get(), true, KrArrayPath(keys, 3), found));
  // Only the last key was removed; the array under x, 2 remains and is still found.
  EXPECT_TRUE(KrArrayFetchValueOnPath(array.get(), true, KrArrayPath(keys, 2), found));
}

// Pairs are stored one after another, so a later pair with an equal key replaces an earlier one,
// by the same rules as a single store.
TEST_F(ArrayTest, CreateStoresPairsInOrderAndFreezes) {
  KrAutoValue<__KrName> a(Name("a"));
  KrAutoValue<__KrName> upper_a(Name("A"));
  KrAutoValue<> one(KrTestNumber(1));
  KrAutoValue<> two(KrTestNumber(2));
  KrAutoValue<__KrArray> inner(Mutable());
  __KrName *keys[] = {a.get(), upper_a.get(), a.get()};
  __KrValue *values[] = {one.get(), two.get(), inner.get()};
  KrAutoValue<__KrArray> caseless;
  // A count of 2 takes only the first two pairs. Caselessly "A" meets "a", which leaves one entry,
  // spelled "a", with the value 2.
  ASSERT_TRUE(KrArrayCreate(false, keys, values, 2, caseless.out()));
  EXPECT_FALSE(KrArrayIsMutable(caseless.get()));
  EXPECT_EQ(KrArrayGetCount(caseless.get()), 1u);
  EXPECT_EQ(Fetch(caseless.get(), true, a.get()), 2);
  KrAutoValue<__KrArray> exact;
  // With exact keys the third pair replaces the first: "a" ends up holding the inner array and "A"
  // keeps 2.
  ASSERT_TRUE(KrArrayCreate(true, keys, values, 3, exact.out()));
  EXPECT_EQ(KrArrayGetCount(exact.get()), 2u);
  __KrValue *stored;
  ASSERT_TRUE(KrArrayFetchValue(exact.get(), true, a.get(), stored));
  // The new array is immutable and so holds a frozen form of inner, while the caller's own array
  // stays mutable.
  EXPECT_FALSE(KrArrayIsMutable(static_cast<__KrArray *>(stored)));
  EXPECT_TRUE(KrArrayIsMutable(inner.get()));
}

TEST_F(ArrayTest, ValueOperations) {
  KrAutoValue<__KrName> a(Name("a"));
  KrAutoValue<__KrName> b(Name("b"));
  KrAutoValue<__KrArray> first(Mutable());
  KrAutoValue<__KrArray> second(Mutable());
  KrAutoValue<__KrArray> other(Mutable());
  Store(first.get(), true, a.get(), 1);
  Store(first.get(), true, b.get(), 2);
  Store(second.get(), true, b.get(), 2);
  // Stored in the opposite order to first, because equality must not depend on the order of
  // insertion.
  Store(second.get(), true, a.get(), 1);
  Store(other.get(), true, a.get(), 1);
  Store(other.get(), true, b.get(), 3);
  EXPECT_TRUE(KrValueIsEqualTo(first.get(), second.get()));
  EXPECT_FALSE(KrValueIsEqualTo(first.get(), other.get()));
  // Arrays of two entries hash to 2 whatever they hold, as first and other show, so an equal hash
  // does not mean equal arrays.
  EXPECT_EQ(KrValueHash(first.get()), 2u);
  EXPECT_EQ(KrValueHash(other.get()), 2u);
  EXPECT_EQ(KrValueHash(kKrEmptyArray), 0u);
  EXPECT_EQ(Describe(kKrEmptyArray), u"{}");
  KrAutoValue<__KrArray> single(Mutable());
  KrAutoValue<__KrString> text(KrTestString("v"));
  ASSERT_TRUE(KrArrayStoreValue(single.get(), true, a.get(), text.get()));
  EXPECT_EQ(Describe(single.get()), u"{a: \"v\"}");
  std::u16string both = Describe(first.get());
  // Entries are described in slot order, which the test cannot foresee, so either order is
  // accepted.
  EXPECT_TRUE(both == u"{a: 1, b: 2}" || both == u"{b: 2, a: 1}") << std::string(both.begin(), both.end());
}

// An interned array is shared by everyone who interns an equal one, so it must never change, even
// when a single holder is left and working in place would otherwise be allowed.
TEST_F(ArrayTest, InterningAnArrayShieldsItsTable) {
  uint32_t interned_before = KrInterTableGetCount();
  std::vector<__KrName *> keys;
  KrAutoValue<__KrArray> array(Mutable());
  for (int i = 0; i < 5; ++i) {
    keys.push_back(Name("intern" + std::to_string(i)));
    Store(array.get(), true, keys.back(), i);
  }
  __KrValue *unique;
  ASSERT_TRUE(KrValueInter(array.get(), unique));
  __KrValue *again;
  ASSERT_TRUE(KrValueInter(array.get(), again));
  EXPECT_EQ(again, unique);
  // Interning twice gave two references to one object; this returns the second.
  KrValueRelease(again);
  // Held only by a mutable copy, the interned array is copied, not taken over,
  // when the copy changes, and it then leaves the inter table whole.
  __KrArray *editable;
  ASSERT_TRUE(KrArrayMutableCopy(static_cast<__KrArray *>(unique), editable));
  KrValueRelease(unique);
  KrValueRelease(array.take());
  // The editable copy now holds the only reference, which also keeps the pointer usable for this
  // check.
  EXPECT_EQ(KrValueGetRetainCount(unique), 1u);
  // The store has to give editable a table of its own. That drops the last reference to the
  // interned array, and the count returns to where it began.
  Store(editable, true, keys[0], 100);
  EXPECT_EQ(KrInterTableGetCount(), interned_before);
  EXPECT_EQ(KrArrayGetCount(editable), 5u);
  KrValueRelease(editable);
  // An interned array is never turned mutable in place.
  KrAutoValue<__KrArray> fresh(Mutable());
  Store(fresh.get(), true, keys[1], 5);
  // The mutable array is handed over with take, so unique carries the only reference, which the
  // call below consumes in turn.
  ASSERT_TRUE(KrValueInterAndRelease(fresh.take(), unique));
  __KrArray *thawed;
  ASSERT_TRUE(KrArrayMutableCopyAndRelease(static_cast<__KrArray *>(unique), thawed));
  // Only the addresses are compared. The reference in unique has been given up, so nothing may be
  // read through it.
  EXPECT_NE(static_cast<__KrValue *>(thawed), unique);
  KrValueRelease(thawed);
  EXPECT_EQ(KrInterTableGetCount(), interned_before);
  for (__KrName *key : keys) KrValueRelease(key);
}

// The keys are kept without a reference of their own, so a Visit is good only while the array it
// walked holds them.
struct Visit {
  std::vector<__KrName *> keys;
  size_t stop_after;
};

// Answers false once stop_after keys are recorded, which ends the walk. The key that reaches the
// limit is still recorded.
bool Record(void *context, __KrArray *, __KrName *key, __KrValue *) {
  Visit &visit = *static_cast<Visit *>(context);
  visit.keys.push_back(key);
  return visit.keys.size() < visit.stop_after;
}

TEST_F(ArrayTest, ApplyAndIterateWalkTheLiveEntriesInSlotOrder) {
  KrAutoValue<__KrArray> array(Mutable());
  for (int i = 0; i < 10; ++i) {
    KrAutoValue<__KrName> key(Name("walk" + std::to_string(i)));
    Store(array.get(), true, key.get(), i);
  }
  KrAutoValue<__KrName> removed(Name("walk4"));
  // The removal comes before the walks so that both have to pass over a slot whose entry is gone.
  ASSERT_TRUE(KrArrayRemoveValue(array.get(), true, removed.get()));
  // The limit of 100 lies above the nine remaining entries, so the callback never stops this walk
  // and KrArrayApply returns true.
  Visit all{{}, 100};
  EXPECT_TRUE(KrArrayApply(array.get(), Record, &all));
  std::vector<__KrName *> iterated;
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *value;
  while (KrArrayIterate(array.get(), iterator, key, value)) iterated.push_back(key);
  EXPECT_EQ(all.keys.size(), 9u);
  // Both ways of walking must agree on order as well as on content, though the order itself is
  // left open.
  EXPECT_EQ(iterated, all.keys);
  Visit some{{}, 3};
  // The third key makes the callback answer false; KrArrayApply passes that on and visits nothing
  // further.
  EXPECT_FALSE(KrArrayApply(array.get(), Record, &some));
  EXPECT_EQ(some.keys.size(), 3u);
}

}  // namespace
