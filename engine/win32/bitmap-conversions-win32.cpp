// The clipboard's bitmap and metafile forms of an image bitmap, the packed
// bitmap of a drag image and the mask of a window shaped by an image.
// The engine's headers come first: the Windows headers make "interface" a
// keyword, and its min and max macros would hide the standard ones.
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/objects/image.h"

#include "engine/win32/bitmap-conversions-win32.h"
#include "engine/win32/printer-gdi-win32.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/system-interface-win32.h"

namespace {

// Hundredths of a millimetre at 96 pixels an inch, truncated.
constexpr LONG kHimetricPerInch = 2540;
constexpr LONG kPixelsPerInch = 96;

// The bytes in a fixed global block.
bool ToFixedBlock(const std::vector<uint8_t> &bytes, HGLOBAL &r_block) {
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes.size());
  if (block == nullptr) return false;
  std::memcpy(block, bytes.data(), bytes.size());
  r_block = block;
  return true;
}

// The colour bitmap, over the mask when there is one, drawn 1:1 from the
// memory context. The mask is set where the bitmap is not transparent, so it
// clears the drawn part to black (dest and not source) for the colour to be
// or-ed in, and the picture it lands on shows where the bitmap is clear.
bool DrawIntoMetafile(HDC metafile, HBITMAP colour, HBITMAP mask, int width, int height) {
  constexpr DWORD kDestinationAndNotSource = 0x00220326;
  HDC memory = KrWin32MemoryContext();
  HGDIOBJ previous = SelectObject(memory, mask != nullptr ? mask : colour);
  bool drawn = previous != nullptr;
  if (drawn && mask != nullptr) {
    drawn = StretchBlt(metafile, 0, 0, width, height, memory, 0, 0, width, height, kDestinationAndNotSource) &&
            SelectObject(memory, colour) != nullptr &&
            StretchBlt(metafile, 0, 0, width, height, memory, 0, 0, width, height, SRCPAINT);
  } else if (drawn) {
    drawn = StretchBlt(metafile, 0, 0, width, height, memory, 0, 0, width, height, SRCCOPY);
  }
  if (previous != nullptr) SelectObject(memory, previous);
  return drawn;
}

}  // namespace

bool KrBitmapToDIB24(const KrImageBitmap *bitmap, HGLOBAL &r_block) {
  std::vector<uint8_t> bytes;
  return KrBitmapDIB24Bytes(bitmap, bytes) && ToFixedBlock(bytes, r_block);
}

bool KrBitmapToDIBV5(const KrImageBitmap *bitmap, HGLOBAL &r_block) {
  std::vector<uint8_t> bytes;
  return KrBitmapDIBV5Bytes(bitmap, bytes) && ToFixedBlock(bytes, r_block);
}

bool KrBitmapToMetafilePict(const KrImageBitmap *bitmap, HGLOBAL &r_block) {
  if (!KrBitmapHasReadableRows(bitmap)) return false;
  const int width = int(bitmap->width), height = int(bitmap->height);
  HBITMAP colour = nullptr, mask = nullptr;
  if (!KrWin32BitmapFromImage(KrWin32MemoryContext(), bitmap, colour, &mask)) return false;
  HDC context = CreateMetaFileA(nullptr);
  bool drawn = context != nullptr;
  if (drawn) {
    SetWindowOrgEx(context, 0, 0, nullptr);
    SetWindowExtEx(context, width, height, nullptr);
    SetBkMode(context, TRANSPARENT);
    SetStretchBltMode(context, COLORONCOLOR);
    drawn = DrawIntoMetafile(context, colour, mask, width, height);
  }
  DeleteObject(colour);
  if (mask != nullptr) DeleteObject(mask);
  HMETAFILE metafile = context != nullptr ? CloseMetaFile(context) : nullptr;
  HGLOBAL block = drawn && metafile != nullptr ? GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, sizeof(METAFILEPICT)) : nullptr;
  auto *picture = block != nullptr ? static_cast<METAFILEPICT *>(GlobalLock(block)) : nullptr;
  if (picture == nullptr) {
    if (block != nullptr) GlobalFree(block);
    if (metafile != nullptr) DeleteMetaFile(metafile);
    return false;
  }
  picture->mm = MM_ANISOTROPIC;
  picture->xExt = LONG(int64_t(width) * kHimetricPerInch / kPixelsPerInch);
  picture->yExt = LONG(int64_t(height) * kHimetricPerInch / kPixelsPerInch);
  picture->hMF = metafile;
  GlobalUnlock(block);
  r_block = block;
  return true;
}

// AlphaBlend takes premultiplied pixels, so the straight ones are
// premultiplied on their way into the section.
bool KrBitmapToEnhMetafile(const KrImageBitmap *bitmap, HENHMETAFILE &r_metafile) {
  if (!KrBitmapHasReadableRows(bitmap)) return false;
  const int width = int(bitmap->width), height = int(bitmap->height);
  HDC memory = CreateCompatibleDC(nullptr);
  // The picture's frame, in hundredths of a millimetre of the screen, is
  // given: the one worked out from what is drawn ends a pixel short, and a
  // player that fits the frame to the bitmap's size would stretch it.
  HDC screen = GetDC(nullptr);
  const RECT frame = {0, 0, LONG(int64_t(width) * GetDeviceCaps(screen, HORZSIZE) * 100 / GetDeviceCaps(screen, HORZRES)),
                      LONG(int64_t(height) * GetDeviceCaps(screen, VERTSIZE) * 100 / GetDeviceCaps(screen, VERTRES))};
  ReleaseDC(nullptr, screen);
  HDC context = memory != nullptr ? CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr) : nullptr;
  HBITMAP section = nullptr;
  void *bits = nullptr;
  bool drawn = context != nullptr && KrWin32CreateDIBSection32(memory, width, height, section, bits);
  if (drawn) {
    auto *out = static_cast<uint32_t *>(bits);
    for (uint32_t y = 0; y < bitmap->height; ++y) {
      const uint32_t *row = KrImageBitmapRow(bitmap, y);
      for (uint32_t x = 0; x < bitmap->width; ++x) *out++ = KrPixelPremultiply(row[x]);
    }
    GdiFlush();
    HGDIOBJ previous = SelectObject(memory, section);
    SetWindowOrgEx(context, 0, 0, nullptr);
    SetWindowExtEx(context, width, height, nullptr);
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    drawn = AlphaBlend(context, 0, 0, width, height, memory, 0, 0, width, height, blend) ||
            StretchBlt(context, 0, 0, width, height, memory, 0, 0, width, height, SRCCOPY);
    SelectObject(memory, previous);
  }
  if (section != nullptr) DeleteObject(section);
  if (memory != nullptr) DeleteDC(memory);
  HENHMETAFILE metafile = context != nullptr ? CloseEnhMetaFile(context) : nullptr;
  if (!drawn || metafile == nullptr) {
    if (metafile != nullptr) DeleteEnhMetaFile(metafile);
    return false;
  }
  r_metafile = metafile;
  return true;
}

bool KrImageToDragBitmap(KrImage &image, std::vector<uint8_t> &r_data) {
  r_data.clear();
  KrImageBitmap *bitmap;
  if (!image.lockBitmap(bitmap, true)) return false;
  const bool made = KrBitmapToPackedDIB(bitmap, KrWindowsVersion, r_data);
  image.unlockBitmap(bitmap);
  return made;
}

void KrWin32WindowMaskFree::operator()(KrWindowMask *mask) const {
  if (mask->region != nullptr) DeleteObject(static_cast<HRGN>(mask->region));
  delete mask;
}

KrWin32WindowMaskHolder KrWin32WindowMaskFromBitmap(KrWin32Screen &screen, const KrImageBitmap *bitmap) {
  if (!KrBitmapHasReadableRows(bitmap)) return nullptr;
  KrWin32WindowMaskHolder mask(new (std::nothrow) KrWindowMask);
  bool made = mask != nullptr;
  if (made && bitmap->has_translucency) {
    made = KrWindowMaskSetBytes(*mask, *bitmap);
  } else if (made && bitmap->has_transparency) {
    const KrWin32ShapeMask shape = {bitmap->width, bitmap->height, bitmap->stride,
                                    reinterpret_cast<const uint8_t *>(bitmap->pixels)};
    mask->width = bitmap->width;
    mask->height = bitmap->height;
    mask->flags = kKrWindowMaskIsRegion;
    mask->region = screen.setWindowShape(nullptr, &shape);
    made = mask->region != nullptr;
  } else {
    made = false;
  }
  if (!made) mask.reset();
  return mask;
}

// A frame lent as it is drawn claims translucency for any alpha, so its
// pixels are looked at.
KrWin32WindowMaskHolder KrWin32CreateWindowMask(KrWin32Screen &screen, KrImage &image, KrPoint size) {
  KrImageBitmap *bitmap;
  if (!image.lockBitmapAtSize(true, true, &size, bitmap)) return nullptr;
  KrImageBitmap scanned = *bitmap;
  KrImageBitmapCheckTransparency(&scanned);
  KrWin32WindowMaskHolder mask = KrWin32WindowMaskFromBitmap(screen, &scanned);
  image.unlockBitmap(bitmap);
  return mask;
}
