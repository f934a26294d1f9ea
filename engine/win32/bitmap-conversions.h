// The pixel side of handing image bitmaps to Windows: the packed bitmap of a
// drag image, the clipboard's bitmap layouts, and the alpha mask of a shaped
// layered window applied to its pixels after they are drawn. Bytes only: the
// global blocks, metafiles and regions are made in bitmap-conversions-win32.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/images/image-bitmap.h"
#include "engine/runtime/geometry.h"

// Windows versions (major << 8 | minor) above this one take a drag image
// with its alpha; older ones a colour-keyed one.
constexpr uint32_t kKrWindowsVersionAlphaDragImages = 0x500;

// A bitmap with pixels, every row of them there, of a size a header states.
bool KrBitmapHasReadableRows(const KrImageBitmap *bitmap);

// A header and the bitmap's premultiplied rows, top-down. Above the version
// a 108-byte version-4 header and the pixels as they are; otherwise a
// 40-byte header and the pixels composited over white with transparent ones
// keyed out as RGB(1, 1, 1). False, with no data, for a bitmap whose rows
// are not there or whose size cannot be held.
[[nodiscard]] bool KrBitmapToPackedDIB(const KrImageBitmap *bitmap, uint32_t windows_version,
                                       std::vector<uint8_t> &r_data);
// The clipboard's layouts of a bitmap of straight alpha, rows bottom-up: a
// 40-byte header and 24-bit rows padded to 4 bytes, composited over white;
// and a 124-byte version-5 header and the 32-bit pixels unchanged.
[[nodiscard]] bool KrBitmapDIB24Bytes(const KrImageBitmap *bitmap, std::vector<uint8_t> &r_data);
[[nodiscard]] bool KrBitmapDIBV5Bytes(const KrImageBitmap *bitmap, std::vector<uint8_t> &r_data);

// A value up to 255 × 255 over 255, rounded as every blend here rounds it.
inline uint32_t KrDivide255(uint32_t value) {
  const uint32_t t = value + 128;
  return (t + (t >> 8)) >> 8;
}

// A shaped window's mask: one alpha byte a pixel when the shape has
// translucent pixels, else a system region (an HRGN the mask owns) of its
// pixels that are not fully transparent.
enum : uint8_t { kKrWindowMaskIsRegion = 1 };
struct KrWindowMask {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t flags = 0;
  uint32_t stride = 0;
  std::vector<uint8_t> bytes;
  void *region = nullptr;
};
// The alpha bytes of the bitmap's pixels, rows rounded up to 4 bytes, and
// the mask's size; false, the mask unchanged, when memory runs out.
[[nodiscard]] bool KrWindowMaskSetBytes(KrWindowMask &x_mask, const KrImageBitmap &bitmap);

// A layered window's bitmap as it is drawn: 32-bit premultiplied, top-down.
struct KrLayeredPixels {
  uint8_t written;
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  uint32_t *pixels;

  // The part of the rectangle inside the pixels set to 0.
  void clearRect(KrRectangle32 rectangle);
  // The byte mask placed at (x, y): pixels outside it cleared, those under
  // it scaled by its byte, which becomes their alpha.
  void applyMask(const KrWindowMask &mask, int32_t x, int32_t y);
};
