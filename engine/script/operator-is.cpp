// The "is" operator: "is [not]" equality, "is [not] in" and
// "is [not] a <type>", whose parse reads the words after "is".
#include "engine/runtime/script-errors.h"
#include "engine/script/error-list.h"
#include "engine/script/operator-private.h"
#include "foundation/string-index.h"

namespace {

// Rows of the type words (table 31) and the option words (table 27).
enum TypeWord : uint16_t {
  kTypeWordA = 0,
  kTypeWordAmong = 1,
  kTypeWordColor = 2,
  kTypeWordInteger = 4,
  kTypeWordBoolean = 5,
  kTypeWordNumber = 6,
  kTypeWordArray = 9,
  kTypeWordAscii = 10,
};
constexpr uint16_t kOptionWordString = 19;

}  // namespace

KrParseStatus KrIsOperator::parse(KrScriptPoint &reader, bool) {
  initPosition(reader);
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeUnaryOperator, kKrOperatorNot) ==
      kKrParseStatusNormal)
    m_negated = true;
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) {
    KrParseErrors->addAtScriptPoint(kKrParseErrorIsNoWord, reader);
    return kKrParseStatusError;
  }
  const KrKeywordEntry *entry;
  if (token_class == kKrCharClassWord && reader.lookup(kKrKeywordTableExpression, entry) == kKrParseStatusNormal &&
      entry->type == kKrTokenTypeIn) {
    m_form = kKrIsFormIn;
    m_rank = kKrRankComparison;
  } else if (token_class == kKrCharClassWord &&
             reader.lookup(kKrKeywordTableTypeWords, entry) == kKrParseStatusNormal && entry->id == kTypeWordA) {
    if (reader.next(token_class) != kKrParseStatusNormal ||
        reader.lookup(kKrKeywordTableTypeWords, entry) != kKrParseStatusNormal || entry->id < kTypeWordColor ||
        (entry->id == kTypeWordAscii && reader.skipToken(kKrKeywordTableOptionWords, kKrTokenTypeWord,
                                                         kOptionWordString) != kKrParseStatusNormal)) {
      KrParseErrors->addAtScriptPoint(kKrParseErrorIsTypeWord, reader);
      return kKrParseStatusError;
    }
    m_form = kKrIsFormType;
    m_type = entry->id;
    return kKrParseStatusNoRightOperand;
  } else if (token_class == kKrCharClassWord &&
             reader.lookup(kKrKeywordTableTypeWords, entry) == kKrParseStatusNormal && entry->id != kTypeWordAmong) {
    KrParseErrors->addAtScriptPoint(kKrParseErrorIsOtherTypeWord, reader);
    return kKrParseStatusError;
  } else {
    // The right operand starts here.
    reader.backup();
  }
  if (m_negated) m_comparison = kKrComparisonNotEqual;
  return kKrParseStatusNormal;
}

bool KrIsOperator::testType(KrExecContext &context, __KrValue *value, bool &r_result) {
  switch (m_type) {
    case kTypeWordNumber: r_result = KrArithmeticIsNumber(context, value); return true;
    case kTypeWordInteger: r_result = KrArithmeticIsInteger(context, value); return true;
    case kTypeWordBoolean: r_result = KrArithmeticIsBoolean(context, value); return true;
    case kTypeWordArray: r_result = KrValueGetTypeCode(value) == kKrValueTypeCodeArray; return true;
    default:
      // Colours, dates, points, rectangles and ASCII strings have no test in
      // this build.
      return false;
  }
}

void KrIsOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  bool result;
  if (m_form == kKrIsFormEqual) {
    KrComparisonOperator::eval(context, r_value);
    return;
  }
  if (m_form == kKrIsFormIn) {
    KrExecValueHolder part;
    KrExecValueHolder text;
    if (!evalOperands(context, kKrExecValueTypeString, kKrExecErrorIsLeft, kKrExecErrorIsRight, part.slot, text.slot)) return;
    if (!KrStringContainsClusters(static_cast<__KrString *>(text.slot.valueref),
                                  static_cast<__KrString *>(part.slot.valueref), context.getStringOptions(), result)) {
      fail(context, kKrExecErrorIsLeft);
      return;
    }
  } else {
    KrExecValueHolder value;
    if (!evalOperand(m_right, context, kKrExecValueTypeAny, kKrExecErrorIsLeft, value.slot)) return;
    if (!testType(context, value.slot.valueref, result)) {
      fail(context, kKrExecErrorIsLeft);
      return;
    }
  }
  r_value.boolean = result != m_negated;
  r_value.type = kKrExecValueTypeBool;
}
