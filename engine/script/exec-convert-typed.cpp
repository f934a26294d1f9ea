// Conversions between typed slots: a payload of one type into another,
// directly between inline numbers and through a value otherwise. The source's
// reference is taken over.
#include <cstring>

#include "engine/script/exec-context.h"
#include "engine/script/exec-convert-private.h"

namespace {

bool IsInlineNumber(uint32_t type) {
  return type == kKrExecValueTypeUnsigned || type == kKrExecValueTypeInteger || type == kKrExecValueTypeDouble ||
         type == kKrExecValueTypeFloat;
}

// A real into an inline number slot.
void StoreReal(double real, uint32_t type, KrExecValue &r_to) {
  switch (type) {
    case kKrExecValueTypeUnsigned: r_to.uint = KrExecRealToUInt32(real); break;
    case kKrExecValueTypeInteger: r_to.sint = KrExecRealToInt32(real); break;
    case kKrExecValueTypeDouble: r_to.real = real; break;
    default: r_to.single = float(real); break;
  }
  r_to.type = type;
}

// Runs a conversion to a kind's reference and stores it as the payload.
template <typename T, typename Convert>
bool IntoReference(KrExecValue &r_to, Convert convert) {
  T *result;
  if (!convert(result)) return false;
  r_to.valueref = result;
  return true;
}

}  // namespace

bool KrExecContext::convertNumber(uint32_t from_type, const KrExecValue &from, uint32_t to_type, KrExecValue &r_to) {
  const bool integer_from = from_type == kKrExecValueTypeUnsigned || from_type == kKrExecValueTypeInteger;
  const bool integer_to = to_type == kKrExecValueTypeUnsigned || to_type == kKrExecValueTypeInteger;
  if (integer_from && integer_to) {
    // Between the two integer types the bits stay as they are.
    r_to.uint = from.uint;
    r_to.type = to_type;
    return true;
  }
  double real;
  switch (from_type) {
    case kKrExecValueTypeUnsigned: real = from.uint; break;
    case kKrExecValueTypeInteger: real = from.sint; break;
    case kKrExecValueTypeDouble: real = from.real; break;
    case kKrExecValueTypeFloat: real = from.single; break;
    default: m_status = kKrExecStatusError; return false;
  }
  StoreReal(real, to_type, r_to);
  return true;
}

bool KrExecContext::convertStringToNumber(__KrValue *text, uint32_t to_type, KrExecValue &r_to) {
  double real;
  const bool ok = convertToReal(text, real);
  KrValueRelease(text);
  if (!ok) return false;
  StoreReal(real, to_type, r_to);
  return true;
}

bool KrExecContext::convertExecValue(uint32_t from_type, const KrExecValue &from, uint32_t to_type, KrExecValue &r_to) {
  if (from_type == to_type) {
    KrExecValueCopyPayload(from_type, from, r_to);
    return true;
  }
  if (IsInlineNumber(to_type)) {
    if (IsInlineNumber(from_type)) return convertNumber(from_type, from, to_type, r_to);
    if ((from_type == kKrExecValueTypeString || from_type == kKrExecValueTypeName) && from.valueref != nullptr)
      return convertStringToNumber(from.valueref, to_type, r_to);
  }
  __KrValue *value;
  if (!execValueToValue(from_type, from, value)) return false;
  return valueToExecValue(value, to_type, r_to);
}

bool KrExecContext::execValueToValue(uint32_t type, const KrExecValue &from, __KrValue *&r_value) {
  bool ok = true;
  switch (type) {
    // A slot without its reference stands for the null value.
    case kKrExecValueTypeNone:
    case kKrExecValueTypeAny:
    case kKrExecValueTypeBoolean:
    case kKrExecValueTypeString:
    case kKrExecValueTypeName:
    case kKrExecValueTypeData:
    case kKrExecValueTypeArray:
    case kKrExecValueTypeNumber:
      r_value = from.valueref != nullptr ? from.valueref : KrValueRetain(kKrNull);
      return true;
    case kKrExecValueTypeUnsigned: {
      __KrNumber *number;
      ok = KrNumberCreateWithUnsignedInteger(from.uint, number);
      r_value = number;
      break;
    }
    case kKrExecValueTypeInteger: {
      __KrNumber *number;
      ok = KrNumberCreateWithInteger(from.sint, number);
      r_value = number;
      break;
    }
    case kKrExecValueTypeBool: r_value = KrValueRetain(from.boolean ? kKrTrue : kKrFalse); return true;
    case kKrExecValueTypeDouble:
    case kKrExecValueTypeFloat: {
      __KrNumber *number;
      ok = KrNumberCreateWithReal(type == kKrExecValueTypeDouble ? from.real : from.single, number);
      r_value = number;
      break;
    }
    case kKrExecValueTypeChar: {
      __KrString *text;
      ok = KrStringCreateWithNativeChars(&from.character, 1, text);
      r_value = text;
      break;
    }
    case kKrExecValueTypePoint: {
      const KrExecPoint point = KrExecValueGetPoint(from);
      __KrString *text;
      ok = KrStringFormat(text, "%d,%d", point.x, point.y);
      r_value = text;
      break;
    }
    case kKrExecValueTypeColor: {
      __KrString *text;
      ok = formatColor(KrExecValueGetColor(from), text);
      r_value = text;
      break;
    }
    case kKrExecValueTypeRectangle: {
      const KrExecRectangle rectangle = KrExecValueGetRectangle(from);
      __KrString *text;
      ok = KrStringFormat(text, "%d,%d,%d,%d", rectangle.x, rectangle.y, rectangle.x + rectangle.width,
                          rectangle.y + rectangle.height);
      r_value = text;
      break;
    }
    default: ok = false; break;
  }
  if (!ok) m_status = kKrExecStatusError;
  return ok;
}

bool KrExecContext::valueToExecValue(__KrValue *value, uint32_t type, KrExecValue &r_to) {
  KrAutoValue<> held(value);
  bool ok;
  switch (type) {
    case kKrExecValueTypeNone:
      r_to.valueref = nullptr;
      ok = true;
      break;
    case kKrExecValueTypeAny:
      r_to.valueref = held.take();
      ok = true;
      break;
    case kKrExecValueTypeBoolean: ok = convertToBoolean(value, r_to.valueref); break;
    case kKrExecValueTypeString:
      ok = IntoReference<__KrString>(r_to, [&](auto &r) { return convertToString(value, r); });
      break;
    case kKrExecValueTypeName:
      ok = IntoReference<__KrName>(r_to, [&](auto &r) { return convertToName(value, r); });
      break;
    case kKrExecValueTypeData:
      ok = IntoReference<__KrData>(r_to, [&](auto &r) { return convertToData(value, r); });
      break;
    case kKrExecValueTypeArray:
      ok = IntoReference<__KrArray>(r_to, [&](auto &r) { return convertToArray(value, r); });
      break;
    case kKrExecValueTypeNumber:
      ok = IntoReference<__KrNumber>(r_to, [&](auto &r) { return convertToNumber(value, r); });
      break;
    case kKrExecValueTypeUnsigned: ok = convertToUInt32(value, r_to.uint); break;
    case kKrExecValueTypeInteger: ok = convertToInt32(value, r_to.sint); break;
    case kKrExecValueTypeBool: ok = convertToBool(value, r_to.boolean); break;
    case kKrExecValueTypeDouble: ok = convertToReal(value, r_to.real); break;
    case kKrExecValueTypeFloat: {
      double real;
      ok = convertToReal(value, real);
      r_to.single = float(real);
      break;
    }
    case kKrExecValueTypeChar: ok = convertToChar(value, r_to.character); break;
    case kKrExecValueTypePoint: {
      KrExecPoint point;
      ok = convertToPoint(value, point);
      if (ok) KrExecValueSetPoint(r_to, point);
      break;
    }
    case kKrExecValueTypeColor: {
      KrColor color;
      ok = convertToColor(value, color);
      if (ok) KrExecValueSetColor(r_to, color);
      break;
    }
    case kKrExecValueTypeRectangle: {
      KrExecRectangle rectangle;
      ok = convertToRectangle(value, rectangle);
      if (ok) KrExecValueSetRectangle(r_to, rectangle);
      break;
    }
    default: ok = false; break;
  }
  if (!ok) {
    m_status = kKrExecStatusError;
    r_to.valueref = nullptr;
    r_to.type = kKrExecValueTypeNone;
    return false;
  }
  r_to.type = type;
  return true;
}

bool KrExecContext::convertToNumberOrArray(KrExecValue &x_value) {
  switch (x_value.type) {
    case kKrExecValueTypeNone:
      KrExecValueRelease(x_value);
      x_value.real = 0;
      x_value.type = kKrExecValueTypeDouble;
      return true;
    case kKrExecValueTypeArray:
    case kKrExecValueTypeDouble: return true;
    case kKrExecValueTypeUnsigned:
    case kKrExecValueTypeInteger:
    case kKrExecValueTypeFloat: return convertNumber(x_value.type, x_value, kKrExecValueTypeDouble, x_value);
    case kKrExecValueTypeAny:
    case kKrExecValueTypeBoolean:
    case kKrExecValueTypeString:
    case kKrExecValueTypeName:
    case kKrExecValueTypeData:
    case kKrExecValueTypeNumber: {
      const KrExecStatus status = m_status;
      __KrValue *value = x_value.valueref;
      double real;
      if (convertToReal(value, real)) {
        KrValueRelease(value);
        x_value.real = real;
        x_value.type = kKrExecValueTypeDouble;
        return true;
      }
      m_status = status;
      __KrArray *array;
      if (!convertToArray(value, array, true)) return false;
      KrValueRelease(value);
      x_value.valueref = array;
      x_value.type = kKrExecValueTypeArray;
      return true;
    }
    default: m_status = kKrExecStatusError; return false;
  }
}
