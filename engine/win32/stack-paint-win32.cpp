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

KrWin32WindowSurface::KrWin32WindowSurface(HDC dc, const RECT &area)
    : KrWin32PixelSurface({area.left, area.top, uint32_t(std::max<LONG>(area.right - area.left, 0)),
                           uint32_t(std::max<LONG>(area.bottom - area.top, 0))},
                          nullptr, uint32_t(std::max<LONG>(area.right - area.left, 0)) * 4, kKrGRasterFormatOpaque) {
  const KrGIntegerRectangle &size = getArea();
  if (size.width == 0 || size.height == 0 || size.width > 0x7FFF || size.height > 0x7FFF) return;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = LONG(size.width);
  // Negative: rows top to bottom, as the compositor writes them.
  info.bmiHeader.biHeight = -LONG(size.height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  m_memory = CreateCompatibleDC(dc);
  if (m_memory == nullptr) return;
  void *bits = nullptr;
  m_bitmap = CreateDIBSection(m_memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (m_bitmap == nullptr) return;
  m_previous = SelectObject(m_memory, m_bitmap);
  if (m_previous != nullptr) setBits(bits);
}

KrWin32WindowSurface::~KrWin32WindowSurface() {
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
