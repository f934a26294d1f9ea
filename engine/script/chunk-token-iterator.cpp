// Tokens as text chunks: the script reader walks the text, and each token it
// reads (a quoted string with its quotes) is one chunk. Comments and line
// ends separate tokens and belong to none.
#include "engine/script/chunk.h"
#include "engine/script/error-list.h"

KrTokenChunkIterator::KrTokenChunkIterator(__KrString *string, const KrRange *range)
    : KrTextChunkIterator(string, range, kKrTextChunkTypeToken), m_base(m_chunk.offset) {}

KrTokenChunkIterator *KrTokenChunkIterator::create(__KrString *string, const KrRange *range) {
  KrTokenChunkIterator *iterator = new KrTokenChunkIterator(string, range);
  if (iterator == nullptr) return nullptr;
  KrAutoValue<__KrString> walked;
  if (!KrStringCopySubstring(string, {iterator->m_base, iterator->m_end - iterator->m_base}, walked.out()) ||
      !iterator->m_reader.initWithText(walked.get())) {
    delete iterator;
    return nullptr;
  }
  return iterator;
}

bool KrTokenChunkIterator::next() {
  // A text that is no script (an unclosed quote) ends the tokens quietly.
  ++KrErrorLock;
  KrCharClass token_class;
  const bool read = m_reader.nextAcrossLines(token_class) == kKrParseStatusNormal;
  --KrErrorLock;
  if (!read) return false;
  setChunk(m_base + m_reader.getTokenBegin(), m_base + m_reader.getPosition());
  return true;
}
