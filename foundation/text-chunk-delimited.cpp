// Lines, paragraphs and items: chunks between delimiters. Offsets and
// membership are answered by searching the rest of the text rather than by
// comparing chunk after chunk.
#include "foundation/string-private.h"
#include "foundation/text-chunk.h"

namespace {

__KrString *DelimiterOrEmpty(__KrString *delimiter) { return delimiter != nullptr ? delimiter : kKrEmptyString; }

}  // namespace

KrDelimitedChunkIterator::KrDelimitedChunkIterator(__KrString *string, const KrRange *range, KrTextChunkType kind,
                                                   __KrString *delimiter)
    : KrTextChunkIterator(string, range, kind), m_delimiter(KrValueRetain(DelimiterOrEmpty(delimiter))) {}

KrDelimitedChunkIterator::~KrDelimitedChunkIterator() { KrValueRelease(m_delimiter); }

void KrDelimitedChunkIterator::setDelimiter(__KrString *delimiter) {
  KrValueAssign(m_delimiter, DelimiterOrEmpty(delimiter));
}

uint32_t KrDelimitedChunkIterator::restStart() const {
  return nextStart() + (m_is_first ? 0 : m_delimiter_length);
}

bool KrDelimitedChunkIterator::next() {
  uint32_t start = restStart();
  m_is_first = false;
  if (start >= m_end) return false;
  KrRange match;
  // A match covering no units would hold the walk in place: it ends nothing.
  if (KrStringFind(m_text, {start, m_end - start}, m_delimiter, m_options, match) && match.length != 0) {
    m_chunk = {start, match.offset - start};
    m_delimiter_length = match.length;
    m_is_last = match.offset + match.length == m_end;
  } else {
    setChunk(start, m_end);
    m_delimiter_length = 0;
  }
  return true;
}

namespace {

// The first occurrence of the needle in [from, end) that fills a chunk: the
// start or a delimiter before it, the end or a delimiter after it. A needle
// holding the delimiter spans chunks and so never fills one.
bool FindWholeChunk(__KrString *text, uint32_t from, uint32_t end, __KrString *needle, __KrString *delimiter,
                    KrStringOptions options, KrRange &r_found) {
  bool delimited = !KrStringIsEmpty(delimiter);
  if (delimited && KrStringContains(needle, delimiter, options)) return false;
  uint32_t matched;
  for (uint32_t at = from; at < end && KrStringFind(text, {at, end - at}, needle, options, r_found);
       at = r_found.offset + 1) {
    uint32_t finish = r_found.offset + r_found.length;
    bool starts = r_found.offset == from ||
                  (delimited && KrStringSharedSuffix(text, {from, r_found.offset - from}, delimiter, options, matched));
    bool ends = finish == end ||
                (delimited && KrStringSharedPrefix(text, {finish, end - finish}, delimiter, options, matched));
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

uint32_t KrDelimitedChunkIterator::chunkOffset(__KrString *needle, int32_t skip, const uint32_t *limit,
                                               bool whole_matches) {
  if (needle == nullptr || KrStringIsEmpty(needle))
    return KrTextChunkIterator::chunkOffset(needle, skip, limit, whole_matches);
  for (int64_t moves = int64_t{skip} + 1; moves > 0; --moves)
    if (!next()) return 0;
  uint32_t from = m_chunk.offset;
  KrRange found;
  bool hit = whole_matches ? FindWholeChunk(m_text, from, m_end, needle, m_delimiter, m_options, found)
                           : KrStringFind(m_text, {from, m_end - from}, needle, m_options, found);
  if (!hit) return 0;
  KrRange last;
  uint32_t number = 1 + KrStringCountInRange(m_text, {from, found.offset - from}, m_delimiter, m_options, last);
  return limit != nullptr && number > *limit ? 0 : number;
}

bool KrDelimitedChunkIterator::isAmongTheChunks(__KrString *needle) {
  if (needle == nullptr || KrStringIsEmpty(needle)) {
    while (next())
      if (m_chunk.length == 0) return true;
    return !m_is_last;
  }
  KrRange found;
  return FindWholeChunk(m_text, restStart(), m_end, needle, m_delimiter, m_options, found);
}
