// The small text formatters of numbers and colours.
#include "engine/runtime/geometry.h"
#include "engine/runtime/number-format.h"
#include "engine/script/exec-context.h"

bool KrExecContext::formatReal(double real, __KrString *&r_string) {
  if (KrNumberToStringWithFormat(real, m_number_format_width, m_number_format_precision, m_number_format_trailing,
                                 r_string))
    return true;
  m_status = kKrExecStatusError;
  return false;
}

bool KrExecContext::formatUInt32(uint32_t integer, __KrString *&r_string) {
  if (KrStringFormat(r_string, "%u", integer)) return true;
  m_status = kKrExecStatusError;
  return false;
}

bool KrExecContext::formatInt32(int32_t integer, __KrString *&r_string) {
  if (KrStringFormat(r_string, "%d", integer)) return true;
  m_status = kKrExecStatusError;
  return false;
}

bool KrExecContext::formatColor(KrColor color, __KrString *&r_string) {
  if (KrColorFormat(color, r_string)) return true;
  m_status = kKrExecStatusError;
  return false;
}
