// The regular-expression layer's error numbers, their texts, and the one
// failure kept as the regex error text. PCRE2's compile errors are grouped
// by meaning into the layer's few numbers; so are its match errors.
#include <pcre2.h>

#include <cstring>

#include "engine/exec/regex-private.h"
#include "engine/exec/regex.h"
#include "foundation/string.h"

namespace {

// Turns PCRE2's codes into the layer's own numbers and remembers one number, from which the error
// text is built on request. A failing caller maps its code, stores the result with
// KrRegexSetLastError, and KrRegexCopyLastError later uses it as an index into this table. The
// order of the texts is therefore fixed by the numbers. The remembered number is shared by all
// patterns and stays until the next store.
const char *const kTexts[] = {
    "",
    "internal error",
    "invalid repeat counts in {}",
    "pattern error",
    "? * + invalid",
    "unbalanced {}",
    "unbalanced []",
    "collation error - not relevant",
    "bad class",
    "bad escape sequence",
    "empty expression",
    "unbalanced ()",
    "bad range inside []",
    "expression too big",
    "failed to get memory",
    "bad back reference",
    "bad argument",
    "match failed",
};
// The table has 18 texts, so the valid numbers are 0 to 17, the last being kKrRegexErrorNoMatch.
constexpr uint32_t kTextCount = sizeof(kTexts) / sizeof(kTexts[0]);

// Pairs a PCRE2 code with an index into kTexts: PCRE2_ERROR_QUANTIFIER_TOO_BIG gives 2, "invalid
// repeat counts in {}".
struct CompileError {
  int pcre_code;
  uint32_t number;
};
// Every compile error not named here is a pattern error.
const CompileError kCompileErrors[] = {
    {PCRE2_ERROR_END_BACKSLASH, 9},
    {PCRE2_ERROR_END_BACKSLASH_C, 9},
    {PCRE2_ERROR_UNKNOWN_ESCAPE, 9},
    {PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER, 2},
    {PCRE2_ERROR_QUANTIFIER_TOO_BIG, 2},
    {PCRE2_ERROR_MISSING_SQUARE_BRACKET, 6},
    {PCRE2_ERROR_ESCAPE_INVALID_IN_CLASS, 8},
    {PCRE2_ERROR_CLASS_RANGE_ORDER, 12},
    {PCRE2_ERROR_QUANTIFIER_INVALID, 4},
    {PCRE2_ERROR_INTERNAL_UNEXPECTED_REPEAT, kKrRegexErrorInternal},
    {PCRE2_ERROR_POSIX_CLASS_NOT_IN_CLASS, 13},
    {PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS, 11},
    {PCRE2_ERROR_BAD_SUBPATTERN_REFERENCE, 15},
    {PCRE2_ERROR_NULL_PATTERN, kKrRegexErrorBadArgument},
    {PCRE2_ERROR_BAD_OPTIONS, kKrRegexErrorBadArgument},
    {PCRE2_ERROR_MISSING_COMMENT_CLOSING, 11},
    {PCRE2_ERROR_PARENTHESES_NEST_TOO_DEEP, 13},
    {PCRE2_ERROR_PATTERN_TOO_LARGE, 13},
    {PCRE2_ERROR_HEAP_FAILED, kKrRegexErrorNoMemory},
    {PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS, 11},
    {PCRE2_ERROR_INTERNAL_CODE_OVERFLOW, kKrRegexErrorInternal},
    {PCRE2_ERROR_UNKNOWN_POSIX_CLASS, 8},
    {PCRE2_ERROR_UNICODE_NOT_SUPPORTED, kKrRegexErrorBadArgument},
    {PCRE2_ERROR_UNSUPPORTED_ESCAPE_SEQUENCE, 9},
    // Still a failure to compile, with no text of its own.
    {PCRE2_ERROR_INTERNAL_OVERRAN_WORKSPACE, kKrRegexErrorNone},
};

// Starts at 0, so the text is empty until a failure is stored.
uint32_t s_last_error = kKrRegexErrorNone;

}  // namespace

// The number is stored unchecked; KrRegexCopyLastError does the range test.
void KrRegexSetLastError(uint32_t number) { s_last_error = number; }

// An answer of 0 does not mean the pattern compiled, since one listed failure maps to it. Callers
// must judge success by the compiled code being non-null.
uint32_t KrRegexCompileErrorNumber(int pcre_code) {
  for (const CompileError &error : kCompileErrors)
    if (error.pcre_code == pcre_code) return error.number;
  return kKrRegexErrorPattern;
}

// Meant for negative results only, as 0 or a positive count would come out as an internal error.
// KrRegex::execute does not pass on a plain mismatch, so that leaves the stored number alone.
uint32_t KrRegexMatchErrorNumber(int pcre_result) {
  switch (pcre_result) {
    case PCRE2_ERROR_NOMATCH:
      return kKrRegexErrorNoMatch;
    case PCRE2_ERROR_NOMEMORY:
      return kKrRegexErrorNoMemory;
    case PCRE2_ERROR_NULL:
    case PCRE2_ERROR_BADOPTION:
    case PCRE2_ERROR_BADMAGIC:
    case PCRE2_ERROR_BADMODE:
      return kKrRegexErrorBadArgument;
    // Exceeded match limits land here too, so a costly pattern can report "internal error".
    default:
      return kKrRegexErrorInternal;
  }
}

bool KrRegexCopyLastError(__KrString *&r_text) {
  // The bound keeps a number such as 18 from reading past the table.
  const char *text = s_last_error < kTextCount ? kTexts[s_last_error] : "unknown error code";
  return KrStringCreateWithNativeChars(text, static_cast<uint32_t>(std::strlen(text)), r_text);
}
