// The strings domain's regular-expression functions (matchText, matchChunk,
// replaceText) and the text side of filtering (lines or items). Each takes
// the context first and answers whether it succeeded; results are new
// references owned by the caller. A failure leaves the context in the error
// state, with the numbered error the operation names recorded, or with none
// so that the calling node records its own.
#pragma once

#include <cstdint>

#include "engine/script/exec-context.h"

class KrExpression;
class KrTextMatcher;

// Whether the pattern, compiled case-sensitively whatever the context's
// options, matches the text (301 when it does not compile). The slots get
// groups 1 to 49, then the whole match for a 50th slot, then group 1 again
// and so on: the group's text, or empty when there was no match or the group
// took no part. matchChunk fills the slots in pairs with the one-based
// positions in chars of each group's first and last char (two empty strings
// for a group that took no part, and an empty last slot for an odd count).
// On failure the slots hold nothing.
bool KrStringsEvalMatchText(KrExecContext &context, __KrString *text, __KrString *pattern, __KrString **r_slots,
                            uint32_t slot_count, bool &r_matched);
bool KrStringsEvalMatchChunk(KrExecContext &context, __KrString *text, __KrString *pattern, __KrString **r_slots,
                             uint32_t slot_count, bool &r_matched);
// Every non-empty match of the case-sensitive pattern replaced by the
// replacement taken literally, left to right; only the first for a pattern
// that begins with a circumflex (501 when it does not compile).
bool KrStringsEvalReplaceText(KrExecContext &context, __KrString *text, __KrString *pattern, __KrString *replacement,
                              __KrString *&r_result);

// The chunks of the text between occurrences of the delimiter (found under
// the context's options; a delimiter at the end leaves an empty last chunk)
// that the matcher's matchRange answers true for (false with not_matching
// set), joined by the delimiter. Error 1 when the result cannot be built.
bool KrStringsFilterDelimited(KrExecContext &context, __KrString *text, __KrString *delimiter,
                              KrTextMatcher &matcher, bool not_matching, __KrString *&r_result);
// Filtering the lines (lines set: the context's line delimiter) or items
// (its item delimiter) of the text. The regular expression follows the
// context's options; one that does not compile is error 301, its failure
// text the hint.
bool KrStringsEvalFilterWildcard(KrExecContext &context, __KrString *text, __KrString *pattern, bool not_matching,
                                 bool lines, __KrString *&r_result);
bool KrStringsEvalFilterRegex(KrExecContext &context, __KrString *text, __KrString *pattern, bool not_matching,
                              bool lines, __KrString *&r_result);
bool KrStringsEvalFilterWhere(KrExecContext &context, __KrString *text, KrExpression *where, bool not_matching,
                              bool lines, __KrString *&r_result);
