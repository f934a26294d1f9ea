// A graphic's gradient handed to the graphics context as it is, checked by
// the pixels of the rectangle it fills.
#include <gtest/gtest.h>

#include "engine/objects/gradient.h"
#include "engine/render/graphics-context.h"
#include "engine/render/tests/graphics-context-fixture.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

class GradientFillTest : public GraphicsContextTest {};

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

TEST_F(GradientFillTest, ALinearRampRunsAlongItsAxis) {
  // Red at the left edge to blue at the right, across a 64 x 8 rectangle.
  KrGradient *gradient;
  ASSERT_TRUE(KrGradientCreate({0, 0, 64, 8}, gradient));
  gradient->from = {0, 0};
  gradient->to = {64, 0};
  gradient->via = {0, 8};
  KrGradientStop *stops;
  uint32_t count;
  bool valid;
  ASSERT_TRUE(KrGradientParseRamp(KrSTR("0,255,0,0\n1,0,0,255"), stops, count, valid));
  ASSERT_TRUE(valid);
  KrMemoryDeleteArray(gradient->stops);
  gradient->stops = stops;
  gradient->stop_count = uint8_t(count);

  KrGraphicsContext gc(64, 8, true);
  gc.setGradient(gradient);
  gc.fillRect({0, 0, 64, 8}, false);
  KrGContext *c = gc.getGContext();
  for (int32_t x = 0; x < 64; x += 7) {
    const uint32_t pixel = KrTestPixel(c, x, 4);
    EXPECT_EQ(KrTestAlpha(pixel), 255u) << x;
    // The ramp's position at the pixel's centre, within the rounding of
    // the library's lookup.
    const double t = (x + 0.5) / 64;
    EXPECT_NEAR(Channel(pixel, 16), 255 * (1 - t), 6) << x;
    EXPECT_NEAR(Channel(pixel, 0), 255 * t, 6) << x;
    EXPECT_EQ(Channel(pixel, 8), 0u) << x;
    // Nothing changes down the rectangle: the ramp runs across it.
    EXPECT_EQ(KrTestPixel(c, x, 0), pixel) << x;
    EXPECT_EQ(KrTestPixel(c, x, 7), pixel) << x;
  }

  // Kind none paints with the plain fill again.
  gradient->kind = kKrGradientKindNone;
  KrGraphicsContext plain(4, 4, true);
  plain.setForeground({0, 0xFFFF, 0});
  plain.setGradient(gradient);
  plain.fillRect({0, 0, 4, 4}, false);
  EXPECT_EQ(KrTestPixel(plain.getGContext(), 2, 2), 0xFF00FF00u);
  KrGradientDestroy(gradient);
}

}  // namespace
