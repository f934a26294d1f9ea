// Data cells: creation, the copy-on-write scheme that lets mutable values share
// bytes with their immutable copies, mutation, the value core's row for data
// and the shared constants.
#include "foundation/data.h"

#include <algorithm>
#include <cstring>

#include "foundation/error.h"
#include "foundation/hash.h"
#include "foundation/memory.h"
#include "foundation/string.h"
#include "foundation/value-private.h"

__KrData *kKrEmptyData = nullptr;

namespace {

constexpr uint32_t kDataFlagMutable = 1u << 0;
constexpr uint32_t kDataFlagIndirect = 1u << 1;
constexpr uint64_t kGrowthStep = 64;

// Every data cell has this one size, as the pooled codes require. A direct
// cell owns its bytes; an indirect one (always mutable) shares those of an
// immutable direct target and keeps length and capacity at 0.
struct DataCell : __KrData {
  uint32_t length;
  // For a mutable cell the buffer's size; 0 when it holds exactly length.
  uint32_t capacity;
  union {
    unsigned char *bytes;
    DataCell *target;
  };
};

// The one-byte values handed out for ranges of one byte.
__KrData *s_byte_values[256];

DataCell *AsCell(__KrData *data) { return static_cast<DataCell *>(data); }
bool IsMutable(const DataCell *cell) { return (cell->flags & kDataFlagMutable) != 0; }
bool IsIndirect(const DataCell *cell) { return (cell->flags & kDataFlagIndirect) != 0; }

// The cell that holds the bytes a value reads.
DataCell *Direct(__KrData *data) {
  DataCell *cell = AsCell(data);
  return IsIndirect(cell) ? cell->target : cell;
}

bool CreateCell(uint32_t flags, DataCell *&r_cell) {
  __KrValue *value;
  if (!KrValueCreate(kKrValueTypeCodeData, sizeof(DataCell), value)) return false;
  value->flags |= flags;
  r_cell = static_cast<DataCell *>(value);
  return true;
}

// An immutable value over a buffer of exactly length bytes, which it takes.
bool CreateImmutable(unsigned char *bytes, uint32_t length, __KrData *&r_data) {
  DataCell *cell;
  if (!CreateCell(0, cell)) return false;
  cell->length = length;
  cell->bytes = bytes;
  r_data = cell;
  return true;
}

bool KrDataCreateMutableIndirect(__KrData *target, __KrData *&r_data) {
  DataCell *cell;
  if (!CreateCell(kDataFlagMutable | kDataFlagIndirect, cell)) return false;
  cell->target = AsCell(KrValueRetain(target));
  r_data = cell;
  return true;
}

void KrDataDestroy(__KrValue *value) {
  DataCell *cell = AsCell(static_cast<__KrData *>(value));
  if (IsIndirect(cell))
    KrValueRelease(cell->target);
  else
    KrMemoryDeallocate(cell->bytes);
}

// Trims a direct cell's buffer to exactly its length.
bool ShrinkToFit(DataCell *cell) {
  if (cell->length == 0) {
    KrMemoryDeallocate(cell->bytes);
    cell->bytes = nullptr;
  } else if (cell->capacity > cell->length) {
    void *block;
    if (!KrMemoryReallocate(cell->bytes, cell->length, block)) return false;
    cell->bytes = static_cast<unsigned char *>(block);
  }
  cell->capacity = 0;
  return true;
}

// Moves a mutable direct cell's bytes into a new immutable value and leaves the
// cell indirect to it; r_target receives a reference of its own.
bool KrDataPublish(DataCell *cell, __KrData *&r_target) {
  __KrData *target;
  if (cell->length == 0) {
    KrMemoryDeallocate(cell->bytes);
    target = KrValueRetain(kKrEmptyData);
  } else if (!ShrinkToFit(cell) || !CreateImmutable(cell->bytes, cell->length, target)) {
    return false;
  }
  cell->length = 0;
  cell->capacity = 0;
  cell->target = AsCell(target);
  cell->flags |= kDataFlagIndirect;
  r_target = KrValueRetain(target);
  return true;
}

// Makes an indirect cell direct: it takes its target's buffer when no one else
// holds the target, and copies the bytes otherwise. An interned target is
// always copied, since emptying it would lose its place in the inter table.
bool KrDataResolveIndirect(DataCell *cell) {
  if (!IsIndirect(cell)) return true;
  DataCell *target = cell->target;
  uint32_t length = target->length;
  unsigned char *bytes = nullptr;
  if (target->references == 1 && (target->flags & kKrValueFlagInterned) == 0) {
    bytes = target->bytes;
    target->bytes = nullptr;
    target->length = 0;
  } else if (length != 0) {
    void *block;
    if (!KrMemoryAllocateCopy(target->bytes, length, block)) return false;
    bytes = static_cast<unsigned char *>(block);
  }
  cell->length = length;
  cell->capacity = 0;
  cell->bytes = bytes;
  cell->flags &= ~kDataFlagIndirect;
  KrValueRelease(target);
  return true;
}

// Opens a gap of n bytes at position in a mutable direct cell, growing the
// buffer by half again (to a multiple of 64 bytes) when it is too small.
bool KrDataMakeRoom(DataCell *cell, uint32_t position, uint32_t n) {
  if (n > UINT32_MAX - cell->length) return KrErrorThrowOutOfMemory();
  uint32_t new_length = cell->length + n;
  if (cell->capacity == 0 || cell->capacity < new_length) {
    // At least half as much again as before, so that many small appends
    // copy the bytes a few times, not once for every 64 bytes added.
    const uint64_t wanted = std::max<uint64_t>(new_length, uint64_t(cell->capacity) + cell->capacity / 2);
    uint64_t capacity = (wanted + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
    if (capacity > UINT32_MAX && new_length <= UINT32_MAX - kGrowthStep) capacity = new_length;
    if (capacity > UINT32_MAX) return KrErrorThrowOutOfMemory();
    void *block;
    if (!KrMemoryReallocate(cell->bytes, capacity, block)) return false;
    cell->bytes = static_cast<unsigned char *>(block);
    cell->capacity = static_cast<uint32_t>(capacity);
  }
  std::memmove(cell->bytes + position + n, cell->bytes + position, cell->length - position);
  cell->length = new_length;
  return true;
}

// Replaces bytes [start, end) of a mutable value by count bytes. Source bytes
// that lie in the value's own buffer are copied first, since the change would
// move or free them.
bool Splice(__KrData *data, uint32_t start, uint32_t end, const void *bytes, uint32_t count) {
  if (start == end && count == 0) return true;
  const unsigned char *source = static_cast<const unsigned char *>(bytes);
  const DataCell *holder = Direct(data);
  uintptr_t first = reinterpret_cast<uintptr_t>(holder->bytes);
  uintptr_t at = reinterpret_cast<uintptr_t>(source);
  void *own = nullptr;
  if (count != 0 && holder->bytes != nullptr && at >= first && at < first + holder->length) {
    if (!KrMemoryAllocateCopy(source, count, own)) return false;
    source = static_cast<const unsigned char *>(own);
  }
  DataCell *cell = AsCell(data);
  bool done = KrDataResolveIndirect(cell);
  uint32_t removed = end - start;
  if (done && count > removed) {
    done = KrDataMakeRoom(cell, end, count - removed);
  } else if (done && count < removed) {
    std::memmove(cell->bytes + start + count, cell->bytes + end, cell->length - end);
    cell->length -= removed - count;
  }
  if (done && count != 0) std::memcpy(cell->bytes + start, source, count);
  KrMemoryDeallocate(own);
  return done;
}

// The clamped range as [start, end).
void Clamp(__KrData *data, KrRange range, uint32_t &r_start, uint32_t &r_end) {
  uint32_t length = KrDataGetLength(data);
  r_start = std::min(range.offset, length);
  r_end = r_start + std::min(range.length, length - r_start);
}

bool CopyRange(__KrData *data, KrRange range, bool release, __KrData *&r_copy) {
  uint32_t start, end;
  Clamp(data, range, start, end);
  uint32_t count = end - start;
  if (count > 1 && count == KrDataGetLength(data))
    return release ? KrDataCopyAndRelease(data, r_copy) : KrDataCopy(data, r_copy);
  if (count == 0)
    r_copy = KrValueRetain(kKrEmptyData);
  else if (count == 1)
    r_copy = KrValueRetain(s_byte_values[KrDataGetByteAtIndex(data, start)]);
  else if (!KrDataCreateWithBytes(KrDataGetBytePtr(data) + start, count, r_copy))
    return false;
  if (release) KrValueRelease(data);
  return true;
}

bool CopyValue(__KrValue *value, bool release, __KrValue *&r_copy) {
  __KrData *data = static_cast<__KrData *>(value);
  __KrData *copy;
  if (!(release ? KrDataCopyAndRelease(data, copy) : KrDataCopy(data, copy))) return false;
  r_copy = copy;
  return true;
}

bool IsEqualValue(__KrValue *value, __KrValue *other) {
  return KrDataIsEqualTo(static_cast<__KrData *>(value), static_cast<__KrData *>(other));
}

uint32_t HashValue(__KrValue *value) {
  __KrData *data = static_cast<__KrData *>(value);
  return KrHashBytes(KrDataGetBytePtr(data), KrDataGetLength(data));
}

bool DescribeValue(__KrValue *value, __KrString *&r_description) {
  return KrStringFormat(r_description, "<data: %u B>", KrDataGetLength(static_cast<__KrData *>(value)));
}

}  // namespace

const KrValueKind kKrDataValueKind = {KrDataDestroy, CopyValue, IsEqualValue, HashValue, DescribeValue};

bool KrDataCreateWithBytes(const void *bytes, uint32_t count, __KrData *&r_data) {
  if (count == 0 || bytes == nullptr) {
    r_data = KrValueRetain(kKrEmptyData);
    return true;
  }
  void *block;
  if (!KrMemoryAllocateCopy(bytes, count, block)) return false;
  if (KrDataCreateWithBytesAndRelease(block, count, r_data)) return true;
  KrMemoryDeallocate(block);
  return false;
}

bool KrDataCreateWithBytesAndRelease(void *buffer, uint32_t count, __KrData *&r_data) {
  if (count == 0) {
    KrMemoryDeallocate(buffer);
    r_data = KrValueRetain(kKrEmptyData);
    return true;
  }
  return CreateImmutable(static_cast<unsigned char *>(buffer), count, r_data);
}

bool KrDataCreateWithData(__KrData *&r_data, __KrData *first, __KrData *second) {
  uint32_t first_length = KrDataGetLength(first);
  uint32_t second_length = KrDataGetLength(second);
  if (second_length > UINT32_MAX - first_length) return KrErrorThrowOutOfMemory();
  uint32_t length = first_length + second_length;
  if (length == 0) {
    r_data = KrValueRetain(kKrEmptyData);
    return true;
  }
  void *block;
  if (!KrMemoryAllocate(length, block)) return false;
  unsigned char *bytes = static_cast<unsigned char *>(block);
  if (first_length != 0) std::memcpy(bytes, KrDataGetBytePtr(first), first_length);
  if (second_length != 0) std::memcpy(bytes + first_length, KrDataGetBytePtr(second), second_length);
  if (CreateImmutable(bytes, length, r_data)) return true;
  KrMemoryDeallocate(block);
  return false;
}

bool KrDataConvertStringToData(__KrString *string, __KrData *&r_data) {
  KrAutoValue<__KrString> native;
  if (!KrStringNativeCopy(string, native.out())) return false;
  return KrDataCreateWithBytes(KrStringGetNativeCharPtr(native.get()), KrStringGetLength(native.get()), r_data);
}

bool KrDataCreateMutable(uint32_t length, __KrData *&r_data) {
  void *block = nullptr;
  if (length != 0 && !KrMemoryAllocate(length, block)) return false;
  DataCell *cell;
  if (!CreateCell(kDataFlagMutable, cell)) {
    KrMemoryDeallocate(block);
    return false;
  }
  // Zeroed, so that bytes the caller leaves alone hold nothing stale.
  if (length != 0) std::memset(block, 0, length);
  cell->length = length;
  cell->bytes = static_cast<unsigned char *>(block);
  r_data = cell;
  return true;
}

bool KrDataIsEmpty(__KrData *data) { return Direct(data)->length == 0; }

uint32_t KrDataGetLength(__KrData *data) { return Direct(data)->length; }

bool KrDataIsMutable(__KrData *data) { return IsMutable(AsCell(data)); }

unsigned char *KrDataGetBytePtr(__KrData *data) { return Direct(data)->bytes; }

unsigned char KrDataGetByteAtIndex(__KrData *data, uint32_t index) { return Direct(data)->bytes[index]; }

bool KrDataCopy(__KrData *data, __KrData *&r_copy) {
  DataCell *cell = AsCell(data);
  if (!IsMutable(cell)) {
    r_copy = KrValueRetain(data);
    return true;
  }
  if (IsIndirect(cell)) {
    r_copy = KrValueRetain(cell->target);
    return true;
  }
  return KrDataPublish(cell, r_copy);
}

bool KrDataCopyAndRelease(__KrData *data, __KrData *&r_copy) {
  DataCell *cell = AsCell(data);
  if (!IsMutable(cell)) {
    r_copy = data;
    return true;
  }
  if (cell->references == 1 && !IsIndirect(cell)) {
    if (!ShrinkToFit(cell)) return false;
    cell->flags &= ~kDataFlagMutable;
    r_copy = data;
    return true;
  }
  if (!KrDataCopy(data, r_copy)) return false;
  KrValueRelease(data);
  return true;
}

bool KrDataMutableCopy(__KrData *data, __KrData *&r_copy) {
  DataCell *cell = AsCell(data);
  if (!IsMutable(cell)) return KrDataCreateMutableIndirect(data, r_copy);
  if (IsIndirect(cell)) return KrDataCreateMutableIndirect(cell->target, r_copy);
  __KrData *target;
  if (!KrDataPublish(cell, target)) return false;
  bool created = KrDataCreateMutableIndirect(target, r_copy);
  KrValueRelease(target);
  return created;
}

bool KrDataMutableCopyAndRelease(__KrData *data, __KrData *&r_copy) {
  if (data->references == 1 && (data->flags & kKrValueFlagInterned) == 0) {
    data->flags |= kDataFlagMutable;
    r_copy = data;
    return true;
  }
  if (!KrDataMutableCopy(data, r_copy)) return false;
  KrValueRelease(data);
  return true;
}

bool KrDataCopyRange(__KrData *data, KrRange range, __KrData *&r_copy) { return CopyRange(data, range, false, r_copy); }

bool KrDataCopyRangeAndRelease(__KrData *data, KrRange range, __KrData *&r_copy) {
  return CopyRange(data, range, true, r_copy);
}

bool KrDataAppend(__KrData *data, __KrData *other) {
  return KrDataAppendBytes(data, KrDataGetBytePtr(other), KrDataGetLength(other));
}

bool KrDataAppendBytes(__KrData *data, const void *bytes, uint32_t count) {
  uint32_t length = KrDataGetLength(data);
  return Splice(data, length, length, bytes, count);
}

bool KrDataAppendByte(__KrData *data, unsigned char byte) { return KrDataAppendBytes(data, &byte, 1); }

bool KrDataPrepend(__KrData *data, __KrData *other) {
  return KrDataPrependBytes(data, KrDataGetBytePtr(other), KrDataGetLength(other));
}

bool KrDataPrependBytes(__KrData *data, const void *bytes, uint32_t count) { return Splice(data, 0, 0, bytes, count); }

bool KrDataPrependByte(__KrData *data, unsigned char byte) { return KrDataPrependBytes(data, &byte, 1); }

bool KrDataInsert(__KrData *data, uint32_t index, __KrData *other) {
  return KrDataInsertBytes(data, index, KrDataGetBytePtr(other), KrDataGetLength(other));
}

bool KrDataInsertBytes(__KrData *data, uint32_t index, const void *bytes, uint32_t count) {
  // An index past the end would open a gap of stale bytes: insert at the end.
  uint32_t position = std::min(index, KrDataGetLength(data));
  return Splice(data, position, position, bytes, count);
}

bool KrDataRemove(__KrData *data, KrRange range) { return KrDataReplaceBytes(data, range, nullptr, 0); }

bool KrDataReplace(__KrData *data, KrRange range, __KrData *other) {
  return KrDataReplaceBytes(data, range, KrDataGetBytePtr(other), KrDataGetLength(other));
}

bool KrDataReplaceBytes(__KrData *data, KrRange range, const void *bytes, uint32_t count) {
  uint32_t start, end;
  Clamp(data, range, start, end);
  return Splice(data, start, end, bytes, count);
}

bool KrDataReverse(__KrData *data) {
  DataCell *cell = AsCell(data);
  if (!KrDataResolveIndirect(cell)) return false;
  std::reverse(cell->bytes, cell->bytes + cell->length);
  return true;
}

bool KrDataPad(__KrData *data, unsigned char byte, uint32_t count) {
  if (count == 0) return true;
  DataCell *cell = AsCell(data);
  if (!KrDataResolveIndirect(cell)) return false;
  uint32_t length = cell->length;
  if (!KrDataMakeRoom(cell, length, count)) return false;
  std::memset(cell->bytes + length, byte, count);
  return true;
}

bool KrDataInitialize() {
  if (kKrEmptyData != nullptr) {
    KrValueRetain(kKrEmptyData);
  } else {
    DataCell *cell;
    if (!CreateCell(0, cell)) return false;
    kKrEmptyData = cell;
  }
  for (uint32_t byte = 0; byte < 256; ++byte) {
    void *block;
    if (!KrMemoryAllocate(1, block)) return false;
    *static_cast<unsigned char *>(block) = static_cast<unsigned char>(byte);
    if (!CreateImmutable(static_cast<unsigned char *>(block), 1, s_byte_values[byte])) {
      KrMemoryDeallocate(block);
      return false;
    }
  }
  return true;
}

void KrDataFinalize() {
  for (__KrData *&value : s_byte_values) {
    KrValueRelease(value);
    value = nullptr;
  }
  KrValueRelease(kKrEmptyData);
  kKrEmptyData = nullptr;
}
