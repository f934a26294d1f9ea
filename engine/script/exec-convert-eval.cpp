// Typed evaluation of expression nodes: the node's value converted to the
// slot a command asks for, the command's own error code recorded when either
// step fails. Optional forms answer a default without a node, nullable ones
// answer none.
#include "engine/script/exec-context.h"
#include "engine/script/exec-convert-private.h"
#include "engine/script/operator-private.h"
#include "engine/script/var-ref.h"

namespace {

// Evaluates the node through evalExprAsTyped and hands out the reference held in the slot. The
// static_cast is unchecked, so T has to match the type constant, as __KrString does with
// kKrExecValueTypeString. On success the caller owns the reference and must release it; on failure
// r_value isn't written and the code has already been thrown.
template <typename T>
bool EvalReference(KrExecContext &context, KrExpression *node, uint16_t code, uint32_t type, T *&r_value) {
  KrExecValue value = {};
  if (!context.evalExprAsTyped(node, code, type, value)) return false;
  r_value = static_cast<T *>(value.valueref);
  return true;
}

// The fallback stands in only for a missing node; a node that fails to evaluate or convert is
// still an error.
template <typename T>
bool EvalOptionalReference(KrExecContext &context, KrExpression *node, T *fallback, uint16_t code, uint32_t type,
                           T *&r_value) {
  if (node != nullptr) return EvalReference(context, node, code, type, r_value);
  // The fallback is retained so that the caller owns a reference on either route and can release
  // the result without asking where it came from. A null fallback gives a null result and still
  // succeeds.
  r_value = fallback != nullptr ? KrValueRetain(fallback) : nullptr;
  return true;
}

// A null result with a true return means that there was no node, so callers must test the pointer
// as well as the return value.
template <typename T>
bool EvalNullableReference(KrExecContext &context, KrExpression *node, uint16_t code, uint32_t type, T *&r_value) {
  if (node != nullptr) return EvalReference(context, node, code, type, r_value);
  r_value = nullptr;
  return true;
}

// How each inline slot reads out.
template <typename T>
T Read(const KrExecValue &value);
// T appears only in the return type and can't be deduced, so callers spell out Read<T>. The
// primary template has no body, which means a new inline type needs its own specialization here.
template <>
uint32_t Read(const KrExecValue &value) {
  return value.uint;
}
template <>
int32_t Read(const KrExecValue &value) {
  return value.sint;
}
template <>
bool Read(const KrExecValue &value) {
  return value.boolean;
}
template <>
double Read(const KrExecValue &value) {
  return value.real;
}
// Point, colour and rectangle go through accessor functions instead of a direct field read.
template <>
KrExecPoint Read(const KrExecValue &value) {
  return KrExecValueGetPoint(value);
}
template <>
KrColor Read(const KrExecValue &value) {
  return KrExecValueGetColor(value);
}
template <>
KrExecRectangle Read(const KrExecValue &value) {
  return KrExecValueGetRectangle(value);
}

// T picks the field that is read while type picks the conversion, so the two must agree: int32_t
// reads sint and goes with kKrExecValueTypeInteger. The result is copied out of the slot, and
// r_value keeps its old contents on failure.
template <typename T>
bool EvalInline(KrExecContext &context, KrExpression *node, uint16_t code, uint32_t type, T &r_value) {
  KrExecValue value = {};
  if (!context.evalExprAsTyped(node, code, type, value)) return false;
  r_value = Read<T>(value);
  return true;
}

template <typename T>
bool EvalOptionalInline(KrExecContext &context, KrExpression *node, T fallback, uint16_t code, uint32_t type,
                        T &r_value) {
  // With a fallback of 1, a null node yields 1 and true, but a node that can't be converted yields
  // false with the code thrown, and the 1 is not used.
  if (node != nullptr) return EvalInline(context, node, code, type, r_value);
  r_value = fallback;
  return true;
}

}  // namespace

bool KrExecContext::evalExprAsTyped(KrExpression *node, uint16_t code, uint32_t type, KrExecValue &r_value) {
  // Cleared first so that callers may pass an uninitialized slot.
  r_value = {};
  if (KrExpressionEvalAs(node, *this, type, r_value)) return true;
  throwError(code);
  return false;
}

bool KrExecContext::evalExprAsNumberOrValue(KrExpression *node, uint16_t code, KrExecValue &r_value) {
  return KrEvalNumberOrValue(*this, node, code, r_value);
}

// Works in place on a value that was already evaluated: x_value is both input and output.
bool KrExecContext::settleNumberOrValue(uint16_t code, KrExecValue &x_value) {
  // The value moves to a local and the slot is emptied, so x_value doesn't keep a reference that
  // is released below.
  KrExecValue value = x_value;
  x_value = {};
  // An error already pending wins over the conversion; the value is dropped and the command's code
  // is thrown.
  if (hasError())
    KrExecValueRelease(value);
  else if (convertExecValue(value.type, value, kKrExecValueTypeAny, x_value))
    return true;
  throwError(code);
  return false;
}

// Evaluates untyped first, because emptiness has to be judged on the original value: an empty
// string is refused here before a conversion could turn it into a number. The node must not be
// null.
bool KrExecContext::evalExprAsNonEmptyTyped(KrExpression *node, uint16_t code, uint32_t type, KrExecValue &r_value) {
  r_value = {};
  KrExecValue value = {};
  node->eval(*this, value);
  // Only references are asked whether they are empty. An inline 0 has a type and is no reference,
  // so it counts as a value and goes on to the conversion.
  const bool empty =
      value.type == kKrExecValueTypeNone || (KrExecValueIsReference(value) && KrValueIsEmpty(value.valueref));
  // The evaluation may have left a value behind even when it raised an error, so it is released on
  // this path.
  if (hasError() || empty) {
    KrExecValueRelease(value);
  } else if (convertExecValue(value.type, value, type, r_value)) {
    return true;
  }
  throwError(code);
  return false;
}

bool KrExecContext::evalExprAsValue(KrExpression *node, uint16_t code, __KrValue *&r_value) {
  return EvalReference(*this, node, code, kKrExecValueTypeAny, r_value);
}

bool KrExecContext::evalOptionalExprAsValue(KrExpression *node, __KrValue *fallback, uint16_t code,
                                            __KrValue *&r_value) {
  return EvalOptionalReference(*this, node, fallback, code, kKrExecValueTypeAny, r_value);
}

bool KrExecContext::evalExprAsString(KrExpression *node, uint16_t code, __KrString *&r_string) {
  return EvalReference(*this, node, code, kKrExecValueTypeString, r_string);
}

bool KrExecContext::evalOptionalExprAsString(KrExpression *node, __KrString *fallback, uint16_t code,
                                             __KrString *&r_string) {
  return EvalOptionalReference(*this, node, fallback, code, kKrExecValueTypeString, r_string);
}

bool KrExecContext::evalOptionalExprAsNullableString(KrExpression *node, uint16_t code, __KrString *&r_string) {
  return EvalNullableReference(*this, node, code, kKrExecValueTypeString, r_string);
}

bool KrExecContext::evalExprAsMutableString(KrExpression *node, uint16_t code, __KrString *&r_string) {
  __KrString *text;
  if (!evalExprAsString(node, code, text)) return false;
  // On success the copy has consumed the text; on failure it is still owned here, hence the
  // release below.
  if (KrStringMutableCopyAndRelease(text, r_string)) return true;
  KrValueRelease(text);
  throwError(code);
  return false;
}

// Text other than kKrTrueString, compared without case, gives false and not an error. Only a
// failed string evaluation returns false from the method itself.
bool KrExecContext::evalExprAsBooleanText(KrExpression *node, uint16_t code, bool &r_flag) {
  KrAutoValue<__KrString> text;
  if (!evalExprAsString(node, code, text.out())) return false;
  r_flag = KrStringIsEqualTo(text.get(), kKrTrueString, kKrStringOptionCompareCaseless);
  return true;
}

bool KrExecContext::evalExprAsName(KrExpression *node, uint16_t code, __KrName *&r_name) {
  return EvalReference(*this, node, code, kKrExecValueTypeName, r_name);
}

// Returns true on both paths, so it takes no error code and calls KrExpressionEvalAs directly,
// which avoids the throw in evalExprAsTyped.
bool KrExecContext::evalExprAsArrayOrEmpty(KrExpression *node, __KrArray *&r_array) {
  KrExecValue value = {};
  if (KrExpressionEvalAs(node, *this, kKrExecValueTypeArray, value)) {
    r_array = static_cast<__KrArray *>(value.valueref);
    return true;
  }
  // The failed evaluation may have changed the status, and leaving it would make the script see an
  // error that this method has chosen to absorb.
  m_status = kKrExecStatusNormal;
  // Retained so that the caller releases the shared empty array just as it would an evaluated one.
  r_array = KrValueRetain(kKrEmptyArray);
  return true;
}

bool KrExecContext::evalExprAsUInt(KrExpression *node, uint16_t code, uint32_t &r_integer) {
  return EvalInline(*this, node, code, kKrExecValueTypeUnsigned, r_integer);
}

bool KrExecContext::evalExprAsNonEmptyUInt(KrExpression *node, uint16_t code, uint32_t &r_integer) {
  // Needs no initializer, since evalExprAsNonEmptyTyped clears the slot before anything else.
  KrExecValue value;
  if (!evalExprAsNonEmptyTyped(node, code, kKrExecValueTypeUnsigned, value)) return false;
  r_integer = value.uint;
  return true;
}

bool KrExecContext::evalExprAsInt(KrExpression *node, uint16_t code, int32_t &r_integer) {
  return EvalInline(*this, node, code, kKrExecValueTypeInteger, r_integer);
}

bool KrExecContext::evalOptionalExprAsInt(KrExpression *node, int32_t fallback, uint16_t code, int32_t &r_integer) {
  return EvalOptionalInline(*this, node, fallback, code, kKrExecValueTypeInteger, r_integer);
}

bool KrExecContext::evalExprAsNonEmptyInt(KrExpression *node, uint16_t code, int32_t &r_integer) {
  KrExecValue value;
  if (!evalExprAsNonEmptyTyped(node, code, kKrExecValueTypeInteger, value)) return false;
  r_integer = value.sint;
  return true;
}

bool KrExecContext::evalExprAsBool(KrExpression *node, uint16_t code, bool &r_flag) {
  return EvalInline(*this, node, code, kKrExecValueTypeBool, r_flag);
}

bool KrExecContext::evalExprAsReal(KrExpression *node, uint16_t code, double &r_real) {
  return EvalInline(*this, node, code, kKrExecValueTypeDouble, r_real);
}

bool KrExecContext::evalExprAsPoint(KrExpression *node, uint16_t code, KrExecPoint &r_point) {
  return EvalInline(*this, node, code, kKrExecValueTypePoint, r_point);
}

bool KrExecContext::evalExprAsColor(KrExpression *node, uint16_t code, KrColor &r_color) {
  return EvalInline(*this, node, code, kKrExecValueTypeColor, r_color);
}

// A missing node and a failed colour both end as a null r_color with a true return. On success
// r_color points into r_storage, so the caller has to keep that storage alive as long as it uses
// the pointer.
bool KrExecContext::evalOptionalExprAsNullableColor(KrExpression *node, uint16_t code, KrColor &r_storage,
                                                    KrColor *&r_color) {
  r_color = nullptr;
  if (node == nullptr) return true;
  if (evalExprAsColor(node, code, r_storage))
    r_color = &r_storage;
  else
    m_status = kKrExecStatusNormal;
  return true;
}

bool KrExecContext::evalOptionalExprAsRectangle(KrExpression *node, KrExecRectangle fallback, uint16_t code,
                                                KrExecRectangle &r_rectangle) {
  return EvalOptionalInline(*this, node, fallback, code, kKrExecValueTypeRectangle, r_rectangle);
}

bool KrExecContext::evalOptionalExprAsName(KrExpression *node, __KrName *fallback, uint16_t code,
                                           __KrName *&r_name) {
  return EvalOptionalReference(*this, node, fallback, code, kKrExecValueTypeName, r_name);
}

// The fallback is copied as it stands, without the conversion that a node's value goes through.
bool KrExecContext::evalOptionalExprAsUInt(KrExpression *node, uint32_t fallback, uint16_t code,
                                           uint32_t &r_integer) {
  return EvalOptionalInline(*this, node, fallback, code, kKrExecValueTypeUnsigned, r_integer);
}

bool KrExecContext::evalOptionalExprAsReal(KrExpression *node, double fallback, uint16_t code, double &r_real) {
  return EvalOptionalInline(*this, node, fallback, code, kKrExecValueTypeDouble, r_real);
}

bool KrExecContext::evalOptionalExprAsPoint(KrExpression *node, KrExecPoint fallback, uint16_t code,
                                            KrExecPoint &r_point) {
  return EvalOptionalInline(*this, node, fallback, code, kKrExecValueTypePoint, r_point);
}
