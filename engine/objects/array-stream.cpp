// The two stored forms of arrays inside stack files: the legacy form of
// counted native texts, and the typed form of self-sized element records
// that also carries nested arrays.
#include "engine/objects/array-stream.h"

#include <algorithm>
#include <new>

#include "engine/objects/io.h"
#include "engine/objects/object-stream.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/value-utilities.h"
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"

namespace {

// Turns arrays into bytes and back in two layouts: flat key and value texts behind a header that
// carries flags, and typed records closed by a zero byte. Writing and measuring both start from
// the sorted list of KrArrayGetStoredElements, so they walk the same elements in the same order.
// The typed writer, the measurer and the typed reader each recurse for nested arrays, and the
// measured sizes have to match the written bytes because a record's size goes out ahead of its
// content. The readers add to an array the caller supplies. While they run they change shared
// state, a depth counter and the mode hooks' stream state, and put it back on failure too.
constexpr uint32_t kLongValuesFlag = 1u << 30;
constexpr uint32_t kModeFlag = 1u << 31;
// Bits 0 to 29, which leaves the two bits above for the flags. A header of 0x40000003 means three
// elements whose values have the wide count.
constexpr uint32_t kCountMask = kLongValuesFlag - 1;

// These numbers are stored in files, so they must keep their values. Zero cannot become a type,
// since a zero byte in the type's place ends the list. WriteElement does not produce kOldNumber;
// it is accepted on reading and handled like kNumber.
enum ElementType : uint8_t { kEmpty = 1, kText = 2, kNumber = 3, kOldNumber = 4, kNested = 5 };

uint32_t ValueLength(__KrValue *value) {
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeString:
      return KrStringGetLength(static_cast<__KrString *>(value));
    case kKrValueTypeCodeData:
      return KrDataGetLength(static_cast<__KrData *>(value));
    default:
      return 0;
  }
}

// The most of a key the legacy records' one-byte count holds.
constexpr uint32_t kLongestLegacyKey = 254;

// The key's bytes as the form stores them: UTF-8, or native text that a
// zero byte ends in the typed records and the legacy records' count cuts.
bool StoredKey(__KrName *key, __KrValue *value, KrArrayKeyForm form, std::string &r_key) {
  __KrString *text = KrNameGetString(key);
  char *bytes = nullptr;
  uint32_t count = 0;
  const bool utf8 = form == kKrArrayKeysUTF8;
  if (!(utf8 ? KrStringConvertToUTF8(text, bytes, count) : KrStringConvertToNative(text, bytes, count))) return false;
  r_key.assign(bytes != nullptr ? bytes : "", count);
  KrMemoryDeallocate(bytes);
  // Only values that are not arrays go into the counted legacy records, so only their keys are cut
  // by length. In the same form the key of a nested array goes into a typed record and falls to
  // the next branch.
  if (form == kKrArrayKeysPropertySet && !KrValueIsArray(value)) {
    if (r_key.size() > kLongestLegacyKey) r_key.resize(kLongestLegacyKey);
  } else if (!utf8) {
    // With no zero byte find gives npos, and the minimum keeps the whole key; "ab", zero, "cd" is
    // cut to 2 bytes. A zero left inside would end the key early for the reader, which would then
    // take the rest as the value.
    r_key.resize(std::min(r_key.find('\0'), r_key.size()));
  }
  return true;
}

// A value's native text, counted and not terminated.
KrIOStatus WriteLegacyValueText(__KrString *text, KrStream *stream, uint32_t length_kind) {
  char *chars = nullptr;
  uint32_t count = 0;
  if (!KrStringConvertToNative(text, chars, count)) return kKrIOStatusError;
  KrIOStatus status = KrIOWriteLegacyString(KrCStringView(chars, count), stream, length_kind, false);
  KrMemoryDeallocate(chars);
  return status;
}

// The count goes first and no end byte follows, so a value may contain zero bytes, unlike a key in
// the same record.
KrIOStatus WriteText(__KrString *text, KrObjectOutputStream &stream) {
  char *chars = nullptr;
  uint32_t count = 0;
  if (!KrStringConvertToNative(text, chars, count)) return kKrIOStatusError;
  KrIOStatus status = stream.writeUInt32(count);
  if (status == kKrIOStatusSuccess) status = stream.writeBytes(chars, count);
  KrMemoryDeallocate(chars);
  return status;
}

// Writes type, size, key, zero byte and value, in that order. Any change to this layout must be
// made in KrArrayMeasureElement and KrArrayReadFromObjectStream as well.
KrIOStatus WriteElement(const KrArrayElement &element, KrObjectOutputStream &stream) {
  __KrValue *value = element.value;
  uint8_t type;
  __KrString *text = nullptr;
  // Holds the text made from a data value until WriteText runs at the end; in the other cases text
  // is borrowed from the value or a constant.
  KrAutoValue<__KrString> owned;
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeNull:
      type = kEmpty;
      break;
    // Booleans, names and data are all stored as text and read back as strings. Writing such a
    // string again gives the same record: true and "true" both take 4 bytes of text.
    case kKrValueTypeCodeBoolean:
      type = kText;
      text = value == kKrTrue ? KrSTR("true") : KrSTR("false");
      break;
    case kKrValueTypeCodeNumber:
      type = kNumber;
      break;
    case kKrValueTypeCodeName:
      type = kText;
      text = KrNameGetString(static_cast<__KrName *>(value));
      break;
    case kKrValueTypeCodeString:
      type = kText;
      text = static_cast<__KrString *>(value);
      break;
    case kKrValueTypeCodeData:
      type = kText;
      if (!KrDataGetView(static_cast<__KrData *>(value)).copyAsString(owned.out())) return kKrIOStatusError;
      text = *owned;
      break;
    case kKrValueTypeCodeArray:
      // Empty ones too, as their measure says: written as an empty text they
      // would make the block one byte shorter than its length, and read
      // back as no array.
      type = kNested;
      break;
    default:
      return kKrIOStatusError;
  }
  KrIOStatus status = stream.writeUInt8(type);
  // The size covers all after the type byte, its own four bytes included. A number under the key
  // "ab" measures 2 + 14 = 16 and stores 15: 4 for the size, 2 for the key, 1 for the zero and 8
  // for the real. Measuring walks a nested array to its bottom, and each level does so again when
  // its own records are written.
  if (status == kKrIOStatusSuccess) status = stream.writeUInt32(KrArrayMeasureElement(element) - 1);
  if (status == kKrIOStatusSuccess)
    status = stream.writeBytes(element.stored_key.data(), uint32_t(element.stored_key.size()));
  if (status == kKrIOStatusSuccess) status = stream.writeUInt8(0);
  if (status != kKrIOStatusSuccess) return status;
  switch (type) {
    case kText:
      return WriteText(text, stream);
    case kNumber:
      return stream.writeFloat64(KrNumberFetchAsReal(static_cast<__KrNumber *>(value)));
    case kNested:
      // Below the top level every element is written, whatever arrays_only was for the outer
      // array; the measure likewise uses the typed keys here.
      return KrArrayWriteToObjectStream(static_cast<__KrArray *>(value), false, stream);
    default:
      return kKrIOStatusSuccess;
  }
}

KrIOStatus ReadElementValue(uint8_t type, KrObjectInputStream &stream, KrAutoValue<__KrValue> &r_value) {
  switch (type) {
    case kEmpty:
      // Written for null, which reads back as null, so that the array is
      // written again as it was.
      r_value.reset(KrValueRetain(kKrNull));
      return kKrIOStatusSuccess;
    case kText: {
      uint32_t count;
      KrIOStatus status = stream.readUInt32(count);
      if (status != kKrIOStatusSuccess) return status;
      void *block = nullptr;
      // An empty text has no bytes after its count, so the block stays null and the data is made
      // with length 0.
      if (count > 0) status = stream.readCounted(count, block);
      if (status != kKrIOStatusSuccess) return status;
      KrAutoValue<__KrData> bytes;
      if (!KrDataCreateWithBytesAndRelease(block, count, bytes.out())) {
        // The data object takes over the block only when it is made; on failure the block still
        // belongs to this function.
        KrMemoryDeallocate(block);
        return kKrIOStatusError;
      }
      __KrString *text;
      if (!KrDataGetView(*bytes).copyAsString(text)) return kKrIOStatusError;
      r_value.reset(text);
      return kKrIOStatusSuccess;
    }
    case kNumber:
    case kOldNumber: {
      double real;
      KrIOStatus status = stream.readFloat64(real);
      if (status != kKrIOStatusSuccess) return status;
      __KrNumber *number;
      if (!KrNumberCreateWithReal(real, number)) return kKrIOStatusError;
      r_value.reset(number);
      return kKrIOStatusSuccess;
    }
    case kNested: {
      KrAutoValue<__KrArray> nested;
      if (!KrArrayCreateMutable(nested.out())) return kKrIOStatusError;
      // Goes back into the reader that called this function, which is where the depth is checked
      // and counted.
      KrIOStatus status = KrArrayReadFromObjectStream(*nested, stream);
      if (status != kKrIOStatusSuccess) return status;
      r_value.reset(nested.take());
      return kKrIOStatusSuccess;
    }
    default:
      return kKrIOStatusError;
  }
}

// Nested arrays deeper than any writer makes are taken for damage.
constexpr uint32_t kMaximumDepth = 1024;
// Counts the typed reads now in progress. Arrays may nest 1024 levels, the outermost included; the
// next one is refused before its count is read.
uint32_t s_read_depth = 0;

}  // namespace

// The elements point into the array and no reference is taken here, so the array must stay alive
// and unchanged while they are used. After false the list may be partly filled and unsorted, and
// must not be used.
bool KrArrayGetStoredElements(__KrArray *array, KrArrayKeyForm form, std::vector<KrArrayElement> &r_elements) {
  r_elements.clear();
  try {
    r_elements.reserve(KrArrayGetCount(array));
    uintptr_t iterator = 0;
    __KrName *key;
    __KrValue *value;
    while (KrArrayIterate(array, iterator, key, value)) {
      KrArrayElement element = {{}, key, value};
      if (!StoredKey(key, value, form, element.stored_key)) return false;
      r_elements.push_back(std::move(element));
    }
    // Keys stored alike are ordered by their own texts, so that the one
    // kept does not depend on the array's order.
    std::sort(r_elements.begin(), r_elements.end(), [](const KrArrayElement &a, const KrArrayElement &b) {
      if (a.stored_key != b.stored_key) return a.stored_key < b.stored_key;
      return KrStringCompareTo(KrNameGetString(a.key), KrNameGetString(b.key), kKrStringOptionCompareExact) < 0;
    });
    // unique compares neighbours only and so relies on the sort. Two keys of 300 bytes with string
    // values and the same first 254 bytes become one element in the property-set form, the one
    // whose full text sorts first.
    r_elements.erase(std::unique(r_elements.begin(), r_elements.end(),
                                 [](const KrArrayElement &a, const KrArrayElement &b) {
                                   return a.stored_key == b.stored_key;
                                 }),
                     r_elements.end());
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

// Every record has 6 fixed bytes: type 1, size 4 and the key's zero 1. A text adds its 4-byte
// count and its length, a number 8 bytes, and a nested array 5 bytes for its count and closing
// zero, besides its elements. So true gives k + 6 + 4 + 4 = k + 14, and false one more.
uint32_t KrArrayMeasureElement(const KrArrayElement &element) {
  const uint32_t k = uint32_t(element.stored_key.size());
  __KrValue *value = element.value;
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeBoolean:
      return k + 14 + (value == kKrTrue ? 0 : 1);
    case kKrValueTypeCodeNumber:
      return k + 14;
    case kKrValueTypeCodeName:
      return k + 10 + KrStringGetLength(KrNameGetString(static_cast<__KrName *>(value)));
    case kKrValueTypeCodeString:
    case kKrValueTypeCodeData:
      return k + 10 + ValueLength(value);
    case kKrValueTypeCodeArray: {
      uint32_t size = k + 11;
      std::vector<KrArrayElement> elements;
      // Without memory the write fails too.
      if (KrArrayGetStoredElements(static_cast<__KrArray *>(value), kKrArrayKeysTyped, elements))
        for (const KrArrayElement &nested : elements) size += KrArrayMeasureElement(nested);
      return size;
    }
    default:
      return k + 6;
  }
}

// Zero means either that there is nothing to write or that memory ran out. A whole array that is
// empty still measures 5.
uint32_t KrArrayMeasureObjectStream(__KrArray *array, bool arrays_only) {
  std::vector<KrArrayElement> elements;
  if (!KrArrayGetStoredElements(array, arrays_only ? kKrArrayKeysPropertySet : kKrArrayKeysTyped, elements)) return 0;
  uint32_t size = 0;
  bool any = false;
  for (const KrArrayElement &element : elements) {
    // The same test as in KrArrayWriteToObjectStream; the two must skip the same elements or the
    // measured length will not fit the block.
    if (arrays_only && !KrValueIsArray(element.value)) continue;
    size += KrArrayMeasureElement(element);
    any = true;
  }
  // With arrays only and nothing nested, nothing is written at all.
  if (arrays_only && !any) return 0;
  // Four bytes for the element count and one for the closing zero.
  return size + 5;
}

// Writes one half of a property set; KrArrayWriteToObjectStream with arrays_only writes the other.
// Both take the property-set form, so they divide a single list and a stored key appears in only
// one of them.
KrIOStatus KrArrayWriteStringsToStream(__KrArray *array, KrStream *stream) {
  std::vector<KrArrayElement> elements;
  if (!KrArrayGetStoredElements(array, kKrArrayKeysPropertySet, elements)) return kKrIOStatusError;
  uint32_t count = 0;
  bool long_values = false;
  // The header comes before the records, so a first pass finds the count and the width. The count
  // must skip exactly what the writing loop skips, or the reader stops at the wrong place.
  for (const KrArrayElement &element : elements) {
    if (KrValueIsArray(element.value)) continue;
    ++count;
    if (ValueLength(element.value) > 65535) long_values = true;
  }
  uint32_t header = count | (long_values ? kLongValuesFlag : 0) | (KrTheModeHooks.arrayStreamFlag() ? kModeFlag : 0);
  KrIOStatus status = KrIOWriteUInt32(header, stream);
  if (status != kKrIOStatusSuccess) return status;
  // One long value widens the count of every value in the array: with texts of 10 and 70000
  // characters, both are written with kind 4. The reader learns the kind from the header alone.
  uint32_t value_kind = long_values ? 4 : 2;
  for (const KrArrayElement &element : elements) {
    if (KrValueIsArray(element.value)) continue;
    const std::string &key = element.stored_key;
    // An empty key goes out as one byte, the zero itself, with the last argument false in place of
    // true.
    KrIOStatus written = key.empty() ? KrIOWriteLegacyString(KrCStringView("", 1), stream, 1, false)
                                     : KrIOWriteLegacyString(KrCStringView(key.data(), uint32_t(key.size())), stream, 1, true);
    KrAutoValue<__KrString> text;
    if (written == kKrIOStatusSuccess && !KrValueCopyAsLegacyString(element.value, text.out()))
      written = kKrIOStatusError;
    // A missing text is written as an empty one, so that every key is followed by a value and the
    // reader stays in step.
    if (written == kKrIOStatusSuccess)
      written = WriteLegacyValueText(*text != nullptr ? *text : kKrEmptyString, stream, value_kind);
    if (written != kKrIOStatusSuccess) return kKrIOStatusError;
  }
  return kKrIOStatusSuccess;
}

KrIOStatus KrArrayReadStringsFromStream(__KrArray *array, KrStream *stream) {
  uint32_t header;
  KrIOStatus status = KrIOReadUInt32(header, stream);
  if (status != kKrIOStatusSuccess) return status;
  // The count only limits the loop and nothing is allocated from it, so a count that is too large
  // ends at the first read that fails.
  uint32_t count = header & kCountMask;
  uint32_t value_kind = (header & kLongValuesFlag) != 0 ? 4 : 2;
  bool saved = KrTheModeHooks.getArrayStreamState();
  // The file's flag applies only while its records are read. Failures below leave the loop instead
  // of returning, so that the saved state is restored.
  KrTheModeHooks.setArrayStreamState((header & kModeFlag) != 0);
  for (uint32_t i = 0; status == kKrIOStatusSuccess && i < count; ++i) {
    char *key_bytes = nullptr;
    uint32_t key_length = 0;
    status = KrIOReadLegacyString(key_bytes, key_length, stream, 1, true, true);
    if (status != kKrIOStatusSuccess) break;
    KrAutoValue<__KrName> key;
    bool made = KrNameCreateWithNativeChars(key_bytes != nullptr ? key_bytes : "", key_length, key.out());
    KrMemoryDeallocate(key_bytes);
    if (!made) {
      status = kKrIOStatusError;
      break;
    }
    char *value_bytes = nullptr;
    uint32_t value_length = 0;
    status = KrIOReadLegacyString(value_bytes, value_length, stream, value_kind, false, false);
    if (status != kKrIOStatusSuccess) break;
    KrAutoValue<__KrString> value;
    made = KrStringCreateWithNativeChars(value_bytes != nullptr ? value_bytes : "", value_length, value.out());
    KrMemoryDeallocate(value_bytes);
    if (!made || !KrArrayStoreValue(array, true, *key, *value)) status = kKrIOStatusError;
  }
  KrTheModeHooks.setArrayStreamState(saved);
  return status;
}

// With arrays_only and no nested array this still writes its 5 bytes, so a caller that wants
// nothing written has to go by a measure of 0.
KrIOStatus KrArrayWriteToObjectStream(__KrArray *array, bool arrays_only, KrObjectOutputStream &stream) {
  std::vector<KrArrayElement> elements;
  if (!KrArrayGetStoredElements(array, arrays_only ? kKrArrayKeysPropertySet : kKrArrayKeysTyped, elements))
    return kKrIOStatusError;
  // The count of every element the array reads back with, the legacy
  // records' included.
  KrIOStatus status = stream.writeUInt32(uint32_t(elements.size()));
  for (const KrArrayElement &element : elements) {
    if (status != kKrIOStatusSuccess) break;
    // Skipped elements stay in the count: with five elements of which two are arrays, the count is
    // 5 and two records follow.
    if (arrays_only && !KrValueIsArray(element.value)) continue;
    status = WriteElement(element, stream);
  }
  if (status != kKrIOStatusSuccess) return status;
  return stream.writeUInt8(0);
}

// Elements stored before a failure stay in the array, so the caller decides what becomes of a
// partly filled one.
KrIOStatus KrArrayReadFromObjectStream(__KrArray *array, KrObjectInputStream &stream) {
  if (s_read_depth >= kMaximumDepth) return kKrIOStatusError;
  uint32_t count;
  KrIOStatus status = stream.readUInt32(count);
  if (status != kKrIOStatusSuccess) return status;
  ++s_read_depth;
  // The closing zero byte ends the list, not the count, which can be higher than the number of
  // records. From here on errors must break and not return, or the depth would stay raised for
  // later reads.
  for (;;) {
    uint8_t type;
    status = stream.readUInt8(&type);
    if (status != kKrIOStatusSuccess || type == 0) break;
    // Read to get past it to the key. How much of the stream the value takes follows from its
    // type, so a record of an unknown type fails the read and is not skipped.
    uint32_t size;
    status = stream.readUInt32(size);
    __KrString *key_text = nullptr;
    if (status == kKrIOStatusSuccess) status = stream.readString(key_text);
    if (status != kKrIOStatusSuccess) break;
    KrAutoValue<__KrName> key;
    // The shared empty name is retained because the automatic holder releases whatever it holds.
    bool made = KrStringIsEmpty(key_text) ? (key.reset(KrValueRetain(kKrEmptyName)), true)
                                          : KrNameCreate(key_text, key.out());
    KrValueRelease(key_text);
    if (!made) {
      status = kKrIOStatusError;
      break;
    }
    KrAutoValue<__KrValue> value;
    status = ReadElementValue(type, stream, value);
    if (status != kKrIOStatusSuccess) break;
    if (!KrArrayStoreValue(array, true, *key, *value)) {
      status = kKrIOStatusError;
      break;
    }
  }
  --s_read_depth;
  return status;
}
