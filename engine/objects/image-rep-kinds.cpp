// The cached representations by their source: pixel words, drawing bytes,
// stored run-length data, another representation resampled, and the
// decoder-fed ones over encoded bytes or a file or URL.
#include <algorithm>
#include <cstring>
#include <new>

#include "engine/images/image-bitmap.h"
#include "engine/images/image-compressed.h"
#include "engine/images/image-loader.h"
#include "engine/images/image-resample.h"
#include "engine/images/image-transform.h"
#include "engine/objects/image-rep-private.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/stream.h"
#include "engine/script/exec-context.h"
#include "engine/script/url-access.h"
#include "foundation/data.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

// One frame over the bitmap, which it takes.
bool SingleFrame(KrImageBitmap *bitmap, KrImageFrame *&r_frames, uint32_t &r_count) {
  // The bitmap belongs to this function from the call on: it is freed when no frame can be made,
  // so callers return the result without cleaning up.
  KrImageFrame *frames;
  if (!KrMemoryNewArray(1, frames)) {
    KrImageFreeBitmap(bitmap);
    return false;
  }
  frames[0] = {bitmap, 0, 1.0, 1.0};
  r_frames = frames;
  r_count = 1;
  return true;
}

template <typename Rep, typename... Arguments>
bool Make(KrImageRep *&r_rep, Arguments &&...arguments) {
  // When the allocation fails no constructor runs, so whatever the arguments own still belongs to
  // the caller, and r_rep is left as it was.
  Rep *rep = new (std::nothrow) Rep(std::forward<Arguments>(arguments)...);
  if (rep == nullptr) return false;
  r_rep = rep;
  return true;
}

// Pixel words.

class KrRasterImageRep final : public KrCachedImageRep {
 public:
  KrRasterImageRep(__KrData *pixels, uint32_t width, uint32_t height, uint32_t format, bool premultiplied,
                   bool check_transparency)
      : m_pixels(KrValueRetain(pixels)),
        m_width(width),
        m_height(height),
        m_format(format),
        m_premultiplied(premultiplied),
        m_check_transparency(check_transparency) {}
  ~KrRasterImageRep() override { KrValueRelease(m_pixels); }

  uint32_t getType() const override { return kKrImageRepTypeRaster; }
  uint32_t getCompression() override { return kKrImageCompressionRLE; }

 protected:
  bool loadHeader(uint32_t &r_width, uint32_t &r_height, uint32_t &r_frame_count) override {
    r_width = m_width;
    r_height = m_height;
    r_frame_count = 1;
    return true;
  }
  bool loadFrames(KrImageFrame *&r_frames, uint32_t &r_count, bool &r_premultiplied) override {
    KrImageBitmap *bitmap;
    if (!KrImageBitmapCreate(m_width, m_height, bitmap)) return false;
    const uint8_t *bytes = KrDataGetBytePtr(m_pixels);
    // Data may be shorter than the size asks for. Ten bytes for 2 by 2 pixels hold two whole
    // words, so the pixels at index 2 and 3 get the filler below instead of a read past the end.
    // The counts are 64-bit because width times height may pass 32 bits.
    const uint64_t words = std::min<uint64_t>(KrDataGetLength(m_pixels) / 4, uint64_t(m_width) * m_height);
    for (uint32_t y = 0; y < m_height; ++y) {
      uint32_t *row = KrImageBitmapRow(bitmap, y);
      for (uint32_t x = 0; x < m_width; ++x) {
        const uint64_t index = uint64_t(y) * m_width + x;
        row[x] = index < words ? Convert(bytes + index * 4) : 0x01000000;
      }
    }
    if (m_check_transparency) KrImageBitmapCheckTransparency(bitmap);
    r_premultiplied = m_premultiplied;
    return SingleFrame(bitmap, r_frames, r_count);
  }

 private:
  // The word read little-endian, its bytes in memory named by the format.
  uint32_t Convert(const uint8_t *p) const {
    // Whatever the order in memory, the result has alpha in the top byte, then red, green and
    // blue. Bytes 11 22 33 44 give 44332211 in format 0, 44112233 in format 1, 11443322 in format
    // 2 and 11223344 in format 3, all in hex. An unknown format gives 0 for each pixel.
    switch (m_format) {
      case 0:  // B, G, R, A
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      case 1:  // R, G, B, A
        return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      case 2:  // A, B, G, R
        return uint32_t(p[0]) << 24 | uint32_t(p[3]) << 16 | uint32_t(p[2]) << 8 | p[1];
      case 3:  // A, R, G, B
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
      default:
        return 0;
    }
  }

  __KrData *m_pixels;
  uint32_t m_width, m_height, m_format;
  bool m_premultiplied;
  // Set by the maker that starts from a bitmap; the one given pixel data passes false.
  bool m_check_transparency;
};

// Drawing bytes: sized by the drawing's header, drawn, never decoded.

class KrVectorImageRep final : public KrCachedImageRep {
 public:
  KrVectorImageRep(uint8_t *bytes, uint32_t length) : m_bytes(bytes), m_length(length) {}
  ~KrVectorImageRep() override { KrMemoryDeallocate(m_bytes); }

  uint32_t getType() const override { return kKrImageRepTypeVector; }
  uint32_t getCompression() override { return kKrImageCompressionDrawing; }
  bool getStoredBytes(const uint8_t *&r_bytes, uint32_t &r_length) override {
    r_bytes = m_bytes;
    r_length = m_length;
    return true;
  }

 protected:
  bool loadHeader(uint32_t &r_width, uint32_t &r_height, uint32_t &r_frame_count) override {
    KrMemoryStream stream(m_bytes, m_length);
    if (!KrImageReadDrawingHeader(stream, r_width, r_height)) return false;
    r_frame_count = 1;
    return true;
  }
  // A drawing has no pixels to hand out, so this refuses, and code wanting a bitmap has to test
  // the type first, as KrResampledImageRep::loadFrames does.
  bool loadFrames(KrImageFrame *&, uint32_t &, bool &) override { return false; }

 private:
  uint8_t *m_bytes;
  uint32_t m_length;
};

// Stored run-length data.

class KrCompressedImageRep final : public KrCachedImageRep {
 public:
  explicit KrCompressedImageRep(KrCompressedBitmap *compressed) : m_compressed(compressed) {}
  ~KrCompressedImageRep() override { KrCompressedBitmapFree(m_compressed); }

  uint32_t getType() const override { return kKrImageRepTypeCompressed; }
  uint32_t getCompression() override { return kKrImageCompressionRLE; }
  bool getStoredBytes(const uint8_t *&r_bytes, uint32_t &r_length) override {
    // Data held as one block is preferred; otherwise the first plane stands for the rep. With
    // neither there is nothing to lend and the call fails.
    if (m_compressed->data != nullptr) {
      r_bytes = m_compressed->data;
      r_length = m_compressed->data_size;
      return true;
    }
    if (m_compressed->plane_count == 0) return false;
    r_bytes = m_compressed->planes[0];
    r_length = m_compressed->plane_sizes[0];
    return true;
  }
  const KrCompressedBitmap *getCompressedBitmap() const { return m_compressed; }

 protected:
  bool loadHeader(uint32_t &r_width, uint32_t &r_height, uint32_t &r_frame_count) override {
    r_width = m_compressed->width;
    r_height = m_compressed->height;
    r_frame_count = 1;
    return true;
  }
  bool loadFrames(KrImageFrame *&r_frames, uint32_t &r_count, bool &r_premultiplied) override {
    // A local frame receives the decoded bitmap, and just the bitmap moves on into the array made
    // by SingleFrame, which also disposes of it if that fails.
    KrImageFrame frame{};
    if (!KrCompressedBitmapDecompressRLE(m_compressed, frame)) return false;
    r_premultiplied = false;
    return SingleFrame(frame.bitmap, r_frames, r_count);
  }

 private:
  KrCompressedBitmap *m_compressed;
};

// Another representation's frames resampled once to a size, with the best
// quality, and mirrored as asked: what an image drawn at a fixed size with
// the best resize quality draws from, rather than filtering on every draw.

class KrResampledImageRep final : public KrCachedImageRep {
 public:
  KrResampledImageRep(uint32_t width, uint32_t height, bool flip_horizontally, bool flip_vertically,
                      KrImageRep *source)
      : m_width(width),
        m_height(height),
        m_flip_horizontally(flip_horizontally),
        m_flip_vertically(flip_vertically),
        m_source(source) {
    // The reference keeps the source alive for loading, and it is what the pointer test in
    // matches() rests on: while this rep lives, no other rep can appear at the source's address.
    source->retain();
  }
  ~KrResampledImageRep() override { m_source->release(); }

  uint32_t getType() const override { return kKrImageRepTypeResampled; }
  uint32_t getCompression() override { return m_source->getCompression(); }
  bool matches(uint32_t width, uint32_t height, bool flip_horizontally, bool flip_vertically,
               const KrImageRep *source) const {
    return width == m_width && height == m_height && flip_horizontally == m_flip_horizontally &&
           flip_vertically == m_flip_vertically && source == m_source;
  }

 protected:
  bool loadHeader(uint32_t &r_width, uint32_t &r_height, uint32_t &r_frame_count) override {
    r_frame_count = m_source->getFrameCount();
    r_width = m_width;
    r_height = m_height;
    return r_frame_count != 0;
  }
  bool loadFrames(KrImageFrame *&r_frames, uint32_t &r_count, bool &r_premultiplied) override {
    constexpr uint32_t kBest = 2;
    uint32_t source_width, source_height;
    const uint32_t count = m_source->getFrameCount();
    if (count == 0 || !m_source->getGeometry(source_width, source_height) || source_width == 0 ||
        source_height == 0)
      return false;
    // The larger of the two ratios, so that a source with density variants is asked for enough
    // pixels in both directions. From 100 by 50 to 200 by 50 the ratios are 2 and 1, and the
    // density asked for is 2.
    const float density = std::max(float(m_width) / float(source_width), float(m_height) / float(source_height));
    KrImageFrame *frames;
    if (!KrMemoryNewArray(count, frames)) return false;
    for (uint32_t index = 0; index < count; ++index) {
      KrImageFrame &frame = frames[index];
      frame.x_scale = frame.y_scale = 1.0;
      if (!m_source->getFrameDuration(index, frame.duration)) frame.duration = 0;
      bool scaled;
      if (m_source->getType() == kKrImageRepTypeVector) {
        // A drawing is played at the size instead of resampling pixels.
        scaled = KrImageRepRenderDrawingBitmap(m_source, m_width, m_height, frame.bitmap);
      } else {
        KrImageBitmap *source;
        if (!m_source->lockBitmapFrame(index, density, source)) {
          KrImageFreeFrames(frames, count);
          return false;
        }
        // The source's bitmap is on loan: it is scaled into a bitmap of our own and handed back
        // whether or not the scaling worked.
        scaled = KrImageBitmapScale(source, m_width, m_height, kBest, frame.bitmap);
        m_source->unlockBitmapFrame(index, source);
      }
      if (!scaled) {
        // Cleared so that freeing the array doesn't take in whatever the failed call left in this
        // frame.
        frame.bitmap = nullptr;
        KrImageFreeFrames(frames, count);
        return false;
      }
      // The mirroring is done on the new bitmap after scaling, since the source's own pixels are
      // only lent and must stay as they are.
      if (m_flip_horizontally || m_flip_vertically)
        KrImageBitmapFlipInPlace(frame.bitmap, m_flip_horizontally, m_flip_vertically);
    }
    r_frames = frames;
    r_count = count;
    r_premultiplied = false;
    return true;
  }

 private:
  uint32_t m_width, m_height;
  bool m_flip_horizontally, m_flip_vertically;
  KrImageRep *m_source;
};

// Encoded image-file bytes.

class KrEncodedImageRep final : public KrLoaderImageRep {
 public:
  KrEncodedImageRep(uint8_t *bytes, uint32_t length) : m_bytes(bytes), m_length(length) {}
  ~KrEncodedImageRep() override { KrMemoryDeallocate(m_bytes); }

  uint32_t getType() const override { return kKrImageRepTypeEncoded; }
  bool getStoredBytes(const uint8_t *&r_bytes, uint32_t &r_length) override {
    r_bytes = m_bytes;
    r_length = m_length;
    return true;
  }

 protected:
  bool openStream(KrStream *&r_stream) override {
    r_stream = KrMemoryStreamCreateWithData(m_bytes, m_length);
    return r_stream != nullptr;
  }

 private:
  uint8_t *m_bytes;
  uint32_t m_length;
};

bool CopyBytes(const uint8_t *bytes, uint32_t length, uint8_t *&r_copy) {
  r_copy = nullptr;
  // Empty input succeeds with a null copy, so a null block means no bytes and not a failure.
  if (length == 0) return true;
  void *copy;
  if (!KrMemoryAllocateCopy(bytes, length, copy)) return false;
  r_copy = static_cast<uint8_t *>(copy);
  return true;
}

// A rep of the kind over its own copy of the bytes.
template <typename Rep>
bool MakeOverCopy(const uint8_t *bytes, uint32_t length, KrImageRep *&r_rep) {
  uint8_t *copy;
  if (!CopyBytes(bytes, length, copy)) return false;
  // Once the rep is made its destructor frees the copy; until then it has to be freed here.
  if (!Make<Rep>(r_rep, copy, length)) {
    KrMemoryDeallocate(copy);
    return false;
  }
  return true;
}

}  // namespace

// A file read once from disk or fetched once through the URL machinery.
// The header stays once read, so the frames always come from the bytes it
// was read from: a file changed on disk makes the rep stale, and a new one
// is made for whoever names the file next.
class KrReferencedImageRep final : public KrLoaderImageRep {
 public:
  // The path is what gets opened, the key is what the rep is shared under; they differ for a file
  // found under a secondary density suffix.
  KrReferencedImageRep(__KrString *path, __KrString *key) : m_path(KrValueRetain(path)), m_key(KrValueRetain(key)) {}
  ~KrReferencedImageRep() override {
    KrValueRelease(m_path);
    KrValueRelease(m_key);
    KrMemoryDeallocate(m_bytes);
  }

  uint32_t getType() const override { return kKrImageRepTypeFile; }
  __KrString *getSearchKey() const override { return m_key; }
  bool isStale() override {
    // Before the first read there is nothing to compare, and fetched bytes are not checked again,
    // so both count as fresh.
    if (!m_read_from_disk) return false;
    KrStream *stream = KrSecurityAllowsDisk() ? KrFileOpen(m_path, 0, false, false, 0) : nullptr;
    // A file that can no longer be opened, or may not be, counts as changed.
    if (stream == nullptr) return true;
    uint8_t *bytes = nullptr;
    uint32_t length = 0;
    const bool read = KrStreamReadRest(*stream, bytes, length);
    KrStreamClose(stream);
    // The whole file is read and compared byte for byte, so a change that keeps the length is
    // noticed as well. The length test comes first and keeps memcmp within both blocks.
    const bool changed = !read || length != m_length || (length != 0 && std::memcmp(bytes, m_bytes, length) != 0);
    KrMemoryDeallocate(bytes);
    return changed;
  }
  // getSearchKey() gives null from here on. The path stays, since a first load may still have to
  // open it.
  void unshare() override {
    KrValueRelease(m_key);
    m_key = nullptr;
  }

 protected:
  bool openStream(KrStream *&r_stream) override {
    // Disk first, then the URL machinery, and one attempt in all: m_tried is set before trying, so
    // after a failure each later call returns false at once. After a success the bytes are kept
    // and serve the later streams.
    if (m_bytes == nullptr && !m_tried) {
      m_tried = true;
      if (!readFile()) fetch();
    }
    if (m_bytes == nullptr) return false;
    r_stream = KrMemoryStreamCreateWithData(m_bytes, m_length);
    return r_stream != nullptr;
  }

 private:
  bool readFile() {
    KrStream *stream = KrSecurityAllowsDisk() ? KrFileOpen(m_path, 0, false, false, 0) : nullptr;
    if (stream == nullptr) return false;
    const bool read = KrStreamReadRest(*stream, m_bytes, m_length);
    KrStreamClose(stream);
    // A read that leaves no block is treated like a failed one, and the members go back to their
    // empty state so that openStream() sees no bytes and turns to fetch().
    if (!read || m_bytes == nullptr) {
      KrMemoryDeallocate(m_bytes);
      m_bytes = nullptr;
      m_length = 0;
      return false;
    }
    // Set just for bytes from disk: it is what makes isStale() compare them with the file.
    m_read_from_disk = true;
    return true;
  }
  // The one fetch through the URL machinery, in a context on the default
  // stack; a failure is not tried again.
  void fetch() {
    KrObject *stack = KrDefaultStack.getObject();
    if (stack == nullptr) return;
    KrExecContext context(stack, nullptr, nullptr);
    KrAutoValue<__KrValue> value;
    KrUrlGet(context, m_path, value.out());
    if (context.getStatus() == kKrExecStatusError || context.getStatus() == kKrExecStatusNotHandled ||
        value.get() == nullptr)
      return;
    KrAutoValue<__KrData> data;
    // An empty answer counts as a failure. The length is set after the copy has worked, so it
    // stays 0 while m_bytes is null.
    if (!context.convertToData(value.get(), data.out()) || KrDataGetLength(data.get()) == 0) return;
    if (!CopyBytes(KrDataGetBytePtr(data.get()), KrDataGetLength(data.get()), m_bytes)) return;
    m_length = KrDataGetLength(data.get());
  }

  __KrString *m_path;
  __KrString *m_key;
  uint8_t *m_bytes = nullptr;
  uint32_t m_length = 0;
  bool m_tried = false;
  bool m_read_from_disk = false;
};

// The decoder-fed representations.

bool KrLoaderImageRep::openDecoder(KrStream *&r_stream, KrImageLoader *&r_loader) {
  // On success the caller owns the stream and the loader, and has to destroy the loader before
  // closing the stream it was made for. On failure neither is left to the caller.
  if (!openStream(r_stream)) return false;
  if (!KrImageLoaderCreateForStream(*r_stream, r_loader)) {
    KrStreamClose(r_stream);
    return false;
  }
  uint32_t compression;
  if (!KrImageFormatToCompression(r_loader->getFormat(), compression)) compression = 0;
  m_compression = compression;
  m_compression_known = true;
  return true;
}

uint32_t KrLoaderImageRep::getCompression() {
  // Once a decoder has been opened the answer is at hand. Before that the format is sniffed from a
  // new stream, which for a KrReferencedImageRep may cause the file to be read or the URL fetched.
  // The sniffed value is not kept, and 0 stands for no stream or no known format.
  if (m_compression_known) return m_compression;
  KrStream *stream;
  if (!openStream(stream)) return 0;
  uint32_t format, compression = 0;
  if (!KrImageSniffFormat(*stream, format) || !KrImageFormatToCompression(format, compression)) compression = 0;
  KrStreamClose(stream);
  return compression;
}

bool KrLoaderImageRep::loadHeader(uint32_t &r_width, uint32_t &r_height, uint32_t &r_frame_count) {
  KrStream *stream;
  KrImageLoader *loader;
  if (!openDecoder(stream, loader)) return false;
  const bool read = loader->getGeometry(r_width, r_height) && loader->getFrameCount(r_frame_count) &&
                    loader->getMetadata(m_metadata);
  loader->destroy();
  KrStreamClose(stream);
  return read;
}

bool KrLoaderImageRep::loadFrames(KrImageFrame *&r_frames, uint32_t &r_count, bool &r_premultiplied) {
  KrStream *stream;
  KrImageLoader *loader;
  if (!openDecoder(stream, loader)) return false;
  // The frames are taken out of the loader and so outlive it.
  const bool taken = loader->takeFrames(r_frames, r_count);
  loader->destroy();
  KrStreamClose(stream);
  if (!taken) return false;
  // A lone frame is put at scale 1 whatever the loader gave; with several frames the loader's
  // scales stay.
  if (r_count == 1) r_frames[0].x_scale = r_frames[0].y_scale = 1.0;
  r_premultiplied = false;
  return true;
}

// Creation.

bool KrEncodedImageRepCreate(const uint8_t *bytes, uint32_t length, KrImageRep *&r_rep) {
  return MakeOverCopy<KrEncodedImageRep>(bytes, length, r_rep);
}

bool KrEncodedImageRepCreate(const uint8_t *bytes, uint32_t length, uint32_t compression, KrImageRep *&r_rep) {
  // Only the drawing value matters: any other compression passed in is dropped, because the
  // decoder is chosen from the stream alone.
  if (compression == kKrImageCompressionDrawing) return KrVectorImageRepCreate(bytes, length, r_rep);
  return KrEncodedImageRepCreate(bytes, length, r_rep);
}

bool KrVectorImageRepCreate(const uint8_t *bytes, uint32_t length, KrImageRep *&r_rep) {
  return MakeOverCopy<KrVectorImageRep>(bytes, length, r_rep);
}

bool KrImageRepCreateWithData(__KrData *data, KrImageRep *&r_rep) {
  const uint8_t *bytes = KrDataGetBytePtr(data);
  const uint32_t length = KrDataGetLength(data);
  // The length test keeps memcmp within the data; anything shorter is taken as encoded bytes.
  if (length > 2 && std::memcmp(bytes, "BXD", 3) == 0) return KrVectorImageRepCreate(bytes, length, r_rep);
  return KrEncodedImageRepCreate(bytes, length, r_rep);
}

bool KrCompressedImageRepCreate(const KrCompressedBitmap *compressed, KrImageRep *&r_rep) {
  KrCompressedBitmap *copy;
  // The rep gets a copy of its own, so the caller keeps its bitmap and still has to free it.
  if (!KrCompressedBitmapCopy(compressed, copy)) return false;
  if (!Make<KrCompressedImageRep>(r_rep, copy)) {
    KrCompressedBitmapFree(copy);
    return false;
  }
  return true;
}

const KrCompressedBitmap *KrCompressedImageRepGetBitmap(KrImageRep *rep) {
  // The type test makes the cast below valid. The result belongs to the rep and lasts as long as
  // it does.
  if (rep == nullptr || rep->getType() != kKrImageRepTypeCompressed) return nullptr;
  return static_cast<KrCompressedImageRep *>(rep)->getCompressedBitmap();
}

bool KrRasterImageRepCreate(__KrData *pixels, uint32_t width, uint32_t height, uint32_t format, bool premultiplied,
                            KrImageRep *&r_rep) {
  // The length of the pixel data is not checked against the size here; loadFrames fills in for
  // data that is short.
  return Make<KrRasterImageRep>(r_rep, pixels, width, height, format, premultiplied, false);
}

bool KrRasterImageRepCreate(const KrImageBitmap *bitmap, KrImageRep *&r_rep) {
  if (bitmap == nullptr) return false;
  const uint64_t row_bytes = uint64_t(bitmap->width) * 4;
  // The block's length has to fit 32 bits: 32768 by 32768 pixels would need 4294967296 bytes, one
  // more than UINT32_MAX, and is refused.
  if (row_bytes * bitmap->height > UINT32_MAX) return false;
  uint8_t *block = nullptr;
  const uint32_t length = uint32_t(row_bytes * bitmap->height);
  if (length != 0) {
    void *allocated;
    if (!KrMemoryAllocate(length, allocated)) return false;
    block = static_cast<uint8_t *>(allocated);
    // Native words are B, G, R, A in memory on this little-endian host:
    // format 0.
    for (uint32_t y = 0; y < bitmap->height; ++y)
      std::memcpy(block + y * row_bytes, KrImageBitmapRow(bitmap, y), row_bytes);
  }
  KrAutoValue<__KrData> data;
  // On success the data object owns the block, on failure it is still ours to free. The rep takes
  // a reference of its own, so the one held here can go on return.
  if (!KrDataCreateWithBytesAndRelease(block, length, data.out())) {
    KrMemoryDeallocate(block);
    return false;
  }
  // Format 0 matches the copied words; the last argument has the pixels checked for transparency
  // when they are loaded.
  return Make<KrRasterImageRep>(r_rep, data.get(), bitmap->width, bitmap->height, 0u, false, true);
}

bool KrResampledImageRepCreate(uint32_t width, uint32_t height, bool flip_horizontally, bool flip_vertically,
                               KrImageRep *source, KrImageRep *&r_rep) {
  return Make<KrResampledImageRep>(r_rep, width, height, flip_horizontally, flip_vertically, source);
}

bool KrResampledImageRepMatches(const KrImageRep *rep, uint32_t width, uint32_t height, bool flip_horizontally,
                                bool flip_vertically, const KrImageRep *source) {
  // The type is tested first because the cast is valid for a resampled rep alone. A match needs
  // the very same source object, not an equal image.
  return rep != nullptr && rep->getType() == kKrImageRepTypeResampled &&
         static_cast<const KrResampledImageRep *>(rep)->matches(width, height, flip_horizontally, flip_vertically,
                                                                 source);
}

bool KrReferencedImageRepCreate(__KrString *path, __KrString *key, KrImageRep *&r_rep) {
  // Nothing is opened here, so a path that does not exist still gives a rep; the failure shows
  // when its header or frames are loaded.
  return Make<KrReferencedImageRep>(r_rep, path, key);
}
