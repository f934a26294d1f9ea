// The engine's one way of reading numbers, points, rectangles and booleans out
// of native text and of writing numbers back under a script's numberFormat,
// with the engine's pseudo-random generator and a few numeric conversions.
//
// Parsers never raise errors: they answer a success flag and the caller turns
// a false into its own error. White space means the C locale's space class.
#pragma once

#include <cstdint>

#include "engine/runtime/cstring.h"
#include "foundation/string.h"

// Numbers from this value up to (not including) 0 are formatted as 0.
constexpr double kKrNumberNegativeZeroLimit = -2.220446049250313e-15;

// The smallest formatting buffer; the floating-point parse step reads at most
// one character less than this.
constexpr uint32_t kKrNumberBufferSize = 384;

// Core parsers over a cursor and the count of characters left from it. On
// success the cursor stands after the number, its trailing white space and at
// most one delimiter (0 for none); on failure it stays where the fault was.
int32_t KrCStringParseInteger(const char *&x_cursor, uint32_t &x_length, char delimiter, bool &r_ok, bool round,
                              bool octal);
double KrCStringParseNumber(const char *&x_cursor, uint32_t &x_length, char delimiter, bool &r_ok, bool octal);
void KrCStringSkipSpaces(const char *&x_cursor, uint32_t &x_length);

// Whole-view conversions: true only when the view held exactly the expected
// items (spaces around each allowed); outputs may be written even when false.
// The 16- and 32-bit forms keep the low bits of the parsed 32-bit value.
bool KrCStringViewToInt16(KrCStringView view, int16_t &r_value);
bool KrCStringViewToUInt16(KrCStringView view, uint16_t &r_value);
bool KrCStringViewToInt32(KrCStringView view, int32_t &r_value);
bool KrCStringViewToUInt32(KrCStringView view, uint32_t &r_value);
bool KrCStringViewToPoint(KrCStringView view, int16_t &r_x, int16_t &r_y);
bool KrCStringViewToRect(KrCStringView view, int16_t &r_left, int16_t &r_top, int16_t &r_right, int16_t &r_bottom);
bool KrCStringViewToRect32(KrCStringView view, int32_t &r_left, int32_t &r_top, int32_t &r_right,
                           int32_t &r_bottom);
bool KrCStringViewToNumber(KrCStringView view, double &r_value, bool octal);
bool KrCStringViewToBoolean(KrCStringView view, bool &r_value);

// The same over a string's native text, measured with strlen (an embedded NUL
// ends it) except by KrStringToPoint32, which uses the stored length.
bool KrStringToInt16(__KrString *string, int16_t &r_value);
bool KrStringToUInt16(__KrString *string, uint16_t &r_value);
bool KrStringToInt32(__KrString *string, int32_t &r_value);
bool KrStringToInt32(__KrString *string, uint32_t &r_value);
bool KrStringToPoint(__KrString *string, int16_t &r_x, int16_t &r_y);
bool KrStringToPoint32(__KrString *string, int32_t &r_x, int32_t &r_y);
bool KrStringToRect(__KrString *string, int16_t &r_left, int16_t &r_top, int16_t &r_right, int16_t &r_bottom);
bool KrStringToRect32(__KrString *string, int32_t &r_left, int32_t &r_top, int32_t &r_right, int32_t &r_bottom);
bool KrStringToNumber(__KrString *string, double &r_value, bool octal);
bool KrStringToBoolean(__KrString *string, bool &r_value);

// Other readers. KrStringParseInteger and KrStringToPointLeading ignore what
// follows; the strict and double forms answer the C library's strtol (base 10)
// and strtod, true only when every character was consumed.
bool KrStringParseInteger(__KrString *string, int32_t &r_value);
bool KrStringToIntegerStrict(__KrString *string, uint32_t &r_value);
bool KrStringToDouble(__KrString *string, double &r_value);
bool KrStringToPointLeading(__KrString *string, int16_t &r_x, int16_t &r_y);

// Formatting with a numberFormat of width (printf's field width), precision
// (decimals printed) and required decimals (kept when zeros). The buffer comes
// from the foundation's allocator and belongs to the caller; it is replaced
// when missing or under kKrNumberBufferSize bytes and grown to fit. Out of
// memory answers 0 with the error pending.
uint32_t KrNumberFormatCString(char *&x_buffer, uint32_t &x_capacity, double number, uint16_t width,
                               uint16_t precision, uint16_t required);
// The string carries the number as its numeric value.
bool KrNumberToStringWithFormat(double number, uint16_t width, uint16_t precision, uint16_t required,
                                __KrString *&r_string);
// Drops trailing zeros beyond the required decimals, and the point with them.
void KrNumberTrimZeros(char *x_text, uint32_t &x_length, uint16_t precision, uint16_t required);
// The numberFormat text ("0.######" is 8, 6, 0) and back.
void KrNumberFormatParse(__KrString *format, uint16_t &r_width, uint16_t &r_precision, uint16_t &r_required);
bool KrNumberFormatBuild(uint16_t width, uint16_t precision, uint16_t required, __KrString *&r_string);

// The 48-bit linear congruential generator of the drand48 family.
extern uint32_t KrRandomSeed;  // the last seed; the randomSeed property
double KrRandomReal();         // in [0, 1)
uint32_t KrRandomInteger(int32_t n);  // the integer part of KrRandomReal() × n
uint32_t KrRandomReseed();     // from KrRandomSeed; answers the new high word

// Points on a quarter circle of radius 32767, one per whole degree, {x, y}
// with y pointing down from the top of the bounding square.
extern int16_t KrQuarterCircleTable[91][2];

// Fills the quarter-circle table and seeds the generator; the engine's open
// step calls it once.
void KrUtilitiesInitialize();

bool KrNumberIsNaN(double number);
bool KrNumberIsFinite(double number);  // zero, subnormal or normal

// An 80-bit extended float, big-endian sign and exponent then mantissa.
double KrExtendedToDouble(const uint8_t bytes[10]);
double KrScaleFromUInt16(int32_t value);  // value / 65535
uint16_t KrScaleToUInt16(double fraction);  // the integer part of fraction × 65535, clamped
// Wraps a onto 1..|n| (negative a onto -1..-|n|).
double KrNumberWrapOneBased(double a, double n);
