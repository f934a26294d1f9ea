// Arrays as matrices: the extents of keys that are lists of indexes ("2,3"),
// transposing a two-dimensional array, the matrix product of two and the dot
// product of two vectors.
#include <cstdio>
#include <vector>

#include "engine/exec/arrays-private.h"
#include "engine/exec/arrays.h"
#include "engine/script/exec-errors.h"
#include "foundation/memory.h"

namespace {

struct Extent {
  int32_t first;
  int32_t last;
};

// The indexes of a key: its comma-separated parts, each a number taken as an
// integer. False for an empty key or a part that is no number.
bool KeyIndexes(__KrName *key, std::vector<int32_t> &r_indexes) {
  __KrString *text = KrNameGetString(key);
  const uint32_t length = KrStringGetLength(text);
  r_indexes.clear();
  if (length == 0) return false;
  for (uint32_t at = 0;;) {
    uint32_t comma = length;
    const bool more = KrStringFirstIndexOfChar(text, ',', at, kKrStringOptionCompareExact, comma);
    if (!more) comma = length;
    KrAutoValue<__KrNumber> number;
    if (comma == at || !KrNumberParseOffset(text, at, comma - at, number.out())) return false;
    r_indexes.push_back(KrNumberFetchAsInteger(*number));
    if (!more) return true;
    at = comma + 1;
  }
}

// The smallest and largest index of each dimension; false when the array is
// empty or its keys are not index lists of one length.
bool Extents(__KrArray *array, std::vector<Extent> &r_extents) {
  r_extents.clear();
  std::vector<int32_t> indexes;
  const bool read = KrArraysEachEntry(array, [&](__KrName *key, __KrValue *) {
    if (!KeyIndexes(key, indexes)) return false;
    if (r_extents.empty()) {
      for (int32_t index : indexes) r_extents.push_back({index, index});
      return true;
    }
    if (indexes.size() != r_extents.size()) return false;
    for (size_t i = 0; i < indexes.size(); ++i) {
      if (indexes[i] < r_extents[i].first) r_extents[i].first = indexes[i];
      if (indexes[i] > r_extents[i].last) r_extents[i].last = indexes[i];
    }
    return true;
  });
  // A failed number parse may have left an error for lack of memory; either
  // way the keys are no index lists.
  KrErrorReset();
  return read && !r_extents.empty();
}

int64_t Span(const Extent &extent) { return int64_t(extent.last) - extent.first + 1; }

// The name "row,column".
bool CellKey(int32_t row, int32_t column, __KrName *&r_key) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%d,%d", row, column);
  return KrNameCreateWithNativeChars(text, uint32_t(length), r_key);
}

// An array whose keys fill a two-dimensional rectangle: its extents, with
// as many elements as the rectangle has cells.
bool Rectangle(__KrArray *array, Extent &r_rows, Extent &r_columns) {
  std::vector<Extent> extents;
  if (!Extents(array, extents) || extents.size() != 2) return false;
  r_rows = extents[0];
  r_columns = extents[1];
  return Span(r_rows) * Span(r_columns) == int64_t(KrArrayGetCount(array));
}

// The dense form of a matrix: its shape, first indexes, and cells in row
// order.
struct KrMatrix {
  uint32_t rows = 0;
  int32_t first_row = 0;
  uint32_t columns = 0;
  int32_t first_column = 0;
  std::vector<double> cells;

  double at(uint32_t row, uint32_t column) const { return cells[size_t(row) * columns + column]; }
};

// False when the array is no full matrix of numbers.
bool ToMatrix(KrExecContext &context, __KrArray *array, KrMatrix &r_matrix) {
  Extent rows, columns;
  if (!Rectangle(array, rows, columns)) return false;
  r_matrix.rows = uint32_t(Span(rows));
  r_matrix.first_row = rows.first;
  r_matrix.columns = uint32_t(Span(columns));
  r_matrix.first_column = columns.first;
  r_matrix.cells.resize(KrArrayGetCount(array));
  for (uint32_t r = 0; r < r_matrix.rows; ++r)
    for (uint32_t c = 0; c < r_matrix.columns; ++c) {
      KrAutoValue<__KrName> key;
      __KrValue *value;
      if (!CellKey(rows.first + int32_t(r), columns.first + int32_t(c), key.out()) ||
          !KrArrayFetchValue(array, true, *key, value) ||
          !context.convertToReal(value, r_matrix.cells[size_t(r) * r_matrix.columns + c])) {
        context.setStatus(kKrExecStatusNormal);
        return false;
      }
    }
  return true;
}

}  // namespace

bool KrArraysEvalExtents(KrExecContext &context, __KrArray *array, __KrString *&r_text) {
  std::vector<Extent> extents;
  KrAutoValue<__KrString> text;
  if (!KrStringCreateMutable(0, text.out())) return context.dropErrorAndFail();
  if (Extents(array, extents))
    for (size_t i = 0; i < extents.size(); ++i)
      if (!KrStringAppendFormat(*text, i == 0 ? "%d,%d" : "\n%d,%d", extents[i].first, extents[i].last))
        return context.dropErrorAndFail();
  if (!KrStringCopyAndRelease(text.take(), r_text)) return context.dropErrorAndFail();
  return true;
}

bool KrArraysEvalTranspose(KrExecContext &context, __KrArray *array, __KrArray *&r_array) {
  Extent rows, columns;
  if (!Rectangle(array, rows, columns)) return KrArraysThrow(context, kKrExecErrorTransposeNotAMatrix);
  KrAutoValue<__KrArray> result;
  if (!KrArrayCreateMutable(result.out())) return context.dropErrorAndFail();
  for (int64_t r = rows.first; r <= rows.last; ++r)
    for (int64_t c = columns.first; c <= columns.last; ++c) {
      KrAutoValue<__KrName> from, to;
      __KrValue *value;
      if (!CellKey(int32_t(r), int32_t(c), from.out()) || !CellKey(int32_t(c), int32_t(r), to.out()))
        return context.dropErrorAndFail();
      if (!KrArrayFetchValue(array, true, *from, value)) return KrArraysThrow(context, kKrExecErrorTransposeNotAMatrix);
      if (!KrArrayStoreValue(*result, true, *to, value)) return context.dropErrorAndFail();
    }
  if (!KrArrayCopyAndRelease(result.take(), r_array)) return context.dropErrorAndFail();
  return true;
}

bool KrArraysEvalMatrixMultiply(KrExecContext &context, __KrArray *first, __KrArray *second, __KrArray *&r_array) {
  const bool first_empty = KrArrayIsEmpty(first);
  if (first_empty && KrArrayIsEmpty(second)) {
    r_array = KrValueRetain(kKrEmptyArray);
    return true;
  }
  KrMatrix a, b;
  if (first_empty || !ToMatrix(context, first, a) || !ToMatrix(context, second, b) || a.columns != b.rows ||
      a.first_row != b.first_row || a.first_column != b.first_column)
    return KrArraysThrow(context, kKrExecErrorMatrixMultiply);
  KrAutoValue<__KrArray> result;
  if (!KrArrayCreateMutable(result.out())) return context.dropErrorAndFail();
  for (uint32_t i = 0; i < a.rows; ++i)
    for (uint32_t j = 0; j < b.columns; ++j) {
      double sum = 0;
      for (uint32_t k = 0; k < a.columns; ++k) sum += a.at(i, k) * b.at(k, j);
      KrAutoValue<__KrName> key;
      KrAutoValue<__KrNumber> cell;
      if (!CellKey(a.first_row + int32_t(i), a.first_column + int32_t(j), key.out()) ||
          !KrNumberCreateWithReal(sum, cell.out()) || !KrArrayStoreValue(*result, true, *key, *cell))
        return context.dropErrorAndFail();
    }
  if (!KrArrayCopyAndRelease(result.take(), r_array)) return context.dropErrorAndFail();
  return true;
}

bool KrArraysEvalVectorDotProduct(KrExecContext &context, __KrArray *first, __KrArray *second, double &r_product) {
  const bool case_sensitive = context.getCaseSensitive();
  double sum = 0;
  const bool summed = KrArraysEachEntry(first, [&](__KrName *key, __KrValue *mine) {
    __KrValue *theirs;
    double x, y;
    if (!KrArrayFetchValue(second, case_sensitive, key, theirs) || !context.convertToReal(mine, x) ||
        !context.convertToReal(theirs, y))
      return false;
    sum += x * y;
    return true;
  });
  if (!summed) {
    context.setStatus(kKrExecStatusNormal);
    return KrArraysThrow(context, kKrExecErrorVectorDotProduct);
  }
  r_product = sum;
  return true;
}
