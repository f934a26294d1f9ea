// What the regular-expression layer's files share: its own error numbers,
// the failure they keep as the regex error text, and how PCRE2's codes come
// to them.
#pragma once

#include <cstdint>

#include "foundation/base.h"

enum KrRegexError : uint32_t {
  kKrRegexErrorNone = 0,
  kKrRegexErrorInternal = 1,
  kKrRegexErrorPattern = 3,
  kKrRegexErrorNoMemory = 14,
  kKrRegexErrorBadArgument = 16,
  kKrRegexErrorNoMatch = 17,
};

// Makes the number's text the regex error text.
void KrRegexSetLastError(uint32_t number);
// The layer's number for a compile error code of PCRE2, and for a negative
// answer of its matcher.
uint32_t KrRegexCompileErrorNumber(int pcre_code);
uint32_t KrRegexMatchErrorNumber(int pcre_result);

// The range cut to a string of the length.
inline KrRange KrRegexClampRange(KrRange range, uint32_t length) {
  const uint32_t start = range.offset < length ? range.offset : length;
  return KrRange{start, range.length < length - start ? range.length : length - start};
}
