// The writers of each image file format, picked by export code. Each writes
// to the stream and counts the bytes it wrote; the first failed write ends
// it with false.
#pragma once

#include <cstdint>

#include "engine/images/image-export.h"
#include "engine/images/image-indexed.h"

bool KrImageBitmapExportByFormat(const KrImageBitmap *bitmap, uint32_t format, bool dither,
                                 const KrImageMetadata *metadata_or_null, KrStream &stream, uint32_t &r_byte_count);

// Pixel rows without a header, each pixel's bytes in the order of the raw
// export code (18 argb, 19 abgr, 20 rgba, 21 bgra).
bool KrImageBitmapExportRaw(const KrImageBitmap *bitmap, uint32_t format, KrStream &stream, uint32_t &r_byte_count);

// "P6" with red, green and blue bytes; "P4" with a bit set for every pixel
// whose alpha is above 0.
bool KrImageBitmapExportPPM(const KrImageBitmap *bitmap, KrStream &stream, uint32_t &r_byte_count);
bool KrImageBitmapExportPBM(const KrImageBitmap *bitmap, KrStream &stream, uint32_t &r_byte_count);

// PNG: a palette when the bitmap's colours allow, else RGB or RGBA.
bool KrImageBitmapExportPNG(const KrImageBitmap *bitmap, const KrImageMetadata *metadata_or_null, KrStream &stream,
                            uint32_t &r_byte_count);
bool KrImageIndexedExportPNG(const KrImageIndexed *indexed, const KrImageMetadata *metadata_or_null,
                             KrStream &stream, uint32_t &r_byte_count);
// GIF: one image, at most one transparent colour; bitmaps of more than 256
// colours are reduced to the screen's colour table.
bool KrImageBitmapExportGIF(const KrImageBitmap *bitmap, bool dither, KrStream &stream, uint32_t &r_byte_count);
bool KrImageIndexedExportGIF(const KrImageIndexed *indexed, KrStream &stream, uint32_t &r_byte_count);
// JPEG at the engine's quality setting; alpha is dropped.
bool KrImageBitmapExportJPEG(const KrImageBitmap *bitmap, const KrImageMetadata *metadata_or_null, KrStream &stream,
                             uint32_t &r_byte_count);
// BMP: a palette when the bitmap's colours allow, else 24 bits.
bool KrImageBitmapExportBMP(const KrImageBitmap *bitmap, KrStream &stream, uint32_t &r_byte_count);
// Palette indexes packed at the fewest bits of 1, 2, 4 and 8 that hold the
// colours, rows without padding, no header; bitmaps need an exact palette.
bool KrImageBitmapExportRawIndexed(const KrImageBitmap *bitmap, KrStream &stream, uint32_t &r_byte_count);
bool KrImageIndexedExportRaw(const KrImageIndexed *indexed, KrStream &stream, uint32_t &r_byte_count);
bool KrImageIndexedExportByFormat(const KrImageIndexed *indexed, uint32_t format,
                                  const KrImageMetadata *metadata_or_null, KrStream &stream, uint32_t &r_byte_count);
