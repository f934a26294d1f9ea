// Whether the pointer hits a graphic: a selected graphic and rectangle
// selections anywhere in the rectangle, otherwise the shape itself, filled or
// only its stroke. Break points end a piece: no segment joins one.
#include <algorithm>

#include "engine/objects/graphic-editor.h"
#include "engine/objects/graphic.h"

namespace {

// Calls the test on every piece between break points; true when one hits.
template <typename Test>
bool AnyPiece(const std::vector<KrPoint> &points, Test test) {
  size_t start = 0;
  while (start < points.size()) {
    size_t end = start;
    while (end < points.size() && !KrPointIsBreak(points[end])) ++end;
    if (end > start && test(points.data() + start, uint16_t(std::min<size_t>(end - start, UINT16_MAX))))
      return true;
    start = end + 1;
  }
  return false;
}

bool NearStroke(const std::vector<KrPoint> &points, int16_t x, int16_t y, uint16_t width) {
  return AnyPiece(points,
                  [&](const KrPoint *piece, uint16_t count) { return KrPolylineHitTest(piece, count, x, y, width); });
}

// Even-odd over all pieces: each piece's crossings count towards one total.
bool Inside(const std::vector<KrPoint> &points, int16_t x, int16_t y) {
  bool inside = false;
  AnyPiece(points, [&](const KrPoint *piece, uint16_t count) {
    inside ^= KrPolygonContainsPoint(piece, count, x, y);
    return false;
  });
  return inside;
}

bool OutsideEllipse(double dx, double dy, double rx, double ry) {
  return (dx / rx) * (dx / rx) + (dy / ry) * (dy / ry) > 1;
}

}  // namespace

bool KrGraphic::intersectsRect(KrRectangle p) {
  if (!getFlag(kKrObjectFlagVisible) && !showInvisibles()) return false;
  const KrRectangle overlap = KrRectIntersect(p, m_rectangle);
  if (overlap.width == 0 || overlap.height == 0) return false;
  if (getExtraFlag(kKrControlStateSelected) || overlap.width > 2 || overlap.height > 2) return true;
  if (m_editor != nullptr && m_editor->hitTest(overlap.x, overlap.y) >= 0) return true;

  const int16_t x = p.x, y = p.y;
  const KrRectangle r = m_rectangle;
  switch (getStyle()) {
    case kKrGraphicStyleRectangle:
    case kKrGraphicStyleRoundRect: {
      if (isFilled()) return true;
      int32_t band = m_line_size;
      if (getFlag(kKrObjectFlagShowBorder)) band += getBorderWidth();
      return !KrRectContainsPoint(KrRectInset(r, int16_t(band)), x, y);
    }
    case kKrGraphicStylePolygon:
    case kKrGraphicStyleCurve:
      if (m_points.size() < 2) return true;
      if (isFilled() && Inside(m_points, x, y)) return true;
      return NearStroke(m_points, x, y, m_line_size);
    case kKrGraphicStyleLine:
      return NearStroke(m_points, x, y, m_line_size);
    case kKrGraphicStyleOval: {
      if (r.width <= 4 || r.height <= 4) return true;
      const double rx = r.width / 2 + 1, ry = r.height / 2 + 1;
      const double dx = x - (r.x + rx), dy = y - (r.y + ry);
      if (OutsideEllipse(dx, dy, rx, ry)) return false;
      if (isFilled()) return true;
      const double inner_x = rx - 2 - m_line_size, inner_y = ry - 2 - m_line_size;
      if (inner_x <= 0 || inner_y <= 0) return true;
      return OutsideEllipse(dx, dy, inner_x, inner_y);
    }
    case kKrGraphicStyleRegular: {
      // The vertices the drawing uses, built here when no drawing has yet.
      const std::vector<KrPoint> &vertices = cachedRegularPoints();
      if (NearStroke(vertices, x, y, m_line_size)) return true;
      return isFilled() && Inside(vertices, x, y);
    }
  }
  return false;
}
