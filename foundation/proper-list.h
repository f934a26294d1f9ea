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
[[nodiscard]] bool KrProperListCreate(__KrValue *const *values, uint32_t count, __KrProperList *&r_list);
// Takes over a buffer of the foundation's allocator and the references in it
// on success (elements are made immutable in place first); on failure the
// buffer and its references stay the caller's.
[[nodiscard]] bool KrProperListCreateAndRelease(__KrValue **values, uint32_t count, __KrProperList *&r_list);
[[nodiscard]] bool KrProperListCreateMutable(__KrProperList *&r_list);
[[nodiscard]] bool KrProperListCopy(__KrProperList *list, __KrProperList *&r_copy);
[[nodiscard]] bool KrProperListCopyAndRelease(__KrProperList *list, __KrProperList *&r_copy);
[[nodiscard]] bool KrProperListMutableCopy(__KrProperList *list, __KrProperList *&r_copy);
[[nodiscard]] bool KrProperListMutableCopyAndRelease(__KrProperList *list, __KrProperList *&r_copy);
// An immutable array with the elements under the keys 1 to n.
[[nodiscard]] bool KrProperListConvertToArray(__KrProperList *list, __KrArray *&r_array);

// Queries; none allocates. Head and tail of an empty list, and the element at
// an index at or past the end, are kKrNull.
[[nodiscard]] bool KrProperListIsMutable(__KrProperList *list);
uint32_t KrProperListGetLength(__KrProperList *list);
[[nodiscard]] bool KrProperListIsEmpty(__KrProperList *list);
__KrValue *KrProperListFetchHead(__KrProperList *list);
__KrValue *KrProperListFetchTail(__KrProperList *list);
__KrValue *KrProperListFetchElementAtIndex(__KrProperList *list, uint32_t index);
// The cursor starts at 0; false once every element has been handed out.
[[nodiscard]] bool KrProperListIterate(__KrProperList *list, uintptr_t &x_cursor, __KrValue *&r_element);
[[nodiscard]] bool KrProperListApply(__KrProperList *list, KrProperListApplyCallback callback, void *context);
[[nodiscard]] bool KrProperListIsEqualTo(__KrProperList *list, __KrProperList *other);
[[nodiscard]] bool KrProperListBeginsWithList(__KrProperList *list, __KrProperList *prefix);
[[nodiscard]] bool KrProperListEndsWithList(__KrProperList *list, __KrProperList *suffix);
[[nodiscard]] bool KrProperListIsListOfType(__KrProperList *list, KrValueTypeCode code);
// True with the code every element shares (null for an empty list).
[[nodiscard]] bool KrProperListIsHomogeneous(__KrProperList *list, KrValueTypeCode &r_code);

// Searches. Ranges are clamped to the list; found indices and offsets count
// from the clamped start. False, with no error, when nothing is found.
[[nodiscard]] bool KrProperListFirstIndexOfElement(__KrProperList *list, __KrValue *value, uint32_t after,
                                                   uint32_t &r_index);
[[nodiscard]] bool KrProperListFirstIndexOfElementInRange(__KrProperList *list, __KrValue *value, KrRange range,
                                                          uint32_t &r_index);
[[nodiscard]] bool KrProperListLastIndexOfElementInRange(__KrProperList *list, __KrValue *value, KrRange range,
                                                         uint32_t &r_index);
[[nodiscard]] bool KrProperListFirstOffsetOfList(__KrProperList *list, __KrProperList *needle, uint32_t after,
                                                 uint32_t &r_offset);
[[nodiscard]] bool KrProperListFirstOffsetOfListInRange(__KrProperList *list, __KrProperList *needle, KrRange range,
                                                        uint32_t &r_offset);
[[nodiscard]] bool KrProperListLastOffsetOfListInRange(__KrProperList *list, __KrProperList *needle, KrRange range,
                                                       uint32_t &r_offset);

// Derivation: new immutable lists.
[[nodiscard]] bool KrProperListCopySublist(__KrProperList *list, KrRange range, __KrProperList *&r_list);
// The callback's results are taken over as they are.
[[nodiscard]] bool KrProperListMap(__KrProperList *list, KrProperListMapCallback callback, __KrProperList *&r_list,
                                   void *context);

// Mutation of a mutable list; an immutable list, an index past the end or a
// run outside the list fails with an error pending and changes nothing.
// Values given are retained, not copied.
[[nodiscard]] bool KrProperListPushElementOntoFront(__KrProperList *list, __KrValue *value);
[[nodiscard]] bool KrProperListPushElementOntoBack(__KrProperList *list, __KrValue *value);
[[nodiscard]] bool KrProperListPushElementsOntoFront(__KrProperList *list, __KrValue *const *values, uint32_t count);
[[nodiscard]] bool KrProperListPushElementsOntoBack(__KrProperList *list, __KrValue *const *values, uint32_t count);
[[nodiscard]] bool KrProperListAppendList(__KrProperList *list, __KrProperList *other);
[[nodiscard]] bool KrProperListInsertElement(__KrProperList *list, __KrValue *value, uint32_t index);
[[nodiscard]] bool KrProperListInsertElements(__KrProperList *list, __KrValue *const *values, uint32_t count,
                                              uint32_t index);
[[nodiscard]] bool KrProperListInsertList(__KrProperList *list, __KrProperList *other, uint32_t index);
// Hands the list's reference to the element to the caller.
[[nodiscard]] bool KrProperListPopFront(__KrProperList *list, __KrValue *&r_element);
[[nodiscard]] bool KrProperListPopBack(__KrProperList *list, __KrValue *&r_element);
[[nodiscard]] bool KrProperListRemoveElement(__KrProperList *list, uint32_t index);
[[nodiscard]] bool KrProperListRemoveElements(__KrProperList *list, uint32_t start, uint32_t count);
[[nodiscard]] bool KrProperListReverse(__KrProperList *list);
// The C library's quicksort: equal elements may end in any order. Descending
// reverses the ascending result.
[[nodiscard]] bool KrProperListSort(__KrProperList *list, bool descending, KrProperListSortCallback compare);
// A merge sort: equal elements keep their order in either direction.
[[nodiscard]] bool KrProperListStableSort(__KrProperList *list, bool descending, KrProperListStableSortCallback compare,
                                          void *context);

// Component life, called from KrInitialize and KrFinalize.
[[nodiscard]] bool KrProperListInitialize();
void KrProperListFinalize();
