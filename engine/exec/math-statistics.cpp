// The math domain's statistics over a list of numbers the caller owns: sums
// in list order, means, deviations, variances, the extremes and the median,
// with the result check over the whole list.
#include <algorithm>
#include <cmath>

#include "engine/exec/math.h"
#include "engine/script/arithmetic.h"

namespace {

// Tells the result check whether a bad result came from the arithmetic or was already in the
// input: an infinity among the values is not an error of the statistic.
bool AllFinite(const double *values, uint32_t count) {
  return std::all_of(values, values + count, [](double value) { return std::isfinite(value); });
}

// No numbers give 0; otherwise the statistic with the result check.
template <double (*kStatistic)(double *values, uint32_t count)>
bool Statistic(KrExecContext &context, double *values, uint32_t count, double &r_result) {
  // Returning here keeps the statistics below from an empty list, where Max and Min would read
  // values[0], Median would read before the list and the means would divide by 0.
  if (count == 0) {
    r_result = 0;
    return true;
  }
  const double result = kStatistic(values, count);
  // The list is examined after the statistic has run. Median may have reordered it by then, but
  // the same values are in it, so the answer does not change.
  if (const uint16_t error = KrArithmeticCheckResult(result, AllFinite(values, count), false)) {
    context.throwError(error);
    return false;
  }
  // Reached only after the check, so a failed statistic leaves the caller's result as it was.
  r_result = result;
  return true;
}

double Sum(double *values, uint32_t count) {
  double sum = 0;
  // Plain addition from first to last: 1e308, 1e308, -1e308 overflows at the second step and stays
  // infinite, although the true sum is finite.
  for (uint32_t i = 0; i < count; ++i) sum += values[i];
  return sum;
}

double Mean(double *values, uint32_t count) { return Sum(values, count) / count; }

// For 2, 4 and 9 the mean is 5, the distances are 3, 1 and 4, and the answer is 8 / 3, about 2.67.
double AverageDeviation(double *values, uint32_t count) {
  const double mean = Mean(values, count);
  double sum = 0;
  for (uint32_t i = 0; i < count; ++i) sum += std::fabs(values[i] - mean);
  return sum / count;
}

// Each root is taken before multiplying, so that the product of many large
// numbers does not overflow on the way.
double GeometricMean(double *values, uint32_t count) {
  const double exponent = 1.0 / count;
  double product = 1;
  // 2 and 8 give about 1.414 * 2.828 = 4. A negative value under a fractional exponent makes pow
  // answer NaN, which the result check turns into an error.
  for (uint32_t i = 0; i < count; ++i) product *= std::pow(values[i], exponent);
  return product;
}

double HarmonicMean(double *values, uint32_t count) {
  double sum = 0;
  // A 0 in the list makes this term infinite, and the final division then gives 0.
  for (uint32_t i = 0; i < count; ++i) sum += 1 / values[i];
  return count / sum;
}

double Max(double *values, uint32_t count) {
  // Needs at least one value, which Statistic guarantees.
  double max = values[0];
  for (uint32_t i = 1; i < count; ++i) max = values[i] > max ? values[i] : max;
  return max;
}

double Min(double *values, uint32_t count) {
  double min = values[0];
  for (uint32_t i = 1; i < count; ++i) min = values[i] < min ? values[i] : min;
  return min;
}

// Sorts in place. A NaN orders after every number, so that the order the
// sort is given stays a strict weak one.
double Median(double *values, uint32_t count) {
  // With plain < a NaN would seem equal to every number, which breaks the ordering std::sort
  // requires and makes its behaviour undefined.
  std::sort(values, values + count,
            [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
  const uint32_t middle = count / 2;
  // For 1, 2, 3, 10 middle is 2, so the answer is (2 + 3) * 0.5 = 2.5; for three values middle is
  // 1, the centre itself.
  return count % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) * 0.5;
}

// Two passes, since the mean must be known first. 2, 4 and 6 have mean 4 and give 4 + 0 + 4 = 8,
// from which the population variance is 8 / 3 and the sample variance 8 / 2 = 4.
double SquaredDeviations(double *values, uint32_t count) {
  const double mean = Mean(values, count);
  double sum = 0;
  for (uint32_t i = 0; i < count; ++i) sum += (values[i] - mean) * (values[i] - mean);
  return sum;
}

double PopulationVariance(double *values, uint32_t count) { return SquaredDeviations(values, count) / count; }
double PopulationStdDev(double *values, uint32_t count) { return std::sqrt(PopulationVariance(values, count)); }
double SampleVariance(double *values, uint32_t count) {
  // One value would give 0 / 0, a NaN, so it is answered as 0 directly.
  return count == 1 ? 0 : SquaredDeviations(values, count) / (count - 1);
}
double SampleStdDev(double *values, uint32_t count) { return std::sqrt(SampleVariance(values, count)); }

}  // namespace

bool KrMathEvalSum(KrExecContext &context, double *values, uint32_t count, double &r_result) {
  return Statistic<Sum>(context, values, count, r_result);
}
bool KrMathEvalAverage(KrExecContext &context, double *values, uint32_t count, double &r_result) {
  return Statistic<Mean>(context, values, count, r_result);
}
bool KrMathEvalAverageDeviation(KrExecContext &context, double *values, uint32_t count, double &r_result) {
  return Statistic<AverageDeviation>(context, values, count, r_result);
}
bool KrMathEvalGeometricMean(KrExecContext &context, double *values, uint32_t count, double &r_result) {
  return Statistic<GeometricMean>(context, values, count, r_result);
}
bool KrMathEvalHarmonicMean(KrExecContext &context, double *values, uint32_t count, double &r_result) {
  return Statistic<HarmonicMean>(context, values, count, r_result);
}
bool KrMathEvalMax(KrExecContext &context, double *values, uint32_t count, double &r_result) {
  return Statistic<Max>(context, values, count, r_result);
}
bool KrMathEvalMin(KrExecContext &context, double *values, uint32_t count, double &r_result) {
  return Statistic<Min>(context, values, count, r_result);
}
// The caller's list comes back sorted, so anything that depends on its original order must be done
// before this call.
bool KrMathEvalMedian(KrExecContext &context, double *values, uint32_t count, double &r_result) {
  return Statistic<Median>(context, values, count, r_result);
}
bool KrMathEvalPopulationVariance(KrExecContext &context, double *values, uint32_t count, double &r_result) {
  return Statistic<PopulationVariance>(context, values, count, r_result);
}
bool KrMathEvalPopulationStdDev(KrExecContext &context, double *values, uint32_t count, double &r_result) {
  return Statistic<PopulationStdDev>(context, values, count, r_result);
}
bool KrMathEvalSampleVariance(KrExecContext &context, double *values, uint32_t count, double &r_result) {
  return Statistic<SampleVariance>(context, values, count, r_result);
}
bool KrMathEvalSampleStdDev(KrExecContext &context, double *values, uint32_t count, double &r_result) {
  return Statistic<SampleStdDev>(context, values, count, r_result);
}
