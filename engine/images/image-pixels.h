// The small pixel routines that the codecs, the stored-image compression,
// the paint code and the platform layer share: 1-bit and 8-bit masks to
// alpha and back, alpha setting and testing, and compositing one bitmap's
// rectangle over another's. Pixels are words 0xAARRGGBB in rows stride
// bytes apart; 1-bit masks run most significant bit first, a set bit
// meaning opaque, each row on its own bytes.
#pragma once

#include <cstdint>

struct KrImageBitmap;

// Set mask bits (counted from first_bit of each row's first byte) keep the
// colour with alpha 255; clear ones make the pixel 0.
void KrMaskToAlpha(uint32_t *pixels, uint32_t stride, const uint8_t *mask, uint32_t row_step, uint32_t width,
                   uint32_t height, uint32_t first_bit);
// A bit set where alpha is above the threshold; a partial last byte has its
// remaining bits clear.
void KrAlphaToMask(const uint32_t *pixels, uint32_t stride, uint8_t *mask, uint32_t row_step, uint32_t width,
                   uint32_t height, uint8_t threshold);
// An 8-bit mask as alpha: 0 makes the pixel 0, 255 opaque with its colour,
// v between scales the colour by v / 255 (rounded) with alpha v.
void KrApplyAlphaMask(uint32_t *pixels, uint32_t stride, const uint8_t *mask, uint32_t row_step, uint32_t width,
                      uint32_t height);
// Each pixel's alpha byte into the buffer.
void KrExtractAlpha(const uint32_t *pixels, uint32_t stride, uint8_t *buffer, uint32_t row_step, uint32_t width,
                    uint32_t height);

// Every pixel keeps its colour and takes the alpha; the flags follow it.
void KrImageBitmapSetAlpha(KrImageBitmap *bitmap, uint8_t alpha);

// Whether a pixel of the span of a row (column), from x, y on for length
// pixels, has alpha above the threshold; what lies outside the bitmap has
// none.
bool KrImageBitmapRowHasAlphaAbove(const KrImageBitmap *bitmap, uint32_t x, uint32_t y, uint32_t length,
                                   uint8_t threshold);
bool KrImageBitmapColumnHasAlphaAbove(const KrImageBitmap *bitmap, uint32_t x, uint32_t y, uint32_t length,
                                      uint8_t threshold);

// The source's rectangle at (source_x, source_y) composited over the
// destination at (x, y), source over destination on premultiplied pixels,
// the result unpremultiplied again; clipped to both bitmaps.
void KrImageBitmapBlendRect(KrImageBitmap *destination, int32_t x, int32_t y, const KrImageBitmap *source,
                            int32_t source_x, int32_t source_y, int32_t width, int32_t height);
