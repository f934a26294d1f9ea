// One custom property set: its name, its array of properties and the
// operations the set properties and the stored forms use on it.
#include "engine/objects/custom-property.h"

#include <new>

#include "engine/objects/array-stream.h"
#include "engine/objects/object-stream.h"
#include "engine/script/exec-context.h"
#include "engine/script/property-row.h"
#include "engine/runtime/value-utilities.h"
#include "foundation/array.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

// Holds a set's retained name and an array that is made only when something is first put in it.
// Reading calls treat a null array as an empty one, while store and the two stored-form readers go
// through ensureArray first. Calls that replace the whole array build the new one before they
// release the old, so a failure leaves the set as it was. Nodes are chained through their next
// links, but a node does not own its successor: whole lists are copied and freed by the functions
// at the end.
KrCustomPropertySet::KrCustomPropertySet(__KrName *name) : m_name(KrValueRetain(name)) {}

KrCustomPropertySet::~KrCustomPropertySet() {
  KrValueRelease(m_array);
  KrValueRelease(m_name);
}

void KrCustomPropertySet::setName(__KrName *name) {
  // Retained before the old name is released, so that passing the set's own name cannot free it in
  // between.
  KrValueRetain(name);
  KrValueRelease(m_name);
  m_name = name;
}

bool KrCustomPropertySet::isUnnamed() const { return KrNameIsEmpty(m_name); }

bool KrCustomPropertySet::getKeys(__KrString *&r_keys) const {
  if (m_array == nullptr) {
    r_keys = KrValueRetain(kKrEmptyString);
    return true;
  }
  KrAutoValue<__KrString> keys;
  if (!KrStringCreateMutable(0, keys.out())) return false;
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *value;
  bool first = true;
  while (KrArrayIterate(m_array, iterator, key, value)) {
    // The separator goes before each key but the first, so keys a and b give "a\nb" with no
    // trailing line feed. A flag is used because the text would still be empty after an empty
    // first key.
    if (!first && !KrStringAppendChar(*keys, u'\n')) return false;
    if (!KrStringAppend(*keys, KrNameGetString(key))) return false;
    first = false;
  }
  r_keys = keys.take();
  return true;
}

void KrCustomPropertySet::clear() {
  KrValueRelease(m_array);
  m_array = nullptr;
}

// With a=1 and b=2 held, the keys "b\nc" build a new array of b=2 and c=empty, and a is dropped
// with the old array.
bool KrCustomPropertySet::setKeys(KrExecContext &context, __KrString *keys) {
  uint32_t count = 0;
  __KrString **lines = nullptr;
  if (!KrStringSplitToStrings(keys, '\n', count, lines)) return false;
  KrAutoValue<__KrArray> array;
  bool made = KrArrayCreateMutable(array.out());
  const bool case_sensitive = context.getCaseSensitive();
  for (uint32_t index = 0; made && index < count; ++index) {
    KrAutoValue<__KrName> key;
    made = KrNameCreate(lines[index], key.out());
    __KrValue *old = nullptr;
    // The fetched value is not retained here, so m_array has to stay alive until the loop has
    // stored it in the new array.
    if (made && !(m_array != nullptr && KrArrayFetchValue(m_array, case_sensitive, *key, old))) old = kKrEmptyString;
    made = made && KrArrayStoreValue(*array, case_sensitive, *key, old);
  }
  // Runs after a failed loop too, since every split line is a reference to give back.
  for (uint32_t index = 0; index < count; ++index) KrValueRelease(lines[index]);
  KrMemoryDeleteArray(lines);
  if (!made) return false;
  KrValueRelease(m_array);
  m_array = array.take();
  return true;
}

bool KrCustomPropertySet::copyArray(__KrArray *&r_array) const {
  if (m_array == nullptr) {
    r_array = KrValueRetain(kKrEmptyArray);
    return true;
  }
  return KrArrayCopy(m_array, r_array);
}

bool KrCustomPropertySet::setArray(__KrArray *array) {
  __KrArray *copy;
  // Copying first also lets the caller pass the set's own array.
  if (!KrArrayMutableCopy(array, copy)) return false;
  KrValueRelease(m_array);
  m_array = copy;
  return true;
}

bool KrCustomPropertySet::fetch(KrExecContext &context, __KrName *key, __KrValue *&r_value) const {
  __KrValue *value = nullptr;
  // A missing key is no failure: the result is true either way.
  if (m_array == nullptr || !KrArrayFetchValue(m_array, context.getCaseSensitive(), key, value))
    value = kKrEmptyString;
  r_value = KrValueRetain(value);
  return true;
}

bool KrCustomPropertySet::ensureArray() { return m_array != nullptr || KrArrayCreateMutable(m_array); }

bool KrCustomPropertySet::store(KrExecContext &context, __KrName *key, __KrValue *value) {
  return ensureArray() && KrArrayStoreValue(m_array, context.getCaseSensitive(), key, value);
}

// Whether the typed part holds anything, as it is measured and written: one
// element for keys the set's forms store alike.
bool KrCustomPropertySet::hasNestedArrays() const { return measureTyped() != 0; }

KrIOStatus KrCustomPropertySet::readLegacy(KrStream *stream) {
  // Running out of memory is reported as an I/O error.
  if (!ensureArray()) return kKrIOStatusError;
  return KrArrayReadStringsFromStream(m_array, stream);
}

KrIOStatus KrCustomPropertySet::writeLegacy(KrStream *stream) const {
  return KrArrayWriteStringsToStream(m_array != nullptr ? m_array : kKrEmptyArray, stream);
}

// The typed part carries only the nested arrays: the legacy records that
// follow hold the rest of the set.
KrIOStatus KrCustomPropertySet::readTyped(KrObjectInputStream &stream) {
  if (!ensureArray()) return kKrIOStatusError;
  return KrArrayReadFromObjectStream(m_array, stream);
}

KrIOStatus KrCustomPropertySet::writeTyped(KrObjectOutputStream &stream) const {
  // The same flag is passed in measureTyped, so that size and output are worked out alike.
  return KrArrayWriteToObjectStream(m_array != nullptr ? m_array : kKrEmptyArray, true, stream);
}

uint32_t KrCustomPropertySet::measureTyped() const {
  return KrArrayMeasureObjectStream(m_array != nullptr ? m_array : kKrEmptyArray, true);
}

bool KrCustomPropertySetCreate(__KrName *name, KrCustomPropertySet *&r_set) {
  r_set = new (std::nothrow) KrCustomPropertySet(name);
  return r_set != nullptr || KrErrorThrowOutOfMemory();
}

bool KrCustomPropertySetCloneList(const KrCustomPropertySet *list, KrCustomPropertySet *&r_copy) {
  KrCustomPropertySet *first = nullptr;
  KrCustomPropertySet *last = nullptr;
  // An empty list skips the loop and succeeds with a null copy.
  for (const KrCustomPropertySet *set = list; set != nullptr; set = set->getNext()) {
    KrCustomPropertySet *copy;
    if (!KrCustomPropertySetCreate(set->getName(), copy)) {
      KrCustomPropertySetFreeList(first);
      return false;
    }
    // The copy is linked before its array is filled, so a failure below frees it with the rest of
    // the list.
    if (last == nullptr)
      first = copy;
    else
      last->setNext(copy);
    last = copy;
    if (set->getArray() != nullptr && !copy->setArray(set->getArray())) {
      KrCustomPropertySetFreeList(first);
      return false;
    }
  }
  r_copy = first;
  return true;
}

void KrCustomPropertySetFreeList(KrCustomPropertySet *list) {
  while (list != nullptr) {
    // Read before the delete, which takes the link with it.
    KrCustomPropertySet *next = list->getNext();
    delete list;
    list = next;
  }
}
