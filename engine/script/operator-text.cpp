// The text operators: & and && join, contains, begins with and ends with
// test, under the context's comparison options.
#include "engine/script/error-list.h"
#include "engine/script/operator-private.h"

namespace {

constexpr uint16_t kErrorNoMemory = 1;
constexpr uint16_t kErrorConcatLeft = 118;
constexpr uint16_t kErrorConcatRight = 119;
constexpr uint16_t kErrorConcatSpaceLeft = 116;
constexpr uint16_t kErrorConcatSpaceRight = 117;
constexpr uint16_t kErrorContainsLeft = 120;
constexpr uint16_t kErrorContainsRight = 121;
constexpr uint16_t kErrorAffixLeft = 649;
constexpr uint16_t kErrorAffixRight = 648;
constexpr uint16_t kErrorMissingWith = 473;
constexpr uint16_t kRepeatWordWith = 7;

}  // namespace

// A joined text made, or error 1 when it could not be.
void KrOperator::answerString(KrExecContext &context, bool made, __KrString *joined, KrExecValue &r_value) {
  if (!made) {
    fail(context, kErrorNoMemory);
    return;
  }
  r_value.valueref = joined;
  r_value.type = kKrExecValueTypeString;
}

namespace {

__KrString *StringOf(const KrExecValue &slot) {
  return static_cast<__KrString *>(slot.valueref);
}

bool Contains(KrExecContext &context, __KrString *text, __KrString *part) {
  if (KrStringGetLength(part) == 0) return false;
  KrRange found;
  return KrStringFind(text, KrRange{0, KrStringGetLength(text)}, part, context.getStringOptions(), found);
}

bool BeginsWith(KrExecContext &context, __KrString *text, __KrString *prefix) {
  return KrStringBeginsWith(text, prefix, context.getStringOptions(), nullptr);
}

bool EndsWith(KrExecContext &context, __KrString *text, __KrString *suffix) {
  return KrStringEndsWith(text, suffix, context.getStringOptions(), nullptr);
}

// "begins" and "ends" go on with the word "with".
KrParseStatus ParseWith(KrScriptPoint &reader) {
  if (reader.skipToken(kKrKeywordTableRepeatForms, kKrTokenTypeWord, kRepeatWordWith) == kKrParseStatusNormal)
    return kKrParseStatusNormal;
  KrParseErrors->addAtScriptPoint(kErrorMissingWith, reader);
  return kKrParseStatusError;
}

}  // namespace

void KrConcatOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  KrExecValueHolder left;
  KrExecValueHolder right;
  if (!evalOperands(context, kKrExecValueTypeAny, kErrorConcatLeft, kErrorConcatRight, left.slot, right.slot))
    return;
  __KrValue *a = left.slot.valueref;
  __KrValue *b = right.slot.valueref;
  if (KrValueGetTypeCode(a) == kKrValueTypeCodeData && KrValueGetTypeCode(b) == kKrValueTypeCodeData) {
    __KrData *joined;
    if (!KrDataCreateWithData(joined, static_cast<__KrData *>(a), static_cast<__KrData *>(b))) {
      fail(context, kErrorNoMemory);
      return;
    }
    r_value.valueref = joined;
    r_value.type = kKrExecValueTypeData;
    return;
  }
  KrAutoValue<__KrString> text_a;
  KrAutoValue<__KrString> text_b;
  if (!context.convertToString(a, text_a.out())) {
    fail(context, kErrorConcatLeft);
    return;
  }
  if (!context.convertToString(b, text_b.out())) {
    fail(context, kErrorConcatRight);
    return;
  }
  __KrString *joined;
  const bool made = KrStringCreateWithStrings(joined, *text_a, *text_b);
  answerString(context, made, joined, r_value);
}

void KrConcatSpaceOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  KrExecValueHolder left;
  KrExecValueHolder right;
  if (!evalOperands(context, kKrExecValueTypeString, kErrorConcatSpaceLeft, kErrorConcatSpaceRight, left.slot,
                    right.slot))
    return;
  __KrString *joined;
  const bool made = KrStringCreateWithStringsAndSeparator(joined, u' ', StringOf(left.slot), StringOf(right.slot));
  answerString(context, made, joined, r_value);
}

void KrTextTestOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  KrExecValueHolder left;
  KrExecValueHolder right;
  if (!evalOperands(context, kKrExecValueTypeString, m_left_error, m_right_error, left.slot, right.slot)) return;
  r_value.boolean = m_test(context, StringOf(left.slot), StringOf(right.slot));
  r_value.type = kKrExecValueTypeBool;
}

KrContainsOperator::KrContainsOperator() : KrTextTestOperator(Contains, kErrorContainsLeft, kErrorContainsRight) {}

KrBeginsWithOperator::KrBeginsWithOperator() : KrTextTestOperator(BeginsWith, kErrorAffixLeft, kErrorAffixRight) {}

KrParseStatus KrBeginsWithOperator::parse(KrScriptPoint &reader, bool) {
  initPosition(reader);
  return ParseWith(reader);
}

KrEndsWithOperator::KrEndsWithOperator() : KrTextTestOperator(EndsWith, kErrorAffixLeft, kErrorAffixRight) {}

KrParseStatus KrEndsWithOperator::parse(KrScriptPoint &reader, bool) {
  initPosition(reader);
  return ParseWith(reader);
}
