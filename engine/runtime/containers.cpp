// Linked queues, interval lists, raw arrays and byte buffers.
#include "engine/runtime/containers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A node's link is its first pointer-sized field, whatever its declared type;
// copying it through memcpy reads it without assuming that type.
void *LinkOf(void *node) {
  void *link;
  std::memcpy(&link, node, sizeof link);
  return link;
}

void SetLinkOf(void *node, void *link) { std::memcpy(node, &link, sizeof link); }

}  // namespace

// Walks the whole list to its last link, so the cost grows with the length. On an empty list the
// loop does not run and the owner's own first field receives the node.
void KrLinkedQueuePush(void *owner, void *node) {
  void *last = owner;
  for (void *next = LinkOf(last); next != nullptr; next = LinkOf(last)) last = next;
  SetLinkOf(last, node);
}

void KrLinkedQueuePushFront(void *&x_head, void *node) {
  if (x_head != nullptr) SetLinkOf(node, x_head);
  x_head = node;
}

void *KrLinkedQueuePop(void *&x_head) {
  void *node = x_head;
  if (node == nullptr) return nullptr;
  x_head = LinkOf(node);
  return node;
}

// In a list A, B, C, removing C relinks B to null and answers B; removing A makes B the head and
// answers B. Removing a sole node answers null as well, since it has no successor.
void *KrLinkedQueueRemove(void *&x_head, void *node) {
  if (x_head == nullptr) return nullptr;
  if (x_head == node) {
    x_head = LinkOf(node);
    return x_head;
  }
  for (void *previous = x_head; LinkOf(previous) != nullptr; previous = LinkOf(previous)) {
    if (LinkOf(previous) == node) {
      SetLinkOf(previous, LinkOf(node));
      return previous;
    }
  }
  return nullptr;
}

bool KrResizeRawArray(void *&x_array, uint32_t old_count, uint32_t new_count, uint32_t element_size) {
  void *array = KrRawArrayAllocate(new_count, element_size);
  if (array == nullptr) return false;
  // The product is taken in 64 bits because two 32-bit factors can exceed 32 bits. With nothing
  // kept the copy is skipped, so x_array may be null when old_count is 0.
  uint64_t kept = uint64_t{std::min(old_count, new_count)} * element_size;
  if (kept != 0) std::memcpy(array, x_array, kept);
  KrRawArrayFree(x_array);
  x_array = array;
  return true;
}

void *KrRawArrayAllocate(uint32_t count, uint32_t element_size) {
  return new (std::nothrow) unsigned char[uint64_t{count} * element_size];
}

void KrRawArrayFree(void *array) { delete[] static_cast<unsigned char *>(array); }

// Builds the result in a new array and swaps it in at the end. Adding 4..6 to {1..3, 7..9} touches
// both neighbours and leaves the single interval 1..9.
bool KrIntervalListAdd(KrInterval *&x_intervals, int32_t &x_count, int32_t first, int32_t last) {
  // One slot more than the current count is enough: the new interval adds at most one, and merging
  // only lowers the count.
  void *block = std::malloc((size_t(x_count) + 1) * sizeof(KrInterval));
  if (block == nullptr) return false;
  KrInterval *merged = static_cast<KrInterval *>(block);
  // Bounds are widened to 64 bits so that the neighbours of INT32_MIN and
  // INT32_MAX do not wrap.
  int32_t i = 0;
  // Copies the intervals that end before the new one with a gap between. One ending at first - 1
  // stops the loop, because it touches and must be merged.
  while (i < x_count && int64_t{x_intervals[i].last} + 1 < first) {
    merged[i] = x_intervals[i];
    ++i;
  }
  if (i < x_count) first = std::min(first, x_intervals[i].first);
  int32_t j = i;
  while (j < x_count && int64_t{x_intervals[j].first} - 1 <= last) ++j;
  // Intervals i to j - 1 are absorbed. The list is sorted and disjoint, so the last of them has
  // the greatest end.
  if (j > i) last = std::max(last, x_intervals[j - 1].last);
  merged[i] = {first, last};
  int32_t count = i + 1;
  for (; j < x_count; ++j) merged[count++] = x_intervals[j];
  std::free(x_intervals);
  x_intervals = merged;
  x_count = count;
  return true;
}

// Binary search over the half-open index range low..high. It relies on the order and disjointness
// that KrIntervalListAdd keeps.
bool KrIntervalListContains(const KrInterval *intervals, int32_t count, int32_t value) {
  int32_t low = 0;
  int32_t high = count;
  while (low < high) {
    int32_t middle = low + (high - low) / 2;
    if (value < intervals[middle].first) {
      high = middle;
    } else if (intervals[middle].last >= value) {
      return true;
    } else {
      low = middle + 1;
    }
  }
  return false;
}

// A length of 0 gives 0, 1 gives 4096, 65536 stays 65536 and 65537 gives 131072.
uint64_t KrByteBufferCapacity(uint64_t length) {
  uint64_t step = length <= 65536 ? 4096 : 65536;
  return (length + step - 1) / step * step;
}

// The capacity is not stored but worked out again from x_length, so the buffer must hold at least
// KrByteBufferCapacity(x_length) bytes on entry. Appending 200 bytes to 4000 passes 4096 and grows
// the block to 8192. On failure the buffer and length stay as they were.
KrIOStatus KrByteBufferAppend(void *&x_buffer, uint64_t &x_length, const void *items, uint32_t item_size,
                              uint32_t item_count) {
  uint64_t size = uint64_t{item_size} * item_count;
  uint64_t length = x_length + size;
  // A sum below the old length means the 64-bit addition wrapped.
  if (length < x_length) return kKrIOStatusError;
  if (KrByteBufferCapacity(x_length) < length) {
    void *grown = std::realloc(x_buffer, KrByteBufferCapacity(length));
    if (grown == nullptr) return kKrIOStatusError;
    x_buffer = grown;
  }
  if (size != 0) std::memcpy(static_cast<unsigned char *>(x_buffer) + x_length, items, size);
  x_length = length;
  return kKrIOStatusSuccess;
}
