// Window pixels in memory for the tests that composite frames: a stack
// surface whose area starts at an origin of its own, keeping the locks it
// answers and the unlocks it sees; and a region of one rectangle.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/stack-surface.h"
#include "graphics/region.h"

class MemorySurface : public KrStackSurface {
 public:
  MemorySurface(int32_t x, int32_t y, uint32_t width, uint32_t height, uint32_t fill)
      : area{x, y, width, height}, pixels(size_t(width) * height, fill) {}

  bool lockPixels(KrGIntegerRectangle requested, KrGRaster &r_raster, KrGIntegerRectangle &r_locked) override {
    const KrGIntegerRectangle overlap = KrGIntegerRectangleIntersection(requested, area);
    if (refuse || overlap.width == 0 || overlap.height == 0) return false;
    r_raster = {kKrGRasterFormatOpaque, overlap.width, overlap.height, area.width * 4,
                &pixels[size_t(overlap.y - area.y) * area.width + (overlap.x - area.x)]};
    r_locked = overlap;
    return true;
  }
  void unlockPixels(KrGIntegerRectangle locked, const KrGRaster &) override { unlocked.push_back(locked); }

  uint32_t &at(int32_t x, int32_t y) { return pixels[size_t(y - area.y) * area.width + (x - area.x)]; }

  KrGIntegerRectangle area;
  std::vector<uint32_t> pixels;
  std::vector<KrGIntegerRectangle> unlocked;
  bool refuse = false;
};

// A region of one rectangle for the duration of a test.
struct TestRegion {
  KrGRegion *region = nullptr;
  explicit TestRegion(KrGIntegerRectangle rect) {
    EXPECT_TRUE(KrGRegionCreate(region));
    EXPECT_TRUE(KrGRegionSetRect(region, rect));
  }
  ~TestRegion() { KrGRegionDestroy(region); }
};
