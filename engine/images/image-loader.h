// The decoder base that every image format's reader derives from: a decoder
// borrows a stream positioned at the start of an image, reads the header on
// the first request and the frames on the first request for them, and once
// a step fails refuses every later request.
#pragma once

#include <cstdint>

#include "engine/images/image-import.h"
#include "foundation/memory.h"
#include "foundation/string.h"

class KrImageLoader {
 public:
  explicit KrImageLoader(KrStream &stream) : m_stream(stream) {}
  KrImageLoader(const KrImageLoader &) = delete;
  KrImageLoader &operator=(const KrImageLoader &) = delete;

  // Frees the decoder's own state, the frames it still holds and its name.
  void destroy() { delete this; }

  virtual uint32_t getFormat() = 0;
  // The header's frame count; formats that only know it after reading the
  // frames read them first.
  virtual bool getFrameCount(uint32_t &r_count);

  bool ensureHeader();
  bool ensureFrames();
  bool getGeometry(uint32_t &r_width, uint32_t &r_height);
  bool getHotSpot(int32_t &r_x, int32_t &r_y);
  // The name the file carries (empty for most formats), retained.
  bool getName(__KrString *&r_name);
  bool getMetadata(KrImageMetadata &r_metadata);
  // The decoder keeps the frames.
  bool getFrames(KrImageFrame *&r_frames, uint32_t &r_count);
  // The frames pass to the caller; a second take gives none.
  bool takeFrames(KrImageFrame *&r_frames, uint32_t &r_count);

 protected:
  virtual ~KrImageLoader();

  KrStream &getStream() { return m_stream; }
  // Whether the stream still holds this many bytes past its position, and
  // whether a frame of the size can come from what it holds when each byte
  // gives at most pixels_per_byte pixels: decoders ask before allocating.
  bool fitsInput(uint64_t bytes);
  bool fitsInput(uint32_t width, uint32_t height, uint64_t pixels_per_byte);

  // One frame holding a new bitmap of the size that fill(bitmap) fills;
  // nothing is left behind when either fails.
  template <typename Fill>
  static bool makeSingleFrame(uint32_t width, uint32_t height, KrImageFrame *&r_frames, uint32_t &r_count, Fill fill) {
    KrImageFrame *frames;
    if (!KrMemoryNewArray(1, frames)) return false;
    if (!KrImageBitmapCreate(width, height, frames[0].bitmap) || !fill(frames[0].bitmap)) {
      KrImageFreeFrames(frames, 1);
      return false;
    }
    r_frames = frames;
    r_count = 1;
    return true;
  }


  virtual bool loadHeader(uint32_t &r_width, uint32_t &r_height, int32_t &r_x_hot, int32_t &r_y_hot,
                          __KrString *&r_name, uint32_t &r_frame_count, KrImageMetadata &r_metadata) = 0;
  virtual bool loadFrames(KrImageFrame *&r_frames, uint32_t &r_count) = 0;

 private:
  KrStream &m_stream;
  bool m_header_loaded = false;
  bool m_frames_loaded = false;
  bool m_valid = true;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  int32_t m_x_hot = 0;
  int32_t m_y_hot = 0;
  KrImageFrame *m_frames = nullptr;
  uint32_t m_frame_count = 0;
  KrImageMetadata m_metadata = {};
  __KrString *m_name = nullptr;
};

// The decoders of each format.
bool KrImageLoaderCreatePNG(KrStream &stream, KrImageLoader *&r_loader);
bool KrImageLoaderCreateGIF(KrStream &stream, KrImageLoader *&r_loader);
bool KrImageLoaderCreateJPEG(KrStream &stream, KrImageLoader *&r_loader);
// With the 14-byte file header, or (a device-independent bitmap) without.
bool KrImageLoaderCreateBMP(KrStream &stream, bool with_file_header, KrImageLoader *&r_loader);
bool KrImageLoaderCreateXBM(KrStream &stream, KrImageLoader *&r_loader);
bool KrImageLoaderCreateXPM(KrStream &stream, KrImageLoader *&r_loader);
bool KrImageLoaderCreateNetPBM(KrStream &stream, KrImageLoader *&r_loader);
bool KrImageLoaderCreateXWD(KrStream &stream, KrImageLoader *&r_loader);

// A netpbm file's single frame, as the mask of an import reads it.
bool KrNetPBMReadBitmap(KrStream &stream, KrImageBitmap *&r_bitmap);
// The decoder's first frame as a bitmap, with its metadata when asked for;
// the decoder is destroyed in every case.
bool KrImageLoaderTakeFirstBitmap(KrImageLoader *loader, KrImageBitmap *&r_bitmap, KrImageMetadata *r_metadata_or_null);

// Turns a bitmap upright by its EXIF orientation (1-8; others leave it);
// false when the turned pixels cannot be allocated.
bool KrImageBitmapApplyOrientation(uint32_t orientation, KrImageBitmap *bitmap);

// The decoder of a format id: 1 GIF, 2 PNG, 3 JPEG, 5 BMP, 6 XBM, 7 XPM,
// 8 netpbm, 0 and 9 XWD; false for any other id and for formats not built.
bool KrImageLoaderCreateForFormat(KrStream &stream, uint32_t format, KrImageLoader *&r_loader);
// Sniffs the stream, then makes the decoder of its format.
bool KrImageLoaderCreateForStream(KrStream &stream, KrImageLoader *&r_loader);
