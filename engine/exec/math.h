// The math domain: the bodies of the arithmetic, comparison, logical and
// bitwise operators, the arithmetic commands, the numeric functions and the
// number, integer and boolean tests, computed in double precision through
// the language's number rules (engine/script/arithmetic.h).
//
// Every operation takes the context first and answers whether it succeeded;
// the out parameter is written only on success. A failure records the
// numbered error the operation names through the context (a result that is
// no finite number from finite inputs is 153 for a division by zero, else 7
// when it is not a number, else 152), or none where that is said, and leaves
// the status at error for the calling node to add its own.
#pragma once

#include <cstdint>

#include "engine/script/exec-context.h"
#include "foundation/foundation.h"

// Two numbers. Divide, div, mod and wrap divide by zero when the right is 0,
// power when the base is 0 and the exponent negative.
bool KrMathEvalAdd(KrExecContext &context, double left, double right, double &r_result);
bool KrMathEvalSubtract(KrExecContext &context, double left, double right, double &r_result);
bool KrMathEvalMultiply(KrExecContext &context, double left, double right, double &r_result);
bool KrMathEvalDivide(KrExecContext &context, double left, double right, double &r_result);
bool KrMathEvalDiv(KrExecContext &context, double left, double right, double &r_result);
bool KrMathEvalMod(KrExecContext &context, double left, double right, double &r_result);
bool KrMathEvalWrap(KrExecContext &context, double left, double right, double &r_result);
bool KrMathEvalPower(KrExecContext &context, double left, double right, double &r_result);

// Every element, as a number, with the number on the right, under the same
// key; an element that is not a number fails with no error of its own.
bool KrMathEvalAddArrayByNumber(KrExecContext &context, __KrArray *array, double number, __KrArray *&r_result);
bool KrMathEvalSubtractArrayByNumber(KrExecContext &context, __KrArray *array, double number, __KrArray *&r_result);
bool KrMathEvalMultiplyArrayByNumber(KrExecContext &context, __KrArray *array, double number, __KrArray *&r_result);
bool KrMathEvalDivideArrayByNumber(KrExecContext &context, __KrArray *array, double number, __KrArray *&r_result);
bool KrMathEvalDivArrayByNumber(KrExecContext &context, __KrArray *array, double number, __KrArray *&r_result);
bool KrMathEvalModArrayByNumber(KrExecContext &context, __KrArray *array, double number, __KrArray *&r_result);
bool KrMathEvalWrapArrayByNumber(KrExecContext &context, __KrArray *array, double number, __KrArray *&r_result);

// The left array with each element whose key the right holds combined with
// the right's; keys the right lacks keep their values. A key of the right
// that the left lacks, or an element of either that is not a number, is the
// operation's error: 8 add, 311 subtract, 332 multiply, 374 divide, 147 div,
// 593 mod, 642 wrap.
bool KrMathEvalAddArrayByArray(KrExecContext &context, __KrArray *left, __KrArray *right, __KrArray *&r_result);
bool KrMathEvalSubtractArrayByArray(KrExecContext &context, __KrArray *left, __KrArray *right, __KrArray *&r_result);
bool KrMathEvalMultiplyArrayByArray(KrExecContext &context, __KrArray *left, __KrArray *right, __KrArray *&r_result);
bool KrMathEvalDivideArrayByArray(KrExecContext &context, __KrArray *left, __KrArray *right, __KrArray *&r_result);
bool KrMathEvalDivArrayByArray(KrExecContext &context, __KrArray *left, __KrArray *right, __KrArray *&r_result);
bool KrMathEvalModArrayByArray(KrExecContext &context, __KrArray *left, __KrArray *right, __KrArray *&r_result);
bool KrMathEvalWrapArrayByArray(KrExecContext &context, __KrArray *left, __KrArray *right, __KrArray *&r_result);

// Equality within the tolerance (see KrArithmeticValuesAreEqual) and
// ordering (-1, 0 or 1); a value that does not convert to text fails with no
// error of its own.
bool KrMathEvalIsEqualTo(KrExecContext &context, __KrValue *left, __KrValue *right, bool &r_result);
bool KrMathEvalIsNotEqualTo(KrExecContext &context, __KrValue *left, __KrValue *right, bool &r_result);
bool KrMathEvalCompare(KrExecContext &context, __KrValue *left, __KrValue *right, int32_t &r_result);
bool KrMathEvalIsLessThan(KrExecContext &context, __KrValue *left, __KrValue *right, bool &r_result);
bool KrMathEvalIsLessThanOrEqualTo(KrExecContext &context, __KrValue *left, __KrValue *right, bool &r_result);
bool KrMathEvalIsGreaterThan(KrExecContext &context, __KrValue *left, __KrValue *right, bool &r_result);
bool KrMathEvalIsGreaterThanOrEqualTo(KrExecContext &context, __KrValue *left, __KrValue *right, bool &r_result);

// Logic of booleans and bits of unsigned 32-bit integers; none fails.
bool KrMathEvalAnd(KrExecContext &context, bool left, bool right, bool &r_result);
bool KrMathEvalOr(KrExecContext &context, bool left, bool right, bool &r_result);
bool KrMathEvalNot(KrExecContext &context, bool operand, bool &r_result);
bool KrMathEvalBitAnd(KrExecContext &context, uint32_t left, uint32_t right, uint32_t &r_result);
bool KrMathEvalBitOr(KrExecContext &context, uint32_t left, uint32_t right, uint32_t &r_result);
bool KrMathEvalBitXor(KrExecContext &context, uint32_t left, uint32_t right, uint32_t &r_result);
bool KrMathEvalBitNot(KrExecContext &context, uint32_t operand, uint32_t &r_result);

// The value tests, which answer and never fail: a non-empty value that reads
// as a number, one that is a whole number (the text 3.0 is), and a boolean
// or a text that is "true" or "false" in any case.
bool KrMathEvalIsNumber(KrExecContext &context, __KrValue *value, bool &r_result);
bool KrMathEvalIsNotNumber(KrExecContext &context, __KrValue *value, bool &r_result);
bool KrMathEvalIsInteger(KrExecContext &context, __KrValue *value, bool &r_result);
bool KrMathEvalIsNotInteger(KrExecContext &context, __KrValue *value, bool &r_result);
bool KrMathEvalIsBoolean(KrExecContext &context, __KrValue *value, bool &r_result);
bool KrMathEvalIsNotBoolean(KrExecContext &context, __KrValue *value, bool &r_result);

// One number. Rounding never fails: round rounds halves away from zero,
// statRound to the even neighbour. The others check their result; ln, log2
// and log10 divide by zero at 0, ln1 at -1. Random answers a whole number in
// 1 ... n rounded, from the engine's generator; an n that rounds below 1 or
// above 2^53 is error 469.
bool KrMathEvalAbs(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalTrunc(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalFloor(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalCeil(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalRound(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalStatRound(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalAcos(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalAsin(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalAtan(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalCos(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalSin(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalTan(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalExp(KrExecContext &context, double operand, double &r_result);
// e^x - 1, accurate near 0.
bool KrMathEvalExp1(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalExp2(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalExp10(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalLn(KrExecContext &context, double operand, double &r_result);
// ln(1 + x), accurate near 0.
bool KrMathEvalLn1(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalLog2(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalLog10(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalSqrt(KrExecContext &context, double operand, double &r_result);
bool KrMathEvalRandom(KrExecContext &context, double operand, double &r_result);

// Two numbers. The digits of the rounding functions may be negative or
// fractional. Annuity of rate r over n periods is (1 - (1 + r)^-n) / r, n
// when r is 0; compound is (1 + r)^n; both divide by zero at r = -1 (annuity
// for n > 0, compound for n < 0).
bool KrMathEvalRoundToPrecision(KrExecContext &context, double operand, double digits, double &r_result);
bool KrMathEvalStatRoundToPrecision(KrExecContext &context, double operand, double digits, double &r_result);
bool KrMathEvalAtan2(KrExecContext &context, double y, double x, double &r_result);
bool KrMathEvalAnnuity(KrExecContext &context, double rate, double periods, double &r_result);
bool KrMathEvalCompound(KrExecContext &context, double rate, double periods, double &r_result);

// Statistics over the caller's list of count numbers (median sorts it in
// place); no numbers give 0. The sample variance and deviation of one number
// are 0.
bool KrMathEvalAverage(KrExecContext &context, double *values, uint32_t count, double &r_result);
bool KrMathEvalAverageDeviation(KrExecContext &context, double *values, uint32_t count, double &r_result);
bool KrMathEvalGeometricMean(KrExecContext &context, double *values, uint32_t count, double &r_result);
bool KrMathEvalHarmonicMean(KrExecContext &context, double *values, uint32_t count, double &r_result);
bool KrMathEvalMax(KrExecContext &context, double *values, uint32_t count, double &r_result);
bool KrMathEvalMedian(KrExecContext &context, double *values, uint32_t count, double &r_result);
bool KrMathEvalMin(KrExecContext &context, double *values, uint32_t count, double &r_result);
bool KrMathEvalPopulationStdDev(KrExecContext &context, double *values, uint32_t count, double &r_result);
bool KrMathEvalPopulationVariance(KrExecContext &context, double *values, uint32_t count, double &r_result);
bool KrMathEvalSampleStdDev(KrExecContext &context, double *values, uint32_t count, double &r_result);
bool KrMathEvalSampleVariance(KrExecContext &context, double *values, uint32_t count, double &r_result);
bool KrMathEvalSum(KrExecContext &context, double *values, uint32_t count, double &r_result);

// The text, an optionally signed whole number in the source base, written
// in the destination base (digits and upper-case letters, "-" kept for a
// negative sign even before 0). A source base outside 2 ... 36 is error 41,
// a destination base error 39; an empty text, a digit outside the base or a
// magnitude above 4294967295 error 42 with the text as its hint.
bool KrMathEvalBaseConvert(KrExecContext &context, __KrString *value, uint32_t source_base,
                           uint32_t destination_base, __KrString *&r_result);

// The randomSeed property: the seed as last set (not the generator's state);
// setting it restarts the generator from it, as srand48 does.
void KrMathGetRandomSeed(KrExecContext &context, int32_t &r_seed);
void KrMathSetRandomSeed(KrExecContext &context, int32_t seed);
