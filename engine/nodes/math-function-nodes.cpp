// The parse and evaluation of the numeric function nodes. Each evaluates
// its parameters through the context's typed evaluators, which record the
// function's own number at the statement's position, hands the numbers to
// its math operation and answers a double only when that succeeded.
#include "engine/exec/math.h"
#include "engine/nodes/math-function-nodes.h"
#include "engine/nodes/node-parse.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler-private.h"
#include "engine/script/parameter.h"
#include "engine/script/parse-errors.h"
#include "engine/script/statement-nodes.h"

namespace {

// These rules are positional: the parse error, the evaluation error, then the operation. The two
// error numbers have the same type, so swapping them still compiles and makes a bad script report
// the wrong number. The nodes keep a reference to their rule, not a copy, so a rule has to outlive
// them; as namespace constants these last for the whole program.
constexpr KrNumberFunctionRule kAbs = {kKrParseErrorAbs, kKrExecErrorAbs, KrMathEvalAbs};
constexpr KrNumberFunctionRule kAcos = {kKrParseErrorAcos, kKrExecErrorAcos, KrMathEvalAcos};
constexpr KrNumberFunctionRule kAsin = {kKrParseErrorAsin, kKrExecErrorAsin, KrMathEvalAsin};
constexpr KrNumberFunctionRule kAtan = {kKrParseErrorAtan, kKrExecErrorAtan, KrMathEvalAtan};
constexpr KrNumberFunctionRule kCeil = {kKrParseErrorCeil, kKrExecErrorCeil, KrMathEvalCeil};
constexpr KrNumberFunctionRule kCos = {kKrParseErrorCos, kKrExecErrorCos, KrMathEvalCos};
constexpr KrNumberFunctionRule kExp = {kKrParseErrorExp, kKrExecErrorExp, KrMathEvalExp};
constexpr KrNumberFunctionRule kExp1 = {kKrParseErrorExp1, kKrExecErrorExp1, KrMathEvalExp1};
constexpr KrNumberFunctionRule kExp2 = {kKrParseErrorExp2, kKrExecErrorExp2, KrMathEvalExp2};
constexpr KrNumberFunctionRule kExp10 = {kKrParseErrorExp10, kKrExecErrorExp10, KrMathEvalExp10};
constexpr KrNumberFunctionRule kFloor = {kKrParseErrorFloor, kKrExecErrorFloor, KrMathEvalFloor};
constexpr KrNumberFunctionRule kLn = {kKrParseErrorLn, kKrExecErrorLn, KrMathEvalLn};
constexpr KrNumberFunctionRule kLn1 = {kKrParseErrorLn1, kKrExecErrorLn1, KrMathEvalLn1};
constexpr KrNumberFunctionRule kLog10 = {kKrParseErrorLog10, kKrExecErrorLog10, KrMathEvalLog10};
constexpr KrNumberFunctionRule kLog2 = {kKrParseErrorLog2, kKrExecErrorLog2, KrMathEvalLog2};
// The evaluation number here is what the script sees when the parameter of random does not
// evaluate to a number, because eval hands it to evalExprAsReal.
constexpr KrNumberFunctionRule kRandom = {kKrParseErrorRandom, kKrExecErrorRandomRange, KrMathEvalRandom};
constexpr KrNumberFunctionRule kSin = {kKrParseErrorSin, kKrExecErrorSin, KrMathEvalSin};
constexpr KrNumberFunctionRule kSqrt = {kKrParseErrorSqrt, kKrExecErrorSqrt, KrMathEvalSqrt};
constexpr KrNumberFunctionRule kTan = {kKrParseErrorTan, kKrExecErrorTan, KrMathEvalTan};
constexpr KrNumberFunctionRule kTrunc = {kKrParseErrorTrunc, kKrExecErrorTrunc, KrMathEvalTrunc};

// A pair rule has one evaluation number for the first parameter and one for the second, so the
// error tells which of the two failed.
constexpr KrNumberPairFunctionRule kAnnuity = {kKrParseErrorAnnuity, kKrExecErrorAnnuityRate,
                                               kKrExecErrorAnnuityPeriods, KrMathEvalAnnuity};
// The first parameter is y and the second is x, in the order of the C library's atan2; the error
// numbers follow the same order.
constexpr KrNumberPairFunctionRule kAtan2 = {kKrParseErrorAtan2, kKrExecErrorAtan2Y, kKrExecErrorAtan2X,
                                             KrMathEvalAtan2};
// Both parameters share one number, so a failure in compound does not tell which of them caused
// it.
constexpr KrNumberPairFunctionRule kCompound = {kKrParseErrorCompound, kKrExecErrorCompound, kKrExecErrorCompound,
                                                KrMathEvalCompound};

// Rounding rules hold no error numbers: parse and eval below name the round errors directly, and
// statround reports those same numbers. The first operation serves the form with one parameter,
// the second the form with digits.
constexpr KrRoundingFunctionRule kRound = {KrMathEvalRound, KrMathEvalRoundToPrecision};
constexpr KrRoundingFunctionRule kStatRound = {KrMathEvalStatRound, KrMathEvalStatRoundToPrecision};

// averagedeviation shares both numbers with average.
constexpr KrStatisticsFunctionRule kAverage = {kKrParseErrorAverage, kKrExecErrorAverage, KrMathEvalAverage};
constexpr KrStatisticsFunctionRule kAverageDeviation = {kKrParseErrorAverage, kKrExecErrorAverage,
                                                        KrMathEvalAverageDeviation};
// The operations of this family take a whole array and its count instead of separate numbers, and
// the single evaluation number stands for a failure in any of the parameters.
constexpr KrStatisticsFunctionRule kGeometricMean = {kKrParseErrorGeometricMean, kKrExecErrorGeometricMean,
                                                     KrMathEvalGeometricMean};
constexpr KrStatisticsFunctionRule kHarmonicMean = {kKrParseErrorHarmonicMean, kKrExecErrorHarmonicMean,
                                                    KrMathEvalHarmonicMean};
constexpr KrStatisticsFunctionRule kMax = {kKrParseErrorMax, kKrExecErrorMax, KrMathEvalMax};
constexpr KrStatisticsFunctionRule kMedian = {kKrParseErrorMedian, kKrExecErrorMedian, KrMathEvalMedian};
constexpr KrStatisticsFunctionRule kMin = {kKrParseErrorMin, kKrExecErrorMin, KrMathEvalMin};
constexpr KrStatisticsFunctionRule kPopulationStdDev = {kKrParseErrorPopulationStdDev, kKrExecErrorPopulationStdDev,
                                                        KrMathEvalPopulationStdDev};
constexpr KrStatisticsFunctionRule kPopulationVariance = {
    kKrParseErrorPopulationVariance, kKrExecErrorPopulationVariance, KrMathEvalPopulationVariance};
constexpr KrStatisticsFunctionRule kSampleStdDev = {kKrParseErrorSampleStdDev, kKrExecErrorSampleStdDev,
                                                    KrMathEvalSampleStdDev};
constexpr KrStatisticsFunctionRule kSampleVariance = {kKrParseErrorSampleVariance, kKrExecErrorSampleVariance,
                                                      KrMathEvalSampleVariance};
constexpr KrStatisticsFunctionRule kSum = {kKrParseErrorSum, kKrExecErrorSum, KrMathEvalSum};

// A node's own parse error at its position, without a hint.
KrParseStatus FailAtNode(const KrExpression &node, uint16_t code) {
  // The error is placed where the node itself stands, not where the reader has got to. With no
  // error list in place nothing is recorded, but the caller still gets the error status and the
  // parse stops.
  if (KrParseErrors != nullptr) KrParseErrors->add(code, uint16_t(node.getLine()), node.getColumn());
  return kKrParseStatusError;
}

// The double result of an operation that succeeded.
void Answer(double result, KrExecValue &r_value) {
  // Callers come here only after their operation returned true. On the failing paths r_value stays
  // as it was passed in, so a caller has to look at the context before using it.
  r_value.real = result;
  r_value.type = kKrExecValueTypeDouble;
}

}  // namespace

// The constructors only tie a class to its rule. Classes of one family take the same rule type, so
// the compiler does not notice if one is given its neighbour's rule.
KrAbsFunction::KrAbsFunction() : KrNumberFunction(kAbs) {}
KrAcosFunction::KrAcosFunction() : KrNumberFunction(kAcos) {}
KrAsinFunction::KrAsinFunction() : KrNumberFunction(kAsin) {}
KrAtanFunction::KrAtanFunction() : KrNumberFunction(kAtan) {}
KrCeilFunction::KrCeilFunction() : KrNumberFunction(kCeil) {}
KrCosFunction::KrCosFunction() : KrNumberFunction(kCos) {}
KrExpFunction::KrExpFunction() : KrNumberFunction(kExp) {}
KrExp1Function::KrExp1Function() : KrNumberFunction(kExp1) {}
KrExp2Function::KrExp2Function() : KrNumberFunction(kExp2) {}
KrExp10Function::KrExp10Function() : KrNumberFunction(kExp10) {}
KrFloorFunction::KrFloorFunction() : KrNumberFunction(kFloor) {}
KrLnFunction::KrLnFunction() : KrNumberFunction(kLn) {}
KrLn1Function::KrLn1Function() : KrNumberFunction(kLn1) {}
KrLog10Function::KrLog10Function() : KrNumberFunction(kLog10) {}
KrLog2Function::KrLog2Function() : KrNumberFunction(kLog2) {}
KrRandomFunction::KrRandomFunction() : KrNumberFunction(kRandom) {}
KrSinFunction::KrSinFunction() : KrNumberFunction(kSin) {}
KrSqrtFunction::KrSqrtFunction() : KrNumberFunction(kSqrt) {}
KrTanFunction::KrTanFunction() : KrNumberFunction(kTan) {}
KrTruncFunction::KrTruncFunction() : KrNumberFunction(kTrunc) {}

KrAnnuityFunction::KrAnnuityFunction() : KrNumberPairFunction(kAnnuity) {}
KrAtan2Function::KrAtan2Function() : KrNumberPairFunction(kAtan2) {}
KrCompoundFunction::KrCompoundFunction() : KrNumberPairFunction(kCompound) {}

KrRoundFunction::KrRoundFunction() : KrRoundingFunction(kRound) {}
KrStatRoundFunction::KrStatRoundFunction() : KrRoundingFunction(kStatRound) {}

KrAverageFunction::KrAverageFunction() : KrStatisticsFunction(kAverage) {}
KrAverageDeviationFunction::KrAverageDeviationFunction() : KrStatisticsFunction(kAverageDeviation) {}
KrGeometricMeanFunction::KrGeometricMeanFunction() : KrStatisticsFunction(kGeometricMean) {}
KrHarmonicMeanFunction::KrHarmonicMeanFunction() : KrStatisticsFunction(kHarmonicMean) {}
KrMaxFunction::KrMaxFunction() : KrStatisticsFunction(kMax) {}
KrMedianFunction::KrMedianFunction() : KrStatisticsFunction(kMedian) {}
KrMinFunction::KrMinFunction() : KrStatisticsFunction(kMin) {}
// The population and sample forms differ in nothing but the rule named here, so a mix-up between
// them would show only in the computed numbers.
KrPopulationStandardDeviationFunction::KrPopulationStandardDeviationFunction()
    : KrStatisticsFunction(kPopulationStdDev) {}
KrPopulationVarianceFunction::KrPopulationVarianceFunction() : KrStatisticsFunction(kPopulationVariance) {}
KrSampleStandardDeviationFunction::KrSampleStandardDeviationFunction() : KrStatisticsFunction(kSampleStdDev) {}
KrSampleVarianceFunction::KrSampleVarianceFunction() : KrStatisticsFunction(kSampleVariance) {}
KrSumFunction::KrSumFunction() : KrStatisticsFunction(kSum) {}

// A word that ends its line is 123 alone; any other failure is the call
// form's error, then the function's own at the reader.
template <>
KrParseStatus KrNumberFunction::parse(KrScriptPoint &reader, bool the_read) {
  // This test has to come before the argument parse, which would otherwise fail on the missing
  // argument and end in the function's own error as well.
  if (KrNodeEndsLine(reader)) return KrParseFail(reader, kKrParseErrorArgumentOf);
  // the_read is passed on because this family also accepts the form "the abs of x", which the
  // argument parse has to tell from abs(x).
  if (parseOneArgument(reader, m_arguments[0], the_read) == kKrParseStatusNormal) return kKrParseStatusNormal;
  return KrParseFail(reader, m_rule.parse_error);
}

template <>
void KrNumberFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  double x;
  // A false return means the parameter gave no number and x must not be read, so the operation is
  // skipped.
  if (!context.evalExprAsReal(m_arguments[0], m_rule.eval_error, x)) return;
  double result;
  if (m_rule.compute(context, x, result)) Answer(result, r_value);
}

// The flag for a leading "the" is ignored: two arguments are parsed the same way with or without
// it. The error goes to the node's position, unlike in the one-number family, which reports at the
// reader.
template <>
KrParseStatus KrNumberPairFunction::parse(KrScriptPoint &reader, bool) {
  if (parseTwoArguments(reader, m_arguments) == kKrParseStatusNormal) return kKrParseStatusNormal;
  return FailAtNode(*this, m_rule.parse_error);
}

template <>
void KrNumberPairFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  double a;
  double b;
  // The || stops at the first failure, so when the first parameter fails the second is not
  // evaluated and its number is not recorded. For atan2(1, 2), a is 1 and b is 2, and they reach
  // the operation in that order.
  if (!context.evalExprAsReal(m_arguments[0], m_rule.first_error, a) ||
      !context.evalExprAsReal(m_arguments[1], m_rule.second_error, b))
    return;
  double result;
  if (m_rule.compute(context, a, b, result)) Answer(result, r_value);
}

template <>
KrParseStatus KrRoundingFunction::parse(KrScriptPoint &reader, bool the_read) {
  // With a single argument the second slot stays null, and eval relies on that to choose the
  // operation.
  if (parseOneOrTwoArguments(reader, m_arguments[0], m_arguments[1], the_read) == kKrParseStatusNormal)
    return kKrParseStatusNormal;
  return FailAtNode(*this, kKrParseErrorRound);
}

template <>
void KrRoundingFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  double x;
  if (!context.evalExprAsReal(m_arguments[0], kKrExecErrorRoundParameter, x)) return;
  double result;
  // The choice depends on whether digits were written, not on their value: round(2.5) takes this
  // branch, while round(2.5, 0) goes on to round_to_precision with digits 0.
  if (m_arguments[1] == nullptr) {
    if (m_rule.round(context, x, result)) Answer(result, r_value);
    return;
  }
  // digits stays a double and is not checked here for being whole or in range; the operation
  // receives it as evaluated.
  double digits;
  if (!context.evalExprAsReal(m_arguments[1], kKrExecErrorRoundParameter, digits)) return;
  if (m_rule.round_to_precision(context, x, digits, result)) Answer(result, r_value);
}

// The base node is declared with no argument slots, so the parameter chain that parse stores
// belongs to this class and is released here.
KrStatisticsFunction::~KrStatisticsFunction() { KrParameterListDelete(m_parameters); }

// "the" changes nothing: the list is required, so "the sum of x" fails.
KrParseStatus KrStatisticsFunction::parse(KrScriptPoint &reader, bool) {
  if (parseParameterList(reader, m_parameters) == kKrParseStatusNormal) return kKrParseStatusNormal;
  return FailAtNode(*this, m_rule.parse_error);
}

void KrStatisticsFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  double *numbers;
  uint32_t count;
  // This evaluator is not given the function's error number, so it is thrown here, unlike in the
  // families above, where evalExprAsReal receives it. On this path numbers is neither read nor
  // freed.
  if (!evalParametersAsNumbers(context, m_parameters, numbers, count)) {
    context.throwError(m_rule.eval_error);
    return;
  }
  double result;
  // The outcome is kept in a variable so that the array is freed whether or not the operation
  // succeeded; returning early on failure would leak it. The operation gets the array as non-const
  // and may reorder it, since nothing reads it afterwards.
  const bool computed = m_rule.compute(context, numbers, count, result);
  KrMemoryDeleteArray(numbers);
  if (computed) Answer(result, r_value);
}

KrParseStatus KrBaseConvertFunction::parse(KrScriptPoint &reader, bool) {
  // Failure is reported at the reader, not at the node as in the pair, rounding and statistics
  // families.
  if (parseThreeArguments(reader, m_arguments) == kKrParseStatusNormal) return kKrParseStatusNormal;
  return KrParseFail(reader, kKrParseErrorBaseConvert);
}

void KrBaseConvertFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  uint32_t destination_base;
  uint32_t source_base;
  KrAutoValue<__KrString> text;
  // Evaluation runs from the last parameter to the first, which shows when parameters have side
  // effects or more than one is bad: the first to fail in this order sets the error. For
  // baseConvert("ff", 16, 2), 2 is read first, then 16, then "ff", and the operation gets them as
  // text, source, destination.
  if (!context.evalExprAsUInt(m_arguments[2], kKrExecErrorBaseConvertDestination, destination_base) ||
      !context.evalExprAsUInt(m_arguments[1], kKrExecErrorBaseConvertSource, source_base) ||
      !context.evalExprAsString(m_arguments[0], kKrExecErrorBaseConvertText, text.out()))
    return;
  __KrString *converted;
  // The bases are passed on without a range check here. converted may be read only after a true
  // return; it then goes to r_value and is not released in this method.
  if (!KrMathEvalBaseConvert(context, *text, source_base, destination_base, converted)) return;
  r_value.valueref = converted;
  r_value.type = kKrExecValueTypeString;
}
