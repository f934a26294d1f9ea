// The compiled-pattern cache and the match handles. The cache has 20 slots
// searched by the identity of the pattern value and its caseless flag; a new
// entry goes into slot 0, the one there moving to the slot that was free (or
// that the pattern's pointer hash picks, its entry freed). Entries are
// counted: the cache holds one reference and every handle one more, so a
// handle outlives an entry the cache let go of meanwhile.
#include <pcre2.h>

#include <new>

#include "engine/exec/regex-private.h"
#include "engine/exec/regex.h"
#include "foundation/error.h"
#include "foundation/hash.h"
#include "foundation/memory.h"
#include "foundation/string.h"

struct KrRegexCacheEntry {
  pcre2_code *code;
  // Shared by the entry's handles: each copies the ranges out at once, and
  // all of them run on the main thread.
  pcre2_match_data *match_data;
  uint32_t capture_count;
  // Retained: the value whose identity the cache looks for.
  __KrString *pattern;
  bool caseless;
  uint32_t references;
};

namespace {

constexpr uint32_t kSlotCount = 20;
KrRegexCacheEntry *s_slots[kSlotCount] = {};

void ReleaseEntry(KrRegexCacheEntry *entry) {
  if (--entry->references != 0) return;
  pcre2_match_data_free(entry->match_data);
  pcre2_code_free(entry->code);
  KrValueRelease(entry->pattern);
  delete entry;
}

// Compiled code, or null with the failure's number in r_error.
pcre2_code *CompileUnits(__KrString *pattern, bool caseless, uint32_t &r_error) {
  const uint32_t length = KrStringGetLength(pattern);
  char16_t *units;
  if (!KrMemoryNewArray(length + 1, units)) {
    KrErrorReset();
    r_error = kKrRegexErrorNoMemory;
    return nullptr;
  }
  KrStringGetChars(pattern, KrRange{0, length}, units);
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(units), length, caseless ? PCRE2_CASELESS : 0,
                                   &error_code, &error_offset, nullptr);
  KrMemoryDeleteArray(units);
  if (code == nullptr) r_error = KrRegexCompileErrorNumber(error_code);
  return code;
}

KrRegexCacheEntry *Compile(__KrString *pattern, bool caseless) {
  uint32_t error = kKrRegexErrorNoMemory;
  pcre2_code *code = CompileUnits(pattern, caseless, error);
  if (code == nullptr) {
    KrRegexSetLastError(error);
    return nullptr;
  }
  uint32_t capture_count = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &capture_count);
  pcre2_match_data *match_data = pcre2_match_data_create(KrRegex::kRangeCount, nullptr);
  KrRegexCacheEntry *entry = match_data != nullptr ? new (std::nothrow) KrRegexCacheEntry : nullptr;
  if (entry == nullptr) {
    pcre2_match_data_free(match_data);
    pcre2_code_free(code);
    KrRegexSetLastError(kKrRegexErrorNoMemory);
    return nullptr;
  }
  *entry = KrRegexCacheEntry{code, match_data, capture_count, KrValueRetain(pattern), caseless, 1};
  return entry;
}

KrRegex *NewHandle(KrRegexCacheEntry *entry) {
  KrRegex *handle = new (std::nothrow) KrRegex(entry);
  if (handle == nullptr) KrRegexSetLastError(kKrRegexErrorNoMemory);
  return handle;
}

void ClearRanges(KrRegexRange *r_ranges, uint32_t from) {
  for (uint32_t index = from; index < KrRegex::kRangeCount; ++index) r_ranges[index] = KrRegexRange{-1, -1};
}

int32_t RangeOffset(PCRE2_SIZE offset) { return offset == PCRE2_UNSET ? -1 : static_cast<int32_t>(offset); }

}  // namespace

KrRegex::KrRegex(KrRegexCacheEntry *entry) : m_entry(entry) {
  entry->references += 1;
  ClearRanges(m_ranges, 0);
}

KrRegex::~KrRegex() { ReleaseEntry(m_entry); }

uint32_t KrRegex::getCaptureCount() const { return m_entry->capture_count; }

bool KrRegex::execute(__KrString *subject, KrRange range) {
  ClearRanges(m_ranges, 0);
  const KrRange clamped = KrRegexClampRange(range, KrStringGetLength(subject));
  const uint32_t start = clamped.offset;
  const uint32_t count = clamped.length;
  // UTF-16 text is matched where it lies; native text is widened into a
  // copy of the range.
  static const char16_t kNoUnits[1] = {0};
  const char16_t *units = kNoUnits;
  char16_t *copy = nullptr;
  const char16_t *stored = count != 0 && !KrStringIsNative(subject) ? KrStringGetCharPtr(subject) : nullptr;
  if (stored != nullptr) {
    units = stored + start;
  } else if (count != 0) {
    if (!KrMemoryNewArray(count, copy)) {
      KrErrorReset();
      KrRegexSetLastError(kKrRegexErrorNoMemory);
      return false;
    }
    KrStringGetChars(subject, KrRange{start, count}, copy);
    units = copy;
  }
  const int result = pcre2_match(m_entry->code, reinterpret_cast<PCRE2_SPTR>(units), count, 0, 0,
                                 m_entry->match_data, nullptr);
  KrMemoryDeleteArray(copy);
  if (result < 0) {
    if (result != PCRE2_ERROR_NOMATCH) KrRegexSetLastError(KrRegexMatchErrorNumber(result));
    return false;
  }
  // 0: more groups took part than there are ranges for.
  const uint32_t pairs = result == 0 ? kRangeCount : static_cast<uint32_t>(result);
  const PCRE2_SIZE *vector = pcre2_get_ovector_pointer(m_entry->match_data);
  for (uint32_t index = 0; index < pairs; ++index)
    m_ranges[index] = KrRegexRange{RangeOffset(vector[2 * index]), RangeOffset(vector[2 * index + 1])};
  return true;
}

KrRegex *KrRegexCompileCached(__KrString *pattern, bool case_sensitive) {
  const bool caseless = !case_sensitive;
  int32_t empty_slot = -1;
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    KrRegexCacheEntry *entry = s_slots[slot];
    if (entry == nullptr)
      empty_slot = static_cast<int32_t>(slot);
    else if (entry->pattern == pattern && entry->caseless == caseless)
      return NewHandle(entry);
  }
  KrRegexCacheEntry *entry = Compile(pattern, caseless);
  if (entry == nullptr) return nullptr;
  const uint32_t slot = empty_slot >= 0 ? static_cast<uint32_t>(empty_slot) : KrHashPointer(pattern) % kSlotCount;
  if (s_slots[slot] != nullptr) ReleaseEntry(s_slots[slot]);
  s_slots[slot] = s_slots[0];
  s_slots[0] = entry;
  return NewHandle(entry);
}

void KrRegexCacheClear() {
  for (KrRegexCacheEntry *&entry : s_slots) {
    if (entry != nullptr) ReleaseEntry(entry);
    entry = nullptr;
  }
}
