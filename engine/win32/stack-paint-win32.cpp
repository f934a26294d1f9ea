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
#include <cmath>

#include "engine/objects/stack.h"
#include "engine/render/graphics-context.h"
#include "engine/render/stack-surface.h"
#include "engine/render/tile-cache.h"
#include "graphics/region.h"

#include "engine/win32/stack-paint-win32.h"

namespace {

// The area's pixels in a DIB section selected into a memory context.
class KrWin32BitmapSurface : public KrStackSurface {
 public:
  KrWin32BitmapSurface(HDC dc, const RECT &area)
      : m_area{area.left, area.top, uint32_t(area.right - area.left), uint32_t(area.bottom - area.top)} {
    if (m_area.width == 0 || m_area.height == 0 || m_area.width > 0x7FFF || m_area.height > 0x7FFF) return;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = LONG(m_area.width);
    // Negative: rows top to bottom, as the compositor writes them.
    info.bmiHeader.biHeight = -LONG(m_area.height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    m_memory = CreateCompatibleDC(dc);
    if (m_memory == nullptr) return;
    m_bitmap = CreateDIBSection(m_memory, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
    if (m_bitmap == nullptr) return;
    m_previous = SelectObject(m_memory, m_bitmap);
  }
  ~KrWin32BitmapSurface() override {
    if (m_previous != nullptr) SelectObject(m_memory, m_previous);
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
    if (m_memory != nullptr) DeleteDC(m_memory);
  }
  KrWin32BitmapSurface(const KrWin32BitmapSurface &) = delete;
  KrWin32BitmapSurface &operator=(const KrWin32BitmapSurface &) = delete;

  bool isReady() const { return m_previous != nullptr && m_bits != nullptr; }
  const KrGIntegerRectangle &getArea() const { return m_area; }
  void *getBits() const { return m_bits; }
  uint32_t getStride() const { return m_area.width * 4; }

  bool lockPixels(KrGIntegerRectangle area, KrGRaster &r_raster, KrGIntegerRectangle &r_locked) override {
    if (!isReady()) return false;
    const KrGIntegerRectangle overlap = KrGIntegerRectangleIntersection(area, m_area);
    if (overlap.width == 0 || overlap.height == 0) return false;
    uint8_t *first = static_cast<uint8_t *>(m_bits) + size_t(overlap.y - m_area.y) * getStride() +
                     size_t(overlap.x - m_area.x) * 4;
    r_raster = {kKrGRasterFormatOpaque, overlap.width, overlap.height, getStride(), first};
    r_locked = overlap;
    return true;
  }
  // The whole bitmap goes to the window once everything is in it.
  void unlockPixels(KrGIntegerRectangle, const KrGRaster &) override { GdiFlush(); }

  bool copyTo(HDC dc) const {
    return BitBlt(dc, m_area.x, m_area.y, int(m_area.width), int(m_area.height), m_memory, 0, 0, SRCCOPY) != 0;
  }

 private:
  KrGIntegerRectangle m_area;
  HDC m_memory = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_previous = nullptr;
  void *m_bits = nullptr;
};

int16_t Clamp16(double value) { return int16_t(value < -32768 ? -32768 : value > 32767 ? 32767 : value); }

// The stack drawn through a graphics context over the bitmap: client pixels
// become window points through the pixel scale.
void DrawDirectly(KrStack *stack, KrWin32BitmapSurface &surface) {
  const KrGIntegerRectangle area = surface.getArea();
  KrGraphicsContext drawing(int32_t(area.width), int32_t(area.height), surface.getStride(), surface.getBits(), false);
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

bool Composite(KrStack *stack, KrWin32BitmapSurface &surface) {
  KrGRegion *region = nullptr;
  if (!KrGRegionCreate(region)) return false;
  const bool made = KrGRegionSetRect(region, surface.getArea());
  if (made) KrTileCacheComposite(stack->getTileCache(), &surface, region);
  KrGRegionDestroy(region);
  return made;
}

}  // namespace

bool KrWin32PaintStack(KrStack *stack, HDC dc, const RECT &area) {
  KrWin32BitmapSurface surface(dc, area);
  if (!surface.isReady()) return false;
  if (stack->hasTileCache()) {
    if (!Composite(stack, surface)) return false;
  } else {
    DrawDirectly(stack, surface);
  }
  return surface.copyTo(dc);
}

void KrWin32PaintStackWindow(HWND window, KrStack *stack) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr) return;
  if (paint.rcPaint.right > paint.rcPaint.left && paint.rcPaint.bottom > paint.rcPaint.top)
    KrWin32PaintStack(stack, dc, paint.rcPaint);
  EndPaint(window, &paint);
}
