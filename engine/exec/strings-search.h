// The strings domain's joining, containment tests, offsets, replacing and
// splitting. Each eval takes the context first, answers whether it
// succeeded and delivers its result through the out-parameter, which it sets
// only on success; a failure leaves the context in the error state, with no
// error of its own unless one is named. Comparisons use the context's
// options.
#pragma once

#include <cstdint>

#include "engine/script/exec-context.h"

// Joins; when the new value cannot be made: error 1, and the running
// operation is abandoned (KrAbortRequested).
bool KrStringsEvalConcatenateStrings(KrExecContext &context, __KrString *left, __KrString *right,
                                     __KrString *&r_result);
bool KrStringsEvalConcatenateData(KrExecContext &context, __KrData *left, __KrData *right, __KrData *&r_result);
bool KrStringsEvalConcatenateWithSpace(KrExecContext &context, __KrString *left, __KrString *right,
                                       __KrString *&r_result);
bool KrStringsEvalConcatenateWithComma(KrExecContext &context, __KrString *left, __KrString *right,
                                       __KrString *&r_result);

// Matches of text count only on whole grapheme clusters of the text.
bool KrStringsEvalContains(KrExecContext &context, __KrString *text, __KrString *part, bool &r_result);
bool KrStringsEvalDoesNotContain(KrExecContext &context, __KrString *text, __KrString *part, bool &r_result);
bool KrStringsEvalBeginsWith(KrExecContext &context, __KrString *text, __KrString *prefix, bool &r_result);
bool KrStringsEvalEndsWith(KrExecContext &context, __KrString *text, __KrString *suffix, bool &r_result);
// Whether the non-empty value is one of the chunks (script chunk types 61 to
// 70) of the text.
bool KrStringsEvalIsAmongTheChunksOf(KrExecContext &context, uint32_t chunk_type, __KrString *value, __KrString *text,
                                     bool &r_result);
bool KrStringsEvalIsNotAmongTheChunksOf(KrExecContext &context, uint32_t chunk_type, __KrString *value,
                                        __KrString *text, bool &r_result);
bool KrStringsEvalIsAmongTheBytesOf(KrExecContext &context, __KrData *needle, __KrData *data, bool &r_result);
bool KrStringsEvalIsNotAmongTheBytesOf(KrExecContext &context, __KrData *needle, __KrData *data, bool &r_result);
// False for an array, for what is no text and for the empty text; else
// whether every character is ASCII.
bool KrStringsEvalIsAsciiString(KrExecContext &context, __KrValue *value, bool &r_result);
bool KrStringsEvalIsNotAsciiString(KrExecContext &context, __KrValue *value, bool &r_result);

// Offsets count from 1 at the first unit after the skipped ones; 0 when the
// needle is empty or not found.
bool KrStringsEvalOffset(KrExecContext &context, __KrString *needle, __KrString *haystack, uint32_t skip,
                         uint32_t &r_offset);
bool KrStringsEvalByteOffset(KrExecContext &context, __KrData *needle, __KrData *haystack, uint32_t skip,
                             uint32_t &r_offset);
// The chunk between delimiters holding the needle; with wholeMatches only a
// chunk that the needle fills counts.
bool KrStringsEvalDelimitedOffset(KrExecContext &context, __KrString *needle, __KrString *haystack,
                                  __KrString *delimiter, uint32_t skip, uint32_t &r_offset);
bool KrStringsEvalLineOffset(KrExecContext &context, __KrString *needle, __KrString *haystack, uint32_t skip,
                             uint32_t &r_offset);
bool KrStringsEvalItemOffset(KrExecContext &context, __KrString *needle, __KrString *haystack, uint32_t skip,
                             uint32_t &r_offset);
// Paragraphs, sentences, words, truewords, tokens, code points and code
// units (script chunk types 62 to 70).
bool KrStringsEvalChunkOffset(KrExecContext &context, __KrString *needle, __KrString *haystack, uint32_t skip,
                              uint32_t chunk_type, uint32_t &r_offset);

// Every occurrence of the pattern in the mutable text replaced in place.
bool KrStringsExecReplace(KrExecContext &context, __KrString *pattern, __KrString *replacement, __KrString *x_text);

// The pieces between occurrences of the character or delimiter, compared
// exactly, at keys 1, 2, ...: always one more than the occurrences, so the
// empty string gives one empty piece. False, with the error pending, only
// when memory runs out.
[[nodiscard]] bool KrStringsSplitByChar(__KrString *string, char16_t character, __KrArray *&r_array);
[[nodiscard]] bool KrStringsSplitByString(__KrString *string, __KrString *delimiter, __KrArray *&r_array);
