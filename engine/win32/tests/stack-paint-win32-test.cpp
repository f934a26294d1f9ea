// A stack's pixels handed to Windows: painted into a device context through
// a DIB section, drawn directly or composited from the tile cache, and into
// a real window when it asks for a paint, against the same stack drawn
// directly into memory.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/render/tests/layer-fixture.h"

#include <windows.h>

#include <cstring>

#include "engine/win32/stack-paint-win32.h"
#include "engine/win32/tests/stack-window-picture.h"

namespace {

// A 0x00RRGGBB word of a COLORREF.
uint32_t Rgb(COLORREF colour) { return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour); }

class StackPaintTest : public KrLayerTest {
 protected:
  void SetUp() override {
    KrLayerTest::SetUp();
    auto *panel = add<KrPaintedControl>({4, 4, 30, 20});
    panel->outlined = true;
    auto *veil = add<KrPaintedControl>({24, 14, 24, 18});
    veil->colour = {0xCCCC, 0x2020, 0x2020};
    veil->setLayerModeHint(kKrLayerModeDynamic);
    KrTestSetBlendLevel(veil, 50);
    card->open();
    KrGraphicsContext drawn(kWidth, kHeight, true);
    render(stack, drawn);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) expected.push_back(KrTestPixel(drawn.getGContext(), x, y) & 0xFFFFFF);
  }

  // The first pixel of the area whose colour is not the stack's, and the
  // first outside it that is not the fill, as "x,y" ("" for none).
  template <typename Read>
  std::string firstWrong(const RECT &area, uint32_t fill, Read read) {
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
        const uint32_t wanted = inside ? expected[size_t(y) * kWidth + x] : fill;
        if (read(x, y) != wanted) return std::to_string(x) + "," + std::to_string(y);
      }
    return "";
  }

  std::vector<uint32_t> expected;
};

// A memory device context over a DIB section of the size, filled with 0x11
// bytes.
struct MemoryTarget {
  MemoryTarget(int32_t width, int32_t height) : width(width), height(height) {
    HDC screen_dc = GetDC(nullptr);
    dc = CreateCompatibleDC(screen_dc);
    ReleaseDC(nullptr, screen_dc);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(info.bmiHeader), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels = static_cast<uint32_t *>(bits);
    if (bitmap != nullptr) previous = SelectObject(dc, bitmap);
    fill();
  }
  ~MemoryTarget() {
    if (previous != nullptr) SelectObject(dc, previous);
    if (bitmap != nullptr) DeleteObject(bitmap);
    DeleteDC(dc);
  }
  void fill() {
    if (pixels != nullptr) std::memset(pixels, 0x11, size_t(width) * height * 4);
  }
  uint32_t read(int32_t x, int32_t y) const { return pixels[y * width + x] & 0xFFFFFF; }

  int32_t width, height;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  uint32_t *pixels = nullptr;
};

TEST_F(StackPaintTest, ThePaintedAreaHoldsTheStacksPixelsDrawnOrComposited) {
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached);
    if (cached) {
      useTileCache();
      stack->buildTileCacheScene();
    }
    MemoryTarget target(kWidth, kHeight);
    ASSERT_NE(target.pixels, nullptr);
    // One after another, larger and smaller than the last: each holds its
    // own area only, whatever an earlier paint left in the bitmap it used.
    for (const RECT &area : {RECT{8, 4, 48, 34}, RECT{0, 0, kWidth, kHeight}, RECT{30, 20, 34, 23}, RECT{2, 2, 20, 9}}) {
      SCOPED_TRACE(std::to_string(area.left) + "," + std::to_string(area.top));
      target.fill();
      EXPECT_TRUE(KrWin32PaintStack(stack, target.dc, area));
      GdiFlush();
      EXPECT_EQ(firstWrong(area, 0x111111, [&](int32_t x, int32_t y) { return target.read(x, y); }), "");
    }
    // An empty area paints nothing and says so.
    EXPECT_FALSE(KrWin32PaintStack(stack, target.dc, {10, 10, 10, 20}));
  }
}

TEST_F(StackPaintTest, ASurfaceMadeWhileAnotherIsInUseHasItsOwnPixels) {
  MemoryTarget target(kWidth, kHeight);
  ASSERT_NE(target.pixels, nullptr);
  const RECT outer_area = {0, 0, kWidth, kHeight}, inner_area = {4, 4, 40, 30};
  KrWin32WindowSurface outer(target.dc, outer_area);
  ASSERT_TRUE(outer.isReady());
  {
    KrWin32WindowSurface inner(target.dc, inner_area);
    ASSERT_TRUE(inner.isReady());
    EXPECT_NE(inner.pixelAt(4, 4), outer.pixelAt(4, 4));
    ASSERT_TRUE(KrWin32RenderStack(stack, inner, inner.getArea()));
    ASSERT_TRUE(inner.copyTo(target.dc));
  }
  GdiFlush();
  EXPECT_EQ(firstWrong(inner_area, 0x111111, [&](int32_t x, int32_t y) { return target.read(x, y); }), "");
  ASSERT_TRUE(KrWin32RenderStack(stack, outer, outer.getArea()));
  ASSERT_TRUE(outer.copyTo(target.dc));
  GdiFlush();
  EXPECT_EQ(firstWrong(outer_area, 0, [&](int32_t x, int32_t y) { return target.read(x, y); }), "");
}

TEST_F(StackPaintTest, AStackWindowPaintsItsStackWhenAsked) {
  useTileCache();
  stack->buildTileCacheScene();
  HWND window = KrTestShowStackWindow(stack, L"KrTestPaintWindow", kWidth, kHeight);
  ASSERT_NE(window, nullptr);
  HDC dc = GetDC(window);
  EXPECT_EQ(firstWrong({0, 0, kWidth, kHeight}, 0, [&](int32_t x, int32_t y) { return Rgb(GetPixel(dc, x, y)); }),
            "");
  // Nothing is left to paint.
  RECT left = {};
  EXPECT_FALSE(GetUpdateRect(window, &left, FALSE));
  ReleaseDC(window, dc);
  DestroyWindow(window);
  KrTestShownStack = nullptr;
}

}  // namespace
