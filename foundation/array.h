// Arrays: maps from names to values, the associative container of the whole
// system. Every lookup says whether keys compare exactly (name identity) or
// caselessly (the names' caseless keys). A mutable array and its immutable
// copies share one table until one side changes. A key may also be an
// integer, which stands for the name of its decimal text without that name
// being made, so that numeric keys cost no names.
#pragma once

#include "foundation/name.h"
#include "foundation/value.h"

extern __KrArray *kKrEmptyArray;

// A key as the array functions take it: a name, or an integer (an index)
// standing for the name of its decimal text. The two forms of one key find
// the same entry.
struct KrArrayKey {
  uintptr_t bits;
};
inline KrArrayKey KrArrayKeyOfName(__KrName *name) { return {reinterpret_cast<uintptr_t>(name)}; }
inline KrArrayKey KrArrayKeyOfIndex(int32_t index) { return {uintptr_t(uint32_t(index)) << 1 | 1}; }
inline bool KrArrayKeyIsIndex(KrArrayKey key) { return (key.bits & 1) != 0; }
inline int32_t KrArrayKeyGetIndex(KrArrayKey key) { return int32_t(uint32_t(key.bits >> 1)); }
// The name of a key that is one; null for an index.
inline __KrName *KrArrayKeyGetName(KrArrayKey key) {
  return KrArrayKeyIsIndex(key) ? nullptr : reinterpret_cast<__KrName *>(key.bits);
}
// A name key holds a reference to its name; an index holds nothing.
inline KrArrayKey KrArrayKeyRetain(KrArrayKey key) {
  if (!KrArrayKeyIsIndex(key)) KrValueRetain(KrArrayKeyGetName(key));
  return key;
}
inline void KrArrayKeyRelease(KrArrayKey key) {
  if (!KrArrayKeyIsIndex(key)) KrValueRelease(KrArrayKeyGetName(key));
}
// A reference to the key's name: a name key's own, or the index's, made.
[[nodiscard]] bool KrArrayKeyCopyName(KrArrayKey key, __KrName *&r_name);

// A path of keys into nested arrays, borrowed: a run of names or of keys.
struct KrArrayPath {
  constexpr KrArrayPath() = default;
  constexpr KrArrayPath(__KrName *const *path_names, size_t count) : names(path_names), size(count) {}
  constexpr KrArrayPath(const KrArrayKey *path_keys, size_t count) : keys(path_keys), size(count) {}
  constexpr KrArrayPath(KrSpan<__KrName *> path_names) : names(path_names.data), size(path_names.size) {}
  template <size_t N>
  constexpr KrArrayPath(__KrName *(&path_names)[N]) : names(path_names), size(N) {}

  bool empty() const { return size == 0; }
  KrArrayKey operator[](size_t index) const {
    return keys != nullptr ? keys[index] : KrArrayKeyOfName(names[index]);
  }

  const KrArrayKey *keys = nullptr;
  __KrName *const *names = nullptr;
  size_t size = 0;
};

// Creation and copies; each hands out a reference that the caller releases.
// Pairs are stored in order, so a later duplicate key replaces the earlier value.
[[nodiscard]] bool KrArrayCreate(bool case_sensitive, __KrName *const *keys, __KrValue *const *values, uint32_t count,
                                 __KrArray *&r_array);
[[nodiscard]] bool KrArrayCreateMutable(__KrArray *&r_array);
[[nodiscard]] bool KrArrayCopy(__KrArray *array, __KrArray *&r_copy);
[[nodiscard]] bool KrArrayCopyAndRelease(__KrArray *array, __KrArray *&r_copy);
[[nodiscard]] bool KrArrayMutableCopy(__KrArray *array, __KrArray *&r_copy);
[[nodiscard]] bool KrArrayMutableCopyAndRelease(__KrArray *array, __KrArray *&r_copy);

[[nodiscard]] bool KrArrayIsMutable(__KrArray *array);
uint32_t KrArrayGetCount(__KrArray *array);
[[nodiscard]] bool KrArrayIsEmpty(__KrArray *array);

// One key. Fetches hand out borrowed values and fail without an error when the
// key is absent; removing an absent key succeeds.
[[nodiscard]] bool KrArrayFetchValue(__KrArray *array, bool case_sensitive, __KrName *key, __KrValue *&r_value);
[[nodiscard]] bool KrArrayStoreValue(__KrArray *array, bool case_sensitive, __KrName *key, __KrValue *value);
[[nodiscard]] bool KrArrayRemoveValue(__KrArray *array, bool case_sensitive, __KrName *key);

// Keys that are the decimal text of an index, compared exactly; none of
// them makes a name.
[[nodiscard]] bool KrArrayFetchValueAtIndex(__KrArray *array, int32_t index, __KrValue *&r_value);
[[nodiscard]] bool KrArrayStoreValueAtIndex(__KrArray *array, int32_t index, __KrValue *value);
[[nodiscard]] bool KrArrayRemoveValueAtIndex(__KrArray *array, int32_t index);

// Paths of keys into nested arrays. A store makes the nested arrays it needs
// and unshares those it passes through; a path holds at least one key.
[[nodiscard]] bool KrArrayFetchValueOnPath(__KrArray *array, bool case_sensitive, __KrName *const *keys,
                                           uint32_t key_count, __KrValue *&r_value);
[[nodiscard]] bool KrArrayStoreValueOnPath(__KrArray *array, bool case_sensitive, __KrName *const *keys,
                                           uint32_t key_count, __KrValue *value);
[[nodiscard]] bool KrArrayRemoveValueOnPath(__KrArray *array, bool case_sensitive, __KrName *const *keys,
                                            uint32_t key_count);
[[nodiscard]] bool KrArrayFetchValueOnPath(__KrArray *array, bool case_sensitive, KrArrayPath path,
                                           __KrValue *&r_value);
[[nodiscard]] bool KrArrayStoreValueOnPath(__KrArray *array, bool case_sensitive, KrArrayPath path,
                                           __KrValue *value);
[[nodiscard]] bool KrArrayRemoveValueOnPath(__KrArray *array, bool case_sensitive, KrArrayPath path);

// Walks over the live entries in slot order; keys and values are borrowed.
// A false answer from the callback stops the walk and makes the result false.
// An integer key gets its name (which the array keeps) when the walk reaches
// it; when that name cannot be made the walk stops, false, the error pending.
using KrArrayApplyCallback = bool (*)(void *context, __KrArray *array, __KrName *key, __KrValue *value);
[[nodiscard]] bool KrArrayApply(__KrArray *array, KrArrayApplyCallback callback, void *context);
// The iterator starts at 0; false when no entry is left, or (the error
// pending) when an integer key's name cannot be made.
[[nodiscard]] bool KrArrayIterate(__KrArray *array, uintptr_t &x_iterator, __KrName *&r_key, __KrValue *&r_value);

// The values of the keys 1 to count in key order; none (and true) when the
// array is not such a sequence.
[[nodiscard]] bool KrArrayConvertToProperList(__KrArray *array, __KrProperList *&r_list);

// Component life, called from KrInitialize and KrFinalize.
[[nodiscard]] bool KrArrayInitialize();
void KrArrayFinalize();
