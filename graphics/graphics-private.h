// What the graphics library's own files share and its callers do not see: the
// records behind the opaque handles, allocation of C++ records through the
// foundation's allocator, and the conversions onto Cairo's types.
#pragma once

#include <cairo.h>

#include <new>
#include <utility>
#include <vector>

#include "foundation/memory.h"
#include "graphics/geometry.h"
#include "graphics/image.h"

// Makes a T in a block from the foundation's allocator; false (out-of-memory
// error pending) when there is none.
template <typename T, typename... Args>
bool KrGNew(T *&r_object, Args &&...args) {
  void *block;
  if (!KrMemoryNew(sizeof(T), block)) return false;
  r_object = new (block) T(std::forward<Args>(args)...);
  return true;
}

template <typename T>
void KrGDelete(T *object) {
  if (object == nullptr) return;
  object->~T();
  KrMemoryDelete(object);
}

enum KrGVerb : uint8_t { kKrGVerbMove, kKrGVerbLine, kKrGVerbQuadratic, kKrGVerbCubic, kKrGVerbClose };

// The stored outline: verbs and their points, every contour opened by a move.
struct KrGOutline {
  std::vector<uint8_t> verbs;
  std::vector<KrGPoint> points;
  int32_t fill_rule = 0;
  // Where the next segment starts a new contour (nothing yet, or after a close).
  bool needs_move = true;
  KrGPoint last_move = {0, 0};

  void MoveTo(KrGPoint p);
  void LineTo(KrGPoint p);
  void QuadraticTo(KrGPoint c, KrGPoint p);
  void CubicTo(KrGPoint c1, KrGPoint c2, KrGPoint p);
  void Close();
  void Append(const KrGOutline &other);
  // Lays the outline onto a Cairo context under its current matrix.
  void AddTo(cairo_t *cr) const;
};

struct KrGPath {
  KrGOutline outline;
  bool valid = true;
  bool is_mutable = true;
  int32_t references = 1;
};

// The mutator rule: true when a change may go ahead; a change tried on an
// immutable path invalidates it.
bool KrGPathBeginChange(KrGPath *path);

// Runs a change under the mutator rule; an outline that cannot grow for want
// of memory invalidates the path.
template <typename Change>
void KrGPathChange(KrGPath *path, Change change) {
  if (!KrGPathBeginChange(path)) return;
  try {
    change(path->outline);
  } catch (const std::bad_alloc &) {
    path->valid = false;
  }
}

cairo_matrix_t KrGAffineTransformToCairoMatrix(KrGAffineTransform t);
KrGAffineTransform KrGAffineTransformFromCairoMatrix(const cairo_matrix_t &m);

// Device rectangles as left, top, right, bottom.
struct KrGIntegerBounds {
  int32_t left, top, right, bottom;
  bool IsEmpty() const { return !(left < right && top < bottom); }
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
};

KrGIntegerBounds KrGIntegerBoundsIntersect(KrGIntegerBounds a, KrGIntegerBounds b);
KrGIntegerBounds KrGIntegerBoundsUnion(KrGIntegerBounds a, KrGIntegerBounds b);
KrGIntegerBounds KrGIntegerBoundsOffset(KrGIntegerBounds a, int32_t dx, int32_t dy);

// Pixels in a Cairo image surface: 32-bit premultiplied (opaque ones ignore
// their alpha byte) or 8-bit coverage. Copies share the surface, and with it
// the pixel memory.
struct KrGBitmap {
  cairo_surface_t *surface = nullptr;
  bool opaque = false;

  KrGBitmap() = default;
  KrGBitmap(const KrGBitmap &other);
  KrGBitmap &operator=(const KrGBitmap &other);
  ~KrGBitmap();
  bool IsAlphaOnly() const;
  int32_t Width() const;
  int32_t Height() const;
  int32_t RowBytes() const;
  uint8_t *Pixels() const;
};

// How a raster becomes a bitmap: its pixels in place, copied once into a
// block shared by the bitmap's copies, or copied into pixels of its own.
enum KrGRasterMode { kKrGRasterModeInPlace = 0, kKrGRasterModeShared = 1, kKrGRasterModeOwned = 2 };

[[nodiscard]] bool KrGRasterToBitmap(const KrGRaster &raster, KrGRasterMode mode, KrGBitmap &r_bitmap);
// A new bitmap of its own pixels: 32-bit cleared to 0 (opaque ones to black),
// or 8-bit coverage cleared to 0.
[[nodiscard]] bool KrGBitmapCreate(int32_t width, int32_t height, bool opaque, bool alpha_only, KrGBitmap &r_bitmap);
[[nodiscard]] bool KrGImageCreateWithBitmap(const KrGBitmap &bitmap, KrGImage *&r_image);
const KrGBitmap &KrGImageGetBitmap(const KrGImage *image);

inline uint32_t KrGDiv255(uint32_t x) {
  uint32_t t = x + 128;
  return (t + (t >> 8)) >> 8;
}
