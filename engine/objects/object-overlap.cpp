// Whether two objects overlap on the screen. Their rectangles decide first;
// then their shapes: two solid areas overlap wherever their bounds do, a
// solid area and a rendered shape where the rendered one has a pixel above
// the threshold inside the other's bounds, and two rendered shapes where
// both have a pixel at the threshold or above at the same screen pixel,
// found row by row over the screen intersection of their bounds with each
// bitmap sampled at its own scale.
#include "engine/objects/object-overlap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/objects/object-snapshot-open.h"
#include "engine/objects/stack.h"
#include "foundation/memory.h"

namespace {

KrGRectangle FloatRect(KrRectangle rectangle) {
  return {float(rectangle.x), float(rectangle.y), float(rectangle.width), float(rectangle.height)};
}

// The comparison is negated as a whole so that a width or height that is not a number counts as
// empty too.
bool IsEmpty(KrGRectangle rectangle) { return !(rectangle.width > 0 && rectangle.height > 0); }

// A shape locked for the scope, with its bounds on the screen.
struct LockedShape {
  // The object must have a stack, which intersects checks before it makes one of these. A failed
  // lock leaves kind none, whose bounds are empty, so intersects answers false before anything is
  // rendered.
  explicit LockedShape(KrObject *locked) : object(locked) {
    locked_ok = object->lockShape(shape);
    if (!locked_ok) shape = {kKrObjectShapeNone, {0, 0, 0, 0}};
    to_screen = object->getStack()->getStackToScreenTransform();
    bounds = KrObjectShapeBounds(shape);
    screen_bounds = KrGRectangleApplyAffineTransform(FloatRect(bounds), to_screen);
  }
  ~LockedShape() {
    if (locked_ok) object->unlockShape(shape);
  }
  // A copy would unlock the same shape a second time.
  LockedShape(const LockedShape &) = delete;
  LockedShape &operator=(const LockedShape &) = delete;

  KrObject *object;
  KrObjectShape shape = {kKrObjectShapeNone, {0, 0, 0, 0}};
  bool locked_ok = false;
  KrGAffineTransform to_screen;
  KrRectangle bounds;
  KrGRectangle screen_bounds;
};

// A shape's pixels with the way from screen points to them.
struct ShapePixels {
  // Frees only a bitmap that render had drawn; a mask belongs to the locked shape.
  ~ShapePixels() {
    if (owned) KrImageFreeBitmap(bitmap);
  }
  bool render(LockedShape &locked) {
    KrPoint origin;
    float scale;
    if (!locked.object->renderShapeMask(locked.shape, locked.bounds, bitmap, scale, origin)) return false;
    // For a mask shape renderShapeMask hands back the shape's own mask pointer, so a different
    // pointer means a new bitmap that must be freed here.
    owned = bitmap != locked.shape.mask;
    const KrGAffineTransform to_stack = KrGAffineTransformInvert(locked.to_screen);
    // The origin is in stack units, so it is taken off before scaling. With origin (10, 20) and
    // scale 2, the stack point (15, 20) becomes the bitmap point (10, 0).
    from_screen = KrGAffineTransformScale(KrGAffineTransformTranslate(to_stack, -origin.x, -origin.y), scale, scale);
    return true;
  }

  KrImageBitmap *bitmap = nullptr;
  bool owned = false;
  KrGAffineTransform from_screen;
};

// The overlap is mapped into the bitmap once and searched as one rectangle. This test needs alpha
// above the threshold: at threshold 128 an alpha of 128 misses here, though it counts between two
// rendered shapes. A shape that cannot be rendered hits nothing.
bool SolidHitsRendered(LockedShape &rendered, KrGRectangle overlap, uint32_t threshold) {
  ShapePixels pixels;
  if (!pixels.render(rendered)) return false;
  const KrGIntegerRectangle area =
      KrGRectangleGetIntegerBounds(KrGRectangleApplyAffineTransform(overlap, pixels.from_screen));
  return KrObjectShapeHitsRect({area.x, area.y, int32_t(area.width), int32_t(area.height)}, *pixels.bitmap, threshold);
}

// Where a screen row's pixel centres fall in a bitmap: its row (-1 for none)
// and the column of the first centre with the step between two.
struct RowSampling {
  int64_t row;
  float start;
  float step;
};

// Maps the centres of two neighbouring screen pixels and takes their distance as the step. The row
// comes from the first centre alone, which holds for the entire screen row as long as the
// transform only moves and scales. With nothing but a scale of 2 and left 10, the centres 10.5 and
// 11.5 give start 21 and step 2.
RowSampling SampleAt(const ShapePixels &pixels, float left, float y) {
  const KrGPoint first = KrGPointApplyAffineTransform({left + 0.5f, y + 0.5f}, pixels.from_screen);
  const KrGPoint second = KrGPointApplyAffineTransform({left + 1.5f, y + 0.5f}, pixels.from_screen);
  const float row = std::floor(first.y);
  // The range is checked while the row is still a float, so only a value that fits is converted.
  const bool inside = row >= 0 && row < float(pixels.bitmap->height);
  return {inside ? int64_t(row) : -1, first.x, second.x - first.x};
}

bool RenderedHitsRendered(LockedShape &a, LockedShape &b, KrGRectangle overlap, uint32_t threshold) {
  ShapePixels pixels_a, pixels_b;
  if (!pixels_a.render(a) || !pixels_b.render(b)) return false;
  const KrGIntegerRectangle area = KrGRectangleGetIntegerBounds(overlap);
  if (area.width == 0 || area.height == 0) return false;
  // One bit for each screen column, rounded up to whole words: 33 columns take 2 words.
  const uint32_t count = uint32_t(area.width), words = (count + 31) / 32;
  uint32_t *bits_a = nullptr, *bits_b = nullptr;
  if (!KrMemoryNewArray(words, bits_a) || !KrMemoryNewArray(words, bits_b)) {
    KrMemoryDeleteArray(bits_a);
    // Running out of memory is answered as no overlap, so the error must not stay pending.
    KrErrorReset();
    return false;
  }
  bool hit = false;
  for (int32_t y = area.y; y < area.y + int32_t(area.height) && !hit; ++y) {
    const RowSampling sample_a = SampleAt(pixels_a, float(area.x), float(y));
    const RowSampling sample_b = SampleAt(pixels_b, float(area.x), float(y));
    if (sample_a.row < 0 || sample_b.row < 0) continue;
    const KrImageBitmap &bitmap_a = *pixels_a.bitmap, &bitmap_b = *pixels_b.bitmap;
    // The stride is in bytes and the pixels are 32 bits wide, hence the division by 4.
    KrObjectShapeSampleRow(bitmap_a.pixels + size_t(sample_a.row) * (bitmap_a.stride / 4), bitmap_a.width, threshold,
                           sample_a.start, sample_a.step, count, bits_a);
    KrObjectShapeSampleRow(bitmap_b.pixels + size_t(sample_b.row) * (bitmap_b.stride / 4), bitmap_b.width, threshold,
                           sample_b.start, sample_b.step, count, bits_b);
    // Bit i stands for the same screen column in both rows, so a common set bit is a pixel where
    // both shapes reach the threshold.
    for (uint32_t word = 0; word < words && !hit; ++word) hit = (bits_a[word] & bits_b[word]) != 0;
  }
  KrMemoryDeleteArray(bits_a);
  KrMemoryDeleteArray(bits_b);
  return hit;
}

}  // namespace

KrRectangle KrObjectShapeBounds(const KrObjectShape &shape) {
  switch (shape.kind) {
    case kKrObjectShapeSolid:
      return KrRectIntersect(shape.rectangle, shape.clip);
    case kKrObjectShapeMask: {
      // Without a mask the size is zero, which intersects treats as no overlap.
      if (shape.mask == nullptr) return {shape.origin.x, shape.origin.y, 0, 0};
      const float scale = shape.scale == 0 ? 1 : shape.scale;
      const auto units = [scale](uint32_t pixels) {
        const float size = std::floor(float(pixels) / scale);
        // Clamped before the conversion, since a float outside the range of uint16_t has no
        // defined result. A mask 101 pixels wide at scale 2 gives 50.
        return uint16_t(std::clamp(size, 0.0f, 65535.0f));
      };
      return {shape.origin.x, shape.origin.y, units(shape.mask->width), units(shape.mask->height)};
    }
    case kKrObjectShapeRectangle:
      return shape.rectangle;
    default:
      return {0, 0, 0, 0};
  }
}

void KrObjectShapeSampleRow(const uint32_t *row, uint32_t width, uint32_t threshold, float start, float step,
                            uint32_t count, uint32_t *r_bits) {
  // Bits are only ever set below, and the caller reuses the same words for every row.
  std::memset(r_bits, 0, size_t((count + 31) / 32) * sizeof(uint32_t));
  for (uint32_t index = 0; index < count; ++index) {
    // Truncation is the floor here: columns left of the row are passed over.
    const float column = start + float(index) * step;
    // Must come before the cast: -0.5 would truncate to column 0 and be read as a pixel of the
    // row.
    if (!(column >= 0 && column < float(width))) continue;
    // Alpha is the top byte of the pixel. Index 37 sets bit 5 of word 1.
    if ((row[size_t(column)] >> 24) >= threshold) r_bits[index / 32] |= 1u << (index % 32);
  }
}

bool KrObjectShapeHitsRect(KrRectangle32 rectangle, const KrImageBitmap &bitmap, uint32_t threshold) {
  const int64_t left = std::max<int64_t>(rectangle.x, 0), top = std::max<int64_t>(rectangle.y, 0);
  // The sums are made in 64 bits so that they cannot overflow. For x -3 and width 10 on a bitmap 5
  // wide, columns 0 to 4 are searched; a rectangle wholly outside leaves the loops empty.
  const int64_t right = std::min<int64_t>(int64_t(rectangle.x) + rectangle.width, bitmap.width);
  const int64_t bottom = std::min<int64_t>(int64_t(rectangle.y) + rectangle.height, bitmap.height);
  for (int64_t y = top; y < bottom; ++y) {
    const uint32_t *row = bitmap.pixels + size_t(y) * (bitmap.stride / 4);
    for (int64_t x = left; x < right; ++x)
      if ((row[x] >> 24) > threshold) return true;
  }
  return false;
}

// A mask is lent as it is, with the area ignored; other kinds are drawn into a new bitmap that the
// caller must free.
bool KrObject::renderShapeMask(const KrObjectShape &shape, KrRectangle area, KrImageBitmap *&r_bitmap, float &r_scale,
                               KrPoint &r_origin) {
  if (shape.kind == kKrObjectShapeMask) {
    if (shape.mask == nullptr) return false;
    r_bitmap = shape.mask;
    r_scale = shape.scale == 0 ? 1 : shape.scale;
    r_origin = shape.origin;
    return true;
  }
  KrStack *stack = getStack();
  if (stack != nullptr) area = KrRectIntersect(area, stack->getCardRect());
  if (area.width == 0 || area.height == 0) return false;
  KrImageBitmap *bitmap = KrObjectDrawNewBitmap(this, area.width, area.height, [this, area](KrImageBitmap *target) {
    return KrTheObjectSnapshotHooks.draw_shape(this, target, area);
  });
  if (bitmap == nullptr) return false;
  r_bitmap = bitmap;
  r_scale = 1;
  // The corner of the area after clipping to the card, which can differ from the one passed in.
  r_origin = {area.x, area.y};
  return true;
}

bool KrObject::intersects(KrObject *other, uint32_t threshold) {
  // Alpha is at most 255, so no pixel could reach such a threshold.
  if (threshold >= 256 || other == nullptr) return false;
  KrStack *stack = getStack(), *other_stack = other->getStack();
  if (stack == nullptr || other_stack == nullptr) return false;
  // Compared on the screen because the two objects may be in different stacks.
  const KrRectangle overlap =
      KrRectIntersect(stack->rectToScreen(m_rectangle), other_stack->rectToScreen(other->getRectangle()));
  if (overlap.width == 0 || overlap.height == 0) return false;
  // At threshold 0 the rectangles alone decide, and no shape is locked or drawn.
  if (threshold == 0) return true;

  LockedShape mine(this), theirs(other);
  const KrGRectangle shapes = KrGRectangleIntersection(mine.screen_bounds, theirs.screen_bounds);
  if (IsEmpty(mine.screen_bounds) || IsEmpty(theirs.screen_bounds) || IsEmpty(shapes)) return false;
  const bool mine_solid = mine.shape.kind == kKrObjectShapeSolid;
  const bool theirs_solid = theirs.shape.kind == kKrObjectShapeSolid;
  if (mine_solid && theirs_solid) return true;
  if (mine_solid) return SolidHitsRendered(theirs, shapes, threshold);
  if (theirs_solid) return SolidHitsRendered(mine, shapes, threshold);
  return RenderedHitsRendered(mine, theirs, shapes, threshold);
}
