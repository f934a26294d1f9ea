// The stored form of pixels an image takes as its own (painted, set by
// script, pasted): the engine's paint compression picks run-length data,
// GIF, JPEG or PNG bytes. Run-length data keeps only whole alpha, so pixels
// with partial alpha go to PNG whatever the setting says.
#include <cstdlib>

#include "engine/images/image-compress.h"

#include "engine/images/image-bitmap.h"
#include "engine/images/image-compressed.h"
#include "engine/images/image-writers.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"

namespace {

constexpr uint32_t kPaintCompressionGIF = 4;
constexpr uint32_t kPaintCompressionJPEG = 5;
constexpr uint32_t kPaintCompressionRLE = 6;

// Read from the pixels rather than the flags: run-length data would drop
// partial alpha that stale flags hid.
bool HasTranslucentPixel(const KrImageBitmap *bitmap) {
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    const uint32_t *row = KrImageBitmapRow(bitmap, y);
    for (uint32_t x = 0; x < bitmap->width; ++x) {
      const uint32_t alpha = row[x] >> 24;
      if (alpha != 0 && alpha != 255) return true;
    }
  }
  return false;
}

}  // namespace

bool KrImageBitmapCompress(const KrImageBitmap *bitmap, bool dither, KrCompressedBitmap *&r_compressed) {
  if (KrPaintCompression == kPaintCompressionRLE && !HasTranslucentPixel(bitmap))
    return KrImageBitmapCompressRLE(bitmap, r_compressed);

  KrStream *stream = KrMemoryStreamCreate();
  if (stream == nullptr) return false;
  uint32_t count = 0, compression;
  bool written;
  if (KrPaintCompression == kPaintCompressionGIF) {
    compression = kKrImageCompressionGIF;
    written = KrImageBitmapExportGIF(bitmap, dither, *stream, count);
  } else if (KrPaintCompression == kPaintCompressionJPEG) {
    compression = kKrImageCompressionJPEG;
    written = KrImageBitmapExportJPEG(bitmap, nullptr, *stream, count);
  } else {
    compression = kKrImageCompressionPNG;
    written = KrImageBitmapExportPNG(bitmap, nullptr, *stream, count);
  }
  void *buffer = nullptr;
  uint32_t length = 0;
  KrCompressedBitmap *compressed = nullptr;
  if (KrMemoryStreamTakeBuffer32(stream, buffer, length) != kKrIOStatusSuccess || !written || length == 0 ||
      !KrCompressedBitmapCreate(compression, compressed)) {
    std::free(buffer);
    return false;
  }
  // The stream's block comes from the same allocator the record frees with.
  compressed->data = static_cast<uint8_t *>(buffer);
  compressed->data_size = length;
  compressed->width = bitmap->width;
  compressed->height = bitmap->height;
  r_compressed = compressed;
  return true;
}
