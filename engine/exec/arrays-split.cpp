// Text into arrays: split at one or two delimiters, split as a set of keys,
// and split a table of rows and cells into its columns. Delimiters are found
// under the context's comparison options.
#include <vector>

#include "engine/exec/arrays-private.h"
#include "engine/exec/arrays.h"

namespace {

// The next delimiter in [from, end); a match of no units is none, since it
// would move no walk on.
bool NextDelimiter(__KrString *text, uint32_t from, uint32_t end, __KrString *delimiter, KrStringOptions options,
                   KrRange &r_match) {
  return from < end && KrStringFind(text, {from, end - from}, delimiter, options, r_match) && r_match.length != 0;
}

// The cells of the row: the runs between column delimiters, the run after
// the last one included even when empty, so an empty row is one empty cell.
void RowCells(__KrString *text, KrRange row, __KrString *delimiter, KrStringOptions options,
              std::vector<KrRange> &r_cells) {
  r_cells.clear();
  const uint32_t end = row.offset + row.length;
  uint32_t at = row.offset;
  KrRange match;
  while (NextDelimiter(text, at, end, delimiter, options, match)) {
    r_cells.push_back({at, match.offset - at});
    at = match.offset + match.length;
  }
  r_cells.push_back({at, end - at});
}

// The array made immutable for the caller.
bool Deliver(KrExecContext &context, KrAutoValue<__KrArray> &array, __KrArray *&r_array) {
  if (!KrArrayCopyAndRelease(array.take(), r_array)) return context.dropErrorAndFail();
  return true;
}

}  // namespace

bool KrArraysExecSplit(KrExecContext &context, __KrString *text, __KrString *delimiter, __KrString *second_delimiter,
                       __KrArray *&r_array) {
  if (!KrStringSplit(text, delimiter, second_delimiter, context.getStringOptions(), r_array))
    return context.dropErrorAndFail();
  return true;
}

bool KrArraysExecSplitAsSet(KrExecContext &context, __KrString *text, __KrString *delimiter, __KrArray *&r_array) {
  KrAutoValue<__KrArray> pieces;
  if (!KrArraysExecSplit(context, text, delimiter, nullptr, pieces.out())) return false;
  KrAutoValue<__KrArray> set;
  if (!KrArrayCreateMutable(set.out())) return context.dropErrorAndFail();
  const bool case_sensitive = context.getCaseSensitive();
  const bool stored = KrArraysEachEntry(*pieces, [&](__KrName *, __KrValue *piece) {
    KrAutoValue<__KrString> piece_text;
    KrAutoValue<__KrName> key;
    return context.convertToString(piece, piece_text.out()) && KrNameCreate(*piece_text, key.out()) &&
           KrArrayStoreValue(*set, case_sensitive, *key, kKrTrue);
  });
  if (!stored) return context.dropErrorAndFail();
  return Deliver(context, set, r_array);
}

// Column i collects the i-th cell of every row, so each column holds one
// line per row: a column first met in a later row starts with a row
// delimiter for each earlier row, and a row lacking the column adds one.
bool KrArraysExecSplitByColumn(KrExecContext &context, __KrString *text, __KrArray *&r_array) {
  __KrString *row_delimiter = context.getRowDelimiter();
  __KrString *column_delimiter = context.getColumnDelimiter();
  const KrStringOptions options = context.getStringOptions();
  const uint32_t length = KrStringGetLength(text);
  std::vector<KrArraysHeld<__KrString>> columns;
  std::vector<KrRange> cells;
  uint32_t row_count = 0;
  for (uint32_t at = 0; at < length; ++row_count) {
    KrRange match;
    KrRange row = {at, length - at};
    uint32_t next = length;
    if (NextDelimiter(text, at, length, row_delimiter, options, match)) {
      row.length = match.offset - at;
      next = match.offset + match.length;
    }
    at = next;
    RowCells(text, row, column_delimiter, options, cells);
    const size_t earlier = columns.size();
    while (columns.size() < cells.size()) {
      __KrString *column;
      if (!KrStringCreateMutable(0, column)) return context.dropErrorAndFail();
      columns.emplace_back(column);
      for (uint32_t k = 0; k < row_count; ++k)
        if (!KrStringAppend(column, row_delimiter)) return context.dropErrorAndFail();
    }
    for (size_t i = 0; i < columns.size(); ++i) {
      if (i < earlier && !KrStringAppend(columns[i].get(), row_delimiter)) return context.dropErrorAndFail();
      if (i < cells.size() && !KrStringAppendSubstring(columns[i].get(), text, cells[i])) return context.dropErrorAndFail();
    }
  }
  KrAutoValue<__KrArray> array;
  if (!KrArrayCreateMutable(array.out())) return context.dropErrorAndFail();
  for (size_t i = 0; i < columns.size(); ++i) {
    KrAutoValue<__KrString> column;
    if (!KrStringCopyAndRelease(columns[i].release(), column.out()) ||
        !KrArrayStoreValueAtIndex(*array, int32_t(i + 1), *column))
      return context.dropErrorAndFail();
  }
  return Deliver(context, array, r_array);
}
