// Numbers: immutable values holding a 32-bit integer or a double. Integers and
// reals of the same value are equal and hash alike, so the representation
// never shows in comparisons.
#pragma once

#include "foundation/value.h"

extern __KrNumber *kKrZero;
extern __KrNumber *kKrOne;
extern __KrNumber *kKrMinusOne;

// Creation.
[[nodiscard]] bool KrNumberCreateWithInteger(int32_t value, __KrNumber *&r_number);
// An integer up to 2147483647, a real above it.
[[nodiscard]] bool KrNumberCreateWithUnsignedInteger(uint32_t value, __KrNumber *&r_number);
[[nodiscard]] bool KrNumberCreateWithReal(double value, __KrNumber *&r_number);

// Representation and reads; none fails.
[[nodiscard]] bool KrNumberIsInteger(__KrNumber *number);
[[nodiscard]] bool KrNumberIsReal(__KrNumber *number);
// Negative, 0 or positive; a comparison with NaN answers 0.
int32_t KrNumberCompareTo(__KrNumber *number, __KrNumber *other);
// A real rounds half away from zero; out of range and NaN give INT32_MIN.
int32_t KrNumberFetchAsInteger(__KrNumber *number);
// Negatives and NaN give 0; a real keeps the low 32 bits of its rounding.
uint32_t KrNumberFetchAsUnsignedInteger(__KrNumber *number);
double KrNumberFetchAsReal(__KrNumber *number);
// Succeeds only for a value that is exactly an i32; writes nothing otherwise.
[[nodiscard]] bool KrNumberStrictFetchAsIndex(__KrNumber *number, int32_t &r_index);

// Parsing. A text that is not a number gives false with no error pending; only
// a failed allocation leaves one.
[[nodiscard]] bool KrNumberParse(__KrString *string, __KrNumber *&r_number);
[[nodiscard]] bool KrNumberParseInteger(__KrString *string, __KrNumber *&r_number);
[[nodiscard]] bool KrNumberParseOffset(__KrString *string, uint32_t offset, uint32_t count, __KrNumber *&r_number);
// The longest number at the offset; r_used counts the units it takes.
[[nodiscard]] bool KrNumberParseOffsetPartial(__KrString *string, uint32_t offset, uint32_t &r_used,
                                              __KrNumber *&r_number);
[[nodiscard]] bool KrNumberParseUnicodeChars(const char16_t *chars, uint32_t count, __KrNumber *&r_number);

// The parser behind the others; chars[length] must be a zero byte.
[[nodiscard]] bool KrNumberParseNativeChars(const char *chars, uint32_t length, bool full, bool integer_only,
                                            uint32_t &r_used, __KrNumber *&r_number);

[[nodiscard]] bool KrNumberInitialize();
void KrNumberFinalize();
