// What the object and card drawing tests share: the object model's tests'
// fixture with the graphics library, a screen (whose black, white and grey
// the contexts use) and every drawing hook of the rendering layer in place,
// and pixel reads of a context.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/control.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/render/card-drawing.h"
#include "engine/render/control-drawing.h"
#include "engine/render/group-drawing.h"
#include "engine/render/image-drawing.h"
#include "engine/render/object-drawing.h"
#include "engine/render/stack-drawing.h"
#include "engine/render/tests/graphics-context-fixture.h"
#include "engine/runtime/display.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/interface.h"

// What a context holds where the object under test does not draw.
constexpr KrColor kKrTestUnderColor = {0x4040, 0x4040, 0x4040};
constexpr uint32_t kKrTestUnder = 0xFF404040;

// A pixel a test expects at a point, and what it shows there.
struct KrTestProbe {
  int16_t x, y;
  uint32_t pixel;
  const char *what;
};

class KrDrawingTest : public KrObjectTest {
 protected:
  void SetUp() override {
    KrObjectTest::SetUp();
    ASSERT_TRUE(KrGInitialize());
    KrRenderInstallObjectDrawing();
    KrRenderInstallControlDrawing();
    KrRenderInstallCardDrawing();
    KrRenderInstallStackDrawing();
    KrRenderInstallImageDrawing();
    // Groups draw their children.
    KrRenderInstallGroupDrawing();
    KrTheScreen = &screen;
  }
  void TearDown() override {
    KrTheScreen = KrHeadlessScreenGet();
    KrRenderRemoveGroupDrawing();
    KrRenderRemoveImageDrawing();
    KrRenderRemoveStackDrawing();
    KrRenderRemoveCardDrawing();
    KrRenderRemoveControlDrawing();
    KrRenderRemoveObjectDrawing();
    KrLookAndFeel = kKrLookAndFeelMotif;
    KrGFinalize();
    KrObjectTest::TearDown();
  }

  static uint32_t pixel(KrGraphicsContext &context, int32_t x, int32_t y) {
    return KrTestPixel(context.getGContext(), x, y);
  }
  static std::string coverage(KrGraphicsContext &context) { return KrTestCoverage(context.getGContext()); }
  // The control drawn into AREA over the under colour.
  static void drawOverUnder(KrGraphicsContext &context, KrControl &control, KrRectangle area) {
    context.setForeground(kKrTestUnderColor);
    context.fillRect(area, false);
    control.draw(&context, area, false, false);
  }
  // The pixels of a line COUNT long from (X, Y) in steps of (DX, DY): '#'
  // for DOT, '.' for GAP, '?' for anything else.
  static std::string dotsAlong(KrGraphicsContext &context, int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t count,
                               uint32_t dot, uint32_t gap) {
    std::string dots;
    for (int32_t step = 0; step < count; ++step) {
      const uint32_t at = pixel(context, x + step * dx, y + step * dy);
      dots += at == dot ? '#' : at == gap ? '.' : '?';
    }
    return dots;
  }
  // Whether DOTS alternate between dot and gap, leaving out both ends (a
  // corner, or where a dash pattern may start on either).
  static bool alternatesInside(const std::string &dots) {
    if (dots.size() < 4) return false;
    const std::string inner = dots.substr(1, dots.size() - 2);
    for (size_t index = 0; index < inner.size(); ++index) {
      const char want = (index % 2 == 0) == (inner[0] == '#') ? '#' : '.';
      if (inner[index] != want) return false;
    }
    return true;
  }
  // Each side of the box with its edges on columns LEFT and RIGHT and rows
  // TOP and BOTTOM dotted between its corners, DOT and GAP alternating.
  static void expectDottedBox(KrGraphicsContext &context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                              uint32_t dot, uint32_t gap) {
    struct Side {
      const char *name;
      int32_t x, y, dx, dy, count;
    };
    const int32_t width = right - left + 1, height = bottom - top + 1;
    const Side kSides[] = {
        {"top", left, top, 1, 0, width},
        {"bottom", left, bottom, 1, 0, width},
        {"left", left, top, 0, 1, height},
        {"right", right, top, 0, 1, height},
    };
    for (const Side &side : kSides) {
      const std::string dots = dotsAlong(context, side.x, side.y, side.dx, side.dy, side.count, dot, gap);
      EXPECT_TRUE(alternatesInside(dots)) << side.name << ": " << dots;
    }
  }
  static void expectProbes(KrGraphicsContext &context, const std::vector<KrTestProbe> &probes) {
    for (const KrTestProbe &probe : probes)
      EXPECT_EQ(pixel(context, probe.x, probe.y), probe.pixel) << probe.what << " at " << probe.x << ", " << probe.y;
  }

  KrScreen screen;
};

constexpr uint32_t kKrTestRedPixel = 0xFFFF0000;
constexpr uint32_t kKrTestGreenPixel = 0xFF00FF00;
constexpr uint32_t kKrTestBluePixel = 0xFF0000FF;
constexpr uint32_t kKrTestBlackPixel = 0xFF000000;
constexpr uint32_t kKrTestWhitePixel = 0xFFFFFFFF;
