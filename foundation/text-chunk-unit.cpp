// Chars (grapheme clusters), code points and code units. Text whose units
// are each a char or a code point is walked by the code unit iterator,
// which answers by searching instead of walking.
#include "foundation/string-index.h"
#include "foundation/text-chunk-private.h"

KrCharChunkIterator::KrCharChunkIterator(__KrString *string, const KrRange *range)
    : KrTextChunkIterator(string, range, kKrTextChunkTypeChar) {}

bool KrCharChunkIterator::next() {
  uint32_t start = nextStart();
  if (start >= m_end) return false;
  uint32_t boundary = KrStringNextGraphemeBoundary(m_text, start);
  setChunk(start, boundary == kKrStringNoBoundary ? m_end : boundary);
  return true;
}

KrCodepointChunkIterator::KrCodepointChunkIterator(__KrString *string, const KrRange *range)
    : KrTextChunkIterator(string, range, kKrTextChunkTypeCodepoint) {}

bool KrCodepointChunkIterator::next() {
  uint32_t start = nextStart();
  if (start >= m_end) return false;
  setChunk(start, start + (KrStringIsValidSurrogatePair(m_text, start) ? 2 : 1));
  return true;
}

KrCodeunitChunkIterator::KrCodeunitChunkIterator(__KrString *string, const KrRange *range)
    : KrTextChunkIterator(string, range, kKrTextChunkTypeCodeunit) {}

bool KrCodeunitChunkIterator::next() {
  uint32_t start = nextStart();
  if (start >= m_end) return false;
  setChunk(start, start + 1);
  return true;
}

// The first unit from from on that the needle matches as a whole; a match
// over several units (a needle the options equate with a longer text) is no
// single unit.
bool KrCodeunitChunkIterator::findUnit(uint32_t from, __KrString *needle, uint32_t &r_index) const {
  KrRange found;
  for (uint32_t at = from; at < m_end && KrStringFind(m_text, {at, m_end - at}, needle, m_options, found);
       at = found.offset + 1)
    if (found.length == 1) {
      r_index = found.offset;
      return true;
    }
  return false;
}

uint32_t KrCodeunitChunkIterator::chunkOffset(__KrString *needle, int32_t skip, const uint32_t *limit,
                                              bool whole_matches) {
  // The unit reached after skip + 1 moves.
  int64_t first = skip < 0 ? m_chunk.offset : int64_t{nextStart()} + skip;
  if (first >= m_end) return 0;
  uint32_t from = static_cast<uint32_t>(first);
  uint32_t index;
  KrRange found;
  if (whole_matches) {
    if (!findUnit(from, needle, index)) return 0;
  } else {
    if (!KrStringFind(m_text, {from, m_end - from}, needle, m_options, found)) return 0;
    index = found.offset;
  }
  uint32_t number = index - from + 1;
  return limit != nullptr && number > *limit ? 0 : number;
}

uint32_t KrCodeunitChunkIterator::countChunks() {
  uint32_t start = nextStart();
  return start < m_end ? m_end - start : 0;
}

bool KrCodeunitChunkIterator::isAmongTheChunks(__KrString *needle) {
  uint32_t index;
  return needle != nullptr && findUnit(nextStart(), needle, index);
}
