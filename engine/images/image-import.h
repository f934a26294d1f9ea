// Reading image files: the decoded frames, the recognition of a stream's
// format by its first bytes, and the decoding of a whole file.
#pragma once

#include <cstdint>

#include "engine/images/image-bitmap.h"
#include "engine/images/image-compressed.h"
#include "engine/images/image-export.h"
#include "engine/runtime/geometry.h"
#include "foundation/data.h"
#include "foundation/string.h"

class KrStream;

// The formats a stream's first bytes name.
enum KrImageFormat : uint32_t {
  kKrImageFormatUnknown = 0,
  kKrImageFormatGIF = 1,
  kKrImageFormatPNG = 2,
  kKrImageFormatJPEG = 3,
  kKrImageFormatDrawing = 4,
  kKrImageFormatBMP = 5,
  kKrImageFormatXBM = 6,
  kKrImageFormatXPM = 7,
  kKrImageFormatNetPBM = 8,
  kKrImageFormatXWD = 9,
};

// One decoded frame, which owns its bitmap; duration in milliseconds.
struct KrImageFrame {
  KrImageBitmap *bitmap;
  uint32_t duration;
  double x_scale;
  double y_scale;
};
// Frees the frames' bitmaps and the array; null is allowed.
void KrImageFreeFrames(KrImageFrame *frames, uint32_t count);

// Reads the first 8 bytes and moves the stream back to where it was; false
// when fewer can be read or the stream cannot be moved back. Unrecognised
// data answers kKrImageFormatUnknown with true.
bool KrImageSniffFormat(KrStream &stream, uint32_t &r_format);

// Decodes the image file at the stream's position (any format but drawings)
// into its frames, which the caller frees with KrImageFreeFrames.
bool KrImageDecodeStream(KrStream &stream, KrImageFrame *&r_frames, uint32_t &r_count);

// Decodes the image file at the stream's position and gives its first frame
// as a new bitmap (not premultiplied), with the file's metadata when asked
// for; false on data that no decoder reads. Nothing is raised as a script
// error.
bool KrImageDecodeBitmap(KrStream &stream, KrImageBitmap *&r_bitmap, KrImageMetadata *r_metadata_or_null);

// A binary drawing's size from its header at the stream's position, each
// side rounded up; the stream is moved back.
bool KrImageReadDrawingHeader(KrStream &stream, uint32_t &r_width, uint32_t &r_height);
// The stored compression of a format: GIF, PNG, JPEG and drawings stay as
// their file bytes; false for the formats that are decoded.
bool KrImageFormatToCompression(uint32_t format, uint32_t &r_compression);
// The bytes from the stream's position to its end, in a new block of the
// foundation's allocator.
bool KrStreamReadRest(KrStream &stream, uint8_t *&r_bytes, uint32_t &r_length);
// Every pixel whose mask pixel is not opaque white becomes transparent,
// keeping its colour; false when the sizes differ.
bool KrImageBitmapApplyMaskBitmap(KrImageBitmap *bitmap, const KrImageBitmap *mask);

// Reads image data as the image control keeps it: GIF, PNG, JPEG and
// drawings as a compressed bitmap of their whole bytes (r_hot_spot and
// r_name left as they were), any other format decoded to its first frame,
// with the file's hot spot and name (the name empty on failure) and, for
// netpbm, the netpbm mask stream applied. Exactly one of r_compressed and
// r_bitmap is set on success.
bool KrImageReadData(KrStream &stream, KrStream *mask_stream_or_null, KrPoint &r_hot_spot, __KrString *&r_name,
                     KrCompressedBitmap *&r_compressed, KrImageBitmap *&r_bitmap);

// The bitmap as PNG file bytes in a new data value.
bool KrImageBitmapToPNGData(const KrImageBitmap *bitmap, __KrData *&r_data);
