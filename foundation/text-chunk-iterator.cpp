// The text chunk iterators' common walker: its construction over a string
// or a range of it, the answers every kind derives from walking, and the
// factory that picks the walker for a chunk kind.
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string-private.h"
#include "foundation/text-chunk-private.h"

// Holds a retained string, a fixed end and a current chunk that each call of next moves forward.
// The shared answers (offset, count, membership) are found by calling next, so they use up the
// walk: a second question needs a new iterator. KrTextChunkIteratorCreate picks the subclass, and
// the caller owns what it returns, or gets null when none could be made.
KrTextChunkIterator::KrTextChunkIterator(__KrString *string, KrTextChunkType kind)
    : KrTextChunkIterator(string, nullptr, kind) {}

KrTextChunkIterator::KrTextChunkIterator(__KrString *string, KrRange range, KrTextChunkType kind)
    : KrTextChunkIterator(string, &range, kind) {}

KrTextChunkIterator::KrTextChunkIterator(__KrString *string, const KrRange *range, KrTextChunkType kind)
    : m_text(KrValueRetain(string)), m_kind(kind) {
  // A range past the end stops at the end, so no walk reads beyond it.
  KrRange walked = KrRangeClamp(range != nullptr ? *range : KrRange{0, kKrChunkRangeToEnd}, KrStringGetLength(string));
  // The walk begins with an empty chunk at the start of the range, so next must be called before
  // the chunk means anything.
  m_chunk = {walked.offset, 0};
  m_end = walked.offset + walked.length;
  m_is_last = walked.length == 0;
}

KrTextChunkIterator::~KrTextChunkIterator() { KrValueRelease(m_text); }

// Being noexcept, it may return null, and the new expression then skips the constructor and yields
// null. The factory relies on this.
void *KrTextChunkIterator::operator new(size_t size) noexcept {
  void *block;
  return KrMemoryNew(size, block) ? block : nullptr;
}

void KrTextChunkIterator::operator delete(void *block) { KrMemoryDelete(block); }

void KrTextChunkIterator::setChunk(uint32_t start, uint32_t finish) {
  // Clamping first lets a subclass pass a finish beyond the end and still have the last chunk
  // recognised by the equality below.
  if (finish > m_end) finish = m_end;
  m_chunk = {start, finish - start};
  m_is_last = finish == m_end;
}

uint32_t KrTextChunkIterator::chunkOffset(__KrString *needle, int32_t skip, const uint32_t *limit,
                                          bool whole_matches) {
  // Takes skip + 1 steps, so a skip of 0 lands on the first chunk. The 64-bit counter keeps the
  // largest skip from overflowing.
  for (int64_t moves = int64_t{skip} + 1; moves > 0; --moves)
    if (!next()) return 0;
  // Numbers count from the first chunk after the skipped ones: with skip 2, a hit in the fourth
  // chunk returns 2. A limit of 0 returns 0 without a comparison.
  for (uint32_t number = 1; limit == nullptr || number <= *limit; ++number) {
    bool hit = whole_matches ? KrStringSubstringIsEqualTo(m_text, m_chunk, needle, m_options)
                             : KrStringSubstringContains(m_text, m_chunk, needle, m_options);
    if (hit) return number;
    if (!next()) return 0;
  }
  return 0;
}

uint32_t KrTextChunkIterator::countChunks() {
  uint32_t count = 0;
  while (next()) ++count;
  return count;
}

bool KrTextChunkIterator::isAmongTheChunks(__KrString *needle) {
  if (needle == nullptr || KrStringIsEmpty(needle)) return false;
  while (next())
    if (KrStringSubstringIsEqualTo(m_text, m_chunk, needle, m_options)) return true;
  return false;
}

KrTextChunkType KrTextChunkIteratorSelect(__KrString *string, KrTextChunkType kind) {
  if ((kind == kKrTextChunkTypeChar && KrStringIsTrivial(string)) ||
      (kind == kKrTextChunkTypeCodepoint && KrStringIsBasic(string)))
    return kKrTextChunkTypeCodeunit;
  return kind;
}

KrTextChunkType KrTextChunkTypeForCodeUnitWidth(uint32_t width) {
  if (width == 0) return kKrTextChunkTypeCodeunit;
  return width == 1 ? kKrTextChunkTypeCodepoint : kKrTextChunkTypeChar;
}

KrTextChunkIterator *KrTextChunkIteratorCreate(__KrString *string, const KrRange *range, KrTextChunkType kind,
                                               __KrString *line_delimiter, __KrString *item_delimiter,
                                               KrStringOptions options) {
  KrTextChunkIterator *iterator = nullptr;
  switch (KrTextChunkIteratorSelect(string, kind)) {
    case kKrTextChunkTypeLine:
      iterator = new KrDelimitedChunkIterator(string, range, kind, line_delimiter);
      break;
    case kKrTextChunkTypeParagraph:
      iterator = new KrDelimitedChunkIterator(string, range, kind, kKrLineEndString);
      break;
    case kKrTextChunkTypeItem:
      iterator = new KrDelimitedChunkIterator(string, range, kind, item_delimiter);
      break;
    case kKrTextChunkTypeSentence:
    case kKrTextChunkTypeTrueword: {
      KrBreakChunkIterator *breaks = new KrBreakChunkIterator(string, range, kind);
      // The ranges are found outside the constructor because that step can fail. The half-made
      // walker is then deleted and null returned.
      if (breaks != nullptr && !breaks->findRanges()) {
        delete breaks;
        return nullptr;
      }
      iterator = breaks;
      break;
    }
    case kKrTextChunkTypeWord:
      iterator = new KrWordChunkIterator(string, range, line_delimiter);
      break;
    case kKrTextChunkTypeChar:
      iterator = new KrCharChunkIterator(string, range);
      break;
    case kKrTextChunkTypeCodepoint:
      iterator = new KrCodepointChunkIterator(string, range);
      break;
    case kKrTextChunkTypeCodeunit:
      iterator = new KrCodeunitChunkIterator(string, range);
      break;
    // Tokens have no walker here, so the result is null.
    case kKrTextChunkTypeToken:
      break;
  }
  // Options are set after construction, and so after findRanges has run: they affect later
  // comparisons but not where sentences and true words break.
  if (iterator != nullptr) iterator->setOptions(options);
  return iterator;
}
