// Small services of the Windows screen: pixel scaling as the engine sees it,
// drawing with an alpha channel that GDI cannot give, images made into GDI
// bitmaps with their masks, and the sound recorder, which this platform
// lacks.
#include <algorithm>
#include <cstring>

#include "engine/images/image-bitmap.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-context.h"
#include "engine/win32/printer-gdi-win32.h"
#include "engine/win32/screen-win32.h"
#include "graphics/image.h"

namespace {

uint32_t Channel(uint32_t pixel, uint32_t shift) { return (pixel >> shift) & 0xFF; }

// The pixel over white, opaque; the colour is premultiplied or plain.
uint32_t OverWhite(uint32_t pixel, bool premultiplied) {
  const uint32_t alpha = pixel >> 24;
  uint32_t result = 0xFF000000;
  for (uint32_t shift : {16u, 8u, 0u}) {
    uint32_t colour = Channel(pixel, shift);
    if (!premultiplied) colour = (colour * alpha + 127) / 255;
    result |= (std::min<uint32_t>)(colour + 255 - alpha, 255) << shift;
  }
  return result;
}

// A two-colour DIB section, black for clear bits and white for set ones,
// whose rows are padded to 32 bits.
bool CreateMaskSection(HDC context, uint32_t width, uint32_t height, HBITMAP &r_bitmap, void *&r_bits) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info = {};
  info.header = {sizeof info.header, LONG(width), -LONG(height), 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  info.colours[1] = {0xFF, 0xFF, 0xFF, 0};
  r_bitmap = CreateDIBSection(context, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS, &r_bits, nullptr, 0);
  return r_bitmap != nullptr && r_bits != nullptr;
}

bool BitmapFromPixels(HDC context, const KrImageBitmap *image, bool premultiplied, HBITMAP &r_bitmap,
                      HBITMAP *r_mask) {
  HBITMAP colour;
  void *bits;
  if (!KrWin32CreateDIBSection32(context, int32_t(image->width), int32_t(image->height), colour, bits)) return false;
  HBITMAP mask = nullptr;
  if (image->has_transparency && r_mask != nullptr) {
    void *mask_bits = nullptr;
    if (!CreateMaskSection(context, image->width, image->height, mask, mask_bits)) {
      if (mask != nullptr) DeleteObject(mask);
      DeleteObject(colour);
      return false;
    }
    KrAlphaToMask(image, static_cast<uint8_t *>(mask_bits), ((image->width + 7) / 8 + 3) & ~3u, 0);
  }
  for (uint32_t y = 0; y < image->height; ++y) {
    uint32_t *row = static_cast<uint32_t *>(bits) + size_t(y) * image->width;
    std::memcpy(row, KrImageBitmapRow(image, y), size_t(image->width) * 4);
    if (!image->has_translucency) continue;
    // GDI draws the colour alone, so a translucent image shows as it would
    // over white.
    for (uint32_t x = 0; x < image->width; ++x) {
      const uint32_t alpha = row[x] >> 24;
      if (alpha == 0)
        row[x] = 0xFFFFFFFF;
      else if (alpha < 255)
        row[x] = OverWhite(row[x], premultiplied);
    }
  }
  GdiFlush();
  r_bitmap = colour;
  if (r_mask != nullptr) *r_mask = mask;
  return true;
}

}  // namespace

void KrPixelScalingInitialize() {
  KrWin32PixelScalingInitialize();
  KrUsePixelScaling = KrWin32PixelScalingIsEnabled();
  KrPixelScale = KrUsePixelScaling != 0 ? KrWin32PixelScalingGetScale() : 1.0;
}

double KrPixelScaleRelative() { return KrPixelScale / KrWin32PixelScalingGetScale(); }

namespace {

void NotSupported(KrExecContext &context) { context.setTheResultToCString("not supported"); }

}  // namespace

void KrPlatformStartRecording(KrExecContext &context, __KrString *) { NotSupported(context); }
void KrPlatformStopRecording() {}
void KrPlatformPauseRecording() {}
void KrPlatformResumeRecording() {}

void KrPlatformGetRecordLoudness(KrExecContext &context, int32_t &r_loudness) {
  NotSupported(context);
  r_loudness = 0;
}

void KrPlatformListRecordFormats(KrExecContext &context, __KrString *&r_formats) {
  NotSupported(context);
  r_formats = KrValueRetain(kKrEmptyString);
}

bool KrPlatformListRecordCompressionTypes(KrExecContext &context, __KrString *&r_types) {
  KrPlatformListRecordFormats(context, r_types);
  return true;
}

void KrPlatformGetRecordInput(__KrString *&r_input) { r_input = KrValueRetain(kKrEmptyString); }

bool KrPlatformAnswerEffect(__KrString *&r_effect) {
  KrPlatformGetRecordInput(r_effect);
  return true;
}

void KrPlatformAnswerRecord() {}

const char *KrPlatformMediaVersion() { return "0.0"; }

bool KrWin32RenderWithAlpha(uint32_t width, uint32_t height, KrWin32DrawCallback draw, void *callback_context,
                            KrImageBitmap *&r_bitmap) {
  HDC context = KrWin32MemoryContext();
  HBITMAP on_black, on_white;
  void *black_bits, *white_bits;
  if (!KrWin32CreateDIBSection32(context, int32_t(width), int32_t(height), on_black, black_bits)) return false;
  if (!KrWin32CreateDIBSection32(context, int32_t(width), int32_t(height), on_white, white_bits)) {
    DeleteObject(on_black);
    return false;
  }
  KrImageBitmap *bitmap;
  if (!KrImageBitmapCreate(width, height, bitmap)) {
    DeleteObject(on_black);
    DeleteObject(on_white);
    return false;
  }
  const size_t count = size_t(width) * height;
  std::memset(black_bits, 0, count * 4);
  std::memset(white_bits, 0xFF, count * 4);
  HGDIOBJ previous = SelectObject(context, on_black);
  draw(context, callback_context);
  SelectObject(context, on_white);
  draw(context, callback_context);
  GdiFlush();
  SelectObject(context, previous);
  // Over black a pixel is its premultiplied colour; over white that plus
  // 255 - alpha, so the difference of one channel gives the alpha.
  bool transparent = false, translucent = false;
  const uint32_t *black = static_cast<const uint32_t *>(black_bits), *white = static_cast<const uint32_t *>(white_bits);
  for (uint32_t y = 0; y < height; ++y) {
    uint32_t *row = KrImageBitmapRow(bitmap, y);
    for (uint32_t x = 0; x < width; ++x, ++black, ++white) {
      const uint8_t alpha = uint8_t(Channel(*black, 16) - Channel(*white, 16) - 1);
      row[x] = uint32_t(alpha) << 24 | (*black & 0xFFFFFF);
      transparent |= alpha < 255;
      translucent |= alpha != 0 && alpha != 255;
    }
  }
  bitmap->has_transparency = transparent;
  bitmap->has_translucency = translucent;
  DeleteObject(on_black);
  DeleteObject(on_white);
  r_bitmap = bitmap;
  return true;
}

bool KrWin32BitmapFromImage(HDC context, const KrImageBitmap *image, HBITMAP &r_bitmap, HBITMAP *r_mask) {
  return BitmapFromPixels(context, image, false, r_bitmap, r_mask);
}

bool KrWin32BitmapFromGImage(HDC context, KrGImage *image, HBITMAP &r_bitmap, HBITMAP *r_mask) {
  KrGRaster raster;
  if (!KrGImageGetRaster(image, raster) || raster.format < kKrGRasterFormatOpaque ||
      raster.format > kKrGRasterFormatUnpremultiplied)
    return false;
  KrImageBitmap view = {raster.width, raster.height, raster.stride, static_cast<uint32_t *>(raster.pixels), false,
                        false};
  // An opaque raster's alpha bytes mean nothing.
  if (raster.format != kKrGRasterFormatOpaque) KrImageBitmapCheckTransparency(&view);
  return BitmapFromPixels(context, &view, raster.format == kKrGRasterFormatPremultiplied, r_bitmap, r_mask);
}
