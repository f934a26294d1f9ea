// Reading image files: the decoded frames, the recognition of a stream's
// format by its first bytes, and the decoding of a whole file.
#pragma once

#include <cstdint>

#include "engine/images/image-bitmap.h"
#include "engine/images/image-export.h"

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
