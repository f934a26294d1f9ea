// A stack window's paint: the stack's pixels for the part of the window that
// needs them, put together in a device-independent bitmap (composited from
// the tile cache's frame, or the stack drawn directly when it keeps none)
// and copied to the window in one go.
#pragma once

#include "engine/render/stack-surface.h"

#include <windows.h>

class KrStack;

// Pixels a stack renders into: rows top to bottom of 32-bit pixels, the
// first at the area's top left, in window pixels.
class KrWin32PixelSurface : public KrStackSurface {
 public:
  KrWin32PixelSurface(const KrGIntegerRectangle &area, void *bits, uint32_t stride, int32_t format)
      : m_area(area), m_bits(bits), m_stride(stride), m_format(format) {}

  bool isReady() const { return m_bits != nullptr; }
  const KrGIntegerRectangle &getArea() const { return m_area; }
  // The first pixel of the point, which must lie within the area.
  void *pixelAt(int32_t x, int32_t y) const {
    return static_cast<uint8_t *>(m_bits) + size_t(y - m_area.y) * m_stride + size_t(x - m_area.x) * 4;
  }
  uint32_t getStride() const { return m_stride; }
  bool hasAlpha() const { return m_format != kKrGRasterFormatOpaque; }

  bool lockPixels(KrGIntegerRectangle area, KrGRaster &r_raster, KrGIntegerRectangle &r_locked) override;
  // What is drawn reaches the window once everything is in the bitmap.
  void unlockPixels(KrGIntegerRectangle, const KrGRaster &) override { GdiFlush(); }

 protected:
  void setBits(void *bits) { m_bits = bits; }

 private:
  KrGIntegerRectangle m_area;
  void *m_bits;
  uint32_t m_stride;
  int32_t m_format;
};

// The surface of a paint or of an effect's frame: a DIB section at least
// the area's size, copied to the window when drawn. Paints of the main
// thread share one kept bitmap; a surface made while that one is in use
// gets its own.
class KrWin32WindowSurface : public KrWin32PixelSurface {
 public:
  KrWin32WindowSurface(HDC dc, const RECT &area);
  ~KrWin32WindowSurface() override;
  KrWin32WindowSurface(const KrWin32WindowSurface &) = delete;
  KrWin32WindowSurface &operator=(const KrWin32WindowSurface &) = delete;

  bool copyTo(HDC dc) const;

 private:
  KrWin32WindowSurface(HDC dc, const RECT &area, bool kept);

  HDC m_memory = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_previous = nullptr;
  bool m_kept;
};

// Frees the kept paint bitmap (the screen's close).
void KrWin32FreePaintBitmap();

// Renders the stack's pixels in the area (window pixels, within the
// surface's) into the surface.
bool KrWin32RenderStack(KrStack *stack, KrWin32PixelSurface &surface, const KrGIntegerRectangle &area);

// Paints the stack into the device context within the area (client
// pixels). False, painting nothing, when no bitmap can be made for it.
bool KrWin32PaintStack(KrStack *stack, HDC dc, const RECT &area);

// The window's WM_PAINT: its update area painted and validated.
void KrWin32PaintStackWindow(HWND window, KrStack *stack);
