// The writers of each image file format, picked by export code. Each writes
// to the stream and counts the bytes it wrote; the first failed write ends
// it with false.
#pragma once

#include <cstdint>

#include "engine/images/image-export.h"

bool KrImageBitmapExportByFormat(const KrImageBitmap *bitmap, uint32_t format, bool dither,
                                 const KrImageMetadata *metadata_or_null, KrStream &stream, uint32_t &r_byte_count);

// Pixel rows without a header, each pixel's bytes in the order of the raw
// export code (18 argb, 19 abgr, 20 rgba, 21 bgra).
bool KrImageBitmapExportRaw(const KrImageBitmap *bitmap, uint32_t format, KrStream &stream, uint32_t &r_byte_count);

// "P6" with red, green and blue bytes; "P4" with a bit set for every pixel
// whose alpha is above 0.
bool KrImageBitmapExportPPM(const KrImageBitmap *bitmap, KrStream &stream, uint32_t &r_byte_count);
bool KrImageBitmapExportPBM(const KrImageBitmap *bitmap, KrStream &stream, uint32_t &r_byte_count);
