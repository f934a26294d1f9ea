// What the graphics context tests share: the foundation and the graphics
// library started around each test, pixel reads of a context, and the
// current path of a graphics-library context written out as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/render/graphics-context.h"
#include "engine/runtime/headless-screen.h"
#include "foundation/tests/foundation-fixture.h"

class GraphicsContextTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTheScreen = KrHeadlessScreenGet();
    ASSERT_TRUE(KrGInitialize());
  }
  void TearDown() override {
    KrGFinalize();
    KrFoundationTest::TearDown();
  }
};

inline uint32_t KrTestPixel(KrGContext *context, int32_t x, int32_t y) {
  const uint32_t *pixels = static_cast<const uint32_t *>(KrGContextGetPixelPtr(context));
  return pixels[size_t(y) * KrGContextGetWidth(context) + x];
}

inline uint32_t KrTestAlpha(uint32_t pixel) { return pixel >> 24; }

// The rows of the context as one line each: '#' for an opaque pixel, '+' for
// a partly covered one, '.' for an empty one.
inline std::string KrTestCoverage(KrGContext *context) {
  std::string text;
  for (int32_t y = 0; y < KrGContextGetHeight(context); ++y) {
    for (int32_t x = 0; x < KrGContextGetWidth(context); ++x) {
      const uint32_t alpha = KrTestAlpha(KrTestPixel(context, x, y));
      text += alpha == 255 ? '#' : alpha == 0 ? '.' : '+';
    }
    text += '\n';
  }
  return text;
}

// The context's current path as "M x y L x y C x y x y x y Z".
inline std::string KrTestPathText(KrGContext *context) {
  KrGPath *path = nullptr;
  KrGContextCopyPath(context, path);
  std::string text;
  auto callback = [](void *out, uint32_t command, const KrGPoint *points, uint32_t count) {
    std::string &line = *static_cast<std::string *>(out);
    if (command == kKrGPathCommandEnd) return true;
    static const char kLetters[] = " MLCQZ";
    if (!line.empty()) line += ' ';
    line += command < 6 ? kLetters[command] : '?';
    for (uint32_t index = 0; index < count; ++index) {
      char number[64];
      std::snprintf(number, sizeof number, " %g %g", points[index].x, points[index].y);
      line += number;
    }
    return true;
  };
  if (path != nullptr) {
    EXPECT_TRUE(KrGPathIterate(path, callback, &text));
  }
  KrGPathRelease(path);
  return text;
}
