// The format and merge text functions: printf-style conversions of script
// values, and the expressions and statements that a text carries in "[["
// "]]" and "<?" "?>" markers evaluated into it.
#pragma once

#include <cstdint>

#include "engine/script/exec-context.h"

// The format text with its escapes and conversions replaced, each conversion
// taking the next values. Error 218 for a missing value, a value that does not
// convert (with the value as the hint), an unknown conversion, or a width
// or precision above 1048576; a failed append leaves the context in the
// error state. r_string is set only on success.
bool KrStringsEvalFormat(KrExecContext &context, __KrString *format, __KrValue *const *values, uint32_t value_count,
                         __KrString *&r_string);

// The text with each marker replaced by its value, evaluated with no error
// recorded; a marker whose evaluation fails stays as written. False, with
// the context in the error state, only when a value cannot become text or
// the text cannot be changed. The merge function's body is the work itself.
bool KrStringsMergeText(KrExecContext &context, __KrString *text, __KrString *&r_merged);
bool KrStringsEvalMerge(KrExecContext &context, __KrString *text, __KrString *&r_merged);
