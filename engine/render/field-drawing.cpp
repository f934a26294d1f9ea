// A field drawn: its frame (by hand or the theme's), shadow and focus
// border around the content, which is the background, the ruled lines, the
// visible paragraphs, the grid below them, the insertion cursor and the own
// scrollbars. The object model decides when; this file, through the field
// drawing hooks, how.
#include "engine/render/field-drawing.h"

#include <algorithm>

#include "engine/objects/field.h"
#include "engine/objects/line.h"
#include "engine/objects/pattern.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/scrollbar.h"
#include "engine/render/control-drawing.h"
#include "engine/render/drawing-context.h"
#include "engine/render/ink-combiners.h"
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

// The raised and lowered styles of a 3-D border; the theme kind that draws
// its own focus border and fills inside its frame, and the one that shows
// no list focus box.
constexpr uint32_t kRaisedBorder = 0;
constexpr uint32_t kLoweredBorder = 2;
constexpr uint32_t kThemeKindOwnFocus = 8;
// The theme parts of a field's frame: an edit box's, and a list box's where
// the theme has one.
constexpr uint32_t kThemePartEditFrame = 17;
constexpr uint32_t kThemePartListFrame = 40;
// The border width the theme draws its frame at.
constexpr int32_t kThemeFrameWidth = 2;
// The dots of the ruled lines and of a list's focus box.
constexpr uint8_t kDots[] = {1, 1};
// Dots end where they end: butt caps.
constexpr uint16_t kButtCap = 1;
constexpr KrColor kBlack{0, 0, 0};

// One-pixel dots with butt caps and mitered joins while in scope, the solid
// line and the miter limit put back after. Unantialiased, the rasteriser
// draws a stroke with any other join as a general polygon, filling the
// one-pixel gaps along a row: mitered, it stays on its box path.
class DottedStroke {
 public:
  explicit DottedStroke(KrDrawingContext *context) : m_context(context) {
    context->getMiterLimit(m_limit);
    context->setLineAttributes(1, kKrLineStyleDashed, kButtCap, kKrLineJoinMiter);
    context->setMiterLimit(2.0);
    context->setDashes(0, kDots, uint16_t(std::size(kDots)));
  }
  ~DottedStroke() {
    m_context->setLineAttributes(0, kKrLineStyleSolid, 0, 0);
    m_context->setMiterLimit(m_limit);
  }
  DottedStroke(const DottedStroke &) = delete;
  DottedStroke &operator=(const DottedStroke &) = delete;

 private:
  KrDrawingContext *m_context;
  double m_limit = 0;
};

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
    drawFrame(context, Rect(text.x - border_width, text.y - border_width, width, height), border_width);
  }
  context->restore();

  const bool opaque = getFlag(kKrObjectFlagOpaque);
  const bool was_opaque = opaque ? context->changeOpaque(true) : false;
  drawText(context, dirty);
  if (opaque) context->changeOpaque(was_opaque);
  if (getFlag(kKrObjectFlagShadow)) drawDropShadow(context, rectangle, getShadowOffset());
  const bool theme_draws_focus = KrCurrentTheme != nullptr && KrCurrentTheme->getThemeId() == kThemeKindOwnFocus;
  if (getExtraFlag(kKrControlStateFocused) && border_width != 0 && showsFocusBorder() && !theme_draws_focus)
    drawFocusBorder(context, dirty);
  if (!isolated) context->end();
}

void KrField::drawFrame(KrDrawingContext *context, KrRectangle frame, int32_t border_width) {
  if (!getFlag(kKrObjectFlagThreeD)) {
    drawBorder(context, frame, uint16_t(border_width));
    return;
  }
  if (KrCurrentTheme != nullptr && border_width == kThemeFrameWidth &&
      KrCurrentTheme->isWidgetSupported(kThemePartEditFrame)) {
    const uint32_t part = getFlag(kKrFieldFlagListBehavior) && KrCurrentTheme->isWidgetSupported(kThemePartListFrame)
                              ? kThemePartListFrame
                              : kThemePartEditFrame;
    KrThemeWidgetRecord info = {part, 0, 0, 0, nullptr, this};
    getThemeInfo(info);
    info.part = part;
    KrCurrentTheme->drawWidget(context, info, frame);
    return;
  }
  draw3dBorder(context, frame, kLoweredBorder, uint16_t(border_width));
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
      // Inside the theme's frame only the text rectangle within it is ours.
      const bool themed_frame = getFlag(kKrObjectFlagShowBorder) && getBorderWidth() == kThemeFrameWidth &&
                                KrCurrentTheme != nullptr && KrCurrentTheme->getThemeId() == kThemeKindOwnFocus;
      context->fillRect(themed_frame ? KrRectIntersect(KrRectInset(text, 1), dirty) : context->getClip(), false);
    }
    // The text keeps to the span it was laid out in, paragraph x 0 over the
    // wrap width, which starts 2 pixels inside the left margin: a clip at
    // the margin itself would cut the first glyph's first columns. The
    // cursor and a list's focus box may stand outside it.
    const int32_t inside = int32_t(text.width) - m_left_margin - m_right_margin;
    const KrRectangle text_area =
        Rect(getTextLeft() + m_h_scroll, area.y, inside > 0 ? inside + 4 : 0, area.height);
    const KrRectangle clip = KrRectIntersect(context->getClip(), text_area);
    context->save();
    context->setClip(clip);
    if (getFlag(kKrFieldFlagFixedLineHeight) &&
        (getFlag(kKrFieldFlagShowLines) || getExtraFlag(kKrControlStateResizing)) && m_fixed_height != 0) {
      context->setForeground(kBlack);
      context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
      const DottedStroke dotted(context);
      const int32_t left = getTextLeft();
      const int32_t length = std::max<int32_t>(m_text_width, text_area.width + 4);
      for (int32_t y = getTextTop() + m_top_paragraph_y + m_text_ascent; y < Bottom(clip); y += m_fixed_height) {
        if (y >= clip.y) context->drawLine(int16_t(left), int16_t(y), int16_t(left + length), int16_t(y));
      }
    }
    setForeground(context, kKrColorFore, false, false, false);
    if (m_paragraphs != nullptr && !IsEmpty(clip)) {
      int32_t bottom = 0;
      KrParagraph *last = nullptr;
      drawParagraphs(context, clip, bottom, last);
      drawGridBelow(context, text, bottom, last);
    }
    context->restore();
    if (KrCursorShown && KrCursorField.getObject() == this) drawCursor(context);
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
// height down to the bottom of the text rectangle, and the columns stand
// over its whole height.
void KrField::drawGridBelow(KrDrawingContext *context, KrRectangle text, int32_t bottom, KrParagraph *last) {
  if (last == nullptr || last->next() != m_paragraphs || bottom >= Bottom(text)) return;
  if (getFlag(kKrFieldFlagHGrid)) {
    KrLine *lines = last->getLines();
    int32_t step = m_fixed_height != 0 ? m_fixed_height : 0;
    if (step == 0 && lines != nullptr) step = lines->previous()->getHeight();
    if (step > 0) {
      setForeground(context, kKrColorBorder, false, false, false);
      for (int32_t y = bottom + step - 1; y < Bottom(text); y += step)
        context->drawLine(text.x, int16_t(y), int16_t(text.x + text.width), int16_t(y));
    }
  }
  if (getFlag(kKrFieldFlagVGrid)) {
    const uint16_t *stops;
    uint16_t count;
    bool grid;
    getTabStops(stops, count, grid);
    setForeground(context, kKrColorBorder, false, false, false);
    KrDrawGridColumns(context, getTextLeft() - 1, stops, count, text.x + text.width, text.y, Bottom(text));
  }
}

// A list shows a box round its focus line where the look has one; other
// fields a line at the left edge of each part of the cursor, which an
// opaque target inverts so that it shows on any background.
void KrField::drawCursor(KrDrawingContext *context) {
  if (getFlag(kKrFieldFlagListBehavior)) {
    drawListFocusBox(context);
    return;
  }
  const bool opaque = context->changeOpaque(true);
  context->changeOpaque(opaque);
  for (const KrRectangle &part : KrCursorRects) {
    if (part.height == 0) continue;
    const int16_t bottom = int16_t(part.y + part.height - 1);
    if (opaque) {
      context->setFunction(kKrInkBlendExclusion);
      context->begin(false);
      context->setForeground(*context->getWhite());
      context->drawLine(part.x, part.y, part.x, bottom);
      context->end();
      context->setFunction(kKrInkSrcCopy);
    } else {
      context->setForeground(*context->getBlack());
      context->drawLine(part.x, part.y, part.x, bottom);
    }
  }
}

void KrField::drawListFocusBox(KrDrawingContext *context) {
  if (KrLookAndFeel == kKrLookAndFeelMacintosh || getExtraFlag(kKrFieldStateKeptOnOpen)) return;
  if (KrCurrentTheme != nullptr && (KrCurrentTheme->getLookAndFeel() == kKrLookAndFeelMacintosh ||
                                    KrCurrentTheme->getThemeId() == kThemeKindOwnFocus))
    return;
  if (m_focused_paragraph == nullptr || m_focused_paragraph->getLength() == 0) return;
  const KrRectangle box = KrCursorRects[0];
  if (IsEmpty(box)) return;
  if (KrLookAndFeel == kKrLookAndFeelWindows95) {
    context->setFunction(kKrInkSrcXor);
    // White dots inverting what they cover; the gaps leave it.
    context->setForeground(*context->getWhite());
    {
      const DottedStroke dotted(context);
      context->drawRect(box, true);
    }
    context->setFunction(kKrInkSrcCopy);
  } else {
    setForeground(context, kKrColorFore, false, false, false);
    context->drawRect(box, true);
  }
}

void KrField::drawLineHilite3D(KrDrawingContext *context, KrRectangle rectangle) {
  if (!getFlag(kKrFieldFlagThreeDHilite)) return;
  draw3dBorder(context, rectangle, kRaisedBorder, uint16_t(getBorderWidth()));
  setForeground(context, kKrColorFore, false, false, false);
}
