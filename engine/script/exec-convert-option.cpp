// Typed options read out of an array under a key: a missing key answers false
// (or the form's default) without touching the status; a present element is
// converted as the option asks.
#include "engine/runtime/path.h"
#include "engine/script/exec-context.h"
#include "engine/script/property-row.h"

namespace {

// The element under the key, borrowed; false when there is none.
bool Fetch(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found, __KrValue *&r_element) {
  r_found = array != nullptr && KrArrayFetchValue(array, case_sensitive, key, r_element);
  return r_found;
}

// The lines of the text as an array indexed from 1, each line passed through
// make (which may replace it) first.
template <typename Make>
bool LinesToArray(__KrString *text, __KrArray *&r_array, Make make) {
  uint32_t count;
  __KrString **lines;
  if (!KrStringSplitToStrings(text, '\n', count, lines)) return false;
  KrAutoValue<__KrArray> array;
  bool ok = KrArrayCreateMutable(array.out());
  for (uint32_t index = 0; ok && index < count; ++index) {
    KrAutoValue<__KrString> line;
    ok = make(lines[index], line.out()) && KrArrayStoreValueAtIndex(array.get(), int32_t(index + 1), line.get());
  }
  for (uint32_t index = 0; index < count; ++index) KrValueRelease(lines[index]);
  KrMemoryDeleteArray(lines);
  if (!ok) return false;
  r_array = array.take();
  return true;
}

bool SameLine(__KrString *line, __KrString *&r_line) {
  r_line = KrValueRetain(line);
  return true;
}

}  // namespace

bool KrExecContext::fetchBooleanOption(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found,
                                       bool &r_flag) {
  __KrValue *element;
  return Fetch(array, key, case_sensitive, r_found, element) && convertToBool(element, r_flag);
}

bool KrExecContext::fetchStringOption(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found,
                                      __KrString *&r_string) {
  __KrValue *element;
  return Fetch(array, key, case_sensitive, r_found, element) && convertToString(element, r_string);
}

bool KrExecContext::fetchNumberOption(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found,
                                      __KrNumber *&r_number) {
  __KrValue *element;
  return Fetch(array, key, case_sensitive, r_found, element) && convertToNumber(element, r_number);
}

bool KrExecContext::fetchInt32Option(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found,
                                     int32_t &r_integer) {
  __KrValue *element;
  return Fetch(array, key, case_sensitive, r_found, element) && convertToInt32(element, r_integer);
}

bool KrExecContext::fetchUInt32Option(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found,
                                      uint32_t &r_integer) {
  __KrValue *element;
  return Fetch(array, key, case_sensitive, r_found, element) && convertToUInt32(element, r_integer);
}

bool KrExecContext::fetchRealOption(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found,
                                    double &r_real) {
  __KrValue *element;
  return Fetch(array, key, case_sensitive, r_found, element) && convertToReal(element, r_real);
}

bool KrExecContext::fetchArrayOption(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found,
                                     __KrArray *&r_value) {
  __KrValue *element;
  return Fetch(array, key, case_sensitive, r_found, element) && convertToArray(element, r_value);
}

bool KrExecContext::fetchLinesOption(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found,
                                     __KrArray *&r_lines) {
  KrAutoValue<__KrString> text;
  if (!fetchStringOption(array, key, case_sensitive, r_found, text.out())) return false;
  if (LinesToArray(text.get(), r_lines, SameLine)) return true;
  m_status = kKrExecStatusError;
  return false;
}

bool KrExecContext::fetchPathOption(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found,
                                    __KrString *&r_path) {
  KrAutoValue<__KrString> text;
  if (!fetchStringOption(array, key, case_sensitive, r_found, text.out())) return false;
  if (KrPathResolve(text.get(), r_path)) return true;
  m_status = kKrExecStatusError;
  return false;
}

bool KrExecContext::fetchPathsOption(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found,
                                     __KrArray *&r_paths) {
  KrAutoValue<__KrString> text;
  if (!fetchStringOption(array, key, case_sensitive, r_found, text.out())) return false;
  if (LinesToArray(text.get(), r_paths, KrPathResolve)) return true;
  m_status = kKrExecStatusError;
  return false;
}

bool KrExecContext::fetchEnumOption(__KrArray *array, __KrName *key, bool case_sensitive, const KrEnumTypeInfo &type,
                                    bool &r_found, uint32_t &r_value) {
  __KrValue *element;
  return Fetch(array, key, case_sensitive, r_found, element) && parseEnum(type, element, r_value);
}

namespace {

// A plain fetch with the form's default for a missing key.
template <typename T, typename FetchOption>
bool WithDefault(T fallback, T &r_value, FetchOption fetch) {
  bool found;
  if (fetch(found)) return true;
  if (found) return false;
  r_value = fallback;
  return true;
}

template <typename T, typename FetchOption>
bool WithEmpty(T *empty, T *&r_value, FetchOption fetch) {
  bool found;
  if (fetch(found)) return true;
  if (found) return false;
  r_value = KrValueRetain(empty);
  return true;
}

}  // namespace

bool KrExecContext::fetchBooleanOptionOrFalse(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_flag) {
  return WithDefault(false, r_flag,
                     [&](bool &r_found) { return fetchBooleanOption(array, key, case_sensitive, r_found, r_flag); });
}

bool KrExecContext::fetchStringOptionOrEmpty(__KrArray *array, __KrName *key, bool case_sensitive,
                                             __KrString *&r_string) {
  return WithEmpty(kKrEmptyString, r_string,
                   [&](bool &r_found) { return fetchStringOption(array, key, case_sensitive, r_found, r_string); });
}

bool KrExecContext::fetchLinesOptionOrEmpty(__KrArray *array, __KrName *key, bool case_sensitive, __KrArray *&r_lines) {
  return WithEmpty(kKrEmptyArray, r_lines,
                   [&](bool &r_found) { return fetchLinesOption(array, key, case_sensitive, r_found, r_lines); });
}

bool KrExecContext::fetchPathOptionOrEmpty(__KrArray *array, __KrName *key, bool case_sensitive, __KrString *&r_path) {
  return WithEmpty(kKrEmptyString, r_path,
                   [&](bool &r_found) { return fetchPathOption(array, key, case_sensitive, r_found, r_path); });
}

bool KrExecContext::fetchPathsOptionOrEmpty(__KrArray *array, __KrName *key, bool case_sensitive, __KrArray *&r_paths) {
  return WithEmpty(kKrEmptyArray, r_paths,
                   [&](bool &r_found) { return fetchPathsOption(array, key, case_sensitive, r_found, r_paths); });
}

bool KrExecContext::fetchArrayOptionOrEmpty(__KrArray *array, __KrName *key, bool case_sensitive, __KrArray *&r_value) {
  return WithEmpty(kKrEmptyArray, r_value,
                   [&](bool &r_found) { return fetchArrayOption(array, key, case_sensitive, r_found, r_value); });
}
