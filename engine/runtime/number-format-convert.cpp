// Classification of doubles and the small numeric conversions used by sound
// files and controls.
#include <cmath>

#include "engine/runtime/number-format.h"

// Classifies doubles through std::fpclassify and converts numbers between representations
// (extended floats to doubles, fractions to and from 16-bit scales, values onto a one-based
// range), in functions that share no state.
bool KrNumberIsNaN(double number) { return std::fpclassify(number) == FP_NAN; }

bool KrNumberIsFinite(double number) {
  switch (std::fpclassify(number)) {
    case FP_ZERO:
    case FP_SUBNORMAL:
    case FP_NORMAL:
      return true;
    default:
      return false;
  }
}

double KrExtendedToDouble(const uint8_t bytes[10]) {
  auto word = [&](int offset) {
    return static_cast<uint32_t>(bytes[offset]) << 24 | bytes[offset + 1] << 16 | bytes[offset + 2] << 8 |
           bytes[offset + 3];
  };
  const bool negative = (bytes[0] & 0x80) != 0;
  const int32_t exponent = (bytes[0] & 0x7F) << 8 | bytes[1];
  const uint32_t high = word(2), low = word(6);
  double value;
  if (exponent == 0 && high == 0 && low == 0) {
    value = 0;
  } else if (exponent == 0x7FFF) {
    value = HUGE_VAL;
  } else {
    // The mantissa is a 64-bit integer with its point after the top bit, so each half is scaled by
    // the exponent less the bias 16383 and less 31 or 63. The bytes 3F FF 80 followed by zeros
    // give 2^31 × 2^-31 = 1.
    value = std::ldexp(static_cast<double>(high), exponent - 16414) +
            std::ldexp(static_cast<double>(low), exponent - 16446);
  }
  return negative ? -value : value;
}

double KrScaleFromUInt16(int32_t value) { return value / 65535.0; }

uint16_t KrScaleToUInt16(double fraction) {
  // Out-of-range fractions clamp rather than overflow the conversion.
  double scaled = fraction * 65535;
  // Negated so that a NaN also gives 0 and never reaches the cast.
  if (!(scaled > 0)) return 0;
  if (scaled >= 65535) return 65535;
  return static_cast<uint16_t>(scaled);
}

double KrNumberWrapOneBased(double a, double n) {
  n = std::fabs(n);
  // Shifting down by one before fmod keeps n itself in range: with n = 3, 3 stays 3, 5 gives 2 and
  // -5 gives -2.
  return a >= 0 ? std::fmod(a - 1, n) + 1 : -(std::fmod(-a - 1, n) + 1);
}
