// Sets: the algebra against the standard library's ordered set, membership and
// iteration, copies and their sharing, mutation of immutable sets, and the
// value core's equality, hash and description of sets.
#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "foundation/error.h"
#include "foundation/hash.h"
#include "foundation/memory.h"
#include "foundation/set.h"
#include "foundation/string.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/typeinfo.h"

namespace {

using SetTest = KrFoundationTest;
using Indices = std::vector<uint32_t>;
using Reference = std::set<uint32_t>;
using AutoSet = KrAutoValue<__KrSet>;

// The indices may come in any order. An empty vector gives a count of 0, for which the shared
// kKrEmptySet is answered, so callers must release the result but not expect a new object.
__KrSet *Immutable(const Indices &indices) {
  __KrSet *set = nullptr;
  EXPECT_TRUE(KrSetCreateWithIndices(indices.data(), static_cast<uint32_t>(indices.size()), set));
  return set;
}

// Indices are included one at a time, so the set reaches its size by growing. The caller owns the
// result.
__KrSet *Mutable(const Indices &indices) {
  __KrSet *set = nullptr;
  EXPECT_TRUE(KrSetCreateMutable(set));
  for (uint32_t index : indices) EXPECT_TRUE(KrSetIncludeIndex(set, index));
  return set;
}

// A set over the given limbs, taken from a buffer of the foundation's allocator.
__KrSet *FromLimbs(const Indices &limbs) {
  // The set takes the buffer over, so nothing here frees it. A limb covers 32 indices: index i is
  // bit i % 32 of limb i / 32, and limbs {0, 1 << 8} therefore hold the single index 32 + 8 = 40.
  uint32_t *buffer = nullptr;
  EXPECT_TRUE(KrMemoryNewArray(static_cast<uint32_t>(limbs.size()), buffer));
  std::copy(limbs.begin(), limbs.end(), buffer);
  __KrSet *set = nullptr;
  EXPECT_TRUE(KrSetCreateWithLimbsAndRelease(buffer, static_cast<uint32_t>(limbs.size()), set));
  return set;
}

// Members keep the order in which the iteration yields them. Comparing the result with an
// ascending list therefore also checks the order and that no index comes twice.
Indices Members(__KrSet *set) {
  Indices members;
  uintptr_t cursor = 0;
  uint32_t index;
  while (KrSetIterate(set, cursor, index)) members.push_back(index);
  return members;
}

// The second argument is a count, not an end: Range(10, 50) runs from 10 to 59.
Indices Range(uint32_t first, uint32_t count) {
  Indices indices;
  for (uint32_t i = 0; i < count; ++i) indices.push_back(first + i);
  return indices;
}

// `a` is taken by value because it is extended and returned. Indices found in both lists stay in
// twice.
Indices Join(Indices a, const Indices &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// std::set iterates in ascending order, so the result can be compared directly with Members.
Indices Sorted(const Reference &reference) { return Indices(reference.begin(), reference.end()); }

// `name` becomes part of the test's name, so it must be unique and, apart from spaces, hold just
// characters that googletest allows there.
struct AlgebraCase {
  const char *name;
  Indices a;
  Indices b;
};

// Several rows sit on limb borders: 31 is the last bit of limb 0, 32 and 63 are the first and last
// of limb 1, and 64 opens limb 2. Others pair operands of very different length: 1000000 lies in
// limb 31250, while {3, 4} needs one limb, so the operations must cope with either side ending
// first.
const AlgebraCase kAlgebraCases[] = {
    {"both empty", {}, {}},
    {"empty and some", {}, {0, 31, 32}},
    {"some and empty", {7, 64, 95}, {}},
    {"equal", {1, 5, 33}, {33, 5, 1}},
    {"disjoint in one limb", {0, 2, 4}, {1, 3, 5}},
    {"limb edges", {31, 32, 63, 64}, {32, 64}},
    {"overlapping ranges", Range(10, 50), Range(40, 50)},
    {"nested ranges", Range(0, 200), Range(70, 30)},
    {"adjacent ranges", Range(0, 64), Range(64, 64)},
    {"large index on one side", {3, 1000000}, {3, 4}},
    {"large indices on both", {1u << 20, (1u << 20) + 1}, {(1u << 20) + 1, 1u << 22}},
    {"shorter set inside longer", {5}, Join(Range(0, 10), {500000})},
};

// The fixture supplies the foundation's set-up and WithParamInterface supplies GetParam, so each
// row runs as a test of its own.
class SetAlgebraTest : public KrFoundationTest, public ::testing::WithParamInterface<AlgebraCase> {};

// Every operation is checked against the standard library's set algebra.
TEST_P(SetAlgebraTest, AgreesWithTheStandardLibrary) {
  const AlgebraCase &c = GetParam();
  Reference a(c.a.begin(), c.a.end());
  Reference b(c.b.begin(), c.b.end());
  Reference joined, common, rest;
  // The algorithms need sorted input, which std::set gives, and they write in ascending order, so
  // the end is the right insertion hint.
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::inserter(joined, joined.end()));
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(common, common.end()));
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(rest, rest.end()));

  AutoSet first(Immutable(c.a));
  AutoSet second(Immutable(c.b));
  EXPECT_EQ(Members(first.get()), Sorted(a));
  EXPECT_EQ(KrSetIsEmpty(first.get()), a.empty());
  EXPECT_EQ(KrSetIsEqualTo(first.get(), second.get()), a == b);
  // Containment depends on the order of the operands, so both directions are checked against their
  // own expectation. Intersection does not, and both directions must give one answer.
  EXPECT_EQ(KrSetContains(first.get(), second.get()), std::includes(a.begin(), a.end(), b.begin(), b.end()));
  EXPECT_EQ(KrSetContains(second.get(), first.get()), std::includes(b.begin(), b.end(), a.begin(), a.end()));
  EXPECT_EQ(KrSetIntersects(first.get(), second.get()), !common.empty());
  EXPECT_EQ(KrSetIntersects(second.get(), first.get()), !common.empty());

  // `expected` is a reference to one of the local sets above, so an Operation must not outlive
  // them.
  struct Operation {
    bool (*apply)(__KrSet *, __KrSet *);
    const Reference &expected;
  };
  const Operation operations[] = {{KrSetUnion, joined}, {KrSetIntersect, common}, {KrSetDifference, rest}};
  for (const Operation &operation : operations) {
    // An operation changes its first operand in place, so each one gets a fresh set. `second` is
    // just read and serves all three.
    AutoSet result(Mutable(c.a));
    ASSERT_TRUE(operation.apply(result.get(), second.get()));
    EXPECT_EQ(Members(result.get()), Sorted(operation.expected));
    // This set is built straight from the final indices and may need fewer limbs than the result
    // was grown to. {3, 1000000} intersected with {3, 4} leaves {3}, for example, and must still
    // match it in equality and hash.
    AutoSet expected(Immutable(Sorted(operation.expected)));
    EXPECT_TRUE(KrValueIsEqualTo(result.get(), expected.get()));
    EXPECT_EQ(KrValueHash(result.get()), KrValueHash(expected.get()));
  }
  // Probing the members of both operands gives hits as well as misses, some of them beyond the
  // last limb of `first`.
  for (uint32_t probe : Join(c.a, c.b)) {
    EXPECT_TRUE(KrSetContainsIndex(first.get(), probe) == (a.count(probe) != 0)) << probe;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SetAlgebraTest, ::testing::ValuesIn(kAlgebraCases),
                         [](const ::testing::TestParamInfo<AlgebraCase> &info) {
                           std::string name = info.param.name;
                           // Test names may hold letters, digits and underscores but no spaces:
                           // "limb edges" becomes "limb_edges".
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST_F(SetTest, AnOperandMayBeTheSetItself) {
  // The members fall in three limbs, 0, 1 and 2. Operand and target share those limbs, so each
  // operation reads what it is overwriting.
  AutoSet set(Mutable({2, 40, 77}));
  ASSERT_TRUE(KrSetUnion(set.get(), set.get()));
  ASSERT_TRUE(KrSetIntersect(set.get(), set.get()));
  EXPECT_EQ(Members(set.get()), Indices({2, 40, 77}));
  ASSERT_TRUE(KrSetDifference(set.get(), set.get()));
  EXPECT_TRUE(KrSetIsEmpty(set.get()));
}

TEST_F(SetTest, IncludingGrowsToTheLimbOfTheIndex) {
  AutoSet set(Mutable({40}));
  AutoSet limbs(FromLimbs({0, 1u << 8}));
  EXPECT_TRUE(KrSetIsEqualTo(set.get(), limbs.get()));
  EXPECT_EQ(KrTestDescription(set.get()), "{40}");
  EXPECT_FALSE(KrSetContainsIndex(set.get(), 39));
  // This index lies far beyond the stored limbs. Asking for it answers false, and excluding it
  // below succeeds with nothing to do.
  EXPECT_FALSE(KrSetContainsIndex(set.get(), 4000000000u));
  ASSERT_TRUE(KrSetExcludeIndex(set.get(), 40));
  ASSERT_TRUE(KrSetExcludeIndex(set.get(), 4000000000u));
  EXPECT_TRUE(KrSetIsEmpty(set.get()));
  EXPECT_TRUE(KrSetIsEqualTo(set.get(), kKrEmptySet));
}

TEST_F(SetTest, IteratesInAscendingOrderFromTheCursor) {
  AutoSet set(Immutable({5, 1, 33}));
  EXPECT_EQ(KrTestDescription(set.get()), "{1,5,33}");
  uintptr_t cursor = 0;
  uint32_t index = 0;
  ASSERT_TRUE(KrSetIterate(set.get(), cursor, index));
  EXPECT_EQ(index, 1u);
  // The cursor is the next index to look at, one more than the index just found.
  EXPECT_EQ(cursor, 2u);
  ASSERT_TRUE(KrSetIterate(set.get(), cursor, index));
  EXPECT_EQ(index, 5u);
  ASSERT_TRUE(KrSetIterate(set.get(), cursor, index));
  EXPECT_EQ(index, 33u);
  EXPECT_FALSE(KrSetIterate(set.get(), cursor, index));
  // A finished walk leaves the cursor at 33 + 1, so asking again would not repeat a member.
  EXPECT_EQ(cursor, 34u);

  // A cursor need not come from an earlier call: from 6 the walk passes over 1 and 5 and finds 33.
  cursor = 6;
  ASSERT_TRUE(KrSetIterate(set.get(), cursor, index));
  EXPECT_EQ(index, 33u);
  cursor = 1000;
  EXPECT_FALSE(KrSetIterate(set.get(), cursor, index));
}

// The index 4294967295 lives in the 134217728th limb; the buffer comes from
// the zeroing allocator, so only its last page is ever touched.
TEST_F(SetTest, TheLargestIndexEndsTheWalk) {
  // 2^27 limbs of 32 bits cover all 2^32 indices, in a buffer of 512 MiB. Bit 31 of the last limb
  // is index 4294967295.
  constexpr uint32_t kLimbCount = 1u << 27;
  uint32_t *limbs = nullptr;
  ASSERT_TRUE(KrMemoryNewArray(kLimbCount, limbs));
  limbs[kLimbCount - 1] = 1u << 31;
  __KrSet *raw = nullptr;
  ASSERT_TRUE(KrSetCreateWithLimbsAndRelease(limbs, kLimbCount, raw));
  AutoSet set(raw);
  EXPECT_TRUE(KrSetContainsIndex(set.get(), 4294967295u));
  // The position after this index is 4294967296, which does not fit 32 bits. A cursor that wrapped
  // to 0 would find the same member again and the walk would not end.
  EXPECT_EQ(Members(set.get()), Indices({4294967295u}));
  EXPECT_EQ(KrTestDescription(set.get()), "{4294967295}");
}

TEST_F(SetTest, TrailingZeroLimbsChangeNeitherEqualityNorHash) {
  AutoSet short_set(FromLimbs({0x11}));
  AutoSet long_set(FromLimbs({0x11, 0, 0}));
  EXPECT_TRUE(KrSetIsEqualTo(short_set.get(), long_set.get()));
  EXPECT_TRUE(KrValueIsEqualTo(short_set.get(), long_set.get()));
  EXPECT_EQ(KrValueHash(short_set.get()), KrValueHash(long_set.get()));
  // The limb 0x11 as it lies in memory on a little-endian machine. The hash covers the limbs up to
  // the last one that is not zero, here these four bytes.
  const unsigned char bytes[] = {0x11, 0, 0, 0};
  EXPECT_EQ(KrValueHash(short_set.get()), KrHashBytes(bytes, sizeof bytes));

  AutoSet zeros(FromLimbs({0, 0}));
  EXPECT_TRUE(KrSetIsEmpty(zeros.get()));
  EXPECT_TRUE(KrValueIsEqualTo(zeros.get(), kKrEmptySet));
  // With no limb other than zero there is nothing to hash, and the result is 0, as for the empty
  // set.
  EXPECT_EQ(KrValueHash(zeros.get()), 0u);
  EXPECT_EQ(KrValueHash(kKrEmptySet), 0u);
  EXPECT_FALSE(KrValueIsEqualTo(short_set.get(), zeros.get()));
}

TEST_F(SetTest, NoIndicesAnswerTheEmptySet) {
  __KrSet *set = nullptr;
  ASSERT_TRUE(KrSetCreateWithIndices(nullptr, 0, set));
  EXPECT_EQ(set, kKrEmptySet);
  // The shared empty set was handed out with a reference, which has to be given back like that of
  // a new set.
  KrValueRelease(set);
  EXPECT_FALSE(KrSetIsMutable(kKrEmptySet));
  EXPECT_EQ(KrTestDescription(kKrEmptySet), "{}");
  EXPECT_EQ(KrValueGetTypeInfo(kKrEmptySet), kKrSetTypeInfo);
}

TEST_F(SetTest, ASecondStartRetainsTheEmptySet) {
  __KrSet *empty = kKrEmptySet;
  // Other holders of the empty set are not known here, so the test compares counts relative to
  // this one.
  uint32_t references = KrValueGetRetainCount(empty);
  ASSERT_TRUE(KrSetInitialize());
  EXPECT_EQ(kKrEmptySet, empty);
  EXPECT_EQ(KrValueGetRetainCount(empty), references + 1);
  // Gives back the reference that the second start took, so that later tests find the count
  // unchanged.
  KrValueRelease(empty);
}

TEST_F(SetTest, SingletonHoldsOneIndex) {
  AutoSet set;
  ASSERT_TRUE(KrSetCreateSingleton(70, set.out()));
  EXPECT_FALSE(KrSetIsMutable(set.get()));
  EXPECT_EQ(Members(set.get()), Indices({70}));
}

// Every change to an immutable set fails quietly and leaves it as it was.
TEST_F(SetTest, ImmutableSetsRefuseEveryChange) {
  AutoSet other(Immutable({1, 2, 300}));
  // Some of the lambdas capture `other`, so plain function pointers would not do. Each change
  // would alter {1, 5, 33} if it were let through: the intersection, for instance, would leave
  // {1}.
  const std::function<bool(__KrSet *)> changes[] = {
      [](__KrSet *set) { return KrSetIncludeIndex(set, 9); },
      [](__KrSet *set) { return KrSetExcludeIndex(set, 5); },
      [&](__KrSet *set) { return KrSetUnion(set, other.get()); },
      [&](__KrSet *set) { return KrSetIntersect(set, other.get()); },
      [&](__KrSet *set) { return KrSetDifference(set, other.get()); },
  };
  AutoSet set(Immutable({1, 5, 33}));
  for (const auto &change : changes) {
    EXPECT_FALSE(change(set.get()));
    EXPECT_FALSE(KrErrorIsPending());
    EXPECT_EQ(Members(set.get()), Indices({1, 5, 33}));
  }
}

TEST_F(SetTest, CopiesOfImmutableSetsAreTheSetItself) {
  AutoSet set(Immutable({3, 4}));
  AutoSet copy;
  ASSERT_TRUE(KrSetCopy(set.get(), copy.out()));
  EXPECT_EQ(copy.get(), set.get());
  AutoSet through_core;
  __KrValue *value = nullptr;
  ASSERT_TRUE(KrValueCopy(set.get(), value));
  through_core.reset(static_cast<__KrSet *>(value));
  EXPECT_EQ(through_core.get(), set.get());
  // Three holders share the one object: `set`, `copy` and `through_core`.
  EXPECT_EQ(KrValueGetRetainCount(set.get()), 3u);
}

TEST_F(SetTest, CopiesOfMutableSetsDoNotFollowLaterChanges) {
  AutoSet set(Mutable({3, 4}));
  AutoSet copy;
  ASSERT_TRUE(KrSetCopy(set.get(), copy.out()));
  EXPECT_NE(copy.get(), set.get());
  EXPECT_FALSE(KrSetIsMutable(copy.get()));
  AutoSet mutable_copy;
  ASSERT_TRUE(KrSetMutableCopy(copy.get(), mutable_copy.out()));
  EXPECT_NE(mutable_copy.get(), copy.get());
  EXPECT_TRUE(KrSetIsMutable(mutable_copy.get()));

  // The sets on both sides of `copy` are changed, its source and the mutable copy made from it.
  // None of the three may see another's change.
  ASSERT_TRUE(KrSetIncludeIndex(set.get(), 100));
  ASSERT_TRUE(KrSetExcludeIndex(mutable_copy.get(), 3));
  EXPECT_EQ(Members(set.get()), Indices({3, 4, 100}));
  EXPECT_EQ(Members(copy.get()), Indices({3, 4}));
  EXPECT_EQ(Members(mutable_copy.get()), Indices({4}));
}

TEST_F(SetTest, ReleasingCopiesChangeTheFlagOfASetHeldOnce) {
  // Plain pointers are used because each releasing copy consumes the reference it is given. A
  // holder would release it a second time.
  __KrSet *set = Mutable({8});
  __KrSet *frozen = nullptr;
  ASSERT_TRUE(KrSetCopyAndRelease(set, frozen));
  EXPECT_EQ(frozen, set);
  EXPECT_FALSE(KrSetIsMutable(frozen));
  __KrSet *thawed = nullptr;
  ASSERT_TRUE(KrSetMutableCopyAndRelease(frozen, thawed));
  EXPECT_EQ(thawed, set);
  EXPECT_TRUE(KrSetIsMutable(thawed));
  EXPECT_EQ(Members(thawed), Indices({8}));
  KrValueRelease(thawed);
}

TEST_F(SetTest, ReleasingCopiesOfSharedSetsCopy) {
  AutoSet set(Mutable({8, 9}));
  // One reference is for the call to consume and the other stays with `set`. With two holders the
  // set may not be frozen in place, since the other holder still expects to change it.
  KrValueRetain(set.get());
  AutoSet frozen;
  ASSERT_TRUE(KrSetCopyAndRelease(set.get(), frozen.out()));
  EXPECT_NE(frozen.get(), set.get());
  EXPECT_FALSE(KrSetIsMutable(frozen.get()));
  EXPECT_TRUE(KrSetIsMutable(set.get()));
  // The call has used up its reference although it answered a new object.
  EXPECT_EQ(KrValueGetRetainCount(set.get()), 1u);

  KrValueRetain(frozen.get());
  AutoSet thawed;
  ASSERT_TRUE(KrSetMutableCopyAndRelease(frozen.get(), thawed.out()));
  EXPECT_NE(thawed.get(), frozen.get());
  EXPECT_TRUE(KrSetIsMutable(thawed.get()));
  EXPECT_FALSE(KrSetIsMutable(frozen.get()));
  EXPECT_EQ(KrValueGetRetainCount(frozen.get()), 1u);
  EXPECT_EQ(Members(thawed.get()), Indices({8, 9}));

  AutoSet immutable(Immutable({8, 9}));
  KrValueRetain(immutable.get());
  AutoSet passed;
  ASSERT_TRUE(KrSetCopyAndRelease(immutable.get(), passed.out()));
  // An immutable set can be shared however many hold it, so no new object is needed here.
  EXPECT_EQ(passed.get(), immutable.get());
}

TEST_F(SetTest, CoreCopyOfAMutableSetIsImmutable) {
  AutoSet set(Mutable({12}));
  __KrValue *value = nullptr;
  ASSERT_TRUE(KrValueCopy(set.get(), value));
  AutoSet copy(static_cast<__KrSet *>(value));
  EXPECT_NE(copy.get(), set.get());
  EXPECT_FALSE(KrSetIsMutable(copy.get()));
  EXPECT_TRUE(KrValueIsEqualTo(copy.get(), set.get()));
}

}  // namespace
