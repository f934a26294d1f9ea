// The stored form of an image's pixels: the whole file bytes of a GIF, JPEG,
// PNG or drawing, or the system's own run-length data with its palette,
// planes and mask.
#pragma once

#include <cstdint>

#include "engine/runtime/engine-globals.h"

// The compression codes of stored image data.
enum KrImageCompression : uint32_t {
  kKrImageCompressionRLE = 0,
  kKrImageCompressionGIF = 0x20000,
  kKrImageCompressionJPEG = 0x40000,
  kKrImageCompressionPNG = 0x60000,
  kKrImageCompressionDrawing = 0x400000,
};

// Every block is owned: data, colors, mask and each plane from
// KrMemoryAllocate, the planes and plane_sizes arrays from KrMemoryNewArray.
// The palette forms of at most
// 8 colours hold plane_count 1-bit planes (the stored colours may be one
// fewer, when an entry was transparent).
struct KrCompressedBitmap {
  uint32_t compression;
  uint8_t *data;
  uint32_t data_size;
  uint32_t width;
  uint32_t height;
  uint32_t depth;
  KrColor *colors;
  uint32_t color_count;
  uint8_t *mask;
  uint32_t mask_size;
  uint8_t **planes;
  uint32_t *plane_sizes;
  uint32_t plane_count;
};

// An empty record of the compression.
[[nodiscard]] bool KrCompressedBitmapCreate(uint32_t compression, KrCompressedBitmap *&r_bitmap);
// A copy of every block; false, with nothing left behind, when memory runs out.
[[nodiscard]] bool KrCompressedBitmapCopy(const KrCompressedBitmap *bitmap, KrCompressedBitmap *&r_copy);
// Null is allowed.
void KrCompressedBitmapFree(KrCompressedBitmap *bitmap);
