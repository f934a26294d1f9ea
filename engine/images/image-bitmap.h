// The 32-bit bitmap that every decoded, painted, snapshot or exported picture
// passes through, and the primitives the codecs, transforms and paint code
// share. Bitmap routines report failure as false and never raise script
// errors; allocating ones leave the error pending.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"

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

// In place, nothing when the bitmap has no transparency; alpha 0 becomes 0.
void KrImageBitmapPremultiply(KrImageBitmap *bitmap);
void KrImageBitmapUnpremultiply(KrImageBitmap *bitmap);
uint32_t KrPixelPremultiply(uint32_t pixel);

// Every pixel keeps its colour and takes the alpha; the flags follow it.
void KrImageBitmapSetAlpha(KrImageBitmap *bitmap, uint8_t alpha);

// 1-bit rows, most significant bit first, each row on its own bytes: a bit
// is set where the pixel's alpha is above the threshold (the last byte's
// unused bits clear).
void KrAlphaToMask(const KrImageBitmap *bitmap, uint8_t *mask, uint32_t row_step, uint8_t threshold);
// Set bits keep the colour with alpha 255, clear bits make the pixel 0.
void KrMaskToAlpha(KrImageBitmap *bitmap, const uint8_t *mask, uint32_t row_step);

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
