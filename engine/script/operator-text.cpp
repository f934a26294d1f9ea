// The text operators: & and && join, contains, begins with and ends with
// test, under the context's comparison options.
#include "engine/runtime/engine-globals.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/operator-private.h"
#include "engine/script/parse-errors.h"
#include "foundation/string-index.h"

namespace {

// Evaluates the text operators and reads the second word of the two-word tests. Each eval works
// out its left operand, then its right, into slots of its own and stops at the first failure,
// which is reported with the code for that side. The joins write a new string or data to r_value,
// while the tests share KrTextTestOperator::eval and differ only in the comparison function and
// codes their constructors pass. On a failure r_value is left unwritten.
constexpr uint16_t kRepeatWordWith = 7;

}  // namespace

// A joined text made, or error 1 when it could not be; then the running
// operation is abandoned too.
void KrOperator::answerString(KrExecContext &context, bool made, __KrString *joined, KrExecValue &r_value) {
  // The callers pass joined uninitialised when the join failed, so it must not be read before this
  // check.
  if (!made) {
    fail(context, kKrExecErrorOutOfMemory);
    KrAbortRequested = 1;
    return;
  }
  r_value.valueref = joined;
  r_value.type = kKrExecValueTypeString;
}

namespace {

// The cast is unchecked: the slot must have been evaluated as kKrExecValueTypeString first.
__KrString *StringOf(const KrExecValue &slot) {
  return static_cast<__KrString *>(slot.valueref);
}

// "begins" and "ends" go on with the word "with".
KrParseStatus ParseWith(KrScriptPoint &reader) {
  if (reader.skipToken(kKrKeywordTableRepeatForms, kKrTokenTypeWord, kRepeatWordWith) == kKrParseStatusNormal)
    return kKrParseStatusNormal;
  KrParseErrors->addAtScriptPoint(kKrParseErrorMissingWith, reader);
  return kKrParseStatusError;
}

}  // namespace

void KrConcatOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  KrExecValueHolder left;
  KrExecValueHolder right;
  // Asking for any type keeps data as data, which the test below needs; asking for strings here
  // would lose the difference.
  if (!evalOperands(context, kKrExecValueTypeAny, kKrExecErrorConcatLeft, kKrExecErrorConcatRight, left.slot, right.slot))
    return;
  __KrValue *a = left.slot.valueref;
  __KrValue *b = right.slot.valueref;
  // Both sides must be data. Data joined to a string, in either order, takes the text path below.
  if (KrValueGetTypeCode(a) == kKrValueTypeCodeData && KrValueGetTypeCode(b) == kKrValueTypeCodeData) {
    __KrData *joined;
    if (!KrDataCreateWithData(joined, static_cast<__KrData *>(a), static_cast<__KrData *>(b))) {
      fail(context, kKrExecErrorOutOfMemory);
      KrAbortRequested = 1;
      return;
    }
    r_value.valueref = joined;
    r_value.type = kKrExecValueTypeData;
    return;
  }
  KrAutoValue<__KrString> text_a;
  KrAutoValue<__KrString> text_b;
  // Conversion comes after both operands are evaluated, so a left value with no text form is
  // reported only once the right one has run.
  if (!context.convertToString(a, text_a.out())) {
    fail(context, kKrExecErrorConcatLeft);
    return;
  }
  if (!context.convertToString(b, text_b.out())) {
    fail(context, kKrExecErrorConcatRight);
    return;
  }
  __KrString *joined;
  const bool made = KrStringCreateWithStrings(joined, *text_a, *text_b);
  answerString(context, made, joined, r_value);
}

void KrConcatSpaceOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  KrExecValueHolder left;
  KrExecValueHolder right;
  // Strings are asked for straight away, so a left operand that fails to convert stops the
  // operator before the right one is evaluated.
  if (!evalOperands(context, kKrExecValueTypeString, kKrExecErrorConcatSpaceLeft, kKrExecErrorConcatSpaceRight, left.slot,
                    right.slot))
    return;
  __KrString *joined;
  const bool made = KrStringCreateWithStringsAndSeparator(joined, u' ', StringOf(left.slot), StringOf(right.slot));
  answerString(context, made, joined, r_value);
}

// A text written in the script is borrowed from its node rather than taken
// as a value of its own and given back.
bool KrTextTestOperator::evalText(KrExpression *operand, KrExecContext &context, uint16_t code, KrExecValue &r_slot,
                                  __KrString *&r_text) {
  // A missing operand also leaves r_text null and so reaches evalOperand, which reports the code.
  r_text = operand != nullptr ? operand->getKnownText() : nullptr;
  if (r_text != nullptr) return true;
  if (!evalOperand(operand, context, kKrExecValueTypeString, code, r_slot)) return false;
  // The text still belongs to r_slot, so the slot must outlive each use of r_text.
  r_text = StringOf(r_slot);
  return true;
}

void KrTextTestOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  // The slots live here and not in evalText because text and part may point at the strings they
  // hold until m_test is done.
  KrExecValueHolder left;
  KrExecValueHolder right;
  __KrString *text;
  __KrString *part;
  if (!evalText(m_left, context, m_left_error, left.slot, text) ||
      !evalText(m_right, context, m_right_error, right.slot, part))
    return;
  bool result;
  // The return value tells whether the comparison could be made; whether the text matched comes
  // back in result.
  if (!m_test(text, part, context.getStringOptions(), result)) {
    fail(context, kKrExecErrorOutOfMemory);
    return;
  }
  r_value.boolean = result;
  r_value.type = kKrExecValueTypeBool;
}

KrContainsOperator::KrContainsOperator() : KrTextTestOperator(KrStringContainsClusters, kKrExecErrorContainsLeft, kKrExecErrorContainsRight) {}

KrBeginsWithOperator::KrBeginsWithOperator() : KrTextTestOperator(KrStringBeginsWithClusters, kKrExecErrorAffixLeft, kKrExecErrorAffixRight) {}

KrParseStatus KrBeginsWithOperator::parse(KrScriptPoint &reader, bool) {
  // The position is taken before ParseWith moves the reader past "with".
  initPosition(reader);
  return ParseWith(reader);
}

KrEndsWithOperator::KrEndsWithOperator() : KrTextTestOperator(KrStringEndsWithClusters, kKrExecErrorAffixLeft, kKrExecErrorAffixRight) {}

KrParseStatus KrEndsWithOperator::parse(KrScriptPoint &reader, bool) {
  initPosition(reader);
  return ParseWith(reader);
}
