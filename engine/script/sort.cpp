// Sort keys and the stable merge sort of key and item pairs.
//
// Keys are computed once per item, before sorting, in the form the sort type
// compares: data for binary sorts, numbers for numeric and date sorts, text
// for the others (folded to lower case first when the context is caseless).
// Nothing here raises an error: a key that cannot be made falls back, so
// every item takes part. The merge sort takes the left pair on equal keys in
// both directions, which keeps equal items in their order.
#include "engine/script/sort.h"

#include <vector>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/value-utilities.h"
#include "engine/script/exec-context.h"
#include "foundation/data.h"
#include "foundation/locale.h"
#include "foundation/number.h"
#include "foundation/unicode.h"

KrSortDateConverter KrTheSortDateConverter = nullptr;

namespace {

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

bool NumericKey(KrExecContext &context, __KrValue *source, double &r_real) {
  KrAutoValue<__KrNumber> number;
  if (context.convertToNumber(source, number.out())) {
    r_real = KrNumberFetchAsReal(number.get());
    return true;
  }
  KrAutoValue<__KrString> text;
  return context.convertToString(source, text.out()) && LeadingNumber(text.get(), r_real);
}

bool DateKey(KrExecContext &context, __KrValue *source, double &r_real) {
  if (KrTheSortDateConverter != nullptr) return KrTheSortDateConverter(context, source, r_real);
  KrAutoValue<__KrNumber> number;
  if (!context.convertToNumber(source, number.out())) return false;
  r_real = KrNumberFetchAsReal(number.get());
  return true;
}

bool TextKey(KrExecContext &context, __KrValue *source, __KrString *&r_key) {
  if (!context.getCaseSensitive()) {
    KrAutoValue<__KrString> text;
    if (!context.convertToMutableString(source, text.out()) || !KrStringLowercase(text.get(), KrSystemLocale)) return false;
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
      return KrValueRetain(kKrEmptyData);
    }
    case kKrSortTypeNumeric:
    case kKrSortTypeDateTime: {
      double real = kKrSortLowestReal;
      const bool made = source != nullptr && !KrValueIsEmpty(source) &&
                        (sort_type == kKrSortTypeNumeric ? NumericKey(context, source, real)
                                                         : DateKey(context, source, real));
      __KrNumber *number = nullptr;
      if (KrNumberCreateWithReal(made ? real : kKrSortLowestReal, number)) return number;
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

// International keys compare by a collator of the system locale made once
// for the sort; the others need no state.
class KeyOrder {
 public:
  KeyOrder(uint32_t sort_type, KrStringOptions options) : m_sort_type(sort_type) {
    if (sort_type == kKrSortTypeInternational && KrSystemLocale != nullptr &&
        !KrLocaleCreateCollator(KrSystemLocale, KrLocaleCollationFlags(options), m_collator)) {
      KrErrorReset();
      m_collator = nullptr;
    }
  }
  KeyOrder(const KeyOrder &) = delete;
  KeyOrder &operator=(const KeyOrder &) = delete;
  ~KeyOrder() {
    if (m_collator != nullptr) KrCollatorRelease(m_collator);
  }

  int32_t compare(__KrValue *a, __KrValue *b) const {
    switch (m_sort_type) {
      case kKrSortTypeBinary: return KrDataCompareTo(static_cast<__KrData *>(a), static_cast<__KrData *>(b));
      case kKrSortTypeNumeric:
      case kKrSortTypeDateTime: {
        const double x = RealOf(a);
        const double y = RealOf(b);
        return x < y ? -1 : x > y ? 1 : 0;
      }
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
    std::vector<char16_t> x(KrStringGetLength(a) + 1), y(KrStringGetLength(b) + 1);
    const uint32_t count_a = KrStringGetChars(a, KrRange{0, KrStringGetLength(a)}, x.data());
    const uint32_t count_b = KrStringGetChars(b, KrRange{0, KrStringGetLength(b)}, y.data());
    return KrCollatorCompare(m_collator, x.data(), count_a, y.data(), count_b);
  }

  uint32_t m_sort_type;
  KrCollator *m_collator = nullptr;
};

void MergeSort(KrSortPair *pairs, KrSortPair *scratch, uint32_t count, bool descending, const KeyOrder &order) {
  if (count < 2) return;
  const uint32_t middle = count / 2;
  MergeSort(pairs, scratch, middle, descending, order);
  MergeSort(pairs + middle, scratch, count - middle, descending, order);
  uint32_t left = 0, right = middle, out = 0;
  while (left < middle && right < count) {
    const int32_t comparison = order.compare(pairs[left].key, pairs[right].key);
    const bool take_left = descending ? comparison >= 0 : comparison <= 0;
    scratch[out++] = take_left ? pairs[left++] : pairs[right++];
  }
  while (left < middle) scratch[out++] = pairs[left++];
  // What is left of the right run is in place already.
  for (uint32_t index = 0; index < out; ++index) pairs[index] = scratch[index];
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
  std::vector<KrSortPair> scratch(count);
  KeyOrder order(sort_type, options);
  MergeSort(pairs, scratch.data(), count, descending, order);
}
