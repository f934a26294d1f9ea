// Arrays: maps from names to values, the associative container of the whole
// system. Every lookup says whether keys compare exactly (name identity) or
// caselessly (the names' caseless keys). A mutable array and its immutable
// copies share one table until one side changes.
#pragma once

#include "foundation/name.h"
#include "foundation/value.h"

extern __KrArray *kKrEmptyArray;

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

// Keys that are the decimal text of an index, compared exactly.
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
[[nodiscard]] bool KrArrayFetchValueOnPath(__KrArray *array, bool case_sensitive, KrSpan<__KrName *> keys,
                                           __KrValue *&r_value);
[[nodiscard]] bool KrArrayStoreValueOnPath(__KrArray *array, bool case_sensitive, KrSpan<__KrName *> keys,
                                           __KrValue *value);
[[nodiscard]] bool KrArrayRemoveValueOnPath(__KrArray *array, bool case_sensitive, KrSpan<__KrName *> keys);

// Walks over the live entries in slot order; keys and values are borrowed.
// A false answer from the callback stops the walk and makes the result false.
using KrArrayApplyCallback = bool (*)(void *context, __KrArray *array, __KrName *key, __KrValue *value);
[[nodiscard]] bool KrArrayApply(__KrArray *array, KrArrayApplyCallback callback, void *context);
// The iterator starts at 0; false when no entry is left.
[[nodiscard]] bool KrArrayIterate(__KrArray *array, uintptr_t &x_iterator, __KrName *&r_key, __KrValue *&r_value);

// The values of the keys 1 to count in key order; none (and true) when the
// array is not such a sequence.
[[nodiscard]] bool KrArrayConvertToProperList(__KrArray *array, __KrProperList *&r_list);

// Component life, called from KrInitialize and KrFinalize.
[[nodiscard]] bool KrArrayInitialize();
void KrArrayFinalize();
