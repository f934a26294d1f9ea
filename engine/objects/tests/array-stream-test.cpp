// The two stored forms of arrays: the legacy form of counted texts and the
// typed form of element records, written and read back.
#include "engine/objects/array-stream.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/objects/io.h"
#include "engine/objects/object-stream.h"
#include "engine/objects/tests/stream-bytes.h"
#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/tests/capped-memory.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

class ArrayStreamTest : public KrFoundationTest {
 protected:
  // Stack files are big-endian.
  void SetUp() override { KrSwapByteOrder = 1; }
};

TEST_F(ArrayStreamTest, TheLegacyFormSkipsNestedArraysAndWidensForLongValues) {
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(KrArrayCreateMutable(array.out()));
  __KrName *a = KrNAME("a"), *nested = KrNAME("n");
  ASSERT_TRUE(KrArrayStoreValue(*array, true, a, KrSTR("xy")));
  ASSERT_TRUE(KrArrayStoreValue(*array, true, nested, kKrEmptyArray));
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
  ASSERT_TRUE(KrArrayStoreValue(*array, true, a, *long_value));
  KrTestStream wide;
  ASSERT_EQ(KrArrayWriteStringsToStream(*array, wide), kKrIOStatusSuccess);
  EXPECT_EQ(wide.bytes()[0] & 0x40, 0x40);
  KrTestStream wide_input(wide.bytes());
  ASSERT_EQ(KrArrayReadStringsFromStream(*read, wide_input), kKrIOStatusSuccess);
  ASSERT_TRUE(KrArrayFetchValue(*read, true, a, value));
  EXPECT_EQ(KrStringGetLength(static_cast<__KrString *>(value)), 70000u);
}

TEST_F(ArrayStreamTest, TheTypedFormRoundTripsAndRefusesUnknownRecords) {
  KrAutoValue<__KrArray> inner;
  ASSERT_TRUE(KrArrayCreateMutable(inner.out()));
  ASSERT_TRUE(KrArrayStoreValue(*inner, true, KrNAME("k"), KrSTR("k")));
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(KrArrayCreateMutable(array.out()));
  __KrName *a = KrNAME("a"), *n = KrNAME("n"), *e = KrNAME("e"), *z = KrNAME("z");
  KrAutoValue<__KrNumber> number;
  ASSERT_TRUE(KrNumberCreateWithReal(2.5, number.out()));
  ASSERT_TRUE(KrArrayStoreValue(*array, true, a, *number));
  ASSERT_TRUE(KrArrayStoreValue(*array, true, n, *inner));
  ASSERT_TRUE(KrArrayStoreValue(*array, true, e, kKrEmptyArray));
  ASSERT_TRUE(KrArrayStoreValue(*array, true, z, kKrNull));
  KrTestStream stream;
  {
    KrObjectOutputStream output(stream);
    ASSERT_EQ(KrArrayWriteToObjectStream(*array, false, output), kKrIOStatusSuccess);
    ASSERT_EQ(output.flush(true), kKrIOStatusSuccess);
  }
  // The measure is what the block around the array counts, so it must be
  // exact: an empty array is written as an array, as it is measured.
  std::vector<uint8_t> bytes = stream.bytes();
  EXPECT_EQ(bytes.size(), KrArrayMeasureObjectStream(*array, false));
  KrTestStream input(bytes);
  KrObjectInputStream reader(input, uint32_t(bytes.size()), false);
  KrAutoValue<__KrArray> read;
  ASSERT_TRUE(KrArrayCreateMutable(read.out()));
  ASSERT_EQ(KrArrayReadFromObjectStream(*read, reader), kKrIOStatusSuccess);
  __KrValue *value = nullptr;
  ASSERT_TRUE(KrArrayFetchValue(*read, true, n, value));
  EXPECT_TRUE(KrValueIsEqualTo(value, *inner));
  // Each element reads back as it was written.
  ASSERT_TRUE(KrArrayFetchValue(*read, true, e, value));
  EXPECT_TRUE(KrValueIsEqualTo(value, kKrEmptyArray));
  ASSERT_TRUE(KrArrayFetchValue(*read, true, z, value));
  EXPECT_EQ(value, kKrNull);
  ASSERT_TRUE(KrArrayFetchValue(*read, true, a, value));
  EXPECT_EQ(KrNumberFetchAsReal(static_cast<__KrNumber *>(value)), 2.5);

  KrTestStream bad(KrTestHexBytes("00 00 00 01 09 00 00 00 05 61 00"));
  KrObjectInputStream bad_reader(bad, 11, false);
  EXPECT_EQ(KrArrayReadFromObjectStream(*read, bad_reader), kKrIOStatusError);
  EXPECT_EQ(KrArrayMeasureObjectStream(*inner, true), 0u);
}

// Keys that a form stores alike are one element, as a reader keeps one of
// them: what is read back writes the same bytes again, and the typed form
// counts and measures what it writes. Native text holds no "\u4E2D" or
// "\u6587", the typed records end a key at its zero character, and the
// legacy records hold 254 bytes of one.
TEST_F(ArrayStreamTest, KeysStoredAlikeAreWrittenOnce) {
  const std::u16string kKeys[] = {u"\u4E2D", u"\u6587", std::u16string(u"x\0y", 3), u"x",
                                  std::u16string(300, u'k') + u"1", std::u16string(300, u'k') + u"2"};
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(KrArrayCreateMutable(array.out()));
  for (const std::u16string &units : kKeys) {
    KrAutoValue<__KrString> text;
    KrAutoValue<__KrName> key;
    ASSERT_TRUE(KrStringCreateWithChars(units.data(), uint32_t(units.size()), text.out()) &&
                KrNameCreate(*text, key.out()) && KrArrayStoreValue(*array, true, *key, KrSTR("v")));
  }
  auto typed = [](__KrArray *from) {
    KrTestStream stream;
    KrObjectOutputStream output(stream);
    EXPECT_EQ(KrArrayWriteToObjectStream(from, false, output), kKrIOStatusSuccess);
    EXPECT_EQ(output.flush(true), kKrIOStatusSuccess);
    return stream.bytes();
  };
  auto legacy = [](__KrArray *from) {
    KrTestStream stream;
    EXPECT_EQ(KrArrayWriteStringsToStream(from, stream), kKrIOStatusSuccess);
    return stream.bytes();
  };

  // "?", "x" and the two long keys.
  const std::vector<uint8_t> records = typed(*array);
  EXPECT_EQ(records.size(), KrArrayMeasureObjectStream(*array, false));
  EXPECT_EQ(records[3], 4);
  KrTestStream record_input(records);
  KrObjectInputStream reader(record_input, uint32_t(records.size()), false);
  KrAutoValue<__KrArray> from_records;
  ASSERT_TRUE(KrArrayCreateMutable(from_records.out()));
  ASSERT_EQ(KrArrayReadFromObjectStream(*from_records, reader), kKrIOStatusSuccess);
  EXPECT_EQ(KrArrayGetCount(*from_records), 4u);
  EXPECT_EQ(typed(*from_records), records);

  // "?", "x", "x" with its zero and the long keys' 254 bytes.
  const std::vector<uint8_t> strings = legacy(*array);
  EXPECT_EQ(strings[3], 4);
  KrTestStream string_input(strings);
  KrAutoValue<__KrArray> from_strings;
  ASSERT_TRUE(KrArrayCreateMutable(from_strings.out()));
  ASSERT_EQ(KrArrayReadStringsFromStream(*from_strings, string_input), kKrIOStatusSuccess);
  EXPECT_EQ(KrArrayGetCount(*from_strings), 4u);
  EXPECT_EQ(legacy(*from_strings), strings);
}

// A text element counting nearly 4 GiB inside a record that claims as much,
// read where an allocation of the count would fail: refused for running past
// the stream, not for memory. The stream holds more than the object stream's
// buffer, so that its first refill succeeds.
TEST_F(ArrayStreamTest, TheTypedFormRefusesTextCountsPastTheStream) {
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
