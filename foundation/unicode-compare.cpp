// Comparison, search, hashing and wildcard matching of texts as the code
// points that their filter chains yield under the comparison options: case
// folded when caseless, UTF-16 text put into NFC cluster by cluster when
// non-literal.
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <new>
#include <string_view>

#include "foundation/memory.h"
#include "foundation/text-filter.h"
#include "foundation/unicode.h"

namespace {

// A text as the services take it: count native bytes or UTF-16 units.
struct Text {
  const void *chars;
  uint32_t count;
  bool native;

  Text Slice(uint32_t offset, uint32_t length) const {
    if (native) return {static_cast<const char *>(chars) + offset, length, true};
    return {static_cast<const char16_t *>(chars) + offset, length, false};
  }
  uint32_t UnitAt(uint32_t index) const {
    return native ? static_cast<const unsigned char *>(chars)[index] : static_cast<const char16_t *>(chars)[index];
  }
};

// The chain over a text, as KrTextFilterCreate makes it: its reader, a case
// fold when caseless, a normaliser over UTF-16 text when non-literal. The
// filters live in the chain's own storage, so that walking a text allocates
// nothing; they own no more than their links, so the storage is dropped
// without running the destructor that would free each filter.
class Chain {
 public:
  Chain(const Text &text, KrStringOptions options, bool reverse) {
    KrTextFilter *last;
    if (text.native)
      last = ::new (m_reader) KrNativeReader(static_cast<const char *>(text.chars), text.count, reverse);
    else
      last = ::new (m_reader) KrUtf16Reader(static_cast<const char16_t *>(text.chars), text.count, reverse);
    if ((options & kKrStringOptionCompareCaseless) != 0) last = Extend(last, ::new (m_fold) KrCaseFoldFilter());
    if (!text.native && (options & kKrStringOptionCompareNonliteral) != 0)
      last = Extend(last, ::new (m_normalize) KrNormalizeFilter(reverse));
    m_last = last;
  }
  Chain(const Chain &) = delete;
  Chain &operator=(const Chain &) = delete;

  KrTextFilter *operator->() const { return m_last; }
  KrTextFilter &operator*() const { return *m_last; }

 private:
  static KrTextFilter *Extend(KrTextFilter *chain, KrTextFilter *filter) {
    filter->placeAfter(chain);
    return filter;
  }

  KrTextFilter *m_last;
  alignas(KrUtf16Reader) alignas(KrNativeReader) unsigned char m_reader[std::max(sizeof(KrUtf16Reader),
                                                                                 sizeof(KrNativeReader))];
  alignas(KrCaseFoldFilter) unsigned char m_fold[sizeof(KrCaseFoldFilter)];
  alignas(KrNormalizeFilter) unsigned char m_normalize[sizeof(KrNormalizeFilter)];
};

bool IsCaseless(KrStringOptions options) { return (options & kKrStringOptionCompareCaseless) != 0; }

bool Normalizes(const Text &text, KrStringOptions options) {
  return !text.native && (options & kKrStringOptionCompareNonliteral) != 0;
}

uint32_t Fold(uint32_t codepoint) {
  return static_cast<uint32_t>(u_foldCase(static_cast<UChar32>(codepoint), U_FOLD_CASE_DEFAULT));
}

// The code points both chains share from where they stand: the units of each
// that the shared run covers.
void Share(KrTextFilter &a, KrTextFilter &b, uint32_t &r_a, uint32_t &r_b) {
  uint32_t x = a.getNextCodepoint();
  uint32_t y = b.getNextCodepoint();
  while (x == y) {
    a.markText();
    b.markText();
    a.advanceCursor();
    b.advanceCursor();
    if (!a.hasData() || !b.hasData()) {
      // A normalising chain moves its position past its last cluster only
      // when it is asked for the code point after it.
      a.getNextCodepoint();
      b.getNextCodepoint();
      break;
    }
    x = a.getNextCodepoint();
    y = b.getNextCodepoint();
  }
  a.markText();
  b.markText();
  r_a = a.getMarkedLength() - 1;
  r_b = b.getMarkedLength() - 1;
}

// The shared prefix of two texts, or their shared suffix when reverse.
void SharedOf(const Text &a, const Text &b, KrStringOptions options, bool reverse, uint32_t &r_a, uint32_t &r_b) {
  r_a = 0;
  r_b = 0;
  if (a.count == 0 || b.count == 0) return;
  Chain x(a, options, reverse);
  Chain y(b, options, reverse);
  Share(*x, *y, r_a, r_b);
}

int32_t Compare(const Text &a, const Text &b, KrStringOptions options) {
  Chain x(a, options, false);
  Chain y(b, options, false);
  while (x->hasData() && y->hasData()) {
    uint32_t p = x->getNextCodepoint();
    uint32_t q = y->getNextCodepoint();
    if (p != q) return static_cast<int32_t>(p) - static_cast<int32_t>(q);
    x->advanceCursor();
    y->advanceCursor();
  }
  return x->hasData() ? 1 : (y->hasData() ? -1 : 0);
}

// The start of a cluster as the normalising filter reads clusters: a base
// character or white space that composes with nothing before it.
bool StartsCluster(const UNormalizer2 *nfc, UChar32 c) {
  return (u_hasBinaryProperty(c, UCHAR_GRAPHEME_BASE) || u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) &&
         unorm2_hasBoundaryBefore(nfc, c);
}

// Whether a match in UTF-16 text under normalisation may begin or end at the
// unit index. The normalising filter knows the text's units at the edges of
// its clusters and, in a cluster that NFC leaves alone, inside it; in a
// cluster that NFC changes it counts normalised units, which are no units of
// the text, and a match there would cover units unequal to the needle.
bool IsSplitPoint(const Text &text, uint32_t index, KrStringOptions options) {
  const char16_t *units = static_cast<const char16_t *>(text.chars);
  uint32_t count = text.count;
  if (index == 0 || index >= count) return true;
  if (U16_IS_TRAIL(units[index]) && U16_IS_LEAD(units[index - 1])) return false;
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2 *nfc = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status)) return true;
  UChar32 c;
  uint32_t end = index;
  U16_NEXT(units, end, count, c);
  if (StartsCluster(nfc, c)) return true;
  uint32_t start = index;
  while (start > 0) {
    U16_PREV(units, 0, start, c);
    if (StartsCluster(nfc, c)) break;
  }
  while (end < count) {
    uint32_t next = end;
    U16_NEXT(units, next, count, c);
    if (StartsCluster(nfc, c)) break;
    end = next;
  }
  // The filter normalises the folded cluster.
  char16_t cluster[2 * KrNormalizeFilter::kClusterUnits];
  uint32_t length = 0;
  for (uint32_t i = start; i < end && length + 2 <= std::size(cluster);) {
    U16_NEXT(units, i, end, c);
    U16_APPEND_UNSAFE(cluster, length, IsCaseless(options) ? static_cast<UChar32>(Fold(c)) : c);
  }
  UBool normalized = unorm2_isNormalized(nfc, cluster, static_cast<int32_t>(length), &status);
  return U_SUCCESS(status) && normalized;
}

// Whether the whole needle matches the text's units from start on (ending
// at end when backward); r_covered is the units of the text it covers.
bool MatchesWhole(const Text &text, uint32_t start, uint32_t end, const Text &needle, KrStringOptions options,
                  bool backward, uint32_t &r_covered) {
  uint32_t covered;
  uint32_t matched;
  SharedOf(text.Slice(start, end - start), needle, options, backward, covered, matched);
  if (matched != needle.count) return false;
  uint32_t from = backward ? end - covered : start;
  if (Normalizes(text, options) &&
      (!IsSplitPoint(text, from, options) || !IsSplitPoint(text, from + covered, options)))
    return false;
  if ((Normalizes(text, options) || Normalizes(needle, options)) &&
      Compare(text.Slice(from, covered), needle, options) != 0)
    return false;
  r_covered = covered;
  return true;
}

// Whether the whole affix matches the start (end) of the text.
bool HasAffix(const Text &text, const Text &affix, KrStringOptions options, bool at_end, uint32_t *r_matched) {
  uint32_t covered;
  if (!MatchesWhole(text, 0, text.count, affix, options, at_end, covered)) return false;
  if (r_matched != nullptr) *r_matched = covered;
  return true;
}

// The code point at x_at as a chain without a normaliser yields it (folded
// when caseless), x_at moved past it: the chain's reading without its calls,
// for the hot loop of a search.
uint32_t ReadMapped(const Text &text, uint32_t &x_at, bool caseless) {
  uint32_t c;
  if (text.native) {
    c = KrNativeCharToUnicode(static_cast<const char *>(text.chars)[x_at++]);
  } else {
    U16_NEXT(static_cast<const char16_t *>(text.chars), x_at, text.count, c);
  }
  if (!caseless) return c;
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  return Fold(c);
}

// The code point that ends at x_end, read backwards as ReadMapped reads
// forwards; x_end moves to its start.
uint32_t ReadMappedBack(const Text &text, uint32_t &x_end, bool caseless) {
  uint32_t c;
  if (text.native) {
    c = KrNativeCharToUnicode(static_cast<const char *>(text.chars)[--x_end]);
  } else {
    U16_PREV(static_cast<const char16_t *>(text.chars), 0, x_end, c);
  }
  if (!caseless) return c;
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  return Fold(c);
}

// The NFC normaliser when the text's chain normalises, else null.
const UNormalizer2 *NormalizerOf(const Text &text, KrStringOptions options) {
  if (!Normalizes(text, options)) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2 *nfc = unorm2_getNFCInstance(&status);
  return U_SUCCESS(status) ? nfc : nullptr;
}

// Whether a normalising chain takes the folded code point as the start of a
// cluster that it leaves alone when the next code point starts one too; null
// stands for a chain without a normaliser.
bool IsPlainStart(const UNormalizer2 *nfc, uint32_t folded) {
  if (nfc == nullptr) return true;
  if (folded < 0x80) return (folded >= 0x20 && folded < 0x7F) || (folded >= 0x09 && folded <= 0x0D);
  return StartsCluster(nfc, static_cast<UChar32>(folded));
}

// A search where the chains map code point for code point, so that every
// position is a unit of the text: the needle is read once and met at each
// code point of the text. A normalising chain maps so while every code point
// read, and the one after a match, starts a cluster that NFC leaves alone;
// the searches walk from the end of the text that makes the code point after
// a match one read before it. Each leaves r_done false when the texts leave
// this way (a needle too long to hold, or a code point that a normaliser
// would join to its neighbours) and the chains must answer.
class MappedSearch {
 public:
  MappedSearch(const Text &text, const Text &needle, KrStringOptions options)
      : m_text(text), m_caseless(IsCaseless(options)), m_nfc(NormalizerOf(text, options)) {
    const UNormalizer2 *nfc = NormalizerOf(needle, options);
    for (uint32_t at = 0; at < needle.count; ++m_count) {
      if (m_count == std::size(m_codepoints)) return;
      m_codepoints[m_count] = ReadMapped(needle, at, m_caseless);
      if (!IsPlainStart(nfc, m_codepoints[m_count])) return;
    }
    m_ready = true;
  }

  bool First(KrRange &r_match, bool &r_done) const {
    r_done = false;
    if (!m_ready) return false;
    uint32_t c;
    for (uint32_t at = 0; at < m_text.count;) {
      uint32_t start = at;
      if (!Read(at, false, c)) return false;
      if (c != m_codepoints[0]) continue;
      uint32_t end = at;
      uint32_t matched = 1;
      while (matched < m_count && end < m_text.count) {
        if (!Read(end, false, c)) return false;
        if (c != m_codepoints[matched]) break;
        ++matched;
      }
      if (matched == m_count) {
        uint32_t after = end;
        if (after < m_text.count && !Read(after, false, c)) return false;
        r_match = {start, end - start};
        r_done = true;
        return true;
      }
    }
    r_done = true;
    return false;
  }

  bool Last(uint32_t &r_offset, bool &r_done) const {
    r_done = false;
    if (!m_ready) return false;
    uint32_t c;
    uint32_t last = m_count - 1;
    for (uint32_t end = m_text.count; end > 0;) {
      if (!Read(end, true, c)) return false;
      if (c != m_codepoints[last]) continue;
      uint32_t start = end;
      uint32_t matched = 1;
      while (matched <= last && start > 0) {
        if (!Read(start, true, c)) return false;
        if (c != m_codepoints[last - matched]) break;
        ++matched;
      }
      if (matched > last) {
        r_offset = start;
        r_done = true;
        return true;
      }
    }
    r_done = true;
    return false;
  }

 private:
  // The code point from x_at on (ending at x_at when backward), x_at moved
  // past it; false when a normaliser would join it to its neighbours.
  bool Read(uint32_t &x_at, bool backward, uint32_t &r_codepoint) const {
    r_codepoint = backward ? ReadMappedBack(m_text, x_at, m_caseless) : ReadMapped(m_text, x_at, m_caseless);
    return IsPlainStart(m_nfc, r_codepoint);
  }

  const Text &m_text;
  bool m_caseless;
  const UNormalizer2 *m_nfc;
  // Whether the needle (never empty) could be read for this search.
  bool m_ready = false;
  uint32_t m_codepoints[64];
  uint32_t m_count = 0;
};

// FindFirst of UTF-16 in UTF-16 under exact options: equal code points are
// equal units, so a unit search serves, refusing a match that would split a
// surrogate pair of the text.
bool FindFirstUnits(const Text &text, const Text &needle, KrRange &r_match) {
  std::u16string_view units(static_cast<const char16_t *>(text.chars), text.count);
  std::u16string_view pattern(static_cast<const char16_t *>(needle.chars), needle.count);
  auto splits = [&units](size_t at) {
    return at > 0 && at < units.size() && U16_IS_LEAD(units[at - 1]) && U16_IS_TRAIL(units[at]);
  };
  for (size_t at = units.find(pattern); at != std::u16string_view::npos; at = units.find(pattern, at + 1))
    if (!splits(at) && !splits(at + pattern.size())) {
      r_match = {static_cast<uint32_t>(at), needle.count};
      return true;
    }
  return false;
}

// The first occurrence of the needle: its offset and the units it covers.
bool FindFirst(const Text &text, const Text &needle, KrStringOptions options, KrRange &r_match) {
  if (text.count == 0 || needle.count == 0) return false;
  if (options == kKrStringOptionCompareExact && !text.native) {
    if (!needle.native) return FindFirstUnits(text, needle, r_match);
    // A short native needle is widened to meet the units as they are.
    char16_t units[64];
    if (needle.count <= std::size(units)) {
      KrNativeCharsToUnicode(static_cast<const char *>(needle.chars), needle.count, units);
      return FindFirstUnits(text, {units, needle.count, false}, r_match);
    }
  }
  bool done;
  bool found = MappedSearch(text, needle, options).First(r_match, done);
  if (done) return found;
  // Candidates start where the text yields the needle's first code point; a
  // needle of one unit that is a whole code point is that unit, folded when
  // caseless, without a walk of its own.
  uint32_t first;
  if (needle.count == 1 && needle.UnitAt(0) < (needle.native ? 0x80u : 0xD800u)) {
    first = IsCaseless(options) ? Fold(needle.UnitAt(0)) : needle.UnitAt(0);
  } else {
    Chain chain(needle, options, false);
    first = chain->getNextCodepoint();
  }
  Chain walk(text, options, false);
  for (bool more = walk->hasData(); more; more = walk->advanceCursor()) {
    if (walk->getNextCodepoint() != first) continue;
    walk->markText();
    uint32_t at = walk->getMarkedLength() - 1;
    uint32_t covered;
    if (MatchesWhole(text, at, text.count, needle, options, false, covered)) {
      r_match = {at, covered};
      return true;
    }
  }
  return false;
}

// The last occurrence, found walking backwards from the end of the text.
bool FindLast(const Text &text, const Text &needle, KrStringOptions options, uint32_t &r_offset) {
  if (text.count == 0 || needle.count == 0) return false;
  bool done;
  bool found = MappedSearch(text, needle, options).Last(r_offset, done);
  if (done) return found;
  Chain chain(needle, options, true);
  uint32_t last = chain->getNextCodepoint();
  Chain walk(text, options, true);
  for (bool more = walk->hasData(); more; more = walk->advanceCursor()) {
    if (walk->getNextCodepoint() != last) continue;
    walk->markText();
    // The unit offset just past the code point.
    uint32_t end = text.count - walk->getMarkedLength() + 1;
    uint32_t covered;
    if (MatchesWhole(text, 0, end, needle, options, true, covered)) {
      r_offset = end - covered;
      return true;
    }
  }
  return false;
}

// The code points a chain yields, in a new array.
class Codepoints {
 public:
  Codepoints() = default;
  Codepoints(const Codepoints &) = delete;
  Codepoints &operator=(const Codepoints &) = delete;
  ~Codepoints() { KrMemoryDeleteArray(m_items); }

  bool Read(const Text &text, KrStringOptions options) {
    Chain chain(text, options, false);
    for (bool more = chain->hasData(); more; more = chain->advanceCursor()) {
      if (m_count == m_capacity && !KrMemoryResizeArray(m_capacity + m_capacity / 2 + 16, m_items, m_capacity))
        return false;
      m_items[m_count++] = chain->getNextCodepoint();
    }
    return true;
  }
  const uint32_t *items() const { return m_items; }
  uint32_t count() const { return m_count; }

 private:
  uint32_t *m_items = nullptr;
  uint32_t m_count = 0;
  uint32_t m_capacity = 0;
};

// Whether the set whose '[' is at x_at matches the code point; x_at moves past
// its ']'. A set that the pattern's end cuts short matches nothing.
bool MatchSet(const uint32_t *pattern, uint32_t count, uint32_t &x_at, uint32_t codepoint) {
  uint32_t at = x_at + 1;
  bool negated = at < count && pattern[at] == '!';
  if (negated) ++at;
  bool matched = false;
  uint32_t members = 0;
  uint32_t previous = 0;
  // A ']' that comes first is a member; a '-' first or last is a member.
  while (at < count && (pattern[at] != ']' || members == 0)) {
    uint32_t c = pattern[at++];
    if (c == '-' && members > 0 && at < count && pattern[at] != ']') {
      uint32_t high = pattern[at++];
      matched = matched || (codepoint >= previous && codepoint <= high);
    } else {
      matched = matched || codepoint == c;
      previous = c;
    }
    ++members;
  }
  x_at = at + 1;
  return at < count && matched != negated;
}

// Every token but '*' takes one code point, so a mismatch need only go back to
// the last '*' and let it take one more: the search is bounded by the product
// of the lengths rather than growing with the number of stars.
bool MatchWildcard(const uint32_t *text, uint32_t text_count, const uint32_t *pattern, uint32_t pattern_count) {
  constexpr uint32_t kNoStar = 0xFFFFFFFFu;
  uint32_t t = 0;
  uint32_t p = 0;
  uint32_t star = kNoStar;
  uint32_t star_text = 0;
  while (t < text_count) {
    if (p < pattern_count && pattern[p] == '*') {
      while (p < pattern_count && pattern[p] == '*') ++p;
      if (p == pattern_count) return true;
      star = p;
      star_text = t;
      continue;
    }
    bool matched = false;
    uint32_t next = p + 1;
    if (p < pattern_count) {
      uint32_t token = pattern[p];
      // A zero code point ends the pattern and matches a zero in the text.
      if (token == 0 && text[t] == 0) return true;
      if (token == '[') {
        next = p;
        matched = MatchSet(pattern, pattern_count, next, text[t]);
      } else {
        matched = token == '?' || token == text[t];
      }
    }
    if (matched) {
      ++t;
      p = next;
      continue;
    }
    if (star == kNoStar) return false;
    t = ++star_text;
    p = star;
  }
  while (p < pattern_count && pattern[p] == '*') ++p;
  return p == pattern_count;
}

}  // namespace

int32_t KrUnicodeCompare(const void *a, uint32_t a_count, bool a_native, const void *b, uint32_t b_count,
                         bool b_native, KrStringOptions options) {
  return Compare({a, a_count, a_native}, {b, b_count, b_native}, options);
}

void KrUnicodeSharedPrefix(const void *a, uint32_t a_count, bool a_native, const void *b, uint32_t b_count,
                           bool b_native, KrStringOptions options, uint32_t &r_matched_a, uint32_t &r_matched_b) {
  SharedOf({a, a_count, a_native}, {b, b_count, b_native}, options, false, r_matched_a, r_matched_b);
}

void KrUnicodeSharedSuffix(const void *a, uint32_t a_count, bool a_native, const void *b, uint32_t b_count,
                           bool b_native, KrStringOptions options, uint32_t &r_matched_a, uint32_t &r_matched_b) {
  SharedOf({a, a_count, a_native}, {b, b_count, b_native}, options, true, r_matched_a, r_matched_b);
}

bool KrUnicodeBeginsWith(const void *text, uint32_t count, bool native, const void *prefix, uint32_t prefix_count,
                         bool prefix_native, KrStringOptions options, uint32_t *r_matched) {
  return HasAffix({text, count, native}, {prefix, prefix_count, prefix_native}, options, false, r_matched);
}

bool KrUnicodeEndsWith(const void *text, uint32_t count, bool native, const void *suffix, uint32_t suffix_count,
                       bool suffix_native, KrStringOptions options, uint32_t *r_matched) {
  return HasAffix({text, count, native}, {suffix, suffix_count, suffix_native}, options, true, r_matched);
}

bool KrUnicodeFirstIndexOf(const void *text, uint32_t count, bool native, const void *needle, uint32_t needle_count,
                           bool needle_native, KrStringOptions options, uint32_t &r_offset) {
  KrRange match;
  if (!FindFirst({text, count, native}, {needle, needle_count, needle_native}, options, match)) return false;
  r_offset = match.offset;
  return true;
}

bool KrUnicodeLastIndexOf(const void *text, uint32_t count, bool native, const void *needle, uint32_t needle_count,
                          bool needle_native, KrStringOptions options, uint32_t &r_offset) {
  return FindLast({text, count, native}, {needle, needle_count, needle_native}, options, r_offset);
}

bool KrUnicodeContains(const void *text, uint32_t count, bool native, const void *needle, uint32_t needle_count,
                       bool needle_native, KrStringOptions options) {
  KrRange match;
  return FindFirst({text, count, native}, {needle, needle_count, needle_native}, options, match);
}

bool KrUnicodeFirstIndexOfChar(const char16_t *units, uint32_t count, uint32_t codepoint, KrStringOptions options,
                               uint32_t &r_offset) {
  Chain walk({units, count, false}, options, false);
  uint32_t wanted = IsCaseless(options) ? Fold(codepoint) : codepoint;
  for (bool more = walk->hasData(); more; more = walk->advanceCursor()) {
    if (walk->getNextCodepoint() != wanted) continue;
    walk->markText();
    r_offset = walk->getMarkedLength() - 1;
    return true;
  }
  return false;
}

// Found as the last occurrence of the code point's own units, so that the
// offset is where the code point starts.
bool KrUnicodeLastIndexOfChar(const char16_t *units, uint32_t count, uint32_t codepoint, KrStringOptions options,
                              uint32_t &r_offset) {
  char16_t needle[2];
  uint32_t length = 1;
  needle[0] = static_cast<char16_t>(codepoint);
  if (codepoint > 0xFFFF) {
    needle[0] = static_cast<char16_t>(0xD7C0 + (codepoint >> 10));
    needle[1] = static_cast<char16_t>(0xDC00 | (codepoint & 0x3FF));
    length = 2;
  }
  return FindLast({units, count, false}, {needle, length, false}, options, r_offset);
}

bool KrUnicodeFind(const void *text, uint32_t count, bool native, const void *delimiter, uint32_t delimiter_count,
                   bool delimiter_native, KrStringOptions options, KrRange &r_range) {
  return FindFirst({text, count, native}, {delimiter, delimiter_count, delimiter_native}, options, r_range);
}

uint32_t KrUnicodeHash(const char16_t *units, uint32_t count, KrStringOptions options) {
  uint32_t hash = 0x811C9DC5u;
  auto add = [&hash](uint32_t unit) {
    hash = (hash ^ (unit & 0xFF)) * 16777619u;
    hash = (hash ^ (unit >> 8)) * 16777619u;
  };
  Chain chain({units, count, false}, options, false);
  for (bool more = chain->hasData(); more; more = chain->advanceCursor()) {
    uint32_t codepoint = chain->getNextCodepoint();
    if (codepoint > 0xFFFF) {
      add(0xD7C0 + (codepoint >> 10));
      add(0xDC00 + (codepoint & 0x3FF));
    } else {
      add(codepoint);
    }
  }
  return hash;
}

bool KrUnicodeWildcardMatch(const void *text, uint32_t count, bool native, const void *pattern,
                            uint32_t pattern_count, bool pattern_native, KrStringOptions options) {
  Codepoints x;
  Codepoints y;
  return x.Read({text, count, native}, options) && y.Read({pattern, pattern_count, pattern_native}, options) &&
         MatchWildcard(x.items(), x.count(), y.items(), y.count());
}
