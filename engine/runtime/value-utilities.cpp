// Tests, legacy text, sequence tests, joins and list appends over foundation
// values, and the script-object handle type.
#include "engine/runtime/value-utilities.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "engine/runtime/number-format.h"
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/hash.h"
#include "foundation/list.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/typeinfo.h"

// Null until KrJSObjectTypeRegister has run; that function takes a non-null value as proof that
// the type exists and does not create it again.
__KrTypeInfo *kKrJSObjectTypeInfo = nullptr;

namespace {

struct JSObjectPayload {
  uintptr_t id;
  KrJSObjectReleaseCallback release;
};

// The value must come from KrJSObjectCreate: the cast is unconditional, and the payload of another
// custom type would be read as an id and a callback.
JSObjectPayload &Payload(__KrValue *value) {
  return *static_cast<JSObjectPayload *>(KrCustomValuePayload(static_cast<__KrCustomValue *>(value)));
}

// Hands the id back to the host when the value is destroyed. A null callback is allowed and means
// that nobody is told.
void KrJSObjectDestroy(__KrValue *value) {
  JSObjectPayload &payload = Payload(value);
  if (payload.release != nullptr) payload.release(payload.id);
}

// A copy is the same value with its reference either taken over or added, so one created handle
// leads to one release of its id, however many copies were made.
bool KrJSObjectCopy(__KrValue *value, bool release, __KrValue *&r_copy) {
  r_copy = release ? value : KrValueRetain(value);
  return true;
}

bool KrJSObjectIsEqualTo(__KrValue *value, __KrValue *other) { return Payload(value).id == Payload(other).id; }

// Must agree with KrJSObjectIsEqualTo: equal ids give equal hashes. Ids that differ only above the
// low 32 bits share a hash and are told apart by the equality test.
uint32_t KrJSObjectHash(__KrValue *value) { return KrHashUInteger(static_cast<uint32_t>(Payload(value).id)); }

bool KrJSObjectDescribe(__KrValue *value, __KrString *&r_description) {
  return KrStringFormat(r_description, "<javascript object %d>", static_cast<int32_t>(Payload(value).id));
}

const KrValueCustomCallbacks kJSObjectCallbacks = {
    0, KrJSObjectDestroy, KrJSObjectCopy, KrJSObjectIsEqualTo, KrJSObjectHash, KrJSObjectDescribe, nullptr, nullptr};

// Walks the integer keys; false at the first key that is not one.
bool IntegerKeyBounds(__KrArray *array, int32_t &r_minimum, int32_t &r_maximum) {
  // Starting from the opposite extremes lets the first key set both bounds. With no keys they
  // would stay crossed, which is why IsDenseRun turns an empty array away first.
  r_minimum = INT32_MAX;
  r_maximum = INT32_MIN;
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *value;
  while (KrArrayIterate(array, iterator, key, value)) {
    int32_t integer;
    if (!KrArrayKeyToInteger(key, integer)) return false;
    if (integer < r_minimum) r_minimum = integer;
    if (integer > r_maximum) r_maximum = integer;
  }
  return true;
}

// Finds a gapless run without sorting: distinct integers fill their range exactly when the range
// is as long as their count. Keys 3, 4, 5 give 5 - 3 + 1 = 3, a run; keys 1, 2, 4 give 4 for three
// keys, so there is a gap. This needs one spelling for each integer, which KrArrayKeyToInteger
// ensures by refusing "01" beside "1".
bool IsDenseRun(__KrArray *array, int32_t &r_start) {
  uint32_t count = KrArrayGetCount(array);
  int32_t minimum, maximum;
  if (count == 0 || !IntegerKeyBounds(array, minimum, maximum)) return false;
  r_start = minimum;
  // Widened first, since the distance between two int32_t keys can exceed INT32_MAX.
  return static_cast<int64_t>(maximum) - minimum + 1 == count;
}

}  // namespace

// Kinds without a case are not empty, so the number 0 and the boolean false both answer false.
bool KrValueIsEmpty(__KrValue *value) {
  if (value == kKrNull || value == kKrEmptyName) return true;
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeArray:
      return KrArrayGetCount(static_cast<__KrArray *>(value)) == 0;
    case kKrValueTypeCodeString:
      return KrStringIsEmpty(static_cast<__KrString *>(value));
    case kKrValueTypeCodeName:
      return KrNameIsEmpty(static_cast<__KrName *>(value));
    case kKrValueTypeCodeData:
      return KrDataIsEmpty(static_cast<__KrData *>(value));
    case kKrValueTypeCodeList:
      return KrListIsEmpty(static_cast<__KrList *>(value));
    default:
      return false;
  }
}

bool KrValueIsArray(__KrValue *value) { return KrValueGetTypeCode(value) == kKrValueTypeCodeArray; }

bool KrJSObjectTypeRegister() {
  if (kKrJSObjectTypeInfo != nullptr) return true;
  KrAutoValue<__KrName> name;
  const char kName[] = "com.brindlex.emscripten.JSObject";
  return KrNameCreateWithNativeChars(kName, sizeof kName - 1, name.out()) &&
         KrNamedCustomTypeInfoCreate(*name, kKrNullTypeInfo, &kJSObjectCallbacks, kKrJSObjectTypeInfo);
}

// On failure the callback has not been called and r_value is untouched, so the id is still the
// caller's to release.
bool KrJSObjectCreate(uintptr_t id, KrJSObjectReleaseCallback release, __KrValue *&r_value) {
  __KrCustomValue *value;
  if (!KrJSObjectTypeRegister() || !KrValueCreateCustom(kKrJSObjectTypeInfo, sizeof(JSObjectPayload), value))
    return false;
  Payload(value) = JSObjectPayload{id, release};
  r_value = value;
  return true;
}

uintptr_t KrJSObjectGetID(__KrValue *value) { return Payload(value).id; }

bool KrValueCopyAsLegacyString(__KrValue *value, __KrString *&r_string) {
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeNull:
    case kKrValueTypeCodeArray:
      // Retained because the caller owns the result, as it does with the texts created in the
      // other cases.
      r_string = KrValueRetain(kKrEmptyString);
      return true;
    case kKrValueTypeCodeBoolean:
      return KrStringCreateWithCString(value == kKrTrue ? "true" : "false", r_string);
    case kKrValueTypeCodeNumber:
      return KrNumberToStringWithFormat(KrNumberFetchAsReal(static_cast<__KrNumber *>(value)), 8, 6, 0, r_string);
    case kKrValueTypeCodeName:
      r_string = KrValueRetain(KrNameGetString(static_cast<__KrName *>(value)));
      return true;
    case kKrValueTypeCodeString:
      return KrStringCopy(static_cast<__KrString *>(value), r_string);
    case kKrValueTypeCodeData: {
      KrCStringView view = KrDataGetView(static_cast<__KrData *>(value));
      return view.copyAsString(r_string);
    }
    default:
      // No legacy text for the other kinds; the caller keeps what it had.
      return true;
  }
}

bool KrCStringView::copyAsString(__KrString *&r_string) const {
  return KrStringCreateWithNativeChars(data, length, r_string);
}

bool KrStringIsEqualToCStringView(__KrString *string, KrCStringView view, KrStringOptions options) {
  return KrStringIsEqualToNativeChars(string, view.data, view.length, options);
}

KrCStringView KrDataGetView(__KrData *data) {
  return KrCStringView(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data));
}

namespace {

// Whether the text is the integer written plainly: no sign but a minus, no
// spaces, no fraction. A key such as "+1" or " 1" names its own element,
// not the one at index 1.
bool IsPlainIntegerText(__KrString *text, int32_t integer) {
  // The longest text, "-2147483648", takes 11 characters and the terminator.
  char plain[16];
  const int length = std::snprintf(plain, sizeof plain, "%d", integer);
  return length > 0 && KrStringIsEqualToNativeChars(text, plain, uint32_t(length), kKrStringOptionCompareExact);
}

}  // namespace

// Takes the number the text already carries if there is one, and parses the text otherwise. Both
// routes end in IsPlainIntegerText, so a key gets the same answer whether or not it was looked at
// before.
bool KrArrayKeyToInteger(__KrName *key, int32_t &r_integer) {
  __KrString *text = KrNameGetString(key);
  uint32_t length = KrStringGetLength(text);
  if (length > 1 && KrStringGetCharAtIndex(text, 0) == '0') return false;
  double numeric;
  if (KrStringGetNumericValue(text, numeric)) {
    // The range test precedes the cast, which is undefined for a double outside int32_t; written
    // with the negation, it refuses NaN too. A value of 1.5 is cast to 1, and "1" does not match
    // the key's text.
    if (!(numeric >= INT32_MIN && numeric <= INT32_MAX) || !IsPlainIntegerText(text, int32_t(numeric))) return false;
    r_integer = static_cast<int32_t>(numeric);
    return true;
  }
  char *chars = nullptr;
  uint32_t count = 0;
  if (!KrStringConvertToNative(text, chars, count)) return false;
  char *end = chars;
  // strtol sets errno on overflow but does not clear it on success, so an older error would spoil
  // the test below.
  errno = 0;
  long parsed = std::strtol(chars, &end, 10);
  // "12a" stops before the end of the text. 3000000000 sets errno where long has 32 bits and fails
  // the range test where it has 64.
  bool whole = end == chars + count && errno == 0 && parsed >= INT32_MIN && parsed <= INT32_MAX;
  KrMemoryDeallocate(chars);
  // strtol skips leading spaces and accepts a plus sign, and an empty text counts as whole with
  // the value 0; the comparison with the plain spelling turns all of these away.
  if (!whole || !IsPlainIntegerText(text, int32_t(parsed))) return false;
  r_integer = static_cast<int32_t>(parsed);
  // Remembered so that the next look at this key is quick; a text that
  // keeps no cache is only slower.
  (void)KrStringSetNumericValue(text, r_integer);
  return true;
}

// start is set only if the run test succeeds, so the order of the two conditions matters. Keys 0,
// 1, 2 are a run but no sequence, and an empty array is neither.
bool KrArrayIsSequence(__KrArray *array) {
  int32_t start;
  return IsDenseRun(array, start) && start == 1;
}

// r_start means something only when the answer is true: keys 2 and 5 answer false, yet leave 2 in
// it.
bool KrArrayGetSequenceStart(__KrArray *array, int32_t &r_start) { return IsDenseRun(array, r_start); }

// The values are joined in the order KrArrayIterate gives them; nothing here sorts them by key.
bool KrArrayJoinValues(__KrArray *array, char delimiter, __KrString *&r_string) {
  __KrList *list;
  if (!KrListCreateMutable(delimiter, list)) return false;
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *value;
  while (KrArrayIterate(array, iterator, key, value)) {
    if (!KrListAppend(list, value)) {
      KrValueRelease(list);
      return false;
    }
  }
  // The list is given up here, so only the failure path in the loop releases it itself.
  return KrListCopyAsStringAndRelease(list, r_string);
}

// Looks at the direct elements only; an empty array among them counts as nested.
bool KrArrayHasNestedArrays(__KrArray *array) {
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *value;
  while (KrArrayIterate(array, iterator, key, value)) {
    if (KrValueIsArray(value)) return true;
  }
  return false;
}

bool KrListAppendCString(__KrList *list, const char *text) { return KrListAppendCStringView(list, KrCStringView(text)); }

bool KrListAppendCStringView(__KrList *list, KrCStringView view) {
  return KrListAppendNativeChars(list, view.data == nullptr ? "" : view.data, view.length);
}

bool KrListAppendInteger(__KrList *list, int32_t value) {
  char buffer[16];
  int length = std::snprintf(buffer, sizeof buffer, "%d", value);
  return KrListAppendNativeChars(list, buffer, static_cast<uint32_t>(length));
}

bool KrListAppendUnsigned(__KrList *list, uint32_t value) {
  char buffer[16];
  int length = std::snprintf(buffer, sizeof buffer, "%u", value);
  return KrListAppendNativeChars(list, buffer, static_cast<uint32_t>(length));
}
