// The comparison operators (= <> < <= > >= and is): equality and ordering
// of two plain values, numerically within a relative tolerance when both
// read as numbers, else as texts under the context's comparison options.
#include <cmath>

#include "engine/runtime/script-errors.h"
#include "engine/runtime/value-utilities.h"
#include "engine/script/operator-private.h"

namespace {

// Ten times the double epsilon.
constexpr double kTolerance = 2.220446049250313e-15;

bool IsNonEmptyArray(__KrValue *value) {
  return KrValueGetTypeCode(value) == kKrValueTypeCodeArray && !KrArrayIsEmpty(static_cast<__KrArray *>(value));
}

bool NumbersAreEqual(double a, double b) {
  if (a == b) return true;
  const double smaller = std::fmin(std::fabs(a), std::fabs(b));
  const double difference = std::fabs(a - b);
  return smaller < kTolerance ? difference < kTolerance : difference / smaller < kTolerance;
}

// The value as a number; the null value is 0, and an empty value is a number
// only where it counts as 0.
bool ReadNumber(KrExecContext &context, __KrValue *value, bool empty_is_zero, double &r_number) {
  const bool empty = KrValueIsEmpty(value);
  if (value == kKrNull || (empty_is_zero && empty && KrValueGetTypeCode(value) != kKrValueTypeCodeArray)) {
    r_number = 0;
    return true;
  }
  if (empty) return false;
  bool converted = false;
  return context.tryConvertToReal(value, converted, r_number) && converted;
}

bool TextsCompare(KrExecContext &context, __KrValue *a, __KrValue *b, int32_t &r_order) {
  KrAutoValue<__KrString> text_a;
  KrAutoValue<__KrString> text_b;
  if (!context.convertToString(a, text_a.out()) || !context.convertToString(b, text_b.out())) return false;
  r_order = KrStringCompareTo(*text_a, *text_b, context.getStringOptions());
  return true;
}

bool ValuesAreEqual(KrExecContext &context, __KrValue *a, __KrValue *b, bool &r_equal);

bool ArraysAreEqual(KrExecContext &context, __KrArray *a, __KrArray *b, bool &r_equal) {
  r_equal = false;
  if (KrArrayGetCount(a) != KrArrayGetCount(b)) return true;
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *element;
  while (KrArrayIterate(a, iterator, key, element)) {
    __KrValue *other;
    if (!KrArrayFetchValue(b, context.getCaseSensitive(), key, other)) return true;
    bool equal;
    if (!ValuesAreEqual(context, element, other, equal)) return false;
    if (!equal) return true;
  }
  r_equal = true;
  return true;
}

bool ValuesAreEqual(KrExecContext &context, __KrValue *a, __KrValue *b, bool &r_equal) {
  if (a == b) {
    r_equal = true;
    return true;
  }
  const bool array_a = IsNonEmptyArray(a);
  const bool array_b = IsNonEmptyArray(b);
  if (array_a || array_b) {
    if (array_a != array_b) {
      r_equal = false;
      return true;
    }
    return ArraysAreEqual(context, static_cast<__KrArray *>(a), static_cast<__KrArray *>(b), r_equal);
  }
  double number_a;
  double number_b;
  if (ReadNumber(context, a, false, number_a) && ReadNumber(context, b, false, number_b)) {
    r_equal = NumbersAreEqual(number_a, number_b);
    return true;
  }
  if (KrValueIsEmpty(a) != KrValueIsEmpty(b)) {
    r_equal = false;
    return true;
  }
  if (KrValueGetTypeCode(a) == kKrValueTypeCodeData && KrValueGetTypeCode(b) == kKrValueTypeCodeData) {
    r_equal = KrDataIsEqualTo(static_cast<__KrData *>(a), static_cast<__KrData *>(b));
    return true;
  }
  KrAutoValue<__KrString> text_a;
  KrAutoValue<__KrString> text_b;
  if (!context.convertToString(a, text_a.out()) || !context.convertToString(b, text_b.out())) return false;
  r_equal = KrStringIsEqualTo(*text_a, *text_b, context.getStringOptions());
  return true;
}

// -1, 0 or 1; a NaN on either side orders after.
bool ValuesCompare(KrExecContext &context, __KrValue *a, __KrValue *b, int32_t &r_order) {
  double number_a;
  double number_b;
  if (ReadNumber(context, a, true, number_a) && ReadNumber(context, b, true, number_b)) {
    r_order = NumbersAreEqual(number_a, number_b) ? 0 : number_a < number_b ? -1 : 1;
    return true;
  }
  return TextsCompare(context, a, b, r_order);
}

}  // namespace

bool KrComparisonOperator::decide(KrExecContext &context, KrExecValue &x_left, KrExecValue &x_right,
                                  bool &r_outcome) {
  int32_t order = 0;
  bool equal = false;
  const bool equality = m_comparison == kKrComparisonEqual || m_comparison == kKrComparisonNotEqual;
  // Two numbers compare without becoming values.
  if (readNumber(context, x_left) && readNumber(context, x_right)) {
    equal = NumbersAreEqual(x_left.real, x_right.real);
    order = equal ? 0 : x_left.real < x_right.real ? -1 : 1;
  } else {
    // The conversions take over the slots' references.
    KrExecValueHolder a;
    KrExecValueHolder b;
    const bool converted_left = context.convertExecValue(x_left.type, x_left, kKrExecValueTypeAny, a.slot);
    const bool converted_right = context.convertExecValue(x_right.type, x_right, kKrExecValueTypeAny, b.slot);
    x_left = KrExecValue{};
    x_right = KrExecValue{};
    if (!converted_left || !converted_right) return false;
    if (equality ? !ValuesAreEqual(context, a.slot.valueref, b.slot.valueref, equal)
                 : !ValuesCompare(context, a.slot.valueref, b.slot.valueref, order))
      return false;
  }
  switch (m_comparison) {
    case kKrComparisonEqual: r_outcome = equal; break;
    case kKrComparisonNotEqual: r_outcome = !equal; break;
    case kKrComparisonLess: r_outcome = order < 0; break;
    case kKrComparisonLessOrEqual: r_outcome = order <= 0; break;
    case kKrComparisonGreater: r_outcome = order > 0; break;
    case kKrComparisonGreaterOrEqual: r_outcome = order >= 0; break;
  }
  return true;
}

void KrComparisonOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  KrExecValueHolder left;
  KrExecValueHolder right;
  if (!evalPlain(m_left, context, kKrExecErrorCompareLeft, left.slot)) return;
  // A number written in the script, compared with a number, needs no text.
  const double *known = m_right != nullptr ? m_right->getKnownNumber() : nullptr;
  if (known != nullptr && readNumber(context, left.slot)) {
    right.slot.real = *known;
    right.slot.type = kKrExecValueTypeDouble;
  } else if (!evalPlain(m_right, context, kKrExecErrorCompareRight, right.slot)) {
    return;
  }
  bool outcome;
  if (!decide(context, left.slot, right.slot, outcome)) {
    abandon(context);
    return;
  }
  r_value.boolean = outcome;
  r_value.type = kKrExecValueTypeBool;
}
