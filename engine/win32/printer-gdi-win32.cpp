// GDI services for the printers: DIB sections over the graphics library's
// pixels, arcs in the engine's angle convention, metafiles played into a
// rectangle and GDI fonts for the engine's font records.
#include "engine/win32/printer-gdi-win32.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/objects/font.h"
#include "engine/win32/wide-text-win32.h"
#include "foundation/name.h"

namespace {

// The first word of a placeable Windows metafile, and its header's size.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint32_t kPlaceableHeaderSize = 22;

// Built byte by byte, so the data needs no alignment; metafile headers hold 16-bit fields at
// offsets such as 6 and 14, and 32-bit ones need not fall on a multiple of 4.
uint16_t Little16(const uint8_t *at) { return uint16_t(at[0] | at[1] << 8); }
// Metafile bounds may be negative: the bytes FF FF read as 65535 and become -1.
int16_t LittleSigned16(const uint8_t *at) { return int16_t(Little16(at)); }
uint32_t Little32(const uint8_t *at) { return uint32_t(Little16(at)) | uint32_t(Little16(at + 2)) << 16; }

// The point of the ellipse at the angle, anticlockwise with y up.
POINT ArcPoint(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t degrees) {
  // The offsets use the full width and height, not half of them, so the point lies outside the
  // ellipse. That is enough, as GDI uses only the ray from the centre through it, and the greater
  // distance lessens the effect of rounding. For the rectangle 0, 0, 100, 50 at 90 degrees the
  // centre is 50, 25 and the point 50, -25, straight above.
  double radians = degrees * M_PI / 180.0;
  double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  return {LONG(std::lround(cx + std::cos(radians) * (right - left))),
          LONG(std::lround(cy - std::sin(radians) * (bottom - top)))};
}

}  // namespace

// The context is created on the first call and shared by all callers. A bitmap cannot be deleted
// while it is selected into a context, so a caller has to select the previous one back when its
// copy is done.
HDC KrWin32MemoryContext() {
  static HDC s_context = CreateCompatibleDC(nullptr);
  return s_context;
}

// The results are written on success only. The caller then owns the bitmap; the pixels belong to
// it and go when it is deleted.
bool KrWin32CreateDIBSection32(HDC context, int32_t width, int32_t height, HBITMAP &r_bitmap, void *&r_pixels) {
  if (width <= 0 || height <= 0) return false;
  struct {
    BITMAPV4HEADER header;
  } info = {};
  info.header.bV4Size = sizeof info.header;
  info.header.bV4Width = width;
  // A negative height makes the first row in memory the top one, which the row copy in
  // KrWin32ImageToDib relies on.
  info.header.bV4Height = -height;
  info.header.bV4Planes = 1;
  info.header.bV4BitCount = 32;
  // A version 4 header carries the masks in itself, so no colour table has to follow it even
  // though the call takes a BITMAPINFO.
  info.header.bV4V4Compression = BI_BITFIELDS;
  info.header.bV4RedMask = 0xFF0000;
  info.header.bV4GreenMask = 0xFF00;
  info.header.bV4BlueMask = 0xFF;
  info.header.bV4AlphaMask = 0xFF000000;
  void *pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(context, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS, &pixels,
                                    nullptr, 0);
  if (bitmap == nullptr || pixels == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return false;
  }
  r_bitmap = bitmap;
  r_pixels = pixels;
  return true;
}

bool KrWin32ImageToDib(HDC context, KrGImage *image, HBITMAP &r_bitmap, HBITMAP &r_mask) {
  KrGRaster raster;
  if (!KrGImageGetRaster(image, raster)) return false;
  HBITMAP bitmap;
  void *pixels;
  if (!KrWin32CreateDIBSection32(context, int32_t(raster.width), int32_t(raster.height), bitmap, pixels))
    return false;
  // Rows are copied one at a time because the image's stride may exceed its width, while a 32-bit
  // DIB row has no padding. With a width of 10 and a stride of 64, row 2 is read at byte 128 and
  // written at byte 80.
  for (uint32_t row = 0; row < raster.height; ++row)
    std::memcpy(static_cast<uint8_t *>(pixels) + size_t{row} * raster.width * 4,
                static_cast<const uint8_t *>(raster.pixels) + size_t{row} * raster.stride, size_t{raster.width} * 4);
  r_bitmap = bitmap;
  r_mask = nullptr;
  return true;
}

void KrWin32DrawArc(HDC context, HDC second, bool pie, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    int32_t start, int32_t end) {
  if (start == end) return;
  if (pie) {
    right += 1;
    bottom += 1;
  }
  for (HDC target : {context, second}) {
    if (target == nullptr) continue;
    // A full turn in either direction is taken out first, because its start and end points would
    // coincide and no longer tell how far to sweep.
    if (end - start == 360 || start - end == 360) {
      Ellipse(target, left, top, right, bottom);
      continue;
    }
    // Only the two rays reach GDI, not the size of the sweep. As the direction is fixed, a start
    // of 90 and an end of 0 draws the 270 degrees anticlockwise between them, not the quarter turn
    // back.
    POINT from = ArcPoint(left, top, right, bottom, start), to = ArcPoint(left, top, right, bottom, end);
    // GDI draws anticlockwise by default, in device space where y runs down:
    // that is the engine's anticlockwise with y up once the angles are
    // mirrored, which the points already are.
    int direction = SetArcDirection(target, AD_COUNTERCLOCKWISE);
    if (pie)
      Pie(target, left, top, right, bottom, from.x, from.y, to.x, to.y);
    else
      Arc(target, left, top, right, bottom, from.x, from.y, to.x, to.y);
    // The direction is state of the context, so the caller's setting is put back.
    SetArcDirection(target, direction);
  }
}

bool KrWin32PlayMetafile(HDC context, HDC second, const void *data, uint32_t size, const RECT &destination) {
  const uint8_t *bytes = static_cast<const uint8_t *>(data);
  // The size is tested first, so the key and the bounds are read only when the whole header is
  // there.
  if (size >= kPlaceableHeaderSize && Little32(bytes) == kPlaceableKey) {
    // left, top, right, bottom in metafile units at bytes 6-13, units per
    // inch at 14; the Windows metafile follows the 22-byte header.
    int32_t left = LittleSigned16(bytes + 6), top = LittleSigned16(bytes + 8);
    int32_t right = LittleSigned16(bytes + 10), bottom = LittleSigned16(bytes + 12);
    HMETAFILE metafile = SetMetaFileBitsEx(size - kPlaceableHeaderSize, bytes + kPlaceableHeaderSize);
    if (metafile == nullptr) return false;
    for (HDC target : {context, second}) {
      if (target == nullptr) continue;
      // The mapping mode, origins and extents set for the metafile, and whatever its records
      // change, are undone by RestoreDC, so each target gets its own save.
      int saved = SaveDC(target);
      SetMapMode(target, MM_ANISOTROPIC);
      SetWindowOrgEx(target, left, top, nullptr);
      SetWindowExtEx(target, right - left, bottom - top, nullptr);
      POINT corners[2] = {{destination.left, destination.top}, {destination.right, destination.bottom}};
      LPtoDP(target, corners, 2);
      SetViewportOrgEx(target, corners[0].x, corners[0].y, nullptr);
      SetViewportExtEx(target, corners[1].x - corners[0].x, corners[1].y - corners[0].y, nullptr);
      PlayMetaFile(target, metafile);
      RestoreDC(target, saved);
    }
    DeleteMetaFile(metafile);
    return true;
  }
  // An enhanced metafile has its signature at bytes 40 to 43, hence the 44. Unlike the older
  // format it is fitted into the rectangle by GDI itself, so no mapping is set up. The true
  // returned means that the data was recognised and loaded; the result of playing it is not looked
  // at.
  if (size >= 44 && std::memcmp(bytes + 40, " EMF", 4) == 0) {
    HENHMETAFILE metafile = SetEnhMetaFileBits(size, bytes);
    if (metafile == nullptr) return false;
    for (HDC target : {context, second})
      if (target != nullptr) PlayEnhMetaFile(target, metafile, &destination);
    DeleteEnhMetaFile(metafile);
    return true;
  }
  return false;
}

// A height of -16 at a scale of 192 gives 16 * 192 / 256 = 12. A font whose description cannot be
// read gives 0.
int32_t KrWin32FontPointSize(double scale, HFONT font) {
  LOGFONTW description = {};
  if (GetObjectW(font, sizeof description, &description) == 0) return 0;
  return int32_t(-description.lfHeight * scale / 256.0);
}

HFONT KrWin32FontCreate(KrFont *font, int32_t height) {
  LOGFONTW description = {};
  // A negative height asks GDI for the character height without the internal leading, where a
  // positive one would mean the whole cell. It is also the sign that KrWin32FontPointSize turns
  // back into a positive size.
  description.lfHeight = -height;
  const KrFontFlags flags = KrFontGetFlags(font);
  description.lfWeight = (flags & kKrFontFlagBold) != 0 ? FW_BOLD : FW_NORMAL;
  description.lfItalic = (flags & kKrFontFlagSlant) != 0;
  description.lfCharSet = DEFAULT_CHARSET;
  // At most 31 characters are copied, and the zeroed structure ends the name. Without a usable
  // name the face stays empty and GDI chooses a font from the weight, slant and height.
  KrWideText name;
  if (KrFontGetName(font) != nullptr && name.make(KrNameGetString(KrFontGetName(font))))
    for (int i = 0; i < LF_FACESIZE - 1 && name.get()[i] != 0; ++i) description.lfFaceName[i] = name.get()[i];
  return CreateFontIndirectW(&description);
}
