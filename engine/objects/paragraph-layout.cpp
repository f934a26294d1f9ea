// Laying a paragraph out into lines: the bidirectional levels of its text,
// the cut of its blocks into tab segments, and line by line the fit into the
// wrap width, breaking where the break rule allows. The old lines' widths
// survive in the new lines' redraw widths so that the field repaints what
// they covered.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/objects/line.h"
#include "engine/objects/paragraph.h"
#include "foundation/bidi.h"
#include "foundation/memory.h"

namespace {

// Whether the text is of characters below the Hebrew block only, none of
// them right to left, an Arabic number or a directional format: at a left
// to right base every unit of such text resolves to level 0, which spares
// the whole analysis for most text. A native string's characters all map
// below U+0590 apart from punctuation and symbols, which are neutral.
bool IsPlainLeftToRight(__KrString *text) {
  if (KrStringIsNative(text)) return true;
  const uint32_t length = KrStringGetLength(text);
  const char16_t *units = KrStringGetCharPtr(text);
  // Text that cannot be read directly is not called plain, so it takes the full analysis.
  if (units == nullptr) return false;
  for (uint32_t i = 0; i < length; ++i)
    if (units[i] >= 0x0590) return false;
  return true;
}

// Keeps the wrap width positive when insets and indents use up the whole field.
int32_t AtLeastOne(int32_t width) { return width < 2 ? 1 : width; }

// Removing a line also advances the head passed by reference, so the loop ends with the caller's
// pointer null.
void DeleteLines(KrLine *&x_lines) {
  while (x_lines != nullptr) delete x_lines->removeFrom(x_lines);
}

int32_t CountLines(const KrLine *lines) {
  if (lines == nullptr) return 0;
  int32_t count = 0;
  const KrLine *line = lines;
  do {
    ++count;
    line = line->next();
  } while (line != lines);
  return count;
}

}  // namespace

// Drops lines and segments and asks for a new layout. The blocks survive, so their segment
// pointers must be cleared or they would point at deleted segments.
void KrParagraph::deleteLayout() {
  while (m_segments != nullptr) delete m_segments->removeFrom(m_segments);
  DeleteLines(m_lines);
  setNeedsLayout(true);
  if (m_blocks == nullptr) return;
  KrBlock *block = m_blocks;
  do {
    block->setSegment(nullptr);
    block = block->next();
  } while (block != m_blocks);
}

void KrParagraph::appendSegment(KrSegment *segment) { segment->appendTo(m_segments); }

void KrParagraph::clearLineRedraw() {
  if (m_lines == nullptr) return;
  KrLine *line = m_lines;
  do {
    line->setRedrawWidth(0);
    line = line->next();
  } while (line != m_lines);
}

bool KrParagraph::doesNotWrap(const KrParagraphFieldSettings &field) const {
  return getEffectiveVGrid(field) || getEffectiveDontWrap(field);
}

// A direction of -1 defers to the field; other values decide alone.
bool KrParagraph::isRightToLeft(const KrParagraphFieldSettings &field) const {
  return m_text_direction == 1 || (m_text_direction == -1 && field.text_direction == 1);
}

// The first indent narrows one kind of line at a time. With 200 available, an indent of 30 gives
// 170 for the first line and 200 for the others, and -30 gives 200 and 170. In a list both are the
// same. getLineXOffset() places the lines by the same rules.
void KrParagraph::getWrapWidths(const KrParagraphFieldSettings &field, int32_t &r_first, int32_t &r_other) const {
  const int32_t available = std::max(field.content_width, 1) - getLeftInset(field) - getRightInset(field);
  if (isList()) {
    int32_t indent;
    if (hasAttribute(kKrParagraphHasFirstIndent))
      indent = getFirstIndent() < 0 ? -int32_t(getFirstIndent()) : 0;
    else
      indent = getListIndentWidth(field);
    r_first = r_other = AtLeastOne(available - indent);
    return;
  }
  const int32_t first_indent = getEffectiveFirstIndent(field);
  r_first = AtLeastOne(available - std::max(first_indent, 0));
  r_other = AtLeastOne(available + std::min(first_indent, 0));
}

// The paragraph's own stops replace the field's altogether. The pointer refers to the attributes
// or the field and is not a copy, so it is good only as long as they are unchanged. It may be null
// when the count is 0.
void KrParagraph::getTabStops(const KrParagraphFieldSettings &field, const uint16_t *&r_stops, uint16_t &r_count,
                              uint16_t &r_default_stop, bool &r_grid) const {
  r_grid = getEffectiveVGrid(field);
  // Eight spaces rounded up, so a space of 4.3 gives 35. The cap keeps the value within 16 bits.
  r_default_stop = uint16_t(field.space_width > 0 ? std::min(std::ceil(8 * field.space_width), 65535.0f) : 64);
  if (hasAttribute(kKrParagraphHasTabStops) && m_attributes->tab_stop_count > 0) {
    r_stops = m_attributes->tab_stops;
    r_count = m_attributes->tab_stop_count;
  } else {
    r_stops = field.tab_stops;
    r_count = field.tab_stops != nullptr ? field.tab_stop_count : 0;
  }
}

uint8_t KrParagraph::getTabAlignment(const KrParagraphFieldSettings &field, uint32_t index) const {
  const uint32_t *alignments = field.tab_alignments;
  uint32_t count = field.tab_alignments != nullptr ? field.tab_align_count : 0;
  if (hasAttribute(kKrParagraphHasTabAlign)) {
    alignments = m_attributes->tab_alignments;
    count = m_attributes->tab_align_count;
  }
  if (count == 0) return isRightToLeft(field) ? kKrSegmentAlignRight : kKrSegmentAlignLeft;
  // Columns past the end of the list repeat its last alignment: with two entries, index 5 uses the
  // second. An unknown value counts as left.
  const uint32_t alignment = alignments[std::min(index, count - 1)];
  return uint8_t(alignment <= kKrSegmentAlignRight ? alignment : uint32_t(kKrSegmentAlignLeft));
}

uint16_t KrParagraph::getSegmentPadding(const KrParagraphFieldSettings &field) const {
  if (!getEffectiveVGrid(field)) return 0;
  if (hasAttribute(kKrParagraphHasPadding)) return getPadding();
  // Applies only when the grid comes from the field rather than from the paragraph. A left margin
  // of 8 gives 5, and one below 3 gives 0.
  return !hasAttribute(kKrParagraphHasVGrid) && field.v_grid ? uint16_t(std::max(field.left_margin - 3, 0)) : 0;
}

uint32_t KrParagraph::firstStrongDirection(int32_t index) const {
  return KrBidiFirstStrongDirection(m_text, uint32_t(std::max(index, 0))) == kKrBidiDirectionRightToLeft ? 1 : 0;
}

// Gives each block a single level, splitting blocks where the level changes. False means the
// analysis failed and the blocks keep the levels they had.
bool KrParagraph::resolveBidiLevels(const KrParagraphFieldSettings &field) {
  KrBidiDirection base = kKrBidiDirectionAutomatic;
  if (field.text_direction == 0) base = kKrBidiDirectionLeftToRight;
  if (field.text_direction == 1) base = kKrBidiDirectionRightToLeft;
  // An automatic base can take this path too, since without a right to left character it resolves
  // to left to right.
  if (base != kKrBidiDirectionRightToLeft && IsPlainLeftToRight(m_text)) {
    KrBlock *first = getBlocks(), *block = first;
    do {
      block->setBidiLevel(0);
      block = block->next();
    } while (block != first);
    return true;
  }
  uint8_t *levels = nullptr;
  uint32_t count = 0;
  if (!KrBidiResolveLevels(m_text, base, levels, count)) return false;
  const uint8_t base_level = base == kKrBidiDirectionAutomatic ? uint8_t(firstStrongDirection(0)) : uint8_t(base);
  auto level_at = [&](int32_t index) {
    // Empty text has no levels, and its block gets the base level.
    if (count == 0) return base_level;
    return levels[std::min(uint32_t(index), count - 1)];
  };
  // Each run of equal levels gets blocks of its own.
  KrBlock *first = getBlocks();
  KrBlock *block = first;
  do {
    const uint8_t level = level_at(block->getStart());
    for (int32_t i = block->getStart() + 1; i < block->getEnd(); ++i) {
      if (levels[i] == level) continue;
      // The split ends this block at i and the rest becomes the next block, which the outer loop
      // then examines in turn. Levels 0 0 1 1 0 in one block end as 0 to 2, 2 to 4 and 4 to 5.
      block->splitAt(i);
      changeState(true, kKrParagraphStateBlocksChanged);
      break;
    }
    block->setBidiLevel(level);
    block = block->next();
  } while (block != first);
  KrMemoryDeleteArray(levels);
  return true;
}

// Returns whether the number of lines changed, and only when count_lines asks for it. False
// therefore does not mean failure, which r_failed reports.
bool KrParagraph::layout(const KrParagraphFieldSettings &field, bool force, bool count_lines, bool *r_failed) {
  if (r_failed != nullptr) *r_failed = false;
  if (!needsLayout() && !force) return false;
  if (!resolveBidiLevels(field)) {
    // The old lines and the needs-layout mark stay, so a later call tries again.
    if (r_failed != nullptr) *r_failed = true;
    return false;
  }
  // Counted first, as the layout below replaces the lines.
  const int32_t before = count_lines ? CountLines(m_lines) : 0;
  if (doesNotWrap(field))
    layoutUnwrapped(field);
  else
    layoutWrapped(field);
  setNeedsLayout(false);
  return count_lines && CountLines(m_lines) != before;
}

void KrParagraph::layoutWrapped(const KrParagraphFieldSettings &field) {
  mergeBlocks();
  // The old lines are set aside so that the new ones start a list of their own.
  KrLine *old = m_lines;
  m_lines = nullptr;
  while (m_segments != nullptr) delete m_segments->removeFrom(m_segments);
  int32_t width, other_width;
  getWrapWidths(field, width, other_width);
  KrLine *line = new KrLine(this);
  // The first line starts with all the blocks. placeSegments() keeps what fits and returns a line
  // with the rest, or null when nothing is left.
  line->setBlocks(getBlocks(), getLastBlock());
  line->cutIntoSegments(field);
  while (line != nullptr) {
    line->appendTo(m_lines);
    KrLine *next = line->placeSegments(field, true, width);
    if (old != nullptr) {
      // Old and new lines are paired by position, the third with the third, and the old one is
      // freed once its redraw width is merged.
      KrLine *replaced = old->removeFrom(old);
      line->mergeRedrawWidth(*replaced);
      delete replaced;
    }
    width = other_width;
    line = next;
  }
  // Old lines are left over when the new layout has fewer.
  DeleteLines(old);
  changeState(false, kKrParagraphStateBlocksChanged);
}

// Puts everything on a single line, whatever its width.
void KrParagraph::layoutUnwrapped(const KrParagraphFieldSettings &field) {
  mergeBlocks();
  while (m_segments != nullptr) delete m_segments->removeFrom(m_segments);
  DeleteLines(m_lines);
  KrLine *line = new KrLine(this);
  line->setBlocks(getBlocks(), getLastBlock());
  line->cutIntoSegments(field);
  line->appendTo(m_lines);
  line->placeSegments(field, false, 0);
  const uint16_t *stops;
  uint16_t count, default_stop;
  bool grid;
  getTabStops(field, stops, count, default_stop, grid);
  // A repeated last stop sets the line's width in place of the measured one: stops of 100, 200,
  // 200 give 199. getRects() derives the grid's width the same way, and the two must agree.
  if (grid && count >= 2 && stops[count - 1] == stops[count - 2]) line->setWidth(uint16_t(stops[count - 1] - 1));
  changeState(false, kKrParagraphStateBlocksChanged);
}
