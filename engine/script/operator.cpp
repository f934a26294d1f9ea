// The operator factory, the groups made by parentheses and the operand
// evaluation that every operator shares.
#include <iterator>

#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/operator-private.h"

namespace {

// Makes operator nodes by id and gives them their shared way of evaluating operands. KrNewOperator
// asks the statement factory first and falls back on the table of ranks and makers. The operand
// helpers evaluate a child into the caller's slot; when that fails, fail records the code at the
// node's position and abandon sets the error status that stops evaluation. peekNumber and
// readNumber work on a slot already filled and report nothing themselves. A grouping node passes
// evaluation on to its inner expression and throws an error of its own.
template <typename T>
KrExpression *Make() {
  return new (std::nothrow) T;
}

// The row's index is the operator id, so rows cannot be reordered or removed without changing what
// the ids mean. Rank is independent of that order: wrap is row 27 yet ranks with row 6.
struct OperatorRow {
  uint32_t rank;
  KrExpression *(*make)();
};

// By operator id. The operators without an evaluation of their own yet
// (bitnot, there is and the bitwise ones) are bare nodes of their rank so that
// expressions using them still parse into the right shape.
const OperatorRow kOperatorRows[] = {
    {kKrRankOperand, nullptr},                              // 0 ")", no node
    {kKrRankOpenParenthesis, Make<KrGroupingOperator>},     // 1 (
    {kKrRankUnary, Make<KrNotOperator>},                    // 2 not, no
    {kKrRankUnary, Make<KrExpression>},                     // 3 bitnot
    {kKrRankPower, Make<KrPowOperator>},                    // 4 ^
    {kKrRankUnary, Make<KrExpression>},                     // 5 there
    {kKrRankMultiplication, Make<KrTimesOperator>},         // 6 *
    {kKrRankMultiplication, Make<KrOverOperator>},          // 7 /
    {kKrRankMultiplication, Make<KrDivOperator>},           // 8 div
    {kKrRankMultiplication, Make<KrModOperator>},           // 9 mod
    {kKrRankAddition, Make<KrPlusOperator>},                // 10 +
    {kKrRankAddition, Make<KrMinusOperator>},               // 11 -
    {kKrRankConcatenation, Make<KrConcatOperator>},         // 12 &
    {kKrRankConcatenation, Make<KrConcatSpaceOperator>},    // 13 &&
    {kKrRankComparison, Make<KrLessThanOperator>},          // 14 <
    {kKrRankComparison, Make<KrLessOrEqualOperator>},       // 15 <=
    {kKrRankComparison, Make<KrGreaterOrEqualOperator>},    // 16 >=
    {kKrRankComparison, Make<KrGreaterThanOperator>},       // 17 >
    {kKrRankComparison, Make<KrContainsOperator>},          // 18 contains
    {kKrRankEquality, Make<KrNotEqualOperator>},            // 19 <>
    {kKrRankEquality, Make<KrEqualOperator>},               // 20 =
    {kKrRankEquality, Make<KrIsOperator>},                  // 21 is
    {kKrRankBitAnd, Make<KrExpression>},                    // 22 bitand
    {kKrRankBitXor, Make<KrExpression>},                    // 23 bitxor
    {kKrRankBitOr, Make<KrExpression>},                     // 24 bitor
    {kKrRankAnd, Make<KrAndOperator>},                      // 25 and
    {kKrRankOr, Make<KrOrOperator>},                        // 26 or
    {kKrRankMultiplication, Make<KrWrapOperator>},          // 27 wrap
    {kKrRankComparison, Make<KrBeginsWithOperator>},        // 28 begins
    {kKrRankComparison, Make<KrEndsWithOperator>},          // 29 ends
};

}  // namespace

KrExpression *KrNewOperator(uint16_t id) {
  {
    // A node from the factory is returned as it is; the table's rank is not applied to it.
    if (KrExpression *node = KrTheStatementFactory.createOperator(id)) return node;
  }
  // Row 0 has no maker to call, so id 0 must be turned away here. With 30 rows, 29 is the last id
  // accepted and 30 gives null.
  if (id == 0 || id >= std::size(kOperatorRows)) return nullptr;
  KrExpression *node = kOperatorRows[id].make();
  // The makers leave the rank unset, so it is given here. A failed allocation returns null, just
  // as an unknown id does.
  if (node != nullptr) node->setRank(kOperatorRows[id].rank);
  return node;
}

bool KrOperator::evalOperand(KrExpression *operand, KrExecContext &context, uint32_t type, uint16_t code,
                             KrExecValue &r_value) {
  // A missing operand is reported with the same code as one that fails to evaluate or convert.
  if (operand != nullptr && KrExpressionEvalAs(operand, context, type, r_value)) return true;
  fail(context, code);
  return false;
}

bool KrOperator::evalOperands(KrExecContext &context, uint32_t type, uint16_t left_error, uint16_t right_error,
                              KrExecValue &r_left, KrExecValue &r_right) {
  // The right operand is not evaluated once the left has failed. If the right one fails, r_left is
  // already filled and is left for the caller to release.
  return evalOperand(m_left, context, type, left_error, r_left) &&
         evalOperand(m_right, context, type, right_error, r_right);
}

// The slot is filled in place: copying a slot just written stalls on the
// halves that were stored apart.
bool KrOperator::evalPlain(KrExpression *operand, KrExecContext &context, uint16_t code, KrExecValue &r_value) {
  // eval returns nothing, so failure shows only in the context's status. The value keeps whatever
  // type the operand produced.
  if (operand != nullptr) operand->eval(context, r_value);
  return operand != nullptr && !context.hasError() ? true : abandonOperand(context, code, r_value);
}

// Releases what the operand left in the slot before reporting. With a missing operand nothing was
// written, so the slot must come in holding a value that can be released. The result is false so
// that evalPlain can return it directly.
bool KrOperator::abandonOperand(KrExecContext &context, uint16_t code, KrExecValue &x_value) {
  KrExecValueRelease(x_value);
  fail(context, code);
  return false;
}

// Reads a number without changing the slot. False means only that there is none; no error is
// raised, so the caller can still treat the value as something else.
bool KrOperator::peekNumber(KrExecContext &context, const KrExecValue &value, double &r_number) {
  if (KrExecValueIsNumber(value)) {
    // Starting from a copy means a double needs no conversion and the caller's value stays as it
    // was.
    KrExecValue real = value;
    if (value.type != kKrExecValueTypeDouble) context.convertNumber(value.type, value, kKrExecValueTypeDouble, real);
    r_number = real.real;
    return true;
  }
  if (!KrExecValueIsReference(value)) return false;
  // The text is borrowed from the value and is not released here. Names and strings are the only
  // references tried.
  __KrString *text;
  switch (KrValueGetTypeCode(value.valueref)) {
    case kKrValueTypeCodeName: text = KrNameGetString(static_cast<__KrName *>(value.valueref)); break;
    case kKrValueTypeCodeString: text = static_cast<__KrString *>(value.valueref); break;
    default: return false;
  }
  return KrStringGetNumericValue(text, r_number);
}

// Turns the slot into a double in place. The number is read before the release because its text
// may belong to the slot; when there is no number the slot is left untouched.
bool KrOperator::readNumber(KrExecContext &context, KrExecValue &x_value) {
  double number;
  if (!peekNumber(context, x_value, number)) return false;
  KrExecValueRelease(x_value);
  x_value.real = number;
  x_value.type = kKrExecValueTypeDouble;
  return true;
}

void KrOperator::fail(KrExecContext &context, uint16_t code) {
  KrExecErrors->add(code, uint16_t(m_line), m_column);
  abandon(context);
}

void KrOperator::abandon(KrExecContext &context) {
  // The script's error stands for a foundation failure (out of memory).
  __KrError *error;
  // Catching hands the pending error over, so it has to be released here.
  if (KrErrorCatch(error)) KrValueRelease(error);
  context.setStatus(kKrExecStatusError);
}

void KrGroupingOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  if (m_right != nullptr) m_right->eval(context, r_value);
  if (m_right == nullptr || context.hasError()) fail(context, r_value);
}

// Passes the request for a number through the parentheses, so the inner expression can use its own
// evalForNumber.
void KrGroupingOperator::evalForNumber(KrExecContext &context, KrExecValue &r_value) {
  if (m_right != nullptr) m_right->evalForNumber(context, r_value);
  if (m_right == nullptr || context.hasError()) fail(context, r_value);
}

void KrGroupingOperator::fail(KrExecContext &context, KrExecValue &x_value) {
  KrExecValueRelease(x_value);
  // The slot is emptied after the release so that the caller cannot release the same reference
  // again.
  x_value = KrExecValue{};
  __KrError *error;
  if (KrErrorCatch(error)) KrValueRelease(error);
  context.throwError(kKrExecErrorGroupOperand);
}
