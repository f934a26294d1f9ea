// Arrays into text: combine the pairs in key order with one or two
// delimiters, the values by row, the column texts back into a table, and the
// keys of a set.
#include <algorithm>
#include <vector>

#include "engine/exec/arrays-private.h"
#include "engine/exec/arrays.h"

namespace {

struct Entry {
  __KrName *key;
  __KrValue *value;
};

// The entries ordered by key text compared unit by unit, case significant,
// so that the key 10 comes before the key 2.
std::vector<Entry> SortedByKeyText(__KrArray *array) {
  std::vector<Entry> entries;
  entries.reserve(KrArrayGetCount(array));
  (void)KrArraysEachEntry(array, [&](__KrName *key, __KrValue *value) {
    entries.push_back({key, value});
    return true;
  });
  std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
    return KrStringCompareTo(KrNameGetString(a.key), KrNameGetString(b.key), kKrStringOptionCompareExact) < 0;
  });
  return entries;
}

bool AppendValue(KrExecContext &context, __KrString *text, __KrValue *value) {
  KrAutoValue<__KrString> value_text;
  return context.convertToString(value, value_text.out()) && KrStringAppend(text, *value_text);
}

// The text made immutable for the caller.
bool Deliver(KrExecContext &context, KrAutoValue<__KrString> &text, __KrString *&r_text) {
  if (!KrStringCopyAndRelease(text.take(), r_text)) return context.dropErrorAndFail();
  return true;
}

// The next line of a column text from x_at: the text up to the next row
// delimiter, or the rest. x_at is then past that delimiter.
KrRange NextLine(__KrString *column, __KrString *row_delimiter, KrStringOptions options, uint32_t &x_at) {
  const uint32_t length = KrStringGetLength(column);
  KrRange match;
  if (x_at < length && KrStringFind(column, {x_at, length - x_at}, row_delimiter, options, match) &&
      match.length != 0) {
    const KrRange line = {x_at, match.offset - x_at};
    x_at = match.offset + match.length;
    return line;
  }
  const KrRange line = {x_at, length - x_at};
  x_at = length;
  return line;
}

}  // namespace

bool KrArraysExecCombine(KrExecContext &context, __KrArray *array, __KrString *delimiter,
                         __KrString *second_delimiter, __KrString *&r_text) {
  KrAutoValue<__KrString> text;
  if (!KrStringCreateMutable(0, text.out())) return context.dropErrorAndFail();
  bool first = true;
  for (const Entry &entry : SortedByKeyText(array)) {
    if (!first && !KrStringAppend(*text, delimiter)) return context.dropErrorAndFail();
    first = false;
    if (second_delimiter != nullptr &&
        (!KrStringAppend(*text, KrNameGetString(entry.key)) || !KrStringAppend(*text, second_delimiter)))
      return context.dropErrorAndFail();
    if (!AppendValue(context, *text, entry.value)) return context.dropErrorAndFail();
  }
  return Deliver(context, text, r_text);
}

bool KrArraysExecCombineByRow(KrExecContext &context, __KrArray *array, __KrString *&r_text) {
  return KrArraysExecCombine(context, array, context.getRowDelimiter(), nullptr, r_text);
}

bool KrArraysExecCombineAsSet(KrExecContext &context, __KrArray *array, __KrString *delimiter, __KrString *&r_text) {
  KrAutoValue<__KrString> text;
  if (!KrStringCreateMutable(0, text.out())) return context.dropErrorAndFail();
  bool first = true;
  const bool joined = KrArraysEachEntry(array, [&](__KrName *key, __KrValue *) {
    if (!first && !KrStringAppend(*text, delimiter)) return false;
    first = false;
    return KrStringAppend(*text, KrNameGetString(key));
  });
  if (!joined) return context.dropErrorAndFail();
  return Deliver(context, text, r_text);
}

// Each value is one column, read a line at a time; a row takes one cell
// from every column (empty once a column is used up), and the table ends at
// the first row in which every column is used up.
bool KrArraysExecCombineByColumn(KrExecContext &context, __KrArray *array, __KrString *&r_text) {
  struct Column {
    int32_t index;
    KrArraysHeld<__KrString> text;
    uint32_t at;
  };
  std::vector<Column> columns;
  columns.reserve(KrArrayGetCount(array));
  const bool read = KrArraysEachEntry(array, [&](__KrName *key, __KrValue *value) {
    KrAutoValue<__KrNumber> number;
    int32_t index;
    if (!KrNumberParse(KrNameGetString(key), number.out()) || !KrNumberStrictFetchAsIndex(*number, index) ||
        index <= 0)
      return false;
    __KrString *column;
    if (!context.convertToString(value, column)) return false;
    columns.push_back({index, KrArraysHeld<__KrString>(column), 0});
    return true;
  });
  if (!read) return context.dropErrorAndFail();
  std::sort(columns.begin(), columns.end(), [](const Column &a, const Column &b) { return a.index < b.index; });
  KrAutoValue<__KrString> text;
  if (!KrStringCreateMutable(0, text.out())) return context.dropErrorAndFail();
  for (size_t i = 1; i < columns.size(); ++i)
    if (columns[i].index != columns[i - 1].index + 1) return Deliver(context, text, r_text);
  __KrString *row_delimiter = context.getRowDelimiter();
  const KrStringOptions options = context.getStringOptions();
  for (bool first_row = true;; first_row = false) {
    const bool any_left = std::any_of(columns.begin(), columns.end(), [](const Column &column) {
      return column.at < KrStringGetLength(column.text.get());
    });
    if (!any_left) break;
    if (!first_row && !KrStringAppend(*text, row_delimiter)) return context.dropErrorAndFail();
    for (size_t i = 0; i < columns.size(); ++i) {
      if (i != 0 && !KrStringAppend(*text, context.getColumnDelimiter())) return context.dropErrorAndFail();
      const KrRange line = NextLine(columns[i].text.get(), row_delimiter, options, columns[i].at);
      if (!KrStringAppendSubstring(*text, columns[i].text.get(), line)) return context.dropErrorAndFail();
    }
  }
  return Deliver(context, text, r_text);
}
