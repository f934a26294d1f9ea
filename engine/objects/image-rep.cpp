// The representation list and the decoded-frame cache. Listed reps stand
// in one list, the most recently used first; decoded frames are kept as
// premultiplied images and counted in KrImageCacheUsage, and when a
// conversion takes the usage past KrImageCacheLimit the purge cursor walks
// from the oldest rep towards newer ones releasing their frames. Bitmap
// frames exist only while asked for: an unlock hands them to images.
#include "engine/objects/image-rep.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/images/image-bitmap.h"
#include "engine/objects/image-rep-private.h"
#include "engine/runtime/engine-globals.h"
#include "foundation/array.h"
#include "foundation/memory.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "graphics/drawing.h"
#include "graphics/image.h"

// The count starts at 1, so the call that brings it to 0 deletes the rep. A method that releases
// its own rep must do so last.
void KrImageRep::release() {
  if (--m_references == 0) delete this;
}

KrListedImageRep *KrImageRepList = nullptr;
// Null when the list is empty or a purge has walked past the newest rep. The next rep put in front
// then becomes the place where purging resumes.
KrListedImageRep *KrImageRepPurgeCursor = nullptr;

// The rep must be unlinked, as its old links are overwritten. A cursor that already stands on an
// older rep stays there, so newcomers are reached last.
void KrImageRepListAdd(KrListedImageRep *rep) {
  rep->m_previous = nullptr;
  rep->m_next = KrImageRepList;
  if (KrImageRepList != nullptr) KrImageRepList->m_previous = rep;
  KrImageRepList = rep;
  if (KrImageRepPurgeCursor == nullptr) KrImageRepPurgeCursor = rep;
}

// The cursor steps to the newer neighbour, so it never points at an unlinked rep. That has to
// happen before the rep's own links are cleared, and removing the newest rep under the cursor
// leaves it null.
void KrImageRepListRemove(KrListedImageRep *rep) {
  if (KrImageRepList == rep) KrImageRepList = rep->m_next;
  if (KrImageRepPurgeCursor == rep) KrImageRepPurgeCursor = rep->m_previous;
  if (rep->m_previous != nullptr) rep->m_previous->m_next = rep->m_next;
  if (rep->m_next != nullptr) rep->m_next->m_previous = rep->m_previous;
  rep->m_next = rep->m_previous = nullptr;
}

KrListedImageRep::KrListedImageRep() { KrImageRepListAdd(this); }

KrListedImageRep::~KrListedImageRep() { KrImageRepListRemove(this); }

// Unlinks and relinks, which also moves a cursor standing on this rep. With the list A, B, C from
// newest to oldest and the cursor on C, touching C gives C, A, B with the cursor on B.
void KrListedImageRep::touch() {
  if (KrImageRepList == this) return;
  KrImageRepListRemove(this);
  KrImageRepListAdd(this);
}

// The cursor keeps its place between calls and does not wrap round. Reps that have nothing to
// release, or refuse to, are passed over, so the usage can still exceed the limit when the cursor
// runs out.
void KrImageRepPurge() {
  while (KrImageCacheUsage > KrImageCacheLimit && KrImageRepPurgeCursor != nullptr) {
    KrListedImageRep *rep = KrImageRepPurgeCursor;
    rep->releaseFrames();
    // Releasing frames never unlinks a rep, so the cursor is still on it.
    KrImageRepPurgeCursor = rep->getNewer();
  }
}

// Reps without a key are skipped, and of several matches the most recently used wins. The lookup
// leaves the order of the list alone.
KrListedImageRep *KrImageRepListFind(__KrString *key) {
  for (KrListedImageRep *rep = KrImageRepList; rep != nullptr; rep = rep->getOlder()) {
    __KrString *own = rep->getSearchKey();
    if (own != nullptr && KrStringIsEqualTo(own, key, kKrStringOptionCompareExact)) return rep;
  }
  return nullptr;
}

// The cached rep.

KrCachedImageRep::~KrCachedImageRep() {
  // Frames go with the rep whatever its purge guard says.
  m_purge_guard = 0;
  // With locks still counted, releaseFrames would leave the bitmaps behind.
  m_bitmap_locks = 0;
  // This also takes the frames out of KrImageCacheUsage. It returns early when there are no image
  // frames, so bitmaps that were never converted need the separate call after it.
  releaseFrames();
  freeBitmapFrames();
  KrMemoryDeallocate(m_durations);
}

bool KrCachedImageRep::ensureHeader() {
  if (m_header_loaded) return true;
  if (m_header_failed) return false;
  uint32_t count = 0;
  if (!loadHeader(m_width, m_height, count)) {
    m_header_failed = true;
    return false;
  }
  // This is the header's count. ensureFrames replaces it with the number really decoded, which is
  // why callers test their index before and after decoding.
  m_frame_count = count;
  m_header_loaded = true;
  return true;
}

// Either form of the frames counts as decoded. Afterwards a premultiplied source has image frames
// only, any other source has its bitmaps until something converts them.
bool KrCachedImageRep::ensureFrames() {
  if (m_bitmap_frames != nullptr || m_image_frames != nullptr) return true;
  KrImageFrame *frames = nullptr;
  uint32_t count = 0;
  bool premultiplied = false;
  if (!loadFrames(frames, count, premultiplied)) return false;
  // A decode without frames is a failure, so later code can rely on frame 0 being there.
  if (count == 0) {
    KrImageFreeFrames(frames, count);
    return false;
  }
  m_bitmap_frames = frames;
  m_frame_count = count;
  m_premultiplied = premultiplied;
  // Bitmap frames are lent out unpremultiplied, so premultiplied pixels go to images at once and
  // ensureBitmapFrames copies them back when a bitmap is wanted.
  if (premultiplied && !convertFrames(true)) return false;
  return true;
}

bool KrCachedImageRep::ensureBitmapFrames() {
  if (!ensureFrames()) return false;
  if (m_bitmap_frames != nullptr) return true;
  // The image frames exist but the bitmaps were freed. Decoding the source again gives its
  // original pixels.
  if (!m_premultiplied) {
    KrImageFrame *frames = nullptr;
    uint32_t count = 0;
    bool premultiplied = false;
    if (!loadFrames(frames, count, premultiplied)) return false;
    // The image frames and durations are sized by m_frame_count, so a source that now yields
    // another number of frames cannot be paired with them.
    if (count != m_frame_count) {
      KrImageFreeFrames(frames, count);
      return false;
    }
    m_bitmap_frames = frames;
    return true;
  }
  // Premultiplied sources are not decoded again: the images are copied back.
  KrImageFrame *frames;
  if (!KrMemoryNewArray(m_frame_count, frames)) return false;
  for (uint32_t index = 0; index < m_frame_count; ++index) {
    KrGRaster raster;
    KrImageBitmap *bitmap;
    // The row copy below moves four bytes per pixel, so alpha-only rasters are refused.
    if (!KrGImageGetRaster(m_image_frames[index].image, raster) || raster.format == kKrGRasterFormatAlpha ||
        !KrImageBitmapCreate(raster.width, raster.height, bitmap)) {
      KrImageFreeFrames(frames, m_frame_count);
      return false;
    }
    // Copied row by row, because the raster and the bitmap may have different strides.
    for (uint32_t y = 0; y < raster.height; ++y)
      std::memcpy(KrImageBitmapRow(bitmap, y), static_cast<uint8_t *>(raster.pixels) + size_t(y) * raster.stride,
                  size_t(raster.width) * 4);
    if (raster.format == kKrGRasterFormatPremultiplied) {
      KrImageBitmapCheckTransparency(bitmap);
      if (bitmap->has_transparency) KrImageBitmapUnpremultiply(bitmap);
    }
    // Images carry no duration, so it comes from the array saved at conversion, or is 0 when none
    // was saved.
    frames[index] = {bitmap, m_durations != nullptr ? m_durations[index] : 0, m_image_frames[index].x_scale,
                     m_image_frames[index].y_scale};
  }
  m_bitmap_frames = frames;
  return true;
}

bool KrCachedImageRep::ensureImageFrames() {
  if (!ensureFrames()) return false;
  // Any bitmaps present here are unpremultiplied, even for a premultiplied source: those are
  // copies made for a borrower that outlived a purge of the images. Hence false.
  return m_image_frames != nullptr || convertFrames(false);
}

// Needs m_bitmap_frames set and m_image_frames null. The pixels are copied into the images, so the
// bitmaps can go afterwards, and the new images are added to the cache usage.
bool KrCachedImageRep::convertFrames(bool premultiplied) {
  KrGImageFrame *images;
  if (!KrMemoryNewArray(m_frame_count, images)) return false;
  // Durations are saved here because they would be lost with the bitmaps. A single frame gets no
  // array.
  const bool durations_wanted = !m_durations_valid && m_frame_count > 1;
  uint32_t *durations = nullptr;
  if (durations_wanted && !KrMemoryNewArray(m_frame_count, durations)) {
    KrMemoryDeallocate(images);
    return false;
  }
  for (uint32_t index = 0; index < m_frame_count; ++index) {
    const KrImageFrame &frame = m_bitmap_frames[index];
    const KrImageBitmap *bitmap = frame.bitmap;
    const int32_t format = !bitmap->has_transparency ? kKrGRasterFormatOpaque
                           : premultiplied           ? kKrGRasterFormatPremultiplied
                                                     : kKrGRasterFormatUnpremultiplied;
    const KrGRaster raster = {format, bitmap->width, bitmap->height, bitmap->stride, bitmap->pixels};
    if (!KrGImageCreateWithRasterCopy(raster, images[index].image)) {
      // Nothing counts as decoded: the next request decodes again.
      for (uint32_t made = 0; made < index; ++made) KrGImageRelease(images[made].image);
      KrMemoryDeallocate(images);
      KrMemoryDeallocate(durations);
      if (m_bitmap_locks == 0) freeBitmapFrames();
      return false;
    }
    images[index].x_scale = float(frame.x_scale);
    images[index].y_scale = float(frame.y_scale);
    if (durations != nullptr) durations[index] = frame.duration;
  }
  // Tested so that an array already valid is not replaced by null.
  if (durations_wanted) {
    KrMemoryDeallocate(m_durations);
    m_durations = durations;
  }
  m_durations_valid = true;
  m_image_frames = images;
  if (m_bitmap_locks == 0) freeBitmapFrames();
  // The usage is computed from m_image_frames, so it can only be added once they are set.
  KrImageCacheUsage += getFrameMemoryUsage();
  if (KrImageCacheUsage > KrImageCacheLimit) {
    // The cursor may reach this very rep. The guard makes its releaseFrames return at once, so the
    // frames the caller is about to use survive.
    m_purge_guard += 1;
    KrImageRepPurge();
    m_purge_guard -= 1;
  }
  return true;
}

// m_frame_count must still be the count the array was made with. ensureFrames changes it only
// while neither form of the frames exists.
void KrCachedImageRep::freeBitmapFrames() {
  KrImageFreeFrames(m_bitmap_frames, m_frame_count);
  m_bitmap_frames = nullptr;
}

void KrCachedImageRep::freeImageFrames() {
  if (m_image_frames == nullptr) return;
  for (uint32_t index = 0; index < m_frame_count; ++index) KrGImageRelease(m_image_frames[index].image);
  KrMemoryDeallocate(m_image_frames);
  m_image_frames = nullptr;
}

// Estimated from the first frame: a stride of 400, a height of 100 and 3 frames give (40000 + 40)
// * 3 = 120120. Adding and subtracting use the same formula, so the total balances as long as the
// frames stay unchanged in between.
uint32_t KrCachedImageRep::getFrameMemoryUsage() {
  if (m_image_frames == nullptr) return 0;
  KrGRaster raster;
  if (!KrGImageGetRaster(m_image_frames[0].image, raster)) return 0;
  return (raster.stride * raster.height + 40) * m_frame_count;
}

void KrCachedImageRep::releaseFrames() {
  if (m_purge_guard != 0 || m_image_frames == nullptr) return;
  // Must come before the images are freed, since without them the usage reads as 0.
  KrImageCacheUsage -= getFrameMemoryUsage();
  freeImageFrames();
  // A bitmap lent out stays with its borrower until given back.
  if (m_bitmap_locks == 0) freeBitmapFrames();
}

uint32_t KrCachedImageRep::getFrameCount() { return ensureHeader() ? m_frame_count : 0; }

bool KrCachedImageRep::getFrameDuration(uint32_t index, uint32_t &r_duration) {
  if (!ensureHeader() || index >= m_frame_count) return false;
  // A single frame needs no decoding for this: with no array stored, its duration is 0.
  if (m_frame_count == 1) m_durations_valid = true;
  if (!m_durations_valid) {
    if (!ensureFrames()) return false;
    // Bitmaps remain when the source is not premultiplied. Otherwise convertFrames has already
    // saved the durations.
    if (m_bitmap_frames != nullptr) {
      uint32_t *durations;
      if (!KrMemoryNewArray(m_frame_count, durations)) return false;
      for (uint32_t frame = 0; frame < m_frame_count; ++frame) durations[frame] = m_bitmap_frames[frame].duration;
      KrMemoryDeallocate(m_durations);
      m_durations = durations;
      m_durations_valid = true;
    }
    // The decoded count may be smaller than the header's.
    if (index >= m_frame_count) return false;
  }
  r_duration = m_durations != nullptr ? m_durations[index] : 0;
  return true;
}

// The density is ignored, as there is one set of frames. The lock count covers all frames
// together, so one borrowed bitmap keeps every bitmap alive.
bool KrCachedImageRep::lockBitmapFrame(uint32_t index, float, KrImageBitmap *&r_bitmap) {
  if (!ensureHeader() || index >= m_frame_count || !ensureBitmapFrames() || index >= m_frame_count) return false;
  retain();
  m_bitmap_locks += 1;
  r_bitmap = m_bitmap_frames[index].bitmap;
  return true;
}

void KrCachedImageRep::unlockBitmapFrame(uint32_t index, KrImageBitmap *bitmap) {
  // A bitmap that is not the one at this index changes neither the lock count nor the references.
  if (m_bitmap_frames == nullptr || index >= m_frame_count || bitmap == nullptr ||
      m_bitmap_frames[index].bitmap != bitmap || m_bitmap_locks == 0)
    return;
  m_bitmap_locks -= 1;
  // Without images the decoded pixels would be lost, so they are converted now while they are at
  // hand.
  if (m_image_frames == nullptr) {
    // convertFrames can fail on memory before it reaches its own cleanup, so the bitmaps are freed
    // here.
    if (!convertFrames(false) && m_bitmap_locks == 0) freeBitmapFrames();
  } else if (m_bitmap_locks == 0) {
    freeBitmapFrames();
  }
  // Comes before release, which may delete the rep.
  touch();
  release();
}

bool KrCachedImageRep::lockImageFrame(uint32_t index, float, KrGImageFrame &r_frame) {
  if (!ensureHeader() || index >= m_frame_count || !ensureImageFrames() || index >= m_frame_count) return false;
  r_frame = m_image_frames[index];
  // The caller's own reference keeps the image alive if a purge drops the frames meanwhile.
  KrGImageRetain(r_frame.image);
  touch();
  return true;
}

void KrCachedImageRep::unlockImageFrame(uint32_t, KrGImageFrame &x_frame) {
  KrGImageRelease(x_frame.image);
  x_frame.image = nullptr;
}

bool KrCachedImageRep::getGeometry(uint32_t &r_width, uint32_t &r_height) {
  if (!ensureHeader()) return false;
  r_width = m_width;
  r_height = m_height;
  return true;
}

bool KrCachedImageRep::getMetadata(KrImageMetadata &r_metadata) {
  if (!ensureHeader()) return false;
  r_metadata = m_metadata;
  return true;
}

// Drawing.

namespace {

// The larger sum of absolute coefficients for x and y. A plain scale of 2 gives 2, a quarter turn
// gives 1, and a turn by 45 degrees gives about 1.41.
float DensityOf(KrGAffineTransform t) {
  return std::max(std::fabs(t.a) + std::fabs(t.c), std::fabs(t.b) + std::fabs(t.d));
}

}  // namespace

void KrImageRepRender(KrImageRep *rep, KrGContext *context, uint32_t index, KrGRectangle source,
                      KrGRectangle destination, int32_t filter) {
  const uint8_t *bytes;
  uint32_t length;
  if (rep->getType() == kKrImageRepTypeVector && rep->getStoredBytes(bytes, length)) {
    KrGDrawingRender(context, bytes, length, source, destination, nullptr);
    return;
  }
  const float density = DensityOf(KrGContextGetDeviceTransform(context));
  KrGImageFrame frame;
  if (!rep->lockImageFrame(index, density, frame)) return;
  // The source is in logical units and the image in pixels: x 10 and width 20 at a scale of 2
  // become 20 and 40.
  const KrGRectangle pixels = {source.x * frame.x_scale, source.y * frame.y_scale, source.width * frame.x_scale,
                               source.height * frame.y_scale};
  KrGContextDrawRectOfImage(context, frame.image, pixels, destination, filter);
  rep->unlockImageFrame(index, frame);
}

// The hooks of pattern.h.

namespace {

// A drawing has no pixels of its own: it is played over its logical size
// into a new bitmap of the pixel size, left premultiplied.
bool PlayDrawing(KrImageRep *rep, uint32_t pixel_width, uint32_t pixel_height, KrImageBitmap *&r_bitmap) {
  uint32_t width, height;
  if (!rep->getGeometry(width, height) || width == 0 || height == 0 || pixel_width == 0 || pixel_height == 0 ||
      pixel_width > 65535 || pixel_height > 65535)
    return false;
  KrImageBitmap *bitmap;
  if (!KrImageBitmapCreate(pixel_width, pixel_height, bitmap)) return false;
  KrImageBitmapClear(bitmap);
  KrGContext *context;
  if (!KrGContextCreateWithPixels(int32_t(pixel_width), int32_t(pixel_height), bitmap->stride, bitmap->pixels, true,
                                  context)) {
    KrImageFreeBitmap(bitmap);
    return false;
  }
  // Each axis has its own scale, so a 100 by 50 drawing in 200 by 150 pixels is stretched by 2 and
  // 3.
  KrGContextScaleCTM(context, float(pixel_width) / float(width), float(pixel_height) / float(height));
  KrImageRepRender(rep, context, 0, {0, 0, float(width), float(height)}, {0, 0, float(width), float(height)}, 0);
  KrGContextRelease(context);
  r_bitmap = bitmap;
  return true;
}

// Its frame for pattern.h's users is the drawing played at the density.
bool RenderDrawingFrame(KrImageRep *rep, float density, KrImageRepFrame &r_frame) {
  uint32_t width, height;
  if (!rep->getGeometry(width, height) || width == 0 || height == 0) return false;
  // Zero, negative, infinite and NaN densities all count as 1.
  const double scale = density > 0 && std::isfinite(density) ? density : 1.0;
  // Rounded up to whole pixels, so the frame reports the scale really reached: 101 units at 1.5
  // take 152 pixels, a scale of about 1.505.
  const double pixel_width = std::ceil(width * scale), pixel_height = std::ceil(height * scale);
  KrImageBitmap *bitmap;
  if (pixel_width > 65535 || pixel_height > 65535 ||
      !PlayDrawing(rep, uint32_t(pixel_width), uint32_t(pixel_height), bitmap))
    return false;
  const KrGRaster raster = {kKrGRasterFormatPremultiplied, bitmap->width, bitmap->height, bitmap->stride,
                            bitmap->pixels};
  KrGImage *image;
  const bool made = KrGImageCreateWithRasterCopy(raster, image);
  // The image has its own copy of the pixels, so the bitmap goes whether or not the image was
  // made.
  KrImageFreeBitmap(bitmap);
  if (!made) return false;
  r_frame = {image, float(pixel_width / width), float(pixel_height / height)};
  return true;
}

// A drawing has only frame 0 and is played anew for each lock, with nothing cached.
bool LockFrame(KrImageRep *rep, uint32_t index, float density, KrImageRepFrame &r_frame) {
  if (rep->getType() == kKrImageRepTypeVector) return index == 0 && RenderDrawingFrame(rep, density, r_frame);
  return rep->lockImageFrame(index, density, r_frame);
}

// Must choose by type just as LockFrame does: a drawing's image was made there and belongs to the
// caller alone.
void UnlockFrame(KrImageRep *rep, uint32_t index, KrImageRepFrame &x_frame) {
  if (rep->getType() == kKrImageRepTypeVector) {
    KrGImageRelease(x_frame.image);
    x_frame.image = nullptr;
    return;
  }
  rep->unlockImageFrame(index, x_frame);
}

}  // namespace

bool KrImageRepRenderDrawingBitmap(KrImageRep *rep, uint32_t width, uint32_t height, KrImageBitmap *&r_bitmap) {
  KrImageBitmap *bitmap;
  if (!PlayDrawing(rep, width, height, bitmap)) return false;
  // The check comes first because has_transparency decides whether there is anything to
  // unpremultiply.
  KrImageBitmapCheckTransparency(bitmap);
  if (bitmap->has_transparency) KrImageBitmapUnpremultiply(bitmap);
  r_bitmap = bitmap;
  return true;
}

void KrImageRepInstallHooks() {
  // The entries follow the member order of the hook structure. Locking goes through LockFrame and
  // UnlockFrame so that drawings get rendered frames.
  KrTheImageRepHooks = {
      [](KrImageRep *rep) { rep->retain(); },
      [](KrImageRep *rep) { rep->release(); },
      [](KrImageRep *rep, uint32_t &r_width, uint32_t &r_height) { return rep->getGeometry(r_width, r_height); },
      LockFrame,
      UnlockFrame,
  };
}

// Metadata.

bool KrImageMetadataToArray(const KrImageMetadata &metadata, __KrArray *&r_array) {
  if ((metadata.flags & kKrImageMetadataHasDensity) == 0) {
    // Retained, so the caller owns a reference here just as with a newly made array.
    r_array = KrValueRetain(kKrEmptyArray);
    return true;
  }
  KrAutoValue<__KrArray> array;
  KrAutoValue<__KrNumber> density;
  KrAutoValue<__KrName> key;
  if (!KrArrayCreateMutable(array.out()) || !KrNumberCreateWithReal(metadata.density, density.out()) ||
      !KrNameCreateWithNativeChars("density", 7, key.out()) ||
      !KrArrayStoreValue(array.get(), false, key.get(), density.get()))
    return false;
  r_array = array.take();
  return true;
}

void KrImageMetadataFromArray(__KrArray *array, KrImageMetadata &r_metadata) {
  // Cleared first, so every early return below means no density. Other flags are kept.
  r_metadata.flags &= ~kKrImageMetadataHasDensity;
  KrAutoValue<__KrName> key;
  __KrValue *value;
  if (array == nullptr || !KrNameCreateWithNativeChars("density", 7, key.out()) ||
      !KrArrayFetchValue(array, false, key.get(), value))
    return;
  double density;
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeNumber:
      density = KrNumberFetchAsReal(reinterpret_cast<__KrNumber *>(value));
      break;
    case kKrValueTypeCodeString: {
      KrAutoValue<__KrNumber> number;
      // Text that does not parse as a number counts as no density.
      if (!KrNumberParse(reinterpret_cast<__KrString *>(value), number.out())) return;
      density = KrNumberFetchAsReal(number.get());
      break;
    }
    default:
      return;
  }
  r_metadata.flags |= kKrImageMetadataHasDensity;
  r_metadata.density = density;
}
