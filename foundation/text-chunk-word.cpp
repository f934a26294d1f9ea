// Words: runs of text between white space, where a run that opens with a
// double quote holds everything up to the closing quote or the end of its
// line.
#include "foundation/string-private.h"
#include "foundation/text-chunk-private.h"

namespace {

// The units of the code point at the index.
uint32_t CodepointWidth(uint32_t codepoint) { return codepoint > 0xFFFF ? 2 : 1; }

// The first index from x_index on (before end) whose code point is white
// space or not, as is_space asks.
void SkipWhile(__KrString *string, uint32_t end, bool is_space, uint32_t &x_index) {
  while (x_index < end) {
    uint32_t codepoint = KrStringGetCodepointAtIndex(string, x_index);
    if (KrUnicodeIsWhitespace(codepoint) != is_space) return;
    x_index += CodepointWidth(codepoint);
  }
}

}  // namespace

void KrStringSkipWord(__KrString *string, __KrString *delimiter, KrStringOptions options, bool skip_white_space,
                      uint32_t &x_index) {
  uint32_t length = KrStringGetLength(string);
  if (x_index >= length) return;
  if (KrStringGetCharAtIndex(string, x_index) == u'"') {
    uint32_t after = x_index + 1;
    uint32_t quote;
    uint32_t stop = KrStringFirstIndexOfCharInRange(string, u'"', {after, length - after}, kKrStringOptionCompareExact,
                                                    quote)
                        ? quote + 1
                        : length;
    // Only a delimiter before the closing quote cuts the word short.
    KrRange line_end;
    if (delimiter != nullptr && KrStringFind(string, {after, stop - after}, delimiter, options, line_end) &&
        line_end.offset + line_end.length < stop)
      stop = line_end.offset + line_end.length;
    x_index = stop;
  } else {
    SkipWhile(string, length, false, x_index);
  }
  if (skip_white_space) SkipWhile(string, length, true, x_index);
}

KrWordChunkIterator::KrWordChunkIterator(__KrString *string, const KrRange *range, __KrString *line_delimiter)
    : KrTextChunkIterator(string, range, kKrTextChunkTypeWord),
      m_line_delimiter(line_delimiter != nullptr ? KrValueRetain(line_delimiter) : nullptr) {}

KrWordChunkIterator::~KrWordChunkIterator() { KrValueRelease(m_line_delimiter); }

bool KrWordChunkIterator::next() {
  uint32_t start = nextStart();
  SkipWhile(m_text, m_end, true, start);
  if (start >= m_end) return false;
  uint32_t finish = start;
  KrStringSkipWord(m_text, m_line_delimiter, m_options, false, finish);
  setChunk(start, finish);
  return true;
}
