// Splitting strings at a delimiter into arrays and proper lists, dividing
// them in two, and the delimited-chunk searches that chunk expressions over
// lines and items are built on. Delimiters are found by the string search,
// which scans native text in place and sends UTF-16 text through the
// Unicode find, so every match honours the comparison options.
#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/proper-list.h"
#include "foundation/string-index.h"
#include "foundation/string-private.h"

namespace {

constexpr KrRange kWhole = {0, 0xFFFFFFFFu};

// The first delimiter in [from, end). A match that covers no units would
// never move a walk on, so it counts as none.
bool NextDelimiter(__KrString *string, uint32_t from, uint32_t end, __KrString *delimiter, KrStringOptions options,
                   KrRange &r_match) {
  return from < end && KrStringFind(string, {from, end - from}, delimiter, options, r_match) && r_match.length != 0;
}

// Hands each element (the text up to the next delimiter) to the callback in
// order. A delimiter at the very end starts no further element.
template <typename Element>
bool ForEachElement(__KrString *string, __KrString *delimiter, KrStringOptions options, Element &&element) {
  uint32_t length = KrStringGetLength(string);
  uint32_t at = 0;
  while (at < length) {
    KrRange match;
    uint32_t end = length;
    uint32_t next = length;
    if (NextDelimiter(string, at, length, delimiter, options, match)) {
      end = match.offset;
      next = match.offset + match.length;
    }
    if (!element(KrRange{at, end - at})) return false;
    at = next;
  }
  return true;
}

// A name of the units of the range, made from the string's own storage.
bool NameOfRange(__KrString *string, KrRange range, __KrName *&r_name) {
  const KrStringCell *cell = KrStringContent(string);
  if (KrStringCellIsNative(cell)) return KrNameCreateWithNativeChars(cell->native + range.offset, range.length, r_name);
  return KrNameCreateWithChars(cell->units + range.offset, range.length, r_name);
}

// Stores one element under its key: the text before the first key
// delimiter names it and the rest is the value, or the whole element is the
// key of an empty value.
bool StoreKeyedElement(__KrArray *array, __KrString *string, KrRange element, __KrString *key_delimiter,
                       KrStringOptions options) {
  uint32_t end = element.offset + element.length;
  KrRange key = element;
  KrRange value = {end, 0};
  KrRange match;
  if (NextDelimiter(string, element.offset, end, key_delimiter, options, match)) {
    key.length = match.offset - element.offset;
    value = {match.offset + match.length, end - (match.offset + match.length)};
  }
  KrAutoValue<__KrName> name;
  KrAutoValue<__KrString> text;
  return NameOfRange(string, key, name.out()) && KrStringCopySubstring(string, value, text.out()) &&
         KrArrayStoreValue(array, true, *name, *text);
}

// Head is the text before the index, tail the text after the width units
// at it.
bool DivideAt(__KrString *string, uint32_t index, uint32_t width, __KrString *&r_head, __KrString *&r_tail) {
  uint32_t length = KrStringGetLength(string);
  uint32_t after = index < length && width <= length - index ? index + width : length;
  KrAutoValue<__KrString> head;
  if (!KrStringCopySubstring(string, {0, index}, head.out()) ||
      !KrStringCopySubstring(string, {after, length - after}, r_tail))
    return false;
  r_head = head.take();
  return true;
}

}  // namespace

bool KrStringSplit(__KrString *string, __KrString *delimiter, __KrString *key_delimiter, KrStringOptions options,
                   __KrArray *&r_array) {
  if (KrStringIsEmpty(string)) {
    r_array = KrValueRetain(kKrEmptyArray);
    return true;
  }
  KrAutoValue<__KrArray> array;
  if (!KrArrayCreateMutable(array.out())) return false;
  int32_t index = 0;
  bool stored = ForEachElement(string, delimiter, options, [&](KrRange element) {
    if (key_delimiter != nullptr) return StoreKeyedElement(*array, string, element, key_delimiter, options);
    KrAutoValue<__KrString> text;
    return KrStringCopySubstring(string, element, text.out()) && KrArrayStoreValueAtIndex(*array, ++index, *text);
  });
  return stored && KrArrayCopy(*array, r_array);
}

bool KrStringSplitByDelimiter(__KrString *string, __KrString *delimiter, KrStringOptions options,
                              __KrProperList *&r_list) {
  if (KrStringIsEmpty(string)) {
    r_list = KrValueRetain(kKrEmptyProperList);
    return true;
  }
  __KrValue **elements = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
  bool collected = ForEachElement(string, delimiter, options, [&](KrRange element) {
    if (count == capacity) {
      // Doubling keeps long texts linear.
      uint32_t grown = capacity == 0 ? 8 : capacity * 2;
      void *block;
      if (!KrMemoryReallocate(elements, sizeof(__KrValue *) * static_cast<size_t>(grown), block)) return false;
      elements = static_cast<__KrValue **>(block);
      capacity = grown;
    }
    __KrString *text;
    if (!KrStringCopySubstring(string, element, text)) return false;
    elements[count++] = text;
    return true;
  });
  if (collected && KrProperListCreateAndRelease(elements, count, r_list)) return true;
  for (uint32_t k = 0; k < count; ++k) KrValueRelease(elements[k]);
  KrMemoryDeallocate(elements);
  return false;
}

bool KrStringDivideAtChar(__KrString *string, uint32_t codepoint, KrStringOptions options, __KrString *&r_head,
                          __KrString *&r_tail) {
  uint32_t index;
  if (!KrStringFirstIndexOfCharInRange(string, codepoint, kWhole, options, index)) {
    KrAutoValue<__KrString> head;
    if (!KrStringCopy(string, head.out())) return false;
    r_tail = KrValueRetain(kKrEmptyString);
    r_head = head.take();
    return true;
  }
  // A character found as a surrogate pair leaves neither of its units to
  // the tail.
  uint32_t width = KrStringIsValidSurrogatePair(string, index) ? 2 : 1;
  return DivideAt(string, index, width, r_head, r_tail);
}

bool KrStringDivideAtIndex(__KrString *string, uint32_t index, __KrString *&r_head, __KrString *&r_tail) {
  return DivideAt(string, index, 1, r_head, r_tail);
}

bool KrStringBreakIntoChunks(__KrString *string, char delimiter, KrStringOptions options, KrRange *&r_ranges,
                             uint32_t &r_count) {
  uint32_t length = KrStringGetLength(string);
  uint32_t codepoint = KrNativeCharToUnicode(delimiter);
  uint32_t capacity = KrStringCountChar(string, kWhole, codepoint, options) + 1;
  KrRange *ranges;
  if (!KrMemoryNewArray(capacity, ranges)) return false;
  // The walk counts the chunks it stores, so the count is always that of the
  // ranges filled in, and the last room left takes the rest of the text.
  uint32_t count = 0;
  uint32_t at = 0;
  do {
    uint32_t found;
    if (count + 1 == capacity || !KrStringFirstIndexOfCharInRange(string, codepoint, {at, length - at}, options, found))
      found = length;
    ranges[count++] = {at, found - at};
    at = found + 1;
  } while (at < length);
  r_ranges = ranges;
  r_count = count;
  return true;
}

bool KrStringDelimitedOffset(__KrString *string, KrRange range, __KrString *needle, __KrString *delimiter,
                             uint32_t skip, KrStringOptions options, uint32_t &r_index, KrRange *r_found,
                             KrRange *r_before, KrRange *r_after) {
  if (needle == nullptr || KrStringIsEmpty(needle)) return false;
  range = KrRangeClamp(range, KrStringGetLength(string));
  uint32_t end = range.offset + range.length;
  KrRange before = {range.offset, 0};
  if (skip > 0 && !KrStringFindNth(string, range, delimiter, skip, options, before)) return false;
  uint32_t from = skip > 0 ? before.offset + before.length : range.offset;
  KrRange found;
  if (!KrStringFind(string, {from, end - from}, needle, options, found)) return false;
  KrRange last;
  uint32_t between = KrStringCountInRange(string, {from, found.offset - from}, delimiter, options, last);
  if (between != 0) before = last;
  r_index = skip + between;
  if (r_found != nullptr) *r_found = found;
  if (r_before != nullptr) *r_before = before;
  if (r_after != nullptr) {
    uint32_t match_end = found.offset + found.length;
    if (!KrStringFind(string, {match_end, end - match_end}, delimiter, options, *r_after)) *r_after = {end, 0};
  }
  return true;
}

bool KrStringForwardDelimitedRegion(__KrString *string, KrRange range, __KrString *delimiter, uint32_t skip,
                                    uint32_t count, KrStringOptions options, KrRange &r_region) {
  range = KrRangeClamp(range, KrStringGetLength(string));
  uint32_t end = range.offset + range.length;
  uint32_t start = range.offset;
  KrRange match;
  if (skip > 0) {
    if (!KrStringFindNth(string, range, delimiter, skip, options, match)) {
      r_region = {end, 0};
      return true;
    }
    start = match.offset + match.length;
  }
  // An empty run stays where its chunks would begin, inside the range.
  uint32_t finish = start;
  if (count > 0)
    finish = KrStringFindNth(string, {start, end - start}, delimiter, count, options, match) ? match.offset : end;
  r_region = {start, finish - start};
  return true;
}
