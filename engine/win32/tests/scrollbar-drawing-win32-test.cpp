// Scrollbars in a real stack window in the Windows 95 look, painted when
// the window asks and read back from the window's pixels: a progress bar's
// blocks in its hilite colour up to its value over its shadow-coloured
// track, and a horizontal scrollbar's raised thumb over its stippled track;
// then a window of every style against scrollbar-drawing-reference.png.
//
// The reference is the window's own picture, written by window-reference.sh
// (scrollbar-drawing-win32-test scrollbar-drawing-reference.png) and checked
// by eye at 8x zoom: on the left a vertical scrollbar with its lowered
// two-pixel border, boxed up and down arrows, grey-and-white stippled track
// and raised thumb near the top; on the right, from the top, a progress bar
// half filled with blue blocks over its olive track, a horizontal scrollbar
// with its left and right arrows and its thumb a third along, and a scale
// with its four-line track, its pentagon thumb pointing down at a quarter of
// the range and five inner ticks below it between the two longer end ticks.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/render/tests/layer-fixture.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/objects/scrollbar.h"
#include "engine/render/scrollbar-drawing.h"
#include "engine/win32/tests/stack-window-picture.h"

namespace {

uint32_t Rgb(COLORREF colour) { return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour); }

// Within a few steps a channel: the window's pixel format may round.
bool Near(uint32_t drawn, uint32_t wanted) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((drawn >> shift) & 0xFF) - int((wanted >> shift) & 0xFF)) > 4) return false;
  return true;
}

constexpr uint32_t kHilite = 0x0000FF;
constexpr uint32_t kShadow = 0x808000;
constexpr uint32_t kFace = 0x00FF00;
constexpr uint32_t kTop = 0xFFFF00;
constexpr uint32_t kGrey = 0x808080;

// The Windows 95 look over a dark card, the bars in colours of their own.
class ScrollbarWindowTest : public KrLayerTest {
 protected:
  void SetUp() override {
    KrLayerTest::SetUp();
    KrRenderInstallScrollbarDrawing();
    KrLookAndFeel = kKrLookAndFeelWindows95;
    KrTestSetColor(card, kKrColorBack, {0x3333, 0x3333, 0x3333});
  }
  void TearDown() override {
    KrRenderRemoveScrollbarDrawing();
    KrLayerTest::TearDown();
  }
  KrScrollbar *bar(KrRectangle rectangle, uint32_t style_flag) {
    KrScrollbar *made = add<KrProbe<KrScrollbar>>(rectangle);
    made->setFlag(true, style_flag);
    KrTestSetColor(made, kKrColorHilite, {0, 0, 0xFFFF});
    KrTestSetColor(made, kKrColorShadow, {0x8080, 0x8080, 0});
    KrTestSetColor(made, kKrColorBack, {0, 0xFFFF, 0});
    KrTestSetColor(made, kKrColorTop, {0xFFFF, 0xFFFF, 0});
    KrTestSetColor(made, kKrColorBottom, {0xFFFF, 0, 0xFFFF});
    return made;
  }
  // Without a border, half full.
  static void halfFullProgress(KrScrollbar *progress) {
    KrExecContext context{nullptr, nullptr, nullptr};
    progress->setBorderWidthProp(context, 0);
    progress->setFlag(false, kKrObjectFlagShowBorder);
    progress->setValues(32767.5, 0, 512, 65535);
  }
};

TEST_F(ScrollbarWindowTest, AProgressBarAndAScrollbarPaintInTheirWindow) {
  // 60 x 12 at (2, 2): blocks 6 wide every 8 from x 3 while they start
  // before x 32.
  KrScrollbar *progress = bar({2, 2, 60, 12}, kKrScrollbarFlagProgress);
  // 62 x 20 at (2, 26): arrows of 20, the thumb stretched to 8 from x 22.
  KrScrollbar *plain = bar({2, 26, 62, 20}, 0);
  card->open();
  halfFullProgress(progress);
  plain->setFlag(false, kKrObjectFlagShowBorder);
  plain->setValues(0, 8192, 512, 65535);
  HWND window = KrTestShowStackWindow(stack, L"KrTestScrollbarPaint", kWidth, kHeight);
  ASSERT_NE(window, nullptr);
  HDC dc = GetDC(window);
  struct Probe {
    int x, y;
    uint32_t pixel;
    const char *what;
  };
  const Probe kProbes[] = {
      {3, 7, kHilite, "the first block"},
      {8, 7, kHilite, "its last column"},
      {9, 7, kShadow, "the gap between blocks"},
      {32, 7, kHilite, "the last block runs past the middle"},
      {50, 7, kShadow, "the unfilled track"},
      {26, 36, kFace, "the thumb's face"},
      {26, 26, kGrey, "the thumb's outer raised edge"},
      {26, 27, kTop, "its inner raised edge"},
  };
  for (const Probe &probe : kProbes) {
    const uint32_t drawn = Rgb(GetPixel(dc, probe.x, probe.y));
    EXPECT_TRUE(Near(drawn, probe.pixel)) << probe.what << " at " << probe.x << ", " << probe.y << ": " << std::hex
                                          << drawn;
  }
  const uint32_t track = Rgb(GetPixel(dc, 45, 36));
  EXPECT_FALSE(Near(track, 0x333333)) << "the track is drawn: " << std::hex << track;
  EXPECT_TRUE(Near(Rgb(GetPixel(dc, 1, 1)), 0x333333)) << "the card around them";
  ReleaseDC(window, dc);
  DestroyWindow(window);
  KrTestShownStack = nullptr;
}

// The four bars the reference shows, opened as a stack window opens them
// (plain bars take border width 2).
TEST_F(ScrollbarWindowTest, EveryStyleDrawsAsTheReferenceShows) {
  KrScrollbar *vertical = bar({2, 2, 14, 44}, 0);
  KrScrollbar *progress = bar({20, 2, 42, 10}, kKrScrollbarFlagProgress);
  KrScrollbar *horizontal = bar({20, 14, 42, 12}, 0);
  KrScrollbar *scale = bar({20, 28, 42, 18}, kKrScrollbarFlagScale);
  card->open();
  halfFullProgress(progress);
  vertical->setValues(4000, 8192, 512, 65535);
  horizontal->setValues(20000, 16384, 512, 65535);
  scale->setFlag(false, kKrObjectFlagShowBorder);
  // 0 to 100 by pages of 20 (the page increment follows the thumb size
  // here): six intervals.
  scale->setValues(25, 20, 0, 100);
  HWND window = KrTestShowStackWindow(stack, L"KrTestScrollbarPaint", kWidth, kHeight);
  ASSERT_NE(window, nullptr);
  const std::vector<uint32_t> drawn = KrTestReadWindow(window, kWidth, kHeight);
  DestroyWindow(window);
  KrTestShownStack = nullptr;
  // A few pixels may differ along the thumb's slanted edges.
  KrTestExpectReference(drawn, kWidth, kHeight, KR_WIN32_TESTS_DIR "/scrollbar-drawing-reference.png", 4, 6);
}

}  // namespace
