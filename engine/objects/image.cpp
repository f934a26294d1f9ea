// The image control's life, its representation, the lending of its pixels
// and the reading of image files into it.
#include "engine/objects/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/images/image-compress.h"
#include "engine/images/image-compressed.h"
#include "engine/images/image-import.h"
#include "engine/images/image-render.h"
#include "engine/images/image-transform.h"
#include "engine/objects/audio-clip.h"
#include "engine/objects/image-rep.h"
#include "engine/objects/pattern.h"
#include "engine/runtime/stream.h"
#include "foundation/name.h"
#include "foundation/string.h"

// Keeps one counted representation as the source of an image's pixels, shown either from stored
// data or from a file. New pixels pass through setRep, which drops whatever was derived from the
// old ones: the lent bitmap, the resampled copy and the display transform. Reading runs from
// updateTransform to getDrawingRep to lockBitmapAtSize, which lends the frame's pixels or draws
// them into a bitmap of its own. The m_locked fields record which kind of loan is out, and
// unlockBitmap must end it before another can start. File import and file names end in the same
// install step, so the flags word stays in step with the data.
KrHeldObject &KrActiveImage = KrEditedImage;

KrImageDrawingHooks KrTheImageDrawingHooks;
KR_WIRING_TABLE(KrTheImageDrawingHooks, KrImageDrawingHooks);

// A quality above 2 takes filter 0, which also keeps the table index in range.
uint32_t KrImageResizeQualityToFilter(uint8_t quality) {
  static const uint32_t kFilters[] = {0, 2, 3};
  return quality < 3 ? kFilters[quality] : 0;
}

// The name starts as a counted reference to the empty string, so the destructor's release and
// later assignments always have a value to work on.
KrImage::KrImage() {
  setFlag(false, kKrObjectFlagShowBorder);
  setFlag(false, kKrObjectFlagTraversalOn);
  m_file_name = KrValueRetain(kKrEmptyString);
}

// The lock, the resampled copy, the transform, the current frame and the referrers are not copied.
// They start at their defaults, because a lock belongs to the image that took it and the rest can
// be worked out again.
KrImage::KrImage(const KrImage &other)
    : KrControl(other),
      m_rep(other.m_rep),
      m_file_name(KrValueRetain(other.m_file_name)),
      m_x_hot(other.m_x_hot),
      m_y_hot(other.m_y_hot),
      m_angle(other.m_angle),
      m_mirror(other.m_mirror),
      m_repeat_count(other.m_repeat_count),
      m_resize_quality(other.m_resize_quality),
      m_center_rect(other.m_center_rect) {
  if (m_rep != nullptr) m_rep->retain();
}

// Referrers are told while the image still has its pixels. The lock goes before the
// representations, since the lent bitmap may belong to either of them.
KrImage::~KrImage() {
  notifyReferrers(true);
  releaseLock();
  if (m_resampled_rep != nullptr) m_resampled_rep->release();
  if (m_rep != nullptr) m_rep->release();
  KrValueRelease(m_file_name);
}

KrControl *KrImage::clone(bool attach, uint32_t placement, bool invisible) {
  // A painting is the image's own: the copy shares its stored pixels.
  finishEditing();
  KrImage *copy = new (std::nothrow) KrImage(*this);
  if (copy == nullptr || !attach || copy->attach(placement, invisible)) return copy;
  delete copy;
  return nullptr;
}

// Setting the representation already held does nothing, so a lock stays valid and no referrer is
// told. Otherwise the lock must end first, as it may lend the old representation's pixels.
void KrImage::setRep(KrImageRep *rep) {
  if (rep == m_rep) return;
  releaseLock();
  if (rep != nullptr) rep->retain();
  if (m_rep != nullptr) m_rep->release();
  m_rep = rep;
  // The resampled copy and the transform were made from the old pixels. Until updateTransform runs
  // again, getDisplayTransform answers false.
  if (m_resampled_rep != nullptr) m_resampled_rep->release();
  m_resampled_rep = nullptr;
  m_has_transform = false;
  // The new representation may have fewer frames, so the index is set again to bring it inside
  // them.
  if (m_current_frame != 0) setCurrentFrame(int32_t(m_current_frame));
  notifyReferrers(false);
}

bool KrImage::getRepGeometry(uint32_t &r_width, uint32_t &r_height) const {
  return m_rep != nullptr && m_rep->getGeometry(r_width, r_height);
}

void KrImage::installRep(KrImageRep *rep, bool shows_file) {
  setRep(rep);
  // The two masks differ only in the file bit, 0x10000. Both clear the old compression bits, so
  // installStoredRep must set the new ones after this call.
  setFlag(false, shows_file ? kKrImageFlagsDataButFile : kKrImageFlagsData);
  setFlag(shows_file, kKrImageFlagShowsFile);
  // For a file the name is left alone here; setFilename stores it after installing.
  if (!shows_file) KrValueAssign(m_file_name, kKrEmptyString);
}

const KrCompressedBitmap *KrImage::getRunLengthData(KrImageRep *rep) { return KrCompressedImageRepGetBitmap(rep); }

void KrImage::installStoredRep(KrImageRep *rep, const KrCompressedBitmap *compressed) {
  constexpr uint32_t kTrueColourRunLength = 0x8000;
  installRep(rep, false);
  // The compression code is itself a flag bit and goes into the flags word unchanged. The
  // run-length bit for data without a colour table lies inside kKrImageFlagsData, so the next
  // install clears it.
  setFlag(true, compressed->compression);
  if (compressed->compression == kKrImageCompressionRLE && compressed->color_count == 0)
    setFlag(true, kTrueColourRunLength);
}

bool KrImage::setCompressedBitmap(const KrCompressedBitmap *compressed) {
  KrImageRep *rep;
  if (!KrImageRepCreateForStoredData(compressed, rep)) return false;
  installStoredRep(rep, compressed);
  // setRep took its own reference, so the one from creation is given back.
  rep->release();
  return true;
}

bool KrImage::setBitmap(const KrImageBitmap *bitmap, bool resize) {
  KrCompressedBitmap *compressed;
  if (!KrImageBitmapCompress(bitmap, !getFlag(kKrImageFlagDontDither), compressed)) return false;
  const bool installed = setCompressedBitmap(compressed);
  KrCompressedBitmapFree(compressed);
  if (!installed) return false;
  // The pixels are taken as already upright, so a stored angle would turn them again. The mirror
  // flags are left as they are.
  setAngle(0);
  if (resize && !getFlag(kKrControlFlagLockLoc)) {
    KrRectangle rectangle = getRectangle();
    rectangle.width = uint16_t(bitmap->width);
    rectangle.height = uint16_t(bitmap->height);
    setRectangle(rectangle);
  }
  return true;
}

namespace {

// The larger side of the box a unit square fills once transformed, so the frame is dense enough on
// both axes. Scaling by 2 and 0.5 gives 2; a 45 degree turn gives about 0.707 + 0.707 = 1.41.
float Density(KrGAffineTransform m) {
  return std::max(std::fabs(m.a) + std::fabs(m.c), std::fabs(m.b) + std::fabs(m.d));
}

}  // namespace

// The frame is taken at the density the size asks for; when its pixels do
// not fall one to one on the bitmap they are drawn through the transform,
// otherwise the frame's own pixels are lent (the rep's bitmap, or the drawn
// frame's premultiplied pixels).
bool KrImage::lockBitmapAtSize(bool premultiplied, bool update_transform, const KrPoint *size_or_null,
                               KrImageBitmap *&r_bitmap) {
  // A second lock would overwrite the record of the first, which could then not be given back.
  if (m_locked_bitmap != nullptr) return false;
  if (update_transform) updateTransform();
  KrGAffineTransform display;
  bool transformed;
  // This may be the resampled copy, already at the control's size and mirrored; transformed is
  // then false.
  KrImageRep *rep = getDrawingRep(display, transformed);
  uint32_t rep_width, rep_height;
  if (rep == nullptr || !rep->getGeometry(rep_width, rep_height) || rep_width == 0 || rep_height == 0) return false;
  const KrRectangle rectangle = getRectangle();
  const uint32_t width = size_or_null != nullptr ? uint16_t(size_or_null->x) : rectangle.width;
  const uint32_t height = size_or_null != nullptr ? uint16_t(size_or_null->y) : rectangle.height;
  // The control's sides are divisors just below, so they are checked even when another size is
  // asked for.
  if (width == 0 || height == 0 || rectangle.width == 0 || rectangle.height == 0) return false;
  // The second argument of a concatenation applies first: pixels go through the display transform
  // onto the control, then are scaled to the size asked for. A control 100 wide asked for at 200
  // scales by 2.
  const KrGAffineTransform shown = KrGAffineTransformConcat(
      KrGAffineTransformMakeScale(float(width) / float(rectangle.width), float(height) / float(rectangle.height)),
      transformed ? display : KrGAffineTransformMakeIdentity());
  KrImageRepFrame frame;
  if (!KrTheImageRepHooks.lock_frame(rep, m_current_frame, Density(shown), frame)) return false;
  const KrGSize frame_size = KrGImageGetSize(frame.image);
  // A frame may hold more pixels than the representation's nominal size, so it is first scaled
  // back to that size. With a frame 200 wide for a nominal 100, the 0.5 here cancels a scale of 2,
  // and the result is the identity.
  const KrGAffineTransform to_bitmap = KrGAffineTransformConcat(
      shown, KrGAffineTransformMakeScale(float(rep_width) / frame_size.width, float(rep_height) / frame_size.height));
  bool locked = false;
  // A drawing has no bitmap frame to lend: its played frame is copied.
  if (!KrGAffineTransformIsIdentity(to_bitmap) || rep->getType() == kKrImageRepTypeVector) {
    const KrGSize size = {float(width), float(height)};
    KrImageBitmap *drawn;
    locked = KrGImageRenderToBitmap(frame.image, to_bitmap, int32_t(KrImageResizeQualityToFilter(m_resize_quality)),
                                    &size, drawn);
    if (locked) {
      // Drawing produces premultiplied pixels, so plain ones are converted in place.
      if (!premultiplied) KrImageBitmapUnpremultiply(drawn);
      m_locked_bitmap = drawn;
      m_locked_owned = true;
    }
  } else if (!premultiplied) {
    KrImageBitmap *pixels;
    locked = rep->lockBitmapFrame(m_current_frame, pixels);
    if (locked) {
      // The representation and frame are stored because the unlock must name the same pair, and
      // m_current_frame may have moved on by then.
      m_locked_rep = rep;
      m_locked_frame = m_current_frame;
      m_locked_bitmap = pixels;
    }
  } else {
    KrGRaster raster;
    locked = KrGImageGetRaster(frame.image, raster);
    if (locked) {
      KrImageBitmapFromRaster(m_locked_header, raster);
      // The header only points at the raster's pixels. The extra reference keeps them alive after
      // the frame is unlocked below.
      m_locked_image = KrGImageRetain(frame.image);
      m_locked_bitmap = &m_locked_header;
    }
  }
  // The frame is given back on success and failure alike; each loan above holds its pixels by
  // other means.
  KrTheImageRepHooks.unlock_frame(rep, m_current_frame, frame);
  if (locked) r_bitmap = m_locked_bitmap;
  return locked;
}

bool KrImage::lockBitmap(KrImageBitmap *&r_bitmap, bool premultiplied, bool update_transform) {
  return lockBitmapAtSize(premultiplied, update_transform, nullptr, r_bitmap);
}

// A bitmap that is not the one on loan is ignored, so a late unlock after setRep has ended the
// lock does nothing.
void KrImage::unlockBitmap(KrImageBitmap *bitmap) {
  if (bitmap != nullptr && bitmap == m_locked_bitmap) releaseLock();
}

// At most one of the three kinds of loan is set, and each is returned in its own way: to the
// representation, by dropping the image reference, or by freeing the drawn bitmap. Without a lock
// this only resets the fields.
void KrImage::releaseLock() {
  if (m_locked_rep != nullptr) {
    m_locked_rep->unlockBitmapFrame(m_locked_frame, m_locked_bitmap);
  } else if (m_locked_image != nullptr) {
    KrGImageRelease(m_locked_image);
  } else if (m_locked_owned) {
    KrImageFreeBitmap(m_locked_bitmap);
  }
  m_locked_rep = nullptr;
  m_locked_image = nullptr;
  m_locked_bitmap = nullptr;
  m_locked_owned = false;
}

bool KrImage::copyBitmap(KrImageBitmap *&r_bitmap, bool premultiplied) {
  KrImageBitmap *locked;
  if (!lockBitmap(locked, premultiplied)) return false;
  // Clearing both fields ends the lock without freeing the pixels, which saves a copy.
  if (m_locked_owned) {
    // The lock made the pixels for it: they pass to the caller.
    m_locked_bitmap = nullptr;
    m_locked_owned = false;
    r_bitmap = locked;
    return true;
  }
  const bool copied = KrImageBitmapCopy(locked, r_bitmap);
  unlockBitmap(locked);
  return copied;
}

bool KrImage::readImageData(KrStream &stream, KrStream *mask_stream, KrPoint &x_hot_spot, __KrString *&r_name,
                            uint32_t &r_width, uint32_t &r_height) {
  KrCompressedBitmap *compressed = nullptr;
  KrImageBitmap *bitmap = nullptr;
  if (!KrImageReadData(stream, mask_stream, x_hot_spot, r_name, compressed, bitmap)) return false;
  // Formats without a compression code of their own are stored as painted
  // pixels are; file bytes kept as they are must show before they count.
  bool installed = false;
  // A decoded bitmap takes precedence over stored bytes. It is installed without resizing, because
  // importFromFiles sizes the control from the returned width and height.
  if (bitmap != nullptr) {
    r_width = bitmap->width;
    r_height = bitmap->height;
    installed = r_width != 0 && r_height != 0 && setBitmap(bitmap);
  } else {
    KrImageRep *rep;
    if (KrImageRepCreateForStoredData(compressed, rep)) {
      // The size is asked for before installing, so bytes that cannot be decoded leave the current
      // pixels in place.
      installed = rep->getGeometry(r_width, r_height);
      if (installed) installStoredRep(rep, compressed);
      rep->release();
    }
  }
  KrCompressedBitmapFree(compressed);
  KrImageFreeBitmap(bitmap);
  if (installed) setAngle(0);
  return installed;
}

// GIF, PNG and JPEG files stay as they are and decode when shown; the
// other formats are decoded now, a netpbm file with its mask.
uint32_t KrImage::importFromFiles(__KrString *path, KrStream &stream, KrStream *mask_stream) {
  constexpr uint32_t kFailed = 2;
  // This hot spot stands when the format gives none.
  KrPoint hot_spot = {1, 1};
  KrAutoValue<__KrString> decoded_name;
  uint32_t width, height;
  if (!readImageData(stream, mask_stream, hot_spot, decoded_name.out(), width, height)) return kFailed;
  setHotSpot(hot_spot.x, hot_spot.y);
  if (!getFlag(kKrControlFlagLockLoc)) {
    KrRectangle rectangle = getRectangle();
    rectangle.width = uint16_t(width);
    rectangle.height = uint16_t(height);
    setRectangle(rectangle);
  }
  // An image that has a name keeps it. Otherwise the name found in the data wins over the one made
  // from the path, and if neither can be made the image stays unnamed.
  if (KrStringIsEmpty(KrNameGetString(getName()))) {
    KrAutoValue<__KrName> name;
    if (decoded_name && KrStringGetLength(decoded_name.get()) != 0) {
      if (!KrNameCreate(decoded_name.get(), name.out())) name.reset();
    } else if (path != nullptr && !KrObjectNameFromPath(path, name.out())) {
      name.reset();
    }
    if (name) setName(name.get());
  }
  return 0;
}

__KrString *KrImage::getFileName() const { return showsFile() ? m_file_name : kKrEmptyString; }

bool KrImage::setFilename(__KrString *name) {
  if (KrStringIsEmpty(name)) {
    installRep(nullptr, false);
    return true;
  }
  KrImageRep *rep = nullptr;
  const bool found = KrImageRepGetForFilename(name, getStack(), rep);
  // When nothing is found the image still counts as showing a file, with no pixels, so the name
  // stored below is still reported by getFileName.
  installRep(found ? rep : nullptr, true);
  if (rep != nullptr) rep->release();
  KrValueAssign(m_file_name, name);
  return found;
}

bool KrImage::getFirstFrameImage(KrGImage *&r_image) {
  KrImageRepFrame frame;
  if (m_rep == nullptr || !KrTheImageRepHooks.lock_frame(m_rep, 0, 1.0f, frame)) return false;
  // The reference is taken before the unlock, so the picture outlives the frame's lock.
  r_image = KrGImageRetain(frame.image);
  KrTheImageRepHooks.unlock_frame(m_rep, 0, frame);
  return true;
}

void KrImage::setAngle(int32_t angle) {
  // Brings any angle into 0 to 359: 450 gives 90, -90 gives 359 - 89 = 270 and -360 gives 0.
  // Adding 1 before negating keeps the lowest int32_t from overflowing.
  m_angle = uint16_t(angle < 0 ? 359 - (-(angle + 1)) % 360 : angle % 360);
  setFlag(m_angle != 0, kKrImageFlagAngleStored);
}

void KrImage::toggleMirror(bool horizontal) {
  m_mirror ^= horizontal ? kKrImageMirrorHorizontal : kKrImageMirrorVertical;
  if (isOpen()) layerRedrawAll();
  notifyReferrers(false);
}

void KrImage::setHotSpot(int16_t x, int16_t y) {
  m_x_hot = x;
  m_y_hot = y;
}

void KrImage::prepareFirstFrame() {
  KrImageBitmap *frame;
  // The lock is taken only for its effect of decoding the frame, and is returned at once.
  if (m_rep != nullptr && m_rep->lockBitmapFrame(0, frame)) m_rep->unlockBitmapFrame(0, frame);
}

namespace {

// A side of a turned box, rounded up; the slack keeps a right angle's
// sine-and-cosine rounding error from adding a pixel.
uint32_t BoxSide(double length) { return uint32_t(std::ceil(length - 1e-6)); }

}  // namespace

// The pixels are centred on the origin, turned, mirrored, put back into the
// box they now fill, and that box is fitted to the control.
void KrImage::updateTransform() {
  const KrRectangle rectangle = getRectangle();
  uint32_t width = rectangle.width, height = rectangle.height;
  // Without a representation the control's own size stands in, so no scaling results.
  if (!getRepGeometry(width, height)) {
    width = rectangle.width;
    height = rectangle.height;
  }
  m_has_transform = m_angle != 0 || m_mirror != 0 || width != rectangle.width || height != rectangle.height;
  // An empty side would give a box of no size to divide by further down, so it counts as no
  // transform.
  if (!m_has_transform || width == 0 || height == 0) {
    m_has_transform = false;
    m_transform = KrGAffineTransformMakeIdentity();
    return;
  }
  const double radians = m_angle * M_PI / 180;
  // Absolute values make the box formula hold in every quadrant. Pixels of 100 by 50 turned by 30
  // degrees need 25 + 86.6, rounded up to 112, by 50 + 43.3, rounded up to 94.
  const double sine = std::fabs(std::sin(radians)), cosine = std::fabs(std::cos(radians));
  const uint32_t box_width = BoxSide(height * sine + width * cosine);
  const uint32_t box_height = BoxSide(width * sine + height * cosine);
  KrGAffineTransform transform = KrGAffineTransformMakeTranslation(-float(width) / 2, -float(height) / 2);
  if (m_angle != 0) transform = KrGAffineTransformConcat(KrGAffineTransformMakeRotation(-float(m_angle)), transform);
  // Mirroring comes after the turn, so it flips the picture as shown and not along the pixels' own
  // axes. Both happen about the origin, before the move back into the box.
  if (m_mirror != 0)
    transform = KrGAffineTransformConcat(
        KrGAffineTransformMakeScale(isMirrored(true) ? -1 : 1, isMirrored(false) ? -1 : 1), transform);
  transform = KrGAffineTransformConcat(KrGAffineTransformMakeTranslation(float(box_width) / 2, float(box_height) / 2),
                                       transform);
  if (box_width != rectangle.width || box_height != rectangle.height)
    transform = KrGAffineTransformConcat(
        KrGAffineTransformMakeScale(float(rectangle.width) / float(box_width),
                                    float(rectangle.height) / float(box_height)),
        transform);
  m_transform = transform;
}

// Gives the result of the last updateTransform; after a change of size, angle or mirror flags that
// must run first.
bool KrImage::getDisplayTransform(KrGAffineTransform &r_transform) const {
  if (!m_has_transform) return false;
  r_transform = m_transform;
  return true;
}

KrImageRep *KrImage::getDrawingRep(KrGAffineTransform &r_transform, bool &r_transformed) {
  constexpr uint8_t kBest = 2;
  r_transformed = getDisplayTransform(r_transform);
  // Only a transform without b and c terms, a pure scale or flip, can be replaced by resampled
  // pixels. A turned image keeps its own representation and transform.
  if (m_rep == nullptr || !r_transformed || r_transform.b != 0 || r_transform.c != 0 || m_resize_quality != kBest)
    return m_rep;
  const KrRectangle rectangle = getRectangle();
  const bool flip_horizontally = r_transform.a < 0, flip_vertically = r_transform.d < 0;
  // The copy is reused only for the same size, flips and source, so resizing or mirroring makes a
  // new one here.
  if (!KrResampledImageRepMatches(m_resampled_rep, rectangle.width, rectangle.height, flip_horizontally,
                                  flip_vertically, m_rep)) {
    KrImageRep *made;
    if (!KrResampledImageRepCreate(rectangle.width, rectangle.height, flip_horizontally, flip_vertically, m_rep, made))
      return m_rep;
    // The old copy is released only once the new one exists. If making it fails, the image's own
    // representation is drawn with the transform still reported.
    if (m_resampled_rep != nullptr) m_resampled_rep->release();
    m_resampled_rep = made;
  }
  // The size and flips are now in the pixels, so applying the transform too would do both twice.
  // The image keeps the reference to the copy it returns.
  r_transformed = false;
  return m_resampled_rep;
}

void KrImage::draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) {
  KrTheImageDrawingHooks.draw(this, context, dirty, isolated, sprite);
}

bool KrImage::createPattern(KrPattern *&r_pattern) {
  const uint32_t filter = KrImageResizeQualityToFilter(m_resize_quality);
  if (m_rep != nullptr) {
    updateTransform();
    KrGAffineTransform transform;
    if (!getDisplayTransform(transform)) transform = KrGAffineTransformMakeIdentity();
    return KrPatternCreateWithImageRep(m_rep, transform, filter, r_pattern);
  }
  const KrRectangle rectangle = getRectangle();
  if (rectangle.width == 0 || rectangle.height == 0) return false;
  // Widening to size_t first matters, as 65535 by 65535 does not fit an int. Zero in all four
  // bytes is a clear premultiplied pixel.
  std::vector<uint32_t> clear(size_t(rectangle.width) * rectangle.height, 0);
  const KrGRaster raster = {kKrGRasterFormatPremultiplied, rectangle.width, rectangle.height,
                            uint32_t(rectangle.width) * 4, clear.data()};
  return KrPatternCreateWithImage(raster, 1, filter, r_pattern);
}
