// The typed value encoding of custom properties and arrays: one type byte,
// then a payload whose form the type decides; containers nest.
#include <vector>

#include "engine/objects/array-stream.h"
#include "engine/objects/io.h"
#include "engine/runtime/value-utilities.h"
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"

namespace {

// These numbers are the type bytes in the stream, so changing or reusing one would misread data
// already written. Null, the booleans and the empty values are complete in that one byte; the rest
// have a payload after it.
enum ValueType : uint8_t {
  kNull = 0,
  kFalse = 1,
  kTrue = 2,
  kInteger = 3,
  kReal = 4,
  kEmptyName = 5,
  kName = 6,
  kEmptyString = 7,
  kString = 8,
  kEmptyData = 9,
  kData = 10,
  kEmptyArray = 11,
  kSequence = 12,
  kArray = 13,
  kEmptyProperList = 14,
  kProperList = 15,
};

// Deeper nesting than any engine writes is taken for damage: it would
// otherwise read itself off the end of the stack.
constexpr uint32_t kMaximumDepth = 1024;
// The number of KrIOReadValue calls in progress, shared by all nested reads: a number inside an
// array is read while this is 2.
uint32_t s_depth = 0;

// Containers must read their elements through KrIOReadValue and not through this, or their nesting
// would not be counted.
KrIOStatus ReadValue(__KrValue *&r_value, KrStream *stream);

KrIOStatus Check(bool made) { return made ? kKrIOStatusSuccess : kKrIOStatusError; }

KrIOStatus WriteTyped(ValueType type, KrStream *stream) { return KrIOWriteUInt8(type, stream); }

// The final 0 is a length_kind that the compact form ignores.
KrIOStatus WriteText(ValueType type, __KrString *text, KrStream *stream) {
  KrIOStatus status = WriteTyped(type, stream);
  if (status != kKrIOStatusSuccess) return status;
  return KrIOWriteString(text, stream, true, 0);
}

KrIOStatus WriteArray(__KrArray *array, KrStream *stream) {
  uint32_t count = KrArrayGetCount(array);
  if (count == 0) return WriteTyped(kEmptyArray, stream);
  // A sequence is written without keys, because position gives them back: elements go out from
  // index 1 upwards and ReadArray stores them under the same numbers.
  if (KrArrayIsSequence(array)) {
    KrIOStatus status = WriteTyped(kSequence, stream);
    if (status == kKrIOStatusSuccess) status = KrIOWriteUInt32(count, stream);
    for (uint32_t index = 1; status == kKrIOStatusSuccess && index <= count; ++index) {
      __KrValue *element = nullptr;
      // By now the type and count are out, so an error here leaves a partial value in the stream.
      if (!KrArrayFetchValueAtIndex(array, static_cast<int32_t>(index), element)) return kKrIOStatusError;
      status = KrIOWriteValue(element, stream);
    }
    return status;
  }
  std::vector<KrArrayElement> elements;
  if (!KrArrayGetStoredElements(array, kKrArrayKeysUTF8, elements)) return kKrIOStatusError;
  KrIOStatus status = WriteTyped(kArray, stream);
  // The count is taken from the gathered elements, so it agrees with the number of pairs the loop
  // writes.
  if (status == kKrIOStatusSuccess) status = KrIOWriteUInt32(uint32_t(elements.size()), stream);
  for (const KrArrayElement &element : elements) {
    // A key has no type byte of its own, only a compact length and UTF-8 bytes; ReadArray depends
    // on this when it calls ReadText directly. The element after it is a full typed value.
    if (status == kKrIOStatusSuccess) status = KrIOWriteString(KrNameGetString(element.key), stream, true, 0);
    if (status == kKrIOStatusSuccess) status = KrIOWriteValue(element.value, stream);
  }
  return status;
}

// Elements are fetched from index 0, where array sequences start at 1. A list holding just true
// takes six bytes: type 15, a four-byte count of 1, then type 2.
KrIOStatus WriteProperList(__KrProperList *list, KrStream *stream) {
  uint32_t length = KrProperListGetLength(list);
  if (length == 0) return WriteTyped(kEmptyProperList, stream);
  KrIOStatus status = WriteTyped(kProperList, stream);
  if (status == kKrIOStatusSuccess) status = KrIOWriteUInt32(length, stream);
  for (uint32_t index = 0; status == kKrIOStatusSuccess && index < length; ++index)
    status = KrIOWriteValue(KrProperListFetchElementAtIndex(list, index), stream);
  return status;
}

// Expects the type byte, if there was one, to have been consumed. r_value is set only on success
// and then holds a reference the caller owns.
KrIOStatus ReadText(bool as_name, KrStream *stream, __KrValue *&r_value) {
  __KrString *text;
  KrIOStatus status = KrIOReadString(text, stream, true, 0);
  if (status != kKrIOStatusSuccess || !as_name) {
    if (status == kKrIOStatusSuccess) r_value = text;
    return status;
  }
  __KrName *name;
  bool made = KrNameCreate(text, name);
  // The text was needed only to make the name, so its reference goes whether or not that worked.
  KrValueRelease(text);
  if (made) r_value = name;
  return Check(made);
}

KrIOStatus ReadData(KrStream *stream, __KrValue *&r_value) {
  uint32_t length;
  KrIOStatus status = KrIOReadUInt32(length, stream);
  if (status != kKrIOStatusSuccess) return status;
  // WriteTyped(kEmptyData) is how the writer stores this case, but a zero length under kData is
  // accepted too and gives the shared empty value.
  if (length == 0) {
    r_value = KrValueRetain(kKrEmptyData);
    return kKrIOStatusSuccess;
  }
  void *bytes;
  status = KrIOReadCounted(length, stream, bytes);
  if (status != kKrIOStatusSuccess) return status;
  __KrData *data;
  // On success the data value takes over the bytes; on failure they still belong to this method
  // and must be freed here.
  if (!KrDataCreateWithBytesAndRelease(bytes, length, data)) {
    KrMemoryDeallocate(bytes);
    return kKrIOStatusError;
  }
  r_value = data;
  return kKrIOStatusSuccess;
}

// The auto values release the partly built array, the key and the element on an early return, and
// r_value is set only at the end, so a failed read hands nothing to the caller.
KrIOStatus ReadArray(bool sequence, KrStream *stream, __KrValue *&r_value) {
  uint32_t count;
  KrIOStatus status = KrIOReadUInt32(count, stream);
  if (status != kKrIOStatusSuccess) return status;
  KrAutoValue<__KrArray> array;
  if (!KrArrayCreateMutable(array.out())) return kKrIOStatusError;
  // Elements are stored as they arrive; the count from the stream is not used to reserve space.
  for (uint32_t index = 1; index <= count; ++index) {
    KrAutoValue<__KrName> key;
    if (!sequence) {
      KrAutoValue<__KrValue> text;
      // A key that cannot be read fails the whole value.
      if (ReadText(true, stream, text.out()) != kKrIOStatusSuccess) return kKrIOStatusError;
      // ReadText was asked for a name, which makes the cast valid; take() moves the reference to
      // key without releasing it.
      key.reset(static_cast<__KrName *>(text.take()));
    }
    KrAutoValue<__KrValue> element;
    // Goes through KrIOReadValue so that a nested container counts towards the depth limit.
    status = KrIOReadValue(element.out(), stream);
    if (status != kKrIOStatusSuccess) return status;
    bool stored = sequence ? KrArrayStoreValueAtIndex(*array, static_cast<int32_t>(index), *element)
                           : KrArrayStoreValue(*array, true, *key, *element);
    if (!stored) return kKrIOStatusError;
  }
  __KrArray *copy;
  // take() gives up the mutable array, so the auto value no longer releases it; the caller
  // receives the copy.
  if (!KrArrayCopyAndRelease(array.take(), copy)) return kKrIOStatusError;
  r_value = copy;
  return kKrIOStatusSuccess;
}

// Works like ReadArray without keys: order alone places the elements, each pushed onto the back as
// it is read.
KrIOStatus ReadProperList(KrStream *stream, __KrValue *&r_value) {
  uint32_t count;
  KrIOStatus status = KrIOReadUInt32(count, stream);
  if (status != kKrIOStatusSuccess) return status;
  KrAutoValue<__KrProperList> list;
  if (!KrProperListCreateMutable(list.out())) return kKrIOStatusError;
  for (uint32_t index = 0; index < count; ++index) {
    KrAutoValue<__KrValue> element;
    status = KrIOReadValue(element.out(), stream);
    if (status != kKrIOStatusSuccess) return status;
    if (!KrProperListPushElementOntoBack(*list, *element)) return kKrIOStatusError;
  }
  __KrProperList *copy;
  if (!KrProperListCopyAndRelease(list.take(), copy)) return kKrIOStatusError;
  r_value = copy;
  return kKrIOStatusSuccess;
}

}  // namespace

KrIOStatus KrIOWriteValue(__KrValue *value, KrStream *stream) {
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeNull:
      return WriteTyped(kNull, stream);
    case kKrValueTypeCodeBoolean:
      // Booleans are told apart by identity with kKrTrue, not by content.
      return WriteTyped(value == kKrTrue ? kTrue : kFalse, stream);
    case kKrValueTypeCodeNumber: {
      __KrNumber *number = static_cast<__KrNumber *>(value);
      // The type byte tells the reader how many bytes follow, so it must agree with the branch
      // below: 42 takes type 3 and four bytes, 0.5 takes type 4 and eight.
      bool integer = KrNumberIsInteger(number);
      KrIOStatus status = WriteTyped(integer ? kInteger : kReal, stream);
      if (status != kKrIOStatusSuccess) return status;
      return integer ? KrIOWriteInt32(KrNumberFetchAsInteger(number), stream)
                     : KrIOWriteFloat64(KrNumberFetchAsReal(number), stream);
    }
    case kKrValueTypeCodeName: {
      __KrName *name = static_cast<__KrName *>(value);
      // Empty names get their own type, as empty strings and data do below, which saves the
      // payload.
      if (KrNameIsEmpty(name)) return WriteTyped(kEmptyName, stream);
      return WriteText(kName, KrNameGetString(name), stream);
    }
    case kKrValueTypeCodeString: {
      __KrString *string = static_cast<__KrString *>(value);
      if (KrStringIsEmpty(string)) return WriteTyped(kEmptyString, stream);
      return WriteText(kString, string, stream);
    }
    case kKrValueTypeCodeData: {
      __KrData *data = static_cast<__KrData *>(value);
      uint32_t length = KrDataGetLength(data);
      if (length == 0) return WriteTyped(kEmptyData, stream);
      KrIOStatus status = WriteTyped(kData, stream);
      if (status == kKrIOStatusSuccess) status = KrIOWriteUInt32(length, stream);
      if (status == kKrIOStatusSuccess) status = KrIOWriteBytes(KrDataGetBytePtr(data), 1, length, stream);
      return status;
    }
    case kKrValueTypeCodeArray:
      return WriteArray(static_cast<__KrArray *>(value), stream);
    case kKrValueTypeCodeProperList:
      return WriteProperList(static_cast<__KrProperList *>(value), stream);
    // Fails before writing a byte for this value, but a container around it has already written
    // its type and count.
    default:
      // List builders, sets, records, custom values and handlers have no form.
      return kKrIOStatusError;
  }
}

// The limit is tested before a byte is consumed, so the call that would be the 1025th level fails.
// ReadValue returns here on success and failure alike, which brings the depth back down after a
// damaged value as well.
KrIOStatus KrIOReadValue(__KrValue *&r_value, KrStream *stream) {
  if (s_depth >= kMaximumDepth) return kKrIOStatusError;
  ++s_depth;
  KrIOStatus status = ReadValue(r_value, stream);
  --s_depth;
  return status;
}

namespace {

KrIOStatus ReadValue(__KrValue *&r_value, KrStream *stream) {
  uint8_t type;
  KrIOStatus status = KrIOReadUInt8(type, stream);
  if (status != kKrIOStatusSuccess) return status;
  switch (type) {
    case kNull:
      // Shared constants are retained so that the caller can release the result just as it would a
      // newly created value.
      r_value = KrValueRetain(kKrNull);
      return kKrIOStatusSuccess;
    case kFalse:
    case kTrue:
      r_value = KrValueRetain(type == kTrue ? kKrTrue : kKrFalse);
      return kKrIOStatusSuccess;
    case kInteger: {
      int32_t integer;
      status = KrIOReadInt32(integer, stream);
      if (status != kKrIOStatusSuccess) return status;
      __KrNumber *number;
      if (!KrNumberCreateWithInteger(integer, number)) return kKrIOStatusError;
      r_value = number;
      return kKrIOStatusSuccess;
    }
    case kReal: {
      double real;
      status = KrIOReadFloat64(real, stream);
      if (status != kKrIOStatusSuccess) return status;
      __KrNumber *number;
      if (!KrNumberCreateWithReal(real, number)) return kKrIOStatusError;
      r_value = number;
      return kKrIOStatusSuccess;
    }
    case kEmptyName:
      r_value = KrValueRetain(kKrEmptyName);
      return kKrIOStatusSuccess;
    case kName:
    case kString:
      return ReadText(type == kName, stream, r_value);
    case kEmptyString:
      r_value = KrValueRetain(kKrEmptyString);
      return kKrIOStatusSuccess;
    case kEmptyData:
      r_value = KrValueRetain(kKrEmptyData);
      return kKrIOStatusSuccess;
    case kData:
      return ReadData(stream, r_value);
    case kEmptyArray:
      r_value = KrValueRetain(kKrEmptyArray);
      return kKrIOStatusSuccess;
    case kSequence:
    case kArray:
      return ReadArray(type == kSequence, stream, r_value);
    case kEmptyProperList:
      r_value = KrValueRetain(kKrEmptyProperList);
      return kKrIOStatusSuccess;
    case kProperList:
      return ReadProperList(stream, r_value);
    // A byte of 16 or more has no known payload length, so the reader could not skip it to find
    // the next value.
    default:
      return kKrIOStatusError;
  }
}

}  // namespace
