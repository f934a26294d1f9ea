// Value tests, legacy text, sequences, joins, the script-object handle and
// the two stored forms of arrays.
#include "engine/runtime/value-utilities.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/objects/io.h"
#include "engine/objects/object-stream.h"
#include "engine/objects/tests/stream-bytes.h"
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/list.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/tests/capped-memory.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

class ValueUtilitiesTest : public KrFoundationTest {
 protected:
  void SetUp() override { KrSwapByteOrder = 1; }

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
  EXPECT_FALSE(KrValueIsEmpty(*zero));
  EXPECT_TRUE(KrValueIsEmpty(kKrEmptyData));
  EXPECT_TRUE(KrValueIsEmpty(kKrNull));
  EXPECT_FALSE(KrValueIsEmpty(kKrFalse));
  EXPECT_TRUE(KrValueIsArray(kKrEmptyArray));
  struct Case {
    __KrValue *value;
    const char *text;
  };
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
  const Case kCases[] = {{{"1", "2", "3"}, true, true, 1},
                         {{"0", "1", "2"}, false, true, 0},
                         {{"1", "2", "4"}, false, false, 0},
                         {{"01", "2"}, false, false, 0},
                         {{"1", "x"}, false, false, 0},
                         {{}, false, false, 0}};
  for (const Case &item : kCases) {
    KrAutoValue<__KrArray> array(ArrayWithKeys(item.keys));
    EXPECT_EQ(KrArrayIsSequence(*array), item.sequence);
    int32_t start = -99;
    EXPECT_EQ(KrArrayGetSequenceStart(*array, start), item.has_start);
    if (item.has_start) EXPECT_EQ(start, item.start);
  }
  int32_t integer;
  KrAutoValue<__KrName> minus(Key("-12"));
  ASSERT_TRUE(KrArrayKeyToInteger(*minus, integer));
  EXPECT_EQ(integer, -12);
}

TEST_F(ValueUtilitiesTest, JoinsAndListAppends) {
  KrAutoValue<__KrArray> array(ArrayWithKeys({"a", "b"}));
  KrAutoValue<__KrString> joined;
  ASSERT_TRUE(KrArrayJoinValues(*array, ';', joined.out()));
  EXPECT_TRUE(KrTestText(*joined) == "a;b" || KrTestText(*joined) == "b;a");
  KrAutoValue<__KrList> list;
  ASSERT_TRUE(KrListCreateMutable(',', list.out()));
  ASSERT_TRUE(KrListAppendInteger(*list, -5));
  ASSERT_TRUE(KrListAppendUnsigned(*list, 4000000000u));
  ASSERT_TRUE(KrListAppendCString(*list, nullptr));
  ASSERT_TRUE(KrListAppendCString(*list, "x"));
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(KrListCopyAsString(*list, text.out()));
  EXPECT_EQ(KrTestText(*text), "-5,4000000000,,x");
}

int s_released = 0;

TEST_F(ValueUtilitiesTest, ScriptObjectHandlesCompareByIdAndReleaseOnce) {
  s_released = 0;
  {
    KrAutoValue<__KrValue> first, second;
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

TEST_F(ValueUtilitiesTest, TheLegacyFormSkipsNestedArraysAndWidensForLongValues) {
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(KrArrayCreateMutable(array.out()));
  KrAutoValue<__KrName> a(Key("a")), nested(Key("n"));
  ASSERT_TRUE(KrArrayStoreValue(*array, true, *a, KrSTR("xy")));
  ASSERT_TRUE(KrArrayStoreValue(*array, true, *nested, kKrEmptyArray));
  ASSERT_TRUE(KrArrayStoreValue(*array, true, kKrEmptyName, kKrTrue));
  KrTestStream stream;
  ASSERT_EQ(KrArrayWriteStringsToStream(*array, stream), kKrIOStatusSuccess);
  std::vector<uint8_t> bytes = stream.bytes();
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes[3], 2);  // the nested array is not counted
  KrTestStream input(bytes);
  KrAutoValue<__KrArray> read;
  ASSERT_TRUE(KrArrayCreateMutable(read.out()));
  ASSERT_EQ(KrArrayReadStringsFromStream(*read, input), kKrIOStatusSuccess);
  EXPECT_EQ(KrArrayGetCount(*read), 2u);
  __KrValue *value = nullptr;
  ASSERT_TRUE(KrArrayFetchValue(*read, true, kKrEmptyName, value));
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(value)), "true");

  std::string long_text(70000, 'w');
  KrAutoValue<__KrString> long_value(KrTestString(long_text.c_str()));
  ASSERT_TRUE(KrArrayStoreValue(*array, true, *a, *long_value));
  KrTestStream wide;
  ASSERT_EQ(KrArrayWriteStringsToStream(*array, wide), kKrIOStatusSuccess);
  EXPECT_EQ(wide.bytes()[0] & 0x40, 0x40);
  KrTestStream wide_input(wide.bytes());
  ASSERT_EQ(KrArrayReadStringsFromStream(*read, wide_input), kKrIOStatusSuccess);
  ASSERT_TRUE(KrArrayFetchValue(*read, true, *a, value));
  EXPECT_EQ(KrStringGetLength(static_cast<__KrString *>(value)), 70000u);
}

TEST_F(ValueUtilitiesTest, TheTypedFormRoundTripsAndRefusesUnknownRecords) {
  KrAutoValue<__KrArray> inner(ArrayWithKeys({"k"}));
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(KrArrayCreateMutable(array.out()));
  KrAutoValue<__KrName> a(Key("a")), n(Key("n")), e(Key("e")), z(Key("z"));
  KrAutoValue<__KrNumber> number;
  ASSERT_TRUE(KrNumberCreateWithReal(2.5, number.out()));
  ASSERT_TRUE(KrArrayStoreValue(*array, true, *a, *number));
  ASSERT_TRUE(KrArrayStoreValue(*array, true, *n, *inner));
  ASSERT_TRUE(KrArrayStoreValue(*array, true, *e, kKrEmptyArray));
  ASSERT_TRUE(KrArrayStoreValue(*array, true, *z, kKrNull));
  KrTestStream stream;
  {
    KrObjectOutputStream output(stream);
    ASSERT_EQ(KrArrayWriteToObjectStream(*array, false, output), kKrIOStatusSuccess);
    ASSERT_EQ(output.flush(true), kKrIOStatusSuccess);
  }
  std::vector<uint8_t> bytes = stream.bytes();
  EXPECT_EQ(bytes.size(), KrArrayMeasureObjectStream(*array, false) - 1);
  KrTestStream input(bytes);
  KrObjectInputStream reader(input, uint32_t(bytes.size()), false);
  KrAutoValue<__KrArray> read;
  ASSERT_TRUE(KrArrayCreateMutable(read.out()));
  ASSERT_EQ(KrArrayReadFromObjectStream(*read, reader), kKrIOStatusSuccess);
  __KrValue *value = nullptr;
  ASSERT_TRUE(KrArrayFetchValue(*read, true, *n, value));
  EXPECT_TRUE(KrValueIsEqualTo(value, *inner));
  ASSERT_TRUE(KrArrayFetchValue(*read, true, *e, value));
  EXPECT_TRUE(KrValueIsEqualTo(value, kKrEmptyString));
  ASSERT_TRUE(KrArrayFetchValue(*read, true, *a, value));
  EXPECT_EQ(KrNumberFetchAsReal(static_cast<__KrNumber *>(value)), 2.5);

  KrTestStream bad(KrTestHexBytes("00 00 00 01 09 00 00 00 05 61 00"));
  KrObjectInputStream bad_reader(bad, 11, false);
  EXPECT_EQ(KrArrayReadFromObjectStream(*read, bad_reader), kKrIOStatusError);
  EXPECT_EQ(KrArrayMeasureObjectStream(*inner, true), 0u);
}

// A text element counting nearly 4 GiB inside a record that claims as much,
// read where an allocation of the count would fail: refused for running past
// the stream, not for memory. The stream holds more than the object stream's
// buffer, so that its first refill succeeds.
TEST_F(ValueUtilitiesTest, TheTypedFormRefusesTextCountsPastTheStream) {
  std::vector<uint8_t> bytes = KrTestHexBytes("00 00 00 01 02 00 00 00 10 61 00 FF FF FF F0");
  bytes.resize(20000, 'b');
  // 0: refused with nothing pending; 1: read; 2: refused out of memory.
  const int outcome = KrTestRunWithCappedMemory(uint64_t{256} << 20, [&] {
    KrTestStream source(bytes);
    KrObjectInputStream reader(source, UINT32_MAX, false);
    __KrArray *array = nullptr;
    if (!KrArrayCreateMutable(array)) return 3;
    if (KrArrayReadFromObjectStream(array, reader) == kKrIOStatusSuccess) return 1;
    return KrErrorIsPending() ? 2 : 0;
  });
  EXPECT_EQ(outcome, 0);
}

}  // namespace
