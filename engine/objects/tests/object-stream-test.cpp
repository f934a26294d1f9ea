// The buffered object streams: block headers, strings, skipping, the byte
// budget, and transfers longer than the buffer.
#include "engine/objects/object-stream.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/objects/tests/stream-bytes.h"
#include "foundation/memory.h"
#include "foundation/error.h"
#include "foundation/string.h"
#include "foundation/tests/capped-memory.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

class ObjectStreamTest : public KrFoundationTest {};

TEST_F(ObjectStreamTest, TagsUseTheCompactFormWhenTheyFit) {
  struct Case {
    uint32_t tag;
    uint32_t length;
    const char *hex;
    uint32_t header_size;
  };
  const Case kCases[] = {{5, 10, "00 00 0A 05", 4},
                         {5, 0x800000, "80 00 00 05 01 00 00 00", 8},
                         {0x1234, 3, "80 00 03 34 00 00 00 12", 8},
                         {0xFFFFFFFF, 0x7FFFFFFF, "FF FF FF FF FF FF FF FF", 8}};
  for (const Case &item : kCases) {
    KrTestStream stream;
    {
      KrObjectOutputStream output(stream);
      ASSERT_EQ(output.writeTag(item.tag, item.length), kKrIOStatusSuccess);
      ASSERT_EQ(output.flush(true), kKrIOStatusSuccess);
    }
    EXPECT_EQ(stream.hex(), item.hex);
    std::vector<uint8_t> bytes = stream.bytes();
    KrTestStream source(bytes);
    KrObjectInputStream input(source, uint32_t(bytes.size()), false);
    uint32_t tag, length, header_size;
    ASSERT_EQ(input.readTag(tag, length, header_size), kKrIOStatusSuccess);
    EXPECT_EQ(tag, item.tag);
    EXPECT_EQ(length, item.length);
    EXPECT_EQ(header_size, item.header_size);
  }
}

TEST_F(ObjectStreamTest, FieldsAreBigEndianFloatsIncluded) {
  KrTestStream stream;
  KrObjectOutputStream output(stream);
  ASSERT_EQ(output.writeUInt16(0x0102), kKrIOStatusSuccess);
  ASSERT_EQ(output.writeFloat64(0.5), kKrIOStatusSuccess);
  ASSERT_EQ(output.writeString(nullptr, false), kKrIOStatusSuccess);
  ASSERT_EQ(output.writeString(KrSTR("ab"), false), kKrIOStatusSuccess);
  ASSERT_EQ(output.writeString(KrSTR("ab"), true), kKrIOStatusSuccess);
  ASSERT_EQ(output.flush(true), kKrIOStatusSuccess);
  EXPECT_EQ(stream.hex(), "01 02 3F E0 00 00 00 00 00 00 00 61 62 00 00 00 00 02 61 62");
  EXPECT_EQ(KrObjectOutputStreamMeasureString(KrSTR("ab"), false), 3u);
  EXPECT_EQ(KrObjectOutputStreamMeasureString(KrSTR("ab"), true), 6u);

  std::vector<uint8_t> bytes = stream.bytes();
  KrTestStream source(bytes);
  KrObjectInputStream input(source, uint32_t(bytes.size()), false);
  uint16_t u16;
  double real;
  KrAutoValue<__KrString> empty, native;
  ASSERT_EQ(input.readUInt16(u16), kKrIOStatusSuccess);
  ASSERT_EQ(input.readFloat64(real), kKrIOStatusSuccess);
  ASSERT_EQ(input.readString(empty.out()), kKrIOStatusSuccess);
  ASSERT_EQ(input.readString(native.out()), kKrIOStatusSuccess);
  EXPECT_EQ(u16, 0x0102);
  EXPECT_EQ(real, 0.5);
  EXPECT_TRUE(KrStringIsEmpty(*empty));
  EXPECT_TRUE(KrStringIsEqualToCString(*native, "ab", kKrStringOptionCompareExact));
}

// A native string ends at its first zero byte: the text after a zero
// character is not written, and the measure agrees with what is, so that
// the blocks around it keep their lengths.
TEST_F(ObjectStreamTest, NativeStringsStopAtAZeroCharacter) {
  const std::u16string units(u"ab\0cd", 5);
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(KrStringCreateWithChars(units.data(), uint32_t(units.size()), text.out()));
  KrTestStream stream;
  KrObjectOutputStream output(stream);
  ASSERT_EQ(output.writeString(*text, false), kKrIOStatusSuccess);
  ASSERT_EQ(output.writeString(*text, true), kKrIOStatusSuccess);
  ASSERT_EQ(output.flush(true), kKrIOStatusSuccess);
  EXPECT_EQ(stream.hex(), "61 62 00 00 00 00 05 61 62 00 63 64");
  EXPECT_EQ(KrObjectOutputStreamMeasureString(*text, false), 3u);
  EXPECT_EQ(KrObjectOutputStreamMeasureString(*text, true), 9u);
}

TEST_F(ObjectStreamTest, BlocksAreSkippedAndOverReadBlocksFail) {
  KrTestStream source(KrTestHexBytes("AA BB CC DD"));
  KrObjectInputStream input(source, 4, false);
  input.mark();
  uint8_t byte;
  ASSERT_EQ(input.readUInt8(&byte), kKrIOStatusSuccess);
  ASSERT_EQ(input.skipToEndOfBlock(2), kKrIOStatusSuccess);
  ASSERT_EQ(input.readUInt8(&byte), kKrIOStatusSuccess);
  EXPECT_EQ(byte, 0xCC);
  input.mark();
  ASSERT_EQ(input.readUInt8(nullptr), kKrIOStatusSuccess);
  // The budget is spent: the next read is the end of the data.
  EXPECT_EQ(input.readUInt8(&byte), kKrIOStatusEndOfData);

  KrTestStream other(KrTestHexBytes("01 02 03 04"));
  KrObjectInputStream over(other, 4, false);
  over.mark();
  ASSERT_EQ(over.readBytes(nullptr, 3), kKrIOStatusSuccess);
  EXPECT_EQ(over.skipToEndOfBlock(2), kKrIOStatusError);
}

TEST_F(ObjectStreamTest, TheBudgetKeepsTheReaderInsideItsRecord) {
  KrTestStream empty_source(KrTestHexBytes("01"));
  KrObjectInputStream none(empty_source, 0, false);
  uint8_t byte;
  EXPECT_EQ(none.readUInt8(&byte), kKrIOStatusEndOfData);

  KrTestStream source(KrTestHexBytes("61 62 63 64 65"));
  KrObjectInputStream bounded(source, 3, false);
  // A native string without its zero byte inside the budget.
  KrAutoValue<__KrString> text;
  EXPECT_EQ(bounded.readString(text.out()), kKrIOStatusEndOfData);
  KrTestStream rest_source(KrTestHexBytes("01 02 03 04 05"));
  KrObjectInputStream rest(rest_source, 3, false);
  ASSERT_EQ(rest.readUInt8(&byte), kKrIOStatusSuccess);
  ASSERT_EQ(rest.skipRest(), kKrIOStatusSuccess);
  EXPECT_EQ(KrStreamGetPosition(rest_source), 3u);
  // A UTF-8 count larger than the record is refused before allocating it.
  KrTestStream huge_source(KrTestHexBytes("FF FF FF F0 61"));
  KrObjectInputStream huge(huge_source, 5, true);
  EXPECT_EQ(huge.readString(text.out()), kKrIOStatusError);
}

// A record may claim more than the stream holds: a count inside such a
// budget but past the stream, read where an allocation of the count would
// fail, is refused for running past the stream, not for memory. The stream
// holds more than one buffer, so that the first refill succeeds.
TEST_F(ObjectStreamTest, CountsInsideALyingBudgetAreRefusedWithoutAllocatingThem) {
  std::vector<uint8_t> bytes = KrTestHexBytes("FF FF FF F0");
  bytes.resize(20000, 'a');
  // 0: refused with nothing pending; 1: read; 2: refused out of memory.
  const int outcome = KrTestRunWithCappedMemory(uint64_t{256} << 20, [&] {
    KrTestStream source(bytes);
    KrObjectInputStream input(source, UINT32_MAX, true);
    __KrString *text = nullptr;
    if (input.readString(text) == kKrIOStatusSuccess) return 1;
    return KrErrorIsPending() ? 2 : 0;
  });
  EXPECT_EQ(outcome, 0);
}

TEST_F(ObjectStreamTest, TransfersLongerThanTheBufferArriveWhole) {
  std::string long_text(40000, 'q');
  long_text[20000] = 'r';
  KrAutoValue<__KrString> text(KrTestString(long_text.c_str()));
  KrTestStream stream;
  KrObjectOutputStream output(stream);
  ASSERT_EQ(output.writeString(*text, false), kKrIOStatusSuccess);
  ASSERT_EQ(output.writeString(*text, true), kKrIOStatusSuccess);
  ASSERT_EQ(output.flush(true), kKrIOStatusSuccess);
  std::vector<uint8_t> bytes = stream.bytes();
  ASSERT_EQ(bytes.size(), 80005u);
  KrTestStream source(bytes);
  KrObjectInputStream input(source, uint32_t(bytes.size()), false);
  KrAutoValue<__KrString> native;
  ASSERT_EQ(input.readString(native.out()), kKrIOStatusSuccess);
  EXPECT_TRUE(KrStringIsEqualTo(*native, *text, kKrStringOptionCompareExact));
}

}  // namespace
