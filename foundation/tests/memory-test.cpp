// Allocation functions: zero-size requests, zero filling and array resizing.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/memory.h"

namespace {

// Checks what callers may count on from the allocation functions: zero-size requests succeed, new
// arrays start as zeros, and resizing keeps the content that still fits. Blocks go back through
// the partner of the call that made them: New with Delete, NewArray with DeleteArray, Allocate
// with Deallocate. The three release functions also accept null.
TEST(MemoryTest, ZeroSizeRequestsGiveFreeableBlocks) {
  void *block = nullptr;
  ASSERT_TRUE(KrMemoryNew(0, block));
  ASSERT_NE(block, nullptr);
  KrMemoryDelete(block);
  ASSERT_TRUE(KrMemoryAllocate(0, block));
  KrMemoryDeallocate(block);
  void *array = nullptr;
  ASSERT_TRUE(KrMemoryNewArray(0, 8, array));
  ASSERT_NE(array, nullptr);
  KrMemoryDeleteArray(array);
  KrMemoryDelete(nullptr);
  KrMemoryDeallocate(nullptr);
  KrMemoryDeleteArray(nullptr);
}

TEST(MemoryTest, NewBlocksAreZeroAndCopiesAreExact) {
  unsigned char *block;
  ASSERT_TRUE(KrMemoryNewArray(64, block));
  for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0);
  const char source[] = "copied bytes";
  void *copy;
  // sizeof counts the terminating zero, so 13 bytes are copied and compared.
  ASSERT_TRUE(KrMemoryAllocateCopy(source, sizeof(source), copy));
  EXPECT_EQ(std::memcmp(copy, source, sizeof(source)), 0);
  KrMemoryDeallocate(copy);
  KrMemoryClearSecure(block, 64);
  KrMemoryDeleteArray(block);
}

TEST(MemoryTest, ResizeArrayZeroFillsGrowthAndKeepsThePrefix) {
  uint32_t *array;
  uint32_t count;
  ASSERT_TRUE(KrMemoryNewArrayWithCount(3, array, count));
  EXPECT_EQ(count, 3u);
  array[0] = 10, array[1] = 11, array[2] = 12;
  // The count is both read and written: it says how many elements to keep and returns the new
  // size.
  ASSERT_TRUE(KrMemoryResizeArray(5, array, count));
  EXPECT_EQ(count, 5u);
  const uint32_t grown[] = {10, 11, 12, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(array[i], grown[i]) << i;
  array[3] = 13, array[4] = 14;
  ASSERT_TRUE(KrMemoryResizeArray(3, array, count));
  EXPECT_EQ(count, 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(array[i], grown[i]) << i;
  // Shrinking to zero still leaves an array to delete below.
  ASSERT_TRUE(KrMemoryResizeArray(0, array, count));
  EXPECT_EQ(count, 0u);
  KrMemoryDeleteArray(array);
}

TEST(MemoryTest, ReallocateKeepsContentAndAcceptsNull) {
  void *block = nullptr;
  // A null block makes this a first allocation.
  ASSERT_TRUE(KrMemoryReallocate(nullptr, 16, block));
  std::memset(block, 0xAB, 16);
  ASSERT_TRUE(KrMemoryReallocate(block, 4096, block));
  // Only the 16 bytes written before the growth have a known value.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(static_cast<unsigned char *>(block)[i], 0xAB);
  KrMemoryDeallocate(block);
}

}  // namespace
