// The operator node classes shared by the operator files and their factory.
// Each evaluates its operands left first into the kinds it needs and records
// its own error number at its position when an operand fails.
#pragma once

#include "engine/script/arithmetic.h"
#include "engine/script/var-ref.h"

// Releases a typed slot when it goes out of scope.
struct KrExecValueHolder {
  KrExecValue slot = {};
  KrExecValueHolder() = default;
  KrExecValueHolder(const KrExecValueHolder &) = delete;
  KrExecValueHolder &operator=(const KrExecValueHolder &) = delete;
  ~KrExecValueHolder() { KrExecValueRelease(slot); }
};

class KrOperator : public KrExpression {
 protected:
  // Evaluates the operand as the type; a failure (or a missing operand)
  // records the code and answers false.
  bool evalOperand(KrExpression *operand, KrExecContext &context, uint32_t type, uint16_t code,
                   KrExecValue &r_value);
  // Both operands as the type, left first.
  bool evalOperands(KrExecContext &context, uint32_t type, uint16_t left_error, uint16_t right_error,
                    KrExecValue &r_left, KrExecValue &r_right);
  // The same with the slot as the operand's evaluation leaves it; the slot
  // comes in empty and is left empty on failure.
  bool evalPlain(KrExpression *operand, KrExecContext &context, uint16_t code, KrExecValue &r_value);
  // The same through the operand's evaluation for a number.
  bool evalNumberOperand(KrExpression *operand, KrExecContext &context, uint16_t code, KrExecValue &r_value) {
    if (operand != nullptr && operand->getKnownNumber() != nullptr) {
      r_value.real = *operand->getKnownNumber();
      r_value.type = kKrExecValueTypeDouble;
      return true;
    }
    if (operand != nullptr) operand->evalForNumber(context, r_value);
    return operand != nullptr && !context.hasError() ? true : abandonOperand(context, code, r_value);
  }
  // After a failed or missing operand: the slot emptied, the code recorded.
  bool abandonOperand(KrExecContext &context, uint16_t code, KrExecValue &x_value);
  // The number of an inline number, or of a text whose number is known
  // already (number literals, texts read as numbers before), so the number
  // need not be parsed again; false for anything else. The slot is left as
  // it is.
  static bool peekNumber(KrExecContext &context, const KrExecValue &value, double &r_number);
  // The same, turning the slot into that double in place.
  static bool readNumber(KrExecContext &context, KrExecValue &x_value);
  void answerString(KrExecContext &context, bool made, __KrString *joined, KrExecValue &r_value);
  // Records the code at the node's position and abandons the evaluation.
  void fail(KrExecContext &context, uint16_t code);
  // Leaves the status at error, dropping any pending foundation error.
  static void abandon(KrExecContext &context);
};

// The seven arithmetic operators differ only in their rule.
struct KrArithmeticRule {
  uint16_t left_error;
  uint16_t right_error;
  // A number on the left with an array on the right: 0 when the operation
  // commutes and the operands are exchanged.
  uint16_t number_with_array_error;
  uint16_t array_by_array_error;
  const KrArithmetic &operation;
};

class KrArithmeticOperator : public KrOperator {
 public:
  explicit KrArithmeticOperator(const KrArithmeticRule &rule);
  void eval(KrExecContext &context, KrExecValue &r_value) override;
  // Whether the operator is one of the two that also stand as signs before
  // an operand (plus and minus).
  virtual bool isAdditive() const { return false; }
  // The result of two numbers had without evaluation when it is finite, as
  // eval answers it (a sign counts 0 on the left); false, with nothing done,
  // otherwise.
  [[gnu::always_inline]] bool computeAtHand(KrExecContext &context, double &r_number) {
    double left_number = 0;
    double right_number;
    if (m_right == nullptr || (m_left != nullptr && !m_left->findNumber(context, left_number)) ||
        !m_right->findNumber(context, right_number))
      return false;
    const double result = compute(left_number, right_number);
    if (!std::isfinite(result)) return false;
    r_number = result;
    return true;
  }
  // Its value for a caller whose computeAtHand answered false: eval's,
  // without looking for the numbers again.
  void evalNotAtHand(KrExecContext &context, KrExecValue &r_value) { computeEvaluated(context, r_value); }
  // The operation when it is one of the four computed inline; false for
  // the others.
  bool findInlineOperation(KrArithmeticOperation &r_operation) const {
    if (m_inline == kNotInline) return false;
    r_operation = KrArithmeticOperation(m_inline);
    return true;
  }
  // Its value is a number (or an array) whichever way it is asked for.
  void evalForNumber(KrExecContext &context, KrExecValue &r_value) override {
    KrArithmeticOperator::eval(context, r_value);
  }

 private:
  // The operand normalised to a double or an array.
  bool evalNumberOrArray(KrExpression *operand, KrExecContext &context, uint16_t code, KrExecValue &r_value) {
    if (!evalNumberOperand(operand, context, code, r_value)) return false;
    return r_value.type == kKrExecValueTypeDouble || normaliseNumberOrArray(context, code, r_value);
  }
  bool normaliseNumberOrArray(KrExecContext &context, uint16_t code, KrExecValue &x_value);
  // After a failed rule: its error recorded at the node, or none.
  void failRule(KrExecContext &context, uint16_t error);
  // The run that evaluates the operands; kept apart so that the run of two
  // numbers at hand stays small.
  [[gnu::noinline]] void computeEvaluated(KrExecContext &context, KrExecValue &r_value);
  // Its end for evaluated operands that are not two numbers with a finite
  // result: arrays, or a result that is no finite number. It takes over
  // both slots.
  [[gnu::noinline]] void computeOperands(KrExecContext &context, KrExecValue &x_left, KrExecValue &x_right,
                                         KrExecValue &r_value);
  // The four common operations are computed inline, the others through the
  // rule.
  double compute(double left, double right) const {
    if (m_inline != kNotInline) return KrArithmeticCompute(KrArithmeticOperation(m_inline), left, right);
    return m_rule.operation.compute(left, right);
  }

  static constexpr uint8_t kNotInline = 0xFF;
  const KrArithmeticRule &m_rule;
  uint8_t m_inline = kNotInline;
};

// The number of a node that is an arithmetic operator of two numbers at
// hand, as computeAtHand answers it; false for every other node.
[[gnu::always_inline]] inline bool KrArithmeticComputeAtHand(KrExpression *node, KrExecContext &context,
                                                             double &r_number) {
  return node->isArithmetic() && static_cast<KrArithmeticOperator *>(node)->computeAtHand(context, r_number);
}

// A number as the node answers it, unboxed, or any other value, as
// KrExecContext::evalExprAsNumberOrValue answers; inline in that and in the
// statements that take a value so at every run (return), so that returning
// a variable or a sum of two calls costs no frame of its own.
[[gnu::always_inline]] inline bool KrEvalNumberOrValue(KrExecContext &context, KrExpression *node, uint16_t code,
                                                       KrExecValue &r_value) {
  // A variable holding a number needs no evaluation, nor does arithmetic on
  // numbers at hand.
  if (node->findHeldNumber(context, r_value.real)) {
    r_value.type = kKrExecValueTypeDouble;
    return true;
  }
  // Evaluated where it is to go, as evalTypedWithRetry is; arithmetic whose
  // operands are not numbers at hand (a sum of two calls) is evaluated
  // without looking for them twice.
  if (node->isArithmetic()) {
    KrArithmeticOperator *arithmetic = static_cast<KrArithmeticOperator *>(node);
    if (arithmetic->computeAtHand(context, r_value.real)) {
      r_value.type = kKrExecValueTypeDouble;
      return true;
    }
    r_value = {};
    arithmetic->evalNotAtHand(context, r_value);
  } else {
    r_value = {};
    node->eval(context, r_value);
  }
  if (!context.hasError() && r_value.type == kKrExecValueTypeDouble) return true;
  return context.settleNumberOrValue(code, r_value);
}

class KrPlusOperator final : public KrArithmeticOperator {
 public:
  KrPlusOperator();
  bool isAdditive() const override { return true; }
};
class KrMinusOperator final : public KrArithmeticOperator {
 public:
  KrMinusOperator();
  bool isAdditive() const override { return true; }
};
class KrTimesOperator final : public KrArithmeticOperator {
 public:
  KrTimesOperator();
};
class KrOverOperator final : public KrArithmeticOperator {
 public:
  KrOverOperator();
};
class KrDivOperator final : public KrArithmeticOperator {
 public:
  KrDivOperator();
};
class KrModOperator final : public KrArithmeticOperator {
 public:
  KrModOperator();
};
class KrWrapOperator final : public KrArithmeticOperator {
 public:
  KrWrapOperator();
};

class KrPowOperator final : public KrOperator {
 public:
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// A parenthesised expression: its value is its only (right) operand's, of
// that operand's own type; a missing or failing operand throws 239.
class KrGroupingOperator final : public KrExpression {
 public:
  void eval(KrExecContext &context, KrExecValue &r_value) override;
  void evalForNumber(KrExecContext &context, KrExecValue &r_value) override;

 private:
  // Empties the slot and throws 239.
  static void fail(KrExecContext &context, KrExecValue &x_value);
};

// The comparisons of two plain values, told apart by a test of the outcome.
enum KrComparison : uint32_t {
  kKrComparisonEqual,
  kKrComparisonNotEqual,
  kKrComparisonLess,
  kKrComparisonLessOrEqual,
  kKrComparisonGreater,
  kKrComparisonGreaterOrEqual,
};

class KrComparisonOperator : public KrOperator {
 public:
  explicit KrComparisonOperator(KrComparison comparison) : m_comparison(comparison) {}
  void eval(KrExecContext &context, KrExecValue &r_value) override;
  KrComparisonOperator *getComparison() override { return this; }
  // The outcome, as eval answers it, of two numbers had without evaluation
  // (variables holding them, numbers written in the script); false, with
  // nothing done, for any other operands.
  bool decideNumbersAtHand(KrExecContext &context, bool &r_outcome) {
    double left_number;
    double right_number;
    if (m_left == nullptr || m_right == nullptr || !m_left->findNumber(context, left_number) ||
        !m_right->findNumber(context, right_number))
      return false;
    r_outcome = Outcome(m_comparison, KrArithmeticNumbersCompare(left_number, right_number));
    return true;
  }

 protected:
  static bool Outcome(KrComparison comparison, int32_t order) {
    // Bits 0, 1 and 2 of each: its outcome when the left is below, equal to
    // and above the right, in the order of KrComparison.
    static constexpr uint8_t kOutcomes[] = {0b010, 0b101, 0b001, 0b011, 0b100, 0b110};
    const int32_t place = (order > 0) - (order < 0) + 1;
    return ((kOutcomes[comparison] >> place) & 1) != 0;
  }

  KrComparison m_comparison;

 private:
  // The run that evaluates the operands, apart as for arithmetic.
  [[gnu::noinline]] void compareEvaluated(KrExecContext &context, KrExecValue &r_value);
  bool decide(KrExecContext &context, KrExecValue &x_left, KrExecValue &x_right, bool &r_outcome);
};

class KrEqualOperator final : public KrComparisonOperator {
 public:
  KrEqualOperator() : KrComparisonOperator(kKrComparisonEqual) {}
};
class KrNotEqualOperator final : public KrComparisonOperator {
 public:
  KrNotEqualOperator() : KrComparisonOperator(kKrComparisonNotEqual) {}
};
class KrLessThanOperator final : public KrComparisonOperator {
 public:
  KrLessThanOperator() : KrComparisonOperator(kKrComparisonLess) {}
};
class KrLessOrEqualOperator final : public KrComparisonOperator {
 public:
  KrLessOrEqualOperator() : KrComparisonOperator(kKrComparisonLessOrEqual) {}
};
class KrGreaterThanOperator final : public KrComparisonOperator {
 public:
  KrGreaterThanOperator() : KrComparisonOperator(kKrComparisonGreater) {}
};
class KrGreaterOrEqualOperator final : public KrComparisonOperator {
 public:
  KrGreaterOrEqualOperator() : KrComparisonOperator(kKrComparisonGreaterOrEqual) {}
};

// The forms of "is", each also negated: value equality; the left text in
// the right one; among the keys, bytes or chunks of the right operand, or
// among the keys of the clipboard or drag data; a point within a rectangle;
// "is a" with a type word and "is strictly" with a kind of value.
enum KrIsForm : uint32_t {
  kKrIsFormEqual,
  kKrIsFormIn,
  kKrIsFormAmong,
  kKrIsFormAmongDataKeys,
  kKrIsFormWithin,
  kKrIsFormType,
  kKrIsFormStrictly,
};

class KrIsOperator final : public KrComparisonOperator {
 public:
  KrIsOperator() : KrComparisonOperator(kKrComparisonEqual) {}
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
  // Its forms other than equality are no plain comparison.
  KrComparisonOperator *getComparison() override { return nullptr; }

 private:
  KrParseStatus parseStrictly(KrScriptPoint &reader);
  KrParseStatus parseTypeWord(KrScriptPoint &reader);
  KrParseStatus parseAmong(KrScriptPoint &reader);
  bool evalAmong(KrExecContext &context, bool &r_result);
  bool evalWithin(KrExecContext &context, bool &r_result);
  bool evalTest(KrExecContext &context, bool &r_result);
  // After a test that could not be made: the left operand's error.
  bool failTest(KrExecContext &context);

  KrIsForm m_form = kKrIsFormEqual;
  bool m_negated = false;
  // The type word's id of table 31 for "is a", the kind for "is strictly",
  // the chunk type for "is among" (0 for keys) or the property id of the
  // clipboard or drag data.
  uint32_t m_type = 0;
};

class KrLogicalOperator : public KrOperator {
 protected:
  bool evalTruth(KrExpression *operand, KrExecContext &context, uint16_t code, bool &r_truth);
};

class KrAndOperator final : public KrLogicalOperator {
 public:
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
class KrOrOperator final : public KrLogicalOperator {
 public:
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
class KrNotOperator final : public KrLogicalOperator {
 public:
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

class KrConcatOperator final : public KrOperator {
 public:
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
class KrConcatSpaceOperator final : public KrOperator {
 public:
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// contains, begins with and ends with: a test of two strings, true only
// when the matched part of the text is whole grapheme clusters.
class KrTextTestOperator : public KrOperator {
 public:
  // False when the test could not be made.
  using Test = bool (*)(__KrString *text, __KrString *part, KrStringOptions options, bool &r_result);
  KrTextTestOperator(Test test, uint16_t left_error, uint16_t right_error)
      : m_test(test), m_left_error(left_error), m_right_error(right_error) {}
  void eval(KrExecContext &context, KrExecValue &r_value) override;

 private:
  // The operand's text, borrowed from the node or held in the slot.
  bool evalText(KrExpression *operand, KrExecContext &context, uint16_t code, KrExecValue &r_slot,
                __KrString *&r_text);

  Test m_test;
  uint16_t m_left_error;
  uint16_t m_right_error;
};

class KrContainsOperator final : public KrTextTestOperator {
 public:
  KrContainsOperator();
};
// Its parse requires the word "with".
class KrBeginsWithOperator final : public KrTextTestOperator {
 public:
  KrBeginsWithOperator();
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
};
class KrEndsWithOperator final : public KrTextTestOperator {
 public:
  KrEndsWithOperator();
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
};
