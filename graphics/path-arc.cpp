// Curved shapes of paths: ellipses, arcs, sectors, segments, rounded
// rectangles and the three endpoint arcs. All of them are built from one
// elliptic arc generator that cuts the sweep into pieces of at most a quarter
// turn, each drawn as one cubic, so the outline holds only lines and cubics.
#include <algorithm>
#include <cmath>

#include "graphics/graphics-private.h"
#include "graphics/path.h"

namespace {

// Two routes lead to AddEllipticArc. Shapes given by centre, radii and angles reach it directly
// or, when unrotated, through AddBoxArc, and a LeadIn says how their first point joins the
// outline. Arcs given by an end point start at the outline's last point: BeginEndpointArc finds
// the ellipse and a centre for it in an ArcFrame, and FinishEndpointArc turns the chosen centre
// into angles. The rounded rectangle writes its own corners. Public functions take angles in
// degrees; the generator works in radians.
constexpr float kTwoPi = 6.2831855f;
constexpr float kQuarterTurn = 1.5707964f;
// Distance of a quarter turn's control points from its ends, as a share of the radius. The rounded
// rectangle uses it too, so its corners match the quarter pieces of arcs.
constexpr float kQuarterFactor = 0.551784f;

enum class LeadIn { kNone, kMove, kLine };

float Radians(float degrees) { return static_cast<float>(degrees * 3.141592653589793 / 180.0); }

// Appends the arc of the ellipse about centre with radii (rx, ry) turned by
// phi, from angle start through sweep (radians).
void AddEllipticArc(KrGOutline &o, KrGPoint centre, float rx, float ry, float start, float sweep, float phi,
                    LeadIn lead_in) {
  // An undefined sweep (an endpoint arc reaching infinity) would never run out.
  if (sweep == 0.0f || !std::isfinite(sweep)) return;
  float cos_phi = std::cos(phi), sin_phi = std::sin(phi);
  auto place = [&](float x, float y) -> KrGPoint {
    return {centre.x + x * cos_phi - y * sin_phi, centre.y + x * sin_phi + y * cos_phi};
  };
  float a = std::fmod(start, kTwoPi);
  float remaining = sweep;
  bool first = true;
  // The last piece takes exactly what remains, so the subtraction reaches zero and the loop ends.
  // A sweep of 200 degrees gives pieces of 90, 90 and 20 degrees.
  while (remaining != 0.0f) {
    float s = std::fabs(remaining) > kQuarterTurn ? std::copysign(kQuarterTurn, remaining) : remaining;
    float d = a + s;
    // k scales the tangents at both ends and carries the sign of the sweep, so a negative sweep
    // points the controls the other way. For 20 degrees it is 4/3 * tan(5 degrees), about 0.117.
    float k = s == kQuarterTurn ? kQuarterFactor
              : s == -kQuarterTurn ? -kQuarterFactor
                                   : 4.0f / 3.0f * std::tan(s / 4.0f);
    float ca = std::cos(a), sa = std::sin(a), cd = std::cos(d), sd = std::sin(d);
    KrGPoint p0 = place(rx * ca, ry * sa);
    if (first) {
      // With kNone the cubic runs from the outline's current point, which the caller must already
      // have at the arc's start.
      if (lead_in == LeadIn::kMove) o.MoveTo(p0);
      if (lead_in == LeadIn::kLine) o.LineTo(p0);
      first = false;
    }
    o.CubicTo(place(rx * (ca - k * sa), ry * (sa + k * ca)), place(rx * (cd + k * sd), ry * (sd - k * cd)),
              place(rx * cd, ry * sd));
    remaining -= s;
    a = d;
  }
}

// An arc in the unrotated box form, where the sweep is clamped to one turn and
// a zero sweep still reaches the arc's start point.
void AddBoxArc(KrGOutline &o, KrGPoint centre, KrGSize radii, float start_degrees, float sweep_degrees,
               LeadIn lead_in) {
  sweep_degrees = std::clamp(sweep_degrees, -360.0f, 360.0f);
  float start = Radians(start_degrees);
  // AddEllipticArc adds nothing for a zero sweep, so the point is placed here; an unrotated sector
  // with equal angles still gets its radius.
  if (sweep_degrees == 0.0f) {
    KrGPoint p = {centre.x + radii.width * std::cos(start), centre.y + radii.height * std::sin(start)};
    if (lead_in == LeadIn::kMove) o.MoveTo(p);
    if (lead_in == LeadIn::kLine) o.LineTo(p);
    return;
  }
  AddEllipticArc(o, centre, radii.width, radii.height, start, Radians(sweep_degrees), 0.0f, lead_in);
}

// Signed angle from u to v in radians: (1, 0) to (0, 1) gives pi/2, (1, 0) to (0, -1) gives -pi/2.
// The clamp keeps rounding from pushing the cosine past 1, where acos returns NaN.
double AngleBetween(double ux, double uy, double vx, double vy) {
  double cosine = (ux * vx + uy * vy) / (std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy));
  double angle = std::acos(std::clamp(cosine, -1.0, 1.0));
  return ux * vy - uy * vx < 0 ? -angle : angle;
}

// The arc seen from the chord's midpoint (mx, my), turned so that the ellipse's axes lie on x and
// y. The start is (x1, y1) there and the end (-x1, -y1).
struct ArcFrame {
  double phi, mx, my, x1, y1, rx, ry;
  double cx, cy;  // the centre offset in the rotated frame
};

// Steps 1-4 of the endpoint parameterisation; false when a line or nothing
// was added instead of an arc.
bool BeginEndpointArc(KrGOutline &o, KrGSize radii, float rotation, KrGPoint end, bool negate_root, ArcFrame &f) {
  if (radii.width == 0.0f || radii.height == 0.0f) {
    o.LineTo(end);
    return false;
  }
  KrGPoint start = o.points.empty() ? KrGPoint{0, 0} : o.points.back();
  if (start.x == end.x && start.y == end.y) return false;
  f.phi = rotation * 3.141592653589793 / 180.0;
  f.mx = (start.x + end.x) / 2.0;
  f.my = (start.y + end.y) / 2.0;
  double dx = start.x - f.mx, dy = start.y - f.my;
  double c = std::cos(f.phi), s = std::sin(f.phi);
  f.x1 = c * dx + s * dy;
  f.y1 = -s * dx + c * dy;
  f.rx = std::fabs(radii.width);
  f.ry = std::fabs(radii.height);
  // Above 1 the ellipse is too small to reach both ends. Both radii then grow by the root of
  // lambda and the centre falls on the midpoint: radii of 1 across a chord of 4 give lambda 4 and
  // radii of 2.
  double lambda = f.x1 * f.x1 / (f.rx * f.rx) + f.y1 * f.y1 / (f.ry * f.ry);
  if (lambda > 1) {
    f.rx *= std::sqrt(lambda);
    f.ry *= std::sqrt(lambda);
    f.cx = f.cy = 0;
  } else {
    double rx2 = f.rx * f.rx, ry2 = f.ry * f.ry;
    double numerator = rx2 * ry2 - rx2 * f.y1 * f.y1 - ry2 * f.x1 * f.x1;
    // Rounding can take the numerator below zero when the ellipse only just fits, hence the max.
    // With radii of 5 from (0, 0) to (6, 0), root is sqrt(400 / 225), x1 is -3 and cy is 4: the
    // centre is (3, 4), or (3, -4) with the root negated.
    double root = std::sqrt(std::max(0.0, numerator) / (rx2 * f.y1 * f.y1 + ry2 * f.x1 * f.x1));
    if (negate_root) root = -root;
    f.cx = root * f.rx * f.y1 / f.ry;
    f.cy = -root * f.ry * f.x1 / f.rx;
  }
  return true;
}

void FinishEndpointArc(KrGOutline &o, const ArcFrame &f, double cx, double cy, bool sweep) {
  double c = std::cos(f.phi), s = std::sin(f.phi);
  KrGPoint centre = {static_cast<float>(c * cx - s * cy + f.mx), static_cast<float>(s * cx + c * cy + f.my)};
  double ux = (f.x1 - cx) / f.rx, uy = (f.y1 - cy) / f.ry;
  double vx = (-f.x1 - cx) / f.rx, vy = (-f.y1 - cy) / f.ry;
  double theta1 = AngleBetween(1, 0, ux, uy);
  double delta = std::fmod(AngleBetween(ux, uy, vx, vy), 2 * 3.141592653589793);
  // AngleBetween gives the shorter way round, so a whole turn is added or taken off when that runs
  // against the flag. With radii of 5 and centre (3, 4) as above, 73.7 degrees is kept for a
  // positive sweep and becomes -286.3 for a negative one.
  if (sweep && delta < 0) delta += 2 * 3.141592653589793;
  if (!sweep && delta > 0) delta -= 2 * 3.141592653589793;
  AddEllipticArc(o, centre, static_cast<float>(f.rx), static_cast<float>(f.ry), static_cast<float>(theta1),
                 static_cast<float>(delta), static_cast<float>(f.phi), LeadIn::kNone);
}

void AddEndpointArc(KrGOutline &o, KrGSize radii, float rotation, bool large_arc, bool sweep, KrGPoint end) {
  ArcFrame f;
  // Unequal flags keep the positive root, which suits a small arc with positive sweep or a large
  // one with negative sweep; equal flags need the opposite centre.
  if (BeginEndpointArc(o, radii, rotation, end, large_arc == sweep, f)) FinishEndpointArc(o, f, f.cx, f.cy, sweep);
}

}  // namespace

void KrGPathAddRoundedRectangle(KrGPath *path, KrGRectangle r, KrGSize radii) {
  KrGPathChange(path, [&](KrGOutline &) {
    float rx = radii.width, ry = radii.height;
    if (rx < 0 || ry < 0) return;
    KrGOutline &o = path->outline;
    if (rx == 0 || ry == 0) {
      KrGPathAddRectangle(path, r);
      return;
    }
    // Radii too large for the rectangle shrink together, keeping their ratio.
    float scale = std::min(std::fabs(r.width) / (rx + rx), std::fabs(r.height) / (ry + ry));
    // A 10 by 4 rectangle with radii of 4 gives min(10 / 8, 4 / 8) = 0.5, so both radii become 2.
    if (scale < 1) {
      rx *= scale;
      ry *= scale;
    }
    float left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
    float k = kQuarterFactor;
    o.MoveTo({left + rx, top});
    o.LineTo({right - rx, top});
    o.CubicTo({right - rx + k * rx, top}, {right, top + ry - k * ry}, {right, top + ry});
    o.LineTo({right, bottom - ry});
    o.CubicTo({right, bottom - ry + k * ry}, {right - rx + k * rx, bottom}, {right - rx, bottom});
    o.LineTo({left + rx, bottom});
    o.CubicTo({left + rx - k * rx, bottom}, {left, bottom - ry + k * ry}, {left, bottom - ry});
    o.LineTo({left, top + ry});
    o.CubicTo({left, top + ry - k * ry}, {left + rx - k * rx, top}, {left + rx, top});
    o.Close();
  });
}

void KrGPathAddEllipse(KrGPath *path, KrGPoint centre, KrGSize radii, float rotation) {
  KrGPathChange(path, [&](KrGOutline &) {
    if (rotation == 0.0f) {
      AddEllipticArc(path->outline, centre, radii.width, radii.height, 0.0f, kTwoPi, 0.0f, LeadIn::kMove);
      path->outline.Close();
      return;
    }
    AddEllipticArc(path->outline, centre, radii.width, radii.height, 0.0f, kTwoPi, Radians(rotation), LeadIn::kMove);
  });
}

void KrGPathAddArc(KrGPath *path, KrGPoint centre, KrGSize radii, float rotation, float start, float end) {
  KrGPathChange(path, [&](KrGOutline &) {
    float sweep = end - start;
    if (rotation == 0.0f) {
      // AddBoxArc would leave a lone move for an empty arc.
      if (sweep == 0.0f) return;
      // A whole turn from a multiple of a right angle is a closed oval.
      if ((sweep >= 360.0f || sweep <= -360.0f) && std::fmod(start, 90.0f) == 0.0f) {
        AddBoxArc(path->outline, centre, radii, start, sweep, LeadIn::kMove);
        path->outline.Close();
        return;
      }
      AddBoxArc(path->outline, centre, radii, start, sweep, LeadIn::kMove);
      return;
    }
    AddEllipticArc(path->outline, centre, radii.width, radii.height, Radians(start), Radians(sweep), Radians(rotation),
                   LeadIn::kMove);
  });
}

// The arc of a sector or segment: the box form when unrotated, else the own
// elliptic arc.
static void AddShapeArc(KrGOutline &o, KrGPoint centre, KrGSize radii, float rotation, float start, float end,
                        LeadIn lead_in) {
  // For equal angles the box form still gives the arc's start point, while the rotated form adds
  // nothing.
  if (rotation == 0.0f)
    AddBoxArc(o, centre, radii, start, end - start, lead_in);
  else
    AddEllipticArc(o, centre, radii.width, radii.height, Radians(start), Radians(end - start), Radians(rotation),
                   lead_in);
}

void KrGPathAddSector(KrGPath *path, KrGPoint centre, KrGSize radii, float rotation, float start, float end) {
  KrGPathChange(path, [&](KrGOutline &) {
    path->outline.MoveTo(centre);
    AddShapeArc(path->outline, centre, radii, rotation, start, end, LeadIn::kLine);
    path->outline.Close();
  });
}

void KrGPathAddSegment(KrGPath *path, KrGPoint centre, KrGSize radii, float rotation, float start, float end) {
  KrGPathChange(path, [&](KrGOutline &) {
    AddShapeArc(path->outline, centre, radii, rotation, start, end, LeadIn::kMove);
    path->outline.Close();
  });
}

void KrGPathArcTo(KrGPath *path, KrGSize radii, float rotation, bool large_arc, bool sweep, KrGPoint end) {
  KrGPathChange(path, [&](KrGOutline &) {
    AddEndpointArc(path->outline, radii, rotation, large_arc, sweep, end);
  });
}

void KrGPathEllipticArcTo(KrGPath *path, KrGSize radii, float rotation, KrGPoint end) {
  KrGPathChange(path, [&](KrGOutline &) {
    KrGOutline &o = path->outline;
    ArcFrame f;
    if (!BeginEndpointArc(o, radii, rotation, end, false, f)) return;
    double cx = f.cx, cy = f.cy;
    bool sweep = true;
    size_t n = o.points.size();
    KrGPoint p0 = n >= 2 ? o.points[n - 2] : KrGPoint{0, 0};
    KrGPoint p1 = o.points[n - 1];
    // Without two different points there is no incoming direction, and the first centre with a
    // positive sweep stands.
    if (n >= 2 && (p0.x != p1.x || p0.y != p1.y)) {
      // Take the centre whose tangent at the start continues the incoming
      // direction most closely.
      double c = std::cos(f.phi), s = std::sin(f.phi);
      // w is the incoming direction, the last point minus the one before it, in the frame's axes.
      // After a curve the earlier point is a control point, so w follows the curve's end tangent.
      double dx = p0.x - f.mx, dy = p0.y - f.my;
      double wx = f.x1 - (c * dx + s * dy), wy = f.y1 - (-s * dx + c * dy);
      auto judge = [&](double ocx, double ocy, double &r_alpha) {
        // The tangent compared is the one for falling angles. A match in either direction counts,
        // so the score is the smaller of alpha and pi - alpha: 170 degrees scores 10.
        double nx = (f.x1 - ocx) / f.rx, ny = (f.y1 - ocy) / f.ry;
        r_alpha = std::fabs(AngleBetween(wx, wy, ny * f.rx, -nx * f.ry));
        return std::min(r_alpha, 3.141592653589793 - r_alpha);
      };
      double alpha_plus, alpha_minus;
      double close_plus = judge(cx, cy, alpha_plus), close_minus = judge(-cx, -cy, alpha_minus);
      double alpha = alpha_plus;
      if (close_minus < close_plus) {
        cx = -cx;
        cy = -cy;
        alpha = alpha_minus;
      }
      // An alpha above a right angle means the path arrives along rising angles, so the sweep is
      // positive.
      sweep = alpha > 3.141592653589793 - alpha;
    }
    FinishEndpointArc(o, f, cx, cy, sweep);
  });
}

void KrGPathTangentArcTo(KrGPath *path, KrGPoint corner, KrGPoint end, float radius) {
  if (!KrGPathIsValid(path) || !path->is_mutable) return;
  KrGOutline &o = path->outline;
  KrGPoint p0 = o.points.empty() ? KrGPoint{0, 0} : o.points.back();
  double d1x = p0.x - corner.x, d1y = p0.y - corner.y, d2x = end.x - corner.x, d2y = end.y - corner.y;
  double h = AngleBetween(d1x, d1y, d2x, d2y);
  // Distance from the corner to where the circle touches each leg. At a right angle it equals the
  // radius; at 60 degrees a radius of 10 gives 17.3. A leg no longer than this is used up to its
  // far end.
  double m = std::fabs(radius / std::tan(h / 2));
  double l1 = std::sqrt(d1x * d1x + d1y * d1y), l2 = std::sqrt(d2x * d2x + d2y * d2y);
  KrGPoint t1 = l1 > m ? KrGPoint{static_cast<float>(corner.x + d1x * m / l1), static_cast<float>(corner.y + d1y * m / l1)}
                       : p0;
  KrGPoint t2 = l2 > m ? KrGPoint{static_cast<float>(corner.x + d2x * m / l2), static_cast<float>(corner.y + d2y * m / l2)}
                       : end;
  try {
    // This line must come first, because the arc starts from the last stored point.
    o.LineTo(t1);
    AddEndpointArc(o, {radius, radius}, 0.0f, false, h < 0, t2);
    o.LineTo(end);
  } catch (const std::bad_alloc &) {
    path->valid = false;
  }
}
