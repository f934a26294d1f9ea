// String lists: builders that join the texts of appended values with a
// delimiter and hand the result out as one string. A list is mutable while it
// is being built; its copies are immutable and never change.
#pragma once

#include "foundation/string.h"
#include "foundation/value.h"

// The shared immutable empty list, delimited by a line feed.
extern __KrList *kKrEmptyList;

// Creation: an empty mutable list with a one-character or a string delimiter.
bool KrListCreateMutable(char delimiter, __KrList *&r_list);
bool KrListCreateMutableWithDelimiter(__KrString *delimiter, __KrList *&r_list);

// Appending one element; the delimiter goes before every element but the
// first. A boolean appends "true" or "false", a name its text, a string itself,
// a list its text, any other value its description. Appending to an immutable
// list fails.
bool KrListAppend(__KrList *list, __KrValue *value);
bool KrListAppendNativeChars(__KrList *list, const char *chars, uint32_t count);
bool KrListAppendFormat(__KrList *list, const char *format, ...);
bool KrListAppendSubstring(__KrList *list, __KrString *string, KrRange range);

// True while nothing has been appended, even an empty element.
bool KrListIsEmpty(__KrList *list);

// Copies: an immutable list, or the text as an immutable string.
bool KrListCopy(__KrList *list, __KrList *&r_copy);
bool KrListCopyAndRelease(__KrList *list, __KrList *&r_copy);
bool KrListCopyAsString(__KrList *list, __KrString *&r_string);
bool KrListCopyAsStringAndRelease(__KrList *list, __KrString *&r_string);

// Component life, called from KrInitialize and KrFinalize.
bool KrListInitialize();
void KrListFinalize();
