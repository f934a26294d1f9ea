// The meeting of the library's geometry with Cairo's: matrices both ways and
// the left-top-right-bottom device rectangles of layers and clips.
#include <algorithm>

#include "graphics/graphics-private.h"

// Copies transforms field by field between the library's float struct and Cairo's double matrix,
// and combines edge-based bounds with plain minimum and maximum, leaving any emptiness test to the
// caller.
cairo_matrix_t KrGAffineTransformToCairoMatrix(KrGAffineTransform t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  return m;
}

// Narrows Cairo's doubles to float, so precision can be lost here, while the opposite conversion
// is exact.
KrGAffineTransform KrGAffineTransformFromCairoMatrix(const cairo_matrix_t &m) {
  return {static_cast<float>(m.xx), static_cast<float>(m.yx), static_cast<float>(m.xy),
          static_cast<float>(m.yy), static_cast<float>(m.x0), static_cast<float>(m.y0)};
}

// Disjoint inputs give inverted edges: spans 0-10 and 20-30 yield left 20, right 10.
KrGIntegerBounds KrGIntegerBoundsIntersect(KrGIntegerBounds a, KrGIntegerBounds b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Empty bounds still count: 0-0 joined with 50-60 gives 0-60.
KrGIntegerBounds KrGIntegerBoundsUnion(KrGIntegerBounds a, KrGIntegerBounds b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

KrGIntegerBounds KrGIntegerBoundsOffset(KrGIntegerBounds a, int32_t dx, int32_t dy) {
  return {a.left + dx, a.top + dy, a.right + dx, a.bottom + dy};
}
