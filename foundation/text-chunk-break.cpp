// Sentences and true words: the ranges the default locale's break iterator
// finds, computed once when the walker is made and handed out in order.
#include "foundation/locale.h"
#include "foundation/memory.h"
#include "foundation/text-chunk-private.h"

// Copies the walked part of the text, collects its break ranges into an array and steps through
// that array. findRanges must run once before next, since without it the count is 0 and the walk
// ends at once. The walker owns the array, and the destructor frees it even when findRanges gave
// up part way.
KrBreakChunkIterator::KrBreakChunkIterator(__KrString *string, const KrRange *range, KrTextChunkType kind)
    : KrTextChunkIterator(string, range, kind) {}

KrBreakChunkIterator::~KrBreakChunkIterator() { KrMemoryDeallocate(m_ranges); }

bool KrBreakChunkIterator::findRanges() {
  uint32_t start = m_chunk.offset;
  KrAutoValue<__KrString> text;
  if (!KrStringCopySubstring(m_text, {start, m_end - start}, text.out())) return false;
  bool sentences = m_kind == kKrTextChunkTypeSentence;
  KrAutoBreakIterator breaks;
  if (!breaks.open(kKrDefaultLocale, sentences ? kKrBreakIteratorKindSentence : kKrBreakIteratorKindWord, *text))
    return false;
  uint32_t capacity = 0;
  KrRange range = {0, 0};
  for (;;) {
    if (sentences) {
      int32_t boundary = KrBreakIteratorNext(breaks.get());
      if (boundary < 0) break;
      // A sentence runs from the end of the last one to the boundary: boundaries 5 and 9 give {0,
      // 5} and {5, 4}.
      uint32_t from = range.offset + range.length;
      range = {from, static_cast<uint32_t>(boundary) - from};
    } else if (!KrBreakIteratorFindNextWord(*text, breaks.get(), range)) {
      break;
    }
    if (m_count == capacity) {
      uint32_t grown = capacity == 0 ? 16 : capacity * 2;
      void *block;
      if (!KrMemoryReallocate(m_ranges, sizeof(KrRange) * static_cast<size_t>(grown), block)) return false;
      m_ranges = static_cast<KrRange *>(block);
      capacity = grown;
    }
    // Breaks are counted from the start of the copied substring, so start is added to place them
    // in the whole text.
    m_ranges[m_count++] = {start + range.offset, range.length};
  }
  return true;
}

bool KrBreakChunkIterator::next() {
  if (m_next >= m_count) return false;
  m_chunk = m_ranges[m_next++];
  m_is_last = m_next == m_count;
  return true;
}
