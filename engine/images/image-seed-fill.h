// The bucket's fill: which pixels a seed reaches through pixels of exactly
// its value, marked in an 8-bit mask the paint tools then paint through.
#pragma once

#include <cstdint>

#include "engine/images/image-bitmap.h"

// Sets 255 in the mask (one byte per pixel, rows mask_stride bytes apart,
// at least the bitmap's size, cleared by the caller: a byte already set
// stops the fill like a pixel of another value) for every pixel
// 4-connected to (x, y) through pixels whose whole 32-bit value equals the
// value; other bytes are left as they are. Nothing is marked when the seed lies outside the bitmap or its
// pixel differs from the value. False, with the mask partly marked, only
// when memory for the pending spans runs out.
[[nodiscard]] bool KrBitmapSeedFill(const KrImageBitmap *bitmap, uint32_t value, uint8_t *mask, uint32_t mask_stride,
                                    int32_t x, int32_t y);
