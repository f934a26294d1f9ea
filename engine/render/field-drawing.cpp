// A field drawn: its frame, border, shadow and focus border around the
// content, which is the background, the ruled lines, the visible
// paragraphs, the grid below them and the own scrollbars. The object model
// decides when; this file, through the field drawing hooks, how.
#include "engine/render/field-drawing.h"

#include <algorithm>

#include "engine/objects/field.h"
#include "engine/objects/line.h"
#include "engine/objects/pattern.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/scrollbar.h"
#include "engine/render/control-drawing.h"
#include "engine/render/drawing-context.h"
#include "engine/render/paragraph-drawing.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/theme.h"

namespace {

KrRectangle Rect(int32_t x, int32_t y, int32_t width, int32_t height) {
  return {int16_t(std::clamp(x, -32768, 32767)), int16_t(std::clamp(y, -32768, 32767)),
          uint16_t(std::clamp(width, 0, 65535)), uint16_t(std::clamp(height, 0, 65535))};
}
bool IsEmpty(KrRectangle r) { return r.width == 0 || r.height == 0; }
int32_t Bottom(KrRectangle r) { return r.y + r.height; }

// The lowered style of a 3-D border, and the theme kind that draws its own
// focus border.
constexpr uint32_t kLoweredBorder = 2;
constexpr uint32_t kThemeKindOwnFocus = 8;
// The dots of the ruled lines.
constexpr uint8_t kRuleDash[] = {1, 1};
constexpr KrColor kBlack{0, 0, 0};

KrColor ResolvedColor(KrObject *object, uint32_t index) {
  KrColor color{};
  KrPattern *pattern = nullptr;
  int16_t x = 0, y = 0;
  object->getColorOrPattern(index, false, false, color, pattern, x, y, nullptr, false);
  return color;
}

// A remainder with the sign of the dividend, as the pattern origins want.
int32_t Remainder(int32_t value, int32_t divisor) { return divisor != 0 ? value % divisor : 0; }

void KrRenderDrawField(KrField *field, KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) {
  field->drawField(context, dirty, isolated, sprite);
}

KrWiringPart<KrFieldDrawingHooks> s_field_drawing(KrTheFieldDrawingHooks, [] {
  KrFieldDrawingHooks part{};
  part.draw = KrRenderDrawField;
  return part;
}());

}  // namespace

void KrRenderInstallFieldDrawing() { s_field_drawing.install(); }
void KrRenderRemoveFieldDrawing() { s_field_drawing.remove(); }

void KrField::drawField(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) {
  const KrRectangle rectangle = getRectangle();
  if (!KrRenderBeginControlLayer(this, context, KrRectInset(rectangle, -int16_t(getDrawMargin())), isolated, sprite,
                                 dirty))
    return;
  if (getExtraFlag(kKrControlStateMoving | kKrControlStateResizing) &&
      (m_h_scrollbar != nullptr || m_v_scrollbar != nullptr))
    layoutScrollbars();
  if (m_needs_layout) {
    if (getExtraFlag(kKrControlStateResizing)) {
      resetSelectionState();
      recomputeLayout(true);
    } else if (getExtraFlag(kKrControlStateSelected) && (m_h_scroll != 0 || m_v_scroll != 0)) {
      resetSelectionState();
      recomputeLayout(false);
    }
    m_needs_layout = 0;
  }

  const int32_t border_width = getBorderWidth();
  context->save();
  context->setClip(KrRectIntersect(context->getClip(), dirty));
  if (getFlag(kKrObjectFlagShowBorder) && border_width != 0) {
    const KrRectangle text = getTextRect();
    int32_t width = int32_t(text.width) + 2 * border_width, height = int32_t(text.height) + 2 * border_width;
    // The frame runs round the scrollbars as well, sharing their edge
    // except in the Motif look.
    const int32_t shared = KrLookAndFeel == kKrLookAndFeelMotif ? 0 : 1;
    if (getFlag(kKrControlFlagHScrollbar) && m_scrollbar_width < height) height += m_scrollbar_width - shared;
    if (getFlag(kKrControlFlagVScrollbar) && m_scrollbar_width < width) width += m_scrollbar_width - shared;
    const KrRectangle frame = Rect(text.x - border_width, text.y - border_width, width, height);
    if (getFlag(kKrObjectFlagThreeD))
      draw3dBorder(context, frame, kLoweredBorder, uint16_t(border_width));
    else
      drawBorder(context, frame, uint16_t(border_width));
  }
  context->restore();

  const bool opaque = getFlag(kKrObjectFlagOpaque);
  const bool was_opaque = opaque ? context->changeOpaque(true) : false;
  drawText(context, dirty);
  if (opaque) context->changeOpaque(was_opaque);
  if (getFlag(kKrObjectFlagShadow)) drawDropShadow(context, rectangle, getShadowOffset());
  const bool theme_draws_focus = KrCurrentTheme != nullptr && KrCurrentTheme->getThemeKind() == kThemeKindOwnFocus;
  if (getExtraFlag(kKrControlStateFocused) && border_width != 0 && showsFocusBorder() && !theme_draws_focus)
    drawFocusBorder(context, dirty);
  if (!isolated) context->end();
}

void KrField::setBackPatternOrigin(KrDrawingContext *context, uint32_t index, int32_t y_offset) {
  uint16_t slot = 0;
  if (!getPatternSlot(index, slot)) return;
  KrColor color{};
  KrPattern *pattern = nullptr;
  int16_t x = 0, y = 0;
  if (getColorOrPattern(index, false, false, color, pattern, x, y, nullptr, false) || pattern == nullptr) return;
  uint32_t width = 0, height = 0;
  if (!KrPatternGetSize(pattern, width, height)) return;
  context->setFillStyle(kKrFillStyleTiled, pattern, int16_t(Remainder(x - m_h_scroll, int32_t(width))),
                        int16_t(Remainder(y - m_v_scroll + y_offset, int32_t(height))));
}

void KrField::fillParagraphDrawing(KrParagraphDrawing &r_drawing, const KrParagraphFieldSettings &settings) {
  r_drawing.settings = &settings;
  r_drawing.owner = this;
  r_drawing.font = getFont();
  r_drawing.text = r_drawing.fore = r_drawing.selected_text = ResolvedColor(this, kKrColorFore);
  r_drawing.back = ResolvedColor(this, kKrColorBack);
  r_drawing.hilite = ResolvedColor(this, kKrColorHilite);
  r_drawing.border = ResolvedColor(this, kKrColorBorder);
  r_drawing.native_look = KrLookAndFeel == kKrLookAndFeelWindows95;
  r_drawing.auto_arm = getFlag(kKrFieldFlagAutoArm);
  r_drawing.three_d_hilite = getFlag(kKrFieldFlagThreeDHilite);
  r_drawing.list_behavior = getFlag(kKrFieldFlagListBehavior);
}

// The paragraphs from the top one down to the first that reaches the
// clip's bottom; a field in a button has its text centred in its height.
void KrField::drawParagraphs(KrDrawingContext *context, KrRectangle clip, int32_t &r_bottom, KrParagraph *&r_last) {
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  KrParagraphDrawing drawing;
  fillParagraphDrawing(drawing, settings);
  const KrRectangle text = getTextRect();
  const int32_t left = getTextLeft();
  if (getFlag(kKrFieldFlagListBehavior)) {
    drawing.inside_left = text.x - left;
    drawing.inside_width = text.width;
  } else {
    drawing.inside_left = 0;
    drawing.inside_width = getWrapWidth();
  }
  drawing.field_right = text.x + text.width - left;
  KrParagraph *first = m_top_paragraph != nullptr ? m_top_paragraph : m_paragraphs;
  int32_t y = getTextTop() + m_top_paragraph_y;
  if (isInButton() && first != nullptr) {
    int64_t total = 0;
    KrParagraph *paragraph = first;
    do {
      total += paragraph->getHeight(settings, m_fixed_height);
      paragraph = paragraph->next();
    } while (paragraph != m_paragraphs);
    KrLine *line = first->getLines();
    const bool one_line = first->next() == first && line != nullptr && line->next() == line;
    if (one_line) total -= int32_t(line->getLeading() + 0.5f);
    if (total < getContentHeight()) y += int32_t((getContentHeight() - total) / 2);
    if (one_line) y += int32_t((line->getAscent() - line->getDescent()) / 4);
  }
  int32_t found_start = 0;
  int32_t found_end = 0;
  KrParagraph *found = getFoundParagraph(found_start, found_end);
  KrParagraph *paragraph = first;
  r_last = nullptr;
  while (paragraph != nullptr) {
    const int32_t height = paragraph->getHeight(settings, m_fixed_height);
    if (y + height > clip.y && y < Bottom(clip)) {
      drawing.is_first = paragraph == m_paragraphs;
      drawing.is_last = paragraph->next() == m_paragraphs;
      KrParagraphMarks marks;
      if (paragraph == found) {
        marks.found_start = found_start;
        marks.found_end = found_end;
      }
      paragraph->draw(context, drawing, left, y, m_fixed_height, marks);
    }
    y += height;
    r_last = paragraph;
    paragraph = paragraph->next();
    if (y >= Bottom(clip) || paragraph == m_paragraphs) break;
  }
  r_bottom = y;
}

void KrField::drawText(KrDrawingContext *context, KrRectangle dirty) {
  const KrRectangle field_area = KrRectIntersect(dirty, getRectangle());
  const KrRectangle text = getTextRect();
  const KrRectangle shown = getFlag(kKrObjectFlagShowBorder) ? text : KrRectInset(text, -2);
  const KrRectangle area = KrRectIntersect(shown, dirty);
  if (!IsEmpty(area)) {
    context->save();
    context->setClip(KrRectIntersect(context->getClip(), area));
    if (getFlag(kKrObjectFlagOpaque)) {
      setForeground(context, kKrColorBack, false, false, false);
      setBackPatternOrigin(context, kKrColorBack, 0);
      context->fillRect(context->getClip(), false);
    }
    const int32_t inside = int32_t(text.width) - m_left_margin - m_right_margin;
    const KrRectangle text_area = Rect(text.x + m_left_margin, area.y, std::max(inside, 0), area.height);
    const KrRectangle clip = KrRectIntersect(context->getClip(), text_area);
    context->setClip(clip);
    if (getFlag(kKrFieldFlagFixedLineHeight) &&
        (getFlag(kKrFieldFlagShowLines) || getExtraFlag(kKrControlStateResizing)) && m_fixed_height != 0) {
      context->setForeground(kBlack);
      context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
      context->setLineAttributes(1, kKrLineStyleDashed, 0, 0);
      context->setDashes(0, kRuleDash, uint16_t(std::size(kRuleDash)));
      const int32_t left = getTextLeft();
      const int32_t length = std::max<int32_t>(m_text_width, text_area.width + 4);
      for (int32_t y = getTextTop() + m_top_paragraph_y + m_text_ascent; y < Bottom(clip); y += m_fixed_height) {
        if (y >= clip.y) context->drawLine(int16_t(left), int16_t(y), int16_t(left + length), int16_t(y));
      }
      context->setLineAttributes(0, kKrLineStyleSolid, 0, 0);
    }
    setForeground(context, kKrColorFore, false, false, false);
    if (m_paragraphs != nullptr && !IsEmpty(clip)) {
      int32_t bottom = 0;
      KrParagraph *last = nullptr;
      drawParagraphs(context, clip, bottom, last);
      drawGridBelow(context, text, bottom, last);
    }
    context->restore();
  }
  for (KrScrollbar *bar : {m_h_scrollbar, m_v_scrollbar}) {
    if (bar == nullptr) continue;
    if (bar == m_h_scrollbar && getExtraFlag(kKrFieldStateHScrollbarLinked)) continue;
    if (bar == m_v_scrollbar && getExtraFlag(kKrFieldStateVScrollbarLinked)) continue;
    const KrRectangle overlap = KrRectIntersect(field_area, bar->getRectangle());
    if (IsEmpty(overlap)) continue;
    context->save();
    context->setClip(KrRectIntersect(context->getClip(), overlap));
    bar->draw(context, overlap, false, false);
    context->restore();
  }
}

// Under the last paragraph the horizontal grid goes on at the last line's
// height down to the bottom of the text rectangle.
void KrField::drawGridBelow(KrDrawingContext *context, KrRectangle text, int32_t bottom, KrParagraph *last) {
  if (!getFlag(kKrFieldFlagHGrid) || last == nullptr || last->next() != m_paragraphs) return;
  KrLine *lines = last->getLines();
  int32_t step = m_fixed_height != 0 ? m_fixed_height : 0;
  if (step == 0 && lines != nullptr) step = lines->previous()->getHeight();
  if (step <= 0) return;
  setForeground(context, kKrColorBorder, false, false, false);
  for (int32_t y = bottom + step - 1; y < Bottom(text); y += step)
    context->drawLine(text.x, int16_t(y), int16_t(text.x + text.width), int16_t(y));
}
