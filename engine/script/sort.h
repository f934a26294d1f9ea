// The sorting machinery the sort commands share: the sort types, the keys
// computed from items (with or without a "by" expression), and the stable
// merge sort of key and item pairs.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/runtime/wiring.h"
#include "foundation/foundation.h"
#include "foundation/string.h"

class KrExecContext;
class KrExpression;

// The sort types and directions, as keyword table 24 numbers them.
enum : uint32_t {
  kKrSortTypeText = 7,
  kKrSortTypeBinary = 8,
  kKrSortTypeNumeric = 9,
  kKrSortTypeInternational = 10,
  kKrSortTypeDateTime = 11,
  kKrSortAscending = 12,
  kKrSortDescending = 13,
};

// The key of an item without a usable number or date: first in ascending
// order.
constexpr double kKrSortLowestReal = -1.7976931348623157e308;

// A key and whatever the caller sorts; the pair array owns the key, which
// the caller releases.
struct KrSortPair {
  __KrValue *key;
  void *item;
};

// Seconds from any date form the dates domain recognises, which installs
// it.
extern KrHook<bool(KrExecContext &context, __KrValue *value, double &r_seconds)> KrTheSortDateConverter;

// Sorts the pairs in place, stably in both directions: equal keys keep their
// order. Text keys compare exactly (the case was folded into the keys),
// international ones by the system locale's collation under the options,
// binary ones as bytes, numeric and date keys as numbers.
void KrStringsSortItems(KrSortPair *pairs, uint32_t count, bool descending, uint32_t sort_type,
                        KrStringOptions options);

// The values in sorted order, stably in both directions, borrowed from the
// input, which is left as it is. Each key is made once: the "by"
// expression's value with "each" set to the value (the value itself where
// the expression fails, nothing recorded), or the value itself; then in the
// form the sort type compares. Keys that cannot be made fall back (empty
// text or data, the lowest real), so every value takes part.
void KrStringsSortValues(KrExecContext &context, bool descending, uint32_t sort_type, __KrValue *const *values,
                         uint32_t count, KrExpression *by, std::vector<__KrValue *> &r_sorted);

// The lines (chunk type 61) or items (64) of the text sorted into a new
// text, split and joined at the context's line or item delimiter. An empty
// text stays empty; a text that ends with the line delimiter keeps it after
// the sorted lines, while an empty last item sorts with the others. False,
// with nothing recorded, when the delimiter is empty or memory runs out.
[[nodiscard]] bool KrInterfaceSortText(KrExecContext &context, __KrString *text, uint32_t chunk_type,
                                       bool descending, uint32_t sort_type, KrExpression *by,
                                       __KrString *&r_sorted);
