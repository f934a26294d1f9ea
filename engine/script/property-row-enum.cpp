// Enumerations and sets of property rows: names against stored values.
#include <cstring>

#include "engine/script/exec-convert-private.h"
#include "engine/script/exec-errors.h"
#include "engine/script/property-row.h"

// The first row with the value wins, so where names share a value the preferred one must come
// first. Hidden rows are used here, although parseEnum refuses their names.
bool KrExecContext::formatEnum(const KrEnumTypeInfo &type, uint32_t value, KrExecValue &r_value) {
  // A value no row has reads as empty: the tables hold a row for every value
  // their getters produce.
  const char *name = "";
  for (uint32_t index = 0; index < type.count; ++index) {
    if (type.rows[index].value == value) {
      name = type.rows[index].name;
      break;
    }
  }
  __KrString *text = nullptr;
  const bool made = KrStringCreateWithCString(name, text);
  return KrExecSetText(*this, made, text, r_value);
}

// Matches without regard to case and skips hidden rows. r_value is written only on a match.
bool KrExecContext::parseEnum(const KrEnumTypeInfo &type, __KrValue *value, uint32_t &r_value) {
  KrAutoValue<__KrString> text;
  if (!convertToString(value, text.out())) return false;
  for (uint32_t index = 0; index < type.count; ++index) {
    const KrEnumTypeInfoRow &row = type.rows[index];
    if (!row.hidden && KrStringIsEqualToCString(text.get(), row.name, kKrStringOptionCompareCaselessNonliteral)) {
      r_value = row.value;
      return true;
    }
  }
  throwError(kKrExecErrorPropertyNotAnEnumValue);
  return false;
}

// A row's value is a bit number, not a mask: bits 5 (binary 101) lists the rows with values 0 and
// 2, in table order.
bool KrExecContext::formatSet(const KrEnumTypeInfo &type, uint32_t bits, KrExecValue &r_value) {
  KrAutoValue<__KrList> list;
  bool ok = KrListCreateMutable(',', list.out());
  for (uint32_t index = 0; ok && index < type.count; ++index) {
    const KrEnumTypeInfoRow &row = type.rows[index];
    // The remainder keeps the shift below 32, as a wider one is undefined.
    if ((bits & (1u << (row.value % 32))) != 0) ok = KrListAppendNativeChars(list.get(), row.name, strlen(row.name));
  }
  __KrString *text = nullptr;
  const bool made = ok && KrListCopyAsString(list.get(), text);
  return KrExecSetText(*this, made, text, r_value);
}

// Names must match exactly, including case. A repeated name sets the same bit again, and one that
// matches no row adds nothing and raises no error.
bool KrExecContext::parseSet(const KrEnumTypeInfo &type, __KrValue *value, uint32_t &r_bits) {
  KrAutoValue<__KrString> text;
  if (!convertToString(value, text.out())) return false;
  uint32_t count;
  __KrString **items;
  if (!KrStringSplitToStrings(text.get(), ',', count, items)) {
    m_status = kKrExecStatusError;
    return false;
  }
  uint32_t bits = 0;
  for (uint32_t item = 0; item < count; ++item) {
    for (uint32_t index = 0; index < type.count; ++index) {
      if (KrStringIsEqualToCString(items[item], type.rows[index].name, kKrStringOptionCompareExact)) {
        bits |= 1u << (type.rows[index].value % 32);
        break;
      }
    }
    // Each string and then the array itself belong to this function, so both are freed.
    KrValueRelease(items[item]);
  }
  KrMemoryDeleteArray(items);
  r_bits = bits;
  return true;
}
