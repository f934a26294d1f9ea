// The graphic's drawing: the fill kept inside the stroke, the stroke with its
// dashes, caps and joins, arrowheads at the ends of open shapes, a marker at
// every point of a polygon, the label lines and the border. Break points end
// a piece; no segment joins one.
#include "engine/render/graphic-drawing.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/objects/font.h"
#include "engine/objects/graphic.h"
#include "engine/render/drawing-context.h"
#include "engine/render/ink-combiners.h"
#include "engine/render/path-record.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "foundation/error.h"
#include "foundation/string.h"

namespace {

// Blend levels run up to this value, and drawShape scales them to the 0 to 255 range that
// setOpacity takes.
constexpr uint32_t kFullBlend = 100;
constexpr uint32_t kPrinterContext = 2;
// These bits travel in the same argument as the cap style: drawShape ors them onto the cap before
// setLineAttributes.
constexpr uint16_t kCapFlagStartArrow = 4;
constexpr uint16_t kCapFlagEndArrow = 8;
constexpr uint32_t kRaised = 0;

// The sizes are worked out in signed 32 bits and held at 0, since a negative result would wrap in
// the unsigned fields: a width of 5 inset by 3 gives 0, not 65535. The origin moves by the full
// amount even then.
KrRectangle Inset(KrRectangle r, int32_t by) {
  const int32_t width = std::max<int32_t>(0, int32_t(r.width) - 2 * by);
  const int32_t height = std::max<int32_t>(0, int32_t(r.height) - 2 * by);
  return {int16_t(r.x + by), int16_t(r.y + by), uint16_t(width), uint16_t(height)};
}

// Calls the action on every piece between break points.
template <typename Action>
void EachPiece(const KrPoint *points, uint32_t count, Action action) {
  // Points A, B, break, C give the pieces (A, B) and (C). Breaks at either end or in a row give no
  // empty piece, so an action can read its first point without a check.
  uint32_t start = 0;
  while (start < count) {
    uint32_t end = start;
    while (end < count && !KrPointIsBreak(points[end])) ++end;
    // The drawing calls take 16-bit counts and the actions cast to that width. Without the cap, a
    // piece of 65536 points would be cast to 0.
    if (end > start) action(points + start, std::min<uint32_t>(end - start, UINT16_MAX));
    start = end + 1;
  }
}

void KrRenderDrawGraphic(KrGraphic *graphic, KrDrawingContext *context, KrRectangle dirty, bool isolated,
                         bool sprite) {
  graphic->drawShape(context, dirty, isolated, sprite);
}

KrPoint CentreOf(KrRectangle r) { return {int16_t(r.x + r.width / 2), int16_t(r.y + r.height / 2)}; }

// Circles in the handle squares, smooth only when the graphic is; a
// gradient's two axes run beneath them in black.
void KrRenderDrawGraphicHandles(KrGraphic *graphic, KrDrawingContext *context, const KrRectangle *handles,
                                uint32_t count, bool axes) {
  context->setOpacity(255);
  context->setFunction(kKrInkSrcCopy);
  context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
  context->setLineAttributes(1, kKrLineStyleSolid, kKrGraphicCapButt, kKrGraphicJoinBevel);
  context->setQuality(graphic->getFlag(kKrGraphicFlagAntialiased) ? 1 : 0);
  // Handle 0 is the start of both axes and handles 1 and 2 are their ends, so fewer than three
  // handles draw no axes.
  if (axes && count >= 3) {
    context->setForeground(*context->getBlack());
    const KrPoint from = CentreOf(handles[0]);
    for (uint32_t axis = 1; axis <= 2; ++axis) {
      const KrPoint end = CentreOf(handles[axis]);
      context->drawLine(from.x, from.y, end.x, end.y);
    }
  }
  context->setForeground(KrSelectionHandleColor);
  for (uint32_t i = 0; i < count; ++i) {
    if (handles[i].width != 0 && handles[i].height != 0) context->fillArc(handles[i], 0, 360, false);
  }
  context->setQuality(0);
}

// The table is filled during static initialisation; the install and remove functions below govern
// when its entries are in use.
KrWiringPart<KrGraphicDrawingHooks> s_graphic_drawing(KrTheGraphicDrawingHooks, [] {
  KrGraphicDrawingHooks part{};
  part.draw = KrRenderDrawGraphic;
  part.draw_handles = KrRenderDrawGraphicHandles;
  return part;
}());

}  // namespace

void KrRenderInstallGraphicDrawing() { s_graphic_drawing.install(); }
void KrRenderRemoveGraphicDrawing() { s_graphic_drawing.remove(); }

// Draws from back to front: focus border, fill, stroke with arrowheads, markers, label, border. An
// isolated pass opens no layer and leaves opacity and ink as they are. A sprite pass that is not
// isolated opens the layer but also keeps the opacity and ink already set.
void KrGraphic::drawShape(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) {
  context->setQuality(getFlag(kKrGraphicFlagAntialiased) ? 1 : 0);
  if (!isolated) {
    if (!sprite) {
      // The product is taken in 32 bits before the division, so that low levels keep their
      // precision: level 50 gives 12750 / 100 = 127.
      context->setOpacity(uint8_t(uint32_t(getBlendLevel()) * 255 / kFullBlend));
      context->setFunction(getInk());
    }
    if (const KrBitmapEffects *effects = getBitmapEffects()) {
      // When the effects layer does not open, nothing is drawn and there is no end() to match.
      // Once it is open, the layer's clip takes the place of the dirty rectangle for the focus
      // border.
      if (!context->beginWithEffects(*effects, m_rectangle)) return;
      dirty = context->getClip();
    } else {
      context->begin(m_stroke_gradient != nullptr ||
                     (context->getType() == kPrinterContext && m_fill_gradient != nullptr));
    }
  }

  // This copy shrinks step by step for the shape and the label, while m_rectangle stays whole for
  // the border at the end.
  KrRectangle r = m_rectangle;
  if (KrLookAndFeel == kKrLookAndFeelMotif && getExtraFlag(kKrControlStateFocused) &&
      (getOptionFlags() & kKrObjectOptionHideFocusBorder) == 0)
    drawFocusBorder(context, dirty);
  const bool show_border = getFlag(kKrObjectFlagShowBorder);
  if (show_border) r = Inset(r, getBorderWidth());
  const KrGraphicStyle style = getStyle();
  if (style == kKrGraphicStyleRegular) {
    // Called for its effect: the fill and the stroke read m_regular_points directly, so the
    // vertices have to be up to date before either runs.
    cachedRegularPoints();
    // The label keeps inside the stroke on every pass, whichever pass (or
    // hit test) built the vertices.
    if (m_line_size != 0) r = Inset(r, m_line_size / 2);
  }

  // Fill, kept inside the stroke.
  if (isFilled()) {
    setForeground(context, kKrColorBack, false, false, false);
    // The gradient is taken off again after the fill, or the stroke and everything after it would
    // be painted with it too.
    if (m_fill_gradient != nullptr) context->setGradient(m_fill_gradient);
    const bool inside = m_line_size != 0;
    const bool boxed = style == kKrGraphicStyleRectangle || style == kKrGraphicStyleRoundRect ||
                       style == kKrGraphicStyleOval;
    // The line width is set before a fill that is asked to stay inside the stroke, so that the
    // context knows how much to leave free. Polygons, curves and regular shapes are filled out to
    // their points, and the stroke then covers the edge.
    if (boxed && inside) context->setLineAttributes(m_line_size, kKrLineStyleSolid, kKrGraphicCapButt, kKrGraphicJoinBevel);
    switch (style) {
      case kKrGraphicStyleRectangle:
        context->fillRect(r, inside);
        break;
      case kKrGraphicStyleRoundRect:
        context->fillRoundRect(r, m_round_radius, inside);
        break;
      case kKrGraphicStyleOval:
        context->fillArc(r, m_start_angle, m_arc_angle, inside);
        break;
      case kKrGraphicStylePolygon:
      case kKrGraphicStyleCurve:
        // These point lists may hold breaks, so they go through fillPieces; the regular shape is a
        // single run and is filled directly.
        fillPieces(context, m_points.data(), uint32_t(m_points.size()));
        break;
      case kKrGraphicStyleRegular:
        context->fillPolygon(m_regular_points.data(), uint16_t(m_regular_points.size()));
        break;
      case kKrGraphicStyleLine:
        break;
    }
    if (boxed && inside) context->setLineAttributes(0, kKrLineStyleSolid, kKrGraphicCapButt, kKrGraphicJoinBevel);
    if (m_fill_gradient != nullptr) context->setGradient(nullptr);
  }

  // Stroke.
  if (m_line_size != 0) {
    setForeground(context, kKrColorFore, false, false, false);
    if (m_stroke_gradient != nullptr) context->setGradient(m_stroke_gradient);
    uint16_t line_style = kKrLineStyleSolid;
    if (!m_dashes.empty()) {
      context->setDashes(0, m_dashes.data(), uint16_t(m_dashes.size()));
      line_style = kKrLineStyleDashed;
    }
    switch (style) {
      case kKrGraphicStyleRectangle:
        context->setLineAttributes(m_line_size, line_style, kKrGraphicCapButt, kKrGraphicJoinMiter);
        // A right-angled corner has a miter ratio of about 1.41, far below 10, so the rectangle's
        // corners stay square.
        context->setMiterLimit(10.0);
        context->drawRect(r, true);
        break;
      case kKrGraphicStyleRoundRect:
        context->setLineAttributes(m_line_size, line_style, kKrGraphicCapButt, kKrGraphicJoinBevel);
        context->drawRoundRect(r, m_round_radius, true);
        break;
      case kKrGraphicStyleOval:
        context->setLineAttributes(m_line_size, line_style, kKrGraphicCapButt, kKrGraphicJoinBevel);
        // A filled partial oval is outlined with drawSegment to go with its fill; an unfilled one,
        // or a full 360 degrees, is stroked as an arc.
        if (isFilled() && m_arc_angle != 360)
          context->drawSegment(r, m_start_angle, m_arc_angle, true);
        else
          context->drawArc(r, m_start_angle, m_arc_angle, true);
        break;
      case kKrGraphicStyleRegular:
        context->setLineAttributes(m_line_size, line_style, kKrGraphicCapButt, kKrGraphicJoinRound);
        context->drawLines(m_regular_points.data(), uint16_t(m_regular_points.size()), true);
        break;
      case kKrGraphicStylePolygon:
      case kKrGraphicStyleCurve:
      case kKrGraphicStyleLine: {
        uint16_t cap = uint16_t(getCapStyle());
        // Without antialiasing, a shape with an arrow gets butt caps whatever its cap style, and
        // no arrow bits. In the other cases the bits are added to the style. The heads themselves
        // are drawn below either way.
        if (!getFlag(kKrGraphicFlagAntialiased) && hasArrow()) {
          cap = kKrGraphicCapButt;
        } else {
          if (getFlag(kKrGraphicFlagStartArrow)) cap |= kCapFlagStartArrow;
          if (getFlag(kKrGraphicFlagEndArrow)) cap |= kCapFlagEndArrow;
        }
        const uint32_t join = getJoinStyle();
        context->setLineAttributes(m_line_size, line_style, cap, uint16_t(join));
        if (join == kKrGraphicJoinMiter) context->setMiterLimit(m_miter_limit);
        strokePieces(context, m_points.data(), uint32_t(m_points.size()));
        const size_t n = m_points.size();
        // Each head takes its direction from the neighbouring point towards the end point, so two
        // points are needed. The heads are drawn while the stroke's colour and gradient are still
        // set.
        if (n >= 2) {
          if (getFlag(kKrGraphicFlagStartArrow)) drawArrow(context, m_points[1], m_points[0]);
          if (getFlag(kKrGraphicFlagEndArrow)) drawArrow(context, m_points[n - 2], m_points[n - 1]);
        }
        break;
      }
    }
    if (m_stroke_gradient != nullptr) context->setGradient(nullptr);
  }

  // Markers, moved onto each point in turn and back to relative after.
  if (style == kKrGraphicStylePolygon && getFlag(kKrGraphicFlagMarkerDrawn) && !m_points.empty() &&
      !m_marker_points.empty() && (m_marker_line_size != 0 || getFlag(kKrGraphicFlagMarkerFilled))) {
    setForeground(context, kKrColorHilite, false, false, false);
    context->setLineAttributes(m_marker_line_size, kKrLineStyleSolid, kKrGraphicCapRound, kKrGraphicJoinRound);
    // The marker's own points are shifted in place, and this holds the shift they carry at the
    // moment. For points (10,10) and (30,15) the moves are (10,10), then (20,5), and at the end
    // (-30,-15).
    KrPoint at = {0, 0};
    for (KrPoint p : m_points) {
      // A break is no position: moving the marker there would also spoil the shift for the next
      // point.
      if (KrPointIsBreak(p)) continue;
      KrPointsOffset(m_marker_points.data(), uint32_t(m_marker_points.size()), int16_t(p.x - at.x),
                     int16_t(p.y - at.y));
      at = p;
      if (getFlag(kKrGraphicFlagMarkerFilled)) {
        setForeground(context, kKrColorBorder, false, false, false);
        fillPieces(context, m_marker_points.data(), uint32_t(m_marker_points.size()));
        // The outline below, and the next marker's, need the hilite colour back after the fill.
        setForeground(context, kKrColorHilite, false, false, false);
      }
      if (m_marker_line_size != 0) strokePieces(context, m_marker_points.data(), uint32_t(m_marker_points.size()));
    }
    // The points belong to the graphic and are used again by the next drawing, so the loop must
    // not be left early without this step.
    KrPointsOffset(m_marker_points.data(), uint32_t(m_marker_points.size()), int16_t(-at.x), int16_t(-at.y));
  }

  if (getFlag(kKrGraphicFlagShowName)) drawLabel(context, r);

  // Line width and smoothing go back to plain values before the border, which is drawn round the
  // whole rectangle.
  context->setLineAttributes(0, kKrLineStyleSolid, kKrGraphicCapButt, kKrGraphicJoinBevel);
  context->setQuality(0);
  if (show_border) {
    if (getFlag(kKrObjectFlagThreeD))
      draw3dBorder(context, m_rectangle, kRaised, getBorderWidth());
    else
      drawBorder(context, m_rectangle, getBorderWidth());
  }
  if (!isolated) {
    // Closes the layer opened at the top, whichever of the two calls opened it.
    context->end();
    context->setQuality(0);
  }
}

void KrGraphic::drawArrow(KrDrawingContext *context, KrPoint from, KrPoint tip) {
  // Two equal points give no direction; atan2 would return 0 and the head would point right.
  if (m_arrow_size == 0 || (from.x == tip.x && from.y == tip.y)) return;
  const double theta = std::atan2(double(tip.y - from.y), double(tip.x - from.x));
  // The distance from the end point to each corner grows with both the arrow size and the line
  // width. Size 8 on a line of width 2 gives (16 * 2) >> 3 = 4, plus 8, plus 2, so 14.
  const int16_t length = int16_t((((uint32_t(m_arrow_size) + 8) * m_line_size) >> 3) + m_arrow_size + 2);
  auto corner = [&](double angle) {
    // Truncation towards zero shortens left and right, up and down alike, which keeps the head
    // symmetric.
    return KrPoint{int16_t(tip.x + std::trunc(std::cos(angle) * length)),
                   int16_t(tip.y + std::trunc(std::sin(angle) * length))};
  };
  // The corners lie at the line's angle and 135 degrees to either side, so the head reaches past
  // the end point. For a line pointing right with length 14 they are at (14,0), (-9,9) and (-9,-9)
  // from it.
  const double turn = 3 * std::numbers::pi / 4;
  const KrPoint head[3] = {corner(theta), corner(theta + turn), corner(theta - turn)};
  context->fillPolygon(head, 3);
}

void KrGraphic::strokePieces(KrDrawingContext *context, const KrPoint *points, uint32_t count) {
  const bool antialiased = getFlag(kKrGraphicFlagAntialiased);
  const bool butt = getCapStyle() == kKrGraphicCapButt;
  EachPiece(points, count, [&](const KrPoint *piece, uint32_t k) {
    bool same = true;
    // A piece of one point counts as the same throughout, so the single-point case further down is
    // reached just without antialiasing.
    for (uint32_t i = 1; i < k; ++i) same = same && piece[i].x == piece[0].x && piece[i].y == piece[0].y;
    if (antialiased && same) {
      // A dot only where a cap shows one.
      if (!butt) context->drawLines(piece, 1, false);
      return;
    }
    if (k == 1) {
      context->drawLines(piece, 1, false);
      return;
    }
    // A piece that returns to its first point is drawn closed, so that its ends meet in a join and
    // not in two caps.
    const bool closed = piece[0].x == piece[k - 1].x && piece[0].y == piece[k - 1].y;
    context->drawLines(piece, uint16_t(k), closed);
  });
}

// Under a fill rule an antialiased graphic fills all its pieces as one path,
// so that a piece inside another makes a hole (even-odd) or not (nonzero);
// otherwise, or when the path cannot be made for want of memory, each piece
// that encloses any area is filled by itself.
void KrGraphic::fillPieces(KrDrawingContext *context, const KrPoint *points, uint32_t count) {
  const uint32_t rule = getFillRule();
  if (rule != kKrGraphicFillRuleNone && getFlag(kKrGraphicFlagAntialiased)) {
    KrPath *path;
    if (KrPathCreateWithBreaks(points, count, true, path)) {
      context->fillPath(path, rule == kKrGraphicFillRuleEvenOdd);
      // The path was made for this one fill and is released here.
      KrPathRelease(path);
      return;
    }
    // The failure is dealt with by the fallback below, so its error must not stay behind for a
    // later caller to find.
    KrErrorReset();
  }
  EachPiece(points, count, [&](const KrPoint *piece, uint32_t k) {
    if (k <= 2) return;
    // A piece lying on one vertical or horizontal line is skipped: (0,0), (0,5), (0,9) share one
    // x. A slanting line is not caught here and goes on to fillPolygon.
    bool one_x = true, one_y = true;
    for (uint32_t i = 1; i < k; ++i) {
      one_x = one_x && piece[i].x == piece[0].x;
      one_y = one_y && piece[i].y == piece[0].y;
    }
    if (!one_x && !one_y) context->fillPolygon(piece, uint16_t(k));
  });
}

void KrGraphic::drawLabel(KrDrawingContext *context, KrRectangle r) {
  KrAutoValue<__KrString> label(copyEffectiveLabel());
  KrFont *font = getFont();
  // Leaving here also skips the focus box, which needs a measured line to go round.
  if (KrStringIsEmpty(label.get()) || font == nullptr) return;
  setForeground(context, kKrColorFore, false, false, false);
  std::vector<KrRange> lines;
  const uint32_t length = KrStringGetLength(label.get());
  // The loop runs one step past the last character so that the end closes the final line like a
  // newline. "ab\ncd" gives the ranges {0, 2} and {3, 2}. The end test comes first, so no
  // character is read beyond the string, and there is at least one line.
  for (uint32_t start = 0, i = 0; i <= length; ++i) {
    if (i == length || KrStringGetCharAtIndex(label.get(), i) == u'\n') {
      lines.push_back({start, i - start});
      start = i + 1;
    }
  }
  const int32_t a = int32_t(KrFontGetAscent(font)), d = int32_t(KrFontGetDescent(font));
  const int32_t l = int32_t(KrFontGetLeading(font)), h = a + d + l;
  const int32_t left = getLeftMargin(), top = getTopMargin(), right = getRightMargin(), bottom = getBottomMargin();
  // The centre of what the margins leave: a width of 100 with margins of 10 and 20 puts it 10 + 35
  // = 45 from the left edge.
  const int32_t cx = r.x + left + (int32_t(r.width) - right - left) / 2;
  const int32_t cy = r.y + top + (int32_t(r.height) - bottom - top) / 2;
  const int32_t n = int32_t(lines.size());
  // One line centres its ascent and descent: with 12 and 4 the baseline is cy + 4 and the text
  // spans cy - 8 to cy + 8. Several lines centre the whole block, with half the leading above the
  // first. Two lines with leading 2 have a height of 18 each and baselines at cy - 5 and cy + 13.
  int32_t baseline = n == 1 ? cy + int32_t(std::lround((a - d) / 2.0)) : cy - n * h / 2 + l / 2 + a;
  KrGAffineTransform transform;
  context->getDeviceTransform(transform);
  const uint32_t align = getFlags() & kKrObjectFlagTextAlign;
  const bool disabled = getFlag(kKrObjectFlagDisabled) && KrLookAndFeel != kKrLookAndFeelMotif;
  int32_t last_x = 0, last_w = 0;
  for (const KrRange &range : lines) {
    KrAutoValue<__KrString> line;
    // A failed copy gives up the remaining lines and the focus box; drawShape still resets the
    // context and ends its layer.
    if (!KrStringCopySubstring(label.get(), range, line.out())) return;
    const int32_t w = KrFontMeasureText(font, line.get(), transform);
    int32_t x = r.x + left + getBorderWidth() - 2;
    // The two tests pick centred and right-aligned text; any other value keeps the left position
    // set above. The 2 pixels taken off on the left are mirrored on the right.
    if (align == 0x200) x = cx - w / 2;
    if (align == 0x400) x = r.x + int32_t(r.width) - right - getBorderWidth() - w + 2;
    if (disabled) {
      // The shifted copy comes first, so that the line at its proper place lies over it.
      drawLabelLine(context, int16_t(x + 1), int16_t(baseline + 1), line.get(), w, a);
      setForeground(context, kKrColorBottom, false, false, false);
    }
    drawLabelLine(context, int16_t(x), int16_t(baseline), line.get(), w, a);
    last_x = x;
    last_w = w;
    baseline += h;
  }
  if (getExtraFlag(kKrControlStateFocused)) {
    // The loop has already moved the baseline on by one line, so h is taken off again. With h 18,
    // ascent 12 and a line drawn at 100, the baseline is now 118 and the box starts at 88, one
    // pixel wider than the text on each side.
    const KrRectangle box = n == 1 ? KrRectangle{int16_t(last_x - 1), int16_t(baseline - h - a), uint16_t(last_w + 2),
                                                 uint16_t(a + d)}
                                   : Inset(r, 3);
    static const uint8_t kDots[2] = {1, 1};
    // Mitered, the box stays on the rasteriser's box path: drawn
    // unantialiased as a general polygon, one-pixel gaps along a row are
    // filled in and the top and bottom come out solid.
    double old_limit;
    // Kept so that the limit set for the box does not outlast it.
    context->getMiterLimit(old_limit);
    context->setLineAttributes(0, kKrLineStyleDashed, kKrGraphicCapButt, kKrGraphicJoinMiter);
    context->setMiterLimit(2.0);
    context->setDashes(0, kDots, 2);
    context->drawRect(box, false);
    context->setLineAttributes(0, kKrLineStyleSolid, kKrGraphicCapButt, kKrGraphicJoinBevel);
    context->setMiterLimit(old_limit);
  }
}

void KrGraphic::drawLabelLine(KrDrawingContext *context, int16_t x, int16_t baseline, __KrString *line, int32_t width,
                              int32_t ascent) {
  // The text takes the foreground the caller has set, which lets drawLabel use this for both
  // passes of a disabled label.
  context->drawText(float(x), baseline, line, getFont(), false, 0, 0);
  const uint16_t text_style = getTextStyle();
  // Underline and strikeout are drawn by hand over the measured width: one pixel below the
  // baseline, and half the ascent above it, so 6 pixels up for an ascent of 12.
  if ((text_style & kKrTextStyleUnderline) != 0)
    context->drawLine(x, int16_t(baseline + 1), int16_t(x + width), int16_t(baseline + 1));
  if ((text_style & kKrTextStyleStrikeout) != 0)
    context->drawLine(x, int16_t(baseline - ascent / 2), int16_t(x + width), int16_t(baseline - ascent / 2));
}
