// The math domain's numeric functions: rounding, the functions of one and
// two numbers with the result check, random numbers from the engine's
// generator with its seed, and base conversion.
#include <cmath>

#include "engine/exec/math.h"
#include "engine/runtime/number-format.h"
#include "engine/script/arithmetic.h"
#include "engine/script/exec-errors.h"

namespace {

// The result check over one or two inputs; the result is written only when
// it stands.
bool Checked(KrExecContext &context, double result, bool inputs_finite, bool divides_by_zero, double &r_result) {
  if (const uint16_t error = KrArithmeticCheckResult(result, inputs_finite, divides_by_zero)) {
    context.throwError(error);
    return false;
  }
  r_result = result;
  return true;
}

bool Checked(KrExecContext &context, double operand, double result, double &r_result) {
  return Checked(context, result, std::isfinite(operand), false, r_result);
}

// A logarithm, which divides by zero where its argument is 0.
bool Logarithm(KrExecContext &context, double operand, double result, double pole, double &r_result) {
  return Checked(context, result, std::isfinite(operand), operand == pole, r_result);
}

// The scale of the rounding functions: the double just above 10 raised to
// the digits, so that a decimal written with those digits lands just past
// its half and 1.005 rounds to 2 digits as 1.01 reads.
double Scale(double digits) { return std::pow(10.000000000000002, digits); }

double RoundHalfAway(double value) { return value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5); }

// Halves go to the even neighbour: a half moved to an odd whole number steps
// back by one.
double RoundHalfEven(double value) {
  if (value < 0) {
    const double moved = value - 0.5;
    return std::fmod(moved, 2) == -1 ? moved + 1 : std::ceil(moved);
  }
  const double moved = value + 0.5;
  return std::fmod(moved, 2) == 1 ? moved - 1 : std::floor(moved);
}

constexpr double kRandomLimit = 9007199254740992.0;  // 2^53

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The value of a digit or letter in bases up to 36, or 36 for anything else.
uint32_t DigitValue(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return unit - u'0';
  if (unit >= u'a' && unit <= u'z') unit = unit - u'a' + u'A';
  if (unit >= u'A' && unit <= u'Z') return 10 + (unit - u'A');
  return 36;
}

}  // namespace

bool KrMathEvalAbs(KrExecContext &, double operand, double &r_result) {
  r_result = std::fabs(operand);
  return true;
}
bool KrMathEvalTrunc(KrExecContext &, double operand, double &r_result) {
  r_result = std::trunc(operand);
  return true;
}
bool KrMathEvalFloor(KrExecContext &, double operand, double &r_result) {
  r_result = std::floor(operand);
  return true;
}
bool KrMathEvalCeil(KrExecContext &, double operand, double &r_result) {
  r_result = std::ceil(operand);
  return true;
}
bool KrMathEvalRound(KrExecContext &, double operand, double &r_result) {
  r_result = RoundHalfAway(operand);
  return true;
}
bool KrMathEvalStatRound(KrExecContext &, double operand, double &r_result) {
  r_result = RoundHalfEven(operand);
  return true;
}
bool KrMathEvalRoundToPrecision(KrExecContext &, double operand, double digits, double &r_result) {
  const double scale = Scale(digits);
  r_result = RoundHalfAway(scale * operand) / scale;
  return true;
}
bool KrMathEvalStatRoundToPrecision(KrExecContext &, double operand, double digits, double &r_result) {
  const double scale = Scale(digits);
  r_result = RoundHalfEven(scale * operand) / scale;
  return true;
}

bool KrMathEvalAcos(KrExecContext &context, double operand, double &r_result) {
  return Checked(context, operand, std::acos(operand), r_result);
}
bool KrMathEvalAsin(KrExecContext &context, double operand, double &r_result) {
  return Checked(context, operand, std::asin(operand), r_result);
}
bool KrMathEvalAtan(KrExecContext &context, double operand, double &r_result) {
  return Checked(context, operand, std::atan(operand), r_result);
}
bool KrMathEvalCos(KrExecContext &context, double operand, double &r_result) {
  return Checked(context, operand, std::cos(operand), r_result);
}
bool KrMathEvalSin(KrExecContext &context, double operand, double &r_result) {
  return Checked(context, operand, std::sin(operand), r_result);
}
bool KrMathEvalTan(KrExecContext &context, double operand, double &r_result) {
  return Checked(context, operand, std::tan(operand), r_result);
}
bool KrMathEvalExp(KrExecContext &context, double operand, double &r_result) {
  return Checked(context, operand, std::exp(operand), r_result);
}
bool KrMathEvalExp1(KrExecContext &context, double operand, double &r_result) {
  return Checked(context, operand, std::expm1(operand), r_result);
}
bool KrMathEvalExp2(KrExecContext &context, double operand, double &r_result) {
  return Checked(context, operand, std::exp2(operand), r_result);
}
bool KrMathEvalExp10(KrExecContext &context, double operand, double &r_result) {
  return Checked(context, operand, std::pow(10.0, operand), r_result);
}
bool KrMathEvalLn(KrExecContext &context, double operand, double &r_result) {
  return Logarithm(context, operand, std::log(operand), 0, r_result);
}
bool KrMathEvalLn1(KrExecContext &context, double operand, double &r_result) {
  return Logarithm(context, operand, std::log1p(operand), -1, r_result);
}
bool KrMathEvalLog2(KrExecContext &context, double operand, double &r_result) {
  return Logarithm(context, operand, std::log2(operand), 0, r_result);
}
bool KrMathEvalLog10(KrExecContext &context, double operand, double &r_result) {
  return Logarithm(context, operand, std::log10(operand), 0, r_result);
}
bool KrMathEvalSqrt(KrExecContext &context, double operand, double &r_result) {
  return Checked(context, operand, std::sqrt(operand), r_result);
}

bool KrMathEvalAtan2(KrExecContext &context, double y, double x, double &r_result) {
  return Checked(context, std::atan2(y, x), std::isfinite(y) && std::isfinite(x), false, r_result);
}
bool KrMathEvalAnnuity(KrExecContext &context, double rate, double periods, double &r_result) {
  const double result = rate == 0 ? periods : (1 - std::pow(1 + rate, -periods)) / rate;
  return Checked(context, result, std::isfinite(rate) && std::isfinite(periods), rate == -1 && periods > 0,
                 r_result);
}
bool KrMathEvalCompound(KrExecContext &context, double rate, double periods, double &r_result) {
  return Checked(context, std::pow(1 + rate, periods), std::isfinite(rate) && std::isfinite(periods),
                 rate == -1 && periods < 0, r_result);
}

// A range that is not a number counts as out of range, as one below 1 does.
bool KrMathEvalRandom(KrExecContext &context, double operand, double &r_result) {
  const double range = std::floor(operand + 0.5);
  if (!(range >= 1 && range <= kRandomLimit)) {
    context.throwError(kKrExecErrorRandomRange);
    return false;
  }
  r_result = std::floor(KrRandomReal() * range) + 1;
  return true;
}

void KrMathGetRandomSeed(KrExecContext &, int32_t &r_seed) { r_seed = static_cast<int32_t>(KrRandomSeed); }

void KrMathSetRandomSeed(KrExecContext &, int32_t seed) {
  KrRandomSeed = static_cast<uint32_t>(seed);
  KrRandomReseed();
}

bool KrMathEvalBaseConvert(KrExecContext &context, __KrString *value, uint32_t source_base,
                           uint32_t destination_base, __KrString *&r_result) {
  if (source_base < 2 || source_base > 36) {
    context.throwError(kKrExecErrorBaseConvertSource);
    return false;
  }
  if (destination_base < 2 || destination_base > 36) {
    context.throwError(kKrExecErrorBaseConvertDestination);
    return false;
  }
  const uint32_t length = KrStringGetLength(value);
  uint32_t index = 0;
  bool negative = false;
  if (length > 0) {
    const char16_t sign = KrStringGetCharAtIndex(value, 0);
    negative = sign == u'-';
    if (negative || sign == u'+') index = 1;
  }
  uint64_t magnitude = 0;
  bool valid = length > 0;
  for (; valid && index < length; ++index) {
    const uint32_t digit = DigitValue(KrStringGetCharAtIndex(value, index));
    magnitude = magnitude * source_base + digit;
    valid = digit < source_base && magnitude <= UINT32_MAX;
  }
  if (!valid) {
    context.throwError(kKrExecErrorBaseConvertValue, value);
    return false;
  }
  // 32 binary digits and a sign at most.
  char text[34];
  char *start = text + sizeof(text);
  do {
    *--start = kDigits[magnitude % destination_base];
    magnitude /= destination_base;
  } while (magnitude != 0);
  if (negative) *--start = '-';
  if (!KrStringCreateWithNativeChars(start, static_cast<uint32_t>(text + sizeof(text) - start), r_result)) {
    __KrError *error;
    if (KrErrorCatch(error)) KrValueRelease(error);
    context.setStatus(kKrExecStatusError);
    return false;
  }
  return true;
}
