// Filtering an array: the entries whose key or element a matcher of the text
// filters accepts are kept (or, "without", those it rejects), the others
// removed from a copy. The three entry points build the matcher: a wildcard
// pattern, a regular expression, or a where-expression run per entry.
#include "engine/exec/arrays-private.h"
#include "engine/exec/arrays.h"
#include "engine/exec/text-matcher.h"
#include "engine/script/exec-errors.h"

bool KrArraysFilter(KrExecContext &context, __KrArray *array, KrTextMatcher &matcher, bool without, bool keys,
                    __KrArray *&r_array) {
  KrAutoValue<__KrArray> result;
  if (!KrArrayMutableCopy(array, result.out())) return context.dropErrorAndFail();
  // The keys come from the array itself, so each is removed exactly.
  const bool filtered = KrArraysEachEntry(array, [&](__KrName *key, __KrValue *) {
    return matcher.matchElement(context, key, keys) != without || KrArrayRemoveValue(*result, true, key);
  });
  if (!filtered || context.hasError()) return context.dropErrorAndFail();
  if (!KrArrayCopyAndRelease(result.take(), r_array)) return context.dropErrorAndFail();
  return true;
}

bool KrArraysExecFilterWithWildcard(KrExecContext &context, __KrArray *array, __KrString *pattern, bool without,
                                    bool keys, __KrArray *&r_array) {
  KrWildcardMatcher matcher(pattern, nullptr, array, context.getStringOptions());
  return KrArraysFilter(context, array, matcher, without, keys, r_array);
}

bool KrArraysExecFilterWithRegex(KrExecContext &context, __KrArray *array, __KrString *pattern, bool without,
                                 bool keys, __KrArray *&r_array) {
  KrRegexMatcher matcher(pattern, nullptr, array, context.getStringOptions());
  KrAutoValue<__KrString> failure;
  if (!matcher.prepare(context, failure.out())) {
    KrErrorReset();
    context.throwError(kKrExecErrorMatchPattern, *failure);
    return false;
  }
  return KrArraysFilter(context, array, matcher, without, keys, r_array);
}

bool KrArraysExecFilterWithExpression(KrExecContext &context, __KrArray *array, KrExpression *where, bool without,
                                      bool keys, __KrArray *&r_array) {
  KrWhereMatcher matcher(where, nullptr, array, context.getStringOptions());
  return KrArraysFilter(context, array, matcher, without, keys, r_array);
}
