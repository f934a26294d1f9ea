// Scrollbars in a real stack window in the Windows 95 look, painted when
// the window asks and read back from the window's pixels: a progress bar's
// blocks in its hilite colour up to its value over its shadow-coloured
// track, and a vertical scrollbar's raised thumb over its stippled track.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/render/tests/layer-fixture.h"

#include <windows.h>

#include <cstdlib>

#include "engine/objects/scrollbar.h"
#include "engine/render/scrollbar-drawing.h"
#include "engine/win32/stack-paint-win32.h"

namespace {

KrStack *s_shown = nullptr;

LRESULT CALLBACK ScrollbarWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT || s_shown == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  KrWin32PaintStackWindow(window, s_shown);
  return 0;
}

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

class ScrollbarPaintTest : public KrLayerTest {
 protected:
  void SetUp() override {
    KrLayerTest::SetUp();
    KrRenderInstallScrollbarDrawing();
    KrLookAndFeel = kKrLookAndFeelWindows95;
    KrTestSetColor(card, kKrColorBack, {0x3333, 0x3333, 0x3333});
    // 60 x 12 at (2, 2) without a border, half full: blocks 6 wide every 8
    // from x 3 while they start before x 32.
    progress = add<KrProbe<KrScrollbar>>({2, 2, 60, 12});
    progress->setFlag(true, kKrScrollbarFlagProgress);
    colour(progress);
    // 62 x 20 at (2, 26): arrows of 20, the thumb stretched to 8 from x 22.
    plain = add<KrProbe<KrScrollbar>>({2, 26, 62, 20});
    colour(plain);
    card->open();
    KrExecContext context{nullptr, nullptr, nullptr};
    progress->setBorderWidthProp(context, 0);
    progress->setFlag(false, kKrObjectFlagShowBorder);
    progress->setValues(32767.5, 0, 512, 65535);
    plain->setFlag(false, kKrObjectFlagShowBorder);
    plain->setValues(0, 8192, 512, 65535);
  }
  void TearDown() override {
    KrRenderRemoveScrollbarDrawing();
    KrLayerTest::TearDown();
  }
  static void colour(KrScrollbar *bar) {
    KrTestSetColor(bar, kKrColorHilite, {0, 0, 0xFFFF});
    KrTestSetColor(bar, kKrColorShadow, {0x8080, 0x8080, 0});
    KrTestSetColor(bar, kKrColorBack, {0, 0xFFFF, 0});
    KrTestSetColor(bar, kKrColorTop, {0xFFFF, 0xFFFF, 0});
    KrTestSetColor(bar, kKrColorBottom, {0xFFFF, 0, 0xFFFF});
  }

  KrScrollbar *progress = nullptr;
  KrScrollbar *plain = nullptr;
};

TEST_F(ScrollbarPaintTest, AProgressBarAndAScrollbarPaintInTheirWindow) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = ScrollbarWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"KrTestScrollbarPaint";
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, L"KrTestScrollbarPaint", L"scrollbars", WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  s_shown = stack;
  ShowWindow(window, SW_SHOWNA);
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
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
  s_shown = nullptr;
}

}  // namespace
