// The value core: references, pools, the common operations on null, booleans
// and custom values, and the inter table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation-fixture.h"
#include "foundation/foundation-private.h"
#include "foundation/value-private.h"

namespace {

// Checks the value core against exact numbers: retain counts, pooled cells and inter table entries
// are read, changed by a known step and read again. The ValueTest cases own values through
// KrAutoValue, which releases at the end of its scope, or through raw pointers that each case must
// release by hand. PlainCustom and Counted supply custom kinds, one with an empty callback table
// and one whose callbacks read the first payload word. The last case needs no values and checks
// how a list of start-up functions is walked.
class ValueTest : public KrFoundationTest {};

TEST_F(ValueTest, NullAndBooleansAnswerTheirFixedHashesAndTexts) {
  EXPECT_EQ(KrValueHash(kKrNull), 0xDEADBEEFu);
  EXPECT_EQ(KrValueHash(kKrTrue), 0xFEEDBEEFu);
  EXPECT_EQ(KrValueHash(kKrFalse), 0xDEADFEEDu);
  EXPECT_FALSE(KrValueIsEqualTo(kKrTrue, kKrFalse));
  EXPECT_FALSE(KrValueIsEqualTo(kKrNull, kKrFalse));
  EXPECT_TRUE(KrValueIsEqualTo(kKrTrue, kKrTrue));
  EXPECT_EQ(KrTestDescription(kKrNull), "<null>");
  EXPECT_EQ(KrTestDescription(kKrTrue), "true");
  EXPECT_EQ(KrTestDescription(kKrFalse), "false");
  EXPECT_TRUE(KrValueIsUnique(kKrNull));
  EXPECT_TRUE(KrValueIsUnique(kKrTrue));
  EXPECT_EQ(KrValueGetTypeCode(kKrTrue), kKrValueTypeCodeBoolean);
  EXPECT_EQ(KrValueGetTypeInfo(kKrNull), kKrNullTypeInfo);
  EXPECT_EQ(KrValueGetTypeInfo(kKrFalse), kKrBooleanTypeInfo);

  __KrValue *flag;
  // Creating a boolean hands out the shared constant rather than a new cell, yet the caller still
  // owes one release.
  ASSERT_TRUE(KrBooleanCreateWithBool(true, flag));
  EXPECT_EQ(flag, kKrTrue);
  KrValueRelease(flag);
}

TEST_F(ValueTest, RetainReleaseAndAssignKeepCountsBalanced) {
  __KrValue *value;
  ASSERT_TRUE(KrValueCreate(kKrValueTypeCodeNull, 0, value));
  EXPECT_EQ(KrValueGetRetainCount(value), 1u);
  EXPECT_EQ(KrValueRetain(value), value);
  EXPECT_EQ(KrValueGetRetainCount(value), 2u);

  __KrValue *slot = nullptr;
  // The slot starts as null, so only the retain of the new value shows: the count goes from 2 to
  // 3.
  KrValueAssign(slot, value);
  EXPECT_EQ(KrValueGetRetainCount(value), 3u);
  KrValueAssign(slot, value);  // the same value: no change
  EXPECT_EQ(KrValueGetRetainCount(value), 3u);
  // Overwriting the slot gives up its reference to the old value, so the count falls from 3 to 2.
  KrValueAssign(slot, kKrTrue);
  EXPECT_EQ(KrValueGetRetainCount(value), 2u);
  // The slot now holds kKrTrue, so this release is for the constant. The next two pay for the
  // creation and the explicit retain of the cell.
  KrValueRelease(slot);
  KrValueRelease(value);
  KrValueRelease(value);
  KrValueRelease(nullptr);
}

TEST_F(ValueTest, CellsAreZeroFilledAtLeastSixteenBytes) {
  __KrValue *value;
  ASSERT_TRUE(KrValueCreate(kKrValueTypeCodeNull, 4, value));
  // Only four bytes are asked for but eight are read after the header, which stays inside the cell
  // only because of the sixteen-byte minimum.
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(value + 1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[i], 0);
  EXPECT_EQ(value->flags, 0u);
  KrValueRelease(value);
}

TEST_F(ValueTest, PoolsHoldAtMostThirtyTwoCellsAndAreReused) {
  std::vector<__KrValue *> cells(40);
  // Forty cells are more than a full pool of 32, so whatever earlier cases left there is used up
  // and the count below must be 0.
  for (__KrValue *&cell : cells) ASSERT_TRUE(KrValueCreate(kKrValueTypeCodeNull, 0, cell));
  const uint32_t before = KrValuePoolGetCount(kKrValueTypeCodeNull);
  EXPECT_EQ(before, 0u) << "all pooled cells should have been taken";
  // Cells go back in index order: 0 to 31 fill the pool, and the last eight find it full and are
  // not kept.
  for (__KrValue *cell : cells) KrValueRelease(cell);
  EXPECT_EQ(KrValuePoolGetCount(kKrValueTypeCodeNull), 32u);

  // A released cell is handed out again, cleared.
  __KrValue *reused;
  ASSERT_TRUE(KrValueCreate(kKrValueTypeCodeNull, 0, reused));
  // The pool hands out the cell put in last. Of the 40 released, that is index 39 - 8 = 31, the
  // last one that fitted.
  EXPECT_EQ(reused, cells[39 - 8]);
  EXPECT_EQ(KrValuePoolGetCount(kKrValueTypeCodeNull), 31u);
  EXPECT_EQ(KrValueGetRetainCount(reused), 1u);
  KrValueRelease(reused);
}

TEST_F(ValueTest, ImmutableKindsCopyToThemselvesAndHaveNoMutableCopy) {
  KrAutoValue<__KrString> text(KrTestString("constant"));
  __KrValue *copy;
  ASSERT_TRUE(KrValueCopy(kKrTrue, copy));
  EXPECT_EQ(copy, kKrTrue);
  KrValueRelease(copy);
  // False here means that the kind has no mutable copy, not that something failed, so no error may
  // be left pending.
  EXPECT_FALSE(KrValueMutableCopy(text.get(), copy));
  EXPECT_FALSE(KrErrorIsPending());
  EXPECT_FALSE(KrValueMutableCopyAndRelease(kKrNull, copy));
  EXPECT_FALSE(KrErrorIsPending());
  EXPECT_FALSE(KrValueIsMutable(text.get()));
}

// A custom kind with no callbacks at all.
struct PlainCustom {
  KrAutoValue<__KrTypeInfo> type;
  PlainCustom() {
    // Zero-initialising leaves every callback null, so each operation on such a value has to use
    // its default.
    KrValueCustomCallbacks callbacks = {};
    // GoogleTest's ASSERT_ macros return from the enclosing function and cannot be used in a
    // constructor, so a failure is recorded and the case runs on.
    EXPECT_TRUE(KrCustomTypeInfoCreate(kKrNullTypeInfo, &callbacks, type.out()));
  }
};

TEST_F(ValueTest, CustomValuesWithoutCallbacksFallBackToIdentity) {
  PlainCustom plain;
  KrAutoValue<__KrCustomValue> a, b;
  // Both values have the same type and the same zeroed payload, so nothing but their address can
  // tell them apart in the checks below.
  ASSERT_TRUE(KrValueCreateCustom(plain.type.get(), 24, a.out()));
  ASSERT_TRUE(KrValueCreateCustom(plain.type.get(), 24, b.out()));
  const unsigned char *payload = static_cast<const unsigned char *>(KrCustomValuePayload(a.get()));
  for (int i = 0; i < 24; ++i) EXPECT_EQ(payload[i], 0);

  __KrValue *copy;
  // The default copy is the same cell with one more reference, which takes the count from 1 to 2.
  ASSERT_TRUE(KrValueCopy(a.get(), copy));
  EXPECT_EQ(copy, a.get());
  EXPECT_EQ(KrValueGetRetainCount(a.get()), 2u);
  KrValueRelease(copy);

  EXPECT_TRUE(KrValueIsEqualTo(a.get(), a.get()));
  EXPECT_FALSE(KrValueIsEqualTo(a.get(), b.get()));
  EXPECT_EQ(KrValueHash(a.get()), KrHashPointer(a.get()));
  char expected[64];
  // The text that %p gives differs between C libraries, so the expected string is formatted at run
  // time instead of being written out.
  std::snprintf(expected, sizeof(expected), "<custom: %p>", static_cast<void *>(a.get()));
  EXPECT_EQ(KrTestDescription(a.get()), expected);
  EXPECT_EQ(KrValueGetTypeInfo(a.get()), plain.type.get());
  EXPECT_EQ(KrValueGetCustomTypeInfo(a.get()), plain.type.get());
}

// A custom kind whose values are equal when their first payload word is, and
// which may be mutable: the word's high bit marks a mutable value.
struct Counted {
  // The counter is shared by all values of this kind and is not reset, so a case must compare it
  // with a reading taken earlier.
  static inline int destroyed = 0;
  // Returns a reference into the payload, so callers can also write through it. The value must
  // have been made with at least four payload bytes.
  static uint32_t &Word(__KrValue *value) {
    return *static_cast<uint32_t *>(KrCustomValuePayload(static_cast<__KrCustomValue *>(value)));
  }
  // The mutable mark is masked off, so 5 and 0x80000005 compare as equal.
  static bool Equal(__KrValue *a, __KrValue *b) { return (Word(a) & 0x7FFFFFFF) == (Word(b) & 0x7FFFFFFF); }
  // Uses the same mask as Equal, because equal values must have equal hashes.
  static uint32_t Hash(__KrValue *a) { return Word(a) & 0x7FFFFFFF; }
  static bool IsMutable(__KrValue *a) { return (Word(a) & 0x80000000u) != 0; }
  static void Destroy(__KrValue *) { ++destroyed; }
  static bool Describe(__KrValue *a, __KrString *&r) { return KrStringFormat(r, "counted %u", Hash(a)); }
};

TEST_F(ValueTest, CustomCallbacksDecideEqualityHashDescriptionAndLife) {
  KrValueCustomCallbacks callbacks = {};
  callbacks.equal = Counted::Equal;
  callbacks.hash = Counted::Hash;
  callbacks.is_mutable = Counted::IsMutable;
  callbacks.destroy = Counted::Destroy;
  callbacks.describe = Counted::Describe;
  KrAutoValue<__KrTypeInfo> unnamed, named;
  ASSERT_TRUE(KrCustomTypeInfoCreate(kKrNullTypeInfo, &callbacks, unnamed.out()));
  // A value made through a named type finds the callbacks through its binding.
  ASSERT_TRUE(KrNamedTypeInfoCreate(KrNAME("test.Counted"), named.out()));
  // From here on, values made with the named type use the callbacks of the unnamed one.
  ASSERT_TRUE(KrNamedTypeInfoBind(named.get(), unnamed.get()));

  KrAutoValue<__KrCustomValue> a, b, c;
  ASSERT_TRUE(KrValueCreateCustom(named.get(), 4, a.out()));
  ASSERT_TRUE(KrValueCreateCustom(named.get(), 4, b.out()));
  ASSERT_TRUE(KrValueCreateCustom(unnamed.get(), 4, c.out()));
  Counted::Word(a.get()) = 5;
  Counted::Word(b.get()) = 5 | 0x80000000u;
  Counted::Word(c.get()) = 5;
  // The binding is followed: a was made with the named type, but the answer is the unnamed
  // typeinfo that holds the callbacks.
  EXPECT_EQ(KrValueGetCustomTypeInfo(a.get()), unnamed.get());
  EXPECT_TRUE(KrValueIsEqualTo(a.get(), b.get()));
  // Both words are 5 and both values reach the same callbacks, so Equal would say yes. The
  // typeinfos they were made with differ, and that decides first.
  EXPECT_FALSE(KrValueIsEqualTo(a.get(), c.get())) << "values of different typeinfos are never equal";
  EXPECT_EQ(KrValueHash(a.get()), 5u);
  EXPECT_EQ(KrTestDescription(a.get()), "counted 5");
  EXPECT_TRUE(KrValueIsMutable(b.get()));

  // The default copy of a mutable value fails without an error; no mutable
  // copy callback means no mutable copy.
  __KrValue *copy;
  EXPECT_FALSE(KrValueCopy(b.get(), copy));
  EXPECT_FALSE(KrErrorIsPending());
  EXPECT_FALSE(KrValueMutableCopy(a.get(), copy));
  EXPECT_FALSE(KrErrorIsPending());

  const int destroyed = Counted::destroyed;
  // This drops the only reference to a, so the destroy callback must run exactly once.
  a.reset();
  EXPECT_EQ(Counted::destroyed, destroyed + 1);
  ASSERT_TRUE(KrNamedTypeInfoUnbind(named.get()));
}

TEST_F(ValueTest, InterningEqualStringsSharesOneCellUntilItIsReleased) {
  KrAutoValue<__KrString> first(KrTestString("interned text")), second(KrTestString("interned text"));
  ASSERT_NE(first.get(), second.get());
  // The table may already hold entries, so later checks are relative to this reading.
  const uint32_t count = KrInterTableGetCount();

  __KrValue *u1, *u2;
  ASSERT_TRUE(KrValueInter(first.get(), u1));
  ASSERT_TRUE(KrValueInter(second.get(), u2));
  EXPECT_EQ(u1, u2);
  EXPECT_EQ(u1, first.get()) << "an immutable value is interned as itself";
  EXPECT_TRUE(KrValueIsUnique(u1));
  EXPECT_FALSE(KrValueIsUnique(second.get()));
  EXPECT_EQ(KrInterTableGetCount(), count + 1);

  // Each interning gave its own reference to the one cell, on top of the one held by first. All
  // three must go before the entry can leave the table.
  KrValueRelease(u1);
  KrValueRelease(u2);
  first.reset();
  EXPECT_EQ(KrInterTableGetCount(), count) << "the entry leaves with the value";

  __KrValue *u3;
  // Ownership passes to the call, so take() is needed; with get(), the wrapper would release the
  // string a second time.
  ASSERT_TRUE(KrValueInterAndRelease(second.take(), u3));
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(u3)), "interned text");
  EXPECT_EQ(KrInterTableGetCount(), count + 1);
  KrValueRelease(u3);
  EXPECT_EQ(KrInterTableGetCount(), count);
}

TEST_F(ValueTest, InterningAMutableStringYieldsAnImmutableEqualString) {
  KrAutoValue<__KrString> mutable_string;
  ASSERT_TRUE(KrStringCreateMutable(0, mutable_string.out()));
  KrAutoValue<__KrString> piece(KrTestString("grown"));
  ASSERT_TRUE(KrStringAppend(mutable_string.get(), piece.get()));

  KrAutoValue<__KrValue> unique;
  ASSERT_TRUE(KrValueInter(mutable_string.get(), unique.out()));
  // An entry that could still change would no longer match the hash it was filed under, so the
  // table gets a separate immutable string and the original stays mutable.
  EXPECT_NE(unique.get(), static_cast<__KrValue *>(mutable_string.get()));
  EXPECT_FALSE(KrStringIsMutable(static_cast<__KrString *>(unique.get())));
  EXPECT_TRUE(KrStringIsMutable(mutable_string.get()));
  EXPECT_FALSE(KrValueIsUnique(mutable_string.get()));
  EXPECT_TRUE(KrValueIsEqualTo(unique.get(), mutable_string.get()));
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(unique.get())), "grown");
}

TEST_F(ValueTest, InterningAndReleaseHandsBackTheEqualValueAlreadyThere) {
  KrAutoValue<__KrString> held(KrTestString("shared"));
  __KrValue *unique;
  ASSERT_TRUE(KrValueInter(held.get(), unique));
  __KrString *other = KrTestString("shared");
  __KrValue *found;
  ASSERT_TRUE(KrValueInterAndRelease(other, found));  // consumes `other`
  EXPECT_EQ(found, unique);
  // Both pointers name the same cell, but each carries its own reference, so two releases are due.
  KrValueRelease(found);
  KrValueRelease(unique);
}

TEST_F(ValueTest, TheInterTableGrowsOnlyWhenEverySlotIsLive) {
  std::vector<__KrValue *> held;
  // Fill the table until no slot is empty or a tombstone.
  uint32_t slots = KrInterTableGetSlotCount();
  // Each number makes a new text and so adds one entry. The loop ends when live entries equal
  // slots, whatever the table held at the start.
  for (int i = 0; KrInterTableGetCount() < slots; ++i) {
    __KrString *string;
    ASSERT_TRUE(KrStringFormat(string, "fill %d", i));
    __KrValue *unique;
    ASSERT_TRUE(KrValueInterAndRelease(string, unique));
    held.push_back(unique);
    ASSERT_EQ(KrInterTableGetSlotCount(), slots) << "grew before it was full";
  }
  const uint32_t count = KrInterTableGetCount();
  __KrString *string;
  ASSERT_TRUE(KrStringFormat(string, "one more"));
  __KrValue *unique;
  ASSERT_TRUE(KrValueInterAndRelease(string, unique));
  held.push_back(unique);
  // Looks for the smallest size, from index 1 up, whose capacity takes the old entries and the new
  // one. The table is expected to grow to that size.
  uint32_t index = 1;
  while (kKrHashTableCapacities[index] < count + 1) ++index;
  EXPECT_EQ(KrInterTableGetSlotCount(), kKrHashTableSizes[index]);
  EXPECT_EQ(KrInterTableGetCount(), count + 1);
  for (__KrValue *value : held) KrValueRelease(value);
  // Only the strings made here are released, so entries that were there before the case must
  // remain.
  EXPECT_EQ(KrInterTableGetCount(), count + 1 - held.size());
}

TEST_F(ValueTest, OutOfMemoryLeavesThePreMadeErrorPendingAndWritesNothing) {
  // The odd pointer is a marker: if the failing call wrote to its result, the comparison below
  // would show it.
  void *block = reinterpret_cast<void *>(0x1);
  EXPECT_FALSE(KrMemoryAllocate(SIZE_MAX / 2, block));
  EXPECT_EQ(block, reinterpret_cast<void *>(0x1));
  EXPECT_EQ(KrErrorPeek(), kKrOutOfMemoryError);
  __KrError *error;
  // Peeking leaves the error pending, while catching takes it and passes a reference to the
  // caller, released below.
  ASSERT_TRUE(KrErrorCatch(error));
  EXPECT_EQ(KrTestText(KrErrorGetMessage(error)), "out of memory");
  KrValueRelease(error);

  __KrValue *cell;
  EXPECT_FALSE(KrValueCreate(kKrValueTypeCodeData, SIZE_MAX / 2, cell));
  EXPECT_EQ(KrErrorPeek(), kKrOutOfMemoryError);
  KrErrorReset();

  // A payload whose size wraps the cell's total is refused, not given a cell
  // without room for it.
  PlainCustom plain;
  __KrCustomValue *custom;
  // Adding the header to this size wraps round: with an eight-byte header, SIZE_MAX - 4 + 8 comes
  // out as 3, which an allocator would gladly grant.
  EXPECT_FALSE(KrValueCreateCustom(plain.type.get(), SIZE_MAX - 4, custom));
  EXPECT_EQ(KrErrorPeek(), kKrOutOfMemoryError);
  KrErrorReset();
}

int s_calls[3];
// The comma operator counts the call first and then yields the fixed answer.
bool Succeeds0() { return ++s_calls[0], true; }
bool Fails1() { return ++s_calls[1], false; }
bool Succeeds2() { return ++s_calls[2], true; }

TEST(FoundationStartTest, AFailingComponentStopsTheWalk) {
  const KrFoundationInitializer walk[] = {Succeeds0, Fails1, Succeeds2};
  // The functions run in list order. The second one fails, so the third must not be called and its
  // counter stays 0.
  EXPECT_FALSE(KrFoundationRunInitializers(KrSpan<const KrFoundationInitializer>(walk)));
  EXPECT_EQ(s_calls[0], 1);
  EXPECT_EQ(s_calls[1], 1);
  EXPECT_EQ(s_calls[2], 0);
  const KrFoundationInitializer fine[] = {Succeeds0, Succeeds2};
  EXPECT_TRUE(KrFoundationRunInitializers(KrSpan<const KrFoundationInitializer>(fine)));
}

}  // namespace
