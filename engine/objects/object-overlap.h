// The pixel tests overlap tests are made of: the area a shape covers, a
// bitmap row sampled into bits, and whether a rectangle of a bitmap holds a
// pixel above a threshold.
#pragma once

#include <cstdint>

#include "engine/objects/object-snapshot.h"

// Kind 1: the rectangle within the clip; kind 2: the mask's size divided by
// the scale, rounded down, at the origin; kind 3: the rectangle; kind 0 and
// any other: nothing.
KrRectangle KrObjectShapeBounds(const KrObjectShape &shape);
// Bit i of the words (bit i % 32 of word i / 32; count bits, the words
// cleared first) says whether the pixel of the row at column
// floor(start + i × step) has alpha at least the threshold; columns outside
// the row count as clear.
void KrObjectShapeSampleRow(const uint32_t *row, uint32_t width, uint32_t threshold, float start, float step,
                            uint32_t count, uint32_t *r_bits);
// Whether a pixel of the bitmap inside the rectangle (bitmap pixels) has
// alpha above the threshold.
bool KrObjectShapeHitsRect(KrRectangle32 rectangle, const KrImageBitmap &bitmap, uint32_t threshold);
