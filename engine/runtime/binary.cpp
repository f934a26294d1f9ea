// Counted blocks and words in growable byte buffers, and their reading back.
#include "engine/runtime/binary.h"

#include <cstring>

#include "foundation/error.h"
#include "foundation/memory.h"

namespace {

// Grows the buffer to exactly the bytes needed, with no slack: position 10 plus count 4 against
// capacity 12 reallocates to 14. The sum is 64-bit so that it cannot wrap; a failed reallocation
// leaves buffer and capacity as they were.
bool Reserve(void *&x_buffer, uint32_t &x_capacity, uint32_t position, uint32_t count) {
  uint64_t needed = uint64_t{position} + count;
  if (needed <= x_capacity) return true;
  if (needed > UINT32_MAX) return KrErrorThrowOutOfMemory();
  void *grown;
  if (!KrMemoryReallocate(x_buffer, needed, grown)) return false;
  x_buffer = grown;
  x_capacity = static_cast<uint32_t>(needed);
  return true;
}

bool Remains(uint32_t size, uint32_t position, uint32_t count) {
  // Subtracting after the first test avoids overflow in position + count: size 10, position 8
  // leaves 2, so a count of 4 is refused.
  return position <= size && size - position >= count;
}

}  // namespace

bool KrBinaryWriteBytes(void *&x_buffer, uint32_t &x_capacity, uint32_t &x_position, const void *bytes,
                        uint32_t count) {
  // Returns before the copy, so an empty write allocates nothing and bytes may be null.
  if (count == 0) return true;
  if (!Reserve(x_buffer, x_capacity, x_position, count)) return false;
  std::memcpy(static_cast<unsigned char *>(x_buffer) + x_position, bytes, count);
  x_position += count;
  return true;
}

bool KrBinaryWriteUInt32(void *&x_buffer, uint32_t &x_capacity, uint32_t &x_position, uint32_t value) {
  // The word is stored in the machine's own byte order, unaligned.
  return KrBinaryWriteBytes(x_buffer, x_capacity, x_position, &value, sizeof value);
}

bool KrBinaryWriteBlock(void *&x_buffer, uint32_t &x_capacity, uint32_t &x_position, const void *bytes,
                        uint32_t count) {
  // Three bytes take seven in the buffer, an empty block just its four-byte zero count.
  return KrBinaryWriteUInt32(x_buffer, x_capacity, x_position, count) &&
         KrBinaryWriteBytes(x_buffer, x_capacity, x_position, bytes, count);
}

bool KrBinaryReadBytes(const void *input, uint32_t size, uint32_t &x_position, void *r_bytes, uint32_t count) {
  if (!Remains(size, x_position, count)) return false;
  if (count != 0) std::memcpy(r_bytes, static_cast<const unsigned char *>(input) + x_position, count);
  x_position += count;
  return true;
}

bool KrBinaryReadUInt32(const void *input, uint32_t size, uint32_t &x_position, uint32_t &r_value) {
  return KrBinaryReadBytes(input, size, x_position, &r_value, sizeof r_value);
}

bool KrBinaryReadBlock(const void *input, uint32_t size, uint32_t &x_position, void *&x_buffer, uint32_t &x_size) {
  uint32_t count;
  if (!KrBinaryReadUInt32(input, size, x_position, count)) return false;
  if (count == 0) {
    x_size = 0;
    return true;
  }
  // Checked before allocating, so a count larger than the input reserves no memory, and the read
  // below cannot fail.
  if (!Remains(size, x_position, count)) return false;
  void *buffer = x_buffer;
  if (buffer == nullptr) {
    if (!KrMemoryAllocate(count, buffer)) return false;
  } else if (x_size < count) {
    return false;
  }
  KrBinaryReadBytes(input, size, x_position, buffer, count);
  // A buffer the caller supplied keeps its capacity in x_size; only one allocated here, which
  // passes to the caller, reports the count.
  if (x_buffer == nullptr) x_size = count;
  x_buffer = buffer;
  return true;
}
