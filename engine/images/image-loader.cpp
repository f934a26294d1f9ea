// The decoder base, format recognition and the decoding of whole streams.
#include "engine/images/image-loader.h"

#include <cstring>
#include <iterator>

#include "engine/runtime/stream.h"
#include "foundation/memory.h"

// Runs each decoder through two steps, header and then frames, each tried once and its result
// kept, so the getters can be called in any order. Around that it recognises a format from the
// first eight bytes, makes the matching decoder and offers calls that decode a whole stream and
// destroy the decoder afterwards. Frames belong to the decoder, which frees them here with its
// name, until takeFrames hands them over.
KrImageLoader::~KrImageLoader() {
  KrImageFreeFrames(m_frames, m_frame_count);
  KrValueRelease(m_name);
}

bool KrImageLoader::getFrameCount(uint32_t &r_count) {
  if (!ensureHeader()) return false;
  r_count = m_frame_count;
  return true;
}

bool KrImageLoader::ensureHeader() {
  // Tested before m_valid, so the header's values stay available even after the frames have
  // failed.
  if (m_header_loaded) return true;
  if (!m_valid) return false;
  __KrString *name = nullptr;
  // Formats without them have no hot spot and one frame.
  m_x_hot = 0;
  m_y_hot = 0;
  m_frame_count = 1;
  m_valid = loadHeader(m_width, m_height, m_x_hot, m_y_hot, name, m_frame_count, m_metadata);
  if (m_valid && name != nullptr) {
    // A name from loadHeader arrives with a reference that passes to the decoder; after a failure
    // that reference is released below instead.
    KrValueRelease(m_name);
    m_name = name;
  } else {
    KrValueRelease(name);
  }
  m_header_loaded = m_valid;
  return m_valid;
}

bool KrImageLoader::ensureFrames() {
  if (m_frames_loaded) return true;
  // A header read well does not make failed frames worth reading again: a
  // second try would start where the first stopped, over its leftovers.
  if (!m_valid || !ensureHeader()) return false;
  // A picture without pixels is no picture; refusing it before any decoder
  // runs also keeps a header of zero columns and billions of rows from
  // being walked.
  if (m_width == 0 || m_height == 0) {
    m_valid = false;
    return false;
  }
  KrImageFrame *frames = nullptr;
  uint32_t count = 0;
  // Decoders answer into locals, so a failed attempt leaves no half-built frames for the
  // destructor to free. On success the real number of frames replaces the header's.
  m_valid = loadFrames(frames, count);
  if (m_valid) {
    m_frames = frames;
    m_frame_count = count;
  }
  m_frames_loaded = m_valid;
  return m_valid;
}

bool KrImageLoader::getGeometry(uint32_t &r_width, uint32_t &r_height) {
  if (!ensureHeader()) return false;
  r_width = m_width;
  r_height = m_height;
  return true;
}

bool KrImageLoader::getHotSpot(int32_t &r_x, int32_t &r_y) {
  if (!ensureHeader()) return false;
  r_x = m_x_hot;
  r_y = m_y_hot;
  return true;
}

bool KrImageLoader::getName(__KrString *&r_name) {
  if (!ensureHeader()) return false;
  // The caller receives a reference of its own to release, also when the name is empty.
  r_name = KrValueRetain(m_name != nullptr ? m_name : kKrEmptyString);
  return true;
}

bool KrImageLoader::getMetadata(KrImageMetadata &r_metadata) {
  if (!ensureHeader()) return false;
  r_metadata = m_metadata;
  return true;
}

bool KrImageLoader::getFrames(KrImageFrame *&r_frames, uint32_t &r_count) {
  if (!ensureFrames()) return false;
  r_frames = m_frames;
  r_count = m_frame_count;
  return true;
}

// m_frames_loaded stays set, so a later request does not decode again but gets a null pointer and
// a count of 0.
bool KrImageLoader::takeFrames(KrImageFrame *&r_frames, uint32_t &r_count) {
  if (!getFrames(r_frames, r_count)) return false;
  m_frames = nullptr;
  m_frame_count = 0;
  return true;
}

bool KrImageLoader::fitsInput(uint64_t bytes) {
  const uint64_t position = KrStreamGetPosition(&m_stream);
  const uint64_t length = KrStreamGetLength(&m_stream);
  // The first test keeps the subtraction from wrapping when the position lies past the end, and
  // subtracting avoids the overflow that position + bytes could have.
  return position <= length && bytes <= length - position;
}

bool KrImageLoader::fitsInput(uint32_t width, uint32_t height, uint64_t pixels_per_byte) {
  // A few pixels more than the bytes allow cover what headers alone describe.
  constexpr uint64_t kSlack = 65536;
  const uint64_t pixels = uint64_t(width) * height;
  // Rounds up to whole bytes: 1000 by 1000 pixels at 1024 a byte leave 934464 after the slack and
  // need 913 bytes.
  return pixels <= kSlack || fitsInput((pixels - kSlack + pixels_per_byte - 1) / pixels_per_byte);
}

void KrImageFreeFrames(KrImageFrame *frames, uint32_t count) {
  if (frames == nullptr) return;
  for (uint32_t index = 0; index < count; ++index) KrImageFreeBitmap(frames[index].bitmap);
  KrMemoryDeleteArray(frames);
}

namespace {

struct Signature {
  uint32_t format;
  uint32_t length;
  const char *bytes;
};

// First match wins; drawings are tested between JPEG and BMP.
const Signature kLeadingSignatures[] = {
    {kKrImageFormatGIF, 6, "GIF87a"},
    {kKrImageFormatGIF, 6, "GIF89a"},
    {kKrImageFormatPNG, 4, "\x89PNG"},
    {kKrImageFormatJPEG, 2, "\xFF\xD8"},
};
const Signature kTrailingSignatures[] = {
    {kKrImageFormatBMP, 2, "BM"},
    {kKrImageFormatXBM, 7, "#define"},
    {kKrImageFormatXPM, 6, "/* XPM"},
};

uint32_t MatchSignature(const uint8_t *bytes, const Signature *table, size_t count) {
  for (size_t index = 0; index < count; ++index) {
    // Compares without a length check, so no signature may be longer than the eight bytes that
    // KrImageSniffFormat reads.
    if (std::memcmp(bytes, table[index].bytes, table[index].length) == 0) return table[index].format;
  }
  return kKrImageFormatUnknown;
}

}  // namespace

bool KrImageSniffFormat(KrStream &stream, uint32_t &r_format) {
  uint8_t bytes[8];
  // A short stream is not recognised, but is moved back all the same, so
  // that whoever reads it next starts where the image does.
  const uint64_t position = KrStreamGetPosition(&stream);
  if (KrStreamReadExact(bytes, sizeof bytes, &stream) != kKrIOStatusSuccess) {
    (void)KrStreamSeekTo(&stream, int64_t(position));
    return false;
  }
  // Returns to the start of the image, because the decoder made next reads the signature again
  // itself.
  if (KrStreamSeekBy(&stream, -8) != kKrIOStatusSuccess) return false;
  uint32_t format = MatchSignature(bytes, kLeadingSignatures, std::size(kLeadingSignatures));
  uint32_t width, height;
  if (format == kKrImageFormatUnknown && KrImageReadDrawingHeader(stream, width, height)) format = kKrImageFormatDrawing;
  if (format == kKrImageFormatUnknown)
    format = MatchSignature(bytes, kTrailingSignatures, std::size(kTrailingSignatures));
  // The weakest test, two characters from P1 to P6, comes last so that it cannot claim a stream
  // that a longer signature identifies.
  if (format == kKrImageFormatUnknown && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6')
    format = kKrImageFormatNetPBM;
  // An unrecognised stream is still a success, with the unknown format; false means only that
  // reading or seeking failed.
  r_format = format;
  return true;
}

bool KrImageLoaderCreateForFormat(KrStream &stream, uint32_t format, KrImageLoader *&r_loader) {
  switch (format) {
    case kKrImageFormatGIF:
      return KrImageLoaderCreateGIF(stream, r_loader);
    case kKrImageFormatPNG:
      return KrImageLoaderCreatePNG(stream, r_loader);
    case kKrImageFormatJPEG:
      return KrImageLoaderCreateJPEG(stream, r_loader);
    case kKrImageFormatBMP:
      return KrImageLoaderCreateBMP(stream, true, r_loader);
    case kKrImageFormatXBM:
      return KrImageLoaderCreateXBM(stream, r_loader);
    case kKrImageFormatXPM:
      return KrImageLoaderCreateXPM(stream, r_loader);
    case kKrImageFormatNetPBM:
      return KrImageLoaderCreateNetPBM(stream, r_loader);
    // XWD has no signature in the tables, so a stream that nothing matched is given to its
    // decoder, whose header step has to accept or refuse it.
    case kKrImageFormatUnknown:
    case kKrImageFormatXWD:
      return KrImageLoaderCreateXWD(stream, r_loader);
    // kKrImageFormatDrawing has no case, so a stream sniffed as a drawing gets no decoder.
    default:
      return false;
  }
}

bool KrImageLoaderCreateForStream(KrStream &stream, KrImageLoader *&r_loader) {
  uint32_t format;
  return KrImageSniffFormat(stream, format) && KrImageLoaderCreateForFormat(stream, format, r_loader);
}

bool KrImageDecodeStream(KrStream &stream, KrImageFrame *&r_frames, uint32_t &r_count) {
  KrImageLoader *loader;
  if (!KrImageLoaderCreateForStream(stream, loader)) return false;
  const bool taken = loader->takeFrames(r_frames, r_count);
  // Frames that were taken outlive the decoder; after a failure this frees whatever it still
  // holds.
  loader->destroy();
  return taken;
}

bool KrImageLoaderTakeFirstBitmap(KrImageLoader *loader, KrImageBitmap *&r_bitmap, KrImageMetadata *r_metadata_or_null) {
  KrImageMetadata metadata;
  KrImageFrame *frames;
  uint32_t count;
  // The metadata is copied out before the decoder that owns it is destroyed.
  const bool decoded = loader->getMetadata(metadata) && loader->takeFrames(frames, count);
  loader->destroy();
  if (!decoded) return false;
  if (count == 0) {
    KrImageFreeFrames(frames, count);
    return false;
  }
  r_bitmap = frames[0].bitmap;
  // Detaches the bitmap so that freeing the frames does not free what the caller now owns; the
  // bitmaps of any later frames go with the array.
  frames[0].bitmap = nullptr;
  KrImageFreeFrames(frames, count);
  if (r_metadata_or_null != nullptr) *r_metadata_or_null = metadata;
  return true;
}

bool KrImageDecodeBitmap(KrStream &stream, KrImageBitmap *&r_bitmap, KrImageMetadata *r_metadata_or_null) {
  KrImageLoader *loader;
  return KrImageLoaderCreateForStream(stream, loader) && KrImageLoaderTakeFirstBitmap(loader, r_bitmap, r_metadata_or_null);
}
