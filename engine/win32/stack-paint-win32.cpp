// A stack window's paint. The area to paint gets a top-down 32-bit DIB
// section of its own size: a stack with a tile cache has its last frame
// composited into it through the cache's compositor, any other stack is
// drawn into it directly through a graphics context over its bits. The
// bitmap then goes to the window with one BitBlt, so the window never shows
// a half-drawn frame. The tile cache works in device pixels, which here are
// the window's client pixels; the stack's drawing is in window points,
// pixel scale times smaller.
// The engine's headers come first: the Windows headers make "interface" a
// keyword, and its min and max macros would hide the standard ones.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/objects/stack.h"
#include "engine/render/graphics-context.h"
#include "engine/render/stack-surface.h"
#include "engine/render/tile-cache.h"
#include "graphics/region.h"

#include "engine/win32/stack-paint-win32.h"

bool KrWin32PixelSurface::lockPixels(KrGIntegerRectangle area, KrGRaster &r_raster, KrGIntegerRectangle &r_locked) {
  if (!isReady()) return false;
  const KrGIntegerRectangle overlap = KrGIntegerRectangleIntersection(area, m_area);
  if (overlap.width == 0 || overlap.height == 0) return false;
  r_raster = {m_format, overlap.width, overlap.height, m_stride, pixelAt(overlap.x, overlap.y)};
  r_locked = overlap;
  return true;
}

namespace {

// A 32-bit top-down DIB section selected into its own memory context.
struct PaintBitmap {
  HDC memory = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  void *bits = nullptr;
  uint32_t width = 0, height = 0;
};

bool MakePaintBitmap(HDC dc, uint32_t width, uint32_t height, PaintBitmap &r_made) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = LONG(width);
  // Negative: rows top to bottom, as the compositor writes them.
  info.bmiHeader.biHeight = -LONG(height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  PaintBitmap made;
  made.memory = CreateCompatibleDC(dc);
  if (made.memory != nullptr) made.bitmap = CreateDIBSection(made.memory, &info, DIB_RGB_COLORS, &made.bits, nullptr, 0);
  if (made.bitmap != nullptr) made.previous = SelectObject(made.memory, made.bitmap);
  if (made.previous == nullptr) {
    if (made.bitmap != nullptr) DeleteObject(made.bitmap);
    if (made.memory != nullptr) DeleteDC(made.memory);
    return false;
  }
  made.width = width;
  made.height = height;
  r_made = made;
  return true;
}

void FreePaintBitmap(PaintBitmap &x_bitmap) {
  if (x_bitmap.memory == nullptr) return;
  SelectObject(x_bitmap.memory, x_bitmap.previous);
  DeleteObject(x_bitmap.bitmap);
  DeleteDC(x_bitmap.memory);
  x_bitmap = {};
}

// Kept between the main thread's paints: a DIB section made and freed for
// every paint maps and faults in fresh pages each time.
PaintBitmap s_kept;
bool s_kept_in_use = false;
DWORD s_kept_thread = 0;

bool IsPaintable(uint32_t width, uint32_t height) { return width != 0 && height != 0 && width <= 0x7FFF && height <= 0x7FFF; }

// The kept bitmap grown to hold the size, or false when it cannot serve
// (in use, another thread's, or no memory).
bool TakeKeptBitmap(HDC dc, uint32_t width, uint32_t height) {
  if (!IsPaintable(width, height) || s_kept_in_use) return false;
  if (s_kept.memory != nullptr && s_kept_thread != GetCurrentThreadId()) return false;
  if (s_kept.width < width || s_kept.height < height) {
    PaintBitmap grown;
    if (!MakePaintBitmap(dc, (std::max)(width, s_kept.width), (std::max)(height, s_kept.height), grown)) return false;
    FreePaintBitmap(s_kept);
    s_kept = grown;
    s_kept_thread = GetCurrentThreadId();
  }
  s_kept_in_use = true;
  return true;
}

uint32_t AreaWidth(const RECT &area) { return uint32_t(std::max<LONG>(area.right - area.left, 0)); }
uint32_t AreaHeight(const RECT &area) { return uint32_t(std::max<LONG>(area.bottom - area.top, 0)); }

}  // namespace

void KrWin32FreePaintBitmap() {
  if (!s_kept_in_use) FreePaintBitmap(s_kept);
}

KrWin32WindowSurface::KrWin32WindowSurface(HDC dc, const RECT &area)
    : KrWin32WindowSurface(dc, area, TakeKeptBitmap(dc, AreaWidth(area), AreaHeight(area))) {}

KrWin32WindowSurface::KrWin32WindowSurface(HDC dc, const RECT &area, bool kept)
    : KrWin32PixelSurface({area.left, area.top, AreaWidth(area), AreaHeight(area)}, nullptr,
                          (kept ? s_kept.width : AreaWidth(area)) * 4, kKrGRasterFormatOpaque),
      m_kept(kept) {
  const KrGIntegerRectangle &size = getArea();
  if (m_kept) {
    // A fresh bitmap starts black; the kept one is cleared to match.
    for (uint32_t row = 0; row < size.height; ++row)
      std::memset(static_cast<uint8_t *>(s_kept.bits) + size_t(row) * getStride(), 0, size_t(size.width) * 4);
    m_memory = s_kept.memory;
    setBits(s_kept.bits);
    return;
  }
  PaintBitmap own;
  if (!IsPaintable(size.width, size.height) || !MakePaintBitmap(dc, size.width, size.height, own)) return;
  m_memory = own.memory;
  m_bitmap = own.bitmap;
  m_previous = own.previous;
  setBits(own.bits);
}

KrWin32WindowSurface::~KrWin32WindowSurface() {
  if (m_kept) {
    s_kept_in_use = false;
    return;
  }
  if (m_previous != nullptr) SelectObject(m_memory, m_previous);
  if (m_bitmap != nullptr) DeleteObject(m_bitmap);
  if (m_memory != nullptr) DeleteDC(m_memory);
}

bool KrWin32WindowSurface::copyTo(HDC dc) const {
  const KrGIntegerRectangle &area = getArea();
  return isReady() &&
         BitBlt(dc, area.x, area.y, int(area.width), int(area.height), m_memory, 0, 0, SRCCOPY) != 0;
}

namespace {

int16_t Clamp16(double value) { return int16_t(value < -32768 ? -32768 : value > 32767 ? 32767 : value); }

// The stack drawn through a graphics context over the area's pixels: window
// pixels become window points through the pixel scale.
void DrawDirectly(KrStack *stack, KrWin32PixelSurface &surface, const KrGIntegerRectangle &area) {
  KrGraphicsContext drawing(int32_t(area.width), int32_t(area.height), surface.getStride(),
                            surface.pixelAt(area.x, area.y), surface.hasAlpha());
  KrGContext *context = drawing.getGContext();
  const float scale = stack->getPixelScale() > 0 ? stack->getPixelScale() : 1.0f;
  KrGContextTranslateCTM(context, -float(area.x), -float(area.y));
  KrGContextScaleCTM(context, scale, scale);
  const double left = std::floor(area.x / scale), top = std::floor(area.y / scale);
  const double right = std::ceil((double(area.x) + area.width) / scale);
  const double bottom = std::ceil((double(area.y) + area.height) / scale);
  const KrRectangle dirty = {Clamp16(left), Clamp16(top), uint16_t(std::fmin(right - left, 65535)),
                             uint16_t(std::fmin(bottom - top, 65535))};
  stack->renderToContext(context, dirty);
  GdiFlush();
}

bool Composite(KrStack *stack, KrWin32PixelSurface &surface, const KrGIntegerRectangle &area) {
  KrGRegion *region = nullptr;
  if (!KrGRegionCreate(region)) return false;
  const bool made = KrGRegionSetRect(region, area);
  if (made) KrTileCacheComposite(stack->getTileCache(), &surface, region);
  KrGRegionDestroy(region);
  return made;
}

}  // namespace

bool KrWin32RenderStack(KrStack *stack, KrWin32PixelSurface &surface, const KrGIntegerRectangle &area) {
  const KrGIntegerRectangle inside = KrGIntegerRectangleIntersection(area, surface.getArea());
  if (!surface.isReady() || inside.width == 0 || inside.height == 0) return false;
  if (stack->hasTileCache()) return Composite(stack, surface, inside);
  DrawDirectly(stack, surface, inside);
  return true;
}

bool KrWin32PaintStack(KrStack *stack, HDC dc, const RECT &area) {
  KrWin32WindowSurface surface(dc, area);
  return KrWin32RenderStack(stack, surface, surface.getArea()) && surface.copyTo(dc);
}

void KrWin32PaintStackWindow(HWND window, KrStack *stack) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr) return;
  if (paint.rcPaint.right > paint.rcPaint.left && paint.rcPaint.bottom > paint.rcPaint.top)
    KrWin32PaintStack(stack, dc, paint.rcPaint);
  EndPaint(window, &paint);
}
