// The graphic's fields and geometry: the points rectangle and its inverse,
// fitting the rectangle to the points, scaling and flipping the points with
// the rectangle, closing pieces for filling, the regular polygon's vertices
// and the outline every style answers as its points.
#include "engine/objects/graphic.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "engine/objects/card.h"
#include "engine/objects/gradient.h"
#include "engine/objects/graphic-editor.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/runtime/containers.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/string.h"

// Keeps a graphic's control rectangle and its point list in step, in both directions. Edited
// points go from setPoint through closePieces and fitToPoints to redrawAfterChange; a new
// rectangle enters through applyRect, which scales the points into the box that getPointsRect
// gives. Both directions take their margins from strokeMargin and markerReach, so they have to
// agree. Resizes share m_scale_origin, a snapshot of the points relative to their box, and code
// that replaces or edits the points has to clear it.
KrGraphicDrawingHooks KrTheGraphicDrawingHooks;
KR_WIRING_TABLE(KrTheGraphicDrawingHooks, KrGraphicDrawingHooks);

namespace {

// The opaque bit is what isFilled tests, so a new graphic starts unfilled.
constexpr uint32_t kConstructorClears = kKrObjectFlagOpaque | kKrObjectFlagShowBorder | kKrObjectFlagTraversalOn;
constexpr uint32_t kConstructorSets =
    kKrGraphicFlagAntialiased | kKrGraphicFlagRoundCaps | 0x200 | kKrGraphicFlagFillRuleNone;
// A polygon without markers is never fitted smaller than this.
constexpr int32_t kLeastPolygonSize = 8;

// valid stays false for a list that is empty or holds only breaks. The edges are the extreme
// coordinates themselves, so a single point has width right - left = 0.
struct Bounds {
  bool valid = false;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The bounding box of the points, break points skipped.
Bounds BoundsOf(const std::vector<KrPoint> &points) {
  Bounds b;
  for (KrPoint p : points) {
    if (KrPointIsBreak(p)) continue;
    if (!b.valid) {
      // The first real point seeds the box; otherwise the zero defaults would pull the origin into
      // it.
      b = {true, p.x, p.y, p.x, p.y};
      continue;
    }
    b.left = std::min<int32_t>(b.left, p.x);
    b.top = std::min<int32_t>(b.top, p.y);
    b.right = std::max<int32_t>(b.right, p.x);
    b.bottom = std::max<int32_t>(b.bottom, p.y);
  }
  return b;
}

// Negative margins shrink. The sums are made in 32 bits and the size stops at 0, while the corner
// still moves by the full margin: width 4 with -3 on both sides gives width 0 and x + 3.
KrRectangle Grow(KrRectangle r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int32_t width = std::max<int32_t>(0, int32_t(r.width) + left + right);
  const int32_t height = std::max<int32_t>(0, int32_t(r.height) + top + bottom);
  return {int16_t(r.x - left), int16_t(r.y - top), uint16_t(width), uint16_t(height)};
}

// The styles whose stored points decide the rectangle; for the others fitToPoints does nothing.
bool IsPath(KrGraphicStyle style) {
  return style == kKrGraphicStylePolygon || style == kKrGraphicStyleCurve || style == kKrGraphicStyleLine;
}

}  // namespace

KrGraphic::KrGraphic() {
  setFlag(false, kConstructorClears);
  setFlag(true, kConstructorSets);
}

KrGraphic::KrGraphic(const KrGraphic &other)
    : KrControl(other),
      m_line_size(other.m_line_size),
      m_angle(other.m_angle),
      m_start_angle(other.m_start_angle),
      m_arc_angle(other.m_arc_angle),
      m_round_radius(other.m_round_radius),
      m_arrow_size(other.m_arrow_size),
      m_poly_sides(other.m_poly_sides),
      m_marker_line_size(other.m_marker_line_size),
      m_dashes(other.m_dashes),
      m_points(other.m_points),
      m_marker_points(other.m_marker_points),
      m_label(other.m_label != nullptr ? KrValueRetain(other.m_label) : nullptr),
      m_miter_limit(other.m_miter_limit) {
  // A constructor has no result to return, so a failed gradient copy only clears the error.
  if (!copyGradients(other)) KrErrorReset();
}

KrGraphic::~KrGraphic() {
  delete m_editor;
  // Cleared before the gradients are freed, so that code reached from there finds no editor
  // instead of a deleted one.
  m_editor = nullptr;
  KrValueRelease(m_label);
  freeGradient(false);
  freeGradient(true);
}

// Answers null when the object cannot be allocated; without attach the copy is returned loose.
KrControl *KrGraphic::clone(bool attach, uint32_t placement, bool invisible) {
  auto *copy = new (std::nothrow) KrGraphic(*this);
  if (copy != nullptr && attach) copy->attach(placement, invisible);
  return copy;
}

void KrGraphic::draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) {
  KrTheGraphicDrawingHooks.draw(this, context, dirty, isolated, sprite);
}

uint32_t KrGraphic::getCapStyle() const {
  if (getFlag(kKrGraphicFlagRoundCaps)) return kKrGraphicCapRound;
  return getFlag(kKrGraphicFlagSquareCaps) ? kKrGraphicCapSquare : kKrGraphicCapButt;
}

uint32_t KrGraphic::getJoinStyle() const {
  // The join is a two-bit field and bevel contains the miter bit, so the whole field is compared.
  // Both 0 and 0x8000 read as round.
  switch (getFlags() & kKrGraphicFlagJoin) {
    case kKrGraphicFlagJoinMiter:
      return kKrGraphicJoinMiter;
    case kKrGraphicFlagJoinBevel:
      return kKrGraphicJoinBevel;
    default:
      return kKrGraphicJoinRound;
  }
}

uint32_t KrGraphic::getFillRule() const {
  switch (getFlags() & kKrGraphicFlagFillRule) {
    case kKrGraphicFlagFillRuleNonZero:
      return kKrGraphicFillRuleNonZero;
    case kKrGraphicFlagFillRuleEvenOdd:
      return kKrGraphicFillRuleEvenOdd;
    // No bits at all and the explicit none value both end here.
    default:
      return kKrGraphicFillRuleNone;
  }
}

void KrGraphic::setLabel(__KrString *label) {
  KrValueAssign(m_label, label != nullptr ? label : kKrEmptyString);
}

__KrString *KrGraphic::copyEffectiveLabel() const {
  if (m_label != nullptr && !KrStringIsEmpty(m_label)) return KrValueRetain(m_label);
  // With neither label nor name this is the empty string, retained like the others, so the caller
  // releases the result in every case.
  return KrValueRetain(getName() != nullptr ? KrNameGetString(getName()) : kKrEmptyString);
}

void KrGraphic::setPointList(std::vector<KrPoint> points) {
  m_points = std::move(points);
  // A snapshot left here would make the next resize bring the replaced points back.
  m_scale_origin.clear();
}

void KrGraphic::setDashList(std::vector<uint8_t> dashes) {
  // {0, 0} becomes an empty list and clears the flag, while {4, 0} is kept whole.
  const bool any = std::any_of(dashes.begin(), dashes.end(), [](uint8_t d) { return d != 0; });
  if (!any) dashes.clear();
  m_dashes = std::move(dashes);
  setFlag(!m_dashes.empty(), kKrGraphicFlagHasDashes);
}

void KrGraphic::setPoint(uint32_t index, int16_t x, int16_t y, bool finish) {
  // An unchanged point returns here even with finish, so such a call neither fits nor redraws.
  if (index >= m_points.size() || (m_points[index].x == x && m_points[index].y == y)) return;
  m_points[index] = {x, y};
  m_scale_origin.clear();
  if (!finish) return;
  if (isFilled() && !closePieces(m_points)) return;
  // Taken before fitToPoints overwrites the rectangle; the comparison and the redraw both need the
  // old one.
  const KrRectangle old = m_rectangle;
  fitToPoints();
  if (old.x != m_rectangle.x || old.y != m_rectangle.y || old.width != m_rectangle.width ||
      old.height != m_rectangle.height) {
    for (KrGradient *gradient : {m_fill_gradient, m_stroke_gradient}) {
      if (gradient != nullptr) KrGradientForgetCapture(gradient);
    }
  }
  redrawAfterChange(old);
}

// How far the markers reach out from a point on each side, their line
// included; false when markers are not drawn or have no points.
bool KrGraphic::markerReach(Reach &r_reach) const {
  if (!getFlag(kKrGraphicFlagMarkerDrawn) || m_marker_points.empty()) return false;
  const Bounds m = BoundsOf(m_marker_points);
  if (!m.valid) return false;
  // Half the marker line plus one. Marker points from -4 to 4 with line size 1 reach 5 on each
  // side; the max with 0 keeps a marker lying wholly to one side of its point from giving a
  // negative reach.
  const int32_t edge = m_marker_line_size / 2 + 1;
  r_reach = {std::max(-m.left, 0) + edge, std::max(-m.top, 0) + edge, std::max(m.right, 0) + edge,
             std::max(m.bottom, 0) + edge};
  return true;
}

// The margin that the stroke, caps, joins and arrows take around the points.
int32_t KrGraphic::strokeMargin() const {
  // An arrow's margin replaces the join and cap result instead of adding to it: line size 4 and
  // arrow size 3 give (11 * 4 >> 3) + 3 + 2 = 10.
  const KrGraphicStyle style = getStyle();
  uint32_t w = m_line_size;
  // A mitered corner may stick out by the limit times the line: size 4 with limit 10 makes w 40
  // and the margin 21.
  if ((style == kKrGraphicStylePolygon || style == kKrGraphicStyleCurve) && getJoinStyle() == kKrGraphicJoinMiter &&
      m_miter_limit > 1.0f)
    w = uint32_t(std::ceil(float(w) * m_miter_limit));
  // A square cap's corner lies on the diagonal, hence the root of 2: size 4 becomes 6, margin 4. A
  // w already widened for miters is widened again.
  if (IsPath(style) && getCapStyle() == kKrGraphicCapSquare)
    w = std::max<uint32_t>(w, uint32_t(std::ceil(double(w) * 1.414213562)));
  // An arrowhead reaches past the last point.
  if ((IsPath(style) || style == kKrGraphicStyleRegular) && hasArrow())
    return int32_t(((uint32_t(m_arrow_size) + 8) * m_line_size) >> 3) + m_arrow_size + 2;
  return int32_t(w / 2 + 1);
}

KrRectangle KrGraphic::getPointsRect(KrRectangle r) const {
  if (getFlag(kKrGraphicFlagDontResize)) return r;
  const KrGraphicStyle style = getStyle();
  if (m_line_size != 0) {
    const int32_t margin = strokeMargin();
    // Line size 1 with round joins and no arrow has margin 1, so 100 by 50 at (10, 10) leaves 98
    // by 48 at (11, 11).
    r = Grow(r, -margin, -margin, -margin, -margin);
  }
  Reach reach;
  if (style == kKrGraphicStylePolygon && markerReach(reach)) {
    r = Grow(r, -reach.left, -reach.top, -reach.right, -reach.bottom);
    // Keeps a box to scale into when the markers take up the whole rectangle; at width 0 applyRect
    // would put all points on one x.
    if (r.width == 0) r.width = 1;
    if (r.height == 0) r.height = 1;
  }
  return r;
}

KrRectangle KrGraphic::getRectForPoints(KrRectangle b) const {
  if (getFlag(kKrGraphicFlagDontResize)) return b;
  const KrGraphicStyle style = getStyle();
  // The flag alone counts here: with it set and no marker points, neither the reach nor the least
  // size applies.
  const bool markers = style == kKrGraphicStylePolygon && getFlag(kKrGraphicFlagMarkerDrawn);
  if (m_line_size != 0) {
    const int32_t margin = strokeMargin();
    b = Grow(b, margin, margin, margin, margin);
  }
  Reach reach;
  if (markers && markerReach(reach)) b = Grow(b, reach.left, reach.top, reach.right, reach.bottom);
  if (style == kKrGraphicStylePolygon && !markers) {
    // Width 3 becomes 8 and x moves left by (8 - 3) / 2 = 2, which keeps the points about centred.
    // getPointsRect does not undo this, so the round trip is inexact for tiny polygons.
    if (b.width < kLeastPolygonSize) {
      b.x = int16_t(b.x - (kLeastPolygonSize - b.width) / 2);
      b.width = kLeastPolygonSize;
    }
    if (b.height < kLeastPolygonSize) {
      b.y = int16_t(b.y - (kLeastPolygonSize - b.height) / 2);
      b.height = kLeastPolygonSize;
    }
  }
  return b;
}

void KrGraphic::fitToPoints() {
  if (getFlag(kKrGraphicFlagDontResize) || !IsPath(getStyle()) || m_points.empty()) return;
  const Bounds b = BoundsOf(m_points);
  if (!b.valid) return;
  // Assigned directly, since applyRect would scale the points that were just measured.
  m_rectangle = getRectForPoints({int16_t(b.left), int16_t(b.top), uint16_t(b.right - b.left),
                                  uint16_t(b.bottom - b.top)});
}

void KrGraphic::redrawAfterChange(KrRectangle old_rectangle) {
  const bool moved = old_rectangle.x != m_rectangle.x || old_rectangle.y != m_rectangle.y ||
                     old_rectangle.width != m_rectangle.width || old_rectangle.height != m_rectangle.height;
  if (moved && isOpen() && (getExtraFlag(kKrControlStateSelected) || m_editor != nullptr)) {
    // The handles stick out of the rectangle.
    if (KrCard *card = findCardById(0)) {
      card->invalidateRect(old_rectangle);
      card->invalidateRect(m_rectangle);
    }
  }
  // The parent group is asked only after a move, and a true answer ends the redraw here.
  if (moved && updateParentGroupBounds()) return;
  // Also runs when the rectangle stayed the same, because a point may have moved inside it.
  if (isOpen()) KrTheRedrawHooks.rect_changed(this, old_rectangle, true);
}

// m_rectangle keeps the old value until the end, as the shift, the snapshot and the gradients are
// all worked out from old and new together. The editor's handles are marked before and after, once
// for each position.
void KrGraphic::applyRect(KrRectangle n) {
  const KrRectangle old = m_rectangle;
  if (isOpen()) invalidateEditorHandles(kKrGraphicEditNone);
  if (!m_points.empty()) {
    // A pure move shifts the points and leaves the snapshot valid, since that is relative to its
    // own box.
    if (n.width == old.width && n.height == old.height) {
      for (KrPoint &p : m_points) {
        if (KrPointIsBreak(p)) continue;
        p.x = int16_t(p.x + (n.x - old.x));
        p.y = int16_t(p.y + (n.y - old.y));
      }
    } else {
      const KrRectangle t = getPointsRect(n);
      // Taken at the first resize and reused by later ones, so integer rounding does not build up
      // and a shape squeezed flat can grow back.
      if (m_scale_origin.empty()) {
        m_scale_origin = m_points;
        m_scale_origin_rect = getPointsRect(old);
        for (KrPoint &p : m_scale_origin) {
          if (KrPointIsBreak(p)) continue;
          p.x = int16_t(p.x - m_scale_origin_rect.x);
          p.y = int16_t(p.y - m_scale_origin_rect.y);
        }
        // A vertical or horizontal line of two points still scales.
        if (m_scale_origin.size() == 2 && !KrPointIsBreak(m_scale_origin[0]) && !KrPointIsBreak(m_scale_origin[1])) {
          // An upright line has a box of width 0 and nothing to scale by. Moving its second point
          // and the box by 1 makes ow 1, so a target width of 30 puts the ends 30 apart.
          if (m_scale_origin[0].x == m_scale_origin[1].x) {
            m_scale_origin[1].x = int16_t(m_scale_origin[1].x + 1);
            m_scale_origin_rect.width = uint16_t(m_scale_origin_rect.width + 1);
          }
          if (m_scale_origin[0].y == m_scale_origin[1].y) {
            m_scale_origin[1].y = int16_t(m_scale_origin[1].y + 1);
            m_scale_origin_rect.height = uint16_t(m_scale_origin_rect.height + 1);
          }
        }
      }
      const int32_t ow = m_scale_origin_rect.width, oh = m_scale_origin_rect.height;
      m_points.resize(m_scale_origin.size());
      for (size_t i = 0; i < m_scale_origin.size(); ++i) {
        const KrPoint o = m_scale_origin[i];
        if (KrPointIsBreak(o)) {
          m_points[i] = o;
          continue;
        }
        // With o.x 20, ow 100, t.width 50 and t.x 10 the point lands on 20 * 50 / 100 + 10 = 20. A
        // zero ow would divide by zero, so x then stays as it was.
        if (ow != 0) m_points[i].x = int16_t(int32_t(o.x) * t.width / ow + t.x);
        if (oh != 0) m_points[i].y = int16_t(int32_t(o.y) * t.height / oh + t.y);
      }
    }
  }
  scaleGradient(m_fill_gradient, old, n);
  scaleGradient(m_stroke_gradient, old, n);
  m_rectangle = n;
  // The cached vertices were built from the old rectangle.
  m_regular_points.clear();
  if (isOpen()) invalidateEditorHandles(kKrGraphicEditNone);
}

// Mirrors the snapshot and not m_points: the flip reaches the points when applyRect next scales
// from it. In a box 100 wide, x 20 becomes 80. Without a snapshot only the gradients flip.
void KrGraphic::flipHorizontally(int16_t, int16_t) {
  for (KrPoint &p : m_scale_origin) {
    if (!KrPointIsBreak(p)) p.x = int16_t(m_scale_origin_rect.width - p.x);
  }
  flipGradients(true);
}

// The same mirroring for y, against the height of the snapshot's box.
void KrGraphic::flipVertically(int16_t, int16_t, int16_t) {
  for (KrPoint &p : m_scale_origin) {
    if (!KrPointIsBreak(p)) p.y = int16_t(m_scale_origin_rect.height - p.y);
  }
  flipGradients(false);
}

bool KrGraphic::closePieces(std::vector<KrPoint> &x_points) {
  if (getStyle() != kKrGraphicStylePolygon || x_points.size() < 2) return true;
  // Works on copies, so x_points is untouched if the result turns out too long.
  std::vector<KrPoint> points = x_points;
  // Set aside so that it does not count as a separator before an empty last piece, and put back at
  // the end.
  const bool trailing_break = KrPointIsBreak(points.back());
  if (trailing_break) points.pop_back();
  std::vector<KrPoint> closed;
  bool changed = false;
  size_t start = 0;
  // Each round takes one piece up to a break: A B C break D E becomes A B C A break D E D. A piece
  // of one point starts and ends on the same point and gains nothing.
  while (start <= points.size()) {
    size_t end = start;
    while (end < points.size() && !KrPointIsBreak(points[end])) ++end;
    closed.insert(closed.end(), points.begin() + long(start), points.begin() + long(end));
    if (end > start) {
      const KrPoint first = points[start], last = points[end - 1];
      if (first.x != last.x || first.y != last.y) {
        closed.push_back(first);
        changed = true;
      }
    }
    if (end == points.size()) break;
    closed.push_back(points[end]);
    start = end + 1;
  }
  if (!changed) return true;
  if (trailing_break) closed.push_back(kKrBreakPoint);
  if (closed.size() > kKrGraphicMaxPoints) return false;
  x_points = std::move(closed);
  // The snapshot lacks the added points, and applyRect would resize the list back to its length.
  m_scale_origin.clear();
  return true;
}

std::vector<KrPoint> KrGraphic::getRegularPoints() const {
  const KrRectangle r = m_rectangle;
  const int32_t cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  // One less than half the size keeps the vertices inside the rectangle: 100 by 100 at (0, 0) with
  // 4 sides and angle 0 gives (99, 50), (50, 99), (1, 50), (50, 1) and (99, 50) again.
  const int32_t rx = r.width / 2 - 1, ry = r.height / 2 - 1;
  // Fewer than 3 sides are built as a triangle.
  const uint16_t sides = std::max<uint16_t>(m_poly_sides, 3);
  const double a0 = m_angle * 2 * std::numbers::pi / 360;
  // A rectangle near the coordinate limit puts vertices past it: they stop
  // at the limit.
  const auto coordinate = [](double value) { return int16_t(std::clamp(value, -32768.0, 32767.0)); };
  std::vector<KrPoint> points(sides + 1u);
  for (uint32_t m = 0; m < sides; ++m) {
    const double a = a0 + m * 2 * std::numbers::pi / sides;
    points[m] = {coordinate(cx + std::trunc(std::cos(a) * rx)), coordinate(cy + std::trunc(std::sin(a) * ry))};
  }
  points[sides] = points[0];
  return points;
}

const std::vector<KrPoint> &KrGraphic::cachedRegularPoints() {
  // Empty means not built, as a built list has at least 4 points. A change of rectangle, angle or
  // sides has to empty it first, as applyRect does.
  if (m_regular_points.empty()) m_regular_points = getRegularPoints();
  return m_regular_points;
}

bool KrGraphic::getEffectivePoints(std::vector<KrPoint> &r_points) {
  const KrRectangle r = m_rectangle;
  switch (getStyle()) {
    case kKrGraphicStyleRectangle:
      // Four corners without a repeat of the first, unlike the regular polygon's list.
      r_points = {{r.x, r.y},
                  {int16_t(r.x + r.width), r.y},
                  {int16_t(r.x + r.width), int16_t(r.y + r.height)},
                  {r.x, int16_t(r.y + r.height)}};
      return true;
    case kKrGraphicStyleRoundRect:
    case kKrGraphicStyleOval: {
      const bool oval = getStyle() == kKrGraphicStyleOval;
      KrPoint *points = nullptr;
      uint32_t count = 0;
      // An oval is a round rectangle whose radius is half the longer side: 100 by 40 gives 50.
      // Only ovals pass their arc angles; round rectangles pass 0 for both.
      const uint16_t radius = oval ? uint16_t(std::max(r.width, r.height) / 2) : m_round_radius;
      if (!KrRoundRectPoints(points, count, r, radius, oval ? m_start_angle : 0, oval ? m_arc_angle : 0,
                             getFlags() & kKrObjectFlagOpaque))
        return false;
      r_points.assign(points, points + count);
      // The points were copied into r_points, and the array is this method's to free.
      KrRawArrayFree(points);
      return true;
    }
    case kKrGraphicStyleRegular:
      r_points = getRegularPoints();
      return true;
    default:
      r_points = m_points;
      return true;
  }
}
