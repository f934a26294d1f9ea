// Regions over pixman's banded rectangle sets, plus the transformed copy: a
// scale or translation maps rectangle by rectangle; a rotation or skew takes
// the pixels whose centres the mapped rectangles cover.
#include "graphics/region.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "graphics/graphics-private.h"

// Holds one pixman region by value. The constructor starts it empty and the destructor frees the
// band storage, so code that replaces the area has to leave it initialised. Plain edits turn a
// rectangle into a half-open box with ToBox and let pixman merge it, and results come back through
// FromBox. The transformed copy either feeds KrGRegionIterate into KrGRegionAddTransformedRect or
// builds edges for SetFromPolygons.
struct KrGRegion {
  pixman_region32_t area;
  KrGRegion() { pixman_region32_init(&area); }
  ~KrGRegion() { pixman_region32_fini(&area); }
};

namespace {

// pixman keeps 32-bit edges; a rectangle reaching past them is cut there.
int32_t FarEdge(int32_t origin, uint32_t size) {
  // The sum is taken in 64 bits because it can pass the 32-bit limit: origin 2147483000 with size
  // 1000 gives 2147484000, which is cut to 2147483647.
  int64_t edge = static_cast<int64_t>(origin) + size;
  return static_cast<int32_t>(std::min<int64_t>(edge, std::numeric_limits<int32_t>::max()));
}

bool ToBox(KrGIntegerRectangle r, pixman_box32_t &r_box) {
  if (r.width == 0 || r.height == 0) return false;
  r_box = {r.x, r.y, FarEdge(r.x, r.width), FarEdge(r.y, r.height)};
  // Cutting the far edge can leave nothing: x = 2147483647 with width 5 gives x1 == x2, which
  // counts as empty.
  return r_box.x1 < r_box.x2 && r_box.y1 < r_box.y2;
}

KrGIntegerRectangle FromBox(const pixman_box32_t &b) {
  // Subtracting as unsigned keeps the widest span exact: from -2147483648 to 2147483647 is
  // 4294967295, too large for a signed difference.
  return {b.x1, b.y1, static_cast<uint32_t>(b.x2) - static_cast<uint32_t>(b.x1),
          static_cast<uint32_t>(b.y2) - static_cast<uint32_t>(b.y1)};
}

}  // namespace

bool KrGRegionCreate(KrGRegion *&r_region) { return KrGNew(r_region); }

void KrGRegionDestroy(KrGRegion *region) { KrGDelete(region); }

bool KrGRegionCopy(const KrGRegion *region, KrGRegion *&r_copy) {
  if (region == nullptr) return false;
  KrGRegion *copy;
  if (!KrGRegionCreate(copy)) return false;
  pixman_region32_copy(&copy->area, const_cast<pixman_region32_t *>(&region->area));
  // The caller's pointer is written only once the copy exists, so a false answer leaves it as it
  // was.
  r_copy = copy;
  return true;
}

bool KrGRegionIsEmpty(const KrGRegion *region) {
  return region == nullptr || !pixman_region32_not_empty(const_cast<pixman_region32_t *>(&region->area));
}

KrGIntegerRectangle KrGRegionGetBounds(const KrGRegion *region) {
  if (KrGRegionIsEmpty(region)) return {0, 0, 0, 0};
  return FromBox(*pixman_region32_extents(const_cast<pixman_region32_t *>(&region->area)));
}

bool KrGRegionSetEmpty(KrGRegion *region) {
  if (region == nullptr) return false;
  pixman_region32_clear(&region->area);
  return true;
}

bool KrGRegionSetRect(KrGRegion *region, KrGIntegerRectangle rect) {
  if (region == nullptr) return false;
  pixman_box32_t box;
  // Clearing comes first, so an empty rectangle leaves an empty region and still counts as
  // success.
  pixman_region32_clear(&region->area);
  if (ToBox(rect, box)) pixman_region32_union_rect(&region->area, &region->area, box.x1, box.y1, box.x2 - box.x1,
                                                   box.y2 - box.y1);
  return true;
}

bool KrGRegionSetRegion(KrGRegion *region, const KrGRegion *other) {
  if (region == nullptr || other == nullptr) return false;
  pixman_region32_copy(&region->area, const_cast<pixman_region32_t *>(&other->area));
  return true;
}

bool KrGRegionAddRect(KrGRegion *region, KrGIntegerRectangle rect) {
  if (region == nullptr) return false;
  pixman_box32_t box;
  // An empty rectangle adds nothing, yet the answer is true; false is kept for a null region.
  if (ToBox(rect, box))
    pixman_region32_union_rect(&region->area, &region->area, box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1);
  return true;
}

bool KrGRegionAddRegion(KrGRegion *region, const KrGRegion *other) {
  if (region == nullptr || other == nullptr) return false;
  pixman_region32_union(&region->area, &region->area, const_cast<pixman_region32_t *>(&other->area));
  return true;
}

bool KrGRegionIntersectRect(KrGRegion *region, KrGIntegerRectangle rect) {
  if (region == nullptr) return false;
  pixman_box32_t box;
  // Intersecting with nothing gives nothing, so an empty rectangle clears the region here, where
  // KrGRegionAddRect would ignore it.
  if (!ToBox(rect, box)) {
    pixman_region32_clear(&region->area);
    return true;
  }
  pixman_region32_intersect_rect(&region->area, &region->area, box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1);
  return true;
}

bool KrGRegionIntersectRegion(KrGRegion *region, const KrGRegion *other) {
  if (region == nullptr || other == nullptr) return false;
  pixman_region32_intersect(&region->area, &region->area, const_cast<pixman_region32_t *>(&other->area));
  return true;
}

bool KrGRegionOffset(KrGRegion *region, int32_t dx, int32_t dy) {
  if (region == nullptr) return false;
  pixman_region32_translate(&region->area, dx, dy);
  return true;
}

bool KrGRegionIterate(const KrGRegion *region, KrGRegionIterateCallback callback, void *context) {
  if (region == nullptr) return false;
  int count;
  // The boxes point into the region's own storage, so the callback must not change the region
  // being walked.
  const pixman_box32_t *boxes = pixman_region32_rectangles(const_cast<pixman_region32_t *>(&region->area), &count);
  for (int i = 0; i < count; ++i)
    if (!callback(context, FromBox(boxes[i]))) return false;
  return true;
}

// A mirroring scale maps a rectangle to a negative width or height; the
// rectangle added is still the smallest one holding the mapped pixels, not
// one reaching from the mapped origin across the plane.
bool KrGRegionAddTransformedRect(void *context, KrGIntegerRectangle rect) {
  KrGRegionTransformContext &c = *static_cast<KrGRegionTransformContext *>(context);
  if (c.destination == nullptr) return false;
  KrGRectangle mapped = KrGRectangleApplyAffineTransform(
      {float(rect.x), float(rect.y), float(rect.width), float(rect.height)}, c.transform);
  // A scale of -2 in x maps x = 3, width 4 to x = -6, width -8; moving the origin to -14 with
  // width 8 describes the same span with a positive size, as the rounding to integer bounds needs.
  if (mapped.width < 0) mapped = {mapped.x + mapped.width, mapped.y, -mapped.width, mapped.height};
  if (mapped.height < 0) mapped = {mapped.x, mapped.y + mapped.height, mapped.width, -mapped.height};
  return KrGRegionAddRect(c.destination, KrGRectangleGetIntegerBounds(mapped));
}

namespace {

// One non-horizontal side of a mapped rectangle, stored with y0 < y1; winding is 1 if the side ran
// downwards and -1 if it ran upwards.
struct Edge {
  double x0, y0, x1, y1;
  int winding;
};

// The pixels whose centres lie inside the parallelograms (non-zero winding),
// one scanline at a time, each row added as its runs of pixels.
void SetFromPolygons(pixman_region32_t &area, const std::vector<Edge> &edges, KrGIntegerBounds clip) {
  std::vector<std::pair<double, int>> crossings;
  std::vector<pixman_box32_t> runs;
  for (int32_t y = clip.top; y < clip.bottom; ++y) {
    double sy = y + 0.5;
    crossings.clear();
    for (const Edge &e : edges) {
      // The test is half-open, so a corner shared by two sides is counted once. A side from 1.5 to
      // 3.5 meets the scanlines 1.5 and 2.5, but not 3.5.
      if (sy < e.y0 || sy >= e.y1) continue;
      double x = e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
      crossings.push_back({x, e.winding});
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      // The sum stays non-zero between a shape's two sides and across overlapping shapes, and
      // returns to 0 in the gaps, which are skipped.
      winding += crossings[i].second;
      if (winding == 0) continue;
      // Columns whose centre x + 0.5 lies in [left crossing, right crossing).
      int32_t from = static_cast<int32_t>(std::ceil(crossings[i].first - 0.5));
      // Crossings at 1.2 and 3.5 give from = 1 and to = 3: the centres 1.5 and 2.5 are in, 3.5 is
      // out. Neighbouring runs share this rounding, so they neither overlap nor leave a gap.
      int32_t to = static_cast<int32_t>(std::ceil(crossings[i + 1].first - 0.5));
      from = std::max(from, clip.left);
      to = std::min(to, clip.right);
      if (from < to) runs.push_back({from, y, to, y + 1});
    }
  }
  // Initialising from the runs overwrites the structure, so the old storage is released first. No
  // runs gives an empty region.
  pixman_region32_fini(&area);
  pixman_region32_init_rects(&area, runs.data(), static_cast<int>(runs.size()));
}

}  // namespace

bool KrGRegionCopyWithTransform(const KrGRegion *region, KrGAffineTransform t, KrGRegion *&r_copy) {
  if (region == nullptr) return false;
  KrGRegion *copy;
  if (!KrGRegionCreate(copy)) return false;
  // Without b and c, rectangles stay upright and can be mapped one by one, rounded outwards. A
  // quarter turn has non-zero b and c, so it goes through the scanlines below.
  if (t.b == 0.0f && t.c == 0.0f) {
    KrGRegionTransformContext context = {copy, t};
    if (!KrGRegionIterate(region, KrGRegionAddTransformedRect, &context)) {
      KrGRegionDestroy(copy);
      return false;
    }
    r_copy = copy;
    return true;
  }
  int count;
  const pixman_box32_t *boxes = pixman_region32_rectangles(const_cast<pixman_region32_t *>(&region->area), &count);
  std::vector<Edge> edges;
  // The bounds start inside out, so the first corner replaces them; with no boxes they stay
  // infinite.
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (int i = 0; i < count; ++i) {
    const pixman_box32_t &b = boxes[i];
    KrGPoint corners[4] = {{float(b.x1), float(b.y1)}, {float(b.x2), float(b.y1)}, {float(b.x2), float(b.y2)},
                           {float(b.x1), float(b.y2)}};
    for (KrGPoint &p : corners) {
      p = KrGPointApplyAffineTransform(p, t);
      left = std::min<double>(left, p.x);
      right = std::max<double>(right, p.x);
      top = std::min<double>(top, p.y);
      bottom = std::max<double>(bottom, p.y);
    }
    for (int k = 0; k < 4; ++k) {
      KrGPoint p = corners[k], q = corners[(k + 1) % 4];
      // A level side crosses no scanline and would make the slope in SetFromPolygons divide by
      // zero.
      if (p.y == q.y) continue;
      if (p.y < q.y)
        edges.push_back({p.x, p.y, q.x, q.y, 1});
      else
        edges.push_back({q.x, q.y, p.x, p.y, -1});
    }
  }
  if (count > 0 && std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom)) {
    auto clamp = [](double v) {
      // The limits keep the conversion to int32_t in range and leave room for the y + 1 of each
      // run.
      return static_cast<int32_t>(std::clamp(v, -1073741824.0, 1073741824.0));
    };
    KrGIntegerBounds clip = {clamp(std::floor(left)), clamp(std::floor(top)), clamp(std::ceil(right)),
                             clamp(std::ceil(bottom))};
    SetFromPolygons(copy->area, edges, clip);
  }
  r_copy = copy;
  return true;
}
