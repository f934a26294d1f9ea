// Searches within proper lists: elements and runs of elements found by value
// equality, prefixes and suffixes, and the kinds of the elements.
#include <algorithm>

#include "foundation/proper-list.h"

namespace {

// The clamped range as a start and a length.
struct Window {
  uint32_t start;
  uint32_t length;
};

Window Clamp(__KrProperList *list, KrRange range) {
  uint32_t count = KrProperListGetLength(list);
  uint32_t start = std::min(range.offset, count);
  return {start, std::min(range.length, count - start)};
}

constexpr uint32_t kToTheEnd = UINT32_MAX;

// Whether the needle's elements equal the list's from the index on, compared
// needle element first, from the needle's last element backwards or from its
// first forwards.
bool MatchesAt(__KrProperList *list, uint32_t at, __KrProperList *needle, bool backwards) {
  uint32_t count = KrProperListGetLength(needle);
  for (uint32_t step = 0; step < count; ++step) {
    uint32_t k = backwards ? count - 1 - step : step;
    if (!KrValueIsEqualTo(KrProperListFetchElementAtIndex(needle, k), KrProperListFetchElementAtIndex(list, at + k)))
      return false;
  }
  return true;
}

// Tries the offsets 0 to last, from the front or from the back, and reports
// the first that matches.
template <typename Match>
bool FindOffset(uint32_t last, bool from_back, Match match, uint32_t &r_offset) {
  for (uint32_t step = 0; step <= last; ++step) {
    uint32_t offset = from_back ? last - step : step;
    if (match(offset)) {
      r_offset = offset;
      return true;
    }
  }
  return false;
}

bool FindElement(__KrProperList *list, __KrValue *value, KrRange range, bool from_back, uint32_t &r_index) {
  Window window = Clamp(list, range);
  if (window.length == 0) return false;
  auto match = [&](uint32_t offset) {
    return KrValueIsEqualTo(value, KrProperListFetchElementAtIndex(list, window.start + offset));
  };
  return FindOffset(window.length - 1, from_back, match, r_index);
}

// An empty needle is never found, nor one longer than the range. Searching
// from the front compares each candidate from the needle's end, searching from
// the back from its start.
bool FindList(__KrProperList *list, __KrProperList *needle, KrRange range, bool from_back, uint32_t &r_offset) {
  Window window = Clamp(list, range);
  uint32_t count = KrProperListGetLength(needle);
  if (count == 0 || count > window.length) return false;
  auto match = [&](uint32_t offset) { return MatchesAt(list, window.start + offset, needle, !from_back); };
  return FindOffset(window.length - count, from_back, match, r_offset);
}

}  // namespace

bool KrProperListBeginsWithList(__KrProperList *list, __KrProperList *prefix) {
  return KrProperListGetLength(prefix) <= KrProperListGetLength(list) && MatchesAt(list, 0, prefix, false);
}

bool KrProperListEndsWithList(__KrProperList *list, __KrProperList *suffix) {
  uint32_t count = KrProperListGetLength(list);
  uint32_t suffix_count = KrProperListGetLength(suffix);
  return suffix_count <= count && MatchesAt(list, count - suffix_count, suffix, true);
}

bool KrProperListIsListOfType(__KrProperList *list, KrValueTypeCode code) {
  uint32_t count = KrProperListGetLength(list);
  for (uint32_t i = 0; i < count; ++i)
    if (KrValueGetTypeCode(KrProperListFetchElementAtIndex(list, i)) != code) return false;
  return true;
}

bool KrProperListIsHomogeneous(__KrProperList *list, KrValueTypeCode &r_code) {
  KrValueTypeCode code =
      KrProperListIsEmpty(list) ? kKrValueTypeCodeNull : KrValueGetTypeCode(KrProperListFetchHead(list));
  if (!KrProperListIsListOfType(list, code)) return false;
  r_code = code;
  return true;
}

bool KrProperListFirstIndexOfElement(__KrProperList *list, __KrValue *value, uint32_t after, uint32_t &r_index) {
  return KrProperListFirstIndexOfElementInRange(list, value, {after, kToTheEnd}, r_index);
}

bool KrProperListFirstIndexOfElementInRange(__KrProperList *list, __KrValue *value, KrRange range,
                                            uint32_t &r_index) {
  return FindElement(list, value, range, false, r_index);
}

bool KrProperListLastIndexOfElementInRange(__KrProperList *list, __KrValue *value, KrRange range, uint32_t &r_index) {
  return FindElement(list, value, range, true, r_index);
}

bool KrProperListFirstOffsetOfList(__KrProperList *list, __KrProperList *needle, uint32_t after, uint32_t &r_offset) {
  return KrProperListFirstOffsetOfListInRange(list, needle, {after, kToTheEnd}, r_offset);
}

bool KrProperListFirstOffsetOfListInRange(__KrProperList *list, __KrProperList *needle, KrRange range,
                                          uint32_t &r_offset) {
  return FindList(list, needle, range, false, r_offset);
}

bool KrProperListLastOffsetOfListInRange(__KrProperList *list, __KrProperList *needle, KrRange range,
                                         uint32_t &r_offset) {
  return FindList(list, needle, range, true, r_offset);
}
