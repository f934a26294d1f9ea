// Data: creation, copy on write between mutable values and their copies,
// mutation with clamped ranges, searches and the value core's answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation-fixture.h"
#include "foundation/data.h"
#include "foundation/value-private.h"

namespace {

using Bytes = std::vector<unsigned char>;

class DataTest : public KrFoundationTest {};

// The caller owns the reference it gets. Tests put it in a KrAutoValue or pass it to a function
// that releases it.
__KrData *Immutable(const Bytes &bytes) {
  __KrData *data = nullptr;
  EXPECT_TRUE(KrDataCreateWithBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), data));
  return data;
}

// Begins at length 0 and appends, which is how the buffer can end up with room to spare. The
// kRoomy form further down depends on this.
__KrData *Mutable(const Bytes &bytes) {
  __KrData *data = nullptr;
  EXPECT_TRUE(KrDataCreateMutable(0, data));
  EXPECT_TRUE(KrDataAppendBytes(data, bytes.data(), static_cast<uint32_t>(bytes.size())));
  return data;
}

Bytes BytesOf(__KrData *data) {
  const unsigned char *bytes = KrDataGetBytePtr(data);
  return Bytes(bytes, bytes + KrDataGetLength(data));
}

TEST_F(DataTest, EmptyCreationsGiveTheEmptyConstant) {
  KrAutoValue<__KrData> from_count, from_null, from_two;
  const unsigned char byte = 1;
  ASSERT_TRUE(KrDataCreateWithBytes(&byte, 0, from_count.out()));
  // A null pointer counts as no bytes whatever length comes with it, so the 5 must not lead to a
  // read.
  ASSERT_TRUE(KrDataCreateWithBytes(nullptr, 5, from_null.out()));
  ASSERT_TRUE(KrDataCreateWithData(from_two.out(), kKrEmptyData, kKrEmptyData));
  // These compare pointers, not contents: each way of creating empty data must answer the one
  // shared constant.
  EXPECT_EQ(from_count.get(), kKrEmptyData);
  EXPECT_EQ(from_null.get(), kKrEmptyData);
  EXPECT_EQ(from_two.get(), kKrEmptyData);
  EXPECT_TRUE(KrDataIsEmpty(kKrEmptyData));
  EXPECT_FALSE(KrDataIsMutable(kKrEmptyData));
}

TEST_F(DataTest, CreatorsCopyConcatenateAndTakeOver) {
  KrAutoValue<__KrData> first(Immutable({1, 2})), second(Mutable({3})), both;
  // One source is immutable and the other mutable, yet the joined value is immutable.
  ASSERT_TRUE(KrDataCreateWithData(both.out(), first.get(), second.get()));
  EXPECT_EQ(BytesOf(both.get()), (Bytes{1, 2, 3}));
  EXPECT_FALSE(KrDataIsMutable(both.get()));

  // The buffer comes from the foundation's own allocator because the data value takes it over in
  // the call below, and the test must not free it afterwards.
  void *buffer;
  ASSERT_TRUE(KrMemoryAllocate(3, buffer));
  std::memcpy(buffer, "abc", 3);
  KrAutoValue<__KrData> taken;
  ASSERT_TRUE(KrDataCreateWithBytesAndRelease(buffer, 3, taken.out()));
  // The same address shows that the buffer was adopted and not copied.
  EXPECT_EQ(KrDataGetBytePtr(taken.get()), buffer);
  EXPECT_EQ(BytesOf(taken.get()), (Bytes{'a', 'b', 'c'}));

  KrAutoValue<__KrData> zeroed;
  ASSERT_TRUE(KrDataCreateMutable(5, zeroed.out()));
  EXPECT_TRUE(KrDataIsMutable(zeroed.get()));
  // The count given to KrDataCreateMutable is a length and not just a capacity: the value starts
  // with five zero bytes.
  EXPECT_EQ(BytesOf(zeroed.get()), Bytes(5, 0));
}

TEST_F(DataTest, StringsBecomeTheirNativeCharacters) {
  struct Case {
    std::u16string units;
    Bytes expected;
  };
  // Each unit becomes one byte of Windows-1252, and one without a place there, such as the Greek
  // alpha, becomes a question mark instead of failing the conversion.
  const Case kCases[] = {
      {u"abc", {'a', 'b', 'c'}},
      {u"\u00E9\u20AC", {0xE9, 0x80}},  // Windows-1252 has the euro sign at 0x80
      {u"a\u03B1", {'a', '?'}},
      {u"", {}},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> string;
    ASSERT_TRUE(KrStringCreateWithChars(c.units.data(), static_cast<uint32_t>(c.units.size()), string.out()));
    KrAutoValue<__KrData> data;
    ASSERT_TRUE(KrDataConvertStringToData(string.get(), data.out()));
    EXPECT_EQ(BytesOf(data.get()), c.expected);
  }
}

TEST_F(DataTest, OneByteRangesShareOneCellPerByte) {
  KrAutoValue<__KrData> data(Immutable({7, 200, 7})), other(Mutable({200})), a, b, c;
  ASSERT_TRUE(KrDataCopyRange(data.get(), KrRange{0, 1}, a.out()));
  ASSERT_TRUE(KrDataCopyRange(data.get(), KrRange{2, 1}, b.out()));
  // Offsets 0 and 2 both hold 7, and both ranges answer the very same object. Since such a value
  // can have many holders, it has to be immutable.
  EXPECT_EQ(a.get(), b.get());
  ASSERT_TRUE(KrDataCopyRange(data.get(), KrRange{1, 1}, a.out()));
  // The range asks for five bytes of a one-byte value. Clamped to one, it gives the shared value
  // for 200 even though the source is mutable.
  ASSERT_TRUE(KrDataCopyRange(other.get(), KrRange{0, 5}, c.out()));
  EXPECT_EQ(a.get(), c.get());
  EXPECT_EQ(BytesOf(a.get()), Bytes{200});
  EXPECT_FALSE(KrDataIsMutable(c.get()));
}

TEST_F(DataTest, RangeCopiesClampTheirRange) {
  struct Case {
    KrRange range;
    Bytes expected;
  };
  // Offset and length together can exceed 32 bits. For {3, UINT32_MAX} a 32-bit sum would wrap to
  // 2, before the offset, but the range must still reach the end and give the last byte. An offset
  // at or past the end gives nothing.
  const Case kCases[] = {
      {{1, 2}, {2, 3}},          {{2, 100}, {3, 4}},        {{0, UINT32_MAX}, {1, 2, 3, 4}},
      {{4, 1}, {}},              {{9, 9}, {}},              {{UINT32_MAX, UINT32_MAX}, {}},
      {{3, UINT32_MAX}, {4}},
  };
  KrAutoValue<__KrData> data(Mutable({1, 2, 3, 4}));
  for (const Case &c : kCases) {
    KrAutoValue<__KrData> copy;
    ASSERT_TRUE(KrDataCopyRange(data.get(), c.range, copy.out()));
    EXPECT_EQ(BytesOf(copy.get()), c.expected) << c.range.offset << "+" << c.range.length;
    EXPECT_FALSE(KrDataIsMutable(copy.get()));
    if (c.expected.empty()) {
      EXPECT_EQ(copy.get(), kKrEmptyData);
    }
  }
  KrAutoValue<__KrData> source(Immutable({5, 6, 7})), released;
  // The extra retain gives the call a reference of its own to use up. The count of 1 afterwards
  // shows that it released exactly that one.
  ASSERT_TRUE(KrDataCopyRangeAndRelease(KrValueRetain(source.get()), KrRange{1, 2}, released.out()));
  EXPECT_EQ(BytesOf(released.get()), (Bytes{6, 7}));
  EXPECT_EQ(KrValueGetRetainCount(source.get()), 1u);
}

TEST_F(DataTest, MutationsChangeTheRightBytes) {
  struct Case {
    const char *name;
    Bytes start;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    bool (*change)(__KrData *data);
    Bytes expected;
  };
  // Being static, these arrays can be used in the lambdas without a capture.
  static const unsigned char kNines[] = {9, 9};
  static const unsigned char kSevenEightNine[] = {7, 8, 9};
  // When a value is its own source, the bytes must be read as they were before the change: {1, 2}
  // inserted into itself at 1 gives 1 1 2 2. The last case goes further and passes a pointer into
  // the value's own buffer, which would go stale if the buffer moved before the bytes were read.
  const Case kCases[] = {
      {"insert bytes", {1, 2, 3}, [](__KrData *d) { return KrDataInsertBytes(d, 1, kNines, 2); }, {1, 9, 9, 2, 3}},
      {"insert at the end", {1, 2}, [](__KrData *d) { return KrDataInsertBytes(d, 2, kNines, 1); }, {1, 2, 9}},
      {"insert past the end", {1, 2}, [](__KrData *d) { return KrDataInsertBytes(d, 7, kNines, 1); }, {1, 2, 9}},
      {"replace by more", {1, 2, 3},
       [](__KrData *d) { return KrDataReplaceBytes(d, KrRange{1, 1}, kSevenEightNine, 3); }, {1, 7, 8, 9, 3}},
      {"replace by none", {1, 2, 3}, [](__KrData *d) { return KrDataReplaceBytes(d, KrRange{1, 1}, nullptr, 0); },
       {1, 3}},
      {"replace by fewer", {1, 2, 3, 4, 5},
       [](__KrData *d) { return KrDataReplaceBytes(d, KrRange{1, 3}, kNines, 1); }, {1, 9, 5}},
      {"replace the tail", {1, 2, 3},
       [](__KrData *d) { return KrDataReplaceBytes(d, KrRange{1, UINT32_MAX}, kNines, 2); }, {1, 9, 9}},
      {"remove", {1, 2, 3, 4}, [](__KrData *d) { return KrDataRemove(d, KrRange{1, 2}); }, {1, 4}},
      {"remove beyond the length", {1, 2, 3}, [](__KrData *d) { return KrDataRemove(d, KrRange{5, 2}); }, {1, 2, 3}},
      {"remove with a wrapping end", {1, 2, 3},
       [](__KrData *d) { return KrDataRemove(d, KrRange{1, UINT32_MAX}); }, {1}},
      {"append bytes", {1}, [](__KrData *d) { return KrDataAppendBytes(d, kNines, 2); }, {1, 9, 9}},
      {"append byte", {}, [](__KrData *d) { return KrDataAppendByte(d, 4); }, {4}},
      {"prepend bytes", {1}, [](__KrData *d) { return KrDataPrependBytes(d, kSevenEightNine, 3); }, {7, 8, 9, 1}},
      {"prepend byte", {1, 2}, [](__KrData *d) { return KrDataPrependByte(d, 0); }, {0, 1, 2}},
      {"pad", {1}, [](__KrData *d) { return KrDataPad(d, 0xAA, 3); }, {1, 0xAA, 0xAA, 0xAA}},
      {"reverse", {1, 2, 3, 4}, [](__KrData *d) { return KrDataReverse(d); }, {4, 3, 2, 1}},
      {"insert itself", {1, 2}, [](__KrData *d) { return KrDataInsert(d, 1, d); }, {1, 1, 2, 2}},
      {"append itself", {1, 2}, [](__KrData *d) { return KrDataAppend(d, d); }, {1, 2, 1, 2}},
      {"prepend itself", {1, 2}, [](__KrData *d) { return KrDataPrepend(d, d); }, {1, 2, 1, 2}},
      {"replace by itself", {1, 2, 3}, [](__KrData *d) { return KrDataReplace(d, KrRange{1, 1}, d); },
       {1, 1, 2, 3, 3}},
      {"append its own bytes", {1, 2, 3},
       [](__KrData *d) { return KrDataAppendBytes(d, KrDataGetBytePtr(d) + 1, 2); }, {1, 2, 3, 2, 3}},
  };
  // Each change runs on every form a mutable value takes: direct with room to
  // spare, direct with an exact buffer, sharing bytes with another holder, and
  // sharing bytes no one else holds.
  enum Form { kRoomy, kExact, kShared, kSoleSharer };
  const char *const kFormNames[] = {"roomy", "exact", "shared", "sole sharer"};
  for (const Case &c : kCases) {
    for (Form form : {kRoomy, kExact, kShared, kSoleSharer}) {
      KrAutoValue<__KrData> data, original;
      switch (form) {
        case kRoomy: data.reset(Mutable(c.start)); break;
        // A value with no other holder is made mutable in place, as
        // AndReleaseFormsWorkInPlaceForTheOnlyHolder shows, so it keeps the buffer made for
        // exactly these bytes.
        case kExact: ASSERT_TRUE(KrDataMutableCopyAndRelease(Immutable(c.start), data.out())); break;
        case kShared:
        case kSoleSharer:
          original.reset(Immutable(c.start));
          ASSERT_TRUE(KrDataMutableCopy(original.get(), data.out()));
          // Dropping the source leaves the mutable value as the last holder of the bytes it
          // shared.
          if (form == kSoleSharer) original.reset();
          break;
      }
      std::string context = std::string(c.name) + ", " + kFormNames[form];
      ASSERT_TRUE(c.change(data.get())) << context;
      EXPECT_EQ(BytesOf(data.get()), c.expected) << context;
      // Only the kShared form still has a source here. Its bytes must be untouched, or the change
      // was written into the shared buffer.
      if (original) {
        EXPECT_EQ(BytesOf(original.get()), c.start) << context << " changed its source";
      }
    }
  }
}

TEST_F(DataTest, OtherValuesInsertAppendAndReplace) {
  KrAutoValue<__KrData> data(Mutable({1, 2})), other(Immutable({8, 9}));
  ASSERT_TRUE(KrDataAppend(data.get(), other.get()));
  ASSERT_TRUE(KrDataPrepend(data.get(), other.get()));
  ASSERT_TRUE(KrDataInsert(data.get(), 2, other.get()));
  // The append gives 1 2 8 9, the prepend 8 9 1 2 8 9, and the insertion at 2 puts another 8 9
  // before the 1.
  EXPECT_EQ(BytesOf(data.get()), (Bytes{8, 9, 8, 9, 1, 2, 8, 9}));
  // Replacing by empty data removes the range, here the first six of eight bytes.
  ASSERT_TRUE(KrDataReplace(data.get(), KrRange{0, 6}, kKrEmptyData));
  EXPECT_EQ(BytesOf(data.get()), (Bytes{8, 9}));
}

TEST_F(DataTest, ManyAppendsKeepEveryByte) {
  KrAutoValue<__KrData> data(Mutable({}));
  Bytes expected;
  for (int i = 0; i < 1000; ++i) {
    // Growing by one byte at a time makes the buffer outgrow its room again and again, so a growth
    // that lost or moved bytes would show. The cast wraps at 256, so the pattern repeats.
    ASSERT_TRUE(KrDataAppendByte(data.get(), static_cast<unsigned char>(i)));
    expected.push_back(static_cast<unsigned char>(i));
  }
  EXPECT_EQ(BytesOf(data.get()), expected);
}

TEST_F(DataTest, LengthsPastFourGigabytesFailAsOutOfMemory) {
  KrAutoValue<__KrData> data(Mutable({1, 2}));
  // The new length would be 2 + UINT32_MAX, which wraps to 1 in 32 bits. The call has to refuse it
  // before it changes anything, as the last check of this test confirms.
  EXPECT_FALSE(KrDataPad(data.get(), 0, UINT32_MAX));
  __KrError *error = nullptr;
  // Catching hands over the pending error along with a reference, which the test then has to
  // release.
  ASSERT_TRUE(KrErrorCatch(error));
  EXPECT_EQ(error, kKrOutOfMemoryError);
  KrValueRelease(error);
  EXPECT_EQ(BytesOf(data.get()), (Bytes{1, 2}));
}

TEST_F(DataTest, CopiesKeepTheirContentWhenTheMutableValueChanges) {
  KrAutoValue<__KrData> data(Mutable({1, 2, 3})), copy, again, mutable_copy;
  ASSERT_TRUE(KrDataCopy(data.get(), copy.out()));
  ASSERT_TRUE(KrDataCopy(data.get(), again.out()));
  // As long as the mutable value stays unchanged, a second copy is the first one again with one
  // more reference.
  EXPECT_EQ(copy.get(), again.get()) << "no change between the copies";
  EXPECT_FALSE(KrDataIsMutable(copy.get()));
  ASSERT_TRUE(KrDataMutableCopy(data.get(), mutable_copy.out()));
  EXPECT_EQ(KrDataGetBytePtr(mutable_copy.get()), KrDataGetBytePtr(copy.get())) << "shared, not copied";

  // Three values now share one buffer. Each change has to give the changed value its own bytes
  // first, or the others would change with it.
  ASSERT_TRUE(KrDataAppendByte(data.get(), 4));
  ASSERT_TRUE(KrDataRemove(mutable_copy.get(), KrRange{0, 1}));
  EXPECT_EQ(BytesOf(copy.get()), (Bytes{1, 2, 3}));
  EXPECT_EQ(BytesOf(data.get()), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(BytesOf(mutable_copy.get()), (Bytes{2, 3}));

  KrAutoValue<__KrData> after;
  ASSERT_TRUE(KrDataCopy(data.get(), after.out()));
  // The change ends the sharing with the earlier copy, so the next copy must be a new value with
  // the new bytes.
  EXPECT_NE(after.get(), copy.get());
  EXPECT_EQ(BytesOf(after.get()), (Bytes{1, 2, 3, 4}));
}

TEST_F(DataTest, CopyOfAnEmptyMutableValueIsTheEmptyConstant) {
  KrAutoValue<__KrData> data(Mutable({})), copy;
  ASSERT_TRUE(KrDataCopy(data.get(), copy.out()));
  EXPECT_EQ(copy.get(), kKrEmptyData);
  // The copy is the shared empty constant, and this append must not write into it; otherwise all
  // holders of empty data would see one byte.
  ASSERT_TRUE(KrDataAppendByte(data.get(), 1));
  EXPECT_TRUE(KrDataIsEmpty(kKrEmptyData));
}

TEST_F(DataTest, CopyAndReleaseOfASharedMutableValueLeavesOneReference) {
  __KrData *data = Mutable({1, 2});
  KrValueRetain(data);  // another holder
  __KrData *copy = nullptr;
  // With two holders the value cannot be made immutable in place, since the other holder still
  // expects a mutable one. The call makes a separate copy and gives up one of the two references.
  ASSERT_TRUE(KrDataCopyAndRelease(data, copy));
  EXPECT_NE(copy, data);
  EXPECT_FALSE(KrDataIsMutable(copy));
  EXPECT_EQ(KrValueGetRetainCount(data), 1u);
  // The caller's reference and the one the mutable value shares its bytes through.
  EXPECT_EQ(KrValueGetRetainCount(copy), 2u);
  // Freeing the mutable value also drops the reference it kept on the shared bytes, which takes
  // the copy's count from 2 to 1.
  KrValueRelease(data);
  EXPECT_EQ(KrValueGetRetainCount(copy), 1u);
  EXPECT_EQ(BytesOf(copy), (Bytes{1, 2}));
  KrValueRelease(copy);
}

TEST_F(DataTest, AndReleaseFormsWorkInPlaceForTheOnlyHolder) {
  __KrData *data = Mutable({1, 2});
  __KrData *result = nullptr;
  ASSERT_TRUE(KrDataCopyAndRelease(data, result));
  // With a single reference nobody else can notice, so the same object changes from mutable to
  // immutable, and back again in the next call.
  EXPECT_EQ(result, data);
  EXPECT_FALSE(KrDataIsMutable(result));
  __KrData *again = nullptr;
  ASSERT_TRUE(KrDataMutableCopyAndRelease(result, again));
  EXPECT_EQ(again, data);
  EXPECT_TRUE(KrDataIsMutable(again));
  ASSERT_TRUE(KrDataAppendByte(again, 3));
  EXPECT_EQ(BytesOf(again), (Bytes{1, 2, 3}));
  KrValueRelease(again);

  // A shared constant is never made mutable in place.
  __KrData *empty = KrValueRetain(kKrEmptyData);
  __KrData *fresh = nullptr;
  ASSERT_TRUE(KrDataMutableCopyAndRelease(empty, fresh));
  EXPECT_NE(fresh, kKrEmptyData);
  EXPECT_TRUE(KrDataIsMutable(fresh));
  EXPECT_FALSE(KrDataIsMutable(kKrEmptyData));
  KrValueRelease(fresh);
}

TEST_F(DataTest, AnInternedValueKeepsItsBytesAndItsEntry) {
  // The table finds an entry by the hash of its bytes, so a value emptied while
  // interned may be missed on removal; many contents make a miss show.
  uint32_t entries = KrInterTableGetCount();
  for (unsigned char i = 0; i < 64; ++i) {
    // The first byte differs in every round, so no two rounds share a content and each one has to
    // add an entry of its own.
    const Bytes content = {i, static_cast<unsigned char>(i * 7), 0x55};
    KrAutoValue<__KrData> data(Mutable(content));
    __KrValue *interned = nullptr;
    ASSERT_TRUE(KrValueInter(data.get(), interned));
    EXPECT_EQ(KrInterTableGetCount(), entries + 1);
    KrValueRelease(interned);  // now only the mutable value holds it
    // The bytes are shared with the interned value, which only data still holds. Taking them over
    // in place would change an entry under its hash, so the change has to leave the entry whole
    // until it is removed.
    ASSERT_TRUE(KrDataAppendByte(data.get(), 7));
    EXPECT_EQ(BytesOf(data.get()), (Bytes{content[0], content[1], content[2], 7}));
    data.reset();
    ASSERT_EQ(KrInterTableGetCount(), entries) << "the interned value left the table when it was freed";

    KrAutoValue<__KrData> same(Immutable(content));
    KrAutoValue<> found;
    ASSERT_TRUE(KrValueInter(same.get(), found.out()));
    // With the old entry gone, nothing equal is in the table, and the new value becomes the
    // interned one itself.
    EXPECT_EQ(found.get(), same.get());
  }
}

TEST_F(DataTest, InterningAMutableValueLeavesItMutable) {
  KrAutoValue<__KrData> data(Mutable({1})), other(Immutable({1}));
  KrAutoValue<> first, second;
  ASSERT_TRUE(KrValueInter(data.get(), first.out()));
  ASSERT_TRUE(KrValueInter(other.get(), second.out()));
  // Equal contents give one object, whether the value that was interned is mutable or not.
  EXPECT_EQ(first.get(), second.get());
  EXPECT_TRUE(KrDataIsMutable(data.get()));
}

TEST_F(DataTest, AnInternedValueIsNeverMadeMutableInPlace) {
  __KrValue *interned = nullptr;
  ASSERT_TRUE(KrValueInterAndRelease(Immutable({3, 1, 4}), interned));
  // The count is 1 although the value is in the table, so the table holds no counted reference. A
  // count of 1 therefore does not prove that a value may be changed in place.
  ASSERT_EQ(KrValueGetRetainCount(interned), 1u);
  __KrData *copy = nullptr;
  ASSERT_TRUE(KrDataMutableCopyAndRelease(static_cast<__KrData *>(interned), copy));
  EXPECT_NE(static_cast<__KrValue *>(copy), interned);
  EXPECT_TRUE(KrDataIsMutable(copy));
  EXPECT_EQ(BytesOf(copy), (Bytes{3, 1, 4}));
  KrValueRelease(copy);
}

TEST_F(DataTest, ValueCoreAnswers) {
  KrAutoValue<__KrData> a(Immutable({1, 2, 3})), b(Mutable({1, 2, 3})), c(Immutable({1, 2, 4}));
  EXPECT_TRUE(KrValueIsEqualTo(a.get(), b.get()));
  // Values that are equal must hash alike, and being mutable or immutable may not enter into the
  // hash.
  EXPECT_EQ(KrValueHash(a.get()), KrValueHash(b.get()));
  EXPECT_EQ(KrValueHash(a.get()), KrHashBytes(BytesOf(a.get()).data(), 3));
  EXPECT_FALSE(KrValueIsEqualTo(a.get(), c.get()));
  EXPECT_EQ(KrTestDescription(a.get()), "<data: 3 B>");
  EXPECT_EQ(KrTestDescription(kKrEmptyData), "<data: 0 B>");
  KrAutoValue<> copy;
  ASSERT_TRUE(KrValueCopy(b.get(), copy.out()));
  EXPECT_EQ(BytesOf(static_cast<__KrData *>(copy.get())), (Bytes{1, 2, 3}));
  // Copying through the value core gives an immutable value even when the source is mutable.
  EXPECT_FALSE(KrDataIsMutable(static_cast<__KrData *>(copy.get())));
}

TEST_F(DataTest, CompareIsBytewiseThenByLength) {
  struct Case {
    Bytes a;
    Bytes b;
    int sign;
  };
  // The first differing byte decides before the length does, and bytes count as unsigned: FF comes
  // after 01 00, though as a signed char it would be -1 and come first. When one value begins the
  // other, the shorter comes first.
  const Case kCases[] = {
      {{1, 2}, {1, 2, 3}, -1}, {{1, 3}, {1, 2, 3}, 1}, {{1, 2, 3}, {1, 2, 3}, 0},
      {{}, {}, 0},             {{}, {0}, -1},          {{0xFF}, {0x01, 0x00}, 1},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrData> a(Immutable(c.a)), b(Mutable(c.b));
    int32_t order = KrDataCompareTo(a.get(), b.get());
    // Only the sign of the answer is fixed, so it is reduced to -1, 0 or 1 before the comparison.
    EXPECT_EQ((order > 0) - (order < 0), c.sign);
    EXPECT_EQ(KrDataIsEqualTo(a.get(), b.get()), c.sign == 0);
  }
}

TEST_F(DataTest, SearchesReportPositionsWithinTheRange) {
  // first and last count from the start of the range, not of the data. In 1 2 3 2 the range {2, 2}
  // covers 3 2, so the match at index 3 is reported as 1.
  struct Case {
    Bytes needle;
    KrRange range;
    bool first_found;
    uint32_t first;
    bool last_found;
    uint32_t last;
  };
  // The haystack is 1 2 3 2.
  const Case kCases[] = {
      {{2}, {2, 2}, true, 1, true, 1},
      {{2}, {0, 1}, false, 0, false, 0},
      {{2}, {0, UINT32_MAX}, true, 1, true, 3},
      {{3, 2}, {0, 4}, true, 2, true, 2},  // a match at the end
      {{3, 2}, {0, 3}, false, 0, false, 0},  // the match runs out of the range
      {{1, 2, 3, 2}, {0, 4}, true, 0, true, 0},
      {{1, 2, 3, 2, 1}, {0, 4}, false, 0, false, 0},  // longer than the range
      {{}, {0, 4}, false, 0, false, 0},
      {{2}, {4, 3}, false, 0, false, 0},  // empty range at the end
      {{2}, {9, 1}, false, 0, false, 0},
      {{4}, {0, 4}, false, 0, false, 0},
  };
  KrAutoValue<__KrData> haystack(Immutable({1, 2, 3, 2}));
  for (const Case &c : kCases) {
    KrAutoValue<__KrData> needle(Immutable(c.needle));
    // 77 is no possible position in four bytes, so an offset that was left unset cannot pass for a
    // found one.
    uint32_t first = 77, last = 77;
    EXPECT_EQ(KrDataFirstIndexOf(haystack.get(), needle.get(), c.range, first), c.first_found);
    EXPECT_EQ(KrDataLastIndexOf(haystack.get(), needle.get(), c.range, last), c.last_found);
    if (c.first_found) {
      EXPECT_EQ(first, c.first);
    }
    if (c.last_found) {
      EXPECT_EQ(last, c.last);
    }
  }
  // A search that finds nothing resets the first-index offset.
  KrAutoValue<__KrData> absent(Immutable({9}));
  uint32_t offset = 77;
  EXPECT_FALSE(KrDataFirstIndexOf(haystack.get(), absent.get(), KrRange{0, 4}, offset));
  EXPECT_EQ(offset, 0u);
}

TEST_F(DataTest, ContainmentTestsAnswerAlikeThroughSharedBytes) {
  struct Case {
    Bytes needle;
    bool contains;
    bool begins;
    bool ends;
  };
  // Empty data is contained in every value here and also begins and ends it, whereas the index
  // searches above report an empty needle as not found.
  const Case kCases[] = {
      {{}, true, true, true},           {{1, 2}, true, true, false},   {{2, 3}, true, false, true},
      {{1, 2, 3}, true, true, true},    {{1, 2, 3, 4}, false, false, false}, {{3, 1}, false, false, false},
      {{2}, true, false, false},
  };
  KrAutoValue<__KrData> data(Immutable({1, 2, 3})), shared;
  // The mutable copy shares the bytes of data, so each question is asked of a value holding its
  // bytes directly and of one that reads them through another.
  ASSERT_TRUE(KrDataMutableCopy(data.get(), shared.out()));
  for (const Case &c : kCases) {
    KrAutoValue<__KrData> needle(Immutable(c.needle)), mutable_needle(Mutable(c.needle));
    for (__KrData *haystack : {data.get(), shared.get()}) {
      EXPECT_EQ(KrDataContains(haystack, needle.get()), c.contains);
      EXPECT_EQ(KrDataBeginsWith(haystack, mutable_needle.get()), c.begins);
      EXPECT_EQ(KrDataEndsWith(haystack, needle.get()), c.ends);
    }
  }
}

}  // namespace
