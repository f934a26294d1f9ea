// Path records: creation, sharing, copies, the plain mutators, transforms,
// bounds and the walk. Curved shapes and endpoint arcs are in path-arc.cpp.
#include "graphics/path.h"

#include <algorithm>

#include "graphics/graphics-private.h"

// An outline is kept as two lists read in step: each verb takes a fixed number of points, one for
// a move or line, two for a quadratic, three for a cubic and none for a close. The outline's own
// methods append to both and track where the current contour began, so that drawing can go on
// after a close. Path functions wrap this with a reference count, a mutable flag that lets frozen
// paths be shared instead of copied, and a valid flag that records failed changes. Readers such as
// AddTo and KrGPathIterate replay the lists from the front.
void KrGOutline::MoveTo(KrGPoint p) {
  verbs.push_back(kKrGVerbMove);
  points.push_back(p);
  last_move = p;
  needs_move = false;
}

// A segment with no contour to continue starts one where the last contour
// started (or at the origin), as the rasteriser's outlines always have.
static void StartContourIfNeeded(KrGOutline &o) {
  // After a contour from (0, 0) is closed, a line to (5, 5) is stored as a move to (0, 0) and then
  // the line.
  if (o.needs_move) o.MoveTo(o.last_move);
}

void KrGOutline::LineTo(KrGPoint p) {
  StartContourIfNeeded(*this);
  // The verb goes in before its point. If the second push runs out of memory the lists no longer
  // match, so code that catches the failure has to mark the path invalid or discard it.
  verbs.push_back(kKrGVerbLine);
  points.push_back(p);
}

void KrGOutline::QuadraticTo(KrGPoint c, KrGPoint p) {
  StartContourIfNeeded(*this);
  verbs.push_back(kKrGVerbQuadratic);
  points.push_back(c);
  points.push_back(p);
}

void KrGOutline::CubicTo(KrGPoint c1, KrGPoint c2, KrGPoint p) {
  StartContourIfNeeded(*this);
  verbs.push_back(kKrGVerbCubic);
  points.push_back(c1);
  points.push_back(c2);
  points.push_back(p);
}

void KrGOutline::Close() {
  // Repeated closes store one verb, and a close on an empty outline stores none. Either way the
  // next segment must begin a new contour.
  if (!verbs.empty() && verbs.back() != kKrGVerbClose) verbs.push_back(kKrGVerbClose);
  needs_move = true;
}

// The contour state comes from the appended outline, so a following segment continues its last
// contour; an empty one changes nothing. The fill rule is not carried over. Other must not be this
// outline, since a vector cannot insert a range of itself.
void KrGOutline::Append(const KrGOutline &other) {
  verbs.insert(verbs.end(), other.verbs.begin(), other.verbs.end());
  points.insert(points.end(), other.points.begin(), other.points.end());
  if (!other.verbs.empty()) {
    needs_move = other.needs_move;
    last_move = other.last_move;
  }
}

void KrGOutline::AddTo(cairo_t *cr) const {
  const KrGPoint *p = points.data();
  KrGPoint current = {0, 0};
  for (uint8_t verb : verbs) {
    switch (verb) {
      case kKrGVerbMove:
        cairo_move_to(cr, p[0].x, p[0].y);
        current = p[0];
        p += 1;
        break;
      case kKrGVerbLine:
        cairo_line_to(cr, p[0].x, p[0].y);
        current = p[0];
        p += 1;
        break;
      case kKrGVerbQuadratic: {
        // Cairo has cubics only; a quadratic is the cubic with controls 2/3 of
        // the way to its control point.
        double c1x = current.x + 2.0 / 3.0 * (p[0].x - current.x), c1y = current.y + 2.0 / 3.0 * (p[0].y - current.y);
        double c2x = p[1].x + 2.0 / 3.0 * (p[0].x - p[1].x), c2y = p[1].y + 2.0 / 3.0 * (p[0].y - p[1].y);
        // From (0, 0) with control (3, 3) to (6, 0), the cubic's controls are (2, 2) and (4, 2).
        cairo_curve_to(cr, c1x, c1y, c2x, c2y, p[1].x, p[1].y);
        current = p[1];
        p += 2;
        break;
      }
      case kKrGVerbCubic:
        cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
        current = p[2];
        p += 3;
        break;
      case kKrGVerbClose:
        // current can stay as it is, because the segment methods store a move before drawing on
        // after a close.
        cairo_close_path(cr);
        break;
    }
  }
}

bool KrGPathCreateMutable(KrGPath *&r_path) {
  KrGPath *path;
  if (!KrGNew(path)) {
    r_path = nullptr;
    return false;
  }
  r_path = path;
  return true;
}

KrGPath *KrGPathRetain(KrGPath *path) {
  if (path != nullptr) path->references += 1;
  return path;
}

void KrGPathRelease(KrGPath *path) {
  if (path == nullptr) return;
  if (--path->references == 0) KrGDelete(path);
}

bool KrGPathIsValid(const KrGPath *path) { return path != nullptr && path->valid; }

bool KrGPathIsMutable(const KrGPath *path) { return path != nullptr && path->is_mutable; }

// Unlike the two tests above, this needs a path that is not null.
bool KrGPathIsEmpty(const KrGPath *path) { return path->outline.verbs.empty(); }

// Compares the stored commands, not the shapes: the same rectangle begun at another corner is
// unequal. Coordinates must match exactly, and the valid and mutable flags are not looked at.
bool KrGPathIsEqualTo(const KrGPath *a, const KrGPath *b) {
  const KrGOutline &x = a->outline, &y = b->outline;
  if (x.fill_rule != y.fill_rule || x.verbs != y.verbs || x.points.size() != y.points.size()) return false;
  for (size_t i = 0; i < x.points.size(); ++i)
    if (x.points[i].x != y.points[i].x || x.points[i].y != y.points[i].y) return false;
  return true;
}

static bool NewPathWithOutline(const KrGPath *source, KrGPath *&r_copy) {
  KrGPath *copy;
  if (!KrGPathCreateMutable(copy)) return false;
  try {
    copy->outline.Append(source->outline);
  } catch (const std::bad_alloc &) {
    KrGPathRelease(copy);
    return false;
  }
  copy->outline.fill_rule = source->outline.fill_rule;
  r_copy = copy;
  return true;
}

void KrGPathCopy(KrGPath *path, KrGPath *&r_copy) {
  r_copy = nullptr;
  if (!KrGPathIsValid(path)) return;
  // A frozen path can be shared with one more reference; a mutable one needs a snapshot that later
  // changes cannot reach.
  if (!path->is_mutable) {
    r_copy = KrGPathRetain(path);
    return;
  }
  KrGPath *copy;
  if (!NewPathWithOutline(path, copy)) return;
  copy->is_mutable = false;
  r_copy = copy;
}

void KrGPathCopyAndRelease(KrGPath *path, KrGPath *&r_copy) {
  r_copy = nullptr;
  if (!KrGPathIsValid(path)) return;
  // A sole owner's path is frozen in place and its reference passes to the result without a count
  // change. With other holders, freezing would stop them changing the path, so a copy is made
  // instead.
  if (!path->is_mutable || path->references == 1) {
    path->is_mutable = false;
    r_copy = path;
    return;
  }
  KrGPathCopy(path, r_copy);
  // The caller's reference is given up only when the copy succeeded; otherwise the caller still
  // owns the path.
  if (KrGPathIsValid(r_copy)) KrGPathRelease(path);
}

void KrGPathMutableCopy(KrGPath *path, KrGPath *&r_copy) {
  r_copy = nullptr;
  if (!KrGPathIsValid(path)) return;
  KrGPath *copy;
  if (NewPathWithOutline(path, copy)) r_copy = copy;
}

void KrGPathMutableCopyAndRelease(KrGPath *path, KrGPath *&r_copy) {
  KrGPathMutableCopy(path, r_copy);
  if (KrGPathIsValid(r_copy)) KrGPathRelease(path);
}

namespace {

// The range first to last is inclusive and counts from 0; index starts at -1 so that the first
// reported move makes it 0.
struct SubpathCopy {
  int32_t first, last, index;
  KrGPath *target;
  bool stopped;
};

bool ReplaySubpathCommand(void *context, uint32_t command, const KrGPoint *points, uint32_t count) {
  SubpathCopy &c = *static_cast<SubpathCopy *>(context);
  // Only moves reported by KrGPathIterate count, so a contour without a real segment has no index.
  // For a range of 1 to 2, contour 0 is skipped and the move of contour 3 ends the walk.
  if (command == kKrGPathCommandMove) c.index += 1;
  if (c.index < c.first) return true;
  if (c.index > c.last) {
    c.stopped = true;
    return false;
  }
  KrGOutline &o = c.target->outline;
  try {
    switch (command) {
      case kKrGPathCommandMove: o.MoveTo(points[0]); break;
      case kKrGPathCommandLine: o.LineTo(points[0]); break;
      case kKrGPathCommandCubic: o.CubicTo(points[0], points[1], points[2]); break;
      case kKrGPathCommandQuadratic: o.QuadraticTo(points[0], points[1]); break;
      case kKrGPathCommandClose: o.Close(); break;
      default: c.stopped = true; break;
    }
  } catch (const std::bad_alloc &) {
    c.target->valid = false;
  }
  return KrGPathIsValid(c.target);
}

}  // namespace

bool KrGPathMutableCopySubpaths(KrGPath *path, int32_t first, int32_t last, KrGPath *&r_copy) {
  KrGPath *copy;
  if (!KrGPathCreateMutable(copy)) return false;
  SubpathCopy context = {first, last, -1, copy, false};
  // A walk cut short past the last wanted contour is a success, which stopped tells apart from an
  // invalid source or a failed allocation. A range beyond the end gives an empty path and true.
  if (!KrGPathIterate(path, ReplaySubpathCommand, &context) && !context.stopped) {
    KrGPathRelease(copy);
    return false;
  }
  r_copy = copy;
  return true;
}

bool KrGPathBeginChange(KrGPath *path) {
  if (!KrGPathIsValid(path)) return false;
  // Trying to change a frozen path marks it invalid, and the test above then refuses later changes
  // too.
  path->valid = path->is_mutable;
  return path->valid;
}

void KrGPathAddRectangle(KrGPath *path, KrGRectangle r) {
  KrGPathChange(path, [&](KrGOutline &) {
    KrGOutline &o = path->outline;
    float right = r.x + r.width, bottom = r.y + r.height;
    o.MoveTo({r.x, r.y});
    o.LineTo({right, r.y});
    o.LineTo({right, bottom});
    o.LineTo({r.x, bottom});
    o.Close();
  });
}

void KrGPathAddLine(KrGPath *path, KrGPoint from, KrGPoint to) {
  KrGPathChange(path, [&](KrGOutline &) {
    path->outline.MoveTo(from);
    path->outline.LineTo(to);
  });
}

static void AddPoly(KrGPath *path, const KrGPoint *points, uint32_t count, bool close) {
  if (!KrGPathIsValid(path)) return;
  if (!path->is_mutable) {
    path->valid = false;
    return;
  }
  if (count == 0) return;
  // The points are taken through a copy first, so that a caller's array that
  // aliases the path's own storage is read before the outline grows.
  KrGPoint *copy;
  if (!KrMemoryNewArray(count, copy)) {
    path->valid = false;
    return;
  }
  std::copy(points, points + count, copy);
  // The failure is caught here so that the temporary array is freed on both outcomes.
  try {
    KrGOutline &o = path->outline;
    o.MoveTo(copy[0]);
    for (uint32_t i = 1; i < count; ++i) o.LineTo(copy[i]);
    if (close) o.Close();
  } catch (const std::bad_alloc &) {
    path->valid = false;
  }
  KrMemoryDeleteArray(copy);
}

void KrGPathAddPolygon(KrGPath *path, const KrGPoint *points, uint32_t count) { AddPoly(path, points, count, true); }

void KrGPathAddPolyline(KrGPath *path, const KrGPoint *points, uint32_t count) {
  AddPoly(path, points, count, false);
}

void KrGPathAddPath(KrGPath *path, const KrGPath *other) {
  if (!KrGPathIsValid(path)) return;
  // An invalid other also makes this path invalid, and nothing is appended.
  path->valid = path->is_mutable && KrGPathIsValid(other);
  if (!path->valid) return;
  try {
    KrGOutline appended = other->outline;  // a copy, in case other is path itself
    path->outline.Append(appended);
  } catch (const std::bad_alloc &) {
    path->valid = false;
  }
}

void KrGPathMoveTo(KrGPath *path, KrGPoint point) {
  KrGPathChange(path, [&](KrGOutline &o) { o.MoveTo(point); });
}

void KrGPathLineTo(KrGPath *path, KrGPoint point) {
  KrGPathChange(path, [&](KrGOutline &o) { o.LineTo(point); });
}

void KrGPathQuadraticTo(KrGPath *path, KrGPoint control, KrGPoint end) {
  KrGPathChange(path, [&](KrGOutline &o) { o.QuadraticTo(control, end); });
}

void KrGPathCubicTo(KrGPath *path, KrGPoint control1, KrGPoint control2, KrGPoint end) {
  KrGPathChange(path, [&](KrGOutline &o) { o.CubicTo(control1, control2, end); });
}

void KrGPathCloseSubpath(KrGPath *path) {
  KrGPathChange(path, [&](KrGOutline &o) { o.Close(); });
}

bool KrGPathTransform(KrGPath *path, KrGAffineTransform t) {
  if (!KrGPathIsValid(path) || !path->is_mutable) return false;
  KrGOutline &o = path->outline;
  for (KrGPoint &p : o.points) p = KrGPointApplyAffineTransform(p, t);
  // A segment after a close starts at last_move, so it must move along with the points. A frozen
  // path is refused here but stays valid.
  o.last_move = KrGPointApplyAffineTransform(o.last_move, t);
  return true;
}

bool KrGPathGetBoundingBox(const KrGPath *path, KrGRectangle &r_bounds) {
  if (!KrGPathIsValid(path)) return false;
  const std::vector<KrGPoint> &points = path->outline.points;
  if (points.empty()) {
    r_bounds = {0, 0, 0, 0};
    return true;
  }
  float left = points[0].x, right = left, top = points[0].y, bottom = top;
  // Control points count too, so the box can be larger than the curve: a quadratic from (0, 0) by
  // (3, 3) to (6, 0) gives a height of 3, though the curve rises only to 1.5.
  for (const KrGPoint &p : points) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  r_bounds = {left, top, right - left, bottom - top};
  return true;
}

bool KrGPathGetLastPoint(const KrGPath *path, KrGPoint &r_point) {
  const std::vector<KrGPoint> &points = path->outline.points;
  if (points.empty()) return false;
  // This is the last point stored, so after a closed rectangle it is the fourth corner, not the
  // start.
  r_point = points.back();
  return true;
}

bool KrGPathGetPreviousPoint(const KrGPath *path, KrGPoint &r_point) {
  const std::vector<KrGPoint> &points = path->outline.points;
  if (points.size() < 2) return false;
  // When the last segment is a curve, this is its final control point.
  r_point = points[points.size() - 2];
  return true;
}

namespace {

bool SamePoint(KrGPoint a, KrGPoint b) { return a.x == b.x && a.y == b.y; }

}  // namespace

// The walk reports what a scan converter would see: a move only when a
// segment follows it, no segment that stays on the current point, a close only
// after a segment, and never the line a close implies.
bool KrGPathIterate(const KrGPath *path, KrGPathIterateCallback callback, void *context) {
  if (!KrGPathIsValid(path)) return false;
  const KrGOutline &o = path->outline;
  // Callbacks receive pointers into this storage, so they must not add to the path being walked.
  const KrGPoint *p = o.points.data();
  KrGPoint current = {0, 0}, move = {0, 0};
  bool move_pending = false, contour_has_segment = false;
  auto segment = [&](uint32_t command, const KrGPoint *points, uint32_t count) {
    bool degenerate = true;
    // A curve that returns to its start but has a control point elsewhere is still reported.
    for (uint32_t i = 0; i < count; ++i) degenerate = degenerate && SamePoint(points[i], current);
    if (degenerate) return true;
    // The move waits for its first real segment. Moves to (1, 1) and (2, 2), lines to (2, 2) and
    // (5, 2) and a close are reported as move (2, 2), line (5, 2), close and end.
    if (move_pending) {
      move_pending = false;
      if (!callback(context, kKrGPathCommandMove, &move, 1)) return false;
    }
    contour_has_segment = true;
    current = points[count - 1];
    return callback(context, command, points, count);
  };
  for (uint8_t verb : o.verbs) {
    switch (verb) {
      case kKrGVerbMove:
        move = current = p[0];
        move_pending = true;
        contour_has_segment = false;
        p += 1;
        break;
      case kKrGVerbLine:
        if (!segment(kKrGPathCommandLine, p, 1)) return false;
        p += 1;
        break;
      case kKrGVerbQuadratic:
        if (!segment(kKrGPathCommandQuadratic, p, 2)) return false;
        p += 2;
        break;
      case kKrGVerbCubic:
        if (!segment(kKrGPathCommandCubic, p, 3)) return false;
        p += 3;
        break;
      case kKrGVerbClose:
        if (contour_has_segment && !callback(context, kKrGPathCommandClose, nullptr, 0)) return false;
        contour_has_segment = false;
        // A contour of just a move and a close drops its move here, so neither is reported.
        move_pending = false;
        current = move;
        break;
    }
  }
  // The callback's answer to the end command is the result of the walk, so a callback can still
  // fail it here.
  return callback(context, kKrGPathCommandEnd, nullptr, 0);
}
