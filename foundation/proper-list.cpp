// Proper lists: an exact-size buffer of element references, shared between a
// mutable list and its immutable copies. Copying a mutable list moves its
// buffer into a new immutable list and leaves the mutable one indirect to it;
// the first change afterwards takes the buffer back, or a copy of it when the
// immutable list is still held elsewhere.
#include "foundation/proper-list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/indirect-copies.h"
#include "foundation/list.h"
#include "foundation/memory.h"
#include "foundation/string.h"
#include "foundation/value-private.h"

__KrProperList *kKrEmptyProperList = nullptr;

namespace {

// A direct list owns elements (exactly count of them); an indirect one holds a
// reference to the immutable list whose buffer it shows.
struct ProperListCell : __KrProperList {
  union {
    __KrValue **elements;
    ProperListCell *target;
  };
  uint32_t count;
};

constexpr uint32_t kFlagMutable = 1u << 0;
constexpr uint32_t kFlagIndirect = 1u << 1;

ProperListCell *CellOf(__KrValue *value) { return static_cast<ProperListCell *>(value); }

bool Has(const ProperListCell *cell, uint32_t flag) { return (cell->flags & flag) != 0; }

// The direct list whose buffer a list shows.
ProperListCell *ContentOf(__KrProperList *list) {
  ProperListCell *cell = CellOf(list);
  return Has(cell, kFlagIndirect) ? cell->target : cell;
}

bool CreateCell(uint32_t flags, ProperListCell *&r_cell) {
  __KrValue *value;
  if (!KrValueCreate(kKrValueTypeCodeProperList, sizeof(ProperListCell), value)) return false;
  r_cell = CellOf(value);
  r_cell->flags |= flags;
  return true;
}

void ReleaseElements(__KrValue **elements, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) KrValueRelease(elements[i]);
}

// Replaces each reference by an immutable copy of its element made with
// release, as an immutable list holds them; immutable elements pass through.
bool FreezeElements(__KrValue **elements, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    __KrValue *copy;
    if (!KrValueCopyAndRelease(elements[i], copy)) return false;
    elements[i] = copy;
  }
  return true;
}

// Moves the buffer of a mutable direct list into a new immutable list, which
// the mutable one then shows; hands out a reference to the new list.
bool PublishElements(ProperListCell *cell, ProperListCell *&r_target) {
  if (!FreezeElements(cell->elements, cell->count)) return false;
  ProperListCell *target;
  if (!CreateCell(0, target)) return false;
  target->elements = cell->elements;
  target->count = cell->count;
  cell->target = target;
  cell->count = 0;
  cell->flags |= kFlagIndirect;
  r_target = KrValueRetain(target);
  return true;
}

struct ProperListKind {
  using Value = __KrProperList;
  using Cell = ProperListCell;
  static constexpr uint32_t kMutable = kFlagMutable;
  static constexpr uint32_t kIndirect = kFlagIndirect;
  static bool Freeze(ProperListCell *cell) { return FreezeElements(cell->elements, cell->count); }
  static bool Publish(ProperListCell *cell, ProperListCell *&r_target) { return PublishElements(cell, r_target); }
  static bool NewCell(uint32_t flags, ProperListCell *&r_cell) { return CreateCell(flags, r_cell); }
};
using Copies = KrIndirectCopies<ProperListKind>;

// Gives an indirect list a buffer of its own before it changes. The target's
// buffer is taken when nothing else holds the target; an interned target keeps
// its elements, since the inter table finds it by their count.
bool ResolveIndirect(ProperListCell *cell) {
  if (!Has(cell, kFlagIndirect)) return true;
  ProperListCell *target = cell->target;
  uint32_t count = target->count;
  __KrValue **elements;
  if (KrValueGetRetainCount(target) == 1 && !KrValueIsInterned(target)) {
    elements = target->elements;
    target->elements = nullptr;
    target->count = 0;
  } else {
    if (!KrMemoryNewArray(count, elements)) return false;
    for (uint32_t i = 0; i < count; ++i) elements[i] = KrValueRetain(target->elements[i]);
  }
  cell->elements = elements;
  cell->count = count;
  cell->flags &= ~kFlagIndirect;
  KrValueRelease(static_cast<__KrProperList *>(target));
  return true;
}

// Changes must not reach a list that others may hold as immutable.
bool CheckMutable(const ProperListCell *cell) {
  if (Has(cell, kFlagMutable)) return true;
  return KrErrorThrowGeneric(KrSTR("an immutable list cannot be changed"));
}

bool ThrowOutOfRange() { return KrErrorThrowGeneric(KrSTR("list index out of range")); }

// Opens count slots at the index of a direct list with one reallocation and
// retains the values into them.
bool InsertRun(ProperListCell *cell, __KrValue *const *values, uint32_t count, uint32_t index) {
  uint32_t old_count = cell->count;
  if (count > UINT32_MAX - old_count) return KrErrorThrowOutOfMemory();
  if (!KrMemoryResizeArray(old_count + count, cell->elements, cell->count)) return false;
  __KrValue **elements = cell->elements;
  std::memmove(elements + index + count, elements + index, (old_count - index) * sizeof(__KrValue *));
  for (uint32_t i = 0; i < count; ++i) elements[index + i] = KrValueRetain(values[i]);
  return true;
}

// Takes a run out of a direct list and releases it only once the list is whole
// again, so that an element's destruction never sees it half-changed.
bool RemoveRun(ProperListCell *cell, uint32_t start, uint32_t count) {
  __KrValue *single;
  __KrValue **removed = &single;
  if (count > 1 && !KrMemoryNewArray(count, removed)) return false;
  __KrValue **elements = cell->elements;
  uint32_t old_count = cell->count;
  std::memcpy(removed, elements + start, count * sizeof(__KrValue *));
  std::memmove(elements + start, elements + start + count, (old_count - start - count) * sizeof(__KrValue *));
  if (!KrMemoryResizeArray(old_count - count, cell->elements, cell->count)) {
    // The old buffer is merely longer than it needs to be.
    KrErrorReset();
    cell->count = old_count - count;
  }
  ReleaseElements(removed, count);
  if (removed != &single) KrMemoryDeleteArray(removed);
  return true;
}

bool InsertValues(__KrProperList *list, __KrValue *const *values, uint32_t count, uint32_t index) {
  ProperListCell *cell = CellOf(list);
  if (!CheckMutable(cell)) return false;
  if (index > ContentOf(list)->count) return ThrowOutOfRange();
  if (count == 0) return true;
  return ResolveIndirect(cell) && InsertRun(cell, values, count, index);
}

bool Pop(__KrProperList *list, bool back, __KrValue *&r_element) {
  ProperListCell *cell = CellOf(list);
  if (!CheckMutable(cell)) return false;
  if (ContentOf(list)->count == 0) return ThrowOutOfRange();
  if (!ResolveIndirect(cell)) return false;
  uint32_t index = back ? cell->count - 1 : 0;
  __KrValue *element = KrValueRetain(cell->elements[index]);
  if (!RemoveRun(cell, index, 1)) {
    KrValueRelease(element);
    return false;
  }
  r_element = element;
  return true;
}

// Swaps pairs from the outside in; the list has two elements or more.
void ReverseElements(ProperListCell *cell) {
  for (uint32_t i = 0, j = cell->count - 1; i < j; ++i, --j) {
    __KrValue *swap = cell->elements[i];
    cell->elements[i] = cell->elements[j];
    cell->elements[j] = swap;
  }
}

// Readies a list for a change of order; false with nothing to do for fewer
// than two elements, which are left as they are, indirect or not.
bool ReadyToReorder(ProperListCell *cell, bool &r_ok) {
  r_ok = CheckMutable(cell);
  if (!r_ok || ContentOf(cell)->count < 2) return false;
  r_ok = ResolveIndirect(cell);
  return r_ok;
}

struct Merge {
  KrProperListStableSortCallback compare;
  void *context;
  bool descending;
  __KrValue **scratch;
};

// Top-down merge sort. Ties take the first half's element, so equal elements
// keep their order whichever the direction.
void MergeSort(const Merge &merge, __KrValue **run, uint32_t count) {
  if (count < 2) return;
  uint32_t half = count / 2;
  MergeSort(merge, run, half);
  MergeSort(merge, run + half, count - half);
  uint32_t i = 0;
  uint32_t j = half;
  uint32_t k = 0;
  while (i < half && j < count) {
    int order = merge.compare(merge.context, run[i], run[j]);
    bool first = merge.descending ? order >= 0 : order <= 0;
    merge.scratch[k++] = first ? run[i++] : run[j++];
  }
  while (i < half) merge.scratch[k++] = run[i++];
  // What is left of the second half is already in place.
  std::memcpy(run, merge.scratch, k * sizeof(__KrValue *));
}

void DestroyProperList(__KrValue *value) {
  ProperListCell *cell = CellOf(value);
  if (Has(cell, kFlagIndirect)) {
    KrValueRelease(static_cast<__KrProperList *>(cell->target));
    return;
  }
  ReleaseElements(cell->elements, cell->count);
  KrMemoryDeleteArray(cell->elements);
}

bool CopyProperList(__KrValue *value, bool release, __KrValue *&r_copy) {
  __KrProperList *list = static_cast<__KrProperList *>(value);
  __KrProperList *copy;
  if (!(release ? KrProperListCopyAndRelease(list, copy) : KrProperListCopy(list, copy))) return false;
  r_copy = copy;
  return true;
}

bool IsEqualProperList(__KrValue *value, __KrValue *other) {
  return KrProperListIsEqualTo(static_cast<__KrProperList *>(value), static_cast<__KrProperList *>(other));
}

uint32_t HashProperList(__KrValue *value) { return ContentOf(static_cast<__KrProperList *>(value))->count; }

// "[]", or the element descriptions joined by ", " in square brackets.
bool DescribeProperList(__KrValue *value, __KrString *&r_description) {
  ProperListCell *content = ContentOf(static_cast<__KrProperList *>(value));
  if (content->count == 0) return KrStringCreateWithCString("[]", r_description);
  __KrString *delimiter = KrSTR(", ");
  __KrList *joined;
  if (delimiter == nullptr || !KrListCreateMutableWithDelimiter(delimiter, joined)) return false;
  KrAutoValue<__KrList> joined_holder(joined);
  for (uint32_t i = 0; i < content->count; ++i) {
    __KrString *description;
    if (!KrValueCopyDescription(content->elements[i], description)) return false;
    KrAutoValue<__KrString> description_holder(description);
    if (!KrListAppend(joined, description)) return false;
  }
  __KrString *text;
  if (!KrListCopyAsString(joined, text)) return false;
  KrAutoValue<__KrString> text_holder(text);
  return KrStringFormat(r_description, "[%@]", text);
}

}  // namespace

const KrValueKind kKrProperListValueKind = {DestroyProperList, CopyProperList, IsEqualProperList, HashProperList,
                                            DescribeProperList};

bool KrProperListCreate(__KrValue *const *values, uint32_t count, __KrProperList *&r_list) {
  __KrValue **elements;
  if (!KrMemoryNewArray(count, elements)) return false;
  for (uint32_t i = 0; i < count; ++i) elements[i] = KrValueRetain(values[i]);
  if (KrProperListCreateAndRelease(elements, count, r_list)) return true;
  ReleaseElements(elements, count);
  KrMemoryDeleteArray(elements);
  return false;
}

bool KrProperListCreateAndRelease(__KrValue **values, uint32_t count, __KrProperList *&r_list) {
  if (!FreezeElements(values, count)) return false;
  ProperListCell *cell;
  if (!CreateCell(0, cell)) return false;
  cell->elements = values;
  cell->count = count;
  r_list = cell;
  return true;
}

bool KrProperListCreateMutable(__KrProperList *&r_list) {
  ProperListCell *cell;
  if (!CreateCell(kFlagMutable, cell)) return false;
  r_list = cell;
  return true;
}

bool KrProperListCopy(__KrProperList *list, __KrProperList *&r_copy) { return Copies::Copy(list, r_copy); }

bool KrProperListCopyAndRelease(__KrProperList *list, __KrProperList *&r_copy) {
  return Copies::CopyAndRelease(list, r_copy);
}

bool KrProperListMutableCopy(__KrProperList *list, __KrProperList *&r_copy) {
  return Copies::MutableCopy(list, r_copy);
}

bool KrProperListMutableCopyAndRelease(__KrProperList *list, __KrProperList *&r_copy) {
  return Copies::MutableCopyAndRelease(list, r_copy);
}

bool KrProperListIsMutable(__KrProperList *list) { return Has(CellOf(list), kFlagMutable); }

uint32_t KrProperListGetLength(__KrProperList *list) { return ContentOf(list)->count; }

bool KrProperListIsEmpty(__KrProperList *list) { return ContentOf(list)->count == 0; }

__KrValue *KrProperListFetchHead(__KrProperList *list) { return KrProperListFetchElementAtIndex(list, 0); }

__KrValue *KrProperListFetchTail(__KrProperList *list) {
  ProperListCell *content = ContentOf(list);
  return content->count == 0 ? kKrNull : content->elements[content->count - 1];
}

__KrValue *KrProperListFetchElementAtIndex(__KrProperList *list, uint32_t index) {
  ProperListCell *content = ContentOf(list);
  return index < content->count ? content->elements[index] : kKrNull;
}

bool KrProperListIterate(__KrProperList *list, uintptr_t &x_cursor, __KrValue *&r_element) {
  ProperListCell *content = ContentOf(list);
  if (x_cursor >= content->count) return false;
  r_element = content->elements[x_cursor++];
  return true;
}

bool KrProperListApply(__KrProperList *list, KrProperListApplyCallback callback, void *context) {
  ProperListCell *content = ContentOf(list);
  for (uint32_t i = 0; i < content->count; ++i)
    if (!callback(context, content->elements[i])) return false;
  return true;
}

bool KrProperListIsEqualTo(__KrProperList *list, __KrProperList *other) {
  ProperListCell *a = ContentOf(list);
  ProperListCell *b = ContentOf(other);
  if (a == b) return true;
  if (a->count != b->count) return false;
  for (uint32_t i = 0; i < a->count; ++i)
    if (!KrValueIsEqualTo(a->elements[i], b->elements[i])) return false;
  return true;
}

bool KrProperListCopySublist(__KrProperList *list, KrRange range, __KrProperList *&r_list) {
  ProperListCell *content = ContentOf(list);
  uint32_t start = std::min(range.offset, content->count);
  return KrProperListCreate(content->elements + start, std::min(range.length, content->count - start), r_list);
}

bool KrProperListMap(__KrProperList *list, KrProperListMapCallback callback, __KrProperList *&r_list, void *context) {
  ProperListCell *content = ContentOf(list);
  uint32_t count = content->count;
  __KrValue **results;
  if (!KrMemoryNewArray(count, results)) return false;
  uint32_t made = 0;
  while (made < count && callback(context, content->elements[made], results[made])) made += 1;
  if (made == count && KrProperListCreateAndRelease(results, count, r_list)) return true;
  ReleaseElements(results, made);
  KrMemoryDeleteArray(results);
  return false;
}

bool KrProperListConvertToArray(__KrProperList *list, __KrArray *&r_array) {
  __KrArray *array;
  if (!KrArrayCreateMutable(array)) return false;
  KrAutoValue<__KrArray> holder(array);
  ProperListCell *content = ContentOf(list);
  for (uint32_t i = 0; i < content->count; ++i)
    if (!KrArrayStoreValueAtIndex(array, static_cast<int32_t>(i + 1), content->elements[i])) return false;
  if (!KrArrayCopyAndRelease(array, r_array)) return false;
  holder.take();
  return true;
}

bool KrProperListPushElementOntoFront(__KrProperList *list, __KrValue *value) {
  return InsertValues(list, &value, 1, 0);
}

bool KrProperListPushElementOntoBack(__KrProperList *list, __KrValue *value) {
  return InsertValues(list, &value, 1, ContentOf(list)->count);
}

bool KrProperListPushElementsOntoFront(__KrProperList *list, __KrValue *const *values, uint32_t count) {
  return InsertValues(list, values, count, 0);
}

bool KrProperListPushElementsOntoBack(__KrProperList *list, __KrValue *const *values, uint32_t count) {
  return InsertValues(list, values, count, ContentOf(list)->count);
}

bool KrProperListAppendList(__KrProperList *list, __KrProperList *other) {
  return KrProperListInsertList(list, other, ContentOf(list)->count);
}

bool KrProperListInsertElement(__KrProperList *list, __KrValue *value, uint32_t index) {
  return InsertValues(list, &value, 1, index);
}

bool KrProperListInsertElements(__KrProperList *list, __KrValue *const *values, uint32_t count, uint32_t index) {
  return InsertValues(list, values, count, index);
}

bool KrProperListInsertList(__KrProperList *list, __KrProperList *other, uint32_t index) {
  if (ContentOf(other) != ContentOf(list)) {
    ProperListCell *source = ContentOf(other);
    return InsertValues(list, source->elements, source->count, index);
  }
  // The buffer being read would move under the insertion: insert from an
  // immutable copy instead.
  __KrProperList *copy;
  if (!KrProperListCopy(other, copy)) return false;
  KrAutoValue<__KrProperList> holder(copy);
  ProperListCell *source = ContentOf(copy);
  return InsertValues(list, source->elements, source->count, index);
}

bool KrProperListPopFront(__KrProperList *list, __KrValue *&r_element) { return Pop(list, false, r_element); }

bool KrProperListPopBack(__KrProperList *list, __KrValue *&r_element) { return Pop(list, true, r_element); }

bool KrProperListRemoveElement(__KrProperList *list, uint32_t index) {
  return KrProperListRemoveElements(list, index, 1);
}

bool KrProperListRemoveElements(__KrProperList *list, uint32_t start, uint32_t count) {
  ProperListCell *cell = CellOf(list);
  if (!CheckMutable(cell)) return false;
  uint32_t length = ContentOf(list)->count;
  if (start > length || count > length - start) return ThrowOutOfRange();
  if (count == 0) return true;
  return ResolveIndirect(cell) && RemoveRun(cell, start, count);
}

bool KrProperListReverse(__KrProperList *list) {
  ProperListCell *cell = CellOf(list);
  bool ok;
  if (ReadyToReorder(cell, ok)) ReverseElements(cell);
  return ok;
}

bool KrProperListSort(__KrProperList *list, bool descending, KrProperListSortCallback compare) {
  ProperListCell *cell = CellOf(list);
  bool ok;
  if (!ReadyToReorder(cell, ok)) return ok;
  std::qsort(cell->elements, cell->count, sizeof(__KrValue *), compare);
  if (descending) ReverseElements(cell);
  return true;
}

bool KrProperListStableSort(__KrProperList *list, bool descending, KrProperListStableSortCallback compare,
                            void *context) {
  ProperListCell *cell = CellOf(list);
  bool ok;
  if (!ReadyToReorder(cell, ok)) return ok;
  __KrValue **scratch;
  if (!KrMemoryNewArray(cell->count, scratch)) return false;
  MergeSort({compare, context, descending, scratch}, cell->elements, cell->count);
  KrMemoryDeleteArray(scratch);
  return true;
}

bool KrProperListInitialize() {
  __KrProperList *list;
  if (!KrProperListCreateMutable(list)) return false;
  CellOf(list)->flags &= ~kFlagMutable;
  kKrEmptyProperList = list;
  return true;
}

void KrProperListFinalize() {
  KrValueRelease(kKrEmptyProperList);
  kKrEmptyProperList = nullptr;
}
