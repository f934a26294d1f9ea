// A laid-out line: its metrics, its tab stops, the cut into tab segments and
// their placement, and the conversions between a text index and an x on the
// line. Positions inside a segment's content are relative to where the
// aligned content starts (the segment's content left).
#include "engine/objects/line.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/objects/block.h"
#include "engine/objects/paragraph.h"
#include "foundation/string-index.h"
#include "foundation/string.h"

namespace {

bool EndsWithTab(const KrBlock &block) {
  // The block's end is exclusive, so its last character sits at end - 1. An empty block is ruled
  // out first, since that index would lie before its start.
  return block.getSize() > 0 && KrStringGetCharAtIndex(block.getParagraph()->getText(), uint32_t(block.getEnd() - 1)) == 0x09;
}

// The x of an index of the block relative to its segment's content left.
float XInBlock(KrBlock &block, int32_t index) {
  KrSegment *segment = block.getSegment();
  // An index outside the block counts as the nearer end, so xOfIndex may pass whatever index it
  // has left when it stops at the line's last block.
  index = std::clamp(index, block.getStart(), block.getEnd());
  // The boundary after a tab that ends the segment lies at the span's end.
  if (index == block.getEnd() && &block == segment->getLastBlock() && EndsWithTab(block))
    return float(segment->getRight()) - segment->getContentLeft();
  const float width = block.measure(block.getStart(), index - block.getStart());
  // In a right-to-left block, one of odd level, text runs leftward from the right edge, so the
  // measured width is taken off that edge. With origin 10, width 50 and 20 measured, the x is 40
  // where left-to-right text gives 30.
  if ((block.getBidiLevel() & 1) != 0) return block.getOrigin() + block.getWidth(false) - width;
  return block.getOrigin() + width;
}

// Keeps a stop from wrapping when it is cut to 16 bits: 70000 becomes 65535 and -5 becomes 0.
uint16_t ClampStop(int32_t stop) { return uint16_t(std::clamp(stop, 0, 65535)); }

// The first index of the unit at or after start in the text, or its
// length: found once for a paragraph, not again for each of its blocks.
int32_t NextAsciiUnit(__KrString *text, int32_t start, char16_t unit) {
  if (text == nullptr) return 0;
  const uint32_t length = KrStringGetLength(text);
  uint32_t found;
  // The count to search is the length less the start, held at zero, so a start at or past the end,
  // such as the index after a final tab, searches nothing and gives the length.
  if (!KrTextFindAsciiUnit(text, uint32_t(start), length - std::min(uint32_t(start), length), unit, found))
    return int32_t(length);
  return int32_t(found);
}

}  // namespace

void KrLine::getRange(int32_t &r_start, int32_t &r_length) const {
  if (m_first_block == nullptr) {
    r_start = r_length = 0;
    return;
  }
  r_start = m_first_block->getStart();
  r_length = m_last_block->getEnd() - r_start;
}

int32_t KrLine::getHeight() const { return int32_t(std::ceil(m_ascent + m_descent + m_leading)); }

int32_t KrLine::getWidth() const { return int32_t(std::ceil(m_width)); }

void KrLine::mergeRedrawWidth(const KrLine &old) {
  // A line that shrank from 80 to 50 keeps 80 here, so that the strip its old text covered is
  // repainted as well. Equal widths leave the value as it was.
  if (old.m_width != m_width) m_redraw_width = std::max(m_width, old.m_width);
}

void KrLine::accumulateMetrics(const KrBlock &block) {
  m_ascent = std::max(m_ascent, block.getAscent());
  m_descent = std::max(m_descent, block.getDescent());
  m_leading = std::max(m_leading, block.getLeading());
}

float KrLine::xOfIndex(int32_t index, bool boundary) const {
  if (m_first_block == nullptr) return 0;
  KrBlock *block = m_first_block;
  for (;;) {
    if (block == m_last_block) break;
    // An index at a block's end is also the next block's start. For blocks 0 to 5 and 5 to 9 of
    // one segment, index 5 stays with the first block without boundary and goes to the second with
    // it. A segment's last visual block always passes its end on, unless it is also the line's
    // last block.
    const bool strictly = boundary || block == block->getSegment()->getLastVisualBlock();
    if (strictly ? block->getEnd() > index : block->getEnd() >= index) break;
    block = block->next();
  }
  return XInBlock(*block, index) + block->getSegment()->getContentLeft();
}

KrBlock *KrLine::blockAtX(float x) const {
  KrSegment *segment = m_first_segment;
  if (x < segment->getLeft()) return segment->getFirstVisualBlock();
  for (;;) {
    const bool last = segment == m_last_segment;
    // The last segment also takes any x beyond its right edge, so the walk always ends in one of
    // the returns below.
    if (last || x < segment->getRight()) {
      const float left = segment->getContentLeft();
      KrBlock *block = segment->getFirstBlock();
      // Blocks are tried in text order. Each is tested against its own origin and width, so their
      // visual order does not matter here.
      for (;;) {
        const float from = left + block->getOrigin();
        if (x >= from && x < from + block->getWidth(false)) return block;
        if (block == segment->getLastBlock()) break;
        block = block->next();
      }
      // On no block: the nearer content edge of this or the neighbouring
      // segment.
      if (x < left) {
        KrSegment *before = segment == m_first_segment ? nullptr : segment->previous();
        // With this content starting at 100 and the previous one ending at 60, an x of 75 is
        // nearer to the previous segment and gets its last visual block. At 80 the distances are
        // equal and this segment keeps it.
        if (before != nullptr && x - before->getContentRight() < left - x) return before->getLastVisualBlock();
        return segment->getFirstVisualBlock();
      }
      const float right = segment->getContentRight();
      KrSegment *after = last ? nullptr : segment->next();
      if (after != nullptr && after->getContentLeft() - x < x - right) return after->getFirstVisualBlock();
      return segment->getLastVisualBlock();
    }
    segment = segment->next();
  }
}

int32_t KrLine::indexAtX(float x, bool word, bool trailing) const {
  if (m_first_block == nullptr) return 0;
  KrBlock *block = blockAtX(x);
  KrSegment *segment = block->getSegment();
  // From here on x is relative to the segment's content left, as the results of XInBlock are.
  x -= segment->getContentLeft();
  int32_t result;
  if (block->getAttributes() != nullptr && block->getAttributes()->image != nullptr) {
    const float middle = block->getOrigin() + block->getWidth(false) / 2;
    // An image has no inner boundaries: past its middle the answer is the index behind it, but
    // with word it is always the image's own.
    result = block->getStart() + (!word && x > middle && block->getSize() > 0 ? 1 : 0);
  } else {
    __KrString *text = m_paragraph->getText();
    const bool right_to_left = (block->getBidiLevel() & 1) != 0;
    int32_t previous = block->getStart();
    float previous_x = XInBlock(*block, previous);
    // Graphemes without width share one x. This stays at the first index reached at that x while
    // previous goes on to the last, and trailing chooses between the two.
    int32_t first_at_x = previous;
    result = block->getEnd();
    while (previous < block->getEnd()) {
      uint32_t next = KrStringNextGraphemeBoundary(text, uint32_t(previous));
      // A missing boundary, or one beyond the block, is cut to the block's end so that the walk
      // cannot leave the block.
      const int32_t boundary = next == kKrStringNoBoundary ? block->getEnd() : std::min(int32_t(next), block->getEnd());
      const float boundary_x = XInBlock(*block, boundary);
      // For a left-to-right character from 10 to 20, word takes it up to 20. Without word its
      // start is the answer below 15, and from 15 on the search moves to the next index.
      const float edge = word ? boundary_x : (previous_x + boundary_x) / 2;
      // In right-to-left text the boundaries' x values fall as the index rises, so the comparison
      // is turned round.
      if (right_to_left ? edge < x : edge > x) {
        result = trailing ? previous : first_at_x;
        break;
      }
      if (boundary_x != previous_x) first_at_x = boundary;
      previous = boundary;
      previous_x = boundary_x;
    }
  }
  // The caret stays on the line: its end, when the paragraph goes on, is
  // the start of its last grapheme.
  if (result == m_last_block->getEnd() && result != m_paragraph->getLength()) {
    const uint32_t before = KrStringPreviousGraphemeBoundary(m_paragraph->getText(), uint32_t(result));
    result = before == kKrStringNoBoundary ? 0 : int32_t(before);
  }
  return result;
}

uint16_t KrLine::nextTabStop(const KrParagraphFieldSettings &field, uint32_t tab_index, int32_t x) const {
  if (tab_index == 0) return 0;
  const uint16_t *stops;
  uint16_t count, default_stop;
  bool grid;
  m_paragraph->getTabStops(field, stops, count, default_stop, grid);
  if (count == 0) {
    stops = &default_stop;
    count = 1;
  }
  const int32_t last = stops[count - 1];
  // Beyond the last stop, stops repeat at the distance between the last two, or at a single stop's
  // own value: 50 and 120 go on with 190 and 260.
  const int32_t interval = count > 1 ? last - stops[count - 2] : stops[0];
  int32_t stop;
  if (grid) {
    // In a grid the segment's number alone chooses the stop, not x: with stops 50 and 120, index 2
    // gives 120 and index 3 gives 120 + 1 * 70 = 190.
    stop = tab_index - 1 < count ? stops[tab_index - 1] : last + int32_t(tab_index - count) * interval;
  } else {
    // Takes the first stop strictly beyond x. Past the last one the repeats are counted: with
    // stops 50 and 120 and x 200, (200 - 120) / 70 is 1, so the stop is 120 + 70 * 2 = 260. An
    // interval of zero, as two equal last stops give, cannot be divided by and yields x itself.
    const uint16_t *found = std::find_if(stops, stops + count, [x](uint16_t s) { return s > x; });
    if (found != stops + count)
      stop = *found;
    else if (interval == 0)
      stop = x;
    else
      stop = last + interval * ((x - last) / interval + 1);
  }
  return ClampStop(stop == x ? x + 1 : stop);
}

uint8_t KrLine::tabAlignment(const KrParagraphFieldSettings &field, uint32_t tab_index) const {
  return m_paragraph->getTabAlignment(field, tab_index);
}

void KrLine::cutIntoSegments(const KrParagraphFieldSettings &field) {
  const uint16_t padding = m_paragraph->getSegmentPadding(field);
  __KrString *text = m_paragraph->getText();
  KrBlock *from = m_first_block;
  KrBlock *block = m_first_block;
  m_first_segment = m_last_segment = nullptr;
  // Closes the segment that runs from the block in from to last. The caller then moves from on to
  // the block after it.
  auto make = [&](KrBlock *last) {
    KrSegment *segment = new KrSegment(this, padding);
    segment->setBlocks(from, last);
    m_paragraph->appendSegment(segment);
    if (m_first_segment == nullptr) m_first_segment = segment;
    m_last_segment = segment;
  };
  m_next_vertical_tab = NextAsciiUnit(text, m_first_block->getStart(), u'\v');
  int32_t tab = NextAsciiUnit(text, m_first_block->getStart(), u'\t');
  for (;;) {
    const bool is_last = block == m_last_block;
    // The next tab is carried from block to block, so the text is searched again only once a tab
    // has been used up.
    if (block->getSize() > 0 && tab < block->getEnd()) {
      const int32_t after = tab + 1;
      tab = NextAsciiUnit(text, after, u'\t');
      // A block 0 to 6 with its tab at 2 is split into 0 to 3 and 3 to 6, and the walk goes on
      // with the second part. A tab that is a block's last character needs no split unless the
      // block ends the line.
      if (after < block->getEnd() || is_last) {
        KrBlock *rest = block->splitAt(after);
        // The end of the line must move to the rest, or the walk would run past it into the next
        // line's blocks.
        if (is_last) m_last_block = rest;
      }
      make(block);
      from = block->next();
      block = block->next();
      continue;
    }
    if (is_last) break;
    block = block->next();
  }
  // A tab that ended the line left an empty block behind it: the last
  // segment, like the rest after the last tab.
  if (m_last_segment == nullptr || m_last_segment->getLastBlock() != m_last_block) make(m_last_block);
}

KrLine *KrLine::placeSegments(const KrParagraphFieldSettings &field, bool fit, int32_t width) {
  const bool grid = m_paragraph->getEffectiveVGrid(field);
  const bool right_to_left = m_paragraph->isRightToLeft(field);
  KrLine *rest = nullptr;
  m_width = 0;
  int32_t content_end = 0;
  uint32_t index = 0;
  for (KrSegment *segment = m_first_segment;; segment = segment->next(), ++index) {
    // Each start depends on where the content before it ended, so segments are placed in text
    // order, and each is fitted only into the width its start leaves.
    const int32_t start = nextTabStop(field, index, content_end);
    segment->setAlignment(tabAlignment(field, index));
    if (fit) rest = segment->fit(width - start);
    // A segment that overflowed after a tab went whole to the next line.
    if (segment->getLine() != this) break;
    // The cached sum may date from before the fit, so it is dropped before the width is read.
    segment->clearContentWidth();
    const float content = segment->getContentWidth();
    content_end = int32_t(std::ceil(float(start) + content));
    const bool last = segment == m_last_segment;
    const uint8_t alignment = segment->getAlignment();
    // The last segment ends at its content unless a tab or its alignment
    // stretches it to the next stop.
    const float right = last && !grid && !segment->endsWithTab() &&
                                (right_to_left ? alignment != kKrSegmentAlignLeft : alignment != kKrSegmentAlignRight)
                            ? float(start) + content
                            : float(nextTabStop(field, index + 1, content_end));
    // For a segment before the last, right comes from the same stop lookup that the next pass
    // makes for its start, so the spans meet and m_width is their sum.
    m_width += right - float(start);
    segment->setSpan(int16_t(start), int16_t(std::ceil(right)));
    if (last) break;
  }
  if (right_to_left) {
    for (KrSegment *segment = m_first_segment;; segment = segment->next()) {
      const int16_t left = segment->getLeft();
      segment->setSpan(int16_t(std::ceil(m_width - float(segment->getRight()))),
                       int16_t(std::ceil(m_width - float(left))));
      if (segment == m_last_segment) break;
    }
  }
  m_alignment_offset = 0;
  if (fit && !grid) {
    const uint32_t align = m_paragraph->getEffectiveTextAlign(field);
    if (align == kKrTextAlignCenter) m_alignment_offset = int32_t((float(width) - m_width) / 2);
    if (align == kKrTextAlignRight) m_alignment_offset = int32_t(float(width) - m_width);
  }
  m_redraw_width = m_width;
  // orderVisually only raises these three, so they start from zero, or a tall block that has left
  // the line would still count.
  m_ascent = m_descent = m_leading = 0;
  for (KrSegment *segment = m_first_segment;; segment = segment->next()) {
    segment->orderVisually();
    if (segment == m_last_segment) break;
  }
  return rest;
}
