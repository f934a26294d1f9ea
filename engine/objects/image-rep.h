// Image representations: the reference-counted sources of an image's
// pixels. An image control holds one; button icons, patterns and drawing
// reach them through it. Most decode their frames on demand from a source
// (a file, encoded bytes, stored run-length data, another representation)
// and keep them in one process-wide cache with a byte budget; the
// representations of files are shared by name, so a file shown in several
// places is decoded once.
#pragma once

#include <cstdint>

#include "engine/images/image-export.h"
#include "engine/images/image-import.h"
#include "engine/objects/pattern.h"
#include "foundation/value.h"
#include "graphics/context.h"

class KrStack;
class KrStream;
class KrImageLoader;
struct KrImageBitmap;
struct KrCompressedBitmap;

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

// An image frame as the graphics library draws it: premultiplied, with the
// device pixels per logical pixel it was made at.
using KrGImageFrame = KrImageRepFrame;

struct KrImageRep {
 public:
  KrImageRep() = default;
  KrImageRep(const KrImageRep &) = delete;
  KrImageRep &operator=(const KrImageRep &) = delete;
  virtual ~KrImageRep() = default;

  virtual uint32_t getType() const = 0;
  // The source data's compression code: 0 rle, 0x20000 gif, 0x40000 jpeg,
  // 0x60000 png, 0x400000 drawing.
  virtual uint32_t getCompression() = 0;
  virtual uint32_t getFrameCount() = 0;
  // Milliseconds; false for an index out of range.
  virtual bool getFrameDuration(uint32_t index, uint32_t &r_duration) = 0;
  // The frame's pixels, not premultiplied and owned by the representation,
  // which holds one more reference until the bitmap is given back. The
  // density is the device pixels per logical pixel the caller draws at.
  virtual bool lockBitmapFrame(uint32_t index, float density, KrImageBitmap *&r_bitmap) = 0;
  virtual void unlockBitmapFrame(uint32_t index, KrImageBitmap *bitmap) = 0;
  // The caller receives its own reference on the frame's image.
  virtual bool lockImageFrame(uint32_t index, float density, KrGImageFrame &r_frame) = 0;
  virtual void unlockImageFrame(uint32_t index, KrGImageFrame &x_frame) = 0;
  // The logical size; false when it cannot be read.
  virtual bool getGeometry(uint32_t &r_width, uint32_t &r_height) = 0;
  virtual bool getMetadata(KrImageMetadata &r_metadata) = 0;
  // True while a paint operation holds the pixels.
  virtual bool isLocked() const { return false; }
  // The bytes the representation stores of an image's own data (encoded
  // file bytes, drawing bytes, run-length data), not those of a file it
  // shows; false for none.
  virtual bool getStoredBytes(const uint8_t *&r_bytes, uint32_t &r_length) { return false; }

  // The frame at density 1.
  bool lockBitmapFrame(uint32_t index, KrImageBitmap *&r_bitmap) { return lockBitmapFrame(index, 1.0f, r_bitmap); }

  // A new representation comes with one reference; the last release
  // deletes it. KrImageRepRetain and KrImageRepRelease reach these through
  // the hooks KrImageRepInstallHooks installs.
  void retain() { ++m_references; }
  void release();

 protected:
  KrImageMetadata m_metadata = {};

 private:
  uint32_t m_references = 1;
};

// A representation in the process-wide list, most recently used first; the
// list is what file names are looked up in and what the cache purges.
struct KrListedImageRep : public KrImageRep {
 public:
  KrListedImageRep();
  ~KrListedImageRep() override;

  // The name a file-based representation is shared under; null for others.
  virtual __KrString *getSearchKey() const { return nullptr; }
  // Bytes held by decoded image frames.
  virtual uint32_t getFrameMemoryUsage() { return 0; }
  // Drops decoded frames (the cache's purge).
  virtual void releaseFrames() {}
  // Whether the source changed since it was read (a file rewritten on
  // disk); a stale rep keeps serving its holders but is shared no more.
  virtual bool isStale() { return false; }
  virtual void unshare() {}

  KrListedImageRep *getOlder() const { return m_next; }
  KrListedImageRep *getNewer() const { return m_previous; }
  // Moves the representation to the front of the list.
  void touch();

 private:
  friend void KrImageRepListAdd(KrListedImageRep *rep);
  friend void KrImageRepListRemove(KrListedImageRep *rep);
  KrListedImageRep *m_next = nullptr;
  KrListedImageRep *m_previous = nullptr;
};

// Head of the list (most recently used) and the next representation the
// cache purges, which moves from the oldest towards newer ones.
extern KrListedImageRep *KrImageRepList;
extern KrListedImageRep *KrImageRepPurgeCursor;
void KrImageRepListAdd(KrListedImageRep *rep);
void KrImageRepListRemove(KrListedImageRep *rep);
// Releases frames from the cursor on while the usage exceeds the limit.
void KrImageRepPurge();
// The listed representation shared under the key (exact comparison), or
// null; no reference is added.
KrListedImageRep *KrImageRepListFind(__KrString *key);

// Frames decoded on demand and cached: the header is read once (a failed
// header fails every later call), frames are decoded when pixels are asked
// for and kept as premultiplied images, counted in KrImageCacheUsage.
struct KrCachedImageRep : public KrListedImageRep {
 public:
  ~KrCachedImageRep() override;

  uint32_t getFrameCount() override;
  bool getFrameDuration(uint32_t index, uint32_t &r_duration) override;
  bool lockBitmapFrame(uint32_t index, float density, KrImageBitmap *&r_bitmap) override;
  void unlockBitmapFrame(uint32_t index, KrImageBitmap *bitmap) override;
  bool lockImageFrame(uint32_t index, float density, KrGImageFrame &r_frame) override;
  void unlockImageFrame(uint32_t index, KrGImageFrame &x_frame) override;
  bool getGeometry(uint32_t &r_width, uint32_t &r_height) override;
  bool getMetadata(KrImageMetadata &r_metadata) override;
  uint32_t getFrameMemoryUsage() override;
  void releaseFrames() override;
  using KrImageRep::lockBitmapFrame;

 protected:
  virtual bool loadHeader(uint32_t &r_width, uint32_t &r_height, uint32_t &r_frame_count) = 0;
  // New frames (the caller frees them with KrImageFreeFrames), and whether
  // their pixels are premultiplied.
  virtual bool loadFrames(KrImageFrame *&r_frames, uint32_t &r_count, bool &r_premultiplied) = 0;

 private:
  bool ensureHeader();
  bool ensureFrames();
  bool ensureBitmapFrames();
  bool ensureImageFrames();
  // Makes image frames of the bitmap frames; the bitmaps go unless one is
  // lent out.
  bool convertFrames(bool premultiplied);
  void freeBitmapFrames();
  void freeImageFrames();

  bool m_header_loaded = false;
  bool m_header_failed = false;
  bool m_durations_valid = false;
  bool m_premultiplied = false;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t *m_durations = nullptr;
  uint32_t m_purge_guard = 0;
  KrImageFrame *m_bitmap_frames = nullptr;
  KrGImageFrame *m_image_frames = nullptr;
  uint32_t m_frame_count = 0;
  // Bitmap frames lent out: they are neither freed nor handed to images
  // while any is.
  uint32_t m_bitmap_locks = 0;
};

// Frames from an image decoder over a stream of the source.
struct KrLoaderImageRep : public KrCachedImageRep {
 public:
  uint32_t getCompression() override;

 protected:
  virtual bool openStream(KrStream *&r_stream) = 0;
  bool loadHeader(uint32_t &r_width, uint32_t &r_height, uint32_t &r_frame_count) override;
  bool loadFrames(KrImageFrame *&r_frames, uint32_t &r_count, bool &r_premultiplied) override;

 private:
  bool openDecoder(KrStream *&r_stream, KrImageLoader *&r_loader);

  bool m_compression_known = false;
  uint32_t m_compression = 0;
};

// The whole drawing of a representation of any kind: a drawing is played
// straight from its bytes, any other frame is drawn at the density of the
// context's device transform. The source rectangle is in logical units.
void KrImageRepRender(KrImageRep *rep, KrGContext *context, uint32_t index, KrGRectangle source,
                      KrGRectangle destination, int32_t filter);

// Gives fill patterns and the other users of pattern.h the representations
// of this file: their references, size and drawn frames.
void KrImageRepInstallHooks();

// Each creation gives a representation with one reference, listed at the
// front of KrImageRepList; false when memory runs out.
//
// Its own copy of an image file's bytes, decoded when pixels are asked for.
[[nodiscard]] bool KrEncodedImageRepCreate(const uint8_t *bytes, uint32_t length, KrImageRep *&r_rep);
// The rep of stored file bytes of the compression code: a drawing's give a
// vector rep, any other an encoded rep (whose compression is the one its
// format names).
[[nodiscard]] bool KrEncodedImageRepCreate(const uint8_t *bytes, uint32_t length, uint32_t compression,
                                           KrImageRep *&r_rep);
// Its own copy of drawing bytes ("BXD"), drawn, never decoded to pixels.
[[nodiscard]] bool KrVectorImageRepCreate(const uint8_t *bytes, uint32_t length, KrImageRep *&r_rep);
// A drawing when the data is longer than 2 bytes and starts "BXD", else
// encoded bytes (also empty data).
[[nodiscard]] bool KrImageRepCreateWithData(__KrData *data, KrImageRep *&r_rep);
// Its own deep copy of stored run-length data.
[[nodiscard]] bool KrCompressedImageRepCreate(const KrCompressedBitmap *compressed, KrImageRep *&r_rep);
// The compressed bitmap a compressed representation keeps; null for others.
const KrCompressedBitmap *KrCompressedImageRepGetBitmap(KrImageRep *rep);
// Pixel words read little-endian from the data (retained) in the format:
// 0 B,G,R,A, 1 R,G,B,A, 2 A,B,G,R, 3 A,R,G,B byte order; pixels the data
// does not reach are 0x01000000.
[[nodiscard]] bool KrRasterImageRepCreate(__KrData *pixels, uint32_t width, uint32_t height, uint32_t format,
                                          bool premultiplied, KrImageRep *&r_rep);
// A raster representation over a copy of the bitmap's pixels, which keeps
// the bitmap's transparency.
[[nodiscard]] bool KrRasterImageRepCreate(const KrImageBitmap *bitmap, KrImageRep *&r_rep);
// The source's frames resampled to the size with the best quality and
// mirrored as asked, made when first asked for; it retains the source.
[[nodiscard]] bool KrResampledImageRepCreate(uint32_t width, uint32_t height, bool flip_horizontally,
                                             bool flip_vertically, KrImageRep *source, KrImageRep *&r_rep);
// Whether the rep is a resampled rep made with these arguments.
bool KrResampledImageRepMatches(const KrImageRep *rep, uint32_t width, uint32_t height, bool flip_horizontally,
                                bool flip_vertically, const KrImageRep *source);
// A file or URL read when pixels are first asked for, shared under the key.
[[nodiscard]] bool KrReferencedImageRepCreate(__KrString *path, __KrString *key, KrImageRep *&r_rep);
// The representation shared under the path (exact comparison) with one
// more reference, else a new one over the path.
[[nodiscard]] bool KrImageRepCreateWithPath(__KrString *path, KrImageRep *&r_rep);

// File names as images show them. A leading "file:" or "binfile:" (in any
// case) is dropped; URLs go to KrImageRepCreateWithPath; other names to
// KrImageRepGetForLocalPath. False when nothing is found.
[[nodiscard]] bool KrImageRepGetForFilename(__KrString *name, KrStack *stack, KrImageRep *&r_rep);
// An absolute path as it is; a relative one beside the stack's file, then
// in the current folder. An image of no stack looks in the current folder
// alone.
[[nodiscard]] bool KrImageRepGetForLocalPath(__KrString *path, KrStack *stack, KrImageRep *&r_rep);
// The file with its density variants ("@2x" and the rest). A name with an
// explicit density gives that variant, which may be none (r_rep null,
// true); a plain name gives the listed rep of that name, else a resource
// rep over every variant found, else false.
[[nodiscard]] bool KrImageRepGetForFile(__KrString *path, KrImageRep *&r_rep);
// The name in the resources folder of the extension that runs.
[[nodiscard]] bool KrImageRepGetForResourceFile(__KrString *name, KrImageRep *&r_rep);
// The resources folder of the extension module that runs; false when no
// extension with one runs.
[[nodiscard]] bool KrExtensionGetResourcePath(__KrString *&r_path);
// The folder and the name joined by exactly one slash.
[[nodiscard]] bool KrImageRepJoinResourcePath(__KrString *folder, __KrString *name, __KrString *&r_path);

// The metadata as a script array: the key "density" when one is known.
[[nodiscard]] bool KrImageMetadataToArray(const KrImageMetadata &metadata, __KrArray *&r_array);
// The reverse: a "density" that converts to a number sets it, else none.
void KrImageMetadataFromArray(__KrArray *array, KrImageMetadata &r_metadata);

// The canvas module's image makers. A path is taken beside the default
// stack's file (false without a default stack); pixel words come in the
// raster formats, 3 (A, R, G, B) when none is given.
[[nodiscard]] bool KrCanvasImageMakeWithPath(__KrString *path, KrImageRep *&r_rep);
[[nodiscard]] bool KrCanvasImageMakeWithResourceFile(__KrString *path, KrImageRep *&r_rep);
[[nodiscard]] bool KrCanvasImageMakeWithData(__KrData *data, KrImageRep *&r_rep);
[[nodiscard]] bool KrCanvasImageMakeWithPixels(uint32_t width, uint32_t height, __KrData *pixels, KrImageRep *&r_rep);
[[nodiscard]] bool KrCanvasImageMakeWithPixelsInFormat(uint32_t width, uint32_t height, __KrData *pixels,
                                                       uint32_t format, KrImageRep *&r_rep);
