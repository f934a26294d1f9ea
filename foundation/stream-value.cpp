// Readers of values from streams: booleans, numbers, strings, names, sets,
// arrays and tagged values, in the formats these readers fix.
#include "foundation/stream.h"

#include <iterator>

#include "foundation/array.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/set.h"
#include "foundation/string.h"

namespace {

using ValueReader = bool (*)(__KrStream *stream, __KrValue *&r_value);

// Takes the address of the global, not its value, so the pointer is loaded at each call and may be
// set after the reader table is built. Nothing is read from the stream: the tag alone says which
// constant it is.
template <__KrValue **constant>
bool ReadConstant(__KrStream *, __KrValue *&r_value) {
  r_value = KrValueRetain(*constant);
  return true;
}

// Shared by number kind 0 and value tag 3; both are followed by a signed big-endian 32-bit
// integer.
bool ReadInteger(__KrStream *stream, __KrNumber *&r_number) {
  int32_t integer;
  return KrStreamReadInt32(stream, integer) && KrNumberCreateWithInteger(integer, r_number);
}

// Widens a reader of one kind to the reader of any value.
template <typename T, bool (*read)(__KrStream *, T *&)>
bool ReadAsValue(__KrStream *stream, __KrValue *&r_value) {
  // A reference to a T pointer cannot bind to a reference to a __KrValue pointer, so the result
  // lands here first and is then upcast. r_value is written only on success.
  T *value;
  if (!read(stream, value)) return false;
  r_value = value;
  return true;
}

// By tag byte.
const ValueReader kValueReaders[] = {
    ReadConstant<&kKrNull>,
    ReadConstant<&kKrTrue>,
    ReadConstant<&kKrFalse>,
    ReadAsValue<__KrNumber, ReadInteger>,
    ReadAsValue<__KrString, KrStreamReadString>,
    ReadAsValue<__KrName, KrStreamReadName>,
    ReadAsValue<__KrSet, KrStreamReadSet>,
};

// Reads a u32 count and then that many bytes into a new buffer of the
// foundation's allocator, which the caller frees; count 0 reads no more.
bool ReadCountedBytes(__KrStream *stream, size_t unit_size, void *&r_bytes, uint32_t &r_count) {
  uint32_t count;
  if (!KrStreamReadUInt32(stream, count)) return false;
  r_count = count;
  r_bytes = nullptr;
  // Count 0 leaves r_bytes null, so callers test the count and answer with a shared empty value
  // before they use the buffer.
  if (count == 0) return true;
  size_t size = count * unit_size;
  void *bytes;
  if (!KrMemoryAllocate(size, bytes)) return false;
  // When the stream cannot supply all the bytes, the buffer is freed here and r_bytes stays null,
  // so a caller has nothing to free after a failure.
  if (!KrStreamRead(stream, bytes, size)) {
    KrMemoryDeallocate(bytes);
    return false;
  }
  r_bytes = bytes;
  return true;
}

}  // namespace

bool KrStreamReadBoolean(__KrStream *stream, __KrValue *&r_value) {
  uint8_t byte;
  if (!KrStreamReadUInt8(stream, byte)) return false;
  r_value = KrValueRetain(byte != 0 ? kKrTrue : kKrFalse);
  return true;
}

// A kind byte picks the format: 0 means a 32-bit integer, anything else an 8-byte double. So 00 00
// 00 00 2A reads as 42. A tagged value with tag 3 has no such kind byte; its integer follows the
// tag directly.
bool KrStreamReadNumber(__KrStream *stream, __KrNumber *&r_number) {
  uint8_t kind;
  if (!KrStreamReadUInt8(stream, kind)) return false;
  if (kind == 0) return ReadInteger(stream, r_number);
  double real;
  return KrStreamReadDouble(stream, real) && KrNumberCreateWithReal(real, r_number);
}

bool KrStreamReadString(__KrStream *stream, __KrString *&r_string) {
  void *bytes;
  uint32_t count;
  if (!ReadCountedBytes(stream, 1, bytes, count)) return false;
  if (count == 0) {
    r_string = KrValueRetain(kKrEmptyString);
    return true;
  }
  // On success the string owns the bytes; on failure they are still this function's to free.
  if (KrStringCreateWithBytesAndRelease(bytes, count, kKrStringEncodingNative, false, r_string)) return true;
  KrMemoryDeallocate(bytes);
  return false;
}

bool KrStreamReadName(__KrStream *stream, __KrName *&r_name) {
  __KrString *string;
  if (!KrStreamReadString(stream, string)) return false;
  // The name takes over the string reference only on success, so the failure path has to release
  // it.
  if (KrNameCreateAndRelease(string, r_name)) return true;
  KrValueRelease(string);
  return false;
}

// Only the limbs are copied raw; the count before them is big-endian like the other typed reads.
bool KrStreamReadSet(__KrStream *stream, __KrSet *&r_set) {
  void *limbs;
  uint32_t count;
  // The limbs are stored in this platform's own order, so they are copied as they are.
  if (!ReadCountedBytes(stream, sizeof(uint32_t), limbs, count)) return false;
  if (count == 0) {
    r_set = KrValueRetain(kKrEmptySet);
    return true;
  }
  if (KrSetCreateWithLimbsAndRelease(static_cast<uint32_t *>(limbs), count, r_set)) return true;
  KrMemoryDeallocate(limbs);
  return false;
}

// Builds the entries in a mutable array, then hands out an immutable copy, so r_array is not set
// until every entry has been read and stored.
bool KrStreamReadArray(__KrStream *stream, __KrArray *&r_array) {
  uint32_t count;
  if (!KrStreamReadUInt32(stream, count)) return false;
  if (count == 0) {
    r_array = KrValueRetain(kKrEmptyArray);
    return true;
  }
  KrAutoValue<__KrArray> array;
  if (!KrArrayCreateMutable(array.out())) return false;
  for (uint32_t i = 0; i < count; ++i) {
    KrAutoValue<__KrName> key;
    KrAutoValue<> value;
    // The order of the two reads is the stream's format: key first, then tagged value. The reader
    // table has no entry for arrays, so a value here cannot itself be an array and the reads do
    // not recurse.
    if (!KrStreamReadName(stream, key.out()) || !KrStreamReadValue(stream, value.out()) ||
        !KrArrayStoreValue(array.get(), true, key.get(), value.get()))
      return false;
  }
  if (!KrArrayCopyAndRelease(array.get(), r_array)) return false;
  // The copy has consumed the reference, so the holder must give it up without releasing it again.
  // On the failure path above the holder still owns it.
  array.take();
  return true;
}

bool KrStreamReadValue(__KrStream *stream, __KrValue *&r_value) {
  uint8_t tag;
  if (!KrStreamReadUInt8(stream, tag)) return false;
  // The table has seven entries, so tags 7 to 255 stop here before they can index past its end.
  // The tag byte has been consumed by then.
  if (tag >= std::size(kValueReaders)) return false;
  return kValueReaders[tag](stream, r_value);
}
