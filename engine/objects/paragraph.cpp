// A paragraph's text and block ring, and the edits that keep the two
// consistent: once blocks exist they cover the text exactly, each starting
// where the one before ends. Attributes are in paragraph-attributes.cpp.
#include "engine/objects/paragraph.h"

#include <algorithm>

#include "engine/objects/field.h"
#include "foundation/string.h"

namespace {

// insertText starts a new paragraph at either of these. The separator itself is not stored in the
// text.
bool IsParagraphSeparator(char16_t unit) { return unit == 0x0A || unit == 0x2029; }
// Text is indexed in UTF-16 units, and a character beyond U+FFFF takes two: a high surrogate and
// then a low one. These two tests let the codepoint methods step over such a pair.
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

KrParagraph::KrParagraph() {
  // Out of memory here leaves the shared empty string, on which every edit
  // then fails with the error pending.
  if (!KrStringCreateMutable(0, m_text)) m_text = KrValueRetain(kKrEmptyString);
}

// The copy gets its own text, blocks and attributes but shares the owner pointer. Focus, selection
// and open count are not taken from the other paragraph.
KrParagraph::KrParagraph(const KrParagraph &other)
    : KrListNode(other), m_owner(other.m_owner), m_text_direction(other.m_text_direction) {
  if (!KrStringMutableCopy(other.m_text, m_text)) m_text = KrValueRetain(kKrEmptyString);
  if (other.m_blocks != nullptr) {
    const KrBlock *block = other.m_blocks;
    do {
      KrBlock *copy = new KrBlock(*block);
      // A copied block would still name the paragraph it came from.
      copy->setParagraph(this);
      linkBlock(copy);
      block = block->next();
    } while (block != other.m_blocks);
  }
  if (!copyAttributes(other)) clearAttributes();
}

// Outstanding opens are closed while the blocks still exist, so that each open block gets its
// close before it is deleted.
KrParagraph::~KrParagraph() {
  while (m_open_count > 0) close();
  while (m_blocks != nullptr) delete m_blocks->removeFrom(m_blocks);
  deleteLayout();
  clearAttributes();
  KrValueRelease(m_text);
}

KrFont *KrParagraph::getFieldFont() const { return m_owner != nullptr ? m_owner->getFont() : nullptr; }

int32_t KrParagraph::getLength() const { return int32_t(KrStringGetLength(m_text)); }

bool KrParagraph::copyText(__KrString *&r_text) const { return KrStringCopy(m_text, r_text); }

// Makes the default block when there is none, so callers can walk the ring from the result without
// a null check.
KrBlock *KrParagraph::getBlocks() {
  ensureBlocks();
  return m_blocks;
}

void KrParagraph::ensureBlocks() {
  if (m_blocks == nullptr) resetBlocks();
}

// Opens are counted, and only the first one reaches the blocks.
void KrParagraph::open(KrFont *field_font) {
  if (m_open_count++ > 0) return;
  m_state = 0;
  if (m_blocks == nullptr) {
    // The count is already above zero, so resetBlocks opens the block it makes.
    resetBlocks();
    return;
  }
  KrBlock *block = m_blocks;
  do {
    block->open(field_font);
    block = block->next();
  } while (block != m_blocks);
}

void KrParagraph::close() {
  // A close without an open is ignored. With two opens, the first close just lowers the count and
  // the second does the work below.
  if (m_open_count == 0 || --m_open_count > 0) return;
  mergeBlocks();
  deleteLayout();
  unsetSelection();
  if (m_blocks == nullptr) return;
  KrBlock *block = m_blocks;
  do {
    block->close();
    block = block->next();
  } while (block != m_blocks);
}

bool KrParagraph::recomputeFonts(KrFont *field_font) {
  bool changed = false;
  KrBlock *first = getBlocks();
  KrBlock *block = first;
  do {
    // The call stands before the || so that it runs for each block. The other way round, the first
    // change would stop the rest from being recomputed.
    changed = block->recomputeFont(field_font) || changed;
    block = block->next();
  } while (block != first);
  if (changed) setNeedsLayout(true);
  return changed;
}

bool KrParagraph::visit(uint32_t flags, KrObjectVisitor *visitor) {
  // Bit 0x2 has the paragraph visited after its blocks and not before. In either order, the first
  // false from the visitor ends the walk.
  const bool blocks_first = (flags & 0x2) != 0;
  if (!blocks_first && !visitor->onParagraph(this)) return false;
  KrBlock *first = getBlocks();
  KrBlock *block = first;
  do {
    if (!block->visit(visitor)) return false;
    block = block->next();
  } while (block != first);
  return !blocks_first || visitor->onParagraph(this);
}

KrBlock *KrParagraph::blockAt(int32_t index) {
  // An unset position is treated as the start of the text.
  if (index == kKrParagraphUnsetIndex) index = 0;
  KrBlock *first = getBlocks();
  KrBlock *block = first;
  do {
    if (block->getStart() <= index && index <= block->getEnd()) {
      // A boundary belongs to the block after it. With blocks 0 to 4 and 4 to 9, position 4 gives
      // the second. Position 9 gives the second as well, because the search does not wrap round to
      // the first.
      if (index == block->getEnd() && block->next() != first) return block->next();
      return block;
    }
    block = block->next();
  } while (block != first);
  // A position beyond the text gives the last block.
  return first->previous();
}

KrBlock *KrParagraph::blockForInsertion(int32_t index, bool for_insertion, bool use_affinity) {
  KrBlock *first = getBlocks();
  KrBlock *block = first;
  // The plain lookup follows blockAt, except that a nonzero cursor affinity can keep a boundary
  // position in the earlier block.
  if (!for_insertion) {
    if (index == kKrParagraphUnsetIndex) index = 0;
    do {
      if (block->getStart() <= index && index <= block->getEnd()) {
        if (index < block->getEnd() || (use_affinity && m_cursor_affinity != 0)) return block;
        return block->next() != first ? block->next() : block;
      }
      block = block->next();
    } while (block != first);
    return first->previous();
  }
  do {
    const bool is_last = block->next() == first;
    // An empty block at the insertion point holds the style meant for the next typing, so it is
    // preferred. Otherwise text at a boundary extends the block before it: with 0 to 4 and 4 to 9,
    // inserting at 4 returns the first.
    const bool empty_follows = !is_last && block->next()->getSize() == 0;
    if (block->getStart() <= index && (index < block->getEnd() || (index == block->getEnd() && !empty_follows))) {
      if (!block->hasFlag(kKrBlockFlagImageSource)) return block;
      // Text never goes into a block that shows an image: it goes to the
      // neighbour on that side, or to a new empty block without the image.
      if (index == block->getStart() && block != first) return block->previous();
      if (index != block->getStart() && !is_last) return block->next();
      // Reached at the start of the first block or the end of the last one, where there is no
      // neighbour on that side. The copy keeps the other attributes of the image block.
      KrBlock *fresh = new KrBlock(*block);
      fresh->setImageSource(nullptr);
      fresh->setRange(index, 0);
      if (m_open_count > 0) fresh->open(getFieldFont());
      // At the start the fresh block must become the head of the ring. At the end, placing it
      // before the head makes it the last block while the head stays as it is.
      if (index == block->getStart())
        fresh->insertAsFirst(m_blocks);
      else
        fresh->insertBefore(first);
      return fresh;
    }
    block = block->next();
  } while (block != first);
  return first->previous();
}

// Replaces all blocks by one without attributes that covers the text. It is opened if the
// paragraph is, to keep blocks and open count in step.
void KrParagraph::resetBlocks() {
  deleteLayout();
  deleteBlocks();
  KrBlock *block = new KrBlock(this);
  block->setRange(0, getLength());
  linkBlock(block);
  if (m_open_count > 0) block->open(getFieldFont());
}

void KrParagraph::deleteBlocks() {
  while (m_blocks != nullptr) delete m_blocks->removeFrom(m_blocks);
  changeState(true, kKrParagraphStateBlocksChanged);
  setNeedsLayout(true);
}

bool KrParagraph::setText(__KrString *string) {
  __KrString *copy;
  // Copied before anything is torn down, so a failure leaves the paragraph as it was.
  if (!KrStringMutableCopy(string, copy)) return false;
  deleteLayout();
  while (m_blocks != nullptr) delete m_blocks->removeFrom(m_blocks);
  KrValueRelease(m_text);
  m_text = copy;
  KrBlock *block = new KrBlock(this);
  block->setRange(0, getLength());
  linkBlock(block);
  setNeedsLayout(true);
  return true;
}

// Changes the text under the existing blocks. Only the last block is adjusted, to end with the
// text; the ranges of the others stay, so this suits text whose earlier positions still mean the
// same.
bool KrParagraph::replaceTextKeepBlocks(__KrString *string) {
  __KrString *copy;
  if (!KrStringMutableCopy(string, copy)) return false;
  KrValueRelease(m_text);
  m_text = copy;
  if (m_blocks == nullptr) {
    linkBlock(new KrBlock(this));
    changeState(true, kKrParagraphStateBlocksChanged);
  }
  KrBlock *last = m_blocks->previous();
  // A last block starting at 6 gets size 3 for a text of 9. The limit of 0 keeps the size from
  // going negative when the text is shorter than the start.
  last->setRange(last->getStart(), std::max(getLength() - last->getStart(), 0));
  setNeedsLayout(true);
  return true;
}

KrBlock *KrParagraph::appendAsBlock(__KrString *string) {
  KrBlock *block = getLastBlock();
  // An empty last block is reused, so its attributes apply to the appended text.
  if (block->getSize() != 0) {
    block = new KrBlock(this);
    if (m_open_count > 0) block->open(getFieldFont());
    linkBlock(block);
  }
  const int32_t length = getLength();
  // Text that would take the paragraph past its maximum length is cut off. The block's size below
  // uses the same count.
  const uint32_t count = std::min(KrStringGetLength(string), uint32_t(kKrParagraphMaxLength - length));
  if (!KrStringAppendSubstring(m_text, string, KrRange{0, count})) return nullptr;
  block->setRange(length, int32_t(count));
  setNeedsLayout(true);
  return block;
}

void KrParagraph::mergeBlocks() {
  if (m_blocks == nullptr) return;
  bool merged = false;
  KrBlock *block = m_blocks;
  // Stops at the last block, so it is never compared with the head across the end of the ring.
  while (block->next() != m_blocks) {
    KrBlock *following = block->next();
    if (!block->sameAttributes(*following, false)) {
      block = following;
      continue;
    }
    // After taking in its neighbour the block stays current and is compared with the next one, so
    // three alike in a row end as one.
    block->moveBy(0, following->getSize());
    delete following->removeFrom(m_blocks);
    merged = true;
  }
  if (!merged) return;
  changeState(true, kKrParagraphStateBlocksChanged);
  setNeedsLayout(true);
}

void KrParagraph::removeEmptyBlocks(KrBlock *from) { removeEmptyBlocksExcept(from, nullptr); }

void KrParagraph::removeEmptyBlocksExcept(KrBlock *from, KrBlock *keep) {
  if (m_blocks == nullptr) return;
  KrBlock *block = from != nullptr ? from : m_blocks;
  bool removed = false;
  // Up to the end of the ring, never wrapping, and never the last block left.
  for (;;) {
    // The neighbour and the end test are taken before the removal, since deleting the head moves
    // m_blocks and the block itself is gone afterwards.
    KrBlock *following = block->next();
    const bool at_end = following == m_blocks;
    if (block->getSize() == 0 && block != keep && !m_blocks->isAlone()) {
      delete block->removeFrom(m_blocks);
      removed = true;
    }
    if (at_end) break;
    block = following;
  }
  if (removed) changeState(true, kKrParagraphStateBlocksChanged);
}

// Inserts part of the string at the focus and moves the focus behind it. The part is cut to what
// the string holds and to the room left in the paragraph, and cutting is not reported as failure.
bool KrParagraph::insertString(__KrString *string, KrRange range) {
  // An offset past the end is brought back to the length, so nothing is available and the
  // subtraction cannot wrap.
  const uint32_t available = KrStringGetLength(string) - std::min(range.offset, KrStringGetLength(string));
  const uint32_t room = uint32_t(kKrParagraphMaxLength - getLength());
  const uint32_t count = std::min({range.length, available, room});
  if (count > 0) {
    KrBlock *block = blockForInsertion(m_focus, true, false);
    // The text changes before any range does. If this fails, the ring still matches the old text.
    if (!KrStringInsertSubstring(m_text, uint32_t(m_focus), string, KrRange{range.offset, count})) return false;
    block->moveBy(0, int32_t(count));
    // With blocks 0 to 4 and 4 to 9, three characters inserted at 4 give 0 to 7 and 7 to 12.
    for (KrBlock *later = block->next(); later != m_blocks; later = later->next()) later->moveBy(int32_t(count), 0);
    m_focus += int32_t(count);
  }
  setNeedsLayout(true);
  return true;
}

// Inserts at the focus, splitting into a new paragraph at each separator. The result tells whether
// a split happened; failure is reported only through r_failed, and pieces inserted before it stay.
bool KrParagraph::insertText(__KrString *string, bool *r_failed) {
  bool split = false;
  bool failed = false;
  KrParagraph *paragraph = this;
  const uint32_t length = KrStringGetLength(string);
  uint32_t piece = 0;
  // Runs one step past the last character so that the end closes the final piece. For "a", line
  // feed, "b" the pieces are 0 to 1 and 2 to 3.
  for (uint32_t index = 0; index <= length && !failed; ++index) {
    const bool at_end = index == length;
    if (!at_end && !IsParagraphSeparator(KrStringGetCharAtIndex(string, index))) continue;
    failed = !paragraph->insertString(string, KrRange{piece, index - piece});
    piece = index + 1;
    if (at_end || failed) break;
    KrParagraph *following = paragraph->splitAtFocus();
    if (following == nullptr) {
      failed = true;
      break;
    }
    following->setFocus(0);
    paragraph = following;
    split = true;
  }
  // The caret ends up behind the last piece, in whichever paragraph received it.
  paragraph->setSelection(paragraph->m_focus, paragraph->m_focus, paragraph->m_focus);
  if (split) {
    unsetSelection();
    m_focus = 0;
  }
  changeState(false, kKrParagraphStateBlocksChanged);
  if (r_failed != nullptr) *r_failed = failed;
  return split;
}

// Removes the range from text and blocks. A range outside the text changes nothing and returns
// true; false means the text could not be changed. The mode decides whether an empty block is left
// at the start for later typing.
bool KrParagraph::deleteRange(int32_t start, int32_t end, KrParagraphDeleteMode mode) {
  if (start < 0 || end < start || end > getLength()) return true;
  KrBlock *start_block = blockAt(start);
  KrBlock *end_block = blockAt(end);
  KrBlock *marker = nullptr;

  // Deleting 2 to 5 moves a focus of 7 to 4 and a focus of 3 to 2; one at or before 2 stays.
  if (m_focus >= end)
    m_focus -= end - start;
  else if (m_focus > start)
    m_focus = start;
  setSelection(m_focus, m_focus, m_focus);

  // The empty block the style of the next typing comes from waits in front
  // of the block holding start, out of reach of the clean-up below.
  if (mode == kKrParagraphDeleteKeepStyle && start == start_block->getStart()) {
    marker = start_block;
    // Splitting at the block's own start leaves the front part empty with the old attributes, and
    // the text goes to the new part. If the range also ends in this block, the end must follow the
    // text.
    KrBlock *rest = start_block->splitAt(start);
    if (end_block == start_block) end_block = rest;
    start_block = rest;
  } else if (mode == kKrParagraphDeleteResetStyle) {
    // A start inside a block is split there, so that the plain marker can stand between the two
    // halves.
    if (start > start_block->getStart() && start < start_block->getEnd()) {
      KrBlock *rest = start_block->splitAt(start);
      if (end_block == start_block) end_block = rest;
      start_block = rest;
    }
    marker = new KrBlock(this);
    marker->setRange(start, 0);
    if (m_open_count > 0) marker->open(getFieldFont());
    // Start can differ from the block's start here only at the end of the text, so the marker goes
    // last.
    if (start != start_block->getStart())
      marker->appendTo(m_blocks);
    else if (start_block == m_blocks)
      marker->insertAsFirst(m_blocks);
    else
      marker->insertBefore(start_block);
  }

  const int32_t removed = end - start;
  if (start_block == end_block) {
    start_block->moveBy(0, -removed);
  } else {
    while (start_block->next() != end_block) delete start_block->next()->removeFrom(m_blocks);
    // The blocks between are gone by now. Deleting 2 to 8 from blocks 0 to 4, 4 to 6 and 6 to 10
    // leaves 0 to 2 and 2 to 4.
    start_block->setRange(start_block->getStart(), start - start_block->getStart());
    end_block->setRange(start, end_block->getEnd() - end);
  }
  for (KrBlock *later = end_block->next(); later != m_blocks; later = later->next()) later->moveBy(-removed, 0);

  if (!KrStringRemove(m_text, KrRange{uint32_t(start), uint32_t(removed)})) return false;
  // Blocks the deletion emptied are cleared away, but the marker is empty on purpose and has to be
  // kept by name.
  removeEmptyBlocksExcept(start_block, marker);
  changeState(true, kKrParagraphStateBlocksChanged);
  setNeedsLayout(true);
  return true;
}

bool KrParagraph::deleteSelection() {
  bool ok = true;
  if (m_selection_start != m_selection_end) {
    // With the focus at the start of the range, deleteRange leaves it where the deleted text
    // began.
    m_focus = m_selection_start;
    ok = deleteRange(m_selection_start, m_selection_end, kKrParagraphDeletePlain);
  }
  changeState(false, kKrParagraphStateSelectionFromPrevious | kKrParagraphStateSelectionIntoNext);
  unsetSelection();
  return ok;
}

// Moves everything from index on into a new paragraph placed after this one and returns it, or
// null when the text or attributes could not be copied.
KrParagraph *KrParagraph::splitAt(int32_t index) {
  const int32_t length = getLength();
  index = std::clamp(index, 0, length);
  // A line feed at the cut belongs to neither half: "ab", line feed, "cd" split at 2 gives "ab"
  // and "cd", with the cut at 3.
  const int32_t dropped = index < length && KrStringGetCharAtIndex(m_text, uint32_t(index)) == 0x0A ? 1 : 0;
  const int32_t cut = index + dropped;

  KrParagraph *tail = new KrParagraph();
  tail->m_owner = m_owner;
  tail->m_text_direction = m_text_direction;
  // This paragraph's own text is shortened last, so an earlier failure leaves it whole and only
  // the new paragraph is discarded.
  if (!tail->copyAttributes(*this) ||
      !KrStringAppendSubstring(tail->m_text, m_text, KrRange{uint32_t(cut), uint32_t(length - cut)}) ||
      !KrStringRemove(m_text, KrRange{uint32_t(index), uint32_t(length - index)})) {
    delete tail;
    return nullptr;
  }
  // The copied attributes would otherwise carry this paragraph's list index over to the new one.
  KrParagraphAttributesSetListIndex(*tail, 0, false);

  // Positions from the cut on move to the new paragraph; a dropped line feed
  // maps to its start.
  auto map = [cut](int32_t position) { return std::max(position - cut, 0); };
  KrBlock *holder = blockAt(index);
  // The front half stays, empty if the cut is at its start, so this paragraph keeps at least one
  // block.
  KrBlock *moving = holder->splitAt(index);
  while (moving != m_blocks) {
    // Taken first, because the block's links change once it joins the other ring.
    KrBlock *following = moving->next();
    const int32_t start = map(moving->getStart());
    const int32_t end = map(moving->getEnd());
    moving->removeFrom(m_blocks);
    moving->setParagraph(tail);
    moving->setRange(start, end - start);
    tail->linkBlock(moving);
    moving = following;
  }

  // A focus at or behind the cut moves along with its text.
  if (m_focus >= index) {
    tail->m_focus = map(m_focus);
    m_focus = 0;
  }
  // The moved blocks are open already; the new paragraph owes them one close.
  if (m_open_count > 0) tail->m_open_count = 1;
  // Placing it before the next paragraph puts it directly after this one, also when this one was
  // alone in the ring.
  tail->insertBefore(next());
  deleteLayout();
  setNeedsLayout(true);
  return tail;
}

bool KrParagraph::joinNext(bool keep_own_attributes) {
  KrParagraph *following = next();
  // In a ring of one, next() is the paragraph itself and there is nothing to join.
  if (following == this) return false;
  // Added in 64 bits so that two long texts cannot overflow before the limit is tested.
  const int64_t joined = int64_t(getLength()) + following->getLength() + 1;
  if (joined > kKrParagraphMaxJoinedLength) return false;
  const int32_t length = getLength();
  if (!KrStringAppend(m_text, following->m_text)) return false;
  // An empty paragraph takes the attributes of the one joined to it unless told to keep its own.
  if (!keep_own_attributes && length == 0 && !copyAttributes(*following)) return false;
  // The focus is left at the seam between the two texts.
  m_focus = length;
  ensureBlocks();
  following->ensureBlocks();
  while (following->m_blocks != nullptr) {
    KrBlock *block = following->m_blocks->removeFrom(following->m_blocks);
    // Positions shift by the old length: behind a text of 5, a block 0 to 3 becomes 5 to 8.
    block->moveBy(length, 0);
    block->setParagraph(this);
    linkBlock(block);
  }
  // Its blocks are this paragraph's now, with their opens.
  following->m_open_count = 0;
  delete following;
  removeEmptyBlocks();
  deleteLayout();
  setNeedsLayout(true);
  return true;
}

// Takes the text behind the focus out of the ring and returns it as a separate paragraph, which
// the caller then owns. Null means there was nothing behind the focus or the split failed.
KrParagraph *KrParagraph::cutAfterFocus() {
  if (m_focus >= getLength()) return nullptr;
  KrParagraph *tail = splitAtFocus();
  if (tail == nullptr) return nullptr;
  KrParagraph *ring = this;
  return tail->removeFrom(ring);
}

KrParagraph *KrParagraph::copyRange(int32_t start, int32_t end) const {
  KrParagraph *copy = new KrParagraph(*this);
  // The end is cut before the start, because cutting the start first would shift the position of
  // the end.
  if (end != copy->getLength()) {
    KrParagraph *after = copy->splitAt(end);
    if (after == nullptr) {
      delete copy;
      return nullptr;
    }
    delete after;
  }
  if (start != 0) {
    KrParagraph *kept = copy->splitAt(start);
    delete copy;
    copy = kept;
  }
  return copy;
}

// Returns the paragraph that remains, or null when this one was deleted; the caller must then not
// use its pointer any more. A failed step returns this with the new paragraphs not inserted.
KrParagraph *KrParagraph::replaceRange(int32_t start, int32_t end, KrParagraph *paragraphs) {
  if (!deleteRange(start, end, kKrParagraphDeletePlain)) return this;
  if (start < getLength() && splitAt(start) == nullptr) return this;
  // Tested before the insertion, after which this paragraph would no longer be alone.
  const bool drop_self = getLength() == 0 && isAlone();
  // After the split, next() is the text that stood behind the range, so the new paragraphs land
  // between the two halves.
  if (paragraphs != nullptr) paragraphs->insertBefore(next());
  if (!drop_self || paragraphs == nullptr) return this;
  delete this;
  return nullptr;
}

uint32_t KrParagraph::codepointAt(int32_t index) const {
  // A position outside the text gives 0.
  if (index < 0 || index >= getLength()) return 0;
  return KrStringGetCodepointAtIndex(m_text, uint32_t(index));
}

int32_t KrParagraph::nextCodepoint(int32_t index) const {
  if (index < 0) return 0;
  const int32_t length = getLength();
  if (index >= length) return length;
  const int32_t step = IsHighSurrogate(KrStringGetCharAtIndex(m_text, uint32_t(index))) ? 2 : 1;
  // The limit matters for a high surrogate that is the last unit, where a step of 2 would pass the
  // end.
  return std::min(index + step, length);
}

int32_t KrParagraph::previousCodepoint(int32_t index) const {
  if (index <= 0) return 0;
  index = std::min(index, getLength());
  // With a low surrogate just before the index, the step goes back over both units: from 3 to 1
  // when the pair lies at 1 and 2.
  if (index >= 2 && IsLowSurrogate(KrStringGetCharAtIndex(m_text, uint32_t(index - 1)))) return index - 2;
  return index - 1;
}

int32_t KrParagraph::countCodepoints() const {
  int32_t count = 0;
  // nextCodepoint moves at least one unit forward inside the text, so the loop ends. "A", a
  // surrogate pair and "B" are 4 units and count as 3.
  for (int32_t index = 0; index < getLength(); index = nextCodepoint(index)) ++count;
  return count;
}
