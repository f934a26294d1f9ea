// The text of a laid-out line: each tab segment at its aligned content's
// start, each block of it in its colour and font with its selected part in
// the selection's colour, its underline, strikeout and box, and the red
// dashes under flagged runs.
#include <algorithm>
#include <cmath>

#include "engine/objects/block.h"
#include "engine/objects/field.h"
#include "engine/objects/font.h"
#include "engine/objects/image.h"
#include "engine/objects/line.h"
#include "engine/objects/object.h"
#include "engine/objects/paragraph.h"
#include "engine/render/drawing-context.h"
#include "engine/render/paragraph-drawing.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Converting a float outside the int16_t range is undefined in C++, so the value is limited first.
// A remaining fraction is cut toward zero.
int16_t Clamp16(float value) { return int16_t(std::clamp(value, -32768.0f, 32767.0f)); }
uint16_t ClampSize(float value) { return uint16_t(std::clamp(value, 0.0f, 65535.0f)); }

// Rounds outward so that partly touched pixels count: left 10.3 and right 14.2 give x 10 and width
// 15 - 10 = 5.
KrRectangle Span(float left, float right, float top, float bottom) {
  return {Clamp16(std::floor(left)), Clamp16(std::floor(top)), ClampSize(std::ceil(right) - std::floor(left)),
          ClampSize(std::ceil(bottom) - std::floor(top))};
}

bool IsLinkStyled(const KrBlock &block, uint16_t &r_style) {
  // The zero stays when getFontStyle writes nothing, and the block's draw goes on to test its
  // other style bits in this same value.
  r_style = 0;
  block.getFontStyle(r_style);
  return (r_style & kKrTextStyleLink) != 0;
}

// Whether the neighbour continues a box of the same kind, so that the two
// draw one box.
bool SameBox(const KrBlock *block, uint16_t kind) {
  uint16_t style = 0;
  return block->getFontStyle(style) && (style & kind) != 0;
}

// The end of the block's drawn text: a trailing soft break, then a trailing
// tab, are not drawn.
int32_t DrawnEnd(const KrBlock &block) {
  __KrString *text = block.getParagraph()->getText();
  int32_t end = block.getEnd();
  auto last_is = [&](char16_t a, char16_t b) {
    // Stops at the block's start, so an empty block keeps its end and the character before the
    // block is not read.
    if (end <= block.getStart()) return false;
    const char16_t unit = KrStringGetCharAtIndex(text, uint32_t(end - 1));
    return unit == a || unit == b;
  };
  // The order matters: a block from 0 to 5 that ends in a tab and then a break is drawn to 3,
  // while one that ends in a break and then a tab loses just the tab.
  if (last_is(0x0B, 0x2028)) --end;
  if (last_is(0x09, 0x09)) --end;
  return end;
}

}  // namespace

void KrBlock::setImagePosition(int16_t x, int16_t y) {
  if (m_attributes == nullptr) return;
  m_attributes->image_x = x;
  m_attributes->image_y = y;
}

void KrBlock::draw(KrDrawingContext *context, const KrParagraphDrawing &field, float x, int32_t y,
                   int16_t segment_left, int16_t segment_right, int32_t selection_start, int32_t selection_end) {
  int16_t shift = 0;
  if (getTextShift(shift)) y += shift;
  // An image takes the place of the text. Its left edge is at x and its bottom on the baseline,
  // and drawCentered gets the middle: 20 by 10 at (100, 50) is centred on (110, 45). The return
  // comes before save, so there is nothing to restore.
  if (m_attributes != nullptr && m_attributes->image != nullptr) {
    const KrRectangle size = m_attributes->image->getRectangle();
    setImagePosition(Clamp16(x), int16_t(y));
    m_attributes->image->drawCentered(context, Clamp16(x + size.width / 2.0f), int16_t(y - size.height / 2), false);
    return;
  }
  const bool printing = context->getType() == 2;
  uint16_t style = 0;
  const bool link = IsLinkStyled(*this, style);
  KrColor own{};
  const bool has_own = getForeColor(own);
  // The block's own colour wins over a link's, and a hilited link's over a visited one's.
  KrColor color = field.text;
  if (has_own)
    color = own;
  else if (link)
    color = hasFlag(kKrBlockFlagLinkHilited)   ? field.link_hilite
            : hasFlag(kKrBlockFlagLinkVisited) ? field.link_visited
                                               : field.link;
  KrColor back{};
  const bool opaque = getBackColor(back);
  if (opaque) context->setBackground(back);

  const int32_t end = DrawnEnd(*this);
  // The max keeps a negative length from wrapping round to a huge unsigned one.
  const KrRange range{uint32_t(m_start), uint32_t(std::max(end - m_start, 0))};
  const float width = printing ? measure(m_start, end - m_start) : getWidth(false);
  // Odd bidi levels run right to left.
  const uint32_t direction = (m_bidi_level & 1) != 0 ? 1 : 0;
  __KrString *text = getText();
  const float ascent = KrFontGetAscent(m_font);
  const float descent = KrFontGetDescent(m_font);

  context->save();
  // The segment's edges count from the line's x, while x here has the content's left and the
  // block's origin added. Taking both off gives the line's x back: 100 - 30 - 50 = 20.
  if (m_segment != nullptr && m_paragraph->getEffectiveVGrid(*field.settings)) {
    // A grid cell clips its text.
    const float line_x = x - m_origin - m_segment->getContentLeft();
    const float cell_right = line_x + float(segment_right) - 2.0f * m_segment->getPadding();
    // The max keeps the clip from turning inside out when the padding takes up more than the cell.
    context->setClip(Span(line_x + float(segment_left), std::max(line_x + float(segment_left), cell_right),
                          float(y) - ascent, float(y) + descent));
  }
  // The selection cut down to this block's drawn text: a block from 5 to 12 with a selection from
  // 8 to 20 gives 8 to 12. If just an undrawn trailing tab is selected, from is not below to and
  // the text is drawn in one pass.
  const int32_t from = std::max(m_start, selection_start);
  const int32_t to = std::min(end, selection_end);
  if (from < to) {
    // The x of an index inside the block, from its start or, right to left,
    // from its end.
    auto x_of = [&](int32_t index) {
      // With x 100, width 80 and a part 30 wide, the result is 130 left to right and 150 right to
      // left.
      const float part = measure(m_start, index - m_start);
      return direction == 1 ? x + width - part : x + part;
    };
    const float a = x_of(from), b = x_of(to);
    const float left = std::min(a, b), right = std::max(a, b);
    const float top = float(y) - ascent, bottom = float(y) + descent;
    KrColor selected = field.selected_text;
    if (has_own)
      selected = own;
    else if (field.selectionKeepsTextColor())
      selected = field.text;
    context->setForeground(color);
    // Each pass draws the whole run and lets the clip choose the part shown, so the letters stand
    // at the same places in both colours. The extra pixel at either end leaves room for ink that
    // overhangs the run.
    for (const KrRectangle part : {Span(x - 1, left, top, bottom), Span(right, x + width + 1, top, bottom)}) {
      if (part.width == 0) continue;
      context->save();
      context->setClip(part);
      context->drawTextSubstring(x, int16_t(y), text, range, m_font, opaque, 0, direction);
      context->restore();
    }
    context->save();
    context->setClip(Span(left, right, top, bottom));
    context->setForeground(selected);
    // Drawn without its background, which would cover the highlight painted before the text.
    context->drawTextSubstring(x, int16_t(y), text, range, m_font, false, 0, direction);
    context->restore();
  } else {
    context->setForeground(color);
    context->drawTextSubstring(x, int16_t(y), text, range, m_font, opaque, 0, direction);
  }
  context->restore();
  // The restore took back the foreground set since the save, and the lines below need the run's
  // colour.
  context->setForeground(color);

  // Rounded up so that small fonts still get a line: an ascent of 12 gives 1 pixel and an ascent
  // of 20 gives 2. The underline starts one thickness below the baseline.
  const int32_t thickness = int32_t(std::ceil(ascent / 16));
  if ((style & kKrTextStyleUnderline) != 0 || (link && field.link_underline))
    context->fillRect(Span(x, x + width, float(y + thickness), float(y + 2 * thickness)), false);
  if ((style & kKrTextStyleStrikeout) != 0) {
    // The top of the strikeout, which is centred half an average character width above the
    // baseline: y 100, width 8 and thickness 2 give 95 to 97.
    const float middle = float(y) - KrFontGetAverageCharWidth(m_font) / 2 - float(thickness) / 2;
    context->fillRect(Span(x, x + width, middle, middle + float(thickness)), false);
  }
  const KrRectangle box = Span(x - 1, x + width + 2, float(y) - ascent, float(y) + descent);
  if ((style & kKrTextStyleBox) != 0) {
    // Edges that meet a box of the same kind are left out.
    KrBlock *first = m_paragraph->getBlocks();
    // The blocks form a ring, so the first block's previous is the last one. Without the test
    // against first, boxes at the two ends of the paragraph would join.
    const bool joins_before = this != first && SameBox(previous(), kKrTextStyleBox);
    const bool joins_after = next() != first && SameBox(next(), kKrTextStyleBox);
    context->setForeground(field.border);
    KrDrawOutline(context, box, true, true, !joins_before, !joins_after);
    context->setForeground(color);
  }
  if ((style & kKrTextStyleThreeDBox) != 0 && field.owner != nullptr) field.owner->draw3dBorder(context, box, 0, 1);
  __KrName *link_text = getLinkText();
  if (link && link_text != nullptr)
    context->drawLink(KrNameGetString(link_text), Span(x, x + width, float(y) - ascent, float(y) + descent));
}

void KrSegment::draw(KrDrawingContext *context, const KrParagraphDrawing &field, float x, int32_t y,
                     int32_t selection_start, int32_t selection_end) {
  // Where the caret and the hit test place the content, so that the text
  // lies where they say, padding included.
  const float start = x + getContentLeft();
  KrBlock *flagged_first = nullptr;
  float flagged_left = 0, flagged_right = 0;
  auto underline_flagged = [&]() {
    // With no run pending there is nothing to draw, so the loop can call this at each unflagged
    // block and once more at the end.
    if (flagged_first == nullptr) return;
    // Red dashes, two pixels wide, a pixel below the baseline.
    static const uint8_t kDashes[] = {3, 2};
    uint16_t width, style, cap, join;
    context->getLineAttributes(width, style, cap, join);
    context->setQuality(1);
    context->setForeground(KrColor{0xFF00, 0, 0});
    context->setDashes(0, kDashes, 2);
    context->setLineAttributes(2, kKrLineStyleDashed, cap, join);
    context->drawLine(Clamp16(flagged_left), int16_t(y + 1), Clamp16(flagged_right), int16_t(y + 1));
    context->setLineAttributes(width, style, cap, join);
    context->setQuality(0);
    context->setForeground(field.text);
    flagged_first = nullptr;
  };
  // The last block is tested after it is drawn, so a segment of a single block is drawn too.
  for (KrBlock *block = m_first_block;; block = block->next()) {
    const float block_x = start + block->getOrigin();
    block->draw(context, field, block_x, y, m_left, m_right, selection_start, selection_end);
    // An empty block neither extends a flagged run nor ends it.
    if (block->hasFlag(kKrBlockFlagFlagged) && block->getSize() > 0) {
      const float right = block_x + block->getWidth(false);
      if (flagged_first == nullptr) {
        flagged_first = block;
        flagged_left = block_x;
        flagged_right = right;
      } else {
        // The next block in the ring may lie to the left in right-to-left text, so both ends can
        // move: 100 to 130 followed by 70 to 100 gives 70 to 130.
        flagged_left = std::min(flagged_left, block_x);
        flagged_right = std::max(flagged_right, right);
      }
    } else if (block->getSize() > 0) {
      underline_flagged();
    }
    if (block == m_last_block) break;
  }
  // Draws a run that reaches the segment's end, so dashes do not carry over into the next segment.
  underline_flagged();
}

void KrLine::draw(KrDrawingContext *context, const KrParagraphDrawing &field, float x, int32_t y,
                  int32_t selection_start, int32_t selection_end) {
  // Each segment gets the line's own x and adds its content's start itself.
  for (KrSegment *segment = m_first_segment;; segment = segment->next()) {
    segment->draw(context, field, x, y, selection_start, selection_end);
    if (segment == m_last_segment) break;
  }
}
