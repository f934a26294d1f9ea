// Image representations: the reference-counted sources of an image's
// pixels. An image control holds one; a representation of a file is shared
// by every image and every prepare that names the same file, so the file is
// decoded once and its first frame stays cached while anyone holds it.
#pragma once

#include <cstdint>

#include "engine/objects/pattern.h"
#include "foundation/value.h"

class KrStack;
struct KrImageBitmap;
struct KrImageMetadata;

// The kinds of representation.
enum : uint32_t {
  kKrImageRepTypeEditable = 1,
  kKrImageRepTypeFile = 2,
  kKrImageRepTypeEncoded = 3,
  kKrImageRepTypeVector = 4,
  kKrImageRepTypeCompressed = 5,
  kKrImageRepTypeRaster = 6,
  kKrImageRepTypeResampled = 8,
};

struct KrImageRep {
 public:
  KrImageRep() = default;
  KrImageRep(const KrImageRep &) = delete;
  KrImageRep &operator=(const KrImageRep &) = delete;
  virtual ~KrImageRep() = default;

  virtual uint32_t getType() const = 0;
  // The stored data's compression code: 0 rle, 0x20000 gif, 0x40000 jpeg,
  // 0x60000 png.
  virtual uint32_t getCompression() { return 0; }
  virtual uint32_t getFrameCount() = 0;
  // The logical size; false when it cannot be read.
  virtual bool getGeometry(uint32_t &r_width, uint32_t &r_height) = 0;
  // The frame's pixels, not premultiplied and owned by the representation,
  // which stays alive until the bitmap is given back.
  virtual bool lockBitmapFrame(uint32_t index, KrImageBitmap *&r_bitmap) = 0;
  virtual void unlockBitmapFrame(uint32_t index, KrImageBitmap *bitmap) = 0;
  // How long the frame shows, in milliseconds; false for no such frame.
  virtual bool getFrameDuration(uint32_t index, uint32_t &r_milliseconds) {
    if (index >= getFrameCount()) return false;
    r_milliseconds = 0;
    return true;
  }
  // What the file says beside its pixels (the density); false for nothing.
  virtual bool getMetadata(KrImageMetadata &r_metadata) { return false; }
  // The encoded file bytes the representation stores (an image's own data,
  // not a file it shows); false for none.
  virtual bool getStoredBytes(const uint8_t *&r_bytes, uint32_t &r_length) { return false; }
  // The name it is shared under (null for none).
  virtual __KrString *getSearchKey() const { return nullptr; }
  // True while a paint operation holds the pixels.
  virtual bool isLocked() const { return false; }

  // A new representation comes with one reference; the last release
  // deletes it. KrImageRepRetain and KrImageRepRelease reach these through
  // the hooks KrImageRepInstallHooks installs.
  void retain() { ++m_references; }
  void release();

 private:
  uint32_t m_references = 1;
};

// Gives fill patterns and the other users of pattern.h the representations
// of this file: their references, size and drawn frames.
void KrImageRepInstallHooks();

// A representation over its own copy of the pixels; false when memory runs
// out.
[[nodiscard]] bool KrRasterImageRepCreate(const KrImageBitmap *bitmap, KrImageRep *&r_rep);
// A representation over its own copy of an image file's bytes, decoded when
// its pixels are first asked for; the compression code is the format's.
[[nodiscard]] bool KrEncodedImageRepCreate(const uint8_t *bytes, uint32_t length, uint32_t compression,
                                           KrImageRep *&r_rep);
// The source's first frame resampled to the size with the best quality and
// mirrored as asked, made when first asked for; it retains the source.
// False when memory runs out.
[[nodiscard]] bool KrResampledImageRepCreate(uint32_t width, uint32_t height, bool flip_horizontally,
                                             bool flip_vertically, KrImageRep *source, KrImageRep *&r_rep);
// Whether the rep is a resampled rep made with these arguments.
bool KrResampledImageRepMatches(const KrImageRep *rep, uint32_t width, uint32_t height, bool flip_horizontally,
                                bool flip_vertically, const KrImageRep *source);
// The representation of the file at the path: the one shared under that
// name (exact comparison) with one more reference, else a new one, which
// reads the file when its pixels are first asked for.
[[nodiscard]] bool KrImageRepCreateWithPath(__KrString *path, KrImageRep *&r_rep);
// The representation of an image file name as an image shows it: a leading
// "file:" or "binfile:" (in any case) is dropped; an absolute path is taken
// as it is; a relative one is taken relative to the stack's file when there
// is a stack and a file is there, else relative to the current folder; a
// stack without a file to take the path beside finds nothing. False when no
// file is there.
[[nodiscard]] bool KrImageRepGetForFilename(__KrString *name, KrStack *stack, KrImageRep *&r_rep);
