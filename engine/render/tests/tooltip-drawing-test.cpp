// The tooltip window drawn in real pixels: its background inside a border
// of 1 and its lines 4 pixels in, each baseline a line height plus 3 below
// the one before; a theme that draws the background takes the border away.
#include "engine/render/tooltip-drawing.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/objects/tooltip-stack.h"
#include "engine/render/tests/drawing-fixture.h"
#include "engine/render/tests/font-stand-in.h"
#include "engine/render/tests/tooltip-theme.h"

namespace {

constexpr KrColor kBack = {0xFFFF, 0xFFFF, 0xCFCF};
constexpr KrColor kBorder = {0, 0, 0xFFFF};
constexpr uint32_t kBackPixel = 0xFFFFFFCF;

class TooltipDrawingTest : public KrDrawingTest {
 protected:
  void SetUp() override {
    KrDrawingTest::SetUp();
    KrRenderInstallTooltipDrawing();
    fonts = std::make_unique<KrTestFontStandIn>();
    ASSERT_NE(fonts->font(), nullptr);
    tip = new KrTooltipStack();
    KrTestSetColor(tip, kKrColorBack, kBack);
    KrTestSetColor(tip, kKrColorBorder, kBorder);
  }
  void TearDown() override {
    delete tip;
    fonts.reset();
    KrCurrentTheme = nullptr;
    KrRenderRemoveTooltipDrawing();
    KrDrawingTest::TearDown();
  }
  void drawInto(KrGraphicsContext &context, const char *text) {
    context.setForeground(kKrTestUnderColor);
    context.fillRect({0, 0, 60, 30}, false);
    KrAutoValue<__KrString> lines(KrTestString(text));
    KrTestFontStandIn::drawn().clear();
    KrTheTooltipDrawingHooks.draw_tip(tip, &context, {0, 0, 40, 28}, lines.get(), fonts->font());
  }

  std::unique_ptr<KrTestFontStandIn> fonts;
  KrTooltipStack *tip = nullptr;
};

TEST_F(TooltipDrawingTest, TheTipFillsItsBackgroundInsideABorderAndDrawsEachLine) {
  KrGraphicsContext context(60, 30, true);
  drawInto(context, "One\nTwo\n\nFour");
  // The stand-in font is 3 up and 1 down: lines 4 high, 3 apart (an empty
  // line draws nothing, and takes its place).
  const std::vector<KrTestDrawnText> lines = {{u"One", 4, 4, false}, {u"Two", 4, 11, false}, {u"Four", 4, 25, false}};
  EXPECT_EQ(KrTestFontStandIn::drawn(), lines);
  EXPECT_EQ(pixel(context, 0, 10), kKrTestBluePixel) << "left border";
  EXPECT_EQ(pixel(context, 39, 10), kKrTestBluePixel) << "right border";
  EXPECT_EQ(pixel(context, 20, 0), kKrTestBluePixel) << "top border";
  EXPECT_EQ(pixel(context, 20, 27), kKrTestBluePixel) << "bottom border";
  EXPECT_EQ(pixel(context, 20, 12), kBackPixel);
  EXPECT_EQ(pixel(context, 1, 1), kBackPixel);
  EXPECT_EQ(pixel(context, 40, 10), kKrTestUnder) << "nothing outside the tip";
}

TEST_F(TooltipDrawingTest, AThemeThatDrawsTheBackgroundLeavesNoBorder) {
  KrTestTooltipTheme theme;
  KrCurrentTheme = &theme;
  KrGraphicsContext context(60, 30, true);
  drawInto(context, "Themed");
  EXPECT_EQ(pixel(context, 0, 10), kKrTestGreenPixel);
  EXPECT_EQ(pixel(context, 20, 12), kKrTestGreenPixel);
  const std::vector<KrTestDrawnText> lines = {{u"Themed", 4, 4, false}};
  EXPECT_EQ(KrTestFontStandIn::drawn(), lines);
}

}  // namespace
