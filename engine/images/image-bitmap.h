// The 32-bit bitmap that every decoded, painted, snapshot or exported picture
// passes through, and the primitives the codecs, transforms and paint code
// share. Bitmap routines report failure as false and never raise script
// errors; allocating ones leave the error pending.
#pragma once

#include <cstdint>

#include "engine/images/image-pixels.h"
#include "engine/runtime/geometry.h"

struct KrGImage;
struct KrGRaster;

// Pixels are native words 0xAARRGGBB, rows top first, stride width × 4.
// Pixels are not premultiplied unless an operation says so (a rendered shape
// mask keeps the drawn premultiplied pixels, of which only the alpha is read).
// Fully transparent pixels are written as 0 by the decoders and by
// premultiplying; the flags are a summary the writers trust.
struct KrImageBitmap {
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  uint32_t *pixels;
  // Some pixel has alpha below 255; some has alpha strictly between 0 and 255.
  bool has_transparency;
  bool has_translucency;
};

// Whether the pixels of a bitmap of the size are few enough to be held.
bool KrImageBitmapSizeFits(uint32_t width, uint32_t height);
// A bitmap with both flags clear whose pixels are not cleared; false, with
// the error pending, when memory runs out or the size cannot be held.
[[nodiscard]] bool KrImageBitmapCreate(uint32_t width, uint32_t height, KrImageBitmap *&r_bitmap);
// A header with both flags clear and no pixel block, for wrapping pixels
// held elsewhere (KrImageBitmapFromRaster).
[[nodiscard]] bool KrImageBitmapCreateEmpty(KrImageBitmap *&r_bitmap);
// Frees the pixels and the header; null is allowed.
void KrImageFreeBitmap(KrImageBitmap *bitmap);

inline uint32_t *KrImageBitmapRow(const KrImageBitmap *bitmap, uint32_t y) {
  return reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(bitmap->pixels) + uint64_t(y) * bitmap->stride);
}

// Same size, pixels and flags; false for a null source.
[[nodiscard]] bool KrImageBitmapCopy(const KrImageBitmap *bitmap, KrImageBitmap *&r_copy);
// The rectangle's pixels (clipped to the bitmap) in a new bitmap of the
// rectangle's size, rescanned when the source has transparency.
[[nodiscard]] bool KrImageBitmapCopyRect(const KrImageBitmap *bitmap, KrRectangle rectangle, KrImageBitmap *&r_copy);

// Every pixel 0 and has_transparency set.
void KrImageBitmapClear(KrImageBitmap *bitmap);
// The rectangle, which must lie inside the bitmap, cleared to 0.
void KrImageBitmapClearRect(KrImageBitmap *bitmap, KrRectangle rectangle);
// Every pixel, or those of a rectangle lying inside the bitmap, takes the
// value; the flags are left as they were.
void KrImageBitmapFill(KrImageBitmap *bitmap, uint32_t pixel);
void KrImageBitmapFillRect(KrImageBitmap *bitmap, KrRectangle rectangle, uint32_t pixel);

// Copies width × height pixels from (source_x, source_y) to (x, y), negative
// coordinates raised to 0 and the size clipped to both bitmaps; the
// destination is rescanned when either has transparency.
void KrImageBitmapCopyArea(const KrImageBitmap *source, KrImageBitmap *destination, int32_t source_x,
                           int32_t source_y, int32_t x, int32_t y, int32_t width, int32_t height);

// The source rectangle's pixels to the point, clipped against both bitmaps;
// the destination is rescanned when either has transparency.
void KrImageBitmapDrawBitmap(KrImageBitmap *destination, const KrImageBitmap *source, KrRectangle source_rectangle,
                             KrPoint point);

// The rectangle's rows out to, or in from, a buffer of rows step bytes
// apart; the rectangle must lie inside the bitmap. Writing rescans.
void KrImageBitmapReadRect(const KrImageBitmap *bitmap, KrRectangle rectangle, void *buffer, uint32_t step);
void KrImageBitmapWriteRect(KrImageBitmap *bitmap, KrRectangle rectangle, const void *buffer, uint32_t step);
// The part of the rectangle inside the bitmap, premultiplied, into a buffer
// that stands for the whole rectangle (rows step bytes apart).
void KrImageBitmapCopyPremultiplied(const KrImageBitmap *bitmap, int32_t x, int32_t y, int32_t width, int32_t height,
                                    void *buffer, uint32_t step);
// Rows of 4-byte pixels from one block to another, each with its own step.
void KrImageBitmapCopyRows(void *destination, uint32_t destination_step, const void *source, uint32_t source_step,
                           uint32_t width, uint32_t rows);

// 0 for a null bitmap or a point outside it.
uint32_t KrImageBitmapGetPixel(const KrImageBitmap *bitmap, uint32_t x, uint32_t y);
// Stores without checks; the flags are left as they were.
inline void KrImageBitmapSetPixel(KrImageBitmap *bitmap, uint32_t x, uint32_t y, uint32_t pixel) {
  KrImageBitmapRow(bitmap, y)[x] = pixel;
}

// Works the two flags out from the pixels (nothing for null).
void KrImageBitmapCheckTransparency(KrImageBitmap *bitmap);
bool KrImageBitmapHasTransparency(const KrImageBitmap *bitmap);
bool KrImageBitmapGetTransparency(const KrImageBitmap *bitmap, bool &r_translucent);

// The graphics library's view of the pixels: opaque without transparency,
// else premultiplied or not as the caller says the pixels are.
void KrImageBitmapGetRaster(KrGRaster &r_raster, const KrImageBitmap *bitmap, bool premultiplied);
// The header views the raster's pixels, its flags set unless the raster is
// opaque; the raster keeps the pixels.
void KrImageBitmapFromRaster(KrImageBitmap &r_bitmap, const KrGRaster &raster);
// A graphics-library image of the pixels. ToGImage consumes the bitmap: on
// success it is freed and the variable cleared; on failure it is untouched.
[[nodiscard]] bool KrImageBitmapToGImage(KrImageBitmap *&x_bitmap, bool premultiplied, KrGImage *&r_image);
[[nodiscard]] bool KrImageBitmapCopyToGImage(const KrImageBitmap *bitmap, bool premultiplied, KrGImage *&r_image);

// In place, nothing when the bitmap has no transparency; alpha 0 becomes 0.
void KrImageBitmapPremultiply(KrImageBitmap *bitmap);
void KrImageBitmapUnpremultiply(KrImageBitmap *bitmap);
uint32_t KrPixelPremultiply(uint32_t pixel);
uint32_t KrPixelUnpremultiply(uint32_t pixel);

// The bitmap-wide forms of the mask routines: a set bit where alpha is above
// the threshold, and set bits opaque, clear ones 0.
void KrImageBitmapGetMask(const KrImageBitmap *bitmap, uint8_t *mask, uint32_t row_step, uint8_t threshold);
inline void KrAlphaToMask(const KrImageBitmap *bitmap, uint8_t *mask, uint32_t row_step, uint8_t threshold) {
  KrImageBitmapGetMask(bitmap, mask, row_step, threshold);
}
inline void KrMaskToAlpha(KrImageBitmap *bitmap, const uint8_t *mask, uint32_t row_step) {
  KrMaskToAlpha(bitmap->pixels, bitmap->stride, mask, row_step, bitmap->width, bitmap->height, 0);
}

// Premultiplied colours back to plain on every bitmap whatever its flags,
// a channel above its alpha becoming 255; and, on bitmaps with
// transparency, channels above alpha lowered to it, alpha-0 pixels 0.
void KrImageBitmapUnpremultiplyClamped(KrImageBitmap *bitmap);
void KrImageBitmapClampToAlpha(KrImageBitmap *bitmap);

// 1-bit rows, most significant bit first: set bits make alpha 255, clear
// bits alpha 0, the colour bytes kept; the flags follow.
void KrImageBitmapApplyMask(KrImageBitmap *bitmap, const uint8_t *mask, uint32_t row_step);

// The byte signatures that name the format of image bytes.
bool KrImageDataIsPNG(const uint8_t *bytes, uint32_t length);
bool KrImageDataIsGIF(const uint8_t *bytes, uint32_t length);
bool KrImageDataIsJPEG(const uint8_t *bytes, uint32_t length);
bool KrImageDataIsBMP(const uint8_t *bytes, uint32_t length);

// Expands count samples of bits (1, 2 or 4) per sample into one byte each,
// from the last sample to the first so that the destination may be the
// source; with most_significant_first the first sample of a byte is in its
// high bits.
void KrUnpackPixels(uint8_t *bytes, const uint8_t *packed, uint32_t count, uint32_t bits,
                    bool most_significant_first);
