// Matches on whole grapheme clusters: a search or affix test whose match
// would cut a cluster of the text apart counts as no match. The edges are
// tested against the character break iterator, so CR LF is one cluster;
// between two ASCII units other than CR LF there is always an edge, so the
// iterator is made only for other text.
#include "foundation/locale.h"
#include "foundation/string-index.h"

namespace {

bool IsClusterEdge(__KrString *text, uint32_t offset, bool &r_edge) {
  const uint32_t length = KrStringGetLength(text);
  r_edge = true;
  if (offset == 0 || offset >= length) return true;
  char16_t around[2];
  KrStringGetChars(text, KrRange{offset - 1, 2}, around);
  if (around[0] < 0x80 && around[1] < 0x80 && !(around[0] == u'\r' && around[1] == u'\n')) return true;
  KrAutoBreakIterator iterator;
  if (!iterator.open(kKrDefaultLocale, kKrBreakIteratorKindCharacter, text)) return false;
  r_edge = KrBreakIteratorIsBoundary(iterator.get(), offset);
  return true;
}

bool IsClusterRange(__KrString *text, KrRange range, bool &r_result) {
  bool start;
  bool end;
  if (!IsClusterEdge(text, range.offset, start) || !IsClusterEdge(text, range.offset + range.length, end))
    return false;
  r_result = start && end;
  return true;
}

}  // namespace

bool KrStringContainsClusters(__KrString *string, __KrString *part, KrStringOptions options, bool &r_result) {
  KrRange found;
  r_result = false;
  if (KrStringGetLength(part) == 0 || !KrStringFind(string, KrRange{0, KrStringGetLength(string)}, part, options, found))
    return true;
  return IsClusterRange(string, found, r_result);
}

bool KrStringBeginsWithClusters(__KrString *string, __KrString *prefix, KrStringOptions options, bool &r_result) {
  uint32_t matched = 0;
  r_result = false;
  if (!KrStringBeginsWith(string, prefix, options, &matched)) return true;
  return IsClusterRange(string, KrRange{0, matched}, r_result);
}

bool KrStringEndsWithClusters(__KrString *string, __KrString *suffix, KrStringOptions options, bool &r_result) {
  uint32_t matched = 0;
  r_result = false;
  if (!KrStringEndsWith(string, suffix, options, &matched)) return true;
  return IsClusterRange(string, KrRange{KrStringGetLength(string) - matched, matched}, r_result);
}
