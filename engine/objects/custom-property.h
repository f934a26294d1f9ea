// Custom property sets: an object's named arrays of script-defined
// properties, kept as a singly linked list whose first node is the current
// set. The empty name marks the unnamed set.
#pragma once

#include <cstdint>

#include "engine/runtime/stream.h"
#include "foundation/foundation.h"

class KrExecContext;
class KrObjectInputStream;
class KrObjectOutputStream;

class KrCustomPropertySet {
 public:
  explicit KrCustomPropertySet(__KrName *name);
  ~KrCustomPropertySet();
  KrCustomPropertySet(const KrCustomPropertySet &) = delete;
  KrCustomPropertySet &operator=(const KrCustomPropertySet &) = delete;

  KrCustomPropertySet *getNext() const { return m_next; }
  void setNext(KrCustomPropertySet *next) { m_next = next; }
  __KrName *getName() const { return m_name; }
  // Takes a new reference to the name.
  void setName(__KrName *name);
  bool isUnnamed() const;
  // The array, or null for none (which reads as the empty array).
  __KrArray *getArray() const { return m_array; }

  // The keys one a line, in the array's order.
  bool getKeys(__KrString *&r_keys) const;
  void clear();
  // Keeps the listed keys' values (the empty string for a new key) and drops
  // the keys not listed; lines are split at line feeds.
  bool setKeys(KrExecContext &context, __KrString *keys);
  // A copy of the array, the empty array without one.
  bool copyArray(__KrArray *&r_array) const;
  // A mutable copy of the array in place of the set's own.
  bool setArray(__KrArray *array);
  // The value of the key, the empty string when it has none (a new
  // reference); keys compare as the context's caseSensitive says.
  bool fetch(KrExecContext &context, __KrName *key, __KrValue *&r_value) const;
  // Makes the array when there is none.
  bool store(KrExecContext &context, __KrName *key, __KrValue *value);
  bool ensureArray();

  // Whether a value is itself an array: the legacy form cannot hold it.
  bool hasNestedArrays() const;
  // The stored forms of the array: the legacy one (counted native texts,
  // added to what the set holds) and the typed one.
  KrIOStatus readLegacy(KrStream *stream);
  KrIOStatus writeLegacy(KrStream *stream) const;
  KrIOStatus readTyped(KrObjectInputStream &stream);
  KrIOStatus writeTyped(KrObjectOutputStream &stream) const;
  uint32_t measureTyped() const;

 private:
  KrCustomPropertySet *m_next = nullptr;
  __KrName *m_name;
  __KrArray *m_array = nullptr;
};

// A node of the name with no array; false, with the error pending, when
// memory runs out.
bool KrCustomPropertySetCreate(__KrName *name, KrCustomPropertySet *&r_set);
// A copy of the list in order: the names shared, each array copied into a
// new mutable array. False, with the error pending and nothing made, when
// memory runs out.
bool KrCustomPropertySetCloneList(const KrCustomPropertySet *list, KrCustomPropertySet *&r_copy);
void KrCustomPropertySetFreeList(KrCustomPropertySet *list);
