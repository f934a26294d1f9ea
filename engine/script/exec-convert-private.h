// What the conversion files share: rounding of reals into the integer
// slots, the emptiness test of values and text results.
#pragma once

#include <cstdint>

#include "engine/runtime/value-utilities.h"
#include "engine/script/exec-context.h"
#include "foundation/number.h"
#include "foundation/value.h"

// Half away from zero; NaN and values out of range give INT32_MIN, as numbers
// themselves answer.
inline int32_t KrExecRealToInt32(double real) {
  double rounded = real < 0 ? real - 0.5 : real + 0.5;
  if (!(rounded > -2147483649.0 && rounded < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(rounded);
}

// Negatives and NaN give 0, others round half up keeping the low 32 bits.
inline uint32_t KrExecRealToUInt32(double real) {
  if (!(real >= 0)) return 0;
  double rounded = real + 0.5;
  if (!(rounded < 9223372036854775808.0)) return 0;
  return static_cast<uint32_t>(static_cast<int64_t>(rounded));
}

// A whole number in the range of an index: the index whose decimal text is
// the number's text, which arrays take as a key without its name.
inline bool KrExecRealIsIndex(double real, int32_t &r_index) {
  // In range first (NaN is not), so that the conversion is defined; then
  // whole when it converts back unchanged.
  if (!(real >= -2147483648.0 && real <= 2147483647.0)) return false;
  const int32_t index = static_cast<int32_t>(real);
  if (static_cast<double>(index) != real) return false;
  r_index = index;
  return true;
}
inline bool KrExecNumberIsIndex(__KrNumber *number, int32_t &r_index) {
  if (!KrNumberIsInteger(number)) return KrExecRealIsIndex(KrNumberFetchAsReal(number), r_index);
  r_index = KrNumberFetchAsInteger(number);
  return true;
}

// A text made for a result: the slot takes it over, or the status becomes 0
// when it could not be made. The text is read only after made, which fills
// it, has been worked out.
inline bool KrExecSetText(KrExecContext &context, bool made, __KrString *const &text, KrExecValue &r_value) {
  if (!made) {
    context.setStatus(kKrExecStatusError);
    return false;
  }
  KrExecValueSetFromValue(r_value, text);
  return true;
}
