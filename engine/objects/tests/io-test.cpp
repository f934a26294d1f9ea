// The stream primitives' wire forms, byte for byte, and their failures.
#include "engine/objects/io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/tests/stream-bytes.h"
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/list.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"
#include "foundation/tests/capped-memory.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/tests/system-fixture.h"

namespace {

// Writes values into an in-memory stream, compares the bytes with hex text, and reads the same
// bytes back through a second stream. Damaged or oversized input is built directly from hex and
// must come back as an error status. Later tests put several forms into one stream, so a reader
// that takes a byte too many or too few spoils the read that follows it. The byte order, the
// Macintosh character set and the abort request are globals which the fixture resets around each
// test.
class IOTest : public KrFoundationTest {
 protected:
  // These globals outlive a test, so each one sets them afresh rather than relying on what ran
  // before. The expected bytes hold only with KrSwapByteOrder at 1.
  void SetUp() override {
    KrTheModeHooks = KrObjectsPlainModeHooks();
    KrSwapByteOrder = 1;
    KrReadingMacCharset = 0;
    KrAbortRequested = 0;
  }
  // Clears the two flags that tests raise themselves. A KrAbortRequested left at 1 would make
  // later reads fail.
  void TearDown() override {
    KrReadingMacCharset = 0;
    KrAbortRequested = 0;
    KrFoundationTest::TearDown();
  }
};

TEST_F(IOTest, CompactLengthsUseOneWordUpTo3FFFAndTwoAbove) {
  struct Case {
    uint32_t value;
    const char *hex;
  };
  // Up to 0x3FFF the value is one plain word. Above that the first word is 0x8000 plus the low 15
  // bits, and the second holds the rest shifted down by 15. So 0x12345 has low bits 0x2345, giving
  // A3 45, and 0x12345 >> 15 is 2, giving 00 02. The largest value is therefore 31 bits, which
  // fills both words.
  const Case kCases[] = {{0, "00 00"},
                         {0x3FFF, "3F FF"},
                         {0x4000, "C0 00 00 00"},
                         {0x12345, "A3 45 00 02"},
                         {0x7FFFFFFF, "FF FF FF FF"}};
  for (const Case &item : kCases) {
    KrTestStream stream;
    ASSERT_EQ(KrIOWriteCompactUInt32(item.value, stream), kKrIOStatusSuccess);
    EXPECT_EQ(stream.hex(), item.hex) << item.value;
    KrTestStream input(stream.bytes());
    uint32_t read = 0;
    ASSERT_EQ(KrIOReadCompactUInt32(read, input), kKrIOStatusSuccess);
    EXPECT_EQ(read, item.value);
  }
  // The two-word form of a small value is read as well.
  KrTestStream wide(KrTestHexBytes("80 05 00 00"));
  uint32_t read = 0;
  // The first word, 80 05, gives the flag and low bits of 5, and the second adds nothing. The
  // writer would have used 00 05, so a reader must go by the flag and not by the size of the
  // value.
  ASSERT_EQ(KrIOReadCompactUInt32(read, wide), kKrIOStatusSuccess);
  EXPECT_EQ(read, 5u);
}

TEST_F(IOTest, IntegersAreBigEndianAndFloatsKeepTheMachineOrder) {
  KrTestStream stream;
  ASSERT_EQ(KrIOWriteUInt16(0x1234, stream), kKrIOStatusSuccess);
  ASSERT_EQ(KrIOWriteInt32(-2, stream), kKrIOStatusSuccess);
  ASSERT_EQ(KrIOWriteFloat64(0.5, stream), kKrIOStatusSuccess);
  ASSERT_EQ(KrIOWriteColor(KrColor{0x0102, 0x0304, 0x0506}, stream), kKrIOStatusSuccess);
  // Two bytes, then four, eight and six. The double 0.5 is 3F E0 followed by zeros when written
  // high byte first, so E0 3F at the end shows the low byte first and no swap.
  EXPECT_EQ(stream.hex(), "12 34 FF FF FF FE 00 00 00 00 00 00 E0 3F 01 02 03 04 05 06");
  KrTestStream input(stream.bytes());
  uint16_t u16;
  int32_t i32;
  double real;
  KrColor color;
  ASSERT_EQ(KrIOReadUInt16(u16, input), kKrIOStatusSuccess);
  ASSERT_EQ(KrIOReadInt32(i32, input), kKrIOStatusSuccess);
  ASSERT_EQ(KrIOReadFloat64(real, input), kKrIOStatusSuccess);
  ASSERT_EQ(KrIOReadColor(color, input), kKrIOStatusSuccess);
  EXPECT_EQ(u16, 0x1234);
  EXPECT_EQ(i32, -2);
  EXPECT_EQ(real, 0.5);
  EXPECT_EQ(color.blue, 0x0506);
  // Short reads and aborts fail with 2, not 3.
  uint8_t byte;
  // The twenty bytes are used up by now, so this read finds nothing. The cast only lends i32 as a
  // place to store; its value was checked above.
  EXPECT_EQ(KrIOReadUInt32(*reinterpret_cast<uint32_t *>(&i32), input), kKrIOStatusError);
  KrTestStream again(KrTestHexBytes("01"));
  // The stream still holds a byte, so the failure below can come only from the abort request.
  KrAbortRequested = 1;
  EXPECT_EQ(KrIOReadUInt8(byte, again), kKrIOStatusError);
}

TEST_F(IOTest, LegacyStringsAreCountedAndCutToTheirField) {
  struct Case {
    std::string text;
    // The width of the count field in bytes, for 1, 2 and 4.
    uint32_t kind;
    bool terminated;
    const char *hex;  // null: compare only the size and the count
  };
  // With a terminator the count includes it: "abc" gives 4, then three letters and a zero. Without
  // one the count is 3. An empty text is a count of zero with no terminator after it. Kind 3
  // writes no bytes and still reports success.
  const Case kCases[] = {
      {"", 1, true, "00"},
      {"", 2, true, "00 00"},
      {"abc", 2, true, "00 04 61 62 63 00"},
      {"abc", 4, false, "00 00 00 03 61 62 63"},
      {"abc", 3, true, ""},
  };
  for (const Case &item : kCases) {
    KrTestStream stream;
    ASSERT_EQ(KrIOWriteLegacyString(KrCStringView(item.text.c_str()), stream, item.kind, item.terminated),
              kKrIOStatusSuccess);
    EXPECT_EQ(stream.hex(), item.hex) << item.text << " " << item.kind;
  }
  std::string long_run(300, 'x');
  KrTestStream stream;
  ASSERT_EQ(KrIOWriteLegacyString(KrCStringView(long_run.c_str()), stream, 1, true), kKrIOStatusSuccess);
  std::vector<uint8_t> bytes = stream.bytes();
  // A one-byte count holds at most 255 and the terminator takes one of those, so 254 of the 300
  // letters remain. With the count byte itself that makes 256 bytes.
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[254], 'x');
  EXPECT_EQ(bytes[255], 0);
  KrTestStream input(bytes);
  char *read = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(KrIOReadLegacyString(read, length, input, 1, true, false), kKrIOStatusSuccess);
  // The length handed back leaves out the terminator that the stored count of 255 includes.
  EXPECT_EQ(length, 254u);
  EXPECT_EQ(read[254], '\0');
  // The reader allocates the text and the caller must free it.
  KrMemoryDeallocate(read);
}

TEST_F(IOTest, ReadingStopsAtDamageAndNeverRunsPastTheText) {
  // A count past the end of the data.
  KrTestStream truncated(KrTestHexBytes("00 09 61 62"));
  char *read = nullptr;
  uint32_t length = 0;
  // The count promises nine bytes and two follow. The output pointer stays null on failure, so
  // there is nothing for the caller to free.
  EXPECT_EQ(KrIOReadLegacyString(read, length, truncated, 2, true, false), kKrIOStatusError);
  EXPECT_EQ(read, nullptr);
  // A terminator byte that is not zero still ends the C text at its length.
  KrTestStream unterminated(KrTestHexBytes("03 61 62 63"));
  char *text = nullptr;
  // The count of 3 takes in the terminator's place, so the text is two letters long and the byte
  // 63 is replaced by the end of the string.
  ASSERT_EQ(KrIOReadCString(text, unterminated, 1), kKrIOStatusSuccess);
  EXPECT_STREQ(text, "ab");
  KrMemoryDeallocate(text);
}

// Counts near the largest each form holds, followed by two bytes. Read where
// an allocation of the count would fail, each is refused for running past the
// stream, not for memory.
TEST_F(IOTest, CountsPastTheStreamAreRefusedWithoutAllocatingThem) {
  using Read = KrIOStatus (*)(KrStream *stream);
  struct Case {
    const char *name;
    const char *hex;
    Read read;
  };
  static const Case kCases[] = {
      {"legacy string, 4-byte count", "FF FF FF FF 61 62",
       [](KrStream *stream) {
         char *bytes = nullptr;
         uint32_t length = 0;
         return KrIOReadLegacyString(bytes, length, stream, 4, true, false);
       }},
      {"legacy UTF-8 string, 4-byte count", "FF FF FF F0 61 62",
       [](KrStream *stream) {
         __KrString *string = nullptr;
         return KrIOReadLegacyStringUTF8(string, stream, 4);
       }},
      {"compact-length string", "FF FF FF FF 61 62",
       [](KrStream *stream) {
         __KrString *string = nullptr;
         return KrIOReadString(string, stream, true, 0);
       }},
      {"data value", "0A FF FF FF F0 61 62",
       [](KrStream *stream) {
         __KrValue *value = nullptr;
         return KrIOReadValue(value, stream);
       }},
      {"string value", "08 FF FF FF FF 61 62",
       [](KrStream *stream) {
         __KrValue *value = nullptr;
         return KrIOReadValue(value, stream);
       }},
  };
  for (const Case &item : kCases) {
    // Decoded before the memory limit applies, so that the limit bears on the read and not on
    // preparing the input.
    const std::vector<uint8_t> bytes = KrTestHexBytes(item.hex);
    // 0: refused with nothing pending; 1: read; 2: refused out of memory.
    const int outcome = KrTestRunWithCappedMemory(uint64_t{256} << 20, [&] {
      KrTestStream stream(bytes);
      if (item.read(stream) == kKrIOStatusSuccess) return 1;
      return KrErrorIsPending() ? 2 : 0;
    });
    EXPECT_EQ(outcome, 0) << item.name;
  }
}

// Counted forms longer than the first step of the reader's growing buffer
// arrive whole.
TEST_F(IOTest, LongCountedTextsAndDataReadWhole) {
  std::string text(300000, 'x');
  // A repeating alphabet, unlike a run of one letter, shows most pieces that are lost, doubled or
  // out of place.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  KrAutoValue<__KrString> string(KrTestString(text.c_str()));
  KrAutoValue<__KrData> data;
  ASSERT_TRUE(KrDataCreateWithBytes(text.data(), static_cast<uint32_t>(text.size()), data.out()));
  KrTestStream stream;
  ASSERT_EQ(KrIOWriteString(*string, stream, true, 0), kKrIOStatusSuccess);
  // The count needs four bytes here, since 300,000 letters and the terminator exceed the 65,535
  // that two bytes can hold.
  ASSERT_EQ(KrIOWriteCString(text.c_str(), stream, 4), kKrIOStatusSuccess);
  ASSERT_EQ(KrIOWriteValue(*data, stream), kKrIOStatusSuccess);
  KrTestStream input(stream.bytes());
  KrAutoValue<__KrString> read_string;
  ASSERT_EQ(KrIOReadString(read_string.out(), input, true, 0), kKrIOStatusSuccess);
  EXPECT_EQ(KrTestText(*read_string), text);
  char *read_text = nullptr;
  ASSERT_EQ(KrIOReadCString(read_text, input, 4), kKrIOStatusSuccess);
  EXPECT_EQ(std::string(read_text), text);
  KrMemoryDeallocate(read_text);
  KrAutoValue<__KrValue> read_data;
  ASSERT_EQ(KrIOReadValue(read_data.out(), input), kKrIOStatusSuccess);
  EXPECT_TRUE(KrValueIsEqualTo(*read_data, *data));
}

TEST_F(IOTest, MacintoshBytesAreTranslatedOnlyInNativeTextReadWithTranslation) {
  KrReadingMacCharset = 1;
  KrTestStream native(KrTestHexBytes("02 8E 00"));
  char *text = nullptr;
  // 8E is e-acute in the Macintosh set and becomes E9. The flag stays raised for the UTF-8 reads
  // below, whose C3 A9 must come through unchanged.
  ASSERT_EQ(KrIOReadCString(text, native, 1), kKrIOStatusSuccess);
  EXPECT_EQ(static_cast<uint8_t>(text[0]), 0xE9);
  KrMemoryDeallocate(text);
  KrTestStream utf8(KrTestHexBytes("03 C3 A9 00"));
  KrAutoValue<__KrString> string;
  ASSERT_EQ(KrIOReadLegacyStringUTF8(string.out(), utf8, 1), kKrIOStatusSuccess);
  EXPECT_EQ(KrTestUtf8(*string), "\xC3\xA9");
  // UTF-8 text ends at its first zero byte.
  KrTestStream zero(KrTestHexBytes("04 61 00 62 00"));
  ASSERT_EQ(KrIOReadLegacyStringUTF8(string.out(), zero, 1), kKrIOStatusSuccess);
  EXPECT_EQ(KrTestUtf8(*string), "a");
}

// What the legacy UTF-8 form writes reads back as the same text, so that a
// file written again from what was read is the same: the bytes stop at the
// first zero character, and a text too long for the count field is cut at
// its last whole character.
TEST_F(IOTest, LegacyUtf8TextReadsBackAsItWasWritten) {
  struct Case {
    std::u16string text;
    uint32_t length_kind;
    std::u16string read;
  };
  // The count includes the terminator, so one byte leaves room for 254 bytes of text and two bytes
  // for 65,534. After 253 letters the two-byte e-acute would reach 255, so it is dropped whole;
  // after 252 it just fits. After 65,532 letters the three-byte euro sign would reach 65,535 and
  // is dropped too. The explicit lengths keep the characters after an embedded zero in the source
  // text.
  const Case kCases[] = {
      {std::u16string(u"ab\0cd", 5), 2, u"ab"},
      {std::u16string(u"\0x", 2), 2, u""},
      {std::u16string(253, u'a') + u"\u00e9", 1, std::u16string(253, u'a')},
      {std::u16string(252, u'a') + u"\u00e9", 1, std::u16string(252, u'a') + u"\u00e9"},
      {std::u16string(65532, u'a') + u"\u20ac", 2, std::u16string(65532, u'a')},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - kCases));
    KrAutoValue<__KrString> text, read, again;
    ASSERT_TRUE(KrStringCreateWithChars(c.text.data(), uint32_t(c.text.size()), text.out()));
    KrTestStream stream;
    ASSERT_EQ(KrIOWriteLegacyStringUTF8(*text, stream, c.length_kind), kKrIOStatusSuccess);
    KrTestStream input(stream.bytes());
    ASSERT_EQ(KrIOReadLegacyStringUTF8(read.out(), input, c.length_kind), kKrIOStatusSuccess);
    // Compared by length and not as C text, so that a zero character left in the result would be
    // noticed.
    std::u16string units(KrStringGetLength(*read), u'\0');
    KrStringGetChars(*read, {0, uint32_t(units.size())}, units.data());
    EXPECT_EQ(units, c.read);
    // False only for the text that starts with a zero character, of which nothing is written.
    EXPECT_EQ(KrIOLegacyStringUTF8HoldsText(*text), !c.read.empty());
    KrTestStream second;
    ASSERT_EQ(KrIOWriteLegacyStringUTF8(*read, second, c.length_kind), kKrIOStatusSuccess);
    EXPECT_EQ(second.bytes(), stream.bytes());
  }
}

TEST_F(IOTest, VersionedAndEncodedStringsRoundTrip) {
  const char kUtf8[] = "caf\xC3\xA9 \xE2\x82\xAC";
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(KrStringCreateWithBytes(kUtf8, sizeof kUtf8 - 1, kKrStringEncodingUTF8, false, text.out()));
  for (bool unicode : {true, false}) {
    KrTestStream stream;
    ASSERT_EQ(KrIOWriteString(*text, stream, unicode, 2), kKrIOStatusSuccess);
    ASSERT_EQ(KrIOWriteLegacyStringEncoded(*text, stream, unicode, 2), kKrIOStatusSuccess);
    KrTestStream input(stream.bytes());
    KrAutoValue<__KrString> first, second;
    // The reader is given the same unicode flag and version as the writer.
    ASSERT_EQ(KrIOReadString(first.out(), input, unicode, 2), kKrIOStatusSuccess);
    ASSERT_EQ(KrIOReadLegacyStringEncoded(second.out(), input, unicode, 2), kKrIOStatusSuccess);
    // The euro sign is in the native set too.
    EXPECT_EQ(KrTestUtf8(*first), "caf\xC3\xA9 \xE2\x82\xAC") << unicode;
    EXPECT_EQ(KrTestUtf8(*second), "caf\xC3\xA9 \xE2\x82\xAC") << unicode;
  }
  KrTestStream stream;
  ASSERT_EQ(KrIOWriteLegacyStringEncoded(KrSTR("ab"), stream, true, 1), kKrIOStatusSuccess);
  // The count of 5 is two big-endian 16-bit characters, four bytes, plus a single zero byte as
  // terminator.
  EXPECT_EQ(stream.hex(), "05 00 61 00 62 00");
}

TEST_F(IOTest, TypedValuesHaveTheirWireForms) {
  KrAutoValue<__KrNumber> five, half;
  ASSERT_TRUE(KrNumberCreateWithInteger(5, five.out()));
  ASSERT_TRUE(KrNumberCreateWithReal(0.5, half.out()));
  KrAutoValue<__KrArray> sequence, sparse;
  ASSERT_TRUE(KrArrayCreateMutable(sequence.out()));
  ASSERT_TRUE(KrArrayCreateMutable(sparse.out()));
  for (int32_t index : {1, 2, 3}) ASSERT_TRUE(KrArrayStoreValueAtIndex(*sequence, index, *five));
  for (int32_t index : {1, 3}) ASSERT_TRUE(KrArrayStoreValueAtIndex(*sparse, index, kKrTrue));
  struct Case {
    __KrValue *value;
    const char *hex;
  };
  // The first byte is the type. An integer has four bytes after it and a real eight. A string has
  // a compact length and no terminator, and the empty string is a type of its own with nothing
  // after it. Keys 1 to 3 without a gap make the array a sequence: type 0C, a four-byte count,
  // then the values without their keys.
  const Case kCases[] = {
      {*five, "03 00 00 00 05"},
      {*half, "04 00 00 00 00 00 00 E0 3F"},
      {kKrEmptyString, "07"},
      {KrSTR("hi"), "08 00 02 68 69"},
      {kKrNull, "00"},
      {kKrFalse, "01"},
      {*sequence, "0C 00 00 00 03 03 00 00 00 05 03 00 00 00 05 03 00 00 00 05"},
  };
  for (const Case &item : kCases) {
    KrTestStream stream;
    ASSERT_EQ(KrIOWriteValue(item.value, stream), kKrIOStatusSuccess);
    EXPECT_EQ(stream.hex(), item.hex);
  }
  KrTestStream stream;
  ASSERT_EQ(KrIOWriteValue(*sparse, stream), kKrIOStatusSuccess);
  // Keys 1 and 3 leave a gap, so the sequence form would lose them and type 13 is used instead.
  EXPECT_EQ(stream.bytes()[0], 13);
}

TEST_F(IOTest, TypedValuesRoundTripEveryKind) {
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(KrArrayCreateMutable(array.out()));
  KrAutoValue<__KrData> data;
  // Zero bytes inside the data show that it is carried by its length and not ended at a zero.
  const uint8_t kBytes[] = {0, 1, 2, 255};
  ASSERT_TRUE(KrDataCreateWithBytes(kBytes, 4, data.out()));
  KrAutoValue<__KrProperList> list;
  ASSERT_TRUE(KrProperListCreateMutable(list.out()));
  ASSERT_TRUE(KrProperListPushElementOntoBack(*list, KrSTR("x")));
  ASSERT_TRUE(KrProperListPushElementOntoBack(*list, kKrEmptyData));
  KrAutoValue<__KrName> key, name;
  ASSERT_TRUE(KrNameCreateWithNativeChars("Key", 3, key.out()));
  ASSERT_TRUE(KrNameCreateWithNativeChars("word", 4, name.out()));
  ASSERT_TRUE(KrArrayStoreValue(*array, true, *key, *data));
  ASSERT_TRUE(KrArrayStoreValue(*array, true, *name, *list));
  ASSERT_TRUE(KrArrayStoreValue(*array, true, kKrEmptyName, *name));
  KrTestStream stream;
  ASSERT_EQ(KrIOWriteValue(*array, stream), kKrIOStatusSuccess);
  KrTestStream input(stream.bytes());
  KrAutoValue<__KrValue> read;
  ASSERT_EQ(KrIOReadValue(read.out(), input), kKrIOStatusSuccess);
  EXPECT_TRUE(KrValueIsEqualTo(*read, *array));
  // Every truncation fails without a crash or a leak.
  std::vector<uint8_t> bytes = stream.bytes();
  // Tries each shorter prefix, from no bytes to all but the last, so that the data ends once
  // inside every field.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    KrTestStream part(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
    KrAutoValue<__KrValue> partial;
    EXPECT_NE(KrIOReadValue(partial.out(), part), kKrIOStatusSuccess) << cut;
    // Clears an error that this cut may have left pending, so that it does not carry over into the
    // next.
    KrErrorReset();
  }
}

TEST_F(IOTest, UnknownTypesAndRunawayNestingFail) {
  KrTestStream unknown(KrTestHexBytes("10"));
  KrAutoValue<__KrValue> value;
  EXPECT_EQ(KrIOReadValue(value.out(), unknown), kKrIOStatusError);
  // A proper list of one proper list of one ... deeper than any writer goes.
  std::vector<uint8_t> deep;
  // Each group is type 15, a proper list, with a count of 1, so the next group is its only
  // element.
  for (int i = 0; i < 100000; ++i) deep.insert(deep.end(), {15, 0, 0, 0, 1});
  // A null closes the innermost list. The bytes are thus complete, and the depth is the only
  // reason to refuse them.
  deep.push_back(0);
  KrTestStream nested(deep);
  EXPECT_EQ(KrIOReadValue(value.out(), nested), kKrIOStatusError);
  // Kinds without a form are refused.
  KrAutoValue<__KrList> builder;
  ASSERT_TRUE(KrListCreateMutable(',', builder.out()));
  KrTestStream stream;
  EXPECT_EQ(KrIOWriteValue(*builder, stream), kKrIOStatusError);
}

TEST_F(IOTest, ReadLineStopsAfterTheFirstLineFeed) {
  KrTestStream input(KrTestHexBytes("0A 61 62 0A 63 64"));
  char line[16];
  ASSERT_EQ(KrIOReadLine(line, sizeof line, input), kKrIOStatusSuccess);
  // A line feed at the very start is kept and reading goes on. The next one ends the line: it is
  // consumed, which puts the position at 4, but it is not stored.
  EXPECT_STREQ(line, "\nab");
  EXPECT_EQ(KrStreamGetPosition(input), 4u);
  __KrData *rest;
  ASSERT_EQ(KrIOReadRemainingData(input, rest), kKrIOStatusSuccess);
  EXPECT_EQ(KrDataGetLength(rest), 2u);
  // The data arrives through a plain pointer, so the test has to release it.
  KrValueRelease(rest);
}

}  // namespace
