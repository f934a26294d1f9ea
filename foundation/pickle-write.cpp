// Writing records as pickles: each field in table order, values and typeinfos
// as tagged encodings, integers as little-endian base-128 varints.
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/pickle-private.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"

namespace {

bool WriteTag(__KrStream *stream, uint8_t tag) { return KrStreamWriteUInt8(stream, tag); }

bool WriteVarint(__KrStream *stream, uint32_t value) {
  // Testing at the end makes 0 come out as one zero byte. For 300 the first pass writes 0x2C with
  // the top bit set, AC, and the second writes 02.
  do {
    uint8_t byte = value & 0x7F;
    value >>= 7;
    if (value != 0) byte |= 0x80;
    if (!KrStreamWriteUInt8(stream, byte)) return false;
  } while (value != 0);
  return true;
}

bool WriteByteRun(__KrStream *stream, const void *bytes, uint32_t count) {
  // An empty run is just its zero count, so bytes may be null then.
  return WriteVarint(stream, count) && (count == 0 || KrStreamWrite(stream, bytes, count));
}

bool WriteString(__KrStream *stream, __KrString *string) {
  // The encoding has no form for a missing string, so a null slot makes the whole write fail.
  if (string == nullptr) return false;
  char *utf8;
  uint32_t count;
  if (!KrStringConvertToUTF8(string, utf8, count)) return false;
  bool ok = WriteByteRun(stream, utf8, count);
  // The converted copy belongs to this function and is freed whether or not the write succeeded.
  KrMemoryDeallocate(utf8);
  return ok;
}

bool WriteName(__KrStream *stream, __KrName *name) { return name != nullptr && WriteString(stream, KrNameGetString(name)); }

// Writes the code byte and then whatever that kind carries, in the order ReadTypeInfoWithCode
// expects. Inner typeinfos are written by recursion.
bool WriteTypeInfo(__KrStream *stream, __KrTypeInfo *typeinfo) {
  if (typeinfo == nullptr) return false;
  if (KrTypeInfoIsAlias(typeinfo))
    return WriteTag(stream, kKrPickleTagAlias) && WriteName(stream, KrAliasTypeInfoGetName(typeinfo)) &&
           WriteTypeInfo(stream, KrAliasTypeInfoGetTarget(typeinfo));
  // Only the name goes into the stream, not what the name is bound to.
  if (KrTypeInfoIsNamed(typeinfo))
    return WriteTag(stream, kKrPickleTagNamed) && WriteName(stream, KrNamedTypeInfoGetName(typeinfo));
  if (KrTypeInfoIsOptional(typeinfo))
    return WriteTag(stream, kKrPickleTagOptional) &&
           WriteTypeInfo(stream, KrOptionalTypeInfoGetBaseTypeInfo(typeinfo));
  // Record and error typeinfos are reduced to their code. Nothing of their contents is written,
  // and reading them gives a null typeinfo.
  if (KrTypeInfoIsRecord(typeinfo)) return WriteTag(stream, kKrPickleTagRecord);
  if (KrTypeInfoIsHandler(typeinfo)) {
    uint32_t count = KrHandlerTypeInfoGetParameterCount(typeinfo);
    // The count comes first so that the reader knows how many pairs of mode and type precede the
    // return type.
    if (!WriteTag(stream, kKrPickleTagHandler) || !WriteVarint(stream, count)) return false;
    for (uint32_t i = 0; i < count; ++i)
      if (!KrStreamWriteUInt8(stream, static_cast<uint8_t>(KrHandlerTypeInfoGetParameterMode(typeinfo, i))) ||
          !WriteTypeInfo(stream, KrHandlerTypeInfoGetParameterType(typeinfo, i)))
        return false;
    return WriteTypeInfo(stream, KrHandlerTypeInfoGetReturnType(typeinfo));
  }
  if (KrTypeInfoIsError(typeinfo)) return WriteTag(stream, kKrPickleTagError);
  // The builtins are interned, so each unnamed one is the target of its constant.
  for (const KrPickleBuiltinType &builtin : kKrPickleBuiltinTypes)
    if (typeinfo == KrTypeInfoGetBoundOrSelf(*builtin.constant)) return WriteTag(stream, builtin.code);
  return false;
}

// Declared ahead because arrays and lists write their elements through it.
bool WriteValue(__KrStream *stream, __KrValue *value);

// The commonest small numbers take a single tag byte. Other integers are a sign tag and a
// magnitude, and other reals a tag and the full double.
bool WriteNumber(__KrStream *stream, __KrNumber *number) {
  if (KrNumberIsInteger(number)) {
    int32_t n = KrNumberFetchAsInteger(number);
    if (n == 0) return WriteTag(stream, kKrPickleTagZero);
    if (n == 1) return WriteTag(stream, kKrPickleTagOne);
    if (n == -1) return WriteTag(stream, kKrPickleTagMinusOne);
    // Negating n itself would overflow for INT32_MIN. In unsigned arithmetic it gives 2147483648,
    // and -300 gives 300, written as the negative tag followed by AC 02.
    uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    return WriteTag(stream, n < 0 ? kKrPickleTagNegative : kKrPickleTagPositive) && WriteVarint(stream, magnitude);
  }
  double x = KrNumberFetchAsReal(number);
  // Negative zero compares equal to 0 and takes this tag too. NaN fails all three comparisons and
  // is written out as a double.
  if (x == 0) return WriteTag(stream, kKrPickleTagRealZero);
  if (x == 1) return WriteTag(stream, kKrPickleTagRealOne);
  if (x == -1) return WriteTag(stream, kKrPickleTagRealMinusOne);
  return WriteTag(stream, kKrPickleTagReal) && KrStreamWriteDouble(stream, x);
}

bool WriteArray(__KrStream *stream, __KrArray *array) {
  // The reader takes exactly this many pairs, so the count has to match what the iteration below
  // yields.
  if (!WriteTag(stream, kKrPickleTagArray) || !WriteVarint(stream, KrArrayGetCount(array))) return false;
  // The iterator must start at 0; KrArrayIterate advances it with each call.
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *element;
  while (KrArrayIterate(array, iterator, key, element))
    if (!WriteName(stream, key) || !WriteValue(stream, element)) return false;
  return true;
}

bool WriteProperList(__KrStream *stream, __KrProperList *list) {
  // The length is written ahead of the elements, as there is no end marker in the stream.
  if (!WriteTag(stream, kKrPickleTagProperList) || !WriteVarint(stream, KrProperListGetLength(list))) return false;
  uintptr_t cursor = 0;
  __KrValue *element;
  while (KrProperListIterate(list, cursor, element))
    if (!WriteValue(stream, element)) return false;
  return true;
}

bool WriteValue(__KrStream *stream, __KrValue *value) {
  // Covers value slots of records as well as elements: a null pointer has no encoding, unlike the
  // null value, which has a tag.
  if (value == nullptr) return false;
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeNull: return WriteTag(stream, kKrPickleTagNull);
    // Booleans are told apart by identity with kKrTrue, so any other boolean is written as false.
    case kKrValueTypeCodeBoolean: return WriteTag(stream, value == kKrTrue ? kKrPickleTagTrue : kKrPickleTagFalse);
    case kKrValueTypeCodeNumber: return WriteNumber(stream, static_cast<__KrNumber *>(value));
    case kKrValueTypeCodeName:
      return WriteTag(stream, kKrPickleTagName) && WriteName(stream, static_cast<__KrName *>(value));
    case kKrValueTypeCodeString:
      return WriteTag(stream, kKrPickleTagString) && WriteString(stream, static_cast<__KrString *>(value));
    case kKrValueTypeCodeData: {
      __KrData *data = static_cast<__KrData *>(value);
      return WriteTag(stream, kKrPickleTagData) && WriteByteRun(stream, KrDataGetBytePtr(data), KrDataGetLength(data));
    }
    case kKrValueTypeCodeArray: return WriteArray(stream, static_cast<__KrArray *>(value));
    case kKrValueTypeCodeProperList: return WriteProperList(stream, static_cast<__KrProperList *>(value));
    // Needs no value tag in front, because the typeinfo codes from 17 to 31 are value tags
    // themselves.
    case kKrValueTypeCodeTypeInfo: return WriteTypeInfo(stream, static_cast<__KrTypeInfo *>(value));
    // Values of other types cannot be pickled, and one of them anywhere inside a record fails the
    // whole write.
    default: return false;
  }
}

// Writes count elements of an array slot, each with one writer.
template <typename T, typename Writer>
bool WriteElements(__KrStream *stream, const void *record, const KrPickleRecordField &field, Writer write) {
  uint32_t count = KrPickleSlot<uint32_t>(record, field.count_offset);
  const T *elements = KrPickleSlot<const T *>(record, field.value_offset);
  if (!WriteVarint(stream, count)) return false;
  // A null array is accepted only with a count of 0. The count has already gone out by the time a
  // mismatch is noticed.
  if (count != 0 && elements == nullptr) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (!write(elements[i])) return false;
  return true;
}

// Must stay in step with ReadField: for each kind both handle the same parts in the same order.
bool WriteField(__KrStream *stream, const KrPickleRecordField &field, const void *record) {
  const uint64_t at = field.value_offset;
  switch (field.kind) {
    case kKrPickleFieldKindByte: return KrStreamWriteUInt8(stream, KrPickleSlot<uint8_t>(record, at));
    case kKrPickleFieldKindUInt:
    case kKrPickleFieldKindEnum: return WriteVarint(stream, KrPickleSlot<uint32_t>(record, at));
    case kKrPickleFieldKindValue: return WriteValue(stream, KrPickleSlot<__KrValue *>(record, at));
    case kKrPickleFieldKindString: return WriteString(stream, KrPickleSlot<__KrString *>(record, at));
    case kKrPickleFieldKindName: return WriteName(stream, KrPickleSlot<__KrName *>(record, at));
    case kKrPickleFieldKindTypeInfo: return WriteTypeInfo(stream, KrPickleSlot<__KrTypeInfo *>(record, at));
    case kKrPickleFieldKindBytes: {
      uint32_t count = KrPickleSlot<uint32_t>(record, field.count_offset);
      const void *bytes = KrPickleSlot<const void *>(record, at);
      // The pointer is checked before the count is written, so a mismatch adds nothing to the
      // stream.
      return (count == 0 || bytes != nullptr) && WriteByteRun(stream, bytes, count);
    }
    case kKrPickleFieldKindUIntArray:
      return WriteElements<uint32_t>(stream, record, field, [&](uint32_t v) { return WriteVarint(stream, v); });
    case kKrPickleFieldKindValueArray:
      return WriteElements<__KrValue *>(stream, record, field, [&](__KrValue *v) { return WriteValue(stream, v); });
    case kKrPickleFieldKindNameArray:
      return WriteElements<__KrName *>(stream, record, field, [&](__KrName *v) { return WriteName(stream, v); });
    case kKrPickleFieldKindTypeInfoArray:
      return WriteElements<__KrTypeInfo *>(stream, record, field,
                                           [&](__KrTypeInfo *v) { return WriteTypeInfo(stream, v); });
    // Records lie inline, nested->size bytes apart. WriteElements steps by the size of a C++ type
    // and so cannot walk them.
    case kKrPickleFieldKindRecordArray: {
      uint32_t count = KrPickleSlot<uint32_t>(record, field.count_offset);
      const unsigned char *elements = KrPickleSlot<const unsigned char *>(record, at);
      if (!WriteVarint(stream, count) || (count != 0 && elements == nullptr)) return false;
      for (uint32_t i = 0; i < count; ++i)
        if (!KrPickleWrite(stream, field.nested, elements + i * field.nested->size)) return false;
      return true;
    }
    case kKrPickleFieldKindVariantArray:
      return WriteElements<const void *>(stream, record, field, [&](const void *element) {
        if (element == nullptr) return false;
        // Reads the tag from behind the variant's common size, where ReadVariant stores it. A
        // record built by hand must set it there too.
        uint32_t tag = KrPickleSlot<uint32_t>(element, field.nested->size);
        const KrPickleRecordInfo *alternative = KrPickleVariantLookup(field.nested, tag);
        // The tag is looked up before it is written, so one without a descriptor never reaches the
        // stream.
        return alternative != nullptr && WriteVarint(stream, tag) && KrPickleWrite(stream, alternative, element);
      });
    default: return true;
  }
}

}  // namespace

// The stream carries neither field kinds nor a field count, so it can be read back only with a
// table that has the same kinds in the same order. A failure leaves the bytes already written in
// the stream.
bool KrPickleWrite(__KrStream *stream, const KrPickleRecordInfo *info, const void *record) {
  for (const KrPickleRecordField *field = info->fields; field->kind != kKrPickleFieldKindNone; ++field)
    if (!WriteField(stream, *field, record)) return false;
  return true;
}
