// Cutting outlines down to the device area Cairo can rasterise.
//
// Curves are flattened adaptively in device space. A piece of curve whose
// control points all lie outside the area is replaced by its control polygon:
// the two enclose a region inside the control points' hull, so the winding of
// every point of the area is unchanged, and neither comes within the area.
// That keeps the work bounded by what crosses the area, however far the curve
// reaches.
#include "graphics/outline-cut.h"

#include <algorithm>
#include <cmath>

namespace {

using Point = KrGDeviceOutline::Point;

Point ToDevice(KrGPoint p, KrGAffineTransform t) {
  return {double(t.a) * p.x + double(t.c) * p.y + t.tx, double(t.b) * p.x + double(t.d) * p.y + t.ty};
}

// Device-space contours: each a run of points, closed or open.
struct Contour {
  std::vector<Point> points;
  bool closed = false;
};

constexpr double kFlatness = 0.1;  // device pixels
constexpr int kMaxDepth = 24;

bool MissesArea(const Point *p, int n, const KrGDeviceArea &area) {
  double min_x = p[0].x, max_x = p[0].x, min_y = p[0].y, max_y = p[0].y;
  for (int i = 1; i < n; ++i) {
    min_x = std::min(min_x, p[i].x);
    max_x = std::max(max_x, p[i].x);
    min_y = std::min(min_y, p[i].y);
    max_y = std::max(max_y, p[i].y);
  }
  return max_x < area.left || min_x > area.right || max_y < area.top || min_y > area.bottom;
}

double DistanceFromChord(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
  if (length == 0) return std::hypot(p.x - a.x, p.y - a.y);
  return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
}

// Appends a cubic from c[0] (already in the contour) to c[3].
void FlattenCubic(const Point c[4], const KrGDeviceArea &area, int depth, std::vector<Point> &out) {
  if (MissesArea(c, 4, area)) {
    out.insert(out.end(), {c[1], c[2], c[3]});
    return;
  }
  if (depth >= kMaxDepth ||
      std::max(DistanceFromChord(c[1], c[0], c[3]), DistanceFromChord(c[2], c[0], c[3])) <= kFlatness) {
    out.push_back(c[3]);
    return;
  }
  auto mid = [](Point a, Point b) { return Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  Point ab = mid(c[0], c[1]), bc = mid(c[1], c[2]), cd = mid(c[2], c[3]);
  Point abc = mid(ab, bc), bcd = mid(bc, cd), middle = mid(abc, bcd);
  const Point first[4] = {c[0], ab, abc, middle}, second[4] = {middle, bcd, cd, c[3]};
  FlattenCubic(first, area, depth + 1, out);
  FlattenCubic(second, area, depth + 1, out);
}

void Flatten(const KrGOutline &outline, KrGAffineTransform t, const KrGDeviceArea &area,
             std::vector<Contour> &r_contours) {
  const KrGPoint *p = outline.points.data();
  Contour *contour = nullptr;
  for (uint8_t verb : outline.verbs) {
    switch (verb) {
      case kKrGVerbMove:
        r_contours.emplace_back();
        contour = &r_contours.back();
        contour->points.push_back(ToDevice(p[0], t));
        p += 1;
        break;
      case kKrGVerbLine:
        contour->points.push_back(ToDevice(p[0], t));
        p += 1;
        break;
      case kKrGVerbQuadratic: {
        Point from = contour->points.back(), control = ToDevice(p[0], t), to = ToDevice(p[1], t);
        const Point c[4] = {from,
                            {from.x + 2.0 / 3.0 * (control.x - from.x), from.y + 2.0 / 3.0 * (control.y - from.y)},
                            {to.x + 2.0 / 3.0 * (control.x - to.x), to.y + 2.0 / 3.0 * (control.y - to.y)},
                            to};
        FlattenCubic(c, area, 0, contour->points);
        p += 2;
        break;
      }
      case kKrGVerbCubic: {
        const Point c[4] = {contour->points.back(), ToDevice(p[0], t), ToDevice(p[1], t), ToDevice(p[2], t)};
        FlattenCubic(c, area, 0, contour->points);
        p += 3;
        break;
      }
      case kKrGVerbClose:
        // Whatever follows a close without a move starts again at its point.
        contour->closed = true;
        r_contours.push_back({{contour->points.front()}, false});
        contour = &r_contours.back();
        break;
    }
  }
}

// One Sutherland-Hodgman pass: keeps the side of an edge where
// inside(point) >= 0.
template <typename Inside, typename Cross>
void ClipPolygon(std::vector<Point> &polygon, Inside inside, Cross cross) {
  if (polygon.empty()) return;
  std::vector<Point> kept;
  kept.reserve(polygon.size() + 4);
  Point previous = polygon.back();
  bool previous_in = inside(previous);
  for (Point point : polygon) {
    bool point_in = inside(point);
    if (point_in != previous_in) kept.push_back(cross(previous, point));
    if (point_in) kept.push_back(point);
    previous = point;
    previous_in = point_in;
  }
  polygon.swap(kept);
}

void ClipPolygonToArea(std::vector<Point> &polygon, const KrGDeviceArea &area) {
  auto at_x = [](Point a, Point b, double x) { return Point{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
  auto at_y = [](Point a, Point b, double y) { return Point{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
  ClipPolygon(polygon, [&](Point p) { return p.x >= area.left; }, [&](Point a, Point b) { return at_x(a, b, area.left); });
  ClipPolygon(polygon, [&](Point p) { return p.x <= area.right; }, [&](Point a, Point b) { return at_x(a, b, area.right); });
  ClipPolygon(polygon, [&](Point p) { return p.y >= area.top; }, [&](Point a, Point b) { return at_y(a, b, area.top); });
  ClipPolygon(polygon, [&](Point p) { return p.y <= area.bottom; }, [&](Point a, Point b) { return at_y(a, b, area.bottom); });
}

// Liang-Barsky: the part of a segment inside the area, false when none.
bool ClipSegment(Point &a, Point &b, const KrGDeviceArea &area) {
  double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - area.left, area.right - a.x, a.y - area.top, area.bottom - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double r = q[i] / p[i];
    if (p[i] < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
  }
  Point start = {a.x + t0 * dx, a.y + t0 * dy}, end = {a.x + t1 * dx, a.y + t1 * dy};
  a = start;
  b = end;
  return true;
}

bool Inside(Point p, const KrGDeviceArea &area) {
  return p.x >= area.left && p.x <= area.right && p.y >= area.top && p.y <= area.bottom;
}

void AddPiece(KrGDeviceOutline &cut, const std::vector<Point> &points, bool closed) {
  if (points.empty()) return;
  cut.verbs.push_back(kKrGVerbMove);
  cut.points.push_back(points[0]);
  for (size_t i = 1; i < points.size(); ++i) {
    cut.verbs.push_back(kKrGVerbLine);
    cut.points.push_back(points[i]);
  }
  if (closed) cut.verbs.push_back(kKrGVerbClose);
}

void CutPolyline(const Contour &contour, const KrGDeviceArea &area, KrGDeviceOutline &cut) {
  std::vector<Point> points = contour.points;
  if (contour.closed && points.size() > 1) points.push_back(points.front());
  if (points.size() == 1) {
    // A closed lone point still strokes its caps; an unclosed one is nothing.
    if (contour.closed && Inside(points[0], area)) AddPiece(cut, points, true);
    return;
  }
  bool whole = std::all_of(points.begin(), points.end(), [&](Point p) { return Inside(p, area); });
  if (whole) {
    if (contour.closed) points.pop_back();
    AddPiece(cut, points, contour.closed);
    return;
  }
  std::vector<Point> piece;
  for (size_t i = 1; i < points.size(); ++i) {
    Point a = points[i - 1], b = points[i];
    bool ends_inside = Inside(b, area);
    if (!ClipSegment(a, b, area)) {
      AddPiece(cut, piece, false);
      piece.clear();
      continue;
    }
    if (piece.empty()) piece.push_back(a);
    piece.push_back(b);
    if (!ends_inside) {
      AddPiece(cut, piece, false);
      piece.clear();
    }
  }
  AddPiece(cut, piece, false);
}

}  // namespace

void KrGDeviceOutline::AddTo(cairo_t *cr) const {
  const Point *p = points.data();
  for (uint8_t verb : verbs) {
    if (verb == kKrGVerbClose) {
      cairo_close_path(cr);
      continue;
    }
    if (verb == kKrGVerbMove)
      cairo_move_to(cr, p->x, p->y);
    else
      cairo_line_to(cr, p->x, p->y);
    ++p;
  }
}

KrGOutlineFit KrGOutlineCheckFit(const KrGOutline &outline, KrGAffineTransform to_device, double reach) {
  // A pen reaching past the limit from anywhere is cut (or not drawn).
  KrGOutlineFit fit = reach < kKrGRasterLimit ? KrGOutlineFit::kFits : KrGOutlineFit::kCut;
  double limit = kKrGRasterLimit - std::min(reach, kKrGRasterLimit);
  for (KrGPoint point : outline.points) {
    Point p = ToDevice(point, to_device);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return KrGOutlineFit::kNonFinite;
    if (std::fabs(p.x) > limit || std::fabs(p.y) > limit) fit = KrGOutlineFit::kCut;
  }
  return fit;
}

void KrGOutlineCut(const KrGOutline &outline, KrGAffineTransform to_device, KrGDeviceArea area, bool polygons,
                   KrGDeviceOutline &r_cut) {
  r_cut.verbs.clear();
  r_cut.points.clear();
  std::vector<Contour> contours;
  Flatten(outline, to_device, area, contours);
  for (Contour &contour : contours) {
    if (polygons) {
      // Filling closes every contour anyway.
      ClipPolygonToArea(contour.points, area);
      AddPiece(r_cut, contour.points, true);
    } else {
      CutPolyline(contour, area, r_cut);
    }
  }
}
