// The surface a stack window hands to rendering: what the compositor locks
// to put a frame's pixels in. The Windows layer implements it over a
// window's pixel buffer; tests over memory of their own.
#pragma once

#include "graphics/geometry.h"
#include "graphics/image.h"

class KrStackSurface {
 public:
  virtual ~KrStackSurface() = default;

  // Locks the part of the surface the area overlaps for direct writing:
  // r_raster describes those pixels (rows top to bottom, stride positive)
  // and r_locked is that part. False when the surface has no pixel memory
  // or the area misses it. What is locked is shown once unlocked.
  virtual bool lockPixels(KrGIntegerRectangle area, KrGRaster &r_raster, KrGIntegerRectangle &r_locked) = 0;
  virtual void unlockPixels(KrGIntegerRectangle locked, const KrGRaster &raster) = 0;
};
