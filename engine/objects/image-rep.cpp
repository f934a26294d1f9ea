// The representations of images: a bitmap's own pixels, the bytes of an
// image file, and an image file shared by every image that names it. Files
// and bytes are decoded when their pixels are first asked for, and the
// first frame stays decoded (counted in the image cache's usage) while the
// representation lives.
#include "engine/objects/image-rep.h"

#include <cstring>
#include <new>
#include <vector>

#include "foundation/memory.h"

#include "engine/images/image-import.h"
#include "engine/images/image-bitmap.h"
#include "engine/images/image-transform.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/path.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/stream.h"
#include "foundation/string.h"

void KrImageRep::release() {
  if (--m_references == 0) delete this;
}

namespace {

class KrRasterImageRep final : public KrImageRep {
 public:
  explicit KrRasterImageRep(KrImageBitmap *bitmap) : m_bitmap(bitmap) {}
  ~KrRasterImageRep() override { KrImageFreeBitmap(m_bitmap); }

  uint32_t getType() const override { return kKrImageRepTypeRaster; }
  uint32_t getFrameCount() override { return 1; }
  bool getGeometry(uint32_t &r_width, uint32_t &r_height) override {
    r_width = m_bitmap->width;
    r_height = m_bitmap->height;
    return true;
  }
  bool lockBitmapFrame(uint32_t index, KrImageBitmap *&r_bitmap) override {
    if (index != 0) return false;
    retain();
    r_bitmap = m_bitmap;
    return true;
  }
  void unlockBitmapFrame(uint32_t index, KrImageBitmap *bitmap) override {
    if (index == 0 && bitmap == m_bitmap) release();
  }

 private:
  KrImageBitmap *m_bitmap;
};

// Frames decoded from an image file's bytes on demand and kept in the
// process-wide cache: every decoded frame counts in KrImageCacheUsage, and
// when a decode takes the usage past KrImageCacheLimit the frames of the
// reps used longest ago that nobody has locked are dropped (they decode
// again when next asked for). A failed decode is not tried again.
class KrCachedImageRep;
// The reps holding a decoded frame, the one used longest ago first.
std::vector<KrCachedImageRep *> s_cached_reps;

class KrCachedImageRep : public KrImageRep {
 public:
  ~KrCachedImageRep() override { releaseFrames(); }

  uint32_t getFrameCount() override { return decode() ? 1 : 0; }
  bool getGeometry(uint32_t &r_width, uint32_t &r_height) override {
    if (!m_header_read) {
      if (!decode()) return false;
      m_width = m_frame->width;
      m_height = m_frame->height;
      m_header_read = true;
    }
    r_width = m_width;
    r_height = m_height;
    return true;
  }
  bool lockBitmapFrame(uint32_t index, KrImageBitmap *&r_bitmap) override {
    if (index != 0 || !decode()) return false;
    retain();
    m_locks += 1;
    touch();
    r_bitmap = m_frame;
    return true;
  }
  void unlockBitmapFrame(uint32_t index, KrImageBitmap *bitmap) override {
    if (index != 0 || bitmap == nullptr || bitmap != m_frame || m_locks == 0) return;
    m_locks -= 1;
    release();
  }

 protected:
  // Makes the frame afresh; false when it cannot be made.
  virtual bool loadFrame(KrImageBitmap *&r_frame) = 0;

 private:
  static uint32_t FrameBytes(const KrImageBitmap *frame) { return frame->stride * frame->height + 40; }

  // The rep moves to the newest end of the cache.
  void touch() {
    std::erase(s_cached_reps, this);
    s_cached_reps.push_back(this);
  }

  void releaseFrames() {
    if (m_frame == nullptr) return;
    KrImageCacheUsage -= FrameBytes(m_frame);
    KrImageFreeBitmap(m_frame);
    m_frame = nullptr;
    std::erase(s_cached_reps, this);
  }

  // Oldest first; the rep that just decoded keeps its frame, and so does
  // one whose frame is lent out.
  void purge() {
    for (size_t index = 0; KrImageCacheUsage > KrImageCacheLimit && index < s_cached_reps.size();) {
      KrCachedImageRep *rep = s_cached_reps[index];
      if (rep == this || rep->m_locks != 0)
        ++index;
      else
        rep->releaseFrames();
    }
  }

  bool decode() {
    if (m_frame != nullptr) return true;
    if (m_failed) return false;
    m_failed = true;
    KrImageBitmap *frame;
    if (!loadFrame(frame)) return false;
    m_frame = frame;
    m_failed = false;
    KrImageCacheUsage += FrameBytes(m_frame);
    touch();
    purge();
    return true;
  }

  KrImageBitmap *m_frame = nullptr;
  uint32_t m_locks = 0;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  bool m_header_read = false;
  bool m_failed = false;
};

// Frames decoded from the bytes of an image file.
class KrLoaderImageRep : public KrCachedImageRep {
 protected:
  // The file's bytes; false when there are none.
  virtual bool getBytes(const uint8_t *&r_bytes, uint32_t &r_length) = 0;

 private:
  bool loadFrame(KrImageBitmap *&r_frame) override {
    const uint8_t *bytes;
    uint32_t length;
    if (!getBytes(bytes, length)) return false;
    KrMemoryStream stream(const_cast<uint8_t *>(bytes), length);
    return KrImageDecodeBitmap(stream, r_frame, nullptr);
  }
};

// Another rep's first frame resampled once to a size, with the best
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

 private:
  bool loadFrame(KrImageBitmap *&r_frame) override {
    constexpr uint32_t kBest = 2;
    KrImageBitmap *source;
    if (!m_source->lockBitmapFrame(0, source)) return false;
    const bool scaled = KrImageBitmapScale(source, m_width, m_height, kBest, r_frame);
    m_source->unlockBitmapFrame(0, source);
    if (scaled && (m_flip_horizontally || m_flip_vertically))
      KrImageBitmapFlipInPlace(r_frame, m_flip_horizontally, m_flip_vertically);
    return scaled;
  }

  uint32_t m_width, m_height;
  bool m_flip_horizontally, m_flip_vertically;
  KrImageRep *m_source;
};

class KrEncodedImageRep final : public KrLoaderImageRep {
 public:
  KrEncodedImageRep(std::vector<uint8_t> &&bytes, uint32_t compression)
      : m_bytes(std::move(bytes)), m_compression(compression) {}

  uint32_t getType() const override { return kKrImageRepTypeEncoded; }
  uint32_t getCompression() override { return m_compression; }
  bool getStoredBytes(const uint8_t *&r_bytes, uint32_t &r_length) override { return getBytes(r_bytes, r_length); }

 protected:
  bool getBytes(const uint8_t *&r_bytes, uint32_t &r_length) override {
    r_bytes = m_bytes.data();
    r_length = uint32_t(m_bytes.size());
    return true;
  }

 private:
  std::vector<uint8_t> m_bytes;
  uint32_t m_compression;
};

// The representations of files, each shared under its path.
class KrFileImageRep;
std::vector<KrFileImageRep *> s_file_reps;

class KrFileImageRep final : public KrLoaderImageRep {
 public:
  explicit KrFileImageRep(__KrString *path) : m_path(KrValueRetain(path)) { s_file_reps.push_back(this); }
  ~KrFileImageRep() override {
    std::erase(s_file_reps, this);
    KrValueRelease(m_path);
    KrMemoryDeallocate(m_bytes);
  }

  uint32_t getType() const override { return kKrImageRepTypeFile; }
  uint32_t getCompression() override {
    const uint8_t *bytes;
    uint32_t length;
    return getBytes(bytes, length) ? m_compression : 0;
  }
  __KrString *getSearchKey() const override { return m_shared ? m_path : nullptr; }
  // The file was read and now holds other bytes: the rep keeps serving its
  // holders, but a new one is made for the file from now on.
  bool isStale() {
    if (!m_read) return false;
    KrStream *stream = KrSecurityAllowsDisk() ? KrFileOpen(m_path, 0, false, false, 0) : nullptr;
    if (stream == nullptr) return m_found;
    uint8_t *bytes = nullptr;
    uint32_t length = 0;
    const bool read = KrStreamReadRest(*stream, bytes, length);
    KrStreamClose(stream);
    const bool changed = !read || !m_found || length != m_length || std::memcmp(bytes, m_bytes, length) != 0;
    KrMemoryDeallocate(bytes);
    return changed;
  }
  void unshare() {
    m_shared = false;
    std::erase(s_file_reps, this);
  }

 protected:
  // The file is read once, when disk access is allowed.
  bool getBytes(const uint8_t *&r_bytes, uint32_t &r_length) override {
    if (!m_read) {
      m_read = true;
      KrStream *stream = KrSecurityAllowsDisk() ? KrFileOpen(m_path, 0, false, false, 0) : nullptr;
      if (stream == nullptr) return false;
      m_found = KrStreamReadRest(*stream, m_bytes, m_length);
      KrStreamClose(stream);
      uint32_t format;
      KrMemoryStream bytes(m_bytes, m_length);
      if (m_found && KrImageSniffFormat(bytes, format) && !KrImageFormatToCompression(format, m_compression))
        m_compression = 0;
    }
    r_bytes = m_bytes;
    r_length = m_length;
    return m_found;
  }

 private:
  __KrString *m_path;
  uint8_t *m_bytes = nullptr;
  uint32_t m_length = 0;
  uint32_t m_compression = 0;
  bool m_read = false;
  bool m_found = false;
  bool m_shared = true;
};

bool FileExists(__KrString *path) {
  KrStream *stream = KrFileOpen(path, 0, false, false, 0);
  if (stream == nullptr) return false;
  KrStreamClose(stream);
  return true;
}

// The representation shared under the path, with one more reference; one
// whose file changed since it was read is no longer shared.
bool FindShared(__KrString *path, KrImageRep *&r_rep) {
  for (KrFileImageRep *rep : s_file_reps) {
    if (KrStringIsEqualTo(rep->getSearchKey(), path, kKrStringOptionCompareExact)) {
      if (rep->isStale()) {
        rep->unshare();
        return false;
      }
      rep->retain();
      r_rep = rep;
      return true;
    }
  }
  return false;
}

// A new representation of the file, shared under its path from now on.
bool CreateForPath(__KrString *path, KrImageRep *&r_rep) {
  KrImageRep *rep = new (std::nothrow) KrFileImageRep(path);
  if (rep == nullptr) return false;
  r_rep = rep;
  return true;
}

// The shared representation of a file that exists.
bool GetForFile(__KrString *path, KrImageRep *&r_rep) {
  return FindShared(path, r_rep) || (FileExists(path) && CreateForPath(path, r_rep));
}

}  // namespace

bool KrRasterImageRepCreate(const KrImageBitmap *bitmap, KrImageRep *&r_rep) {
  KrImageBitmap *copy;
  if (!KrImageBitmapCopy(bitmap, copy)) return false;
  KrImageRep *rep = new (std::nothrow) KrRasterImageRep(copy);
  if (rep == nullptr) {
    KrImageFreeBitmap(copy);
    return false;
  }
  r_rep = rep;
  return true;
}

bool KrEncodedImageRepCreate(const uint8_t *bytes, uint32_t length, uint32_t compression, KrImageRep *&r_rep) {
  KrImageRep *rep = new (std::nothrow) KrEncodedImageRep(std::vector<uint8_t>(bytes, bytes + length), compression);
  if (rep == nullptr) return false;
  r_rep = rep;
  return true;
}

bool KrResampledImageRepCreate(uint32_t width, uint32_t height, bool flip_horizontally, bool flip_vertically,
                               KrImageRep *source, KrImageRep *&r_rep) {
  KrImageRep *rep = new (std::nothrow) KrResampledImageRep(width, height, flip_horizontally, flip_vertically, source);
  if (rep == nullptr) return false;
  r_rep = rep;
  return true;
}

bool KrResampledImageRepMatches(const KrImageRep *rep, uint32_t width, uint32_t height, bool flip_horizontally,
                                bool flip_vertically, const KrImageRep *source) {
  return rep != nullptr && rep->getType() == kKrImageRepTypeResampled &&
         static_cast<const KrResampledImageRep *>(rep)->matches(width, height, flip_horizontally, flip_vertically,
                                                                 source);
}

bool KrImageRepCreateWithPath(__KrString *path, KrImageRep *&r_rep) {
  return FindShared(path, r_rep) || CreateForPath(path, r_rep);
}

bool KrImageRepGetForFilename(__KrString *name, KrStack *stack, KrImageRep *&r_rep) {
  uint32_t start = 0;
  if (KrStringBeginsWithCString(name, "file:", kKrStringOptionCompareCaseless))
    start = 5;
  else if (KrStringBeginsWithCString(name, "binfile:", kKrStringOptionCompareCaseless))
    start = 8;
  __KrString *path;
  if (!KrStringCopySubstring(name, {start, KrStringGetLength(name) - start}, path)) return false;
  bool found = false;
  if (KrStringBeginsWithCString(path, "http://", kKrStringOptionCompareCaseless) ||
      KrStringBeginsWithCString(path, "https://", kKrStringOptionCompareCaseless) ||
      KrStringBeginsWithCString(path, "ftp://", kKrStringOptionCompareCaseless)) {
    found = KrImageRepCreateWithPath(path, r_rep);
  } else if (KrPathIsAbsolute(path)) {
    found = GetForFile(path, r_rep);
  } else {
    // An image of no stack has no stack folder: the current folder alone.
    __KrString *relative = nullptr;
    const bool beside_stack = stack == nullptr || stack->resolveRelativePath(path, relative);
    if (relative != nullptr) found = GetForFile(relative, r_rep);
    KrValueRelease(relative);
    __KrString *resolved;
    if (beside_stack && !found && KrPathResolve(path, resolved)) {
      found = GetForFile(resolved, r_rep);
      KrValueRelease(resolved);
    }
  }
  KrValueRelease(path);
  return found;
}

namespace {

// A drawn frame is a premultiplied copy of the bitmap frame.
bool LockFrame(KrImageRep *rep, uint32_t index, float density, KrImageRepFrame &r_frame) {
  KrImageBitmap *bitmap;
  if (!rep->lockBitmapFrame(index, bitmap)) return false;
  const KrGRaster raster = {bitmap->has_transparency ? kKrGRasterFormatUnpremultiplied : kKrGRasterFormatOpaque,
                            bitmap->width, bitmap->height, bitmap->stride, bitmap->pixels};
  KrGImage *image;
  const bool made = KrGImageCreateWithRasterCopy(raster, image);
  rep->unlockBitmapFrame(index, bitmap);
  if (!made) return false;
  r_frame = {image, 1.0f, 1.0f};
  return true;
}

}  // namespace

void KrImageRepInstallHooks() {
  KrTheImageRepHooks = {
      [](KrImageRep *rep) { rep->retain(); },
      [](KrImageRep *rep) { rep->release(); },
      [](KrImageRep *rep, uint32_t &r_width, uint32_t &r_height) { return rep->getGeometry(r_width, r_height); },
      LockFrame,
      [](KrImageRep *, uint32_t, KrImageRepFrame &x_frame) {
        KrGImageRelease(x_frame.image);
        x_frame.image = nullptr;
      },
  };
}
