// merge: a copy of the text is scanned once from the start for "[["
// expression "]]" and "<?" statements "?>" markers. Each marker found is
// evaluated in a copy of the context with the error lock raised, since the
// evaluation is made on the script's behalf and may well fail; a failing
// marker stays as written, any other is replaced by its value's text, and
// scanning goes on after what was put in, so inserted text is never
// evaluated in turn.
#include "engine/exec/strings-format.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/variable.h"

namespace {

enum class Marker { kExpression, kStatements };

// The index of the "]]" that closes a "[[" whose inner text starts at start;
// a "]" closes a "[" opened inside first.
bool FindExpressionEnd(__KrString *text, uint32_t start, uint32_t &r_end) {
  const uint32_t length = KrStringGetLength(text);
  uint32_t depth = 0;
  for (uint32_t index = start; index < length; ++index) {
    const char16_t unit = KrStringGetCharAtIndex(text, index);
    if (unit == u'[') {
      depth += 1;
    } else if (unit == u']') {
      if (depth > 0) {
        depth -= 1;
      } else if (index + 1 < length && KrStringGetCharAtIndex(text, index + 1) == u']') {
        r_end = index;
        return true;
      }
    }
  }
  return false;
}

// The marker's value: an expression's, or the result its statements leave
// (emptied afterwards). False when the evaluation failed.
bool EvaluateMarker(KrExecContext &context, Marker marker, __KrString *inner, __KrValue *&r_value) {
  KrExecContext copy(context);
  copy.setStatus(kKrExecStatusNormal);
  const KrErrorLockHold lock;
  bool evaluated;
  if (marker == Marker::kExpression) {
    evaluated = copy.evalExpressionText(inner, r_value);
  } else {
    copy.doScriptText(inner, uint16_t(context.getLine()), context.getColumn());
    evaluated = !copy.hasError();
    if (evaluated) {
      __KrValue *result = Krresult != nullptr ? Krresult->getValue() : nullptr;
      r_value = KrValueRetain(result != nullptr ? result : kKrEmptyString);
      copy.setTheResultToEmpty();
    }
  }
  if (!evaluated) KrErrorReset();
  return evaluated;
}

}  // namespace

bool KrStringsMergeText(KrExecContext &context, __KrString *text, __KrString *&r_merged) {
  if (KrStringIsEmpty(text)) {
    r_merged = KrValueRetain(kKrEmptyString);
    return true;
  }
  KrAutoValue<__KrString> merged;
  if (!KrStringMutableCopy(text, merged.out())) return context.dropErrorAndFail();
  uint32_t index = 0;
  while (index + 2 <= KrStringGetLength(merged.get())) {
    const char16_t first = KrStringGetCharAtIndex(merged.get(), index);
    const char16_t second = KrStringGetCharAtIndex(merged.get(), index + 1);
    Marker marker;
    uint32_t end;
    if (first == u'<' && second == u'?') {
      marker = Marker::kStatements;
      if (!KrStringFirstIndexOf(merged.get(), KrSTR("?>"), index + 2, kKrStringOptionCompareExact, end)) {
        index += 1;
        continue;
      }
    } else if (first == u'[' && second == u'[') {
      marker = Marker::kExpression;
      if (!FindExpressionEnd(merged.get(), index + 2, end)) {
        index += 1;
        continue;
      }
    } else {
      index += 1;
      continue;
    }
    const KrRange whole = {index, end + 2 - index};
    KrAutoValue<__KrString> value_text;
    if (end == index + 2) {
      value_text.reset(KrValueRetain(kKrEmptyString));
    } else {
      KrAutoValue<__KrString> inner;
      KrAutoValue<> value;
      if (!KrStringCopySubstring(merged.get(), KrRange{index + 2, end - index - 2}, inner.out())) return context.dropErrorAndFail();
      if (!EvaluateMarker(context, marker, inner.get(), value.out())) {
        index = whole.offset + whole.length;
        continue;
      }
      if (!context.convertToString(value.get(), value_text.out())) return context.dropErrorAndFail();
    }
    if (!KrStringReplace(merged.get(), whole, value_text.get())) return context.dropErrorAndFail();
    index += KrStringGetLength(value_text.get());
  }
  if (!KrStringCopy(merged.get(), r_merged)) return context.dropErrorAndFail();
  return true;
}

bool KrStringsEvalMerge(KrExecContext &context, __KrString *text, __KrString *&r_merged) {
  return KrStringsMergeText(context, text, r_merged);
}
