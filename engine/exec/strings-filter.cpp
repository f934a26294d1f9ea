// The text side of filter: the lines or items of a text kept by a matcher
// (a wildcard pattern, a regular expression or a where-expression).
#include "engine/exec/strings-private.h"
#include "engine/exec/strings-match.h"
#include "engine/exec/text-matcher.h"
#include "engine/script/exec-errors.h"
#include "foundation/error.h"
#include "foundation/list.h"
#include "foundation/string.h"

namespace {

// Failures of the list, of the search and of the final copy are all reported as out of memory.
bool FailToBuild(KrExecContext &context) { return KrStringsThrow(context, kKrExecErrorOutOfMemory); }

__KrString *DelimiterOf(KrExecContext &context, bool lines) {
  return lines ? context.getLineDelimiter() : context.getItemDelimiter();
}

}  // namespace

// The matcher must have been made for this same text, since it is given only ranges of it. "a,b,"
// with a comma is tested as {0,1}, {2,1} and {4,0}; if only "b" is dropped, the result is "a,".
bool KrStringsFilterDelimited(KrExecContext &context, __KrString *text, __KrString *delimiter,
                              KrTextMatcher &matcher, bool not_matching, __KrString *&r_result) {
  // No chunk is tested for empty text, so the result is empty whatever not_matching says.
  if (KrStringIsEmpty(text)) {
    r_result = KrValueRetain(kKrEmptyString);
    return true;
  }
  KrAutoValue<__KrList> output;
  // Kept chunks are joined with the delimiter itself, even where the string options let a
  // differently written one match.
  if (!KrListCreateMutableWithDelimiter(delimiter, output.out())) return FailToBuild(context);
  const uint32_t length = KrStringGetLength(text);
  uint32_t position = 0;
  for (;;) {
    KrRange found{length, 0};
    // A match of no length counts as no delimiter; otherwise position would stay put and the loop
    // would not end.
    const bool delimited = KrStringFind(text, KrRange{position, length - position}, delimiter,
                                        context.getStringOptions(), found) &&
                           found.length != 0;
    // A search that failed also returns false, so this must come before the rest of the text is
    // taken for the last chunk.
    if (KrErrorIsPending()) return FailToBuild(context);
    const KrRange chunk{position, (delimited ? found.offset : length) - position};
    if (matcher.matchRange(context, chunk) != not_matching &&
        !KrListAppendSubstring(output.get(), text, chunk))
      return FailToBuild(context);
    // A delimiter at the very end leaves an empty last chunk, tested too.
    if (!delimited) break;
    // Moves by the length found, which under the string options need not be the delimiter's own.
    position = found.offset + found.length;
  }
  if (!KrListCopyAsString(output.get(), r_result)) return FailToBuild(context);
  return true;
}

bool KrStringsEvalFilterWildcard(KrExecContext &context, __KrString *text, __KrString *pattern, bool not_matching,
                                 bool lines, __KrString *&r_result) {
  KrWildcardMatcher matcher(pattern, text, nullptr, context.getStringOptions());
  return KrStringsFilterDelimited(context, text, DelimiterOf(context, lines), matcher, not_matching, r_result);
}

// The pattern has to be prepared before any range is matched. If that fails, the pending error is
// replaced by the script's pattern error, with the matcher's message as its hint.
bool KrStringsEvalFilterRegex(KrExecContext &context, __KrString *text, __KrString *pattern, bool not_matching,
                              bool lines, __KrString *&r_result) {
  KrRegexMatcher matcher(pattern, text, nullptr, context.getStringOptions());
  KrAutoValue<__KrString> failure;
  if (!matcher.prepare(context, failure.out())) {
    KrErrorReset();
    context.throwError(kKrExecErrorMatchPattern, failure.get());
    return false;
  }
  return KrStringsFilterDelimited(context, text, DelimiterOf(context, lines), matcher, not_matching, r_result);
}

// The where-expression is put to each chunk in turn through the matcher, by the same loop as the
// patterns.
bool KrStringsEvalFilterWhere(KrExecContext &context, __KrString *text, KrExpression *where, bool not_matching,
                              bool lines, __KrString *&r_result) {
  KrWhereMatcher matcher(where, text, nullptr, context.getStringOptions());
  return KrStringsFilterDelimited(context, text, DelimiterOf(context, lines), matcher, not_matching, r_result);
}
