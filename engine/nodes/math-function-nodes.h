// The numeric function nodes: rounding, trigonometry, exponentials and
// logarithms, random, annuity, atan2, compound, baseconvert and the
// statistics over a list of numbers. The functions of a family differ only
// in their error numbers and their operation of the math domain, kept in a
// rule that each class hands its family's base.
#pragma once

#include "engine/nodes/function-nodes.h"

class KrParameter;

// A function of one family: its parse and evaluation, defined for each
// family's rule, read the numbers and the operation from the rule.
template <typename Rule, uint32_t kSlots>
class KrRuledFunction : public KrFunctionNode<kSlots> {
 public:
  explicit KrRuledFunction(const Rule &rule) : m_rule(rule) {}
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;

 private:
  const Rule &m_rule;
};

// name(x) or "the name of x": x as a double, the result a double.
struct KrNumberFunctionRule {
  uint16_t parse_error;
  uint16_t eval_error;
  bool (*compute)(KrExecContext &context, double x, double &r_result);
};
using KrNumberFunction = KrRuledFunction<KrNumberFunctionRule, 1>;

// name(a, b), both doubles, evaluated first to last; the result a double.
struct KrNumberPairFunctionRule {
  uint16_t parse_error;
  uint16_t first_error;
  uint16_t second_error;
  bool (*compute)(KrExecContext &context, double a, double b, double &r_result);
};
using KrNumberPairFunction = KrRuledFunction<KrNumberPairFunctionRule, 2>;

// round and statround: name(x), name(x, digits) or "the name of x".
struct KrRoundingFunctionRule {
  bool (*round)(KrExecContext &context, double x, double &r_result);
  bool (*round_to_precision)(KrExecContext &context, double x, double digits, double &r_result);
};
using KrRoundingFunction = KrRuledFunction<KrRoundingFunctionRule, 2>;

#define KR_RULED_FUNCTION_MEMBERS(Family)                                           \
  template <>                                                                       \
  KrParseStatus Family::parse(KrScriptPoint &reader, bool the_read);                \
  template <>                                                                       \
  void Family::eval(KrExecContext &context, KrExecValue &r_value)
KR_RULED_FUNCTION_MEMBERS(KrNumberFunction);
KR_RULED_FUNCTION_MEMBERS(KrNumberPairFunction);
KR_RULED_FUNCTION_MEMBERS(KrRoundingFunction);
#undef KR_RULED_FUNCTION_MEMBERS

// The statistics: a bracketed list of any number of parameters, kept as a
// chain of parameter records, turned into numbers as the framework does.
struct KrStatisticsFunctionRule {
  uint16_t parse_error;
  uint16_t eval_error;
  bool (*compute)(KrExecContext &context, double *numbers, uint32_t count, double &r_result);
};

class KrStatisticsFunction : public KrFunctionNode<0> {
 public:
  explicit KrStatisticsFunction(const KrStatisticsFunctionRule &rule) : m_rule(rule) {}
  ~KrStatisticsFunction() override;
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
  KrParameter *getParameters() const { return m_parameters; }

 private:
  const KrStatisticsFunctionRule &m_rule;
  KrParameter *m_parameters = nullptr;
};

#define KR_MATH_FUNCTION(Class, Family) \
  class Class final : public Family {   \
   public:                              \
    Class();                            \
  }

KR_MATH_FUNCTION(KrAbsFunction, KrNumberFunction);
KR_MATH_FUNCTION(KrAcosFunction, KrNumberFunction);
KR_MATH_FUNCTION(KrAsinFunction, KrNumberFunction);
KR_MATH_FUNCTION(KrAtanFunction, KrNumberFunction);
KR_MATH_FUNCTION(KrCeilFunction, KrNumberFunction);
KR_MATH_FUNCTION(KrCosFunction, KrNumberFunction);
KR_MATH_FUNCTION(KrExp10Function, KrNumberFunction);
KR_MATH_FUNCTION(KrExp1Function, KrNumberFunction);
KR_MATH_FUNCTION(KrExp2Function, KrNumberFunction);
KR_MATH_FUNCTION(KrExpFunction, KrNumberFunction);
KR_MATH_FUNCTION(KrFloorFunction, KrNumberFunction);
KR_MATH_FUNCTION(KrLn1Function, KrNumberFunction);
KR_MATH_FUNCTION(KrLnFunction, KrNumberFunction);
KR_MATH_FUNCTION(KrLog10Function, KrNumberFunction);
KR_MATH_FUNCTION(KrLog2Function, KrNumberFunction);
KR_MATH_FUNCTION(KrRandomFunction, KrNumberFunction);
KR_MATH_FUNCTION(KrSinFunction, KrNumberFunction);
KR_MATH_FUNCTION(KrSqrtFunction, KrNumberFunction);
KR_MATH_FUNCTION(KrTanFunction, KrNumberFunction);
KR_MATH_FUNCTION(KrTruncFunction, KrNumberFunction);

KR_MATH_FUNCTION(KrAnnuityFunction, KrNumberPairFunction);
KR_MATH_FUNCTION(KrAtan2Function, KrNumberPairFunction);
KR_MATH_FUNCTION(KrCompoundFunction, KrNumberPairFunction);

KR_MATH_FUNCTION(KrRoundFunction, KrRoundingFunction);
KR_MATH_FUNCTION(KrStatRoundFunction, KrRoundingFunction);

KR_MATH_FUNCTION(KrAverageDeviationFunction, KrStatisticsFunction);
KR_MATH_FUNCTION(KrAverageFunction, KrStatisticsFunction);
KR_MATH_FUNCTION(KrGeometricMeanFunction, KrStatisticsFunction);
KR_MATH_FUNCTION(KrHarmonicMeanFunction, KrStatisticsFunction);
KR_MATH_FUNCTION(KrMaxFunction, KrStatisticsFunction);
KR_MATH_FUNCTION(KrMedianFunction, KrStatisticsFunction);
KR_MATH_FUNCTION(KrMinFunction, KrStatisticsFunction);
KR_MATH_FUNCTION(KrPopulationStandardDeviationFunction, KrStatisticsFunction);
KR_MATH_FUNCTION(KrPopulationVarianceFunction, KrStatisticsFunction);
KR_MATH_FUNCTION(KrSampleStandardDeviationFunction, KrStatisticsFunction);
KR_MATH_FUNCTION(KrSampleVarianceFunction, KrStatisticsFunction);
KR_MATH_FUNCTION(KrSumFunction, KrStatisticsFunction);

#undef KR_MATH_FUNCTION

// baseconvert(value, source base, destination base): the value as text and
// the bases as unsigned integers, the destination base evaluated first; the
// result a string.
class KrBaseConvertFunction final : public KrFunctionNode<3> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
