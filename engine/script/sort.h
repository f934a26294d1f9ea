// The sorting machinery the sort commands share: the sort types, the keys
// computed from items (with or without a "by" expression), and the stable
// merge sort of key and item pairs.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"
#include "foundation/string.h"

class KrExecContext;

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
// it; without it only numbers of seconds are dates.
using KrSortDateConverter = bool (*)(KrExecContext &context, __KrValue *value, double &r_seconds);
extern KrSortDateConverter KrTheSortDateConverter;

// Sorts the pairs in place, stably in both directions: equal keys keep their
// order. Text keys compare exactly (the case was folded into the keys),
// international ones by the system locale's collation under the options,
// binary ones as bytes, numeric and date keys as numbers.
void KrStringsSortItems(KrSortPair *pairs, uint32_t count, bool descending, uint32_t sort_type,
                        KrStringOptions options);
