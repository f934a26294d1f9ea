// The type tests of the "is" operator: the strict forms by the value's own
// kind, the colour, point and rectangle forms by what its text reads as,
// and whether a point is within a rectangle.
#include "engine/exec/engine-functions.h"
#include "foundation/number.h"

namespace {

bool IsStrictly(__KrValue *value, KrEngineStrictKind kind) {
  // A null pointer counts as the null type, so it is strictly nothing and the other kinds answer
  // false without touching it.
  const KrValueTypeCode code = value != nullptr ? KrValueGetTypeCode(value) : kKrValueTypeCodeNull;
  switch (kind) {
    case kKrEngineStrictNothing:
      return code == kKrValueTypeCodeNull;
    case kKrEngineStrictBoolean:
      return code == kKrValueTypeCodeBoolean;
    case kKrEngineStrictInteger:
      // Only the stored kind counts and nothing is converted: the string "12" is no integer here,
      // though its text reads as one.
      return code == kKrValueTypeCodeNumber && KrNumberIsInteger(static_cast<__KrNumber *>(value));
    case kKrEngineStrictReal:
      return code == kKrValueTypeCodeNumber && KrNumberIsReal(static_cast<__KrNumber *>(value));
    case kKrEngineStrictString:
      // Names count as strings too, while data does not and has its own kind below.
      return code == kKrValueTypeCodeString || code == kKrValueTypeCodeName;
    case kKrEngineStrictBinaryString:
      return code == kKrValueTypeCodeData;
    case kKrEngineStrictArray:
      return code == kKrValueTypeCodeArray;
  }
  return false;
}

// The left and top edges belong to the rectangle, the right and bottom ones do not: with x 10 and
// width 5, 10 to 14 are within and 15 is not. A width or height of 0 holds no point. The sums are
// made in 32 bits, so 32000 + 1000 gives 33000 instead of wrapping at 16 bits.
bool IsWithin(KrExecPoint point, KrExecRectangle rectangle) {
  return point.x >= rectangle.x && int32_t(point.x) < int32_t(rectangle.x) + rectangle.width &&
         point.y >= rectangle.y && int32_t(point.y) < int32_t(rectangle.y) + rectangle.height;
}

// The negated twin's answer from the plain test's.
bool Negated(bool tested, bool &x_result) {
  x_result = !x_result;
  // Whether the test could be made is passed on unchanged; only the answer is inverted.
  return tested;
}

}  // namespace

bool KrEngineEvalIsStrictly(KrExecContext &, __KrValue *value, KrEngineStrictKind kind, bool &r_result) {
  r_result = IsStrictly(value, kind);
  return true;
}

bool KrEngineEvalIsNotStrictly(KrExecContext &, __KrValue *value, KrEngineStrictKind kind, bool &r_result) {
  r_result = !IsStrictly(value, kind);
  return true;
}

bool KrEngineEvalIsAColor(KrExecContext &context, __KrValue *value, bool &r_result) {
  KrColor color;
  // Two answers leave here: the return value tells whether the test could be made, r_result
  // whether the value reads as a colour. The converted colour itself is dropped.
  return context.tryConvertToColor(value, r_result, color);
}

bool KrEngineEvalIsNotAColor(KrExecContext &context, __KrValue *value, bool &r_result) {
  // The inner call finishes before the body of Negated runs, and r_result is passed by reference,
  // so the inversion sees the fresh answer.
  return Negated(KrEngineEvalIsAColor(context, value, r_result), r_result);
}

bool KrEngineEvalIsAPoint(KrExecContext &context, __KrValue *value, bool &r_result) {
  KrExecPoint point;
  return context.tryConvertToPoint(value, r_result, point);
}

bool KrEngineEvalIsNotAPoint(KrExecContext &context, __KrValue *value, bool &r_result) {
  return Negated(KrEngineEvalIsAPoint(context, value, r_result), r_result);
}

bool KrEngineEvalIsARectangle(KrExecContext &context, __KrValue *value, bool &r_result) {
  KrExecRectangle rectangle;
  return context.tryConvertToRectangle(value, r_result, rectangle);
}

bool KrEngineEvalIsNotARectangle(KrExecContext &context, __KrValue *value, bool &r_result) {
  return Negated(KrEngineEvalIsARectangle(context, value, r_result), r_result);
}

bool KrEngineEvalIsWithin(KrExecContext &, KrExecPoint point, KrExecRectangle rectangle, bool &r_result) {
  r_result = IsWithin(point, rectangle);
  return true;
}

bool KrEngineEvalIsNotWithin(KrExecContext &, KrExecPoint point, KrExecRectangle rectangle, bool &r_result) {
  // Plain negation is enough, since this test cannot fail and has no outcome to pass on.
  r_result = !IsWithin(point, rectangle);
  return true;
}
