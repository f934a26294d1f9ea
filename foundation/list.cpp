// String lists: a delimiter and a mutable text that grows by one element per
// append. The text is made by the first append, so a list knows whether any
// element was appended even when every element so far was empty.
#include "foundation/list.h"

#include <cstdarg>

#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/value-private.h"

__KrList *kKrEmptyList = nullptr;

namespace {

struct ListCell : __KrList {
  __KrString *delimiter;
  __KrString *text;  // none until the first append
};

constexpr uint32_t kFlagMutable = 1u << 0;

ListCell *CellOf(__KrValue *value) { return static_cast<ListCell *>(value); }

bool IsMutable(const ListCell *cell) { return (cell->flags & kFlagMutable) != 0; }

__KrString *TextOf(const ListCell *cell) { return cell->text != nullptr ? cell->text : kKrEmptyString; }

bool CreateCell(uint32_t flags, __KrString *delimiter, ListCell *&r_cell) {
  __KrValue *value;
  if (!KrValueCreate(kKrValueTypeCodeList, sizeof(ListCell), value)) return false;
  r_cell = CellOf(value);
  r_cell->flags |= flags;
  r_cell->delimiter = KrValueRetain(delimiter);
  return true;
}

// Copies share the text of the list they were made from, so only a list that
// is still being built may grow.
bool CheckMutable(const ListCell *cell) {
  if (IsMutable(cell)) return true;
  return KrErrorThrowGeneric(KrSTR("an immutable list cannot be appended to"));
}

// Readies the text for one more element: made for the first, otherwise ended
// by the delimiter.
bool BeginElement(ListCell *cell) {
  if (cell->text != nullptr) return KrStringAppend(cell->text, cell->delimiter);
  return KrStringCreateMutable(0, cell->text);
}

bool AppendText(ListCell *cell, __KrString *text) { return BeginElement(cell) && KrStringAppend(cell->text, text); }

// The text a value contributes as one element. A list contributes a copy of
// its text, taken before anything is written, so that a list appended to
// itself repeats what it held.
bool CopyElementText(__KrValue *value, __KrString *&r_text) {
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeBoolean:
      r_text = KrValueRetain(value == kKrTrue ? kKrTrueString : kKrFalseString);
      return true;
    case kKrValueTypeCodeName:
      r_text = KrValueRetain(KrNameGetString(static_cast<__KrName *>(value)));
      return true;
    case kKrValueTypeCodeString:
      r_text = KrValueRetain(static_cast<__KrString *>(value));
      return true;
    case kKrValueTypeCodeList:
      return KrListCopyAsString(static_cast<__KrList *>(value), r_text);
    default:
      return KrStringFormat(r_text, "%@", value);
  }
}

void DestroyList(__KrValue *value) {
  ListCell *cell = CellOf(value);
  KrValueRelease(cell->delimiter);
  KrValueRelease(cell->text);
}

bool CopyList(__KrValue *value, bool release, __KrValue *&r_copy) {
  __KrList *list = static_cast<__KrList *>(value);
  __KrList *copy;
  if (!(release ? KrListCopyAndRelease(list, copy) : KrListCopy(list, copy))) return false;
  r_copy = copy;
  return true;
}

bool IsEqualList(__KrValue *value, __KrValue *other) {
  return KrStringIsEqualTo(TextOf(CellOf(value)), TextOf(CellOf(other)), kKrStringOptionCompareExact);
}

uint32_t HashList(__KrValue *value) { return KrStringHash(TextOf(CellOf(value)), kKrStringOptionCompareExact); }

bool DescribeList(__KrValue *value, __KrString *&r_description) {
  __KrString *text;
  if (!KrListCopyAsString(static_cast<__KrList *>(value), text)) return false;
  KrAutoValue<__KrString> holder(text);
  return KrValueCopyDescription(text, r_description);
}

}  // namespace

const KrValueKind kKrListValueKind = {DestroyList, CopyList, IsEqualList, HashList, DescribeList};

bool KrListCreateMutable(char delimiter, __KrList *&r_list) {
  __KrString *string;
  if (!KrStringCreateWithNativeChars(&delimiter, 1, string)) return false;
  KrAutoValue<__KrString> holder(string);
  return KrListCreateMutableWithDelimiter(string, r_list);
}

bool KrListCreateMutableWithDelimiter(__KrString *delimiter, __KrList *&r_list) {
  ListCell *cell;
  if (!CreateCell(kFlagMutable, delimiter, cell)) return false;
  r_list = cell;
  return true;
}

bool KrListAppend(__KrList *list, __KrValue *value) {
  ListCell *cell = CellOf(list);
  if (!CheckMutable(cell)) return false;
  __KrString *text;
  if (!CopyElementText(value, text)) return false;
  KrAutoValue<__KrString> holder(text);
  return AppendText(cell, text);
}

bool KrListAppendNativeChars(__KrList *list, const char *chars, uint32_t count) {
  ListCell *cell = CellOf(list);
  return CheckMutable(cell) && BeginElement(cell) && KrStringAppendNativeChars(cell->text, chars, count);
}

bool KrListAppendFormat(__KrList *list, const char *format, ...) {
  ListCell *cell = CellOf(list);
  if (!CheckMutable(cell)) return false;
  va_list args;
  va_start(args, format);
  __KrString *text;
  bool formatted = KrStringFormatV(text, format, args);
  va_end(args);
  if (!formatted) return false;
  KrAutoValue<__KrString> holder(text);
  return AppendText(cell, text);
}

bool KrListAppendSubstring(__KrList *list, __KrString *string, KrRange range) {
  return KrListAppendFormat(list, "%*@", &range, string);
}

bool KrListIsEmpty(__KrList *list) { return CellOf(list)->text == nullptr; }

bool KrListCopy(__KrList *list, __KrList *&r_copy) {
  ListCell *cell = CellOf(list);
  if (!IsMutable(cell)) {
    r_copy = KrValueRetain(list);
    return true;
  }
  __KrString *text = nullptr;
  if (cell->text != nullptr && !KrStringCopy(cell->text, text)) return false;
  ListCell *copy;
  if (!CreateCell(0, cell->delimiter, copy)) {
    KrValueRelease(text);
    return false;
  }
  copy->text = text;
  r_copy = copy;
  return true;
}

bool KrListCopyAndRelease(__KrList *list, __KrList *&r_copy) {
  if (KrValueGetRetainCount(list) == 1) {
    CellOf(list)->flags &= ~kFlagMutable;
    r_copy = list;
    return true;
  }
  if (!KrListCopy(list, r_copy)) return false;
  KrValueRelease(list);
  return true;
}

bool KrListCopyAsString(__KrList *list, __KrString *&r_string) { return KrStringCopy(TextOf(CellOf(list)), r_string); }

bool KrListCopyAsStringAndRelease(__KrList *list, __KrString *&r_string) {
  if (!KrListCopyAsString(list, r_string)) return false;
  KrValueRelease(list);
  return true;
}

bool KrListInitialize() {
  __KrList *list;
  if (!KrListCreateMutable('\n', list)) return false;
  CellOf(list)->flags &= ~kFlagMutable;
  kKrEmptyList = list;
  return true;
}

void KrListFinalize() {
  KrValueRelease(kKrEmptyList);
  kKrEmptyList = nullptr;
}
