// Scrollbars drawn in real pixels: the progress bar's blocks, the plain
// bar's track, arrows and thumb in the Windows 95 and Motif looks, the
// scale's pentagon thumb and ticks, the value text's room, and the native
// theme asked for the bar's part with its values.
#include "engine/render/scrollbar-drawing.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/objects/scrollbar.h"
#include "engine/render/tests/drawing-fixture.h"
#include "engine/runtime/tests/native-theme-stand-in.h"
#include "engine/runtime/theme.h"

namespace {

constexpr KrColor kBack = {0, 0xFFFF, 0};
constexpr KrColor kHilite = {0, 0, 0xFFFF};
constexpr KrColor kTop = {0xFFFF, 0xFFFF, 0};
constexpr KrColor kBottom = {0xFFFF, 0, 0xFFFF};
constexpr KrColor kShadow = {0x8080, 0x8080, 0};
constexpr KrColor kBorder = {0, 0xFFFF, 0xFFFF};
constexpr uint32_t kBackPixel = 0xFF00FF00;
constexpr uint32_t kHilitePixel = 0xFF0000FF;
constexpr uint32_t kTopPixel = 0xFFFFFF00;
constexpr uint32_t kShadowPixel = 0xFF808000;
constexpr uint32_t kBorderPixel = 0xFF00FFFF;
// The context's screen grey and white.
constexpr uint32_t kGreyPixel = 0xFF808080;
constexpr uint32_t kWhitePixel = kKrTestWhitePixel;

// A theme that draws the parts it supports as a black fill and keeps what
// it was handed.
class RecordingTheme : public KrTestNativeTheme {
 public:
  bool isWidgetSupported(uint32_t part) override { return part == supported; }
  bool drawWidget(KrDrawingContext *context, const KrThemeWidgetRecord &info, KrRectangle rectangle) override {
    drawn.push_back(info.part);
    values = *static_cast<const KrScrollbarValues *>(info.data);
    context->setForeground(*context->getBlack());
    context->fillRect(rectangle, false);
    return true;
  }
  uint32_t supported = 0;
  std::vector<uint32_t> drawn;
  KrScrollbarValues values = {};
};

class ScrollbarDrawingTest : public KrDrawingTest {
 protected:
  void SetUp() override {
    KrDrawingTest::SetUp();
    KrRenderInstallScrollbarDrawing();
    KrLookAndFeel = kKrLookAndFeelWindows95;
    bar = new KrProbe<KrScrollbar>(&alive);
    KrTestSetColor(bar, kKrColorBack, kBack);
    KrTestSetColor(bar, kKrColorHilite, kHilite);
    KrTestSetColor(bar, kKrColorTop, kTop);
    KrTestSetColor(bar, kKrColorBottom, kBottom);
    KrTestSetColor(bar, kKrColorShadow, kShadow);
    KrTestSetColor(bar, kKrColorBorder, kBorder);
  }
  void TearDown() override {
    KrCurrentTheme = nullptr;
    delete bar;
    KrRenderRemoveScrollbarDrawing();
    KrDrawingTest::TearDown();
  }
  void drawInto(KrGraphicsContext &context, KrRectangle area) {
    drawOverUnder(context, *bar, area);
  }
  KrScrollbar *bar = nullptr;
};

// 100 x 20 without a border at half its range: the fill area is 98 x 18
// from (5, 5), blocks 12 wide every 14 while a block starts before 5 + 49.
TEST_F(ScrollbarDrawingTest, AProgressBarFillsBlocksUpToItsValue) {
  bar->setFlag(true, kKrScrollbarFlagProgress);
  bar->setFlag(false, kKrObjectFlagShowBorder);
  KrExecContext exec{nullptr, nullptr, nullptr};
  bar->setBorderWidthProp(exec, 0);
  bar->setRectangle({4, 4, 100, 20});
  bar->setValues(32767.5, 0, 512, 65535);
  KrGraphicsContext context(110, 28, true);
  drawInto(context, {0, 0, 110, 28});
  expectProbes(context, {{5, 10, kHilitePixel, "first block"},
                         {16, 10, kHilitePixel, "its last column"},
                         {17, 10, kShadowPixel, "the gap"},
                         {19, 10, kHilitePixel, "second block"},
                         {58, 10, kHilitePixel, "the fourth block runs past the middle"},
                         {59, 10, kShadowPixel, "after the last block"},
                         {4, 10, kShadowPixel, "the track's edge"},
                         {2, 2, kKrTestUnder, "outside"}});
}

// A vertical bar 20 x 100 at (4, 4) without a border: arrows of 20, the
// track 61 long, the thumb stretched to 8 from y 24.
TEST_F(ScrollbarDrawingTest, APlainBarDrawsItsTrackArrowsAndThumb) {
  struct Case {
    const char *what;
    uint16_t look;
    std::vector<KrTestProbe> probes;
  };
  const Case kCases[] = {
      {"Windows 95",
       kKrLookAndFeelWindows95,
       {{14, 27, kBackPixel, "the thumb's face"},
        {4, 27, kGreyPixel, "the thumb's outer raised edge"},
        {5, 27, kTopPixel, "its inner raised edge"},
        {14, 60, kWhitePixel, "the stippled track's white"},
        {15, 60, kGreyPixel, "the stippled track's grey"}}},
      {"Motif",
       kKrLookAndFeelMotif,
       {{14, 27, kBackPixel, "the thumb's face"}, {14, 60, kShadowPixel, "the track"}}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    KrLookAndFeel = c.look;
    bar->setFlag(false, kKrObjectFlagShowBorder);
    bar->setRectangle({4, 4, 20, 100});
    bar->setValues(0, 8192, 512, 65535);
    KrGraphicsContext context(28, 108, true);
    drawInto(context, {0, 0, 28, 108});
    expectProbes(context, c.probes);
    if (c.look == kKrLookAndFeelWindows95) {
      EXPECT_NE(pixel(context, 14, 14), kKrTestUnder) << "the up arrow's box";
    }
  }
}

TEST_F(ScrollbarDrawingTest, ABorderIsLoweredWithThreeDAndPlainWithout) {
  KrLookAndFeel = kKrLookAndFeelMotif;
  bar->setRectangle({4, 4, 20, 100});
  bar->setValues(0, 8192, 512, 65535);
  KrGraphicsContext flat(28, 108, true);
  bar->setFlag(false, kKrObjectFlagThreeD);
  drawInto(flat, {0, 0, 28, 108});
  EXPECT_EQ(pixel(flat, 4, 60), kBorderPixel);
  KrGraphicsContext lowered(28, 108, true);
  bar->setFlag(true, kKrObjectFlagThreeD);
  drawInto(lowered, {0, 0, 28, 108});
  EXPECT_NE(pixel(lowered, 4, 60), kBorderPixel);
  EXPECT_NE(pixel(lowered, 4, 60), kKrTestUnder);
}

// A horizontal scale 200 x 24 in the Windows 95 look: a 10 x 18 pentagon
// thumb over a four-line track, ticks below it.
TEST_F(ScrollbarDrawingTest, AWindowsScaleDrawsItsPentagonAndTicks) {
  bar->setFlag(true, kKrScrollbarFlagScale);
  bar->setFlag(false, kKrObjectFlagShowBorder);
  bar->setRectangle({0, 0, 200, 34});
  bar->setValues(0, 0, 0, 100);
  KrExecContext context_exec{nullptr, nullptr, nullptr};
  KrAutoValue<__KrString> ten(KrTestString("10"));
  ASSERT_TRUE(bar->setStringProp(context_exec, 0, kKrPropertyPageinc, false, ten.get()));
  KrGraphicsContext context(200, 40, true);
  drawInto(context, {0, 0, 200, 40});
  KrRectangle thumb;
  bar->getThumbRect(thumb, 0);
  EXPECT_EQ(thumb.width, 11);
  EXPECT_EQ(thumb.height, 20);
  EXPECT_EQ(pixel(context, thumb.x + thumb.width / 2, thumb.y + 6), kShadowPixel) << "the thumb's face";
  // Ticks 3 long below the thumb at x0 + 5 + 190 * i / 11.
  const int16_t tick_y = int16_t(thumb.y + thumb.height + 2);
  EXPECT_EQ(pixel(context, 5 + 190 * 3 / 11, tick_y + 1), kKrTestBlackPixel) << "an inner tick";
  EXPECT_EQ(pixel(context, 5 + 190 * 3 / 11, tick_y + 3), kKrTestUnder) << "inner ticks are 3 long";
  EXPECT_EQ(pixel(context, 5, tick_y + 3), kKrTestBlackPixel) << "the end ticks are 4 long";
  EXPECT_EQ(pixel(context, 5 + 190 * 3 / 11 + 3, tick_y + 1), kKrTestUnder) << "between ticks";
}

// A page step equal to the line step gives one interval: the end ticks
// alone.
TEST_F(ScrollbarDrawingTest, AScaleWithEqualStepsDrawsOnlyItsEndTicks) {
  bar->setFlag(true, kKrScrollbarFlagScale);
  bar->setFlag(false, kKrObjectFlagShowBorder);
  bar->setRectangle({0, 0, 200, 34});
  bar->setValues(0, 10, 10, 100);
  KrGraphicsContext context(200, 40, true);
  drawInto(context, {0, 0, 200, 40});
  KrRectangle thumb;
  bar->getThumbRect(thumb, 0);
  const int16_t tick_y = int16_t(thumb.y + thumb.height + 2);
  for (int16_t x = 6; x < 195; ++x) ASSERT_EQ(pixel(context, x, tick_y + 1), kKrTestUnder) << "no inner tick at " << x;
  EXPECT_EQ(pixel(context, 5, tick_y + 3), kKrTestBlackPixel) << "the left end tick";
  EXPECT_EQ(pixel(context, 195, tick_y + 3), kKrTestBlackPixel) << "the right end tick";
}

// In the Macintosh look a bar with nothing to scroll is inactive: a light
// grey track without a thumb between bare arrows.
TEST_F(ScrollbarDrawingTest, AMacintoshBarWithNothingToScrollIsDrawnInactive) {
  KrLookAndFeel = kKrLookAndFeelMacintosh;
  bar->setRectangle({4, 4, 20, 100});
  bar->setValues(0, 65535, 512, 65535);
  ASSERT_TRUE(bar->isInactive());
  KrGraphicsContext context(28, 108, true);
  drawInto(context, {0, 0, 28, 108});
  for (int16_t y : {30, 54, 78}) EXPECT_EQ(pixel(context, 14, y), 0xFFE8E8E8) << "the light grey track at " << y;
  EXPECT_EQ(pixel(context, 4, 54), kKrTestBlackPixel) << "the one-pixel border";
}

TEST_F(ScrollbarDrawingTest, TheThemeDrawsThePartsItSupports) {
  RecordingTheme theme;
  KrCurrentTheme = &theme;
  bar->setRectangle({4, 4, 20, 100});
  bar->setValues(300, 100, 10, 1000);
  theme.supported = kKrThemePartScrollbar;
  KrGraphicsContext context(28, 108, true);
  drawInto(context, {0, 0, 28, 108});
  ASSERT_EQ(theme.drawn, std::vector<uint32_t>{kKrThemePartScrollbar});
  EXPECT_EQ(theme.values.position, 300);
  EXPECT_EQ(theme.values.end, 1000);
  EXPECT_EQ(pixel(context, 14, 50), kKrTestBlackPixel);

  theme.drawn.clear();
  theme.supported = kKrThemePartProgressBar;
  KrGraphicsContext by_hand(28, 108, true);
  drawInto(by_hand, {0, 0, 28, 108});
  EXPECT_TRUE(theme.drawn.empty()) << "a part it does not support is drawn by hand";
  EXPECT_NE(pixel(by_hand, 14, 50), kKrTestBlackPixel);
}

}  // namespace
