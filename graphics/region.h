// Areas of the integer pixel grid made of rectangles kept as non-overlapping
// bands: redraw's dirty areas and the clips taken from them. Null operands are
// tolerated: queries answer empty, changes answer false.
#pragma once

#include "graphics/geometry.h"

struct KrGRegion;

using KrGRegionIterateCallback = bool (*)(void *context, KrGIntegerRectangle rect);

[[nodiscard]] bool KrGRegionCreate(KrGRegion *&r_region);
void KrGRegionDestroy(KrGRegion *region);
[[nodiscard]] bool KrGRegionCopy(const KrGRegion *region, KrGRegion *&r_copy);
bool KrGRegionIsEmpty(const KrGRegion *region);
KrGIntegerRectangle KrGRegionGetBounds(const KrGRegion *region);
bool KrGRegionSetEmpty(KrGRegion *region);
bool KrGRegionSetRect(KrGRegion *region, KrGIntegerRectangle rect);
bool KrGRegionSetRegion(KrGRegion *region, const KrGRegion *other);
bool KrGRegionAddRect(KrGRegion *region, KrGIntegerRectangle rect);
bool KrGRegionAddRegion(KrGRegion *region, const KrGRegion *other);
bool KrGRegionIntersectRect(KrGRegion *region, KrGIntegerRectangle rect);
bool KrGRegionIntersectRegion(KrGRegion *region, const KrGRegion *other);
bool KrGRegionOffset(KrGRegion *region, int32_t dx, int32_t dy);
bool KrGRegionIterate(const KrGRegion *region, KrGRegionIterateCallback callback, void *context);
[[nodiscard]] bool KrGRegionCopyWithTransform(const KrGRegion *region, KrGAffineTransform transform,
                                              KrGRegion *&r_copy);

// The per-rectangle step of a transformed copy: unions the smallest integer
// rectangle holding the mapped rectangle into the destination.
struct KrGRegionTransformContext {
  KrGRegion *destination;
  KrGAffineTransform transform;
};
bool KrGRegionAddTransformedRect(void *context, KrGIntegerRectangle rect);
