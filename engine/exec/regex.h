// Regular expressions over PCRE2 with 16-bit code units and no UTF support:
// patterns and subjects are UTF-16 code units, so a character outside the
// Basic Multilingual Plane is two units to a pattern. Compiled patterns are
// kept in a small cache keyed by the identity of the pattern value, so that a
// pattern held in a literal or an unchanged variable compiles once.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

struct KrRegexCacheEntry;

// One match range in code units, relative to the start of the range that was
// searched; {-1, -1} for a group that took no part.
struct KrRegexRange {
  int32_t start;
  int32_t end;
};

// A match handle on a cached compiled pattern: made for each use by
// KrRegexCompileCached and deleted by whoever made it. It holds its entry, so
// it stays usable even when the cache lets go of the entry meanwhile.
class KrRegex {
 public:
  // Range 0 is the whole match, range k the k-th capturing group.
  static constexpr uint32_t kRangeCount = 50;

  explicit KrRegex(KrRegexCacheEntry *entry);
  ~KrRegex();
  KrRegex(const KrRegex &) = delete;
  KrRegex &operator=(const KrRegex &) = delete;

  // Whether the pattern matches within the range of the subject (clamped to
  // it), filling the ranges. False for no match and for every failure; a
  // failure other than no match first becomes the regex error text.
  bool execute(__KrString *subject, KrRange range);

  const KrRegexRange &getRange(uint32_t index) const { return m_ranges[index]; }
  // The number of capturing groups of the pattern.
  uint32_t getCaptureCount() const;

 private:
  KrRegexCacheEntry *m_entry;
  KrRegexRange m_ranges[kRangeCount];
};

// A new handle on the pattern compiled with the case flag, from the cache or
// compiled now; null when it does not compile (or memory runs out), its
// failure then in the regex error text. Nothing is left pending.
KrRegex *KrRegexCompileCached(__KrString *pattern, bool case_sensitive);

// The text of the last compile or match failure other than no match; the
// empty string before the first. False, with the error pending, only when
// memory runs out.
[[nodiscard]] bool KrRegexCopyLastError(__KrString *&r_text);

// Frees every cached pattern: at shutdown and when the engine's globals are
// reset.
void KrRegexCacheClear();
