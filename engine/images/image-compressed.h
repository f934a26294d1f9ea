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

struct KrImageBitmap;
struct KrImageIndexed;
struct KrImageFrame;

// The run-length form of painted pixels (compression 0): a bitmap of at
// most 256 opaque colours and a transparent one as palette planes or
// indexes, any other as every pixel, with a 1-bit mask when it has
// transparency.
[[nodiscard]] bool KrImageBitmapCompressRLE(const KrImageBitmap *bitmap, KrCompressedBitmap *&r_compressed);
[[nodiscard]] bool KrImageIndexedCompressRLE(const KrImageIndexed *indexed, KrCompressedBitmap *&r_compressed);
// A new bitmap in the frame's bitmap field; false, with nothing made, on
// blocks that run past their end or past the stored size.
[[nodiscard]] bool KrCompressedBitmapDecompressRLE(const KrCompressedBitmap *compressed, KrImageFrame &r_frame);

// Packet coders: a new block of the foundation's allocator. Pixels go out
// alpha, red, green, blue; rows are padded with zeros to 4 bytes.
[[nodiscard]] bool KrRLECompressPixels(const uint32_t *pixels, uint32_t byte_length, uint8_t *&r_block,
                                       uint32_t &r_length);
[[nodiscard]] bool KrRLECompressBytes(const uint8_t *bytes, uint32_t length, uint8_t *&r_block, uint32_t &r_length);
[[nodiscard]] bool KrRLECompressRows(const uint8_t *rows, uint32_t row_bytes, uint32_t row_count, uint8_t *&r_block,
                                     uint32_t &r_length);
// Decoders into at most limit bytes of output; false on a packet that runs
// past the block or the limit. Output the packets do not reach is left.
[[nodiscard]] bool KrRLEDecompressPixels(const uint8_t *block, uint32_t length, uint32_t *pixels, uint64_t limit);
[[nodiscard]] bool KrRLEDecompressBytes(const uint8_t *block, uint32_t length, uint8_t *bytes, uint64_t limit);
[[nodiscard]] bool KrRLEDecompressRows(const uint8_t *block, uint32_t length, uint32_t row_bytes, uint32_t row_count,
                                       uint8_t *rows, uint64_t limit);

// Bytes of one 1-bit row of a mask or plane: whole 32-bit words.
uint32_t KrMaskRowBytes(uint32_t width);
// index_count zero-filled planes of height x r_row_bytes, one after the
// other, a bit set (most significant first) where the pixel has the index.
[[nodiscard]] bool KrImageIndexedMakePlanes(const KrImageIndexed *indexed, uint32_t first_index, uint32_t index_count,
                                            uint8_t *&r_planes, uint32_t &r_row_bytes);
// The pixel wherever the plane's bit is set.
void KrImageBitmapPaintPlane(KrImageBitmap *bitmap, const uint8_t *plane, uint32_t row_bytes, uint32_t pixel);
