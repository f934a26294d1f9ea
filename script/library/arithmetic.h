// The arithmetic module's native functions: the four commands, the binary
// and unary operators and the comparisons over integers (32-bit, checked),
// reals (IEEE, unchecked) and numbers (computed as reals), and numbers
// formatted as strings and parsed from them. Parameters follow the module's
// interface in order: in values are borrowed, inout slots are replaced by
// assignment, out slots receive one reference.
#pragma once

#include "foundation/number.h"
#include "script/library/library.h"

// Integers. An exact result outside 32 bits, and a division or remainder by
// zero, raise a generic error; a command then keeps its target.
KR_LIBRARY_EXPORT void KrArithmeticExecAddIntegerToInteger(int32_t value, int32_t &x_target);
KR_LIBRARY_EXPORT void KrArithmeticExecSubtractIntegerFromInteger(int32_t value, int32_t &x_target);
KR_LIBRARY_EXPORT void KrArithmeticExecMultiplyIntegerByInteger(int32_t &x_target, int32_t value);
KR_LIBRARY_EXPORT void KrArithmeticExecDivideIntegerByInteger(int32_t &x_target, int32_t value);
KR_LIBRARY_EXPORT void KrArithmeticEvalPlusInteger(int32_t operand, int32_t &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalMinusInteger(int32_t operand, int32_t &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalIntegerPlusInteger(int32_t left, int32_t right, int32_t &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalIntegerMinusInteger(int32_t left, int32_t right, int32_t &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalIntegerTimesInteger(int32_t left, int32_t right, int32_t &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalIntegerOverInteger(int32_t left, int32_t right, int32_t &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalIntegerModInteger(int32_t left, int32_t right, int32_t &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalIntegerWrapInteger(int32_t left, int32_t right, int32_t &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalIntegerIsGreaterThanInteger(int32_t left, int32_t right, bool &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalIntegerIsGreaterThanOrEqualToInteger(int32_t left, int32_t right, bool &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalIntegerIsLessThanInteger(int32_t left, int32_t right, bool &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalIntegerIsLessThanOrEqualToInteger(int32_t left, int32_t right, bool &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalEqualToInteger(int32_t left, int32_t right, bool &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalNotEqualToInteger(int32_t left, int32_t right, bool &r_value);

// Reals.
KR_LIBRARY_EXPORT void KrArithmeticExecAddRealToReal(double value, double &x_target);
KR_LIBRARY_EXPORT void KrArithmeticExecSubtractRealFromReal(double value, double &x_target);
KR_LIBRARY_EXPORT void KrArithmeticExecMultiplyRealByReal(double &x_target, double value);
KR_LIBRARY_EXPORT void KrArithmeticExecDivideRealByReal(double &x_target, double value);
KR_LIBRARY_EXPORT void KrArithmeticEvalPlusReal(double operand, double &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalMinusReal(double operand, double &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalRealPlusReal(double left, double right, double &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalRealMinusReal(double left, double right, double &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalRealTimesReal(double left, double right, double &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalRealOverReal(double left, double right, double &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalRealModReal(double left, double right, double &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalRealWrapReal(double left, double right, double &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalRealIsGreaterThanReal(double left, double right, bool &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalRealIsGreaterThanOrEqualToReal(double left, double right, bool &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalRealIsLessThanReal(double left, double right, bool &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalRealIsLessThanOrEqualToReal(double left, double right, bool &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalEqualToReal(double left, double right, bool &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalNotEqualToReal(double left, double right, bool &r_value);

// Numbers. Results are new real-valued numbers, except unary plus (the
// operand itself) and unary minus of an integer (an integer).
KR_LIBRARY_EXPORT void KrArithmeticExecAddNumberToNumber(__KrNumber *value, __KrNumber *&x_target);
KR_LIBRARY_EXPORT void KrArithmeticExecSubtractNumberFromNumber(__KrNumber *value, __KrNumber *&x_target);
KR_LIBRARY_EXPORT void KrArithmeticExecMultiplyNumberByNumber(__KrNumber *&x_target, __KrNumber *value);
KR_LIBRARY_EXPORT void KrArithmeticExecDivideNumberByNumber(__KrNumber *&x_target, __KrNumber *value);
KR_LIBRARY_EXPORT void KrArithmeticEvalPlusNumber(__KrNumber *operand, __KrNumber *&r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalMinusNumber(__KrNumber *operand, __KrNumber *&r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalNumberPlusNumber(__KrNumber *left, __KrNumber *right, __KrNumber *&r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalNumberMinusNumber(__KrNumber *left, __KrNumber *right, __KrNumber *&r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalNumberTimesNumber(__KrNumber *left, __KrNumber *right, __KrNumber *&r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalNumberOverNumber(__KrNumber *left, __KrNumber *right, __KrNumber *&r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalNumberModNumber(__KrNumber *left, __KrNumber *right, __KrNumber *&r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalNumberWrapNumber(__KrNumber *left, __KrNumber *right, __KrNumber *&r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalNumberIsGreaterThanNumber(__KrNumber *left, __KrNumber *right, bool &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalNumberIsGreaterThanOrEqualToNumber(__KrNumber *left, __KrNumber *right,
                                                                          bool &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalNumberIsLessThanNumber(__KrNumber *left, __KrNumber *right, bool &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalNumberIsLessThanOrEqualToNumber(__KrNumber *left, __KrNumber *right,
                                                                       bool &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalEqualToNumber(__KrNumber *left, __KrNumber *right, bool &r_value);
KR_LIBRARY_EXPORT void KrArithmeticEvalNotEqualToNumber(__KrNumber *left, __KrNumber *right, bool &r_value);

// Formatting and parsing. A number that cannot be formatted gives no value
// with the foundation's error pending; a string that does not parse gives
// nothing (kKrNull) and no error.
KR_LIBRARY_EXPORT __KrString *KrArithmeticExecFormatNumberAsString(__KrNumber *target);
KR_LIBRARY_EXPORT void KrArithmeticEvalNumberFormattedAsString(__KrNumber *target, __KrString *&r_value);
KR_LIBRARY_EXPORT __KrValue *KrArithmeticExecParseStringAsNumber(__KrString *target);
KR_LIBRARY_EXPORT void KrArithmeticEvalStringParsedAsNumber(__KrString *target, __KrValue *&r_value);
KR_LIBRARY_EXPORT __KrValue *KrArithmeticExecParseListOfStringAsListOfNumber(__KrProperList *target);
KR_LIBRARY_EXPORT void KrArithmeticEvalListOfStringParsedAsListOfNumber(__KrProperList *target, __KrValue *&r_value);
