// Lists of property storage against delimited text: joining strings,
// points, reals and integers, and splitting text back into them.
#include <type_traits>

#include "engine/runtime/number-format.h"
#include "engine/script/property-row.h"

namespace {

// Appends each element's text through the list builder and copies it out.
template <typename T, typename Append>
bool Join(const T *elements, uint32_t count, char delimiter, __KrString *&r_text, Append append) {
  if (count == 0) {
    r_text = KrValueRetain(kKrEmptyString);
    return true;
  }
  KrAutoValue<__KrList> list;
  if (!KrListCreateMutable(delimiter, list.out())) return false;
  for (uint32_t index = 0; index < count; ++index)
    if (!append(list.get(), elements[index])) return false;
  return KrListCopyAsString(list.get(), r_text);
}

// Walks the items of the text between delimiters; a final delimiter starts
// no item. parse(text, range, r_element) reads one item.
template <typename T, typename Parse>
bool Split(__KrString *text, char delimiter, uint32_t &r_count, T *&r_elements, Parse parse) {
  r_count = 0;
  r_elements = nullptr;
  const uint32_t length = KrStringGetLength(text);
  const uint32_t items =
      length == 0
          ? 0
          : KrStringCountChar(text, KrRange{0, length - 1}, uint8_t(delimiter), kKrStringOptionCompareExact) + 1;
  T *elements = nullptr;
  bool ok = items == 0 || KrMemoryNewArray(items, elements);
  uint32_t count = 0;
  for (uint32_t start = 0; ok && count < items; ++count) {
    uint32_t stop;
    if (!KrStringFirstIndexOfChar(text, uint8_t(delimiter), start, kKrStringOptionCompareExact, stop)) stop = length;
    ok = parse(text, KrRange{start, stop - start}, elements[count]);
    start = stop + 1;
  }
  if (!ok) {
    // The element that failed holds nothing.
    if constexpr (std::is_pointer_v<T>)
      for (uint32_t index = 0; index + 1 < count; ++index) KrValueRelease(elements[index]);
    KrMemoryDeleteArray(elements);
    return false;
  }
  r_count = count;
  r_elements = elements;
  return true;
}

// Reads one item as a number through the engine's parsers.
template <typename Read>
bool ParseItem(__KrString *text, KrRange range, Read read) {
  if (range.length == 0) return true;
  KrAutoValue<__KrString> item;
  return KrStringCopySubstring(text, range, item.out()) && read(item.get());
}

}  // namespace

bool KrStringJoinValues(__KrValue *const *values, uint32_t count, char delimiter, __KrString *&r_text) {
  return Join(values, count, delimiter, r_text, [](__KrList *list, __KrValue *value) {
    return KrListAppend(list, value != nullptr ? value : kKrEmptyString);
  });
}

bool KrStringJoinPoints(const KrExecPoint *points, uint32_t count, char delimiter, __KrString *&r_text) {
  return Join(points, count, delimiter, r_text, [](__KrList *list, KrExecPoint point) {
    if (KrPointIsBreak(point)) return KrListAppendNativeChars(list, "", 0);
    return KrListAppendFormat(list, "%d,%d", point.x, point.y);
  });
}

bool KrStringJoinReals(const double *reals, uint32_t count, char delimiter, __KrString *&r_text) {
  return Join(reals, count, delimiter, r_text,
              [](__KrList *list, double real) { return KrListAppendFormat(list, "%f", real); });
}

bool KrStringJoinInt32s(const int32_t *integers, uint32_t count, char delimiter, __KrString *&r_text) {
  return Join(integers, count, delimiter, r_text,
              [](__KrList *list, int32_t integer) { return KrListAppendFormat(list, "%d", integer); });
}

bool KrStringSplitToReals(__KrString *text, char delimiter, uint32_t &r_count, double *&r_reals) {
  return Split(text, delimiter, r_count, r_reals, [](__KrString *text, KrRange range, double &r_real) {
    r_real = 0;
    return ParseItem(text, range, [&](__KrString *item) { return KrStringToNumber(item, r_real, false); });
  });
}

bool KrStringSplitToInt32s(__KrString *text, char delimiter, uint32_t &r_count, int32_t *&r_integers) {
  return Split(text, delimiter, r_count, r_integers, [](__KrString *text, KrRange range, int32_t &r_integer) {
    r_integer = 0;
    return ParseItem(text, range, [&](__KrString *item) { return KrStringToInt32(item, r_integer); });
  });
}

bool KrStringSplitToPoints(__KrString *text, char delimiter, uint32_t &r_count, KrExecPoint *&r_points) {
  return Split(text, delimiter, r_count, r_points, [](__KrString *text, KrRange range, KrExecPoint &r_point) {
    r_point = kKrBreakPoint;
    return ParseItem(text, range, [&](__KrString *item) { return KrStringToPoint(item, r_point.x, r_point.y); });
  });
}

bool KrStringSplitToStrings(__KrString *text, char delimiter, uint32_t &r_count, __KrString **&r_strings) {
  return Split(text, delimiter, r_count, r_strings, [](__KrString *text, KrRange range, __KrString *&r_string) {
    r_string = nullptr;
    return KrStringCopySubstring(text, range, r_string);
  });
}
