// Translucent and shaped stack windows. A stack's opacity below 100 makes
// its window layered with one constant alpha; a stack that is not opaque is
// drawn into a bitmap of its own with per-pixel alpha, which
// UpdateLayeredWindow shows, as no paint message reaches such a window. A
// mask's opaque pixels give a window its shape as a system region, and the
// alpha of a translucent one is applied to the layered bitmap as it is drawn.
// The engine's headers come first: the Windows headers make "interface" a
// keyword, and its min and max macros would hide the standard ones.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "engine/objects/image.h"
#include "engine/objects/stack.h"
#include "graphics/region.h"

#include "engine/win32/bitmap-conversions-win32.h"
#include "engine/win32/region-win32.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/stack-paint-win32.h"
#include "engine/win32/stack-window-win32.h"

namespace {

// The stack's layered bitmap as the surface it renders into, alpha kept.
class KrWin32LayeredSurface : public KrWin32PixelSurface {
 public:
  explicit KrWin32LayeredSurface(const KrWin32StackWindow &record)
      : KrWin32PixelSurface({0, 0, record.layered_width, record.layered_height}, record.layered_bits,
                            record.layered_width * 4, kKrGRasterFormatPremultiplied) {}
};

// The stack's layered bitmap, of the window's client size: kept while the
// size holds, made again when it changes.
bool EnsureLayeredBitmap(HWND window, KrWin32StackWindow &x_record) {
  RECT client;
  if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return false;
  const uint32_t width = uint32_t(client.right);
  const uint32_t height = uint32_t(client.bottom);
  if (x_record.layered_bitmap != nullptr && x_record.layered_width == width && x_record.layered_height == height)
    return true;
  KrWin32StackFreeLayeredBitmap(x_record);
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(info.bmiHeader), LONG(width), -LONG(height), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void *bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return false;
  x_record = {x_record.stack, bitmap, bits, width, height, x_record.alpha, nullptr, x_record.drop_target};
  return true;
}

// The byte mask of the stack's shape image at the layered bitmap's size,
// kept until the shape or the size changes; null for a stack without a
// shape image or whose image has no translucent pixels, which its region
// shapes alone (a mask of no bytes is kept for that, so that the image is
// not looked at again).
const KrWindowMask *LayeredMask(KrWin32StackWindow &x_record) {
  KrStack *stack = x_record.stack;
  KrImage *image = stack->getWindowShapeId() != 0 ? stack->findImageById(stack->getWindowShapeId()) : nullptr;
  if (image == nullptr || x_record.layered_width > 0x7FFF || x_record.layered_height > 0x7FFF) {
    KrWin32StackFreeWindowMask(x_record);
    return nullptr;
  }
  if (x_record.mask == nullptr || x_record.mask->width != x_record.layered_width ||
      x_record.mask->height != x_record.layered_height) {
    KrWin32StackFreeWindowMask(x_record);
    KrImageBitmap *bitmap;
    const KrPoint size = {int16_t(x_record.layered_width), int16_t(x_record.layered_height)};
    if (!image->lockBitmapAtSize(true, true, &size, bitmap)) return nullptr;
    // A frame lent as it is drawn claims translucency for any alpha.
    KrImageBitmap scanned = *bitmap;
    KrImageBitmapCheckTransparency(&scanned);
    KrWin32WindowMaskHolder mask(new (std::nothrow) KrWindowMask);
    // A mask that cannot be made leaves the window its region shape.
    if (mask != nullptr && (!scanned.has_translucency || KrWindowMaskSetBytes(*mask, scanned))) {
      mask->width = x_record.layered_width;
      mask->height = x_record.layered_height;
      if (!scanned.has_translucency) mask->flags = kKrWindowMaskIsRegion;
      x_record.mask = mask.release();
    }
    image->unlockBitmap(bitmap);
  }
  const KrWindowMask *mask = x_record.mask;
  return mask != nullptr && (mask->flags & kKrWindowMaskIsRegion) == 0 ? mask : nullptr;
}

// The mask's alpha on the area just drawn only: the rest of the bitmap was
// masked when it was drawn.
void ApplyLayeredMask(const KrWin32StackWindow &record, const KrWindowMask &mask, KrGIntegerRectangle area) {
  const uint32_t stride = record.layered_width * 4;
  KrLayeredPixels pixels = {0, area.width, area.height, stride,
                            reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(record.layered_bits) +
                                                         size_t(stride) * uint32_t(area.y) + size_t(area.x) * 4)};
  pixels.applyMask(mask, -area.x, -area.y);
}

// The bitmap shown as the window, at the window's place, every pixel with
// its own alpha and the whole with the window's.
bool PresentLayeredWindow(HWND window, const KrWin32StackWindow &record) {
  RECT outer;
  if (!GetWindowRect(window, &outer)) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  bool shown = false;
  if (memory != nullptr) {
    HGDIOBJ previous = SelectObject(memory, record.layered_bitmap);
    POINT position = {outer.left, outer.top};
    SIZE size = {LONG(record.layered_width), LONG(record.layered_height)};
    POINT source = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, record.alpha, AC_SRC_ALPHA};
    shown = UpdateLayeredWindow(window, screen, &position, &size, memory, &source, 0, &blend, ULW_ALPHA) != 0;
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  ReleaseDC(nullptr, screen);
  return shown;
}

}  // namespace

// Each row's runs of pixels with an alpha other than 0 become one pixel
// high rectangles.
HRGN KrWin32Screen::setWindowShape(KrWindow, const KrWin32ShapeMask *mask) {
  if (mask == nullptr || mask->pixels == nullptr || mask->stride < uint64_t(mask->width) * 4) return nullptr;
  KrWin32RegionBuilder builder;
  for (uint32_t y = 0; y < mask->height; ++y) {
    const uint8_t *row = mask->pixels + size_t(y) * mask->stride;
    uint32_t x = 0;
    while (x < mask->width) {
      while (x < mask->width && row[x * 4 + 3] == 0) ++x;
      const uint32_t first = x;
      while (x < mask->width && row[x * 4 + 3] != 0) ++x;
      if (x > first) builder.add({LONG(first), LONG(y), LONG(x), LONG(y) + 1});
    }
  }
  return builder.finish();
}

void KrWin32StackFreeLayeredBitmap(KrWin32StackWindow &x_record) {
  if (x_record.layered_bitmap != nullptr) DeleteObject(x_record.layered_bitmap);
  x_record.layered_bitmap = nullptr;
  x_record.layered_bits = nullptr;
  x_record.layered_width = x_record.layered_height = 0;
  KrWin32StackFreeWindowMask(x_record);
}

void KrWin32StackFreeWindowMask(KrWin32StackWindow &x_record) {
  KrWin32WindowMaskHolder dropped(x_record.mask);
  x_record.mask = nullptr;
}

// A layered window shows nothing until it is given its alpha, so every
// change of the style is followed by the attributes. A window that ignores
// the mouse stays layered.
void KrWin32StackUpdateWindowLayering(HWND window, KrStack *stack, uint8_t alpha) {
  KrWin32StackWindow *record = KrWin32StackWindowOf(window);
  if (record == nullptr) return;
  record->alpha = alpha;
  if (KrWin32StackIsPresentedLayered(stack)) return;
  const DWORD ex_style = DWORD(GetWindowLongW(window, GWL_EXSTYLE));
  const bool click_through = (stack->getStackFlags() & kKrStackFlagsIgnoreMouseEvents) != 0;
  const DWORD wanted = alpha < 255 || click_through ? ex_style | WS_EX_LAYERED : ex_style & ~DWORD(WS_EX_LAYERED);
  if (wanted != ex_style) SetWindowLongW(window, GWL_EXSTYLE, LONG(wanted));
  if ((wanted & WS_EX_LAYERED) != 0) SetLayeredWindowAttributes(window, 0, alpha, LWA_ALPHA);
}

void KrWin32StackUpdateLayered(HWND window, const KrGRegion *region,
                               void (*callback)(KrStackSurface *surface, void *context), void *context) {
  KrWin32StackWindow *record = KrWin32StackWindowOf(window);
  if (record == nullptr || !EnsureLayeredBitmap(window, *record)) return;
  KrWin32LayeredSurface surface(*record);
  const float scale = KrWin32StackPixelScale(record->stack);
  const KrGIntegerRectangle bounds = KrGRegionGetBounds(region);
  const double left = std::floor(bounds.x * scale), top = std::floor(bounds.y * scale);
  const double right = std::ceil((double(bounds.x) + bounds.width) * scale);
  const double bottom = std::ceil((double(bounds.y) + bounds.height) * scale);
  const KrGIntegerRectangle area = KrGIntegerRectangleIntersection(
      {int32_t(std::max<double>(left, -1e9)), int32_t(std::max<double>(top, -1e9)), uint32_t(std::min<double>(right - left, 1e9)),
       uint32_t(std::min<double>(bottom - top, 1e9))},
      surface.getArea());
  if (area.width == 0 || area.height == 0) return;
  // What the stack leaves undrawn is transparent.
  for (uint32_t y = 0; y < area.height; ++y)
    std::memset(surface.pixelAt(area.x, area.y + int32_t(y)), 0, size_t(area.width) * 4);
  if (callback != nullptr)
    callback(&surface, context);
  else
    KrWin32RenderStack(record->stack, surface, area);
  GdiFlush();
  if (const KrWindowMask *mask = LayeredMask(*record)) ApplyLayeredMask(*record, *mask, area);
  PresentLayeredWindow(window, *record);
}

void KrWin32Screen::setWindowOpacity(KrWindow window, uint8_t opacity) {
  HWND handle = KrWin32DrawableHandle(window);
  KrWin32StackWindow *record = KrWin32StackWindowOf(handle);
  if (record == nullptr) return;
  KrWin32StackUpdateWindowLayering(handle, record->stack, opacity);
  if (KrWin32StackIsPresentedLayered(record->stack) && record->layered_bitmap != nullptr)
    PresentLayeredWindow(handle, *record);
}
