// The paragraph's cursor: moving the focus by characters, words, sentences
// and to the ends, deleting by the same units, the selection state, and the
// attributes read at an index. Characters are grapheme clusters; words are
// those of the basic locale's word iterator, so that cursor keys behave the
// same whatever the user's locale.
#include <algorithm>

#include "engine/objects/font.h"
#include "engine/objects/line.h"
#include "engine/objects/paragraph.h"
#include "engine/runtime/engine-globals.h"
#include "foundation/locale.h"
#include "foundation/string-index.h"
#include "foundation/string.h"
#include "foundation/unicode.h"

namespace {

// Bidi levels are odd for right-to-left runs, so the lowest bit is enough: level 1 reads right to
// left, level 2 is left-to-right text nested inside it.
bool IsRightToLeft(const KrBlock *block) { return (block->getBidiLevel() & 1) != 0; }

// The block shown before the block, in its segment or at the end of the
// segment before; null at the start of the paragraph's first segment.
KrBlock *VisuallyPrevious(KrBlock *block, KrSegment *first_segment) {
  KrSegment *segment = block->getSegment();
  // Index 0 is the segment's left edge, so there is nothing to search for and the answer comes
  // from the segment before.
  if (block->getVisualIndex() > 0) {
    for (KrBlock *other = segment->getFirstBlock();; other = other->next()) {
      if (other->getVisualIndex() + 1 == block->getVisualIndex()) return other;
      // The chain of blocks is followed by next(), which does not stop at the segment, so the last
      // block has to end the search.
      if (other == segment->getLastBlock()) break;
    }
  }
  return segment == first_segment ? nullptr : segment->previous()->getLastVisualBlock();
}

// The non-empty block shown after the block, in its segment or, at its
// end, the first one of the next segment.
KrBlock *VisuallyNext(KrBlock *block, KrSegment *first_segment) {
  KrSegment *segment = block->getSegment();
  if (block != segment->getLastVisualBlock()) {
    for (KrBlock *other = segment->getFirstBlock();; other = other->next()) {
      // An empty neighbour gives null rather than the block beyond it, and moveVisually then falls
      // back to the logical move.
      if (other->getVisualIndex() == block->getVisualIndex() + 1) return other->getSize() > 0 ? other : nullptr;
      if (other == segment->getLastBlock()) break;
    }
    return nullptr;
  }
  // The segments form a ring: the one after the last is the first again, which here means the end
  // of the paragraph.
  if (segment->next() == first_segment) return nullptr;
  KrBlock *next = segment->next()->getFirstVisualBlock();
  return next != nullptr && next->getSize() > 0 ? next : nullptr;
}

}  // namespace

// The result stays within 0 to the length: a negative index counts as 0, an index at or past the
// end gives the length, and so does finding no further boundary.
int32_t KrParagraph::nextGrapheme(int32_t index) const {
  const int32_t length = getLength();
  if (index >= length) return length;
  const uint32_t next = KrStringNextGraphemeBoundary(m_text, uint32_t(std::max(index, 0)));
  return next == kKrStringNoBoundary ? length : int32_t(next);
}

// Mirror of nextGrapheme: an index past the end counts as the length, and 0 is returned when no
// boundary lies before it.
int32_t KrParagraph::previousGrapheme(int32_t index) const {
  if (index <= 0) return 0;
  const uint32_t previous = KrStringPreviousGraphemeBoundary(m_text, uint32_t(std::min(index, getLength())));
  return previous == kKrStringNoBoundary ? 0 : int32_t(previous);
}

bool KrParagraph::isWhiteSpaceAt(int32_t index) const { return KrUnicodeIsWhitespace(codepointAt(index)); }

int32_t KrParagraph::wordStartBefore(int32_t index, KrLocale *locale) const {
  // One character back, then over the white space before the word, to the
  // start of the word that holds the character reached.
  int32_t at = previousGrapheme(index);
  while (at > 0 && isWhiteSpaceAt(at)) at = previousCodepoint(at);
  // Reached for the first character or for nothing but white space before the index; no iterator
  // is needed then.
  if (at == 0) return 0;
  KrAutoBreakIterator words;
  // Without an iterator the move degrades to the start of the paragraph instead of failing.
  if (!words.open(locale, kKrBreakIteratorKindWord, m_text)) return 0;
  // The boundary test comes first because Preceding looks strictly before its index. In "a b" from
  // 3, the character reached is at 2, already a word start; Preceding would answer 1. In "one two
  // " from 8, the walk reaches 6, inside the word, and Preceding gives 4.
  if (KrBreakIteratorIsBoundary(words.get(), uint32_t(at))) return at;
  return std::max(KrBreakIteratorPreceding(words.get(), uint32_t(at)), 0);
}

int32_t KrParagraph::wordEndAfter(int32_t index, KrLocale *locale) const {
  // Over the white space after the index, to the end of the word that holds
  // the next character: the mirror of wordStartBefore.
  const int32_t length = getLength();
  // Starts at the index itself, not one character on, since the character after a cursor is the
  // one at its index. In "one two" from 3, the space is passed to 4 and the word's end is 7.
  int32_t at = index;
  while (at < length && isWhiteSpaceAt(at)) at = nextCodepoint(at);
  if (at >= length) return length;
  KrAutoBreakIterator words;
  if (!words.open(locale, kKrBreakIteratorKindWord, m_text)) return length;
  const int32_t end = KrBreakIteratorFollowing(words.get(), uint32_t(at));
  // At least one whole character is always passed, so that a word boundary inside a grapheme
  // cluster cannot leave the cursor within it.
  return end < 0 ? length : std::max(end, nextGrapheme(index));
}

// Going forward gives the next sentence boundary, going back the first word of the sentence; the
// paragraph's ends stand in when there is no boundary or no iterator.
int32_t KrParagraph::sentenceBoundary(int32_t index, bool forward) const {
  const int32_t length = getLength();
  KrAutoBreakIterator sentences;
  if (!sentences.open(KrBasicLocale, kKrBreakIteratorKindSentence, m_text)) return forward ? length : 0;
  if (forward) {
    const int32_t end = index >= length ? -1 : KrBreakIteratorFollowing(sentences.get(), uint32_t(index));
    return end < 0 ? length : end;
  }
  const int32_t start = index <= 0 ? 0 : std::max(KrBreakIteratorPreceding(sentences.get(), uint32_t(index)), 0);
  // A sentence starts at its first word: the spaces that end the one before
  // it are passed over, never beyond where the move began.
  int32_t at = start;
  while (at < index && isWhiteSpaceAt(at)) at = nextCodepoint(at);
  // If only white space lies between the boundary and the index, the walk ends at the index and
  // the boundary itself is returned, so the move still gets somewhere: with two leading spaces,
  // going back from 2 gives 0.
  return at < index ? at : start;
}

// Returns true once it has moved the focus itself. On false the focus is untouched and r_logical
// names the move in text order that the caller must make instead.
bool KrParagraph::moveVisually(uint32_t kind, uint32_t &r_logical) {
  // The block at the focus decides, the affinity choosing at a boundary.
  const bool left = kind == kKrParagraphMoveLeft || kind == kKrParagraphMoveLeftWord;
  const bool word = kind == kKrParagraphMoveLeftWord || kind == kKrParagraphMoveRightWord;
  KrBlock *block = blockForInsertion(m_focus, false, true);
  // Left goes back in left-to-right text and forward in right-to-left text; right is the reverse.
  // The two conditions differing therefore means backward.
  const bool backward = left != IsRightToLeft(block);
  if (backward)
    r_logical = word ? kKrParagraphMovePreviousWord : kKrParagraphMovePreviousCharacter;
  else
    r_logical = word ? kKrParagraphMoveNextWord : kKrParagraphMoveNextCharacter;
  // Word moves take only their direction from the block and never cross visually. A block without
  // a segment has no visual neighbours to look up.
  if (word || block->getSegment() == nullptr) return false;
  // Only at the block's visual edge does the move cross into the block
  // shown beside it; inside a block it follows the text.
  if (m_focus != (backward ? block->getStart() : block->getEnd())) return false;
  KrBlock *beside = left ? VisuallyPrevious(block, m_segments) : VisuallyNext(block, m_segments);
  if (beside == nullptr) return false;
  // One character in from the edge that faces the block left behind.
  const bool from_end = left != IsRightToLeft(beside);
  // The cursor already stands at the shared edge on screen, so entering means passing one
  // character. Going right from a left-to-right block 0 to 3 into a right-to-left block 3 to 6,
  // the facing edge is 6 and the focus becomes 5, not 4.
  if (from_end) {
    // The clamp here and in the other branch keeps the focus inside the block when a cluster
    // reaches over its edge. In a one-character block the focus lands on a block boundary, where
    // the affinity decides which block it belongs to.
    m_focus = std::max(previousGrapheme(beside->getEnd()), beside->getStart());
    m_cursor_affinity = 1;
  } else {
    m_focus = std::min(nextGrapheme(beside->getStart()), beside->getEnd());
    m_cursor_affinity = 0;
  }
  return true;
}

// Returns 0 when the move is done, otherwise the kind that could not be made because the focus is
// already at that end. Word moves report the matching character kind, and the quiet moves report
// nothing.
uint32_t KrParagraph::moveFocus(const KrParagraphFieldSettings &field, uint32_t kind, bool logical_only) {
  const int32_t length = getLength();
  // An unset focus counts as the start, and one beyond the text is pulled back, so the cases below
  // can compare with 0 and the length alone.
  m_focus = std::clamp(m_focus == kKrParagraphUnsetIndex ? 0 : m_focus, 0, length);
  const int32_t focus = m_focus;
  switch (kind) {
    case kKrParagraphMoveLeft:
    case kKrParagraphMoveLeftWord:
    case kKrParagraphMoveRight:
    case kKrParagraphMoveRightWord: {
      const bool left = kind == kKrParagraphMoveLeft || kind == kKrParagraphMoveLeftWord;
      // 1 when the arrow leads towards the start of the text, 0 when towards its end, judged by
      // the direction of the block at the focus.
      m_move_direction = left != IsRightToLeft(blockAt(focus)) ? 1 : 0;
      // Relies on the numbering of the move kinds: each arrow kind is followed directly by the
      // kind that replaces it. When moveVisually runs, it overwrites this with a kind chosen by
      // the block's direction.
      uint32_t logical = kind + 1;
      if (!logical_only && field.visual_cursor && moveVisually(kind, logical)) return 0;
      return moveFocus(field, logical, true);
    }
    case kKrParagraphMovePreviousCharacter:
    case kKrParagraphMovePreviousWord:
      if (focus == 0) return kKrParagraphMovePreviousCharacter;
      m_cursor_affinity = 0;
      m_focus = kind == kKrParagraphMovePreviousCharacter ? previousGrapheme(focus) : wordStartBefore(focus, KrBasicLocale);
      return 0;
    case kKrParagraphMoveNextCharacter:
    case kKrParagraphMoveNextWord:
      if (focus == length) return kKrParagraphMoveNextCharacter;
      m_cursor_affinity = 1;
      m_focus = kind == kKrParagraphMoveNextCharacter ? nextGrapheme(focus) : wordEndAfter(focus, KrBasicLocale);
      return 0;
    case kKrParagraphMoveStart:
      if (focus == 0) return kKrParagraphMoveStart;
      m_focus = 0;
      return 0;
    case kKrParagraphMoveEnd:
      if (focus == length) return kKrParagraphMoveEnd;
      m_focus = length;
      return 0;
    case kKrParagraphMoveStartQuietly:
      m_focus = 0;
      return 0;
    case kKrParagraphMoveEndQuietly:
      m_focus = length;
      return 0;
    case kKrParagraphMovePreviousSentence:
    case kKrParagraphMoveNextSentence: {
      const bool forward = kind == kKrParagraphMoveNextSentence;
      const int32_t moved = sentenceBoundary(focus, forward);
      // No movement means the end was reached, and unlike the word moves the sentence kind itself
      // is reported.
      if (moved == focus) return kind;
      m_focus = moved;
      return 0;
    }
    default:
      return 0;
  }
}

// Returns -1 when a backward deletion finds the focus at the start, 1 when a forward one finds it
// at the end, and 0 otherwise, including when a step fails. r_removed is null unless text was
// deleted; then it is a copy that passes to the caller.
int32_t KrParagraph::deleteByUnit(uint32_t kind, KrParagraph *&r_removed) {
  r_removed = nullptr;
  const int32_t length = getLength();
  const int32_t focus = std::clamp(m_focus == kKrParagraphUnsetIndex ? 0 : m_focus, 0, length);
  m_focus = focus;
  int32_t start = focus;
  int32_t end = focus;
  switch (kind) {
    case kKrParagraphDeletePreviousCharacter:
      if (focus == 0) return -1;
      start = previousGrapheme(focus);
      break;
    case kKrParagraphDeletePreviousCodepoint:
      if (focus == 0) return -1;
      if (!decomposeBefore(focus)) return 0;
      // decomposeBefore can lengthen the text and shift the focus, so the end is read again. A
      // precomposed "é" before focus 1 becomes two code units, the focus becomes 2, and only the
      // accent from 1 to 2 is deleted.
      end = m_focus;
      start = previousCodepoint(end);
      break;
    case kKrParagraphDeletePreviousWord:
      if (focus == 0) return -1;
      start = wordStartBefore(focus, KrBasicLocale);
      break;
    case kKrParagraphDeleteNextCharacter:
      if (focus == length) return 1;
      end = nextGrapheme(focus);
      break;
    case kKrParagraphDeleteNextWord:
      if (focus == length) return 1;
      end = wordEndAfter(focus, KrBasicLocale);
      break;
    case kKrParagraphDeleteToLineStart: {
      int32_t line_end;
      getLineRange(focus, start, line_end);
      start = std::min(start, focus);
      break;
    }
    case kKrParagraphDeleteToEnd:
      end = length;
      break;
    default:
      return 0;
  }
  if (start == end) return 0;
  // The copy has to be taken while the text is still there; if it cannot be made, nothing is
  // deleted.
  r_removed = copyRange(start, end);
  if (r_removed == nullptr) return 0;
  m_focus = end;
  if (!deleteRange(start, end, kKrParagraphDeletePlain)) {
    delete r_removed;
    r_removed = nullptr;
    return 0;
  }
  m_focus = start;
  if ((m_state & kKrParagraphStateBlocksChanged) == 0) markLinesForRedraw(start, start);
  return 0;
}

bool KrParagraph::decomposeBefore(int32_t index) {
  // The character before the index becomes its canonical decomposition, so
  // that a backspace can take the accent off a precomposed letter alone.
  const int32_t start = previousGrapheme(index);
  __KrString *cluster = nullptr;
  __KrString *decomposed = nullptr;
  const KrRange range{uint32_t(start), uint32_t(index - start)};
  if (!KrStringCopySubstring(m_text, range, cluster)) return false;
  const bool made = KrStringNormalizedCopyNFD(cluster, decomposed);
  KrValueRelease(cluster);
  if (!made) return false;
  // Counted in code units: one precomposed letter that becomes a base and an accent gives 1. Equal
  // length is taken as nothing to decompose, and the text is left alone.
  const int32_t delta = int32_t(KrStringGetLength(decomposed)) - int32_t(range.length);
  const bool replaced = delta == 0 || KrStringReplace(m_text, range, decomposed);
  KrValueRelease(decomposed);
  if (!replaced) return false;
  if (delta == 0) return true;
  // The block holding the character grows; those after it move along.
  KrBlock *first = getBlocks();
  KrBlock *block = first;
  bool grown = false;
  do {
    if (grown)
      block->moveBy(delta, 0);
    else if (block->getEnd() >= index && block->getStart() < index) {
      // The block that grows is the one with the character's last code unit, hence start before
      // the index and end at or after it. With blocks 0 to 3 and 3 to 5, index 3 and delta 1, they
      // become 0 to 4 and 4 to 6.
      block->moveBy(0, delta);
      grown = true;
    }
    block = block->next();
  } while (block != first);
  // Positions at the index stood behind the character and must stay behind its longer form, so
  // they move too; unset ones keep their marker.
  auto shift = [index, delta](int32_t &x_position) {
    if (x_position != kKrParagraphUnsetIndex && x_position >= index) x_position += delta;
  };
  shift(m_focus);
  shift(m_selection_start);
  shift(m_selection_end);
  shift(m_selection_anchor);
  setNeedsLayout(true);
  return true;
}

// The state bits count on their own, because selectAll leaves both ends unset and therefore equal.
bool KrParagraph::hasSelection() const {
  return m_selection_start != m_selection_end ||
         (m_state & (kKrParagraphStateSelectionFromPrevious | kKrParagraphStateSelectionIntoNext)) != 0;
}

// With both state bits the whole paragraph is selected whatever the stored ends hold; with no
// selection the result is an empty range at the focus.
void KrParagraph::getSelection(int32_t &r_start, int32_t &r_end) const {
  const uint8_t both = kKrParagraphStateSelectionFromPrevious | kKrParagraphStateSelectionIntoNext;
  if ((m_state & both) == both) {
    r_start = 0;
    r_end = getLength();
  } else if (m_selection_start != m_selection_end) {
    r_start = m_selection_start;
    r_end = m_selection_end;
  } else {
    r_start = r_end = m_focus;
  }
}

void KrParagraph::setSelection(int32_t start, int32_t end, bool continues_before, bool continues_after) {
  // Marked before the ends change and again after, so that lines losing the highlight are redrawn
  // as well as those gaining it.
  markLinesForRedraw(m_selection_start, m_selection_end);
  m_selection_start = m_selection_anchor = start;
  m_selection_end = end;
  if (end != kKrParagraphUnsetIndex) m_focus = end;
  changeState(continues_before, kKrParagraphStateSelectionFromPrevious);
  changeState(continues_after, kKrParagraphStateSelectionIntoNext);
  markLinesForRedraw(m_selection_start, m_selection_end);
}

// The focus is not touched. An anchor that matches neither end goes to the start.
void KrParagraph::swapAnchor() {
  m_selection_anchor = m_selection_anchor == m_selection_start ? m_selection_end : m_selection_start;
}

void KrParagraph::selectAll(bool on) {
  const uint8_t both = kKrParagraphStateSelectionFromPrevious | kKrParagraphStateSelectionIntoNext;
  const uint8_t state = on ? (m_state | both) : (m_state & ~both);
  // Repeating the same call finds nothing changed and asks for no redraw.
  const bool changed = state != m_state || m_selection_start != kKrParagraphUnsetIndex ||
                       m_selection_end != kKrParagraphUnsetIndex;
  m_state = state;
  m_selection_start = m_selection_end = kKrParagraphUnsetIndex;
  if (changed && m_lines != nullptr) m_lines->markForRedraw();
}

// Takes its ends in either order. Nothing is marked while an end is unset, or while there are no
// lines or the blocks have changed since, as the lines could not then be relied on to match the
// text.
void KrParagraph::markLinesForRedraw(int32_t a, int32_t b) {
  if (m_lines == nullptr || a == kKrParagraphUnsetIndex || b == kKrParagraphUnsetIndex ||
      (m_state & kKrParagraphStateBlocksChanged) != 0)
    return;
  if (b < a) std::swap(a, b);
  KrLine *line = getLineAt(a);
  const KrLine *last = getLineAt(b);
  for (;;) {
    line->markForRedraw();
    // The lines form a ring, so coming back to the first one also ends the walk.
    if (line == last || line->next() == m_lines) break;
    line = line->next();
  }
}

__KrName *KrParagraph::getLinkTextAt(int32_t index) { return blockAt(index)->getLinkText(); }

__KrName *KrParagraph::getImageSourceAt(int32_t index) { return blockAt(index)->getImageSource(); }

__KrName *KrParagraph::getMetadataAt(int32_t index) { return blockAt(index)->getMetadata(); }

bool KrParagraph::getVisitedAt(int32_t index) { return blockAt(index)->hasFlag(kKrBlockFlagLinkVisited); }

// Works on whole blocks: one that is only partly in the range is marked entirely, and the block at
// the start is marked even for an empty range.
void KrParagraph::setVisited(int32_t start, int32_t end, bool on) {
  KrBlock *first = getBlocks();
  KrBlock *block = blockAt(start);
  do {
    block->setVisited(on);
    block = block->next();
  } while (block != first && block->getStart() < end);
}

// The masked bits are compared as a group across the blocks touching the range. Empty blocks have
// no say; if all are empty the answer is true with value 0. On false r_value is not written.
bool KrParagraph::hasSameFlag(uint32_t mask, int32_t start, int32_t end, uint32_t &r_value) {
  KrBlock *first = getBlocks();
  KrBlock *block = blockAt(start);
  bool seen = false;
  uint32_t value = 0;
  do {
    if (block->getSize() != 0) {
      const uint32_t own = block->getFlags() & mask;
      if (seen && own != value) return false;
      value = own;
      seen = true;
    }
    block = block->next();
  } while (block != first && block->getStart() < end);
  r_value = value;
  return true;
}

bool KrParagraph::getFlaggedRanges(uint32_t field_offset, int32_t start, int32_t end,
                                   std::vector<std::pair<uint32_t, uint32_t>> &r_ranges) {
  r_ranges.clear();
  // Code-unit runs first, then each edge counted in characters.
  std::vector<std::pair<int32_t, int32_t>> runs;
  KrBlock *first = getBlocks();
  KrBlock *block = blockAt(start);
  do {
    const int32_t from = std::max(block->getStart(), start), to = std::min(block->getEnd(), end);
    if (block->hasFlag(kKrBlockFlagFlagged) && from < to) {
      // Neighbouring flagged blocks that differ in something else, such as their font, are joined
      // into one range.
      if (!runs.empty() && runs.back().second == from)
        runs.back().second = to;
      else
        runs.emplace_back(from, to);
    }
    block = block->next();
  } while (block != first && block->getStart() < end);
  auto characters_before = [this](int32_t index, uint32_t &r_count) {
    KrRange range;
    if (!KrStringUnmapIndices(m_text, kKrCharChunkTypeGrapheme, KrRange{0, uint32_t(index)}, range)) return false;
    r_count = range.length;
    return true;
  };
  for (const auto &[from, to] : runs) {
    uint32_t before_start, before_end;
    if (!characters_before(from, before_start) || !characters_before(to, before_end)) return false;
    // Ranges count characters from 1 and include their last one: a run of code units 2 to 5 in
    // plain letters, with offset 10, becomes 13 to 15.
    r_ranges.emplace_back(field_offset + before_start + 1, field_offset + before_end);
  }
  return true;
}

// Widens from the block in both directions while neighbours have the link style and the same link
// text, compared by pointer. The block itself is not tested, so the run holds at least that one.
void KrParagraph::findLinkRun(KrBlock *block, KrBlock *&r_first, KrBlock *&r_last) {
  auto same_link = [block](const KrBlock *other) {
    uint16_t style = 0;
    return other->getFontStyle(style) && (style & kKrTextStyleLink) != 0 &&
           other->getLinkText() == block->getLinkText();
  };
  // The ring's first block bounds both walks; without it a link at the paragraph's end could join
  // one at its start.
  KrBlock *first = getBlocks();
  r_first = r_last = block;
  while (r_first != first && same_link(r_first->previous())) r_first = r_first->previous();
  while (r_last->next() != first && same_link(r_last->next())) r_last = r_last->next();
}
