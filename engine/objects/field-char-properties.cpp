// The rows of the character properties of a field's chunks, the field's
// flaggedRanges, and the "Interface.FieldRanges" value type they share with
// pageRanges.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/objects/field-properties.h"
#include "engine/objects/interface-value-types.h"
#include "engine/script/exec-errors.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

// An optional sign and at least one digit from x_index on, blanks before
// it skipped; false past 32 bits.
bool ReadInteger(__KrString *text, uint32_t length, uint32_t &x_index, int32_t &r_value) {
  while (x_index < length && KrStringGetCharAtIndex(text, x_index) == u' ') x_index++;
  bool negative = false;
  if (x_index < length && (KrStringGetCharAtIndex(text, x_index) == u'-' ||
                           KrStringGetCharAtIndex(text, x_index) == u'+')) {
    negative = KrStringGetCharAtIndex(text, x_index) == u'-';
    x_index++;
  }
  int64_t value = 0;
  const uint32_t first = x_index;
  for (; x_index < length; x_index++) {
    const char16_t unit = KrStringGetCharAtIndex(text, x_index);
    if (unit < u'0' || unit > u'9') break;
    value = value * 10 + (unit - u'0');
    if (value > int64_t(INT32_MAX) + 1) return false;
  }
  if (x_index == first) return false;
  value = negative ? -value : value;
  if (value > INT32_MAX) return false;
  r_value = int32_t(value);
  return true;
}

bool ParseFieldRanges(KrExecContext &context, __KrString *text, void *r_storage) {
  KrFieldRanges &ranges = *static_cast<KrFieldRanges *>(r_storage);
  ranges = {0, nullptr};
  const uint32_t length = KrStringGetLength(text);
  std::vector<KrFieldRange> pairs;
  for (uint32_t start = 0; start < length;) {
    uint32_t end = start;
    while (end < length && KrStringGetCharAtIndex(text, end) != u'\n') end++;
    if (end > start) {
      KrAutoValue<__KrString> line;
      KrFieldRange pair;
      if (!KrStringCopySubstring(text, {start, end - start}, line.out())) return context.dropErrorAndFail();
      if (!KrStringParseIntegerPair(line.get(), pair.from, pair.to)) {
        context.throwError(kKrExecErrorPropertyNoConversion, line.get());
        return false;
      }
      pairs.push_back(pair);
    }
    start = end + 1;
  }
  if (pairs.empty()) return true;
  if (!KrMemoryNewArray(uint32_t(pairs.size()), ranges.ranges)) return context.dropErrorAndFail();
  ranges.count = uint32_t(pairs.size());
  std::copy(pairs.begin(), pairs.end(), ranges.ranges);
  return true;
}

bool FormatFieldRanges(KrExecContext &context, void *storage, KrExecValue &r_value) {
  const KrFieldRanges &ranges = *static_cast<const KrFieldRanges *>(storage);
  std::string text;
  for (uint32_t i = 0; i < ranges.count; i++) {
    if (i != 0) text += '\n';
    text += std::to_string(ranges.ranges[i].from) + ',' + std::to_string(ranges.ranges[i].to);
  }
  __KrString *made = nullptr;
  return KrInterfaceFormatText(context, KrStringCreateWithCString(text.c_str(), made), made, r_value);
}

void FreeFieldRanges(KrExecContext &, void *storage) {
  KrFieldRanges &ranges = *static_cast<KrFieldRanges *>(storage);
  KrMemoryDeleteArray(ranges.ranges);
  ranges = {0, nullptr};
}

}  // namespace

bool KrStringParseIntegerPair(__KrString *text, int32_t &r_first, int32_t &r_second) {
  const uint32_t length = KrStringGetLength(text);
  uint32_t index = 0;
  if (!ReadInteger(text, length, index, r_first)) return false;
  while (index < length && KrStringGetCharAtIndex(text, index) == u' ') index++;
  if (index >= length || KrStringGetCharAtIndex(text, index) != u',') return false;
  index++;
  if (!ReadInteger(text, length, index, r_second)) return false;
  while (index < length && KrStringGetCharAtIndex(text, index) == u' ') index++;
  return index == length;
}

const KrCustomTypeInfo kKrFieldRangesTypeInfo = {"Interface.FieldRanges", sizeof(KrFieldRanges), ParseFieldRanges,
                                                 FormatFieldRanges, FreeFieldRanges};

const KrPropertyTable kKrFieldCharPropertyTable = {&kKrFieldLinePropertyTable, 0, nullptr};
