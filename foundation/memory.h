// The foundation's allocation functions. Each reports an exhausted allocator by
// leaving the out-of-memory error pending and returning false, never a bare null.
#pragma once

#include "foundation/base.h"

[[nodiscard]] bool KrMemoryAllocate(size_t size, void *&r_block);
[[nodiscard]] bool KrMemoryAllocateCopy(const void *source, size_t size, void *&r_block);
[[nodiscard]] bool KrMemoryReallocate(void *block, size_t new_size, void *&r_block);
void KrMemoryDeallocate(void *block);

[[nodiscard]] bool KrMemoryNew(size_t size, void *&r_block);
void KrMemoryDelete(void *block);

void KrMemoryClearSecure(void *block, size_t size);

[[nodiscard]] bool KrMemoryNewArrayWithCount(uint32_t count, size_t element_size, void *&r_array, uint32_t &r_count);
[[nodiscard]] bool KrMemoryNewArray(uint32_t count, size_t element_size, void *&r_array);
[[nodiscard]] bool KrMemoryResizeArray(uint32_t new_count, size_t element_size, void *&x_array, uint32_t &x_count);
void KrMemoryDeleteArray(void *array);

// Typed forms of the array functions; they behave exactly as the untyped ones.
template <typename T>
[[nodiscard]] bool KrMemoryNewArrayWithCount(uint32_t count, T *&r_array, uint32_t &r_count) {
  void *block;
  if (!KrMemoryNewArrayWithCount(count, sizeof(T), block, r_count)) return false;
  r_array = static_cast<T *>(block);
  return true;
}

template <typename T>
[[nodiscard]] bool KrMemoryNewArray(uint32_t count, T *&r_array) {
  void *block;
  if (!KrMemoryNewArray(count, sizeof(T), block)) return false;
  r_array = static_cast<T *>(block);
  return true;
}

template <typename T>
[[nodiscard]] bool KrMemoryResizeArray(uint32_t new_count, T *&x_array, uint32_t &x_count) {
  void *block = x_array;
  if (!KrMemoryResizeArray(new_count, sizeof(T), block, x_count)) return false;
  x_array = static_cast<T *>(block);
  return true;
}

template <typename T>
[[nodiscard]] bool KrMemoryNew(T *&r_block) {
  void *block;
  if (!KrMemoryNew(sizeof(T), block)) return false;
  r_block = static_cast<T *>(block);
  return true;
}
