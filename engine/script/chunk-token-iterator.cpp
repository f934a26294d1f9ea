// Tokens as text chunks: the script reader walks the text, and each token it
// reads is one chunk (a quoted string's content without its quotes). Line
// ends and semicolons are skipped, so statement boundaries are no tokens; a
// reader error (an unclosed string, a bad character) ends the walk quietly.
#include "engine/script/chunk.h"
#include "engine/script/error-list.h"

KrTokenChunkIterator::KrTokenChunkIterator(__KrString *text, const KrRange *range)
    : KrTextChunkIterator(text, range, kKrTextChunkTypeToken) {}

KrTokenChunkIterator *KrTokenChunkIterator::create(__KrString *text, const KrRange *range) {
  KrTokenChunkIterator *iterator = new KrTokenChunkIterator(text, range);
  if (iterator == nullptr) return nullptr;
  if (range != nullptr) {
    // The walk is over the range's own text, which the inherited answers
    // then compare against too.
    __KrString *part;
    if (!KrStringCopySubstring(text, {iterator->m_chunk.offset, iterator->m_end - iterator->m_chunk.offset}, part)) {
      delete iterator;
      return nullptr;
    }
    KrValueRelease(iterator->m_text);
    iterator->m_text = part;
    iterator->m_chunk = {0, 0};
    iterator->m_end = KrStringGetLength(part);
  }
  if (!iterator->m_reader.initWithText(iterator->m_text)) {
    delete iterator;
    return nullptr;
  }
  return iterator;
}

bool KrTokenChunkIterator::next() {
  ++KrErrorLock;
  KrCharClass token_class;
  const bool read = m_reader.nextAcrossLines(token_class) == kKrParseStatusNormal;
  --KrErrorLock;
  if (!read) return false;
  const uint32_t start = m_reader.getTokenStart();
  setChunk(start, start + m_reader.getTokenLength());
  return true;
}
