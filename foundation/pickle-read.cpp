// Reading pickles into zero-filled records. Counts and lengths come from the
// stream, so each is checked against what the stream still holds before
// anything is allocated for it, and nesting is bounded so that hostile input
// cannot exhaust the stack.
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/pickle-private.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"

namespace {

// Deeper values, typeinfos or records than this are refused.
constexpr uint32_t kLargestDepth = 512;

// Each byte carries seven bits, lowest group first, and its top bit says that another byte
// follows. The bytes AC 02 give 0x2C | (2 << 7) = 300. r_value is written only after the last
// byte, so a stream that ends early leaves the caller's count as it was.
bool ReadVarint(__KrStream *stream, uint32_t &r_value) {
  uint32_t value = 0;
  uint8_t byte;
  uint32_t shift = 0;
  do {
    if (!KrStreamReadUInt8(stream, byte)) return false;
    value |= static_cast<uint32_t>(byte & 0x7F) << shift;
    // The remainder keeps the shift below 32, since shifting a 32-bit value by its full width or
    // more is undefined in C++.
    shift = (shift + 7) % 32;
  } while ((byte & 0x80) != 0);
  r_value = value;
  return true;
}

// Whether the stream can still hold count items of at least `each` bytes;
// streams that cannot tell are trusted.
bool CanHold(__KrStream *stream, uint64_t count, uint64_t each) {
  if (KrStreamGetCallbacks(stream)->get_available_for_read == nullptr) return true;
  uint64_t available;
  if (!KrStreamGetAvailableForRead(stream, available)) return false;
  // Dividing the available bytes avoids the overflow that count * each could run into. An `each`
  // of 0, from a record descriptor without fields, has to be caught first or the division would be
  // by zero.
  return each == 0 || count <= available / each;
}

// A zero-filled block of count elements of the given size.
bool NewBlock(uint64_t count, uint64_t size, void *&r_block) {
  // Without this test the product below could wrap and yield a block far smaller than the elements
  // later written into it.
  if (size != 0 && count > SIZE_MAX / size) return KrErrorThrowOutOfMemory();
  return KrMemoryNew(count * size, r_block);
}

// Reads count raw bytes into a new buffer that the caller then owns. r_bytes is set only on
// success, so after a failure there is nothing for the caller to free.
bool ReadByteRun(__KrStream *stream, uint32_t count, void *&r_bytes) {
  // Must come before the allocation: a length of a few bytes in the stream can claim up to
  // 4294967295 bytes.
  if (!CanHold(stream, count, 1)) return false;
  void *bytes;
  if (!KrMemoryNew(count, bytes)) return false;
  if (count != 0 && !KrStreamRead(stream, bytes, count)) {
    KrMemoryDelete(bytes);
    return false;
  }
  r_bytes = bytes;
  return true;
}

// A string is a varint byte count followed by that many bytes of UTF-8.
bool ReadString(__KrStream *stream, __KrString *&r_string) {
  uint32_t count;
  void *bytes;
  if (!ReadVarint(stream, count) || !ReadByteRun(stream, count, bytes)) return false;
  // On success the new string takes over the buffer. When creation fails the buffer still belongs
  // to this function and is freed below.
  if (KrStringCreateWithBytesAndRelease(bytes, count, kKrStringEncodingUTF8, false, r_string)) return true;
  KrMemoryDelete(bytes);
  return false;
}

// Names are encoded as their string. The string is only an intermediate here and is held just long
// enough to create the name from it.
bool ReadName(__KrStream *stream, __KrName *&r_name) {
  KrAutoValue<__KrString> string;
  return ReadString(stream, string.out()) && KrNameCreate(string.get(), r_name);
}

// Declared ahead because typeinfos nest: this function reads its inner typeinfos through
// ReadInnerTypeInfo, which calls back into it.
bool ReadTypeInfoWithCode(__KrStream *stream, uint8_t code, uint32_t depth, __KrTypeInfo *&r_typeinfo);

// A typeinfo inside another one, which must not be one of the empty codes.
bool ReadInnerTypeInfo(__KrStream *stream, uint32_t depth, __KrTypeInfo *&r_typeinfo) {
  uint8_t code;
  __KrTypeInfo *typeinfo = nullptr;
  // The step to depth + 1 happens here, so a chain such as optional of optional runs into
  // kLargestDepth rather than recursing as far as the stream asks.
  if (!KrStreamReadUInt8(stream, code) || !ReadTypeInfoWithCode(stream, code, depth + 1, typeinfo)) return false;
  // Codes 29 and 31 succeed with a null typeinfo, which is acceptable for a whole field but not as
  // an alias target, optional base, parameter or return type.
  if (typeinfo == nullptr) return false;
  r_typeinfo = typeinfo;
  return true;
}

// The encoding is a parameter count, then a mode byte and a typeinfo for each parameter, then the
// return typeinfo.
bool ReadHandlerTypeInfo(__KrStream *stream, uint32_t depth, __KrTypeInfo *&r_typeinfo) {
  uint32_t count;
  // A parameter takes at least two bytes, its mode and its type code. The INT32_MAX bound is for
  // the signed count passed on creation.
  if (!ReadVarint(stream, count) || !CanHold(stream, count, 2) || count > INT32_MAX) return false;
  void *block;
  // The block comes zero-filled, so when the loop stops early the entries it never reached hold
  // null types and not garbage as the cleanup passes over them.
  if (!NewBlock(count, sizeof(KrHandlerTypeFieldInfo), block)) return false;
  auto *parameters = static_cast<KrHandlerTypeFieldInfo *>(block);
  KrAutoValue<__KrTypeInfo> return_type;
  bool ok = true;
  for (uint32_t i = 0; ok && i < count; ++i) {
    // Initialised because the mode is stored below even when reading it failed.
    uint8_t mode = 0;
    ok = KrStreamReadUInt8(stream, mode) && ReadInnerTypeInfo(stream, depth, parameters[i].type);
    parameters[i].mode = static_cast<KrHandlerTypeFieldMode>(mode);
  }
  ok = ok && ReadInnerTypeInfo(stream, depth, return_type.out()) &&
       KrHandlerTypeInfoCreate(parameters, static_cast<int32_t>(count), return_type.get(), r_typeinfo);
  // Runs on success as well as failure: the references read into the block stay this function's
  // own, and creating the handler typeinfo does not take them over.
  for (uint32_t i = 0; i < count; ++i) KrValueRelease(parameters[i].type);
  KrMemoryDelete(parameters);
  return ok;
}

// Codes 29 and 31 carry nothing and answer no typeinfo.
bool ReadTypeInfoWithCode(__KrStream *stream, uint8_t code, uint32_t depth, __KrTypeInfo *&r_typeinfo) {
  // Checked on entry, before anything more is read, so each nested typeinfo passes through it.
  if (depth > kLargestDepth) return false;
  switch (code) {
    case kKrPickleTagAlias: {
      KrAutoValue<__KrName> name;
      KrAutoValue<__KrTypeInfo> target;
      return ReadName(stream, name.out()) && ReadInnerTypeInfo(stream, depth, target.out()) &&
             KrAliasTypeInfoCreate(name.get(), target.get(), r_typeinfo);
    }
    case kKrPickleTagNamed: {
      KrAutoValue<__KrName> name;
      return ReadName(stream, name.out()) && KrNamedTypeInfoCreate(name.get(), r_typeinfo);
    }
    case kKrPickleTagOptional: {
      KrAutoValue<__KrTypeInfo> base;
      return ReadInnerTypeInfo(stream, depth, base.out()) && KrOptionalTypeInfoCreate(base.get(), r_typeinfo);
    }
    case kKrPickleTagHandler: return ReadHandlerTypeInfo(stream, depth, r_typeinfo);
    case kKrPickleTagRecord:
    case kKrPickleTagError: r_typeinfo = nullptr; return true;
    default:
      // Codes 20 to 28 are looked up in the shared table. Any code that neither the cases nor the
      // table know, such as 5, makes the read fail.
      for (const KrPickleBuiltinType &builtin : kKrPickleBuiltinTypes)
        if (builtin.code == code) {
          // The caller releases what it gets, so a shared constant is handed out with a reference
          // of its own. The table holds the addresses of the constants, and their current values
          // are picked up here.
          r_typeinfo = KrValueRetain(*builtin.constant);
          return true;
        }
      return false;
  }
}

// Reads a typeinfo that is a field or array element of a record. Unlike ReadInnerTypeInfo it lets
// the empty codes through, which leave the slot null.
bool ReadTypeInfo(__KrStream *stream, uint32_t depth, __KrTypeInfo *&r_typeinfo) {
  uint8_t code;
  return KrStreamReadUInt8(stream, code) && ReadTypeInfoWithCode(stream, code, depth, r_typeinfo);
}

// Declared ahead because arrays and lists read their elements through ReadElement, which recurses
// into this function.
bool ReadValue(__KrStream *stream, uint32_t depth, __KrValue *&r_value);

// A value inside an array or list, where an empty typeinfo has no place.
bool ReadElement(__KrStream *stream, uint32_t depth, KrAutoValue<> &r_value) {
  // ReadValue can succeed with null, for tags 29 and 31, so success alone does not prove that
  // there is an element to store.
  return ReadValue(stream, depth + 1, r_value.out()) && r_value.get() != nullptr;
}

bool ReadArray(__KrStream *stream, uint32_t depth, __KrValue *&r_value) {
  uint32_t count;
  KrAutoValue<__KrArray> array;
  // An entry needs at least two bytes: the length of its key and the tag of its element.
  if (!ReadVarint(stream, count) || !CanHold(stream, count, 2) || !KrArrayCreateMutable(array.out())) return false;
  for (uint32_t i = 0; i < count; ++i) {
    KrAutoValue<__KrName> key;
    KrAutoValue<> element;
    if (!ReadName(stream, key.out()) || !ReadElement(stream, depth, element) ||
        !KrArrayStoreValue(array.get(), true, key.get(), element.get()))
      return false;
  }
  // Ownership moves to the caller only once every entry is stored. On the earlier returns the
  // holder still has the partly filled array and r_value is untouched.
  r_value = array.take();
  return true;
}

bool ReadProperList(__KrStream *stream, uint32_t depth, __KrValue *&r_value) {
  uint32_t count;
  KrAutoValue<__KrProperList> list;
  // One byte is the least an element can take, since null, the booleans and the small number
  // constants are a tag alone.
  if (!ReadVarint(stream, count) || !CanHold(stream, count, 1) || !KrProperListCreateMutable(list.out()))
    return false;
  for (uint32_t i = 0; i < count; ++i) {
    KrAutoValue<> element;
    if (!ReadElement(stream, depth, element) || !KrProperListPushElementOntoBack(list.get(), element.get()))
      return false;
  }
  r_value = list.take();
  return true;
}

// Takes a reference to the shared constant, so that the caller can release the result just like a
// newly created value.
template <typename T>
bool Constant(T *constant, __KrValue *&r_value) {
  r_value = KrValueRetain(constant);
  return true;
}

// Reads a value of a reference type into the untyped slot.
template <typename T, typename Reader>
bool ReadAs(__KrValue *&r_value, Reader read) {
  // The typed local is needed because a reader fills a T *&, which cannot bind to the __KrValue *
  // slot. The slot is assigned only after the reader succeeds.
  T *value;
  if (!read(value)) return false;
  r_value = value;
  return true;
}

bool ReadValue(__KrStream *stream, uint32_t depth, __KrValue *&r_value) {
  if (depth > kLargestDepth) return false;
  uint8_t tag;
  if (!KrStreamReadUInt8(stream, tag)) return false;
  uint32_t magnitude;
  switch (tag) {
    case kKrPickleTagNull: return Constant(kKrNull, r_value);
    case kKrPickleTagTrue: return Constant(kKrTrue, r_value);
    case kKrPickleTagFalse: return Constant(kKrFalse, r_value);
    // The real tags for 0, 1 and -1 give the integer constants. They compare equal and hash alike,
    // but a real 1 that was pickled reads back as an integer.
    case kKrPickleTagZero:
    case kKrPickleTagRealZero: return Constant(kKrZero, r_value);
    case kKrPickleTagOne:
    case kKrPickleTagRealOne: return Constant(kKrOne, r_value);
    case kKrPickleTagMinusOne:
    case kKrPickleTagRealMinusOne: return Constant(kKrMinusOne, r_value);
    case kKrPickleTagPositive:
    case kKrPickleTagNegative: {
      if (!ReadVarint(stream, magnitude)) return false;
      // Negating in unsigned arithmetic covers the whole range: magnitude 5 gives 0xFFFFFFFB,
      // which is -5 as an int32_t, and 2147483648 gives INT32_MIN, whose magnitude does not fit an
      // int32_t.
      uint32_t bits = tag == kKrPickleTagNegative ? 0u - magnitude : magnitude;
      return ReadAs<__KrNumber>(
          r_value, [&](__KrNumber *&r_number) { return KrNumberCreateWithInteger(static_cast<int32_t>(bits), r_number); });
    }
    case kKrPickleTagReal: {
      double real;
      return KrStreamReadDouble(stream, real) &&
             ReadAs<__KrNumber>(r_value, [&](__KrNumber *&r_number) { return KrNumberCreateWithReal(real, r_number); });
    }
    case kKrPickleTagName:
      return ReadAs<__KrName>(r_value, [&](__KrName *&r_name) { return ReadName(stream, r_name); });
    case kKrPickleTagString:
      return ReadAs<__KrString>(r_value, [&](__KrString *&r_string) { return ReadString(stream, r_string); });
    case kKrPickleTagData: {
      void *bytes;
      if (!ReadVarint(stream, magnitude) || !ReadByteRun(stream, magnitude, bytes)) return false;
      // As with strings, successful creation takes over the bytes, and a failed one leaves them to
      // be freed here.
      if (ReadAs<__KrData>(r_value, [&](__KrData *&r_data) {
            return KrDataCreateWithBytesAndRelease(bytes, magnitude, r_data);
          }))
        return true;
      KrMemoryDelete(bytes);
      return false;
    }
    case kKrPickleTagArray: return ReadArray(stream, depth, r_value);
    case kKrPickleTagProperList: return ReadProperList(stream, depth, r_value);
    default:
      // Tags 17 to 31 are typeinfo codes that double as value tags. The byte is already consumed,
      // so it is passed on as the code and not read again.
      return tag >= kKrPickleTagAlias && tag <= kKrPickleTagError &&
             ReadAs<__KrTypeInfo>(r_value, [&](__KrTypeInfo *&r_typeinfo) {
               return ReadTypeInfoWithCode(stream, tag, depth, r_typeinfo);
             });
  }
}

// Declared ahead because records hold arrays of records and variants, whose readers call it.
bool ReadRecord(__KrStream *stream, const KrPickleRecordInfo *info, void *x_record, uint32_t depth);

// The fewest bytes one record of the descriptor takes: each field of a known
// kind writes at least one.
uint64_t SmallestEncoding(const KrPickleRecordInfo *info) {
  uint64_t bytes = 0;
  // Array kinds count one byte too, as an empty array still writes its count. A record of a byte,
  // a string and a name array therefore takes at least 3. Kinds past the last known one take
  // nothing, as ReadField skips them.
  for (const KrPickleRecordField *field = info->fields; field->kind != kKrPickleFieldKindNone; ++field)
    if (field->kind <= kKrPickleFieldKindVariantArray) ++bytes;
  return bytes;
}

// The stream holds the tag and then the fields of the alternative it selects. Each element gets a
// block of its own, sized for that alternative.
bool ReadVariant(__KrStream *stream, const KrPickleRecordInfo *variant, uint32_t depth, void *&r_element) {
  uint32_t tag;
  if (!ReadVarint(stream, tag)) return false;
  const KrPickleRecordInfo *alternative = KrPickleVariantLookup(variant, tag);
  void *element;
  if (alternative == nullptr || !NewBlock(1, alternative->size, element)) return false;
  // A failed ReadRecord leaves no references behind in the element, so only the block itself is
  // left to free, and the array slot stays null.
  if (!ReadRecord(stream, alternative, element, depth + 1)) {
    KrMemoryDelete(element);
    return false;
  }
  // The tag is kept in the element at offset variant->size, where the release and the writer look
  // for it. Each alternative's size must therefore leave room for four bytes at that offset.
  KrPickleSlot<uint32_t>(element, variant->size) = tag;
  r_element = element;
  return true;
}

// Reads the count and then the elements of an array slot; the count slot
// and the array are in the record before the first element is read, so that
// a failure leaves everything read so far to the record's release.
template <typename Reader>
bool ReadElements(__KrStream *stream, void *x_record, const KrPickleRecordField &field, uint64_t each,
                  uint64_t size, Reader read) {
  uint32_t &count = KrPickleSlot<uint32_t>(x_record, field.count_offset);
  if (!ReadVarint(stream, count) || !CanHold(stream, count, each)) return false;
  void *block;
  if (!NewBlock(count, size, block)) return false;
  // The block is zero-filled, so a release after a failure at element 3 of 10 finds the later
  // elements empty.
  KrPickleSlot<void *>(x_record, field.value_offset) = block;
  for (uint32_t i = 0; i < count; ++i)
    if (!read(static_cast<unsigned char *>(block) + i * size)) return false;
  return true;
}

bool ReadField(__KrStream *stream, const KrPickleRecordField &field, void *x_record, uint32_t depth) {
  const uint64_t at = field.value_offset;
  // The `each` passed to ReadElements is the fewest bytes an element takes in the stream, while
  // `size` is its width in memory.
  switch (field.kind) {
    case kKrPickleFieldKindByte: return KrStreamReadUInt8(stream, KrPickleSlot<uint8_t>(x_record, at));
    case kKrPickleFieldKindUInt:
    case kKrPickleFieldKindEnum: return ReadVarint(stream, KrPickleSlot<uint32_t>(x_record, at));
    case kKrPickleFieldKindValue: return ReadValue(stream, depth, KrPickleSlot<__KrValue *>(x_record, at));
    case kKrPickleFieldKindString: return ReadString(stream, KrPickleSlot<__KrString *>(x_record, at));
    case kKrPickleFieldKindName: return ReadName(stream, KrPickleSlot<__KrName *>(x_record, at));
    case kKrPickleFieldKindTypeInfo: return ReadTypeInfo(stream, depth, KrPickleSlot<__KrTypeInfo *>(x_record, at));
    case kKrPickleFieldKindBytes: {
      // If the bytes cannot be read the count stays set but the pointer stays null, and the
      // release goes by the pointer.
      uint32_t &count = KrPickleSlot<uint32_t>(x_record, field.count_offset);
      return ReadVarint(stream, count) && ReadByteRun(stream, count, KrPickleSlot<void *>(x_record, at));
    }
    case kKrPickleFieldKindUIntArray:
      return ReadElements(stream, x_record, field, 1, sizeof(uint32_t), [&](void *element) {
        return ReadVarint(stream, *static_cast<uint32_t *>(element));
      });
    case kKrPickleFieldKindValueArray:
      return ReadElements(stream, x_record, field, 1, sizeof(__KrValue *), [&](void *element) {
        return ReadValue(stream, depth, *static_cast<__KrValue **>(element));
      });
    case kKrPickleFieldKindNameArray:
      return ReadElements(stream, x_record, field, 1, sizeof(__KrName *), [&](void *element) {
        return ReadName(stream, *static_cast<__KrName **>(element));
      });
    case kKrPickleFieldKindTypeInfoArray:
      return ReadElements(stream, x_record, field, 1, sizeof(__KrTypeInfo *), [&](void *element) {
        return ReadTypeInfo(stream, depth, *static_cast<__KrTypeInfo **>(element));
      });
    case kKrPickleFieldKindRecordArray:
      return ReadElements(stream, x_record, field, SmallestEncoding(field.nested), field.nested->size,
                                         [&](void *element) {
                                           // Nested records lie inline in the array. One that
                                           // fails releases itself first, and the enclosing
                                           // record's release then finds its slots already
                                           // emptied.
                                           return ReadRecord(stream, field.nested, element, depth + 1);
                                         });
    case kKrPickleFieldKindVariantArray:
      return ReadElements(stream, x_record, field, 1, sizeof(void *), [&](void *element) {
        return ReadVariant(stream, field.nested, depth, *static_cast<void **>(element));
      });
    // An unknown kind consumes nothing, which matches the writer and the release: both skip it as
    // well.
    default: return true;
  }
}

// The record must be zero-filled on entry, since a failure releases every owning slot in the
// table, including those not yet read.
bool ReadRecord(__KrStream *stream, const KrPickleRecordInfo *info, void *x_record, uint32_t depth) {
  if (depth > kLargestDepth) return false;
  for (const KrPickleRecordField *field = info->fields; field->kind != kKrPickleFieldKindNone; ++field)
    if (!ReadField(stream, *field, x_record, depth)) {
      // Covers the fields before the failing one and whatever an array field had read so far.
      KrPickleRelease(info, x_record);
      return false;
    }
  return true;
}

}  // namespace

// Fills x_record by the descriptor's table, starting at depth 0. After a failure the owning slots
// are null again, while plain bytes and integers keep what was read.
bool KrPickleRead(__KrStream *stream, const KrPickleRecordInfo *info, void *x_record) {
  return ReadRecord(stream, info, x_record, 0);
}
