// Sort keys and the stable merge sorts of key and item pairs and of values.
//
// Keys are computed once per item, before sorting, in the form the sort type
// compares: data or collation bytes for binary and international sorts,
// numbers for numeric and date sorts, text for the others (folded first when
// the context is caseless). Nothing here raises an error: a key that cannot
// be made falls back, so every item takes part. The merge sort takes the
// left element on equal keys in both directions, which keeps equal items in
// their order; short runs are put in order by insertion under the same rule,
// which gives the same result since a stable order is unique.
#include "engine/script/sort.h"

#include <cstring>
#include <vector>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/value-utilities.h"
#include "engine/script/exec-context.h"
#include "engine/script/keyword-table.h"
#include "foundation/data.h"
#include "foundation/locale.h"
#include "foundation/memory.h"
#include "foundation/number.h"
#include "foundation/proper-list.h"
#include "foundation/unicode.h"

KrHook<bool(KrExecContext &context, __KrValue *value, double &r_seconds)> KrTheSortDateConverter;
KR_WIRING_SLOT(KrTheSortDateConverter);

namespace {

// Runs this short are sorted by insertion rather than split further.
constexpr uint32_t kInsertionRun = 16;

// Sorts items[0, count) stably; take_left(a, b) is true when a, met before
// b, stays before it.
template <typename T, typename TakeLeft>
void MergeSort(T *items, T *scratch, uint32_t count, const TakeLeft &take_left) {
  if (count <= kInsertionRun) {
    for (uint32_t index = 1; index < count; ++index) {
      T moving = items[index];
      uint32_t slot = index;
      for (; slot > 0 && !take_left(items[slot - 1], moving); --slot) items[slot] = items[slot - 1];
      items[slot] = moving;
    }
    return;
  }
  const uint32_t middle = count / 2;
  MergeSort(items, scratch, middle, take_left);
  MergeSort(items + middle, scratch, count - middle, take_left);
  // Runs already in order need no merge.
  if (take_left(items[middle - 1], items[middle])) return;
  uint32_t left = 0, right = middle, out = 0;
  while (left < middle && right < count)
    scratch[out++] = take_left(items[left], items[right]) ? items[left++] : items[right++];
  while (left < middle) scratch[out++] = items[left++];
  // What is left of the right run is in place already.
  std::memcpy(static_cast<void *>(items), scratch, out * sizeof(T));
}

// The merge sort over one scratch array of the item count; compare answers
// negative, zero or positive.
template <typename T, typename Compare>
void StableSort(T *items, uint32_t count, bool descending, const Compare &compare) {
  if (count < 2) return;
  std::vector<T> scratch(count);
  if (descending)
    MergeSort(items, scratch.data(), count, [&](const T &a, const T &b) { return compare(a, b) >= 0; });
  else
    MergeSort(items, scratch.data(), count, [&](const T &a, const T &b) { return compare(a, b) <= 0; });
}

template <typename T, typename Compare>
void StableSort(std::vector<T> &x_items, bool descending, const Compare &compare) {
  StableSort(x_items.data(), static_cast<uint32_t>(x_items.size()), descending, compare);
}

// Reals that are not ordered (not-a-number) compare as equal.
int32_t CompareReals(double x, double y) { return x < y ? -1 : x > y ? 1 : 0; }

int32_t CompareBytes(const unsigned char *a, uint32_t count_a, const unsigned char *b, uint32_t count_b) {
  const int32_t order = std::memcmp(a, b, count_a < count_b ? count_a : count_b);
  if (order != 0) return order;
  return count_a < count_b ? -1 : count_a > count_b ? 1 : 0;
}

KrLocale *CollationLocale() { return KrSystemLocale != nullptr ? KrSystemLocale : kKrDefaultLocale; }

bool IsNumberChar(char16_t unit) { return (unit >= '0' && unit <= '9') || unit == '+' || unit == '-' || unit == '.'; }

// The number a text begins with after white space: "  12kg" gives 12.
bool LeadingNumber(__KrString *text, double &r_real) {
  const uint32_t length = KrStringGetLength(text);
  uint32_t start = 0;
  while (start < length && KrUnicodeIsWhitespace(KrStringGetCharAtIndex(text, start))) start += 1;
  uint32_t end = start;
  while (end < length && IsNumberChar(KrStringGetCharAtIndex(text, end))) end += 1;
  KrAutoValue<__KrNumber> number;
  if (end == start || !KrNumberParseOffset(text, start, end - start, number.out())) {
    KrErrorReset();
    return false;
  }
  r_real = KrNumberFetchAsReal(number.get());
  return true;
}

// The numeric key of a non-empty source: its number, or the number its text
// begins with.
bool NumericKey(KrExecContext &context, __KrValue *source, double &r_real) {
  if (context.convertToReal(source, r_real)) return true;
  KrErrorReset();
  KrAutoValue<__KrString> text;
  return context.convertToString(source, text.out()) && LeadingNumber(text.get(), r_real);
}

bool DateKey(KrExecContext &context, __KrValue *source, double &r_real) {
  return KrTheSortDateConverter(context, source, r_real);
}

// The key of a numeric or date sort; the lowest real when there is none.
double RealKey(KrExecContext &context, uint32_t sort_type, __KrValue *source) {
  double real = kKrSortLowestReal;
  const bool made = source != nullptr && !KrValueIsEmpty(source) &&
                    (sort_type == kKrSortTypeNumeric ? NumericKey(context, source, real)
                                                     : DateKey(context, source, real));
  if (made) return real;
  KrErrorReset();
  return kKrSortLowestReal;
}

bool TextKey(KrExecContext &context, __KrValue *source, __KrString *&r_key) {
  if (!context.getCaseSensitive()) {
    KrAutoValue<__KrString> text;
    if (!context.convertToMutableString(source, text.out()) || !KrStringLowercase(text.get(), KrSystemLocale))
      return false;
    r_key = text.take();
    return true;
  }
  return context.convertToString(source, r_key);
}

__KrValue *MakeKey(KrExecContext &context, uint32_t sort_type, __KrValue *source) {
  switch (sort_type) {
    case kKrSortTypeBinary: {
      __KrData *data = nullptr;
      if (source != nullptr && context.convertToData(source, data)) return data;
      KrErrorReset();
      return KrValueRetain(kKrEmptyData);
    }
    case kKrSortTypeNumeric:
    case kKrSortTypeDateTime: {
      __KrNumber *number = nullptr;
      if (KrNumberCreateWithReal(RealKey(context, sort_type, source), number)) return number;
      break;
    }
    default: {
      __KrString *text = nullptr;
      if (source != nullptr && TextKey(context, source, text)) return text;
      break;
    }
  }
  KrErrorReset();
  return KrValueRetain(kKrEmptyString);
}

// A numeric key that could not be made at all sorts as the lowest number.
double RealOf(__KrValue *key) {
  if (KrValueGetTypeCode(key) != kKrValueTypeCodeNumber) return kKrSortLowestReal;
  return KrNumberFetchAsReal(static_cast<__KrNumber *>(key));
}

// The units of a key, or none when they cannot be had.
const char16_t *UnitsOf(__KrString *text, uint32_t &r_count) {
  r_count = KrStringGetLength(text);
  const char16_t *units = KrStringGetCharPtr(text);
  if (units == nullptr) {
    KrErrorReset();
    r_count = 0;
  }
  return units;
}

// International keys compare by a collator of the system locale made once
// for the sort; the others need no state.
class KeyOrder {
 public:
  KeyOrder(uint32_t sort_type, KrStringOptions options) : m_sort_type(sort_type) {
    if (sort_type == kKrSortTypeInternational &&
        !KrLocaleCreateCollator(CollationLocale(), KrLocaleCollationFlags(options), m_collator)) {
      KrErrorReset();
      m_collator = nullptr;
    }
  }
  KeyOrder(const KeyOrder &) = delete;
  KeyOrder &operator=(const KeyOrder &) = delete;
  ~KeyOrder() { KrCollatorRelease(m_collator); }

  int32_t compare(__KrValue *a, __KrValue *b) const {
    switch (m_sort_type) {
      case kKrSortTypeBinary: return KrDataCompareTo(static_cast<__KrData *>(a), static_cast<__KrData *>(b));
      case kKrSortTypeNumeric:
      case kKrSortTypeDateTime: return CompareReals(RealOf(a), RealOf(b));
      case kKrSortTypeInternational:
        if (m_collator != nullptr) return collate(static_cast<__KrString *>(a), static_cast<__KrString *>(b));
        [[fallthrough]];
      default:
        return KrStringCompareTo(static_cast<__KrString *>(a), static_cast<__KrString *>(b),
                                 kKrStringOptionCompareExact);
    }
  }

 private:
  int32_t collate(__KrString *a, __KrString *b) const {
    uint32_t count_a, count_b;
    const char16_t *x = UnitsOf(a, count_a);
    const char16_t *y = UnitsOf(b, count_b);
    return KrCollatorCompare(m_collator, x, count_a, y, count_b);
  }

  uint32_t m_sort_type;
  KrCollator *m_collator = nullptr;
};

// Values this sort made and releases: evaluated keys and converted texts.
class OwnedValues {
 public:
  OwnedValues() = default;
  OwnedValues(const OwnedValues &) = delete;
  OwnedValues &operator=(const OwnedValues &) = delete;
  ~OwnedValues() {
    for (__KrValue *value : m_values) KrValueRelease(value);
  }
  // Takes over the reference.
  template <typename T>
  T *add(T *value) {
    m_values.push_back(value);
    return value;
  }
  void reserve(size_t count) { m_values.reserve(count); }

 private:
  std::vector<__KrValue *> m_values;
};

// Collation keys this sort made and frees.
class OwnedBytes {
 public:
  OwnedBytes() = default;
  OwnedBytes(const OwnedBytes &) = delete;
  OwnedBytes &operator=(const OwnedBytes &) = delete;
  ~OwnedBytes() {
    for (unsigned char *bytes : m_bytes) KrMemoryDeleteArray(bytes);
  }
  void add(unsigned char *bytes) { m_bytes.push_back(bytes); }

 private:
  std::vector<unsigned char *> m_bytes;
};

template <typename K>
struct Entry {
  K key;
  uint32_t index;
};

struct Bytes {
  const unsigned char *bytes;
  uint32_t count;
};

// The string form of a key, or the empty string.
__KrString *StringForm(KrExecContext &context, OwnedValues &x_owned, __KrValue *key) {
  __KrString *text = nullptr;
  if (context.convertToString(key, text)) return x_owned.add(text);
  KrErrorReset();
  return kKrEmptyString;
}

template <typename K>
void Gather(const std::vector<Entry<K>> &entries, __KrValue *const *values, std::vector<__KrValue *> &r_sorted) {
  r_sorted.resize(entries.size());
  for (size_t index = 0; index < entries.size(); ++index) r_sorted[index] = values[entries[index].index];
}

// A text key with its native characters at hand, when it has them, so that
// two native keys compare without looking their storage up again: by the
// code points of the first bytes that differ, as the exact comparison does.
struct NativeTextKey {
  __KrString *string;
  const char *native;
  uint32_t length;
};

class NativeOrder {
 public:
  NativeOrder() {
    for (uint32_t byte = 0; byte < 256; ++byte) m_points[byte] = KrNativeCharToUnicode(static_cast<char>(byte));
  }
  int32_t compare(const NativeTextKey &a, const NativeTextKey &b) const {
    if (a.native == nullptr || b.native == nullptr)
      return KrStringCompareTo(a.string, b.string, kKrStringOptionCompareExact);
    const uint32_t common = a.length < b.length ? a.length : b.length;
    for (uint32_t index = 0; index < common; ++index) {
      const unsigned char x = static_cast<unsigned char>(a.native[index]);
      const unsigned char y = static_cast<unsigned char>(b.native[index]);
      if (x != y) return static_cast<int32_t>(m_points[x]) - static_cast<int32_t>(m_points[y]);
    }
    return a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
  }

 private:
  char16_t m_points[256];
};

void SortByText(KrExecContext &context, bool descending, const std::vector<__KrValue *> &keys, bool all_strings,
                __KrValue *const *values, std::vector<__KrValue *> &r_sorted) {
  const KrStringOptions options = context.getStringOptions();
  const bool exact = options == kKrStringOptionCompareExact;
  OwnedValues owned;
  std::vector<Entry<NativeTextKey>> entries(keys.size());
  for (uint32_t index = 0; index < keys.size(); ++index) {
    __KrString *key = static_cast<__KrString *>(keys[index]);
    if (!exact) {
      __KrString *folded = nullptr;
      if (context.convertToMutableString(keys[index], folded) && KrStringFold(owned.add(folded), options)) {
        key = folded;
      } else {
        KrErrorReset();
        key = kKrEmptyString;
      }
    } else if (!all_strings) {
      key = StringForm(context, owned, keys[index]);
    }
    entries[index] = {{key, KrStringGetNativeCharPtr(key), KrStringGetLength(key)}, index};
  }
  const NativeOrder order;
  StableSort(entries, descending,
             [&](const Entry<NativeTextKey> &a, const Entry<NativeTextKey> &b) { return order.compare(a.key, b.key); });
  Gather(entries, values, r_sorted);
}

void SortByReal(KrExecContext &context, bool descending, uint32_t sort_type, const std::vector<__KrValue *> &keys,
                __KrValue *const *values, std::vector<__KrValue *> &r_sorted) {
  std::vector<Entry<double>> entries(keys.size());
  for (uint32_t index = 0; index < keys.size(); ++index)
    entries[index] = {RealKey(context, sort_type, keys[index]), index};
  StableSort(entries, descending,
             [](const Entry<double> &a, const Entry<double> &b) { return CompareReals(a.key, b.key); });
  Gather(entries, values, r_sorted);
}

// Binary keys are the keys' data; international ones the collation keys of
// their texts under the system locale, whose byte order is the collation's.
void SortByBytes(KrExecContext &context, bool descending, uint32_t sort_type, const std::vector<__KrValue *> &keys,
                 __KrValue *const *values, std::vector<__KrValue *> &r_sorted) {
  OwnedValues owned;
  OwnedBytes collation_keys;
  KrCollator *collator = nullptr;
  if (sort_type == kKrSortTypeInternational &&
      !KrLocaleCreateCollator(CollationLocale(), KrLocaleCollationFlags(context.getStringOptions()), collator)) {
    KrErrorReset();
    collator = nullptr;
  }
  std::vector<Entry<Bytes>> entries(keys.size());
  for (uint32_t index = 0; index < keys.size(); ++index) {
    Bytes key = {nullptr, 0};
    if (sort_type == kKrSortTypeBinary) {
      __KrData *data = nullptr;
      if (context.convertToData(keys[index], data)) {
        owned.add(data);
        key = {KrDataGetBytePtr(data), KrDataGetLength(data)};
      }
    } else if (collator != nullptr) {
      uint32_t count;
      const char16_t *units = UnitsOf(StringForm(context, owned, keys[index]), count);
      unsigned char *bytes;
      uint32_t size;
      if (units != nullptr && KrLocaleCreateCollationKey(collator, units, count, bytes, size)) {
        collation_keys.add(bytes);
        key = {bytes, size};
      }
    }
    if (key.bytes == nullptr) {
      KrErrorReset();
      key = {nullptr, 0};
    }
    entries[index] = {key, index};
  }
  KrCollatorRelease(collator);
  StableSort(entries, descending, [](const Entry<Bytes> &a, const Entry<Bytes> &b) {
    return CompareBytes(a.key.bytes, a.key.count, b.key.bytes, b.key.count);
  });
  Gather(entries, values, r_sorted);
}

bool EndsWith(__KrString *text, __KrString *delimiter) {
  return KrStringEndsWith(text, delimiter, kKrStringOptionCompareExact, nullptr);
}

}  // namespace

void KrExecContext::computeSortKey(KrSortPair *pairs, uint32_t &x_count, uint32_t sort_type, __KrValue *item,
                                   KrExpression *by) {
  KrAutoValue<> source;
  bool evaluated = true;
  if (by != nullptr) {
    KrErrorLock += 1;
    if (item != nullptr && KrEachVariable != nullptr && !KrEachVariable->setValue(item)) KrErrorReset();
    evaluated = evalExprAsValue(by, 0, source.out());
    KrErrorLock -= 1;
  } else if (item != nullptr) {
    source.reset(KrValueRetain(item));
  }
  pairs[x_count].key = MakeKey(*this, sort_type, evaluated ? source.get() : nullptr);
  x_count += 1;
  setStatus(kKrExecStatusNormal);
}

void KrStringsSortItems(KrSortPair *pairs, uint32_t count, bool descending, uint32_t sort_type,
                        KrStringOptions options) {
  if (count < 2) return;
  KeyOrder order(sort_type, options);
  StableSort(pairs, count, descending,
             [&](const KrSortPair &a, const KrSortPair &b) { return order.compare(a.key, b.key); });
}

void KrStringsSortValues(KrExecContext &context, bool descending, uint32_t sort_type, __KrValue *const *values,
                         uint32_t count, KrExpression *by, std::vector<__KrValue *> &r_sorted) {
  OwnedValues evaluated;
  std::vector<__KrValue *> keys(values, values + count);
  if (by != nullptr) {
    evaluated.reserve(count);
    KrErrorLock += 1;
    for (uint32_t index = 0; index < count; ++index) {
      if (KrEachVariable != nullptr && !KrEachVariable->setValue(values[index])) KrErrorReset();
      __KrValue *key = nullptr;
      if (context.evalExprAsValue(by, 0, key)) {
        keys[index] = evaluated.add(key);
      } else {
        KrErrorReset();
        context.setStatus(kKrExecStatusNormal);
      }
    }
    KrErrorLock -= 1;
    context.setStatus(kKrExecStatusNormal);
  }
  bool all_strings = true;
  for (__KrValue *key : keys) all_strings = all_strings && KrValueGetTypeCode(key) == kKrValueTypeCodeString;

  switch (sort_type) {
    case kKrSortTypeNumeric:
    case kKrSortTypeDateTime: SortByReal(context, descending, sort_type, keys, values, r_sorted); break;
    case kKrSortTypeBinary:
    case kKrSortTypeInternational: SortByBytes(context, descending, sort_type, keys, values, r_sorted); break;
    default: SortByText(context, descending, keys, all_strings, values, r_sorted); break;
  }
  context.setStatus(kKrExecStatusNormal);
}

bool KrInterfaceSortText(KrExecContext &context, __KrString *text, uint32_t chunk_type, bool descending,
                         uint32_t sort_type, KrExpression *by, __KrString *&r_sorted) {
  if (KrStringIsEmpty(text)) {
    r_sorted = KrValueRetain(kKrEmptyString);
    return true;
  }
  __KrString *delimiter = chunk_type == kKrChunkItem ? context.getItemDelimiter() : context.getLineDelimiter();
  if (KrStringIsEmpty(delimiter)) return false;
  KrAutoValue<__KrProperList> pieces;
  if (!KrStringSplitByDelimiter(text, delimiter, kKrStringOptionCompareExact, pieces.out())) {
    KrErrorReset();
    return false;
  }
  // The split starts no piece after a delimiter at the very end: lines keep
  // that delimiter after the sorted ones, while the empty last item sorts
  // with the others.
  const bool trailing = EndsWith(text, delimiter);
  const bool empty_last_item = trailing && chunk_type == kKrChunkItem;
  const uint32_t count = KrProperListGetLength(pieces.get());
  std::vector<__KrValue *> items(count + (empty_last_item ? 1 : 0));
  for (uint32_t index = 0; index < count; ++index) items[index] = KrProperListFetchElementAtIndex(pieces.get(), index);
  if (empty_last_item) items[count] = kKrEmptyString;
  std::vector<__KrValue *> sorted;
  KrStringsSortValues(context, descending, sort_type, items.data(), static_cast<uint32_t>(items.size()), by, sorted);

  KrAutoValue<__KrString> joined;
  if (!KrStringCreateMutable(KrStringGetLength(text), joined.out())) {
    KrErrorReset();
    return false;
  }
  for (size_t index = 0; index < sorted.size(); ++index) {
    if ((index != 0 && !KrStringAppend(joined.get(), delimiter)) ||
        !KrStringAppend(joined.get(), static_cast<__KrString *>(sorted[index]))) {
      KrErrorReset();
      return false;
    }
  }
  if (trailing && !empty_last_item && !KrStringAppend(joined.get(), delimiter)) {
    KrErrorReset();
    return false;
  }
  r_sorted = joined.take();
  return true;
}
