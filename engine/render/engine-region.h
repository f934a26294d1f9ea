// Engine regions: sets of device pixels in the engine's rectangles, for the
// window update code, the visual effects and the printing contexts. They are
// the graphics library's regions under the engine's name.
#pragma once

#include "engine/runtime/geometry.h"
#include "graphics/geometry.h"

class KrRegion;
struct KrGRegion;

// A new empty region; false when memory runs out.
[[nodiscard]] bool KrRegionCreate(KrRegion *&r_region);
// Null is allowed.
void KrRegionDestroy(KrRegion *region);
bool KrRegionSetEmpty(KrRegion *region);
// The rectangle replaces the region, or joins it.
bool KrRegionSetRect(KrRegion *region, KrRectangle rectangle);
bool KrRegionAddRect(KrRegion *region, KrRectangle rectangle);
// A new region covering every pixel the transform maps the region's pixels
// onto; false when memory runs out.
[[nodiscard]] bool KrRegionCopyWithTransform(const KrRegion *region, KrGAffineTransform transform,
                                             KrRegion *&r_copy);
// The graphics library's region, to clip a graphics context with.
const KrGRegion *KrRegionGetGRegion(const KrRegion *region);
