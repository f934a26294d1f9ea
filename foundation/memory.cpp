// Allocation over the C heap. A zero-byte request asks for 4 bytes so that a
// successful call always hands back a block that can be freed.
#include "foundation/memory.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error.h"

namespace {

size_t RequestSize(size_t size) { return size == 0 ? 4 : size; }

}  // namespace

bool KrMemoryAllocate(size_t size, void *&r_block) {
  void *block = std::malloc(RequestSize(size));
  if (block == nullptr) return KrErrorThrowOutOfMemory();
  r_block = block;
  return true;
}

bool KrMemoryAllocateCopy(const void *source, size_t size, void *&r_block) {
  void *block;
  if (!KrMemoryAllocate(size, block)) return false;
  if (size != 0) std::memcpy(block, source, size);
  r_block = block;
  return true;
}

bool KrMemoryReallocate(void *block, size_t new_size, void *&r_block) {
  void *resized = std::realloc(block, RequestSize(new_size));
  if (resized == nullptr) return KrErrorThrowOutOfMemory();
  r_block = resized;
  return true;
}

void KrMemoryDeallocate(void *block) { std::free(block); }

bool KrMemoryNew(size_t size, void *&r_block) {
  void *block = std::calloc(1, RequestSize(size));
  if (block == nullptr) return KrErrorThrowOutOfMemory();
  r_block = block;
  return true;
}

void KrMemoryDelete(void *block) { std::free(block); }

void KrMemoryClearSecure(void *block, size_t size) {
  // A volatile walk: the compiler may not drop the stores as dead.
  volatile unsigned char *p = static_cast<volatile unsigned char *>(block);
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

bool KrMemoryNewArrayWithCount(uint32_t count, size_t element_size, void *&r_array, uint32_t &r_count) {
  if (!KrMemoryNewArray(count, element_size, r_array)) return false;
  r_count = count;
  return true;
}

bool KrMemoryNewArray(uint32_t count, size_t element_size, void *&r_array) {
  return KrMemoryNew(static_cast<uint64_t>(count) * element_size, r_array);
}

bool KrMemoryResizeArray(uint32_t new_count, size_t element_size, void *&x_array, uint32_t &x_count) {
  uint64_t new_size = static_cast<uint64_t>(new_count) * element_size;
  void *resized;
  if (!KrMemoryReallocate(x_array, new_size, resized)) return false;
  if (new_count > x_count) {
    uint64_t old_size = static_cast<uint64_t>(x_count) * element_size;
    std::memset(static_cast<unsigned char *>(resized) + old_size, 0, new_size - old_size);
  }
  x_array = resized;
  x_count = new_count;
  return true;
}

void KrMemoryDeleteArray(void *array) { std::free(array); }
