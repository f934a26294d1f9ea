// A theme mark drawn into a graphics context: GDI draws the part into a
// bitmap of the destination's size, on black and on white to recover its
// alpha, and the bitmap is composited over the destination in device
// pixels, so the part is as sharp as the system draws it at any scale.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "engine/images/image-bitmap.h"
#include "engine/win32/native-theme-win32.h"
#include "engine/win32/screen-win32.h"
#include "graphics/context.h"

namespace {

constexpr int32_t kFilterQuality = 2;

struct MarkDrawing {
  const KrWin32ThemeMark *mark;
  bool drawn;
};

// The rectangle in device pixels: the integer bounds of its transformed
// corners, clamped to what a rectangle holds.
KrRectangle ToDevice(KrRectangle r, const KrGAffineTransform &transform) {
  const KrGRectangle device =
      KrGRectangleApplyAffineTransform({float(r.x), float(r.y), float(r.width), float(r.height)}, transform);
  const KrGIntegerRectangle bounds = KrGRectangleGetIntegerBounds(device);
  const int32_t x = std::clamp<int32_t>(bounds.x, INT16_MIN, INT16_MAX);
  const int32_t y = std::clamp<int32_t>(bounds.y, INT16_MIN, INT16_MAX);
  return {int16_t(x), int16_t(y), uint16_t(std::min<uint32_t>(bounds.width, UINT16_MAX)),
          uint16_t(std::min<uint32_t>(bounds.height, UINT16_MAX))};
}

RECT Offset(KrRectangle r, int32_t dx, int32_t dy) {
  return {r.x - dx, r.y - dy, r.x - dx + r.width, r.y - dy + r.height};
}

void DrawPart(HDC context, void *callback_context) {
  MarkDrawing &drawing = *static_cast<MarkDrawing *>(callback_context);
  const KrWin32ThemeMark &mark = *drawing.mark;
  const int32_t dx = mark.destination.x, dy = mark.destination.y;
  const RECT destination = Offset(mark.destination, dx, dy);
  const RECT clip = Offset(mark.clip, dx, dy);
  const int saved = SaveDC(context);
  if (mark.exclude != 0) {
    const RECT excluded = Offset(mark.excluded, dx, dy);
    IntersectClipRect(context, destination.left, destination.top, destination.right, destination.bottom);
    ExcludeClipRect(context, excluded.left, excluded.top, excluded.right, excluded.bottom);
  }
  drawing.drawn = KrWin32ThemeDrawBackground(context, mark, destination, clip);
  RestoreDC(context, saved);
}

}  // namespace

bool KrWin32ThemeDrawMark(KrGContext *context, uint32_t kind, const void *record) {
  if ((kind != kKrThemeMarkWidget && kind != kKrThemeMarkMenu) || record == nullptr) return false;
  KrWin32ThemeMark mark = *static_cast<const KrWin32ThemeMark *>(record);
  const KrGAffineTransform transform = KrGContextGetDeviceTransform(context);
  // Rotated or skewed, the part is drawn at its own size and left to the
  // context's transform.
  const bool to_device = transform.b == 0 && transform.c == 0;
  if (to_device) {
    mark.destination = ToDevice(mark.destination, transform);
    mark.clip = ToDevice(mark.clip, transform);
    mark.excluded = ToDevice(mark.excluded, transform);
  }
  if (mark.destination.width == 0 || mark.destination.height == 0) return false;
  MarkDrawing drawing = {&mark, false};
  KrImageBitmap *bitmap;
  if (!KrWin32RenderWithAlpha(mark.destination.width, mark.destination.height, DrawPart, &drawing, bitmap))
    return false;
  if (drawing.drawn) {
    const KrGRaster raster = {kKrGRasterFormatPremultiplied, bitmap->width, bitmap->height, bitmap->stride,
                              bitmap->pixels};
    KrGContextSave(context);
    if (to_device) KrGContextConcatCTM(context, KrGAffineTransformInvert(transform));
    KrGContextDrawPixels(context, raster,
                         {float(mark.destination.x), float(mark.destination.y), float(mark.destination.width),
                          float(mark.destination.height)},
                         kFilterQuality);
    KrGContextRestore(context);
  }
  KrImageFreeBitmap(bitmap);
  return drawing.drawn;
}
