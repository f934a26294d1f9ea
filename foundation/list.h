// String lists: builders that join the texts of appended values with a
// delimiter and hand the result out as one string. A list is mutable while it
// is being built; its copies are immutable and never change.
#pragma once

#include "foundation/string.h"
#include "foundation/value.h"

// The shared immutable empty list, delimited by a line feed.
extern __KrList *kKrEmptyList;

// Creation: an empty mutable list with a one-character or a string delimiter.
[[nodiscard]] bool KrListCreateMutable(char delimiter, __KrList *&r_list);
[[nodiscard]] bool KrListCreateMutableWithDelimiter(__KrString *delimiter, __KrList *&r_list);

// Appending one element; the delimiter goes before every element but the
// first. A boolean appends "true" or "false", a name its text, a string itself,
// a list its text, any other value its description. Appending to an immutable
// list fails.
[[nodiscard]] bool KrListAppend(__KrList *list, __KrValue *value);
[[nodiscard]] bool KrListAppendNativeChars(__KrList *list, const char *chars, uint32_t count);
[[nodiscard]] bool KrListAppendFormat(__KrList *list, const char *format, ...);
[[nodiscard]] bool KrListAppendSubstring(__KrList *list, __KrString *string, KrRange range);

// True while nothing has been appended, even an empty element.
[[nodiscard]] bool KrListIsEmpty(__KrList *list);

// Copies: an immutable list, or the text as an immutable string.
[[nodiscard]] bool KrListCopy(__KrList *list, __KrList *&r_copy);
[[nodiscard]] bool KrListCopyAndRelease(__KrList *list, __KrList *&r_copy);
[[nodiscard]] bool KrListCopyAsString(__KrList *list, __KrString *&r_string);
[[nodiscard]] bool KrListCopyAsStringAndRelease(__KrList *list, __KrString *&r_string);

// Component life, called from KrInitialize and KrFinalize.
[[nodiscard]] bool KrListInitialize();
void KrListFinalize();
