// What the object and card drawing tests share: the object model's tests'
// fixture with the graphics library, a screen (whose black, white and grey
// the contexts use) and every drawing hook of the rendering layer in place,
// and pixel reads of a context.
#pragma once

#include <gtest/gtest.h>

#include <string>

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

  KrScreen screen;
};

constexpr uint32_t kKrTestRedPixel = 0xFFFF0000;
constexpr uint32_t kKrTestGreenPixel = 0xFF00FF00;
constexpr uint32_t kKrTestBluePixel = 0xFF0000FF;
constexpr uint32_t kKrTestBlackPixel = 0xFF000000;
constexpr uint32_t kKrTestWhitePixel = 0xFFFFFFFF;
