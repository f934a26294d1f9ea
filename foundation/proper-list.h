// Proper lists: ordered sequences of values addressed by zero-based index.
// An immutable list never changes and holds only immutable elements; a mutable
// list and its immutable copies share one element buffer until one side
// changes. Fetches hand out borrowed elements; everything handed out through
// an out argument belongs to the caller.
#pragma once

#include "foundation/base.h"
#include "foundation/value.h"

// The shared immutable empty list.
extern __KrProperList *kKrEmptyProperList;

// Callbacks. Apply and Map stop at the first false answer, which leaves the
// callback's error pending.
using KrProperListApplyCallback = bool (*)(void *context, __KrValue *element);
using KrProperListMapCallback = bool (*)(void *context, __KrValue *element, __KrValue *&r_value);
// Receives pointers to two element slots (each a __KrValue *), as qsort does.
using KrProperListSortCallback = int (*)(const void *left, const void *right);
// Negative when left goes first, zero when the two are equal, positive when
// right goes first.
using KrProperListStableSortCallback = int (*)(void *context, __KrValue *left, __KrValue *right);

// Creation and copies.
bool KrProperListCreate(__KrValue *const *values, uint32_t count, __KrProperList *&r_list);
// Takes over a buffer of the foundation's allocator and the references in it
// on success (elements are made immutable in place first); on failure the
// buffer and its references stay the caller's.
bool KrProperListCreateAndRelease(__KrValue **values, uint32_t count, __KrProperList *&r_list);
bool KrProperListCreateMutable(__KrProperList *&r_list);
bool KrProperListCopy(__KrProperList *list, __KrProperList *&r_copy);
bool KrProperListCopyAndRelease(__KrProperList *list, __KrProperList *&r_copy);
bool KrProperListMutableCopy(__KrProperList *list, __KrProperList *&r_copy);
bool KrProperListMutableCopyAndRelease(__KrProperList *list, __KrProperList *&r_copy);
// An immutable array with the elements under the keys 1 to n.
bool KrProperListConvertToArray(__KrProperList *list, __KrArray *&r_array);

// Queries; none allocates. Head and tail of an empty list, and the element at
// an index at or past the end, are kKrNull.
bool KrProperListIsMutable(__KrProperList *list);
uint32_t KrProperListGetLength(__KrProperList *list);
bool KrProperListIsEmpty(__KrProperList *list);
__KrValue *KrProperListFetchHead(__KrProperList *list);
__KrValue *KrProperListFetchTail(__KrProperList *list);
__KrValue *KrProperListFetchElementAtIndex(__KrProperList *list, uint32_t index);
// The cursor starts at 0; false once every element has been handed out.
bool KrProperListIterate(__KrProperList *list, uintptr_t &x_cursor, __KrValue *&r_element);
bool KrProperListApply(__KrProperList *list, KrProperListApplyCallback callback, void *context);
bool KrProperListIsEqualTo(__KrProperList *list, __KrProperList *other);
bool KrProperListBeginsWithList(__KrProperList *list, __KrProperList *prefix);
bool KrProperListEndsWithList(__KrProperList *list, __KrProperList *suffix);
bool KrProperListIsListOfType(__KrProperList *list, KrValueTypeCode code);
// True with the code every element shares (null for an empty list).
bool KrProperListIsHomogeneous(__KrProperList *list, KrValueTypeCode &r_code);

// Searches. Ranges are clamped to the list; found indices and offsets count
// from the clamped start. False, with no error, when nothing is found.
bool KrProperListFirstIndexOfElement(__KrProperList *list, __KrValue *value, uint32_t after, uint32_t &r_index);
bool KrProperListFirstIndexOfElementInRange(__KrProperList *list, __KrValue *value, KrRange range,
                                            uint32_t &r_index);
bool KrProperListLastIndexOfElementInRange(__KrProperList *list, __KrValue *value, KrRange range, uint32_t &r_index);
bool KrProperListFirstOffsetOfList(__KrProperList *list, __KrProperList *needle, uint32_t after, uint32_t &r_offset);
bool KrProperListFirstOffsetOfListInRange(__KrProperList *list, __KrProperList *needle, KrRange range,
                                          uint32_t &r_offset);
bool KrProperListLastOffsetOfListInRange(__KrProperList *list, __KrProperList *needle, KrRange range,
                                         uint32_t &r_offset);

// Derivation: new immutable lists.
bool KrProperListCopySublist(__KrProperList *list, KrRange range, __KrProperList *&r_list);
// The callback's results are taken over as they are.
bool KrProperListMap(__KrProperList *list, KrProperListMapCallback callback, __KrProperList *&r_list, void *context);

// Mutation of a mutable list; an immutable list, an index past the end or a
// run outside the list fails with an error pending and changes nothing.
// Values given are retained, not copied.
bool KrProperListPushElementOntoFront(__KrProperList *list, __KrValue *value);
bool KrProperListPushElementOntoBack(__KrProperList *list, __KrValue *value);
bool KrProperListPushElementsOntoFront(__KrProperList *list, __KrValue *const *values, uint32_t count);
bool KrProperListPushElementsOntoBack(__KrProperList *list, __KrValue *const *values, uint32_t count);
bool KrProperListAppendList(__KrProperList *list, __KrProperList *other);
bool KrProperListInsertElement(__KrProperList *list, __KrValue *value, uint32_t index);
bool KrProperListInsertElements(__KrProperList *list, __KrValue *const *values, uint32_t count, uint32_t index);
bool KrProperListInsertList(__KrProperList *list, __KrProperList *other, uint32_t index);
// Hands the list's reference to the element to the caller.
bool KrProperListPopFront(__KrProperList *list, __KrValue *&r_element);
bool KrProperListPopBack(__KrProperList *list, __KrValue *&r_element);
bool KrProperListRemoveElement(__KrProperList *list, uint32_t index);
bool KrProperListRemoveElements(__KrProperList *list, uint32_t start, uint32_t count);
bool KrProperListReverse(__KrProperList *list);
// The C library's quicksort: equal elements may end in any order. Descending
// reverses the ascending result.
bool KrProperListSort(__KrProperList *list, bool descending, KrProperListSortCallback compare);
// A merge sort: equal elements keep their order in either direction.
bool KrProperListStableSort(__KrProperList *list, bool descending, KrProperListStableSortCallback compare,
                            void *context);

// Component life, called from KrInitialize and KrFinalize.
bool KrProperListInitialize();
void KrProperListFinalize();
