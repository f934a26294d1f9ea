// Scrollbars, scales and progress bars: how they draw in every look. The
// native theme draws the whole bar when it supports the bar's part;
// otherwise the track, arrows, thumb, value, ticks and border are drawn by
// hand in the Motif, Macintosh or Windows 95 look. Every step puts back the
// fill style and colours it changed. A line drawn from a to b covers the
// pixels from a up to, not including, b.
#include "engine/render/scrollbar-drawing.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/objects/font.h"
#include "engine/objects/scrollbar.h"
#include "engine/render/control-drawing.h"
#include "engine/render/drawing-context.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/theme.h"
#include "foundation/string.h"

namespace {

// The look picked here steers every hand-drawn step. It is read from globals at draw time, so a
// change of look shows at the next draw.
enum Look { kMotif, kMacintosh, kWindows95 };

// Macintosh is drawn by hand only while no native theme is loaded. With a theme that lacks the
// bar's part, the Macintosh setting falls through to the Windows 95 look, as does any setting
// other than Motif.
Look CurrentLook() {
  if (KrLookAndFeel == kKrLookAndFeelMotif) return kMotif;
  if (KrLookAndFeel == kKrLookAndFeelMacintosh && KrCurrentTheme == nullptr) return kMacintosh;
  return kWindows95;
}

// 3-D border styles: raised, and lowered.
constexpr uint32_t kRaised = 1;
constexpr uint32_t kLowered = 2;
// The gap between progress blocks, and the scale's tick lengths.
constexpr int32_t kBlockGap = 2;
constexpr int32_t kTickLength = 3;
constexpr int32_t kEndTickLength = 4;
// The thumb a Macintosh scale counts for its ticks.
constexpr int32_t kMacScaleThumb = 27;
// The Windows 95 scale track is drawn for a bar this high.
constexpr double kWin95ScaleHeight = 26.0;

// The Macintosh look's fixed colours.
constexpr KrColor kMacGrey = {0x7070, 0x7070, 0x7070};
constexpr KrColor kMacLightGrey = {0xE8E8, 0xE8E8, 0xE8E8};
// Runs from the lightest colour to the darkest. Ramp counts from 1 and clamps, so an index of 0
// gives the lightest entry instead of reading outside the table.
constexpr KrColor kMacRamp[] = {{0xCCCC, 0xCCCC, 0xFFFF},
                                {0x9999, 0x9999, 0xFFFF},
                                {0x6666, 0x6666, 0xCCCC},
                                {0x3333, 0x3333, 0x9999},
                                {0, 0, 0x5555}};
// R1 to R5.
const KrColor &Ramp(int32_t n) { return kMacRamp[std::clamp(n, 1, 5) - 1]; }

// Negative sizes become 0 before the narrowing to unsigned; without that a width of -2 would turn
// into 65534. Callers rely on this and subtract freely, then test for a width of 0.
KrRectangle Rect(int32_t x, int32_t y, int32_t width, int32_t height) {
  return {int16_t(x), int16_t(y), uint16_t(std::max(0, width)), uint16_t(std::max(0, height))};
}
// The sizes are widened to signed first, so insetting a 4 by 4 rectangle by 3 gives an empty one
// and not a huge one.
KrRectangle Inset(KrRectangle r, int32_t n) {
  return Rect(r.x + n, r.y + n, int32_t(r.width) - 2 * n, int32_t(r.height) - 2 * n);
}
// One past the last pixel, which is the end a line needs to cover the whole width. The last column
// itself is Right - 1.
int16_t Right(KrRectangle r) { return int16_t(r.x + r.width); }
int16_t Bottom(KrRectangle r) { return int16_t(r.y + r.height); }

// The fill style is reset along with the colour, so that a pattern left by an object's own colour
// slot does not show through in a fixed colour.
void SetColor(KrDrawingContext *context, const KrColor &color) {
  context->setForeground(color);
  context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
}

// The points live in the caller's temporary list, which lasts only until the call returns.
void Polyline(KrDrawingContext *context, std::initializer_list<KrPoint> points, bool closed) {
  context->drawLines(points.begin(), uint16_t(points.size()), closed);
}
void Polygon(KrDrawingContext *context, std::initializer_list<KrPoint> points) {
  context->fillPolygon(points.begin(), uint16_t(points.size()));
}
KrPoint Pt(int32_t x, int32_t y) { return {int16_t(x), int16_t(y)}; }

// A missing font counts as height 0, so the layout of the value needs no test of its own for it.
int32_t Ascent(KrFont *font) { return font != nullptr ? int32_t(KrFontGetAscent(font)) : 0; }
int32_t Descent(KrFont *font) { return font != nullptr ? int32_t(KrFontGetDescent(font)) : 0; }

void KrRenderDrawScrollbar(KrScrollbar *scrollbar, KrDrawingContext *context, KrRectangle dirty, bool isolated,
                           bool sprite) {
  scrollbar->drawBar(context, dirty, isolated, sprite);
}

// The hook takes a plain function, so the entry forwards to the member drawBar, which can reach
// the bar's own state.
KrWiringPart<KrScrollbarDrawingHooks> s_scrollbar_drawing(KrTheScrollbarDrawingHooks, [] {
  KrScrollbarDrawingHooks part{};
  part.draw = KrRenderDrawScrollbar;
  return part;
}());

}  // namespace

void KrRenderInstallScrollbarDrawing() { s_scrollbar_drawing.install(); }
void KrRenderRemoveScrollbarDrawing() { s_scrollbar_drawing.remove(); }

// The orientation is worked out anew from the rectangle at every draw, and before anything is
// drawn; a square bar clears the horizontal flag. If the control layer does not begin, nothing is
// drawn and end is not called. An isolated draw does not call end here either.
void KrScrollbar::drawBar(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) {
  setFlag(m_rectangle.height < m_rectangle.width, kKrScrollbarFlagHorizontal);
  if (!KrRenderBeginControlLayer(this, context, m_rectangle, isolated, sprite, dirty)) return;
  if (isThemed()) {
    // The theme is given the bar itself and the details getThemeInfo fills in. It does not draw
    // the value text, so that is added afterwards, placed by the thumb rectangle for the current
    // position.
    KrThemeWidgetRecord info = {getThemePart(), 0, 0, 0, nullptr, this};
    getThemeInfo(info);
    KrCurrentTheme->drawWidget(context, info, m_rectangle);
    if (getFlag(kKrScrollbarFlagShowValue)) {
      KrRectangle thumb;
      getThumbRect(thumb, m_position);
      drawValue(context, thumb);
    }
  } else {
    drawByHand(context, dirty);
  }
  if (!isolated) context->end();
}

// Paints from back to front: track, arrows, progress fill or thumb, then the border. The order
// matters, since the later parts cover the edges of the earlier ones; the Macintosh progress fill
// runs into the border's pixels and counts on the border to cover them.
void KrScrollbar::drawByHand(KrDrawingContext *context, KrRectangle dirty) {
  const Look look = CurrentLook();
  const bool inactive = isInactive();
  const bool vertical = isVertical();
  const bool opaque = getFlag(kKrObjectFlagOpaque);
  const bool three_d = getFlag(kKrObjectFlagThreeD);
  const bool dragging = getExtraFlag(kKrScrollbarStateDragging);
  KrRectangle bar;
  getBarRect(bar);
  // The Macintosh border counts as 1 pixel wide whatever m_border_width says; the other looks use
  // the bar's own width.
  const KrRectangle inner = Inset(bar, look == kMacintosh ? 1 : int32_t(m_border_width));
  if (look == kMotif && getExtraFlag(kKrControlStateFocused) &&
      (getOptionFlags() & kKrObjectOptionHideFocusBorder) == 0)
    drawFocusBorder(context, dirty);

  // The track.
  if (look == kMacintosh && inactive && !isScale()) {
    SetColor(context, kMacLightGrey);
    context->fillRect(inner, false);
  } else if (look == kWindows95 && isPlain()) {
    // The stipple paints only its foreground pixels: the white goes down
    // first.
    SetColor(context, *context->getWhite());
    context->fillRect(inner, false);
    context->setForeground(*context->getGray());
    context->setBackground(*context->getWhite());
    context->setFillStyle(kKrFillStyleOpaqueStippled, nullptr, 0, 0);
    context->fillRect(inner, false);
    // The background colour and the solid fill are put back here, because the steps that follow
    // set only what they need.
    context->setBackground(*context->getBackgroundColor());
    context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
  } else if (!inactive && opaque &&
             (look == kMotif || isProgress() || vertical || (look == kMacintosh && isPlain()))) {
    // An inactive or transparent bar gets no track here. Nor does a horizontal scale in the
    // Macintosh or Windows 95 look: drawMacScale and drawScale draw their own narrow one.
    setForeground(context, kKrColorShadow, false, false, false);
    context->fillRect(inner, false);
    if (look == kMacintosh && isPlain()) {
      // The arrow boxes are squares as wide as the bar, and one more pixel at each end is kept for
      // a black line. With an inner area 14 wide and 100 high the track starts 15 down and is 70
      // high, and the lines fall on rows 14 and 85.
      const int32_t box = vertical ? inner.width : inner.height;
      const KrRectangle track = vertical ? Rect(inner.x, inner.y + box + 1, inner.width, inner.height - 2 * box - 2)
                                         : Rect(inner.x + box + 1, inner.y, inner.width - 2 * box - 2, inner.height);
      SetColor(context, *context->getBlack());
      if (vertical) {
        context->drawLine(track.x, int16_t(track.y - 1), Right(track), int16_t(track.y - 1));
        context->drawLine(track.x, Bottom(track), Right(track), Bottom(track));
      } else {
        context->drawLine(int16_t(track.x - 1), track.y, int16_t(track.x - 1), Bottom(track));
        context->drawLine(Right(track), track.y, Right(track), Bottom(track));
      }
      draw3dBorder(context, track, kLowered, 1);
    }
  }

  // The arrows.
  if (isPlain()) {
    // An inactive Macintosh bar has bare arrows without a box, so grey lines are drawn below to
    // part them from the track.
    const bool boxed = !(look == kMacintosh && inactive);
    const bool down = getExtraFlag(kKrControlStateMouseDown);
    // KrScrollbarMode is shared by all scrollbars, so the bar's own mouse-down state is needed as
    // well; without it another bar's arrow would look pressed too.
    const bool dec_pressed = down && KrScrollbarMode == kKrScrollbarPartLineDec;
    const bool inc_pressed = down && KrScrollbarMode == kKrScrollbarPartLineInc;
    const uint16_t size = vertical ? inner.width : inner.height;
    if (vertical) {
      drawArrow(context, inner.x, inner.y, size, kKrArrowUp, boxed, dec_pressed);
      drawArrow(context, inner.x, int16_t(Bottom(inner) - inner.width), size, kKrArrowDown, boxed, inc_pressed);
    } else {
      drawArrow(context, inner.x, inner.y, size, kKrArrowLeft, boxed, dec_pressed);
      drawArrow(context, int16_t(Right(inner) - inner.height), inner.y, size, kKrArrowRight, boxed, inc_pressed);
    }
    if (look == kMacintosh && inactive) {
      // These lines fall on the same pixels as the black ones of an active bar: rows 14 and 85 for
      // an inner area 14 wide and 100 high.
      SetColor(context, kMacGrey);
      if (vertical) {
        context->drawLine(inner.x, int16_t(inner.y + size), Right(inner), int16_t(inner.y + size));
        context->drawLine(inner.x, int16_t(Bottom(inner) - size - 1), Right(inner),
                          int16_t(Bottom(inner) - size - 1));
      } else {
        context->drawLine(int16_t(inner.x + size), inner.y, int16_t(inner.x + size), Bottom(inner));
        context->drawLine(int16_t(Right(inner) - size - 1), inner.y, int16_t(Right(inner) - size - 1), Bottom(inner));
      }
    }
  }

  if (isProgress()) {
    const KrRectangle area = Inset(inner, 1);
    const double range = m_end_value - m_start_value;
    // An empty range fills nothing and avoids a division by 0. A range that runs downwards works
    // too, since both differences change sign. From 0 to 200 at position 50, an area 120 wide is
    // filled for 30 pixels.
    const int32_t fill_end = range == 0 ? area.x : area.x + int32_t((m_position - m_start_value) / range * area.width);
    if (look == kMacintosh && !vertical)
      drawMacProgress(context, area, fill_end);
    else
      drawProgress(context, area, fill_end);
  } else {
    KrRectangle thumb;
    getThumbRect(thumb, m_position);
    // The two horizontal scale methods draw their thumb and value even when the bar is inactive.
    // In the other branch an inactive bar shows neither.
    if (isScale() && !vertical && look != kMotif) {
      if (look == kMacintosh)
        drawMacScale(context, inner, thumb);
      else
        drawScale(context, inner, thumb);
    } else if (!inactive) {
      // An empty thumb is skipped, but the value below is still drawn.
      if (thumb.width != 0 && thumb.height != 0) {
        if (look == kMacintosh) {
          SetColor(context, Ramp(dragging ? 3 : 2));
        } else {
          // Outside the Motif look, the thumb of an opaque bar whose parent is a field takes the
          // field's background colour, not the bar's own.
          KrObject *holder = this;
          KrObject *parent = getParent();
          if (look != kMotif && opaque && m_owner != nullptr && parent != nullptr &&
              parent->getType() == kKrObjectTypeField)
            holder = parent;
          holder->setForeground(context, kKrColorBack, false, false, false);
        }
        context->fillRect(thumb, false);
        // With a depth of 1 the edges are left out and the thumb is a plain filled box.
        if (context->getDepth() != 1) {
          if (look == kMacintosh && isPlain())
            drawMacThumbGrip(context, thumb);
          else if (three_d)
            draw3dBorder(context, thumb, kRaised, 2);
          else
            drawBorder(context, thumb, 2);
        }
        if (isScale()) {
          // A scale's thumb has a notch across its middle, made of two touching lines in the
          // bottom and top colours. On a vertical thumb 20 high they fall on rows 9 and 10.
          const KrRectangle groove = Inset(thumb, 2);
          if (vertical) {
            const int16_t c = int16_t(groove.y + groove.height / 2);
            setForeground(context, kKrColorTop, false, false, false);
            context->drawLine(int16_t(groove.x - 1), c, Right(groove), c);
            setForeground(context, kKrColorBottom, false, false, false);
            context->drawLine(int16_t(groove.x - 1), int16_t(c - 1), Right(groove), int16_t(c - 1));
          } else {
            const int16_t c = int16_t(groove.x + groove.width / 2);
            setForeground(context, kKrColorTop, false, false, false);
            context->drawLine(c, int16_t(groove.y - 1), c, Bottom(groove));
            setForeground(context, kKrColorBottom, false, false, false);
            context->drawLine(int16_t(c - 1), int16_t(groove.y - 1), int16_t(c - 1), Bottom(groove));
          }
        }
      }
      if (getFlag(kKrScrollbarFlagShowValue)) drawValue(context, thumb);
    }
  }

  // The border.
  if (getFlag(kKrObjectFlagShowBorder)) {
    // Only the Motif look puts a border around a horizontal scale; a vertical scale has one in
    // every look.
    const bool horizontal_scale = isScale() && !vertical;
    if (look == kMacintosh) {
      if (isProgress()) {
        // The grey frame takes the outermost pixels and the black one the next ring in. The
        // progress area starts two pixels in, just inside both.
        SetColor(context, kMacGrey);
        context->drawRect(bar, true);
        SetColor(context, *context->getBlack());
        context->drawRect(Inset(bar, 1), true);
      } else if (!horizontal_scale) {
        SetColor(context, *context->getBlack());
        context->drawRect(bar, true);
      }
    } else if (!(look == kWindows95 && horizontal_scale)) {
      if (three_d)
        draw3dBorder(context, bar, kLowered, m_border_width);
      else
        drawBorder(context, bar, m_border_width);
    }
  }
}

void KrScrollbar::drawProgress(KrDrawingContext *context, KrRectangle area, int32_t fill_end) {
  uint16_t position;
  // Only whether the slot is set matters; the position returned is not used. A hilite pattern is
  // filled as one unbroken strip, while a hilite colour or the accent colour is drawn as separate
  // blocks.
  if (getPatternSlot(kKrColorHilite, position)) {
    setForeground(context, kKrColorHilite, false, false, false);
    context->fillRect(Rect(area.x, area.y, fill_end - area.x, area.height), false);
    return;
  }
  if (getColorSlot(kKrColorHilite, position))
    setForeground(context, kKrColorHilite, false, false, false);
  else
    SetColor(context, KrAccentColor);
  // An area 12 high gives blocks 8 wide that start every 10 pixels. Blocks are drawn whole: with
  // 25 pixels to fill they start at 0, 10 and 20, and the last one ends at 28. An area less than 2
  // high has no block to draw.
  const int32_t block = int32_t(area.height) * 2 / 3;
  if (block <= 0) return;
  for (int32_t x = area.x; x < fill_end; x += block + kBlockGap)
    context->fillRect(Rect(x, area.y, block, area.height), false);
}

void KrScrollbar::drawMacProgress(KrDrawingContext *context, KrRectangle area, int32_t fill_end) {
  // The filled part reaches one pixel left of and above the area, and two below it, under the
  // frame that drawByHand paints afterwards. At the start value it is therefore still 1 pixel
  // wide, in the frame's column.
  const KrRectangle filled = Rect(area.x - 1, area.y - 1, fill_end - area.x + 1, int32_t(area.height) + 3);
  const KrRectangle empty = Rect(fill_end, area.y, Right(area) - fill_end, area.height);
  if (isInactive()) {
    SetColor(context, Ramp(2));
    context->fillRect(filled, false);
    setForeground(context, kKrColorFore, false, false, false);
    context->drawRect(filled, true);
  } else if (filled.width != 0) {
    // Each ring is filled over the one before, a pixel further in, so the bar goes from dark edges
    // to a light core. With a height of 15 there are 7 rings, using ramp colours 5, 5, 4, 3, 2, 1,
    // 1. A single ring takes the darkest colour and skips the division by rings - 1.
    const int32_t rings = std::max(1, int32_t(filled.height) / 2);
    for (int32_t i = 0; i < rings; ++i) {
      const int32_t d = rings > 1 ? 5 * i / (rings - 1) : 0;
      SetColor(context, Ramp(std::max(5 - d, 1)));
      context->fillRect(Inset(filled, i), false);
    }
    SetColor(context, kMacGrey);
    context->drawLine(int16_t(Right(filled) - 1), filled.y, int16_t(Right(filled) - 1), Bottom(filled));
    if (filled.width >= 2) {
      SetColor(context, *context->getWhite());
      context->drawLine(int16_t(filled.x + 1), int16_t(filled.y + 1), int16_t(Right(filled) - 2),
                        int16_t(filled.y + 1));
      setForeground(context, kKrColorTop, false, false, false);
      Polyline(context, {Pt(filled.x + 1, Bottom(filled) - 2), Pt(filled.x + 1, filled.y + 2),
                         Pt(filled.x + 2, filled.y + 2)},
               false);
    }
  }
  if (empty.width == 0) return;
  SetColor(context, Ramp(1));
  context->fillRect(empty, false);
  setForeground(context, kKrColorBottom, false, false, false);
  // The lines stand at multiples of 8 from the start of the area, not of the empty part, so they
  // stay put while the fill grows. If the empty part starts at offset 13 the first line is at 16;
  // if it starts at 16, the first is at 24.
  for (int32_t x = empty.x + 8 - (empty.x - area.x) % 8; x < Right(empty); x += 8)
    context->drawLine(int16_t(x), empty.y, int16_t(x), Bottom(empty));
  context->drawRect(empty, true);
}

void KrScrollbar::drawScale(KrDrawingContext *context, KrRectangle inner, KrRectangle t) {
  const KrRectangle &c = m_rectangle;
  // A quarter of the bar's height, scaled down when the inner height is under 26. A bar 26 high
  // with no border gives 6, so the track starts 7 down; the offset stops at 8 for taller bars.
  const int32_t s = int32_t(std::floor(c.height * 0.25 * std::min(1.0, inner.height / kWin95ScaleHeight)));
  const int16_t y = int16_t(c.y + std::min(s + 1, 8));
  const int16_t right = Right(c);
  SetColor(context, *context->getGray());
  context->drawLine(c.x, y, right, y);
  SetColor(context, *context->getBlack());
  context->drawLine(c.x, int16_t(y + 1), right, int16_t(y + 1));
  setForeground(context, kKrColorTop, false, false, false);
  context->drawLine(c.x, int16_t(y + 2), right, int16_t(y + 2));
  context->drawLine(c.x, int16_t(y + 3), right, int16_t(y + 3));

  // The row where the thumb's straight sides end and slope in to the tip. For a thumb 11 wide and
  // 20 high the sides end at row 14 and the tip is at row 18, 4 across and 4 down, so the slope is
  // 45 degrees.
  const int32_t w = t.y + t.height - t.width / 2 - 1;
  const int32_t left = t.x + 2, top = t.y + 2, edge = t.x + t.width - 2, tip = t.y + t.height - 2;
  const int32_t middle = t.x + t.width / 2;
  setForeground(context, isInactive() ? kKrColorBack : kKrColorShadow, false, false, false);
  Polygon(context, {Pt(left, top), Pt(edge, top), Pt(edge, w), Pt(middle, tip), Pt(left, w)});
  // The inner edges go down first and the outer ones over them. The light outer line comes last
  // and runs from the tip up the left side and along the top, with grey and black shading the
  // right.
  setForeground(context, kKrColorBack, false, false, false);
  Polyline(context, {Pt(left + 1, w), Pt(left + 1, top + 1), Pt(edge - 1, top + 1)}, false);
  SetColor(context, *context->getGray());
  Polyline(context, {Pt(edge - 1, top + 1), Pt(edge - 1, w), Pt(middle, tip - 1)}, false);
  SetColor(context, *context->getBlack());
  Polyline(context, {Pt(edge, top), Pt(edge, w), Pt(middle, tip)}, false);
  setForeground(context, kKrColorTop, false, false, false);
  Polyline(context, {Pt(middle, tip), Pt(left, w), Pt(left, top), Pt(edge, top)}, false);
  // The value and the ticks exclude each other: a scale that shows its value has no ticks.
  if (getFlag(kKrScrollbarFlagShowValue))
    drawValue(context, t);
  else
    drawTicks(context, t);
}

void KrScrollbar::drawMacScale(KrDrawingContext *context, KrRectangle inner, KrRectangle t) {
  const bool inactive = isInactive();
  const bool dragging = getExtraFlag(kKrScrollbarStateDragging);
  const KrRectangle &c = m_rectangle;
  // The track's height follows the thumb's top edge, so the two stay lined up wherever
  // getThumbRect puts the thumb.
  const int32_t mid = t.y + 6;
  const int32_t l = c.x + 2, r = Right(c) - 3;
  setForeground(context, kKrColorShadow, false, false, false);
  Polyline(context, {Pt(l + 2, mid - 2), Pt(r - 2, mid - 2), Pt(r, mid), Pt(r, mid + 1), Pt(r - 2, mid + 3),
                     Pt(l + 2, mid + 3), Pt(l, mid + 1), Pt(l, mid)},
           true);
  if (!inactive) {
    SetColor(context, *context->getBlack());
    context->drawLine(int16_t(l + 2), int16_t(mid), int16_t(r - 2), int16_t(mid));
  }
  // x1 and y1 are the last column and row inside the thumb, not one past them as Right and Bottom
  // give.
  const int32_t x0 = t.x, x1 = t.x + t.width - 1, y0 = t.y, y1 = t.y + t.height - 1, cx = t.x + t.width / 2;
  // The outline has its top corners cut by a pixel and sides that slope in from 6 rows above the
  // tip. The list is a named variable because its points are used twice, for the fill and then for
  // the black outline.
  const std::initializer_list<KrPoint> pointer = {Pt(x0 + 1, y0),  Pt(x1 - 1, y0),      Pt(x1, y0 + 1),
                                                  Pt(x1, y1 - 6),  Pt(cx + 1, y1 - 1),  Pt(cx, y1),
                                                  Pt(cx - 1, y1 - 1), Pt(x0, y1 - 6),   Pt(x0, y0 + 1),
                                                  Pt(x0 + 1, y0),  Pt(x0 + 1, y0)};
  if (inactive)
    setForeground(context, kKrColorBack, false, false, false);
  else
    SetColor(context, Ramp(dragging ? 3 : 2));
  context->fillPolygon(pointer.begin(), uint16_t(pointer.size()));
  SetColor(context, *context->getBlack());
  context->drawLines(pointer.begin(), uint16_t(pointer.size()), true);
  if (!inactive) {
    // Three pairs of grip lines, each a light line with a dark one a pixel right and down. While
    // dragging, every colour is one ramp step darker.
    for (int32_t i = -1; i <= 1; ++i) {
      const int16_t x = int16_t(cx + 2 * i);
      SetColor(context, Ramp(dragging ? 2 : 1));
      context->drawLine(x, int16_t(y0 + 3), x, int16_t(y0 + 7));
      SetColor(context, Ramp(dragging ? 5 : 4));
      context->drawLine(int16_t(x + 1), int16_t(y0 + 4), int16_t(x + 1), int16_t(y0 + 8));
    }
  }
  if (getFlag(kKrScrollbarFlagShowValue))
    drawValue(context, t);
  else
    drawTicks(context, t);
}

void KrScrollbar::drawTicks(KrDrawingContext *context, KrRectangle t) {
  SetColor(context, *context->getBlack());
  const KrRectangle &c = m_rectangle;
  const bool mac = CurrentLook() == kMacintosh;
  const int32_t x0 = c.x + (mac ? 1 : 0);
  // The ticks are inset by half a thumb, to match where the thumb's middle can travel. The
  // Macintosh look uses its fixed width here, not the rectangle's.
  const int32_t thumb = mac ? kMacScaleThumb : t.width;
  const int32_t h = thumb / 2;
  const int16_t y = int16_t(t.y + t.height + 2);
  const double step = m_page_increment - m_line_increment;
  // The step is the difference of the two increments. From 0 to 30 with a page of 20 and a line of
  // 10 gives 30 / 10 + 1 = 4 intervals, so 3 inner ticks. A step of 0, or a negative one, ends up
  // as 1 interval, which leaves just the end ticks. The clamp comes before the narrowing to 16
  // bits.
  const double intervals = step == 0 ? 1 : std::floor(std::fabs(m_end_value - m_start_value) / step) + 1;
  const int32_t n = std::max<int32_t>(1, uint16_t(std::clamp(intervals, 1.0, 65535.0)));
  for (int32_t i = 1; i < n; ++i) {
    // In the Macintosh look, with a bar 127 wide and 4 intervals, the inner ticks are 25, 50 and
    // 75 pixels past the first end tick; the division drops the fractions.
    const int16_t x = int16_t(x0 + h + (int32_t(c.width) - thumb + 1) * i / n);
    context->drawLine(x, y, x, int16_t(y + kTickLength));
  }
  for (int32_t x : {x0 + h, x0 + int32_t(c.width) - h})
    context->drawLine(int16_t(x), y, int16_t(x), int16_t(y + kEndTickLength));
}

void KrScrollbar::drawValue(KrDrawingContext *context, KrRectangle t) {
  KrFont *font = getFont();
  const int32_t ascent = Ascent(font), descent = Descent(font);
  const KrRectangle &c = m_rectangle;
  // The text needs more free height than its ascent, or it is left out. A bar 30 high with a thumb
  // 18 high has 12 to spare: an ascent of 11 is drawn, one of 12 is not.
  if (ascent >= int32_t(c.height) - int32_t(t.height)) return;
  KrAutoValue<__KrString> text(formatValue(m_position));
  if (text.get() == nullptr) return;
  // The width is measured under the context's device transform, so that centring suits the scale
  // the text is drawn at.
  KrGAffineTransform transform;
  context->getDeviceTransform(transform);
  const int32_t w = font != nullptr ? KrFontMeasureText(font, text.get(), transform) : 0;
  int32_t x, y;
  if (!isVertical()) {
    // Centred on the thumb, then kept inside the bar. In a bar 100 wide at 0, a 24-pixel text over
    // a 10-pixel thumb at 90 would start at 83 and is moved to 76. A text wider than the bar
    // starts at its left edge; the inner max keeps the clamp's upper bound from falling below the
    // lower one.
    x = std::clamp(t.x + (int32_t(t.width) - w) / 2, int32_t(c.x), std::max(int32_t(c.x), c.x + int32_t(c.width) - w));
    y = CurrentLook() == kMotif ? c.y + ascent : c.y + int32_t(c.height) - descent;
  } else {
    // Beside a vertical thumb the text is centred in the width the thumb leaves free. The baseline
    // centres the ascent alone on the thumb: an ascent of 10 and a thumb 20 high put it 15 down.
    x = t.x + t.width + (int32_t(c.width) - int32_t(t.width) - w) / 2;
    y = t.y + (ascent + t.height) / 2;
  }
  setForeground(context, kKrColorFore, false, false, false);
  KrObject::drawText(context, int16_t(x), int16_t(y), text.get(), font);
}

void KrScrollbar::drawMacThumbGrip(KrDrawingContext *context, KrRectangle t) {
  const bool dragging = getExtraFlag(kKrScrollbarStateDragging);
  const bool horizontal = !isVertical();
  if (horizontal && t.height >= 7) {
    // A thumb 16 or wider has 5 pairs of lines over 10 pixels. One 12 wide has 3 pairs over 6, and
    // one under 8 wide has none, since the count drops to 0 or less. A thumb under 7 high skips
    // the grip and the black end lines and gets just the bevel.
    const int32_t group = t.width < 16 ? t.width - 6 : 10;
    const int32_t k = t.width < 16 ? t.width / 2 - 3 : 5;
    const int32_t x0 = t.x + (int32_t(t.width) - group) / 2;
    const int32_t top = t.y + t.height / 4, bottom = t.y + t.height - t.height / 4;
    for (int32_t i = 0; i < k; ++i) {
      const int16_t x = int16_t(x0 + 2 * i);
      SetColor(context, Ramp(dragging ? 2 : 1));
      context->drawLine(x, int16_t(top), x, int16_t(bottom - 1));
      SetColor(context, Ramp(dragging ? 5 : 4));
      context->drawLine(int16_t(x + 1), int16_t(top + 1), int16_t(x + 1), int16_t(bottom));
    }
    SetColor(context, *context->getBlack());
    context->drawLine(t.x, t.y, t.x, Bottom(t));
    context->drawLine(int16_t(Right(t) - 1), t.y, int16_t(Right(t) - 1), Bottom(t));
  } else if (!horizontal && t.height >= 5) {
    // Along a vertical thumb the group is the height less 4, up to 10 pixels: a height of 9 gives
    // 2 pairs, and 14 or more gives 5.
    const int32_t group = std::min<int32_t>(t.height - 4, 10);
    const int32_t k = group / 2;
    const int32_t y0 = t.y + (int32_t(t.height) - group) / 2;
    const int32_t left = t.x + t.width / 4, right = t.x + t.width - (t.width / 4 + 1);
    for (int32_t i = 0; i < k; ++i) {
      const int16_t y = int16_t(y0 + 2 * i);
      SetColor(context, Ramp(dragging ? 2 : 1));
      context->drawLine(int16_t(left), y, int16_t(right - 1), y);
      SetColor(context, Ramp(dragging ? 5 : 4));
      context->drawLine(int16_t(left + 1), int16_t(y + 1), int16_t(right), int16_t(y + 1));
    }
    SetColor(context, *context->getBlack());
    context->drawLine(t.x, t.y, Right(t), t.y);
    context->drawLine(t.x, int16_t(Bottom(t) - 1), Right(t), int16_t(Bottom(t) - 1));
  }
  // The bevel leaves out the first and last pixel along the bar's direction, where the black end
  // lines lie.
  const KrRectangle bevel = horizontal ? Rect(t.x + 1, t.y, t.width - 2, t.height) : Rect(t.x, t.y + 1, t.width, t.height - 2);
  SetColor(context, Ramp(dragging ? 2 : 1));
  Polyline(context, {Pt(bevel.x, Bottom(bevel) - 1), Pt(bevel.x, bevel.y), Pt(Right(bevel) - 1, bevel.y)}, false);
  // The dark half starts one pixel past the light half at both ends, so the two do not paint over
  // each other's corners.
  SetColor(context, Ramp(dragging ? 4 : 3));
  Polyline(context, {Pt(Right(bevel) - 1, bevel.y + 1), Pt(Right(bevel) - 1, Bottom(bevel) - 1),
                     Pt(bevel.x + 1, Bottom(bevel) - 1)},
           false);
}
