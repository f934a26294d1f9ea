// What the drawing tests share: the library started around each test, a
// context holder, pixel reads, and comparison with kept reference images.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graphics/context.h"

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(KrGInitialize()); }
  void TearDown() override { KrGFinalize(); }
};

// Owns one context for a test's length.
struct Context {
  KrGContext *c = nullptr;
  Context(int32_t width, int32_t height, bool has_alpha = true) {
    EXPECT_TRUE(KrGContextCreate(width, height, has_alpha, c));
  }
  ~Context() { KrGContextRelease(c); }
  uint32_t Pixel(int32_t x, int32_t y) const {
    const uint32_t *pixels = static_cast<const uint32_t *>(KrGContextGetPixelPtr(c));
    return pixels[size_t(y) * KrGContextGetWidth(c) + x];
  }
  void FillRect(KrGRectangle r) {
    KrGContextAddRectangle(c, r);
    KrGContextFill(c);
  }
};

// Own one image or paint reference for a test's length.
struct Image {
  KrGImage *i = nullptr;
  ~Image() { KrGImageRelease(i); }
};

struct Paint {
  KrGPaint *p = nullptr;
  ~Paint() { KrGPaintRelease(p); }
};

inline uint32_t Alpha(uint32_t pixel) { return pixel >> 24; }
inline uint32_t Red(uint32_t pixel) { return (pixel >> 16) & 0xff; }
inline uint32_t Green(uint32_t pixel) { return (pixel >> 8) & 0xff; }
inline uint32_t Blue(uint32_t pixel) { return pixel & 0xff; }

// Every channel of a and b within the tolerance.
inline bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance) return false;
  return true;
}

#define EXPECT_PIXEL_NEAR(actual, expected, tolerance)                                                     \
  EXPECT_PRED3(Near, actual, expected, tolerance) << std::hex << "0x" << (actual) << " vs 0x" << (expected)

#ifdef KR_GRAPHICS_REFERENCE_DIR
// Compares the context's pixels with a kept PNG, channel by channel within
// the tolerance. A missing reference (or KR_GRAPHICS_UPDATE_REFERENCES set)
// writes it instead, to be looked at once and kept in the repository.
inline void ExpectMatchesReference(const Context &context, const std::string &name, int tolerance) {
  std::string path = std::string(KR_GRAPHICS_REFERENCE_DIR) + "/" + name + ".png";
  int32_t width = KrGContextGetWidth(context.c), height = KrGContextGetHeight(context.c);
  cairo_surface_t *drawn = cairo_image_surface_create_for_data(
      static_cast<unsigned char *>(KrGContextGetPixelPtr(context.c)), CAIRO_FORMAT_ARGB32, width, height, width * 4);
  cairo_surface_t *kept = cairo_image_surface_create_from_png(path.c_str());
  if (std::getenv("KR_GRAPHICS_UPDATE_REFERENCES") != nullptr || cairo_surface_status(kept) != CAIRO_STATUS_SUCCESS) {
    ASSERT_EQ(cairo_surface_write_to_png(drawn, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
    ADD_FAILURE() << "wrote the reference " << path << "; look at it and keep it";
  } else {
    ASSERT_EQ(cairo_image_surface_get_width(kept), width);
    ASSERT_EQ(cairo_image_surface_get_height(kept), height);
    cairo_surface_flush(kept);
    const uint8_t *expected = cairo_image_surface_get_data(kept);
    int stride = cairo_image_surface_get_stride(kept);
    int differing = 0;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        uint32_t e = reinterpret_cast<const uint32_t *>(expected + size_t(y) * stride)[x];
        if (!Near(context.Pixel(x, y), e, tolerance) && differing++ < 5)
          ADD_FAILURE() << name << " differs at (" << x << ", " << y << "): 0x" << std::hex << context.Pixel(x, y)
                        << " vs 0x" << e;
      }
    EXPECT_EQ(differing, 0) << name;
  }
  cairo_surface_destroy(kept);
  cairo_surface_destroy(drawn);
}
#endif
