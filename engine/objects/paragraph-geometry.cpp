// Where a laid-out paragraph's text lies: its size, the lines by y and by
// index, the x of an index, the caret, the rectangles it draws in, and the
// hit tests that place the focus or find the text under a point.
// Coordinates are the paragraph's own: x from the field's text left, y from
// the paragraph's top, so lines start at the left inset plus their offset.
#include <algorithm>
#include <cmath>

#include "engine/objects/font.h"
#include "engine/objects/line.h"
#include "engine/objects/paragraph.h"
#include "engine/runtime/engine-globals.h"
#include "foundation/locale.h"

namespace {

// The caret's width in pixels.
constexpr int32_t kCursorWidth = 2;

bool IsLinkStyled(const KrBlock *block) {
  uint16_t style = 0;
  return block->getFontStyle(style) && (style & kKrTextStyleLink) != 0;
}

int32_t LineEnd(const KrLine *line) {
  int32_t start, length;
  line->getRange(start, length);
  return start + length;
}

int32_t LineLength(const KrLine *line) {
  int32_t start, length;
  line->getRange(start, length);
  return length;
}

}  // namespace

// A nonzero fixed height overrides the measured height of a line, so each caller has to pass the
// same value for tops, bottoms and hit tests to agree.
int32_t KrParagraph::heightOfLine(const KrLine *line, int32_t fixed_height) const {
  return fixed_height != 0 ? fixed_height : line->getHeight();
}

// Adds up the heights of the lines above the given one. The lines form a ring with no null at its
// end, so the line must belong to this paragraph or the walk never stops. Null is accepted when
// there are no lines and gives the top inset.
int32_t KrParagraph::lineTop(const KrParagraphFieldSettings &field, const KrLine *line, int32_t fixed_height) const {
  int32_t top = getTopInset(field);
  for (const KrLine *above = m_lines; above != line; above = above->next()) top += heightOfLine(above, fixed_height);
  return top;
}

// A hidden paragraph takes no room, not even its insets, while one without lines still takes both
// insets.
int32_t KrParagraph::getHeight(const KrParagraphFieldSettings &field, int32_t fixed_height) const {
  if (getHidden()) return 0;
  int32_t height = getTopInset(field) + getBottomInset(field);
  if (m_lines == nullptr) return height;
  const KrLine *line = m_lines;
  do {
    height += heightOfLine(line, fixed_height);
    line = line->next();
  } while (line != m_lines);
  return height;
}

// The width needed by the widest line, indent and insets included. A positive first indent widens
// the first line, a negative one the lines after it: with an indent of -20, lines of 100 and 90
// count as 100 and 110, so 110 wins.
int32_t KrParagraph::getWidth(const KrParagraphFieldSettings &field) const {
  int32_t widest = 0;
  if (m_lines != nullptr) {
    const int32_t first_indent = getEffectiveFirstIndent(field);
    const KrLine *line = m_lines;
    do {
      const int32_t indent = line == m_lines ? std::max(first_indent, 0) : std::max(-first_indent, 0);
      widest = std::max(widest, line->getWidth() + indent);
      line = line->next();
    } while (line != m_lines);
  }
  return widest + getLeftInset(field) + getRightInset(field);
}

void KrParagraph::getMetrics(const KrParagraphFieldSettings &field, int32_t &r_width, int32_t &r_ascent,
                             int32_t &r_descent) const {
  r_width = getWidth(field);
  float ascent = 0, descent = 0;
  if (m_lines != nullptr) {
    const KrLine *line = m_lines;
    do {
      // Leading is counted into the ascent before the maximum is taken, so a line with a low
      // ascent but much leading can decide the result.
      ascent = std::max(ascent, line->getAscent() + line->getLeading());
      descent = std::max(descent, line->getDescent());
      line = line->next();
    } while (line != m_lines);
  }
  // Rounded up so that whole pixels never cut into the text.
  r_ascent = int32_t(std::ceil(ascent));
  r_descent = int32_t(std::ceil(descent));
}

KrLine *KrParagraph::getLineAt(int32_t index) const {
  if (m_lines == nullptr) return nullptr;
  KrLine *line = m_lines;
  while (line->next() != m_lines && LineEnd(line) <= index) line = line->next();
  return line;
}

// The end is exclusive. Without lines the range is 0 to 0, whatever the index.
void KrParagraph::getLineRange(int32_t index, int32_t &r_start, int32_t &r_end) const {
  const KrLine *line = getLineAt(index);
  if (line == nullptr) {
    r_start = r_end = 0;
    return;
  }
  int32_t length;
  line->getRange(r_start, length);
  r_end = r_start + length;
}

int32_t KrParagraph::getLineHeight(int32_t index, int32_t fixed_height) const {
  const KrLine *line = getLineAt(index);
  // Without lines there is nothing to measure, so the result is the fixed height even when that is
  // 0.
  return line == nullptr ? fixed_height : heightOfLine(line, fixed_height);
}

int32_t KrParagraph::getBottomOfIndex(const KrParagraphFieldSettings &field, int32_t index,
                                      int32_t fixed_height) const {
  const KrLine *line = getLineAt(index);
  if (line == nullptr) return getTopInset(field) + getBottomInset(field);
  int32_t bottom = lineTop(field, line, fixed_height) + heightOfLine(line, fixed_height);
  // The last line also takes the bottom inset, so its bottom equals getHeight() of a paragraph
  // that is not hidden.
  if (line->next() == m_lines) bottom += getBottomInset(field);
  return bottom;
}

void KrParagraph::lineAtY(const KrParagraphFieldSettings &field, int32_t fixed_height, int32_t &x_y,
                          KrLine *&x_line) const {
  int32_t length;
  lineAtY(field, fixed_height, x_y, x_line, length);
}

void KrParagraph::lineAtY(const KrParagraphFieldSettings &field, int32_t fixed_height, int32_t &x_y,
                          KrLine *&x_line, int32_t &r_length) const {
  r_length = 0;
  if (m_lines == nullptr) return;
  // The top inset comes off only at the start of a walk. A caller that passes a line passes x_y
  // relative to that line's top. A y inside the top inset turns negative and stays on the first
  // line.
  if (x_line == nullptr) {
    x_line = m_lines;
    x_y -= getTopInset(field);
  }
  for (;;) {
    const int32_t height = heightOfLine(x_line, fixed_height);
    const bool last = x_line->next() == m_lines;
    if (x_y < height && !last) return;
    if (last) {
      // What lies beyond the last line is left for the next paragraph.
      if (x_y >= height) {
        // The line stays the last one although the point is below it. x_y becomes the distance
        // below the paragraph's end, and is negative while the point is still within the bottom
        // inset.
        x_y -= height + getBottomInset(field);
        r_length += LineLength(x_line);
      }
      return;
    }
    x_y -= height;
    r_length += LineLength(x_line);
    x_line = x_line->next();
  }
}

// How far a line starts to the right of the left inset: its indent plus its alignment. In a list
// the indent is the same for each line. Elsewhere a positive first indent moves the first line and
// a negative one the others, so 30 gives 30, 0, 0 and -30 gives 0, 30, 30.
int32_t KrParagraph::getLineXOffset(const KrParagraphFieldSettings &field, const KrLine *line) const {
  int32_t first_width, other_width;
  getWrapWidths(field, first_width, other_width);
  const bool first = line == m_lines;
  const int32_t available = first ? first_width : other_width;
  int32_t offset = 0;
  // Outside lists, a grid paragraph gets no indent here, so what is left of its offset is
  // alignment.
  const bool v_grid = getEffectiveVGrid(field);
  if (isList()) {
    if (hasAttribute(kKrParagraphHasFirstIndent))
      offset = getFirstIndent() < 0 ? -int32_t(getFirstIndent()) : 0;
    else
      offset = getListIndentWidth(field);
  } else if (!v_grid) {
    const int32_t first_indent = getEffectiveFirstIndent(field);
    offset = first_indent < 0 ? (first ? 0 : -first_indent) : (first ? first_indent : 0);
  }
  // A wrapping paragraph's line brings its own alignment offset. For one that does not wrap, the
  // offset is worked out below from the width now available: a line of 120 in 200 moves by 40 when
  // centered and by 80 when right aligned.
  if (!getEffectiveDontWrap(field)) return offset + line->getAlignmentOffset();
  const int32_t width = line->getWidth();
  // A line that fills or exceeds the width stays at its indent, so alignment never gives a
  // negative offset here. getRects() shifts overflowing text by itself.
  if (width >= available) return offset;
  switch (getEffectiveTextAlign(field)) {
    case kKrTextAlignCenter:
      return offset + (available - width) / 2;
    case kKrTextAlignRight:
      return offset + available - width;
    default:
      return offset;
  }
}

// In a grid the lines start at the left inset itself. The grid's offset is added to the rectangles
// in getRects() instead, and adding it here too would count it twice.
float KrParagraph::lineLeft(const KrParagraphFieldSettings &field, const KrLine *line) const {
  return float(getLeftInset(field) + (getEffectiveVGrid(field) ? 0 : getLineXOffset(field, line)));
}

KrLine *KrParagraph::lineAtPoint(const KrParagraphFieldSettings &field, int32_t x, int32_t y, int32_t fixed_height,
                                 float &r_line_x) {
  // Forced, because the lines can be absent while the paragraph is not marked as needing layout.
  // This is why the hit tests are not const.
  if (m_lines == nullptr) layout(field, true, false);
  int32_t remaining = y;
  KrLine *line = nullptr;
  // A y outside the paragraph still yields a line, the first one above it and the last one below
  // it.
  lineAtY(field, fixed_height, remaining, line);
  r_line_x = float(x) - lineLeft(field, line);
  return line;
}

// The cursor affinity is handed to the line along with the index, so the result for one index can
// change with the affinity. Without lines it is the left inset.
float KrParagraph::getXOfIndex(const KrParagraphFieldSettings &field, int32_t index) const {
  const KrLine *line = getLineAt(index);
  if (line == nullptr) return float(getLeftInset(field));
  return line->xOfIndex(index, m_cursor_affinity == 0) + lineLeft(field, line);
}

void KrParagraph::getPositionOfIndex(const KrParagraphFieldSettings &field, int32_t index, int32_t fixed_height,
                                     int32_t &r_x, int32_t &r_y) const {
  // Rounded down, as in getCursorRect(), so both name the same pixel column.
  r_x = int32_t(std::floor(getXOfIndex(field, index)));
  const KrLine *line = getLineAt(index);
  r_y = line == nullptr ? getTopInset(field) : lineTop(field, line, fixed_height);
}

void KrParagraph::getCursorRect(const KrParagraphFieldSettings &field, KrRectangle32 &r_rectangle, int32_t index,
                                int32_t fixed_height, bool include_insets, uint32_t shape) {
  // The caret needs a line to stand on, also in a paragraph not laid out yet. This call does not
  // itself clear the needs-layout mark as layout() does, so a pending layout still takes place.
  if (m_lines == nullptr) layoutUnwrapped(field);
  // A negative index stands for the focus, or for the start of the text while no focus is set.
  if (index < 0) index = m_focus == kKrParagraphUnsetIndex ? 0 : m_focus;
  const KrLine *line = getLineAt(index);
  const int32_t top = lineTop(field, line, fixed_height);
  r_rectangle.y = top + 1;
  r_rectangle.height = heightOfLine(line, fixed_height) - 2;
  // Shape 2 takes the opposite side of the affinity from the other shapes, so at an index with two
  // positions shapes 1 and 2 can mark both.
  const bool boundary = shape == 2 ? m_cursor_affinity != 0 : m_cursor_affinity == 0;
  r_rectangle.x = int32_t(std::floor(line->xOfIndex(index, boundary) + lineLeft(field, line)));
  r_rectangle.width = kCursorWidth;
  if (include_insets) {
    if (line == m_lines) {
      // The height must grow by the old y before y is reset, or the rectangle's bottom would move
      // up. A paragraph's single line takes both this step and the next one.
      r_rectangle.height += r_rectangle.y;
      r_rectangle.y = 0;
    }
    if (line->next() == m_lines) r_rectangle.height += getBottomInset(field);
  }
  if (shape == 1) r_rectangle.height /= 2;
  if (shape == 2) {
    // Shapes 1 and 2 are the upper and lower halves, and the odd pixel goes to the lower one: a
    // height of 17 splits into 8 and 9. y has to move before the height shrinks, as both use the
    // full height.
    r_rectangle.y += r_rectangle.height / 2;
    r_rectangle.height -= r_rectangle.height / 2;
  }
}

// The box around the lines without the right and bottom insets. Without lines it is an empty
// rectangle at the insets' corner.
KrRectangle32 KrParagraph::getTextBounds(const KrParagraphFieldSettings &field, int32_t fixed_height) const {
  const int32_t top = getTopInset(field);
  KrRectangle32 bounds{getLeftInset(field), top, 0, 0};
  if (m_lines == nullptr) return bounds;
  float left = 0, right = 0;
  bool first = true;
  int32_t height = 0;
  const KrLine *line = m_lines;
  do {
    const float offset = lineLeft(field, line);
    // The left edge is taken from the line's first segment, which need not begin at the line's own
    // start.
    const float line_left = offset + line->getFirstSegment()->getLeft();
    const float line_right = offset + float(line->getWidth());
    left = first ? line_left : std::min(left, line_left);
    right = first ? line_right : std::max(right, line_right);
    first = false;
    height += heightOfLine(line, fixed_height);
    line = line->next();
  } while (line != m_lines);
  bounds.x = int32_t(std::floor(left));
  // The edges are rounded outward and the width is taken from the rounded x: edges at 3.4 and 10.2
  // give x 3 and width 8.
  bounds.width = int32_t(std::ceil(right)) - bounds.x;
  bounds.height = height;
  return bounds;
}

// The leftmost and rightmost x that a range of text reaches over the lines it touches. The range
// is clamped in place, so the caller sees the corrected values: with a length of 10, -3 to 40
// becomes 0 to 10, and an end before the start is raised to the start.
void KrParagraph::getRangeExtent(const KrParagraphFieldSettings &field, int32_t &x_start, int32_t &x_end,
                                 int32_t &r_left, int32_t &r_right) const {
  const int32_t length = getLength();
  x_start = std::clamp(x_start, 0, length);
  x_end = std::clamp(x_end, x_start, length);
  r_left = r_right = 0;
  if (m_lines == nullptr) return;
  float left = 0, right = 0;
  bool found = false;
  const KrLine *line = getLineAt(x_start);
  for (;;) {
    int32_t line_start, line_length;
    line->getRange(line_start, line_length);
    // A line that begins right at the range's end holds none of its text and would wrongly pull in
    // the left edge. The first line is always measured, so an empty range still gets the x of its
    // index.
    if (line_start > x_end || (found && line_start == x_end)) break;
    const float offset = lineLeft(field, line);
    const float from = offset + line->xOfIndex(std::max(x_start, line_start), true);
    const float to = offset + line->xOfIndex(std::min(x_end, line_start + line_length), false);
    // Both ends enter the minimum and the maximum, since in right to left text the start can lie
    // to the right of the end.
    left = found ? std::min({left, from, to}) : std::min(from, to);
    right = found ? std::max({right, from, to}) : std::max(from, to);
    found = true;
    if (line->next() == m_lines) break;
    line = line->next();
  }
  r_left = int32_t(std::floor(left));
  r_right = int32_t(std::ceil(right));
}

// Works inward from the paragraph's full height to the content, then outward again to the border.
// With y 100, space above 6, padding 3 and a top border of 1, the content starts at 110 and the
// border at 106. The space above and below stays outside both rectangles.
void KrParagraph::getRects(const KrParagraphFieldSettings &field, int32_t x, int32_t y, int32_t fixed_height,
                           KrRectangle32 &r_border, KrRectangle32 &r_content) const {
  const int32_t field_width = field.content_width;
  const int32_t natural = getWidth(field);
  const int32_t height = getHeight(field, fixed_height);
  const int32_t padding = getPadding();
  // Used for the left and right sides only. A grid paragraph without padding of its own takes its
  // segment padding here, while top and bottom keep the paragraph's own padding.
  const int32_t inner_padding = hasAttribute(kKrParagraphHasPadding) ? padding : getSegmentPadding(field);
  const int32_t border = getBorderWidth();
  const int32_t top_border = getTopBorderWidth(field);
  const int32_t bottom_border = getBottomBorderWidth(field);
  const int32_t above = getSpaceAbove() + padding + top_border;
  const int32_t below = getSpaceBelow() + padding + bottom_border;
  r_content.x = x + getLeftInset(field);
  r_content.y = y + above;
  r_content.width = std::max(field_width, natural) - getLeftInset(field) - getRightInset(field);
  r_content.height = height - above - below;
  r_border.x = r_content.x - border - inner_padding;
  r_border.width = r_content.width + 2 * border + 2 * inner_padding;
  r_border.y = r_content.y - padding - top_border;
  r_border.height = r_content.height + top_border + bottom_border + 2 * padding;
  // Text wider than the field sticks out on the side its alignment leaves free, so the shift is
  // negative: 340 in a field of 300 moves by -20 when centered and by -40 when right aligned.
  if (natural > field_width) {
    int32_t shift = 0;
    const uint32_t align = getEffectiveTextAlign(field);
    if (align == kKrTextAlignCenter) shift = (field_width - natural) / 2;
    if (align == kKrTextAlignRight) shift = field_width - natural;
    r_content.x += shift;
    r_border.x += shift;
  }
  const uint16_t *stops;
  uint16_t count, default_stop;
  bool grid;
  getTabStops(field, stops, count, default_stop, grid);
  if (grid && count >= 2 && stops[count - 1] == stops[count - 2]) {
    // A repeated last stop fixes the grid's width.
    const int32_t grid_width = int32_t(stops[count - 1]) - 1;
    // The border changes by the same amount as the content and must do so before the content's
    // width is overwritten. A content of 300 in a border of 310 with a grid of 200 ends with a
    // border of 210.
    r_border.width += grid_width - r_content.width;
    r_content.width = grid_width;
    // Moves the whole grid by its alignment, the offset that lineLeft() leaves out.
    const int32_t offset = m_lines != nullptr ? getLineXOffset(field, m_lines) : 0;
    r_content.x += offset;
    r_border.x += offset;
  }
}

// Hit tests.

void KrParagraph::selectWordAt(int32_t index, int32_t &r_start, int32_t &r_end) const {
  // The word of the user's locale around the index; from white space or
  // the end the word before is taken.
  const int32_t length = getLength();
  int32_t start = index;
  // Steps back onto the character before, so that a click just behind a word still finds that
  // word.
  if (start >= length || isWhiteSpaceAt(start)) start = previousCodepoint(start);
  KrAutoBreakIterator words;
  // Without an iterator the result is an empty range at the index, which leaves a plain caret.
  if (!words.open(KrSystemLocale, kKrBreakIteratorKindWord, m_text)) {
    r_start = r_end = index;
    return;
  }
  // A start already on a boundary is kept, as looking for the preceding one would jump to the word
  // before. A negative answer means there is none and becomes 0.
  if (!KrBreakIteratorIsBoundary(words.get(), uint32_t(start)))
    start = std::max(KrBreakIteratorPreceding(words.get(), uint32_t(start)), 0);
  if (isWhiteSpaceAt(start)) start = nextGrapheme(start);
  // The end is sought from the index given, not from the start that was moved back. In "ab cd",
  // index 2 on the space gives 0 to 3, the word and the space after it.
  const int32_t end = index >= length ? length : KrBreakIteratorFollowing(words.get(), uint32_t(index));
  r_start = start;
  r_end = end < 0 ? length : std::max(end, start);
}

// Returns 0 when the point is dealt with here, -1 when it lies above and 1 when it lies below.
// previous_result is such a value from the paragraph handled before, and tells from which side an
// extension enters. A hidden paragraph has height 0, so any point is outside it.
int32_t KrParagraph::setFocusAtPoint(const KrParagraphFieldSettings &field, int32_t x, int32_t y,
                                     int32_t fixed_height, bool extend, bool word_mode, bool paragraph_mode,
                                     int32_t previous_result, bool is_first, bool is_last, bool clear) {
  const int32_t length = getLength();
  constexpr uint8_t from_previous = kKrParagraphStateSelectionFromPrevious;
  constexpr uint8_t into_next = kKrParagraphStateSelectionIntoNext;
  auto clear_selection = [this]() {
    // The old range must be marked before it is unset, or the lines it covered would keep their
    // highlight.
    markLinesForRedraw(m_selection_start, m_selection_end);
    if ((m_state & (from_previous | into_next)) != 0 && m_lines != nullptr) m_lines->markForRedraw();
    changeState(false, from_previous | into_next);
    unsetSelection();
  };
  auto word_start = [this](int32_t index) {
    int32_t start, end;
    selectWordAt(index, start, end);
    return start;
  };
  auto word_end = [this](int32_t index) {
    int32_t start, end;
    selectWordAt(index, start, end);
    return end;
  };
  // The anchor an extension outside the paragraph keeps.
  auto outside_anchor = [&](int32_t unset_value) {
    int32_t anchor = m_selection_anchor == kKrParagraphUnsetIndex ? unset_value : m_selection_anchor;
    if (paragraph_mode) anchor = unset_value;
    if (word_mode && m_selection_anchor != kKrParagraphUnsetIndex)
      anchor = unset_value == 0 ? word_start(anchor) : word_end(anchor);
    return anchor;
  };

  const bool above = y < 0;
  if (above || y >= getHeight(field, fixed_height)) {
    const uint8_t continues = above ? from_previous : into_next;
    const bool edge_paragraph = above ? is_first : is_last;
    if (!extend) {
      if (clear) clear_selection();
      // Without a neighbor on that side the focus goes to the near end of the text instead, so a
      // click above the first paragraph puts it at 0.
      if (!edge_paragraph) return above ? -1 : 1;
      m_focus = above ? 0 : length;
      return 0;
    }
    // The selection already runs on past this side, so leaving there again takes the paragraph out
    // of it. At the edge there is no neighbor to hand over to, and the selection stays as it is.
    if ((m_state & continues) != 0) {
      if (edge_paragraph) return 0;
      clear_selection();
      return above ? -1 : 1;
    }
    markLinesForRedraw(m_selection_start, m_selection_end);
    const int32_t anchor = outside_anchor(above ? length : 0);
    m_selection_anchor = anchor;
    if (above) {
      m_selection_start = 0;
      m_selection_end = anchor;
      m_focus = 0;
    } else {
      m_selection_start = anchor;
      m_selection_end = length;
      m_focus = length;
    }
    changeState(true, continues);
    markLinesForRedraw(m_selection_start, m_selection_end);
    // The lines form a ring, so the one before the first is the last.
    if (m_lines != nullptr) (above ? m_lines : m_lines->previous())->markForRedraw();
    return above ? -1 : 1;
  }

  float line_x;
  KrLine *line = lineAtPoint(field, x, y, fixed_height, line_x);
  const int32_t index = line->indexAtX(line_x, false, m_cursor_affinity != 0);

  // The old range is marked here and the new one at the end, so that lines losing the highlight
  // are repainted as well as those gaining it.
  markLinesForRedraw(m_selection_start, m_selection_end);
  if (!extend) {
    // Anchor and focus stay at the clicked index even when a whole word or paragraph is selected
    // below. A later extension starts from that index and widens it again.
    m_selection_start = m_selection_end = m_selection_anchor = m_focus = index;
    changeState(false, from_previous | into_next);
    if (paragraph_mode) {
      m_selection_start = 0;
      m_selection_end = length;
    } else if (word_mode) {
      selectWordAt(index, m_selection_start, m_selection_end);
    }
  } else if (m_selection_anchor != kKrParagraphUnsetIndex) {
    // The anchor stays put and the focus follows the moving end. In word mode, with "one two
    // three", an anchor of 5 and an index of 9, the selection becomes 4 to 13.
    const int32_t anchor = m_selection_anchor;
    if (index < anchor) {
      m_selection_start = paragraph_mode ? 0 : word_mode ? word_start(index) : index;
      m_selection_end = paragraph_mode ? length : anchor;
      m_focus = m_selection_start;
    } else {
      m_selection_start = paragraph_mode ? 0 : word_mode ? word_start(anchor) : anchor;
      m_selection_end = paragraph_mode ? length : word_mode ? word_end(index) : index;
      m_focus = m_selection_end;
    }
    // A selection that no longer reaches an end of the text cannot run on into the neighbor there,
    // so the flag for that side goes.
    if (m_selection_start > 0) changeState(false, from_previous);
    if (m_selection_end < length) changeState(false, into_next);
  } else if (previous_result < 0) {
    // Dragged up into the paragraph from below the selection's start.
    m_selection_anchor = length;
    m_selection_start = m_focus = index;
    m_selection_end = length;
    changeState(true, into_next);
  } else {
    // Entered from above: the selection started in an earlier paragraph, so here it begins at 0.
    m_selection_anchor = 0;
    m_selection_start = 0;
    m_selection_end = m_focus = index;
    changeState(true, from_previous);
  }
  markLinesForRedraw(m_selection_start, m_selection_end);
  return 0;
}

// Finds the text under a point without touching focus or selection. The range stays 0 to 0 when
// the point is left of the line, or right of it with inside_only.
void KrParagraph::locateAtPoint(const KrParagraphFieldSettings &field, int32_t x, int32_t y, int32_t fixed_height,
                                int32_t &r_start, int32_t &r_end, bool word_mode, bool inside_only) {
  r_start = r_end = 0;
  float line_x;
  KrLine *line = lineAtPoint(field, x, y, fixed_height, line_x);
  const int32_t start = line->indexAtX(line_x, true, true);
  if (line_x < 0 || (inside_only && line_x >= line->getWidthFloat())) return;
  // Right of the text, the range runs from the index found to the end of the line.
  if (line_x >= line->getWidthFloat()) {
    r_start = start;
    r_end = LineEnd(line);
    return;
  }
  if (!word_mode) {
    r_start = start;
    r_end = nextGrapheme(start);
    return;
  }
  KrBlock *block = blockAt(start);
  if (IsLinkStyled(block)) {
    KrBlock *first, *last;
    // A link is taken as a whole, even where it spans several blocks or words.
    findLinkRun(block, first, last);
    r_start = first->getStart();
    r_end = last->getEnd();
  } else if (start >= getLength() || isWhiteSpaceAt(start)) {
    // White space and the end of the text give an empty range at the index. Unlike selectWordAt(),
    // there is no step back to the word before.
    r_start = r_end = start;
  } else {
    KrAutoBreakIterator words;
    if (!words.open(KrSystemLocale, kKrBreakIteratorKindWord, m_text)) return;
    r_start = KrBreakIteratorIsBoundary(words.get(), uint32_t(start))
                  ? start
                  : std::max(KrBreakIteratorPreceding(words.get(), uint32_t(start)), 0);
    const int32_t end = KrBreakIteratorFollowing(words.get(), uint32_t(start));
    r_end = end < 0 ? getLength() : end;
  }
}
