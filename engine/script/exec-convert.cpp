// Conversions of a script value into each kind a command may ask for. The
// value is borrowed; a failure sets the context's status to 0 and records
// nothing, the caller deciding which error it is.
#include <cmath>

#include "engine/runtime/number-format.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-convert-private.h"

namespace {

// The text of a string or a name, borrowed; null for other kinds.
__KrString *TextOf(__KrValue *value) {
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeString: return static_cast<__KrString *>(value);
    case kKrValueTypeCodeName: return KrNameGetString(static_cast<__KrName *>(value));
    default: return nullptr;
  }
}

bool DataAsText(__KrData *data, __KrString *&r_text) {
  return KrStringCreateWithNativeChars(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data),
                                       r_text);
}

}  // namespace

bool KrExecContext::convertToBoolean(__KrValue *value, __KrValue *&r_boolean) {
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeBoolean: r_boolean = KrValueRetain(value); return true;
    case kKrValueTypeCodeString:
    case kKrValueTypeCodeName: {
      __KrString *text = TextOf(value);
      if (KrStringIsEqualTo(text, kKrTrueString, kKrStringOptionCompareCaselessNonliteral)) {
        r_boolean = KrValueRetain(kKrTrue);
        return true;
      }
      if (KrStringIsEqualTo(text, kKrFalseString, kKrStringOptionCompareCaselessNonliteral)) {
        r_boolean = KrValueRetain(kKrFalse);
        return true;
      }
      break;
    }
    case kKrValueTypeCodeData: {
      KrAutoValue<__KrString> text;
      if (DataAsText(static_cast<__KrData *>(value), text.out())) return convertToBoolean(text.get(), r_boolean);
      break;
    }
    default: break;
  }
  m_status = kKrExecStatusError;
  return false;
}

bool KrExecContext::convertToString(__KrValue *value, __KrString *&r_string) {
  bool ok = false;
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeNull:
    case kKrValueTypeCodeArray: r_string = KrValueRetain(kKrEmptyString); return true;
    case kKrValueTypeCodeBoolean:
      r_string = KrValueRetain(value == kKrTrue ? kKrTrueString : kKrFalseString);
      return true;
    case kKrValueTypeCodeNumber: {
      __KrNumber *number = static_cast<__KrNumber *>(value);
      int32_t index;
      if (!KrExecNumberIsIndex(number, index)) return formatReal(KrNumberFetchAsReal(number), r_string);
      ok = KrStringFormat(r_string, "%d", index) &&
           KrStringSetNumericValue(r_string, KrNumberFetchAsReal(number));
      break;
    }
    case kKrValueTypeCodeName: r_string = KrValueRetain(KrNameGetString(static_cast<__KrName *>(value))); return true;
    case kKrValueTypeCodeString: ok = KrStringCopy(static_cast<__KrString *>(value), r_string); break;
    case kKrValueTypeCodeData: ok = DataAsText(static_cast<__KrData *>(value), r_string); break;
    case kKrValueTypeCodeList: ok = KrListCopyAsString(static_cast<__KrList *>(value), r_string); break;
    default: break;
  }
  if (!ok) m_status = kKrExecStatusError;
  return ok;
}

bool KrExecContext::convertToMutableString(__KrValue *value, __KrString *&r_string) {
  KrAutoValue<__KrString> text;
  if (!convertToString(value, text.out())) return false;
  if (KrStringMutableCopy(text.get(), r_string)) return true;
  m_status = kKrExecStatusError;
  return false;
}

bool KrExecContext::convertToData(__KrValue *value, __KrData *&r_data) {
  if (KrValueGetTypeCode(value) == kKrValueTypeCodeData) {
    r_data = KrValueRetain(static_cast<__KrData *>(value));
    return true;
  }
  KrAutoValue<__KrString> text;
  if (!convertToString(value, text.out())) return false;
  if (KrDataConvertStringToData(text.get(), r_data)) return true;
  m_status = kKrExecStatusError;
  return false;
}

bool KrExecContext::convertToName(__KrValue *value, __KrName *&r_name) {
  bool ok;
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeName: r_name = KrValueRetain(static_cast<__KrName *>(value)); return true;
    case kKrValueTypeCodeString: ok = KrNameCreate(static_cast<__KrString *>(value), r_name); break;
    case kKrValueTypeCodeNumber: {
      int32_t index;
      if (KrExecNumberIsIndex(static_cast<__KrNumber *>(value), index)) {
        ok = KrNameCreateWithIndex(index, r_name);
        break;
      }
    }
      [[fallthrough]];
    default: {
      KrAutoValue<__KrString> text;
      if (!convertToString(value, text.out())) return false;
      ok = KrNameCreate(text.get(), r_name);
      break;
    }
  }
  if (!ok) m_status = kKrExecStatusError;
  return ok;
}

bool KrExecContext::convertToNumber(__KrValue *value, __KrNumber *&r_number) {
  const bool octal = getConvertOctals();
  double real = 0;
  bool ok = false;
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeNull: ok = true; break;
    case kKrValueTypeCodeNumber: r_number = KrValueRetain(static_cast<__KrNumber *>(value)); return true;
    case kKrValueTypeCodeString:
    case kKrValueTypeCodeName: {
      __KrString *text = TextOf(value);
      if (KrStringIsEmpty(text) || KrStringGetNumericValue(text, real)) {
        ok = true;
        break;
      }
      ok = KrStringToNumber(text, real, octal);
      // An octal reading depends on the option, so only decimal ones are kept;
      // a text that keeps no cache is only slower.
      if (ok && !octal) (void)KrStringSetNumericValue(text, real);
      break;
    }
    case kKrValueTypeCodeData: {
      KrAutoValue<__KrString> text;
      ok = DataAsText(static_cast<__KrData *>(value), text.out()) && KrStringToNumber(text.get(), real, octal);
      break;
    }
    default: break;
  }
  if (ok && KrNumberCreateWithReal(real, r_number)) return true;
  m_status = kKrExecStatusError;
  return false;
}

bool KrExecContext::convertToArray(__KrValue *value, __KrArray *&r_array, bool strict) {
  if (KrValueGetTypeCode(value) == kKrValueTypeCodeArray) {
    r_array = KrValueRetain(static_cast<__KrArray *>(value));
    return true;
  }
  if (KrValueIsEmpty(value)) {
    r_array = KrValueRetain(kKrEmptyArray);
    return true;
  }
  if (!strict) {
    KrAutoValue<__KrString> text;
    if (convertToString(value, text.out())) {
      r_array = KrValueRetain(kKrEmptyArray);
      return true;
    }
  }
  m_status = kKrExecStatusError;
  return false;
}

bool KrExecContext::convertToBool(__KrValue *value, bool &r_flag) {
  if (value == kKrTrue) {
    r_flag = true;
    return true;
  }
  KrAutoValue<> boolean;
  if (!convertToBoolean(value, boolean.out())) return false;
  r_flag = boolean.get() == kKrTrue;
  return true;
}

namespace {

// Converts through a number and reads it out with fetch.
template <typename T>
bool ThroughNumber(KrExecContext &context, __KrValue *value, T (*fetch)(__KrNumber *), T &r_result) {
  KrAutoValue<__KrNumber> number;
  if (!context.convertToNumber(value, number.out())) return false;
  r_result = fetch(number.get());
  return true;
}

}  // namespace

bool KrExecContext::convertToReal(__KrValue *value, double &r_real) {
  return ThroughNumber(*this, value, KrNumberFetchAsReal, r_real);
}

bool KrExecContext::convertToInt32(__KrValue *value, int32_t &r_integer) {
  return ThroughNumber(*this, value, KrNumberFetchAsInteger, r_integer);
}

bool KrExecContext::convertToUInt32(__KrValue *value, uint32_t &r_integer) {
  return ThroughNumber(*this, value, KrNumberFetchAsUnsignedInteger, r_integer);
}

bool KrExecContext::convertToChar(__KrValue *value, char &r_char) {
  KrAutoValue<__KrString> text;
  if (!convertToString(value, text.out())) return false;
  const uint32_t length = KrStringGetLength(text.get());
  if (length > 1) {
    m_status = kKrExecStatusError;
    return false;
  }
  r_char = length == 0 ? '\0' : KrStringGetNativeCharAtIndex(text.get(), 0);
  return true;
}

bool KrExecContext::convertToPoint(__KrValue *value, KrExecPoint &r_point) {
  KrAutoValue<__KrString> text;
  if (!convertToString(value, text.out())) return false;
  if (KrStringToPoint(text.get(), r_point.x, r_point.y)) return true;
  m_status = kKrExecStatusError;
  return false;
}

namespace {

// Left, top, right, bottom into x, y, width and height; a script rectangle is
// at least one pixel each way, the try form keeps what the text says.
bool TextToRectangle(__KrString *text, bool at_least_one, KrExecRectangle &r_rectangle) {
  int16_t left, top, right, bottom;
  if (!KrStringToRect(text, left, top, right, bottom)) return false;
  int32_t width = int32_t(right) - left;
  int32_t height = int32_t(bottom) - top;
  if (at_least_one) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
  }
  r_rectangle = KrExecRectangle{left, top, uint16_t(width), uint16_t(height)};
  return true;
}

}  // namespace

bool KrExecContext::convertToRectangle(__KrValue *value, KrExecRectangle &r_rectangle) {
  KrAutoValue<__KrString> text;
  if (!convertToString(value, text.out())) return false;
  if (TextToRectangle(text.get(), true, r_rectangle)) return true;
  m_status = kKrExecStatusError;
  return false;
}

bool KrExecContext::convertToColor(__KrValue *value, KrColor &r_color) {
  KrAutoValue<__KrString> text;
  if (!convertToString(value, text.out())) return false;
  if (KrTheExecColorParser != nullptr && KrTheExecColorParser(text.get(), r_color)) return true;
  m_status = kKrExecStatusError;
  return false;
}

namespace {

// Runs a conversion with its failure kept in a flag: the status is put back.
template <typename Convert>
bool Try(KrExecContext &context, bool &r_converted, Convert convert) {
  const KrExecStatus status = context.getStatus();
  r_converted = convert();
  context.setStatus(status);
  return true;
}

}  // namespace

bool KrExecContext::tryConvertToUInt32(__KrValue *value, bool &r_converted, uint32_t &r_integer) {
  return Try(*this, r_converted, [&] { return convertToUInt32(value, r_integer); });
}

bool KrExecContext::tryConvertToReal(__KrValue *value, bool &r_converted, double &r_real) {
  return Try(*this, r_converted, [&] { return convertToReal(value, r_real); });
}

bool KrExecContext::tryConvertToPoint(__KrValue *value, bool &r_converted, KrExecPoint &r_point) {
  return Try(*this, r_converted, [&] { return convertToPoint(value, r_point); });
}

bool KrExecContext::tryConvertToRectangle(__KrValue *value, bool &r_converted, KrExecRectangle &r_rectangle) {
  return Try(*this, r_converted, [&] {
    KrAutoValue<__KrString> text;
    return convertToString(value, text.out()) && TextToRectangle(text.get(), false, r_rectangle);
  });
}

bool KrExecContext::tryConvertToColor(__KrValue *value, bool &r_converted, KrColor &r_color) {
  return Try(*this, r_converted, [&] { return convertToColor(value, r_color); });
}
