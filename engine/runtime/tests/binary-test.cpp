// The binary encoder and decoder against python3's struct layouts.
#include "engine/runtime/binary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/runtime/cstring.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// struct.pack('<I5sI', 5, b'hello', 0xDEADBEEF) + struct.pack('<I', 0) + b'xyz'
//     + struct.pack('<I2s', 2, b'\x00\x01')
const char kRecord[] =
    "\x05\x00\x00\x00\x68\x65\x6C\x6C\x6F\xEF\xBE\xAD\xDE\x00\x00\x00\x00\x78\x79\x7A\x02\x00\x00\x00\x00\x01";
constexpr uint32_t kRecordSize = sizeof kRecord - 1;

class BinaryTest : public KrFoundationTest {};

TEST_F(BinaryTest, WritesThePackedLayout) {
  void *buffer = nullptr;
  uint32_t capacity = 0;
  uint32_t position = 0;
  ASSERT_TRUE(KrBinaryWriteBlock(buffer, capacity, position, "hello", 5));
  EXPECT_EQ(capacity, 9u);
  ASSERT_TRUE(KrBinaryWriteUInt32(buffer, capacity, position, 0xDEADBEEF));
  ASSERT_TRUE(KrBinaryWriteBlock(buffer, capacity, position, nullptr, 0));
  ASSERT_TRUE(KrBinaryWriteBytes(buffer, capacity, position, "xyz", 3));
  ASSERT_TRUE(KrBinaryWriteBytes(buffer, capacity, position, nullptr, 0));
  ASSERT_TRUE(KrBinaryWriteBlock(buffer, capacity, position, "\x00\x01", 2));
  EXPECT_EQ(position, kRecordSize);
  EXPECT_EQ(capacity, kRecordSize);
  EXPECT_EQ(std::string(static_cast<char *>(buffer), position), std::string(kRecord, kRecordSize));
  KrCStringFree(buffer);
}

// A writer that reserved its whole size up front never reallocates.
TEST_F(BinaryTest, AReservedBufferIsWrittenInPlace) {
  void *buffer;
  ASSERT_TRUE(KrMemoryAllocate(kRecordSize, buffer));
  void *reserved = buffer;
  uint32_t capacity = kRecordSize;
  uint32_t position = 0;
  ASSERT_TRUE(KrBinaryWriteBytes(buffer, capacity, position, kRecord, kRecordSize));
  EXPECT_EQ(buffer, reserved);
  EXPECT_EQ(capacity, kRecordSize);
  KrCStringFree(buffer);
}

TEST_F(BinaryTest, ReadsThePackedLayoutBack) {
  uint32_t position = 0;
  void *block = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(KrBinaryReadBlock(kRecord, kRecordSize, position, block, size));
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(std::string(static_cast<char *>(block), size), "hello");
  KrCStringFree(block);
  uint32_t word;
  ASSERT_TRUE(KrBinaryReadUInt32(kRecord, kRecordSize, position, word));
  EXPECT_EQ(word, 0xDEADBEEF);
  char given[8] = "unset";
  block = given;
  size = 8;
  ASSERT_TRUE(KrBinaryReadBlock(kRecord, kRecordSize, position, block, size));
  EXPECT_EQ(size, 0u);
  EXPECT_STREQ(given, "unset");
  char bytes[3];
  ASSERT_TRUE(KrBinaryReadBytes(kRecord, kRecordSize, position, bytes, 3));
  EXPECT_EQ(std::string(bytes, 3), "xyz");
  size = sizeof given;
  block = given;
  ASSERT_TRUE(KrBinaryReadBlock(kRecord, kRecordSize, position, block, size));
  EXPECT_EQ(block, given);
  EXPECT_EQ(size, sizeof given);
  EXPECT_EQ(std::memcmp(given, "\x00\x01", 2), 0);
  EXPECT_EQ(position, kRecordSize);
  EXPECT_FALSE(KrBinaryReadUInt32(kRecord, kRecordSize, position, word));
  EXPECT_EQ(position, kRecordSize);
}

TEST_F(BinaryTest, ShortInputLeavesTheOutputAlone) {
  uint32_t position = 2;
  uint32_t word = 7;
  EXPECT_FALSE(KrBinaryReadUInt32(kRecord, 5, position, word));
  EXPECT_EQ(word, 7u);
  EXPECT_EQ(position, 2u);
  char bytes[4] = "abc";
  EXPECT_FALSE(KrBinaryReadBytes(kRecord, 5, position, bytes, 4));
  EXPECT_STREQ(bytes, "abc");
  // A block longer than the input: the position has passed the length word.
  position = 0;
  void *block = nullptr;
  uint32_t size = 0;
  EXPECT_FALSE(KrBinaryReadBlock(kRecord, 8, position, block, size));
  EXPECT_EQ(position, 4u);
  EXPECT_EQ(block, nullptr);
  // A given buffer smaller than the block.
  position = 0;
  char small[4];
  block = small;
  size = 4;
  EXPECT_FALSE(KrBinaryReadBlock(kRecord, kRecordSize, position, block, size));
  EXPECT_EQ(position, 4u);
  EXPECT_EQ(size, 4u);
  // A position past the end reads nothing.
  position = kRecordSize + 10;
  EXPECT_FALSE(KrBinaryReadBytes(kRecord, kRecordSize, position, bytes, 0));
}

}  // namespace
