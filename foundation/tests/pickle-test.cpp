// Pickles: every field kind written and read back, the byte layout of varints,
// values and typeinfos, and truncated or corrupted input at every offset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "foundation-fixture.h"
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/pickle.h"
#include "foundation/proper-list.h"
#include "foundation/set.h"
#include "foundation/string.h"
#include "foundation/tests/pickle-sample.h"
#include "foundation/typeinfo.h"

namespace {

using Bytes = std::vector<unsigned char>;

class PickleTest : public KrFoundationTest {};

using namespace KrPickleSample;

// Returns a reference that the caller owns and must release or hand on. If creation fails, the
// expectation records it and the null pointer goes back to the caller. The length comes from
// strlen, so a zero byte in the text would end the name.
__KrName *NameOf(const char *text) {
  __KrName *name = nullptr;
  EXPECT_TRUE(KrNameCreateWithNativeChars(text, static_cast<uint32_t>(strlen(text)), name));
  return name;
}

__KrNumber *Integer(int32_t n) {
  __KrNumber *number = nullptr;
  EXPECT_TRUE(KrNumberCreateWithInteger(n, number));
  return number;
}

__KrNumber *Real(double x) {
  __KrNumber *number = nullptr;
  EXPECT_TRUE(KrNumberCreateWithReal(x, number));
  return number;
}

__KrString *Utf16(const char16_t *text) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithWString(text, string));
  return string;
}

// Allocates count * sizeof(T) bytes through KrMemoryNew. The samples need this allocator for their
// buffers because KrPickleRelease later disposes of them. The caller fills each slot before use.
template <typename T>
T *NewArray(uint32_t count) {
  void *block = nullptr;
  EXPECT_TRUE(KrMemoryNew(count * sizeof(T), block));
  return static_cast<T *>(block);
}

// A list holding a value of every kind the encoding has.
__KrValue *EveryValue() {
  KrAutoValue<__KrArray> array;
  EXPECT_TRUE(KrArrayCreateMutable(array.out()));
  KrAutoValue<__KrName> key_a(NameOf("a")), key_b(NameOf("B"));
  KrAutoValue<__KrString> text(KrTestString("x"));
  KrAutoValue<__KrNumber> one(Integer(1));
  EXPECT_TRUE(KrArrayStoreValue(array.get(), true, key_a.get(), one.get()));
  EXPECT_TRUE(KrArrayStoreValue(array.get(), true, key_b.get(), text.get()));
  KrAutoValue<__KrData> data;
  // The length is passed on its own because the first byte is zero, so a length taken with strlen
  // would be 0 instead of 3.
  EXPECT_TRUE(KrDataCreateWithBytes("\0\1\2", 3, data.out()));
  KrAutoValue<__KrProperList> inner;
  EXPECT_TRUE(KrProperListCreate(nullptr, 0, inner.out()));
  // Each entry owns one reference, which it releases on return. The shared constants and the
  // values held by other locals are therefore retained first, while a fresh number or name brings
  // its own reference.
  KrAutoValue<__KrValue> values[] = {
      KrAutoValue<__KrValue>(KrValueRetain(kKrNull)),    KrAutoValue<__KrValue>(KrValueRetain(kKrTrue)),
      KrAutoValue<__KrValue>(KrValueRetain(kKrFalse)),   KrAutoValue<__KrValue>(Integer(0)),
      KrAutoValue<__KrValue>(Integer(-1)),               KrAutoValue<__KrValue>(Integer(300)),
      KrAutoValue<__KrValue>(Integer(-2)),               KrAutoValue<__KrValue>(Integer(INT32_MIN)),
      KrAutoValue<__KrValue>(Integer(INT32_MAX)),        KrAutoValue<__KrValue>(Real(0.5)),
      KrAutoValue<__KrValue>(Real(-1e300)),              KrAutoValue<__KrValue>(NameOf("Name")),
      KrAutoValue<__KrValue>(Utf16(u"gr\u00FC\u00DFe \U0001F600")), KrAutoValue<__KrValue>(KrValueRetain(data.get())),
      KrAutoValue<__KrValue>(KrValueRetain(array.get())), KrAutoValue<__KrValue>(KrValueRetain(inner.get())),
      KrAutoValue<__KrValue>(KrValueRetain(kKrBooleanTypeInfo)),
  };
  // The raw pointers only borrow from the entries above. The list has to hold references of its
  // own, since those entries let go when the function returns.
  __KrValue *elements[std::size(values)];
  for (size_t i = 0; i < std::size(values); ++i) elements[i] = values[i].get();
  __KrProperList *list = nullptr;
  EXPECT_TRUE(KrProperListCreate(elements, static_cast<uint32_t>(std::size(values)), list));
  return list;
}

// Nests an optional string inside an alias inside a handler, so that one typeinfo makes the
// encoder recurse through three levels. The locals are released on return, and the caller owns
// only the handler.
__KrTypeInfo *HandlerType() {
  KrAutoValue<__KrTypeInfo> optional;
  EXPECT_TRUE(KrOptionalTypeInfoCreate(kKrStringTypeInfo, optional.out()));
  KrAutoValue<__KrName> alias_name(NameOf("my.alias"));
  KrAutoValue<__KrTypeInfo> alias;
  EXPECT_TRUE(KrAliasTypeInfoCreate(alias_name.get(), optional.get(), alias.out()));
  // One parameter for each of the three modes, so a mode that is lost or swapped in the encoding
  // changes the handler typeinfo.
  const KrHandlerTypeFieldInfo parameters[] = {{alias.get(), kKrHandlerTypeFieldModeIn},
                                               {kKrNumberTypeInfo, kKrHandlerTypeFieldModeInOut},
                                               {kKrDataTypeInfo, kKrHandlerTypeFieldModeOut}};
  __KrTypeInfo *handler = nullptr;
  EXPECT_TRUE(KrHandlerTypeInfoCreate(parameters, 3, kKrAnyTypeInfo, handler));
  return handler;
}

// Expects a zeroed sample, since it overwrites the slots without releasing what they held.
// Afterwards the sample owns its references and buffers, and KrPickleRelease is the way to let
// them go. Each count must match the number of slots filled in its buffer.
void FillSample(Sample &sample) {
  sample.byte = 0xA5;
  sample.uint = 4294967295u;
  sample.enumeration = 2;
  sample.value = EveryValue();
  sample.string = KrValueRetain(kKrEmptyString);
  sample.name = NameOf("field name");
  sample.typeinfo = HandlerType();
  sample.byte_count = 3;
  sample.bytes = NewArray<uint8_t>(3);
  // The zero sits in the middle on purpose: a byte buffer is written by its count, here 3, and
  // must not stop at a zero.
  memcpy(sample.bytes, "\xFF\0\x7F", 3);
  sample.uint_count = 5;
  sample.uints = NewArray<uint32_t>(5);
  // The numbers lie on both sides of a change in encoded length: 127 takes one byte, 128 and 300
  // take two, and 4294967295 takes five.
  const uint32_t uints[] = {0, 127, 128, 300, 4294967295u};
  memcpy(sample.uints, uints, sizeof uints);
  sample.value_count = 2;
  sample.values = NewArray<__KrValue *>(2);
  sample.values[0] = Real(3.25);
  sample.values[1] = KrTestString("second");
  sample.name_count = 1;
  sample.names = NewArray<__KrName *>(1);
  sample.names[0] = NameOf("only");
  sample.typeinfo_count = 2;
  sample.typeinfos = NewArray<__KrTypeInfo *>(2);
  sample.typeinfos[0] = KrValueRetain(kKrProperListTypeInfo);
  sample.typeinfos[1] = KrValueRetain(kKrNullTypeInfo);
  sample.inner_count = 2;
  sample.inners = NewArray<Inner>(2);
  sample.inners[0] = {7, KrTestString("seven")};
  sample.inners[1] = {8, KrTestString("eight")};
  sample.variant_count = 2;
  sample.variants = NewArray<void *>(2);
  // The first member of a variant is its tag, which selects the record layout: 3 goes with Counted
  // here and 7 with Labelled. The slots are untyped pointers, so a tag must agree with the struct
  // that was allocated.
  Counted *counted = NewArray<Counted>(1);
  *counted = {3, 42};
  Labelled *labelled = NewArray<Labelled>(1);
  *labelled = {7, NameOf("label"), 1};
  sample.variants[0] = counted;
  sample.variants[1] = labelled;
}

// Hands back the result of the pickle write and fills r_bytes whether or not it succeeded, so
// after a failure r_bytes holds whatever reached the stream. Tests that expect a failure look at
// the result only.
bool Write(const KrPickleRecordInfo *info, const void *record, Bytes &r_bytes) {
  KrAutoValue<__KrStream> stream;
  EXPECT_TRUE(KrMemoryOutputStreamCreate(stream.out()));
  bool ok = KrPickleWrite(stream.get(), info, record);
  void *bytes;
  size_t length;
  // Finishing the stream passes its buffer to this function, which copies the bytes into the
  // vector and then has to deallocate the buffer itself.
  EXPECT_TRUE(KrMemoryOutputStreamFinish(stream.get(), bytes, length));
  r_bytes.assign(static_cast<unsigned char *>(bytes), static_cast<unsigned char *>(bytes) + length);
  KrMemoryDeallocate(bytes);
  return ok;
}

// Reads into a record that the callers start off zeroed, so that after a failure a null slot shows
// that nothing was left behind.
bool Read(const Bytes &bytes, const KrPickleRecordInfo *info, void *record) {
  KrAutoValue<__KrStream> stream;
  EXPECT_TRUE(KrMemoryInputStreamCreate(bytes.data(), bytes.size(), stream.out()));
  return KrPickleRead(stream.get(), info, record);
}

// Whether every reference and buffer slot of a sample is empty.
bool Emptied(const Sample &s) {
  return s.value == nullptr && s.string == nullptr && s.name == nullptr && s.typeinfo == nullptr &&
         s.bytes == nullptr && s.uints == nullptr && s.values == nullptr && s.names == nullptr &&
         s.typeinfos == nullptr && s.inners == nullptr && s.variants == nullptr;
}

// The sample is released once it is written, so the result stands alone. Calling this repeatedly
// gives the same bytes, which the tests that cut or splice them by offset depend on.
Bytes SampleBytes() {
  Sample sample{};
  FillSample(sample);
  Bytes bytes;
  EXPECT_TRUE(Write(&kSampleInfo, &sample, bytes));
  KrPickleRelease(&kSampleInfo, &sample);
  return bytes;
}

TEST_F(PickleTest, EveryFieldKindRoundTrips) {
  Sample original{};
  FillSample(original);
  Bytes bytes;
  ASSERT_TRUE(Write(&kSampleInfo, &original, bytes));
  Sample copy{};
  ASSERT_TRUE(Read(bytes, &kSampleInfo, &copy));

  EXPECT_EQ(copy.byte, original.byte);
  EXPECT_EQ(copy.uint, original.uint);
  EXPECT_EQ(copy.enumeration, original.enumeration);
  EXPECT_TRUE(KrValueIsEqualTo(copy.value, original.value));
  // EveryValue makes the list with KrProperListCreate, which gives an immutable one, yet the
  // reader hands back a mutable list. Equality above does not look at that difference, so it is
  // checked on its own.
  EXPECT_TRUE(KrProperListIsMutable(static_cast<__KrProperList *>(copy.value)));
  EXPECT_TRUE(KrValueIsEqualTo(copy.string, kKrEmptyString));
  EXPECT_TRUE(KrValueIsEqualTo(copy.name, original.name));
  EXPECT_EQ(copy.typeinfo, original.typeinfo);  // typeinfos are interned
  // The counts are asserted rather than expected, because the comparisons that follow read that
  // many slots from the copy.
  ASSERT_EQ(copy.byte_count, 3u);
  EXPECT_EQ(memcmp(copy.bytes, original.bytes, 3), 0);
  ASSERT_EQ(copy.uint_count, 5u);
  EXPECT_EQ(memcmp(copy.uints, original.uints, 5 * sizeof(uint32_t)), 0);
  ASSERT_EQ(copy.value_count, 2u);
  for (uint32_t i = 0; i < 2; ++i) EXPECT_TRUE(KrValueIsEqualTo(copy.values[i], original.values[i]));
  ASSERT_EQ(copy.name_count, 1u);
  EXPECT_TRUE(KrValueIsEqualTo(copy.names[0], original.names[0]));
  ASSERT_EQ(copy.typeinfo_count, 2u);
  EXPECT_EQ(copy.typeinfos[0], kKrProperListTypeInfo);
  EXPECT_EQ(copy.typeinfos[1], kKrNullTypeInfo);
  ASSERT_EQ(copy.inner_count, 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(copy.inners[i].number, original.inners[i].number);
    EXPECT_TRUE(KrValueIsEqualTo(copy.inners[i].label, original.inners[i].label));
  }
  ASSERT_EQ(copy.variant_count, 2u);
  auto *counted = static_cast<Counted *>(copy.variants[0]);
  auto *labelled = static_cast<Labelled *>(copy.variants[1]);
  EXPECT_EQ(counted->tag, 3u);
  EXPECT_EQ(counted->count, 42u);
  EXPECT_EQ(labelled->tag, 7u);
  EXPECT_EQ(labelled->flag, 1);
  EXPECT_TRUE(KrValueIsEqualTo(labelled->name, static_cast<Labelled *>(original.variants[1])->name));

  // Writing the copy again must give identical bytes. This also catches a difference that the
  // comparisons above would miss, and shows that the encoding depends on the contents and not on
  // which objects hold them.
  Bytes again;
  EXPECT_TRUE(Write(&kSampleInfo, &copy, again));
  EXPECT_EQ(again, bytes);
  KrPickleRelease(&kSampleInfo, &copy);
  KrPickleRelease(&kSampleInfo, &original);
  EXPECT_TRUE(Emptied(copy));
  EXPECT_EQ(copy.value_count, 0u);
  EXPECT_EQ(copy.byte_count, 3u);  // byte and integer buffers keep their counts
  // A second release must be harmless even though byte_count is still 3, so the null buffer
  // pointer has to decide and not the count.
  KrPickleRelease(&kSampleInfo, &copy);
}

struct UIntRecord {
  uint32_t value;
};
// The empty entry at the end marks the end of the field table. The record info gives only the
// record's size and the table, with no number of fields.
const KrPickleRecordField kUIntFields[] = {FIELD(UInt, UIntRecord, value), {}};
const KrPickleRecordInfo kUIntInfo = {sizeof(UIntRecord), {kUIntFields}};

struct VarintCase {
  uint32_t value;
  Bytes bytes;
};

// Each byte carries seven bits, lowest group first, with the top bit set when more follow. For 300
// the low seven bits are 44, which with the top bit gives 0xAC, and 300 >> 7 leaves 0x02.
TEST_F(PickleTest, VarintsAreLittleEndianBase128) {
  const VarintCase cases[] = {
      {0, {0x00}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {300, {0xAC, 0x02}}, {4294967295u, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
  };
  for (const VarintCase &c : cases) {
    UIntRecord record{c.value};
    Bytes bytes;
    ASSERT_TRUE(Write(&kUIntInfo, &record, bytes));
    EXPECT_EQ(bytes, c.bytes) << c.value;
    UIntRecord back{};
    ASSERT_TRUE(Read(bytes, &kUIntInfo, &back));
    EXPECT_EQ(back.value, c.value);
  }
  // Groups beyond the fifth wrap round to the low bits.
  UIntRecord back{};
  // The sixth group would be shifted by 35, which wraps to 35 - 32 = 3, and 1 << 3 gives 8. The
  // reader accepts such input instead of failing.
  ASSERT_TRUE(Read({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, &kUIntInfo, &back));
  EXPECT_EQ(back.value, 8u);
}

struct ValueRecord {
  __KrValue *value;
};
const KrPickleRecordField kValueFields[] = {FIELD(Value, ValueRecord, value), {}};
const KrPickleRecordInfo kValueInfo = {sizeof(ValueRecord), {kValueFields}};

// Takes over the caller's reference and releases it after writing, so a freshly made value can be
// passed straight in. A shared constant has to be retained first.
Bytes ValueBytes(__KrValue *value) {
  ValueRecord record{value};
  Bytes bytes;
  EXPECT_TRUE(Write(&kValueInfo, &record, bytes));
  KrValueRelease(value);
  return bytes;
}

__KrValue *ListOf(std::initializer_list<int32_t> numbers) {
  KrAutoValue<__KrProperList> list;
  EXPECT_TRUE(KrProperListCreateMutable(list.out()));
  for (int32_t n : numbers) EXPECT_TRUE(KrProperListPushElementOntoBack(list.get(), KrAutoValue<>(Integer(n)).get()));
  return list.take();
}

// Integers with magnitude above 1 are a sign tag, 0x06 or 0x07, and a varint of the magnitude.
// INT32_MIN therefore carries 2147483648, whose fifth group is 2147483648 >> 28 = 8. Small
// constants such as 1 take a single byte.
TEST_F(PickleTest, ValueEncodings) {
  EXPECT_EQ(ValueBytes(Integer(300)), (Bytes{0x06, 0xAC, 0x02}));
  EXPECT_EQ(ValueBytes(Integer(-2)), (Bytes{0x07, 0x02}));
  EXPECT_EQ(ValueBytes(Integer(1)), (Bytes{0x04}));
  EXPECT_EQ(ValueBytes(Integer(INT32_MIN)), (Bytes{0x07, 0x80, 0x80, 0x80, 0x80, 0x08}));
  // A general real is its tag and the eight bytes of the IEEE double, most significant byte first:
  // 0.5 is 0x3FE0000000000000.
  EXPECT_EQ(ValueBytes(Real(0.5)), (Bytes{0x0B, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ValueBytes(Real(1.0)), (Bytes{0x09}));
  EXPECT_EQ(ValueBytes(Real(-0.0)), (Bytes{0x08}));
  // A list is its tag, the element count and then the elements in turn: 0x04 is the integer 1, and
  // 0x06 0x02 is the integer 2.
  EXPECT_EQ(ValueBytes(ListOf({1, 2})), (Bytes{0x10, 0x02, 0x04, 0x06, 0x02}));
  EXPECT_EQ(ValueBytes(KrValueRetain(kKrTrue)), (Bytes{0x01}));
  Bytes named = ValueBytes(KrValueRetain(kKrBooleanTypeInfo));
  const char boolean[] = "brindlex.lang.boolean";
  // The exported boolean typeinfo is written by name: code 18, the length and the characters. The
  // string typeinfo below is first resolved with KrTypeInfoGetBoundOrSelf and shrinks to one code
  // byte.
  Bytes expected = {18, static_cast<unsigned char>(strlen(boolean))};
  expected.insert(expected.end(), boolean, boolean + strlen(boolean));
  EXPECT_EQ(named, expected);
  EXPECT_EQ(ValueBytes(KrValueRetain(KrTypeInfoGetBoundOrSelf(kKrStringTypeInfo))), (Bytes{25}));
}

// Codes 20 to 28 run in the order of this table, so code 25 is constants[5], the string typeinfo.
// Reading gives the exported constant itself, while getting the single byte back takes its bound
// typeinfo.
TEST_F(PickleTest, BuiltinCodesReadBackAsTheExportedConstants) {
  __KrTypeInfo *const constants[] = {kKrAnyTypeInfo,    kKrNullTypeInfo, kKrBooleanTypeInfo,
                                     kKrNumberTypeInfo, kKrNameTypeInfo, kKrStringTypeInfo,
                                     kKrDataTypeInfo,   kKrArrayTypeInfo, kKrProperListTypeInfo};
  for (unsigned char code = 20; code <= 28; ++code) {
    ValueRecord record{};
    ASSERT_TRUE(Read({code}, &kValueInfo, &record));
    EXPECT_EQ(record.value, static_cast<__KrValue *>(constants[code - 20])) << int(code);
    EXPECT_EQ(ValueBytes(KrValueRetain(KrTypeInfoGetBoundOrSelf(constants[code - 20]))), Bytes{code});
    KrPickleRelease(&kValueInfo, &record);
  }
}

// Real(1.0) is written as 0x09, but the reader answers with the shared integer constant, so the
// test compares pointers. The second input is a NaN, which never equals itself and has to be
// tested with isnan.
TEST_F(PickleTest, RealOneReadsBackAsTheIntegerConstant) {
  ValueRecord record{};
  ASSERT_TRUE(Read({0x09}, &kValueInfo, &record));
  EXPECT_EQ(record.value, static_cast<__KrValue *>(kKrOne));
  KrPickleRelease(&kValueInfo, &record);
  ASSERT_TRUE(Read({0x0B, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0}, &kValueInfo, &record));
  EXPECT_TRUE(std::isnan(KrNumberFetchAsReal(static_cast<__KrNumber *>(record.value))));
  KrPickleRelease(&kValueInfo, &record);
}

TEST_F(PickleTest, EmptyStringsAndRecordArrays) {
  struct Record {
    __KrString *string;
    Inner *inners;
    uint32_t count;
  };
  const KrPickleRecordField fields[] = {FIELD(String, Record, string),
                                        ARRAY(RecordArray, Record, inners, count, &kInnerInfo), {}};
  const KrPickleRecordInfo info = {sizeof(Record), {fields}};
  Record record{KrValueRetain(kKrEmptyString), nullptr, 0};
  Bytes bytes;
  ASSERT_TRUE(Write(&info, &record, bytes));
  // One zero byte is the length of the string and the other the count of the array. Reading must
  // still produce a string object, as its length is asked for below.
  EXPECT_EQ(bytes, (Bytes{0x00, 0x00}));
  KrPickleRelease(&info, &record);
  Record back{};
  ASSERT_TRUE(Read(bytes, &info, &back));
  EXPECT_EQ(KrStringGetLength(back.string), 0u);
  EXPECT_EQ(back.count, 0u);
  KrPickleRelease(&info, &back);
}

TEST_F(PickleTest, UnwritableValuesFail) {
  KrAutoValue<__KrSet> set;
  ASSERT_TRUE(KrSetCreateSingleton(3, set.out()));
  // The record only borrows the set, which its holder releases, so there is no KrPickleRelease
  // here. A set has no encoding, and the write must report that through its result.
  ValueRecord record{set.get()};
  Bytes bytes;
  EXPECT_FALSE(Write(&kValueInfo, &record, bytes));

  static const KrValueCustomCallbacks callbacks = {};
  KrAutoValue<__KrTypeInfo> custom;
  ASSERT_TRUE(KrCustomTypeInfoCreate(kKrAnyTypeInfo, &callbacks, custom.out()));
  struct TypeRecord {
    __KrTypeInfo *typeinfo;
  } typed{custom.get()};
  const KrPickleRecordField fields[] = {FIELD(TypeInfo, TypeRecord, typeinfo), {}};
  const KrPickleRecordInfo info = {sizeof(TypeRecord), {fields}};
  EXPECT_FALSE(Write(&info, &typed, bytes));

  // A variant tag that is missing from the table, or has no descriptor.
  for (uint32_t tag : {4u, 9u}) {
    // The element and the pointer array live on the stack and the other references are borrowed
    // constants, so this sample must not go to KrPickleRelease. Those fields are filled in so that
    // the variant tag is the only thing wrong with the record.
    Counted element{tag, 1};
    void *elements[] = {&element};
    Sample sample{};
    sample.variants = elements;
    sample.variant_count = 1;
    sample.value = kKrNull;
    sample.string = kKrEmptyString;
    sample.name = kKrEmptyName;
    sample.typeinfo = kKrAnyTypeInfo;
    EXPECT_FALSE(Write(&kSampleInfo, &sample, bytes)) << tag;
  }
}

TEST_F(PickleTest, UnknownTagsFailTheRead) {
  // The longer cases place the bad code inside a value: 0x10 0x01 0x20 is a list of one element
  // with the unknown tag 32. In 19, 29 the code 29 is refused inside an optional, although it
  // reads without failure on its own below.
  const Bytes cases[] = {{32}, {0xFF}, {0x10, 0x01, 0x20}, {17, 0x01, 'a', 32}, {19, 29}, {30, 0x01, 0x00, 31, 20}};
  for (const Bytes &bytes : cases) {
    ValueRecord record{};
    EXPECT_FALSE(Read(bytes, &kValueInfo, &record)) << int(bytes[0]);
    EXPECT_EQ(record.value, nullptr);
  }
  // Record and error typeinfos carry nothing and leave the slot empty.
  ValueRecord record{};
  EXPECT_TRUE(Read({29}, &kValueInfo, &record));
  EXPECT_EQ(record.value, nullptr);
}

// The sample with its variant array replaced by one element of the given tag.
Bytes WithVariantTag(const Bytes &sample, uint32_t variant_offset, unsigned char tag) {
  // Keeps the bytes before the variant array and writes a new one: count 1, the tag, then 0x05.
  // For tag 3 that last byte is the count member of a Counted.
  Bytes bytes(sample.begin(), sample.begin() + variant_offset);
  bytes.insert(bytes.end(), {0x01, tag, 0x05});
  return bytes;
}

TEST_F(PickleTest, VariantTagsOutsideTheTableFailAndLeaveNothing) {
  Bytes sample = SampleBytes();
  Sample probe{};
  FillSample(probe);
  // Setting the count to 0 leaves the buffer in place but writes the array as a single zero byte.
  // The count goes back to 2 before the release, so that both elements are let go with the buffer.
  probe.variant_count = 0;
  Bytes without;
  ASSERT_TRUE(Write(&kSampleInfo, &probe, without));
  probe.variant_count = 2;
  KrPickleRelease(&kSampleInfo, &probe);
  // The variant array is the last field, so with no elements its count is the final byte and size
  // - 1 is where the array starts. The offset also fits the full sample, because everything before
  // it is the same.
  uint32_t variant_offset = static_cast<uint32_t>(without.size() - 1);
  for (unsigned char tag : {4, 9}) {
    Sample record{};
    EXPECT_FALSE(Read(WithVariantTag(sample, variant_offset, tag), &kSampleInfo, &record));
    EXPECT_TRUE(Emptied(record));
  }
  // The same splice with a known tag succeeds, which shows that the tags made the reads above fail
  // and not the cut itself.
  Sample record{};
  ASSERT_TRUE(Read(WithVariantTag(sample, variant_offset, 3), &kSampleInfo, &record));
  EXPECT_EQ(static_cast<Counted *>(record.variants[0])->count, 5u);
  KrPickleRelease(&kSampleInfo, &record);
}

TEST_F(PickleTest, TruncationAtEveryOffsetFailsWithNothingPending) {
  Bytes bytes = SampleBytes();
  // Stops one byte short of the full length, as the complete bytes would be read without failure.
  // A short read must answer false, leave the slots empty and raise no error.
  for (size_t length = 0; length < bytes.size(); ++length) {
    Bytes cut(bytes.begin(), bytes.begin() + length);
    Sample record{};
    EXPECT_FALSE(Read(cut, &kSampleInfo, &record)) << length;
    EXPECT_TRUE(Emptied(record)) << length;
    if (KrTestDropError()) ADD_FAILURE() << "error pending at " << length;
  }
}

TEST_F(PickleTest, CorruptedBytesNeverCrash) {
  Bytes bytes = SampleBytes();
  for (size_t offset = 0; offset < bytes.size(); ++offset) {
    // 0x01 changes the lowest bit, 0x80 the bit that says whether a varint goes on, and 0xFF the
    // whole byte. Some changes still give a readable record, so only a failed read has to leave
    // the sample empty.
    for (unsigned char mask : {0x01, 0x80, 0xFF}) {
      Bytes corrupt = bytes;
      corrupt[offset] ^= mask;
      Sample record{};
      if (!Read(corrupt, &kSampleInfo, &record)) {
        EXPECT_TRUE(Emptied(record)) << offset;
      }
      // The release runs after success and failure alike, which relies on failed reads leaving
      // null slots. Resetting the error keeps one offset from affecting the next.
      KrPickleRelease(&kSampleInfo, &record);
      KrErrorReset();
    }
  }
}

TEST_F(PickleTest, HugeCountsFailBeforeAllocating) {
  struct Record {
    __KrValue **values;
    uint32_t count;
  };
  const KrPickleRecordField fields[] = {ARRAY(ValueArray, Record, values, count, nullptr), {}};
  const KrPickleRecordInfo info = {sizeof(Record), {fields}};
  Record record{};
  // The count decodes to 4294967295 with a single byte of input behind it. The reader has to
  // refuse it without trying to allocate that many slots.
  EXPECT_FALSE(Read({0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00}, &info, &record));
  EXPECT_EQ(record.values, nullptr);
  ValueRecord value{};
  EXPECT_FALSE(Read({14, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00}, &kValueInfo, &value));
  // Four groups of seven set bits give 2^28 - 1 = 268435455, with no content after them.
  EXPECT_FALSE(Read({13, 0xFF, 0xFF, 0xFF, 0x7F}, &kValueInfo, &value));
  EXPECT_EQ(value.value, nullptr);
}

TEST_F(PickleTest, DeepNestingFailsWithoutExhaustingTheStack) {
  Bytes bytes;
  // Two bytes open a list of one element, so 400000 bytes nest 200000 lists. The reader has to
  // give up at some depth, since following the nesting by recursion would use up the stack.
  for (int i = 0; i < 200000; ++i) bytes.insert(bytes.end(), {0x10, 0x01});
  bytes.push_back(0x00);
  ValueRecord record{};
  EXPECT_FALSE(Read(bytes, &kValueInfo, &record));
  Bytes optional(200000, 19);
  optional.push_back(20);
  EXPECT_FALSE(Read(optional, &kValueInfo, &record));
  EXPECT_EQ(record.value, nullptr);
}

// Two releases in a row on a record that was never filled: null slots and zero counts must be
// accepted both times.
TEST_F(PickleTest, ReleasingAZeroRecordDoesNothing) {
  Sample record{};
  KrPickleRelease(&kSampleInfo, &record);
  KrPickleRelease(&kSampleInfo, &record);
  EXPECT_TRUE(Emptied(record));
}

}  // namespace
