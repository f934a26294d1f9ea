// The two stored forms of arrays inside stack files: the legacy form of
// counted native texts, and the typed form of self-sized element records
// that also carries nested arrays.
#include "engine/objects/array-stream.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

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

constexpr uint32_t kLongValuesFlag = 1u << 30;
constexpr uint32_t kModeFlag = 1u << 31;
constexpr uint32_t kCountMask = kLongValuesFlag - 1;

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

// As the object stream writes it, without its terminator.
uint32_t KeyLength(__KrName *key) { return KrObjectOutputStreamMeasureString(KrNameGetString(key), false) - 1; }

// A value's native text, counted and not terminated.
KrIOStatus WriteLegacyValueText(__KrString *text, KrStream *stream, uint32_t length_kind) {
  char *chars = nullptr;
  uint32_t count = 0;
  if (!KrStringConvertToNative(text, chars, count)) return kKrIOStatusError;
  KrIOStatus status = KrIOWriteLegacyString(KrCStringView(chars, count), stream, length_kind, false);
  KrMemoryDeallocate(chars);
  return status;
}

KrIOStatus WriteText(__KrString *text, KrObjectOutputStream &stream) {
  char *chars = nullptr;
  uint32_t count = 0;
  if (!KrStringConvertToNative(text, chars, count)) return kKrIOStatusError;
  KrIOStatus status = stream.writeUInt32(count);
  if (status == kKrIOStatusSuccess) status = stream.writeBytes(chars, count);
  KrMemoryDeallocate(chars);
  return status;
}

KrIOStatus WriteElement(__KrName *key, __KrValue *value, KrObjectOutputStream &stream) {
  uint8_t type;
  __KrString *text = nullptr;
  KrAutoValue<__KrString> owned;
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeNull:
      type = kEmpty;
      break;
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
  if (status == kKrIOStatusSuccess) status = stream.writeUInt32(KrArrayMeasureElement(key, value) - 1);
  if (status == kKrIOStatusSuccess) status = stream.writeString(KrNameGetString(key), false);
  if (status != kKrIOStatusSuccess) return status;
  switch (type) {
    case kText:
      return WriteText(text, stream);
    case kNumber:
      return stream.writeFloat64(KrNumberFetchAsReal(static_cast<__KrNumber *>(value)));
    case kNested:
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
      if (count > 0) status = stream.readCounted(count, block);
      if (status != kKrIOStatusSuccess) return status;
      KrAutoValue<__KrData> bytes;
      if (!KrDataCreateWithBytesAndRelease(block, count, bytes.out())) {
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
uint32_t s_read_depth = 0;

}  // namespace

bool KrArrayGetElementsInKeyOrder(__KrArray *array, std::vector<KrArrayElement> &r_elements) {
  std::vector<std::pair<std::u16string, KrArrayElement>> keyed;
  try {
    keyed.reserve(KrArrayGetCount(array));
    uintptr_t iterator = 0;
    __KrName *key;
    __KrValue *value;
    while (KrArrayIterate(array, iterator, key, value)) {
      __KrString *text = KrNameGetString(key);
      std::u16string units(KrStringGetLength(text), u'\0');
      KrStringGetChars(text, {0, static_cast<uint32_t>(units.size())}, units.data());
      keyed.push_back({std::move(units), {key, value}});
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    r_elements.clear();
    r_elements.reserve(keyed.size());
    for (const auto &entry : keyed) r_elements.push_back(entry.second);
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

uint32_t KrArrayMeasureElement(__KrName *key, __KrValue *value) {
  uint32_t k = KeyLength(key);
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
      uintptr_t iterator = 0;
      __KrName *element_key;
      __KrValue *element;
      while (KrArrayIterate(static_cast<__KrArray *>(value), iterator, element_key, element))
        size += KrArrayMeasureElement(element_key, element);
      return size;
    }
    default:
      return k + 6;
  }
}

uint32_t KrArrayMeasureObjectStream(__KrArray *array, bool arrays_only) {
  uint32_t size = 0;
  bool any = false;
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *value;
  while (KrArrayIterate(array, iterator, key, value)) {
    if (arrays_only && !KrValueIsArray(value)) continue;
    size += KrArrayMeasureElement(key, value);
    any = true;
  }
  // With arrays only and nothing nested, nothing is written at all.
  if (arrays_only && !any) return 0;
  return size + 5;
}

KrIOStatus KrArrayWriteStringsToStream(__KrArray *array, KrStream *stream) {
  std::vector<KrArrayElement> elements;
  if (!KrArrayGetElementsInKeyOrder(array, elements)) return kKrIOStatusError;
  uint32_t count = 0;
  bool long_values = false;
  for (const auto &[key, value] : elements) {
    if (KrValueIsArray(value)) continue;
    ++count;
    if (ValueLength(value) > 65535) long_values = true;
  }
  uint32_t header = count | (long_values ? kLongValuesFlag : 0) | (KrTheModeHooks.arrayStreamFlag() ? kModeFlag : 0);
  KrIOStatus status = KrIOWriteUInt32(header, stream);
  if (status != kKrIOStatusSuccess) return status;
  uint32_t value_kind = long_values ? 4 : 2;
  for (const auto &[key, value] : elements) {
    if (KrValueIsArray(value)) continue;
    __KrString *key_text = KrNameGetString(key);
    KrIOStatus written = KrStringIsEmpty(key_text) ? KrIOWriteLegacyString(KrCStringView("", 1), stream, 1, false)
                                                   : KrIOWriteLegacyStringEncoded(key_text, stream, false, 1);
    KrAutoValue<__KrString> text;
    if (written == kKrIOStatusSuccess && !KrValueCopyAsLegacyString(value, text.out())) written = kKrIOStatusError;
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
  uint32_t count = header & kCountMask;
  uint32_t value_kind = (header & kLongValuesFlag) != 0 ? 4 : 2;
  bool saved = KrTheModeHooks.getArrayStreamState();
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

KrIOStatus KrArrayWriteToObjectStream(__KrArray *array, bool arrays_only, KrObjectOutputStream &stream) {
  std::vector<KrArrayElement> elements;
  if (!KrArrayGetElementsInKeyOrder(array, elements)) return kKrIOStatusError;
  KrIOStatus status = stream.writeUInt32(KrArrayGetCount(array));
  for (const auto &[key, value] : elements) {
    if (status != kKrIOStatusSuccess) break;
    if (arrays_only && !KrValueIsArray(value)) continue;
    status = WriteElement(key, value, stream);
  }
  if (status != kKrIOStatusSuccess) return status;
  return stream.writeUInt8(0);
}

KrIOStatus KrArrayReadFromObjectStream(__KrArray *array, KrObjectInputStream &stream) {
  if (s_read_depth >= kMaximumDepth) return kKrIOStatusError;
  uint32_t count;
  KrIOStatus status = stream.readUInt32(count);
  if (status != kKrIOStatusSuccess) return status;
  ++s_read_depth;
  for (;;) {
    uint8_t type;
    status = stream.readUInt8(&type);
    if (status != kKrIOStatusSuccess || type == 0) break;
    uint32_t size;
    status = stream.readUInt32(size);
    __KrString *key_text = nullptr;
    if (status == kKrIOStatusSuccess) status = stream.readString(key_text);
    if (status != kKrIOStatusSuccess) break;
    KrAutoValue<__KrName> key;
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
