// Image data as the image control keeps it: the formats that stay encoded
// as their file bytes, the others decoded, the mask of a netpbm import, and
// bitmaps made into PNG data for the clipboard and scripts.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/images/image-import.h"
#include "engine/images/image-loader.h"
#include "engine/images/image-writers.h"
#include "engine/runtime/stream.h"
#include "foundation/memory.h"

// Peeks at the 12 bytes and puts the position back, so that ReadEncoded can then store the whole
// file, header included.
bool KrImageReadDrawingHeader(KrStream &stream, uint32_t &r_width, uint32_t &r_height) {
  const uint64_t position = KrStreamGetPosition(&stream);
  uint8_t header[12];
  const bool read = KrStreamReadExact(header, sizeof header, &stream) == kKrIOStatusSuccess;
  // The seek comes before the test of read, so a stream too short for the header is rewound as
  // well.
  if (KrStreamSeekTo(&stream, int64_t(position)) != kKrIOStatusSuccess || !read) return false;
  // Four bytes are compared, so the literal's terminating zero has to be in the header too.
  if (std::memcmp(header, "BXD", 4) != 0) return false;
  float sides[2];
  std::memcpy(sides, header + 4, sizeof sides);
  // The negated test also catches NaN, which fails both comparisons; converting it to an integer
  // further down would be undefined.
  for (float &side : sides) {
    // Sizes that are no number or beyond a bitmap's side count as none.
    if (!(side >= 0 && side <= 65535)) side = 0;
  }
  // Part of a pixel counts as a whole one: 10.25 becomes 11.
  r_width = uint32_t(std::ceil(sides[0]));
  r_height = uint32_t(std::ceil(sides[1]));
  return true;
}

// False means the format has no encoded form to keep, which sends KrImageReadData on to decoding;
// r_compression is then left unset.
bool KrImageFormatToCompression(uint32_t format, uint32_t &r_compression) {
  switch (format) {
    case kKrImageFormatGIF:
      r_compression = kKrImageCompressionGIF;
      return true;
    case kKrImageFormatPNG:
      r_compression = kKrImageCompressionPNG;
      return true;
    case kKrImageFormatJPEG:
      r_compression = kKrImageCompressionJPEG;
      return true;
    case kKrImageFormatDrawing:
      r_compression = kKrImageCompressionDrawing;
      return true;
    default:
      return false;
  }
}

// On success the caller owns the block. At the end of the stream that is a null pointer with
// length 0, still a success; on failure neither output is touched.
bool KrStreamReadRest(KrStream &stream, uint8_t *&r_bytes, uint32_t &r_length) {
  const uint64_t position = KrStreamGetPosition(&stream);
  const uint64_t length = KrStreamGetLength(&stream);
  // The first test keeps the unsigned subtraction in the second from wrapping round.
  if (position > length || length - position > UINT32_MAX) return false;
  const uint32_t count = uint32_t(length - position);
  void *block = nullptr;
  if (count != 0 && (!KrMemoryAllocate(count, block) ||
                     KrStreamReadExact(block, count, &stream) != kKrIOStatusSuccess)) {
    KrMemoryDeallocate(block);
    return false;
  }
  r_bytes = static_cast<uint8_t *>(block);
  r_length = count;
  return true;
}

bool KrImageBitmapApplyMaskBitmap(KrImageBitmap *bitmap, const KrImageBitmap *mask) {
  if (bitmap->width != mask->width || bitmap->height != mask->height) return false;
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    uint32_t *row = KrImageBitmapRow(bitmap, y);
    const uint32_t *mask_row = KrImageBitmapRow(mask, y);
    for (uint32_t x = 0; x < bitmap->width; ++x) {
      // Only opaque white in the mask keeps a pixel as it is. Anything else clears the alpha but
      // not the colour: 0xFF123456 becomes 0x00123456.
      if (mask_row[x] != 0xFFFFFFFF) row[x] &= 0x00FFFFFF;
    }
  }
  // The alphas may have changed, so the transparency flags are worked out anew.
  KrImageBitmapCheckTransparency(bitmap);
  return true;
}

namespace {

bool ReadEncoded(KrStream &stream, uint32_t format, uint32_t compression, KrCompressedBitmap *&r_compressed) {
  KrCompressedBitmap *compressed;
  if (!KrCompressedBitmapCreate(compression, compressed)) return false;
  // Only a drawing gets its width and height filled in here, and this must run before
  // KrStreamReadRest moves the stream to its end.
  bool read = format != kKrImageFormatDrawing || KrImageReadDrawingHeader(stream, compressed->width, compressed->height);
  read = read && KrStreamReadRest(stream, compressed->data, compressed->data_size);
  if (!read) {
    KrCompressedBitmapFree(compressed);
    return false;
  }
  r_compressed = compressed;
  return true;
}

bool ReadDecoded(KrStream &stream, uint32_t format, KrStream *mask_stream, KrPoint &r_hot_spot, __KrString *&r_name,
                 KrImageBitmap *&r_bitmap) {
  KrImageLoader *loader;
  if (!KrImageLoaderCreateForFormat(stream, format, loader)) return false;
  int32_t x_hot, y_hot;
  __KrString *name = nullptr;
  KrImageBitmap *bitmap = nullptr;
  // The hot spot and name are fetched first because the loader is not used again once
  // KrImageLoaderTakeFirstBitmap has been given it; destroy is called here only when that
  // hand-over never happens.
  bool read = loader->getHotSpot(x_hot, y_hot) && loader->getName(name);
  if (read)
    read = KrImageLoaderTakeFirstBitmap(loader, bitmap, nullptr);
  else
    loader->destroy();
  // A mask stream given with any other format is ignored. For netpbm, an unreadable mask or one of
  // another size fails the whole read.
  if (read && mask_stream != nullptr && format == kKrImageFormatNetPBM) {
    KrImageBitmap *mask = nullptr;
    read = KrNetPBMReadBitmap(*mask_stream, mask) && KrImageBitmapApplyMaskBitmap(bitmap, mask);
    KrImageFreeBitmap(mask);
  }
  if (!read) {
    KrImageFreeBitmap(bitmap);
    KrValueRelease(name);
    return false;
  }
  r_hot_spot = KrPoint{int16_t(x_hot), int16_t(y_hot)};
  // The caller's old name is let go only once nothing more can fail, so after a failure r_name is
  // still valid for KrImageReadData to release.
  KrValueRelease(r_name);
  r_name = name;
  r_bitmap = bitmap;
  return true;
}

}  // namespace

// Success sets either r_compressed or r_bitmap and leaves the other alone, so callers tell them
// apart by what they stored there beforehand. The encoded path also leaves the hot spot and name
// unchanged. r_name must hold a releasable value on entry.
bool KrImageReadData(KrStream &stream, KrStream *mask_stream_or_null, KrPoint &r_hot_spot, __KrString *&r_name,
                     KrCompressedBitmap *&r_compressed, KrImageBitmap *&r_bitmap) {
  uint32_t format, compression;
  if (!KrImageSniffFormat(stream, format)) return false;
  if (KrImageFormatToCompression(format, compression)) return ReadEncoded(stream, format, compression, r_compressed);
  if (ReadDecoded(stream, format, mask_stream_or_null, r_hot_spot, r_name, r_bitmap)) return true;
  // Only a failed decode resets the name to the empty string; an unrecognised format or a failed
  // encoded read returns with it unchanged.
  KrValueRelease(r_name);
  r_name = KrValueRetain(kKrEmptyString);
  return false;
}

bool KrImageBitmapToPNGData(const KrImageBitmap *bitmap, __KrData *&r_data) {
  KrStream *stream = KrMemoryStreamCreate();
  if (stream == nullptr) return false;
  uint32_t count;
  void *buffer = nullptr;
  uint32_t length = 0;
  const bool written = KrImageBitmapExportPNG(bitmap, nullptr, *stream, count);
  // Taking the buffer stands first in the condition so that it also happens after a failed export;
  // the partial output is then freed below.
  if (KrMemoryStreamTakeBuffer32(stream, buffer, length) != kKrIOStatusSuccess || !written) {
    std::free(buffer);
    return false;
  }
  const bool made = KrDataCreateWithBytes(buffer, length, r_data);
  std::free(buffer);
  return made;
}
