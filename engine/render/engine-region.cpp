// Engine regions over the graphics library's: the engine's 16-bit rectangles
// are widened to its integer rectangles on the way in.
#include "engine/render/engine-region.h"

#include <new>

#include "graphics/region.h"

class KrRegion {
 public:
  KrGRegion *region = nullptr;
};

namespace {

KrGIntegerRectangle Widen(KrRectangle rectangle) {
  return {rectangle.x, rectangle.y, rectangle.width, rectangle.height};
}

// A region record around a graphics region, which it takes over.
bool Wrap(KrGRegion *region, KrRegion *&r_region) {
  KrRegion *wrapper = new (std::nothrow) KrRegion;
  if (wrapper == nullptr) {
    KrGRegionDestroy(region);
    return false;
  }
  wrapper->region = region;
  r_region = wrapper;
  return true;
}

}  // namespace

bool KrRegionCreate(KrRegion *&r_region) {
  KrGRegion *region;
  return KrGRegionCreate(region) && Wrap(region, r_region);
}

void KrRegionDestroy(KrRegion *region) {
  if (region == nullptr) return;
  KrGRegionDestroy(region->region);
  delete region;
}

bool KrRegionSetEmpty(KrRegion *region) { return KrGRegionSetEmpty(region->region); }

bool KrRegionSetRect(KrRegion *region, KrRectangle rectangle) {
  return KrGRegionSetRect(region->region, Widen(rectangle));
}

bool KrRegionAddRect(KrRegion *region, KrRectangle rectangle) {
  return KrGRegionAddRect(region->region, Widen(rectangle));
}

bool KrRegionCopyWithTransform(const KrRegion *region, KrGAffineTransform transform, KrRegion *&r_copy) {
  KrGRegion *copy;
  return KrGRegionCopyWithTransform(region->region, transform, copy) && Wrap(copy, r_copy);
}

const KrGRegion *KrRegionGetGRegion(const KrRegion *region) { return region->region; }
