// A paragraph drawn by its field: the background, then line by line the
// selection's highlight, the list label, the text, the found box and the
// composition's underline, then the borders and the grid. Lines outside the
// clip only add their heights.
#include "engine/render/paragraph-drawing.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/field.h"
#include "engine/objects/font.h"
#include "engine/objects/line.h"
#include "engine/objects/object.h"
#include "engine/objects/paragraph.h"
#include "engine/render/drawing-context.h"
#include "foundation/string.h"

namespace {

int16_t Clamp16(int32_t value) { return int16_t(std::clamp(value, -32768, 32767)); }

// A negative width or height becomes zero, which ParagraphPainter::fill then drops, so its callers
// may pass extents that come out reversed.
KrRectangle Rect(int32_t x, int32_t y, int32_t width, int32_t height) {
  return {Clamp16(x), Clamp16(y), uint16_t(std::clamp(width, 0, 65535)), uint16_t(std::clamp(height, 0, 65535))};
}

// Takes the two x values in either order, as right-to-left text can give them, and rounds outward:
// 20.6 and 12.3 give x 12 and width 21 - 12 = 9.
KrRectangle FromTo(float left, float right, int32_t top, int32_t bottom) {
  const int32_t from = int32_t(std::floor(std::min(left, right)));
  const int32_t to = int32_t(std::ceil(std::max(left, right)));
  return Rect(from, top, to - from, bottom - top);
}

KrColor ColorOf(uint32_t rgb) {
  // Multiplying by 0x101 repeats the byte in both halves, so 0x80 becomes 0x8080 and 0xFF reaches
  // the full 0xFFFF.
  auto channel = [rgb](int shift) { return uint16_t(((rgb >> shift) & 0xFF) * 0x101); };
  return KrColor{channel(16), channel(8), channel(0)};
}

// The bounds are half-open: a line whose bottom equals the clip's top does not meet it.
bool Intersects(KrRectangle clip, int32_t top, int32_t bottom) { return top < clip.y + clip.height && bottom > clip.y; }

// One line of the paragraph as drawing sees it: its top and height, the x
// where it starts and its text.
struct LinePlace {
  KrLine *line;
  // Both are true for a paragraph of one line.
  bool first, last;
  int32_t top, height;
  float x;
  // The end is exclusive, so on an empty line it equals the start.
  int32_t start, end;
};

// Borrows the paragraph, context and field for the length of one KrParagraph::draw, which calls
// the methods in painting order. They change the context's foreground, so code that draws after
// them sets its own.
class ParagraphPainter {
 public:
  ParagraphPainter(KrParagraph &paragraph, KrDrawingContext *context, const KrParagraphDrawing &field, int32_t x,
                   int32_t y)
      : m_paragraph(paragraph), m_context(context), m_field(field), m_settings(*field.settings), m_x(x), m_y(y) {}

  void drawSelection(const LinePlace &place);
  void drawListLabel(const LinePlace &place);
  void drawFound(const LinePlace &place, int32_t start, int32_t end);
  void drawComposition(const LinePlace &place, const KrParagraphMarks &marks);
  void drawBorders(const KrRectangle32 &border, int32_t bottom);
  void drawGridLines(const KrRectangle32 &content, int32_t bottom);

 private:
  // Clamps the index to the line, so a range reaching past it ends at the line's edge. Callers
  // pass true for the boundary at a range's start and false at its end.
  float xOf(const LinePlace &place, int32_t index, bool boundary) const {
    return place.x + place.line->xOfIndex(std::clamp(index, place.start, place.end), boundary);
  }
  void fill(KrRectangle rectangle) {
    if (rectangle.width != 0 && rectangle.height != 0) m_context->fillRect(rectangle, false);
  }

  KrParagraph &m_paragraph;
  KrDrawingContext *m_context;
  const KrParagraphDrawing &m_field;
  const KrParagraphFieldSettings &m_settings;
  int32_t m_x, m_y;
};

void ParagraphPainter::drawSelection(const LinePlace &place) {
  const uint8_t state = m_paragraph.getStateFlags();
  const bool before_bit = (state & kKrParagraphStateSelectionFromPrevious) != 0;
  const bool after_bit = (state & kKrParagraphStateSelectionIntoNext) != 0;
  int32_t a, b;
  m_paragraph.getSelection(a, b);
  // An empty line has no characters to overlap. The ordinary test would miss a selection that
  // starts or ends exactly at it, so it counts as overlapped when the selection encloses its
  // position.
  const bool empty_line = place.start == place.end;
  const bool overlaps = a < b && (empty_line ? a <= place.start && b >= place.end : a < place.end && b > place.start);
  // The paragraph's outer lines go on without an overlap when the selection enters from the
  // previous paragraph or runs into the next, since their margins may still need the highlight.
  if (!overlaps && !(before_bit && place.first) && !(after_bit && place.last)) return;
  // Outside a list field, the first line of the field's first paragraph and the last line of its
  // last one do not extend the highlight beyond the selection itself.
  const bool from_before = before_bit && (m_field.list_behavior || !m_field.is_first || !place.first);
  const bool into_after = after_bit && (m_field.list_behavior || !m_field.is_last || !place.last);
  if (from_before) a = std::min(a, place.start);
  if (into_after) b = std::max(b, place.end);
  if (a >= b) return;

  int32_t left_edge = m_x;
  int32_t width = std::max(m_settings.content_width, m_paragraph.getWidth(m_settings));
  if (m_field.list_behavior) {
    // Keeps the highlight inside the list field: with m_x 30, inside_left 14 and inside_width 200
    // it starts at 30 and is at most 14 + 200 - 30 = 184 wide.
    left_edge = std::max(left_edge, m_field.inside_left);
    width = std::min(width, m_field.inside_left + m_field.inside_width - left_edge);
  }
  const int32_t padding = m_paragraph.getPadding();
  // The first and last lines take in the paragraph's padding, so the highlight leaves no bare
  // strip there.
  const int32_t top = place.top - (place.first ? padding : 0);
  const int32_t bottom = place.top + place.height + (place.last ? padding : 0);
  m_context->setForeground(m_field.hilite);
  KrRectangle extent = Rect(0, 0, 0, 0);
  auto fill_part = [&](KrRectangle part) {
    fill(part);
    // Collects the bounds of what was filled for the 3-D hilite. The first part replaces the empty
    // extent, since a union with it could stretch the bounds to the origin.
    if (part.width != 0 && part.height != 0) extent = extent.width == 0 ? part : KrRectUnion(extent, part);
  };
  // Fills the space between the paragraph's y and the first line, which no line covers.
  if (from_before && place.first) fill_part(Rect(left_edge, m_y, width, top - m_y));

  KrSegment *segment = place.line->getFirstSegment();
  for (;;) {
    const int32_t segment_start = segment->getFirstBlock()->getStart();
    const int32_t segment_end = segment->getLastBlock()->getEnd();
    const float segment_left = place.x + segment->getLeft(), segment_right = place.x + segment->getRight();
    // A wholly selected segment is filled edge to edge in one piece, with the gap its tab leaves.
    // A partly selected one goes block by block, because in mixed-direction text the selected
    // blocks need not be neighbours on screen.
    if (a <= segment_start && b >= segment_end && segment_end > segment_start) {
      fill_part(FromTo(segment_left, segment_right, top, bottom));
    } else {
      for (KrBlock *block = segment->getFirstBlock();; block = block->next()) {
        const int32_t from = std::max(block->getStart(), a), to = std::min(block->getEnd(), b);
        if (from < to) fill_part(FromTo(xOf(place, from, true), xOf(place, to, false), top, bottom));
        // The gap a tab leaves after the selection's part of the segment.
        if (block == segment->getLastBlock() && b > segment_end && from < to)
          fill_part(FromTo(xOf(place, to, false), segment_right, top, bottom));
        if (block == segment->getLastBlock()) break;
      }
    }
    if (segment == place.line->getLastSegment()) break;
    segment = segment->next();
  }
  // The margin left of the text is filled when the selection comes from before this line. The flag
  // is tested as well because the min above can leave a equal to the line's start.
  if (a < place.start || from_before) fill_part(FromTo(float(left_edge), place.x, top, bottom));
  // The same on the right: a selection that goes on past the line fills from the text's end to the
  // right edge.
  if (b > place.end || into_after) {
    fill_part(FromTo(place.x + place.line->getWidthFloat(), float(left_edge + width), top, bottom));
    if (place.last && into_after) {
      const int32_t paragraph_bottom = m_y + m_paragraph.getHeight(m_settings, place.height);
      fill_part(Rect(left_edge, bottom, width, paragraph_bottom - bottom));
    }
  }
  m_context->setForeground(m_field.fore);
  if (m_field.owner != nullptr && extent.width != 0) m_field.owner->drawLineHilite3D(m_context, extent);
}

void ParagraphPainter::drawListLabel(const LinePlace &place) {
  __KrString *label = nullptr;
  // The label is this function's to release, which it does on both ways out.
  if (!m_paragraph.copyListLabel(m_settings.first_paragraph, label) || KrStringIsEmpty(label)) {
    KrValueRelease(label);
    return;
  }
  KrColor color = m_field.text;
  const bool from_before = (m_paragraph.getStateFlags() & kKrParagraphStateSelectionFromPrevious) != 0;
  // A selection entering from the previous paragraph has the highlight under the label, so the
  // label takes the background colour to stand out. A selection that starts in this paragraph
  // begins right of the label and leaves its colour alone.
  if (from_before && !m_field.is_first && !m_field.selectionKeepsTextColor()) color = m_field.back;
  m_context->setForeground(color);
  const float x = place.x - float(m_paragraph.getListIndentWidth(m_settings));
  // The same formula as for the line's text in KrParagraph::draw, so that label and text share a
  // baseline: top 40 and ascent 11.4 give 50.4, rounded up to 51. Change both together.
  const int32_t baseline = int32_t(std::ceil(float(place.top) + place.line->getAscent() - 1));
  m_context->drawText(x, Clamp16(baseline), label, m_field.font, false, 0, 0);
  m_context->setForeground(m_field.text);
  KrValueRelease(label);
}

void ParagraphPainter::drawFound(const LinePlace &place, int32_t start, int32_t end) {
  // An index at a line's end belongs to the next line, unless there is none. For a line from 0 to
  // 10, a find from 10 to 14 is boxed on the following line.
  if (end <= place.start || start > place.end || (start == place.end && !place.last)) return;
  // A box broken across lines stays open where it continues: the first part has no right edge and
  // the last part no left one.
  const bool starts_here = start >= place.start;
  const bool ends_here = end <= place.end;
  const float left = starts_here ? xOf(place, start, true) : place.x;
  const float right = ends_here ? xOf(place, end, false) : place.x + place.line->getWidthFloat();
  const KrRectangle box = FromTo(left, right, place.top, place.top + place.height);
  m_context->setForeground(m_field.fore);
  KrDrawOutline(m_context, box, true, true, starts_here, ends_here);
}

void ParagraphPainter::drawComposition(const LinePlace &place, const KrParagraphMarks &marks) {
  const int32_t start = marks.composition_start, end = marks.composition_end;
  if (end <= place.start || start > place.end) return;
  // The last pixel row of the line: top 40 and height 16 give 55.
  const int32_t underline = place.top + place.height - 1;
  auto underline_range = [&](int32_t from, int32_t to) {
    // A range that began on an earlier line starts at this line's x, and one that goes on past it
    // ends at the text's end.
    const float left = from >= place.start ? xOf(place, from, true) : place.x;
    const float right = to <= place.end ? xOf(place, to, false) : place.x + place.line->getWidthFloat();
    m_context->drawLine(Clamp16(int32_t(std::floor(left))), Clamp16(underline), Clamp16(int32_t(std::ceil(right))),
                        Clamp16(underline));
  };
  uint16_t width, style, cap, join;
  m_context->getLineAttributes(width, style, cap, join);
  m_context->setForeground(*m_context->getGray());
  // A thin grey line goes under the whole composition first, at the context's current width. The
  // black one of width 2 then covers the part to be stressed.
  underline_range(start, end);
  m_context->setLineAttributes(2, style, cap, join);
  m_context->setForeground(*m_context->getBlack());
  if (marks.converted_start != marks.converted_end) {
    // The clause counts from the composition's start: a composition at 12 with a clause from 2 to
    // 5 marks 14 to 17, cut to this line.
    const int32_t from = std::max(start + marks.converted_start, place.start);
    const int32_t to = std::min(start + marks.converted_end, place.end);
    if (from < to) underline_range(from, to);
  } else if (m_field.bold_composition) {
    underline_range(start, end);
  }
  m_context->setLineAttributes(width, style, cap, join);
  m_context->setForeground(m_field.fore);
}

void ParagraphPainter::drawBorders(const KrRectangle32 &border, int32_t bottom) {
  const bool h_grid = m_paragraph.getEffectiveHGrid(m_settings);
  // The field asks for horizontal grid lines and the paragraph has neither a setting of its own
  // nor a border. It then gets a single line along its bottom, as wide as the field.
  const bool field_line = m_settings.h_grid && !m_paragraph.hasAttribute(kKrParagraphHasHGrid) &&
                          m_paragraph.getBorderWidth() == 0;
  if ((border.width <= 0 || border.height <= 0) && !h_grid && !field_line) return;
  uint32_t own = 0;
  m_context->setForeground(m_paragraph.getBorderColor(own) ? ColorOf(own) : m_field.border);
  const int32_t width = m_paragraph.getBorderWidth();
  const int32_t top_width = m_paragraph.getTopBorderWidth(m_settings);
  if (h_grid && m_paragraph.joinsPrevious(m_settings)) {
    // One line where the two paragraphs meet, as wide as both.
    KrRectangle32 previous_border, previous_content;
    // Just the horizontal extent is used below, so y and the fixed height can be zero.
    m_paragraph.previous()->getRects(m_settings, m_x, 0, 0, previous_border, previous_content);
    const int32_t left = std::min(border.x, previous_border.x);
    const int32_t right = std::max(border.x + border.width, previous_border.x + previous_border.width);
    // The grid line is at least a pixel thick even without a border. A rectangle from 10 to 110
    // below one from 0 to 90 gets a line from 0 to 110.
    fill(Rect(left, border.y, right - left, std::max(top_width, 1)));
  } else {
    fill(Rect(border.x, border.y, border.width, h_grid ? std::max(top_width, 1) : top_width));
  }
  // Without a border the width is 0 and fill drops both sides.
  fill(Rect(border.x, border.y, width, border.height));
  fill(Rect(border.x + border.width - width, border.y, width, border.height));
  if (field_line) {
    const int32_t left = std::min(m_x, m_field.inside_left);
    const int32_t right = std::max(m_field.field_right, border.x + border.width);
    fill(Rect(left, bottom - 1, right - left, 1));
  } else {
    int32_t bottom_width = m_paragraph.getBottomBorderWidth(m_settings);
    // When the next paragraph joins, the dividing line is left to its top edge, so it is not drawn
    // twice.
    if (h_grid && !m_paragraph.joinsNext(m_settings)) bottom_width = std::max(bottom_width, 1);
    fill(Rect(border.x, border.y + border.height - bottom_width, border.width, bottom_width));
  }
}

void ParagraphPainter::drawGridLines(const KrRectangle32 &content, int32_t bottom) {
  const uint16_t *stops;
  uint16_t count, default_stop;
  bool grid;
  m_paragraph.getTabStops(m_settings, stops, count, default_stop, grid);
  if (count == 0) {
    // With no stops set, the default one serves as a list of one, whose interval then repeats. It
    // points at a local, which lasts until the columns are drawn.
    stops = &default_stop;
    count = 1;
  }
  // One pixel left of where the first line's text begins, so that a column stands just before the
  // text at its stop.
  const int32_t origin = content.x + m_paragraph.getLineXOffset(m_settings, m_paragraph.getLines()) - 1;
  m_context->setForeground(m_field.border);
  KrDrawGridColumns(m_context, origin, stops, count, std::max(m_field.field_right, content.x + content.width), m_y,
                    bottom);
}

}  // namespace

void KrDrawGridColumns(KrDrawingContext *context, int32_t origin, const uint16_t *stops, uint16_t count,
                       int32_t right, int32_t top, int32_t bottom) {
  if (count == 0 || bottom <= top) return;
  // With stops 40, 100 and 180 the interval is 80. The count must be tested first, since stops[0]
  // is read here.
  const int32_t interval = count > 1 ? stops[count - 1] - stops[count - 2] : stops[0];
  int32_t stop = 0;
  for (uint32_t index = 0;; ++index) {
    if (index < count)
      stop = stops[index];
    else if (interval <= 0)
      break;
    else
      stop += interval;
    // Ends the loop once the columns reach the right edge: origin 9, stops 40 and 100 and right
    // 250 draw at 49, 109, 169 and 229, and 289 stops it. Stops are expected in rising order, as
    // the first one past the edge ends the drawing.
    if (origin + stop >= right) break;
    context->fillRect(Rect(origin + stop, top, 1, bottom - top), false);
  }
}

void KrDrawOutline(KrDrawingContext *context, KrRectangle box, bool top, bool bottom, bool left, bool right) {
  if (box.width == 0 || box.height == 0) return;
  // The last pixel inside the box: x 10 and width 5 give 14. An empty box has none, hence the test
  // above.
  const int16_t last_x = int16_t(box.x + box.width - 1), last_y = int16_t(box.y + box.height - 1);
  if (top) context->fillRect(KrRectangle{box.x, box.y, box.width, 1}, false);
  if (bottom) context->fillRect(KrRectangle{box.x, last_y, box.width, 1}, false);
  if (left) context->fillRect(KrRectangle{box.x, box.y, 1, box.height}, false);
  if (right) context->fillRect(KrRectangle{last_x, box.y, 1, box.height}, false);
}

void KrParagraph::draw(KrDrawingContext *context, const KrParagraphDrawing &field, int32_t x, int32_t y,
                       int32_t fixed_height, const KrParagraphMarks &marks) {
  if (getHidden() || m_lines == nullptr) return;
  const KrParagraphFieldSettings &settings = *field.settings;
  // Read before anything is drawn, to decide which lines are worth drawing.
  const KrRectangle clip = context->getClip();
  context->save();
  KrRectangle32 border, content;
  getRects(settings, x, y, fixed_height, border, content);
  uint32_t back = 0;
  if (getBackColor(back)) {
    const int32_t padding = getPadding();
    // Sideways the background reaches out by the paragraph's own padding when it has that
    // attribute, otherwise by the segments' padding. Above and below it uses getPadding in both
    // cases.
    const int32_t inner = hasAttribute(kKrParagraphHasPadding) ? padding : getSegmentPadding(settings);
    context->setForeground(ColorOf(back));
    context->fillRect(Rect(content.x - inner, content.y - padding, content.width + 2 * inner,
                           content.height + 2 * padding),
                      false);
  }

  ParagraphPainter painter(*this, context, field, x, y);
  const bool selected = hasSelection();
  const bool v_grid = getEffectiveVGrid(settings);
  int32_t top = y + getTopInset(settings);
  KrLine *line = m_lines;
  // The lines form a ring closed by m_lines, so the test comes after the body and the last line's
  // next is the first.
  do {
    const int32_t height = heightOfLine(line, fixed_height);
    if (Intersects(clip, top, top + height)) {
      LinePlace place;
      place.line = line;
      place.first = line == m_lines;
      place.last = line->next() == m_lines;
      place.top = top;
      place.height = height;
      place.x = float(x) + lineLeft(settings, line);
      int32_t length;
      line->getRange(place.start, length);
      place.end = place.start + length;
      // The highlight has to come before the text, or it would cover it.
      if (selected) painter.drawSelection(place);
      if (place.first && isList() && getListStyle() != kKrListStyleSkip) painter.drawListLabel(place);
      // Equal ends select nothing, so without a selection the blocks are drawn in their ordinary
      // colours.
      int32_t start = 0, end = 0;
      if (selected) getSelection(start, end);
      const int32_t baseline = int32_t(std::ceil(float(top) + line->getAscent() - 1));
      // The highlight and the label may have changed the foreground.
      context->setForeground(field.text);
      line->draw(context, field, place.x, baseline, start, end);
      if (marks.found_start != marks.found_end) painter.drawFound(place, marks.found_start, marks.found_end);
      if (marks.composition_start != marks.composition_end) painter.drawComposition(place, marks);
    }
    // Added for skipped lines as well, so that the ones after them stand at the right height.
    top += height;
    line = line->next();
  } while (line != m_lines);

  // Taken from the paragraph's full height, as top by now has passed just the inset and the lines.
  const int32_t bottom = y + getHeight(settings, fixed_height);
  painter.drawBorders(border, bottom);
  if (v_grid) painter.drawGridLines(content, bottom);
  context->restore();
  // The caller gets its saved state back except for the foreground, which is left at the field's.
  context->setForeground(field.fore);
}
