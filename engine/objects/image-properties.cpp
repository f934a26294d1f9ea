// The image property table, chained to the control table, and what its
// setters do to the image: the hot spot kept inside the pixels, the file
// shown, the angle, the frames and their repeats, and the pixel data rows.
#include <iterator>

#include "engine/images/image-compressed.h"
#include "engine/images/image-export.h"
#include "engine/objects/image-rep.h"
#include "engine/objects/image.h"
#include "engine/objects/property-table.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"

// Backs the script properties of an image. The table at the end pairs a property with accessor
// functions, which receive an untyped target and a storage slot, recover the image from the target
// and pass the value to a KrImage method. Those methods bring values into range, often return
// early when nothing changes, and ask for a redraw just when the image is open. Several answers,
// such as frame count, compression and formatted size, come from the representation in m_rep and
// fall back to zero without one. The size used for the hot spot falls back to the control's
// rectangle instead.
void KrImage::getSize(uint32_t &r_width, uint32_t &r_height) const {
  if (getRepGeometry(r_width, r_height)) return;
  r_width = getRectangle().width;
  r_height = getRectangle().height;
}

// Hot spot coordinates count from 1, so the valid range runs from 1 to the size that getSize
// reports, not from 0 to size minus 1.
void KrImage::setHotSpotProp(int32_t x, int32_t y) {
  uint32_t width, height;
  getSize(width, height);
  // With a width of 100, 250 becomes 100, -3 becomes 1 and 40 stays. The size is cast to signed
  // for the comparison; compared as unsigned, -3 would look huge and land on the right edge.
  auto clamp = [](int32_t value, uint32_t size) { return int16_t(value > int32_t(size) ? size : value < 1 ? 1 : value); };
  setHotSpot(clamp(x, width), clamp(y, height));
}

// Gives the rectangle the representation's size around the same centre. True means that the
// rectangle was changed; a locked location, an equal size or missing geometry leaves it alone and
// returns false.
bool KrImage::takeRepSize() {
  uint32_t width, height;
  if (!getRepGeometry(width, height)) return false;
  const KrRectangle old_rectangle = getRectangle();
  if (getFlag(kKrControlFlagLockLoc) || (width == old_rectangle.width && height == old_rectangle.height)) return false;
  KrRectangle rectangle = old_rectangle;
  // Half the difference in size moves the corner, which keeps the centre in place. Going from
  // width 100 to 60 at x 10 gives 10 + 20 = 30; going to 140 gives 10 - 20 = -10. Both widths are
  // made signed first, since an unsigned difference would wrap when the image grows.
  rectangle.x = int16_t(rectangle.x + ((int32_t(old_rectangle.width) - int32_t(width)) >> 1));
  rectangle.y = int16_t(rectangle.y + ((int32_t(old_rectangle.height) - int32_t(height)) >> 1));
  rectangle.width = uint16_t(width);
  rectangle.height = uint16_t(height);
  moveRect(rectangle);
  return true;
}

// Called after the representation has changed. The result of takeRepSize is ignored on purpose of
// the redraw: new pixels need drawing even when the rectangle stays the same.
void KrImage::applyRepSize() {
  uint32_t width, height;
  if (!getRepGeometry(width, height)) return;
  takeRepSize();
  // New frames start over at the next draw.
  if (getFrameCount() > 1) {
    // A repeat count that was not flagged as stored belongs to the previous content, so it returns
    // to -1. This must come before the next line, which copies the count into the repeats still to
    // run.
    if (!getFlag(kKrImageFlagRepeatCountStored)) m_repeat_count = -1;
    m_repeats_left = m_repeat_count;
    setExtraFlag(true, kKrImageStateAnimateAtDraw);
  }
  if (isOpen()) layerRedrawAll();
}

void KrImage::setFilenameProp(KrExecContext &context, __KrString *name) {
  // Setting the name already held does not read the file again, and the early return leaves the
  // script's result untouched. The comparison is exact, so a name differing just in case counts as
  // new.
  if (KrStringIsEqualTo(name, m_file_name, kKrStringOptionCompareExact)) {
    // Both empty: a file representation left behind is dropped.
    if (KrStringIsEmpty(name) && m_rep != nullptr && m_rep->getType() == kKrImageRepTypeFile) setFilename(name);
    return;
  }
  // A failure is reported through the result, not thrown. The size is applied in both cases, and
  // applyRepSize does nothing when there is no geometry to take.
  const bool found = setFilename(name);
  applyRepSize();
  if (found)
    context.setTheResultToEmpty();
  else
    context.setTheResultToCString("could not open image");
}

void KrImage::setAngleProp(int32_t angle) {
  // Brings any angle into 0 to 359. 725 gives 5; -90 gives 359 - 89 = 270; -360 gives 359 - 359 =
  // 0. Adding 1 before negating keeps the lowest int32_t value from overflowing.
  const uint16_t normal = uint16_t(angle < 0 ? 359 - (-(angle + 1)) % 360 : angle % 360);
  // The reduced angle is compared, so setting 360 on an image at 0 neither redraws nor notifies.
  if (normal == m_angle) return;
  setAngle(normal);
  if (isOpen()) layerRedrawAll();
  notifyReferrers(false);
}

// One coordinate away from kUnsetCenter is enough to count as set. Width and height play no part
// in the test.
bool KrImage::hasCenterRect() const { return m_center_rect.x != kUnsetCenter || m_center_rect.y != kUnsetCenter; }

// A null rectangle clears the centre. Otherwise negative corners are raised to 0, while width and
// height are kept as given. Referrers are notified even when the same rectangle is set again.
void KrImage::setCenterRect(const KrRectangle *rectangle) {
  if (rectangle == nullptr) {
    m_center_rect = {kUnsetCenter, kUnsetCenter, 65535, 65535};
  } else {
    m_center_rect = *rectangle;
    if (m_center_rect.x < 1) m_center_rect.x = 0;
    if (m_center_rect.y < 1) m_center_rect.y = 0;
  }
  notifyReferrers(false);
  if (isOpen()) layerRedrawAll();
}

uint32_t KrImage::getFrameCount() const { return m_rep != nullptr ? m_rep->getFrameCount() : 0; }

// The index counts from 0, unlike the script property, which counts from 1.
void KrImage::setCurrentFrame(int32_t index) {
  const uint32_t count = getFrameCount();
  // With 5 frames, 7 gives 4 and -1 gives 0. Testing for negatives before the cast matters, as -1
  // cast to unsigned would pick the last frame. Testing count first keeps count - 1 from wrapping
  // when there are no frames.
  const uint32_t frame = count <= 1 || index < 0 ? 0 : uint32_t(index) >= count ? count - 1 : uint32_t(index);
  if (frame == m_current_frame) return;
  m_current_frame = frame;
  notifyReferrers(false);
  if (isOpen()) layerRedrawAll();
}

// An image without a known density still succeeds, with an empty array; false means that creating
// or storing a value failed. On failure r_array is not written, and on success the caller owns the
// array.
bool KrImage::getMetadataArray(__KrArray *&r_array) const {
  KrAutoValue<__KrArray> array;
  if (!KrArrayCreateMutable(array.out())) return false;
  KrImageMetadata metadata = {};
  if (m_rep != nullptr && m_rep->getMetadata(metadata) && (metadata.flags & kKrImageMetadataHasDensity) != 0) {
    KrAutoValue<__KrNumber> density;
    KrAutoValue<__KrName> key;
    if (!KrNumberCreateWithReal(metadata.density, density.out()) ||
        !KrNameCreateWithNativeChars("density", 7, key.out()) ||
        !KrArrayStoreValue(array.get(), false, key.get(), density.get()))
      return false;
  }
  r_array = array.take();
  return true;
}

// Zero also stands for run-length data, so an image without a representation reports the same code
// as "rle".
uint32_t KrImage::getCompression() const { return m_rep != nullptr ? m_rep->getCompression() : 0; }

// Run-length data of a palette of at most 8 colours is its planes.
uint32_t KrImage::getStoredSize() const {
  const KrCompressedBitmap *run_length = getRunLengthData(m_rep);
  // Run-length data without a data block is measured by adding its plane sizes: planes of 40, 0
  // and 25 bytes give 65. Missing plane sizes give 0, and the mask is not counted.
  if (run_length != nullptr && run_length->data == nullptr) {
    uint32_t size = 0;
    for (uint32_t index = 0; run_length->plane_sizes != nullptr && index < run_length->plane_count; ++index)
      size += run_length->plane_sizes[index];
    return size;
  }
  const uint8_t *bytes;
  uint32_t length;
  // The length is read just when getStoredBytes succeeds, which is why it can start out unset.
  return m_rep != nullptr && m_rep->getStoredBytes(bytes, length) ? length : 0;
}

namespace {

// Both casts are unchecked: the target must be a KrPropertyTarget whose object is a KrImage.
KrImage *ImageOf(void *target) { return static_cast<KrImage *>(static_cast<KrPropertyTarget *>(target)->object); }

template <uint32_t kFlag>
void GetFlag(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = ImageOf(target)->getFlag(kFlag);
}
template <uint32_t kFlag>
void SetFlag(KrExecContext &, void *target, void *storage) {
  KrImage *image = ImageOf(target);
  const bool value = *static_cast<bool *>(storage);
  // Writing the value already held skips the redraw.
  if (value == image->getFlag(kFlag)) return;
  image->setFlag(value, kFlag);
  if (image->isOpen()) image->layerRedrawAll();
}

template <bool kY>
void GetHot(KrExecContext &, void *target, void *storage) {
  *static_cast<int32_t *>(storage) = kY ? ImageOf(target)->getYHot() : ImageOf(target)->getXHot();
}
template <bool kY>
void SetHot(KrExecContext &, void *target, void *storage) {
  KrImage *image = ImageOf(target);
  const int32_t value = *static_cast<int32_t *>(storage);
  // The other coordinate goes through the clamp again too, so setting one can also pull the other
  // inside an image that has become smaller.
  image->setHotSpotProp(kY ? image->getXHot() : value, kY ? value : image->getYHot());
}
void GetHotSpot(KrExecContext &, void *target, void *storage) {
  *static_cast<KrExecPoint *>(storage) = {ImageOf(target)->getXHot(), ImageOf(target)->getYHot()};
}
void SetHotSpot(KrExecContext &, void *target, void *storage) {
  const KrExecPoint point = *static_cast<KrExecPoint *>(storage);
  ImageOf(target)->setHotSpotProp(point.x, point.y);
}

void GetFilename(KrExecContext &, void *target, void *storage) {
  *static_cast<__KrString **>(storage) = KrValueRetain(ImageOf(target)->getFileName());
}
void SetFilename(KrExecContext &context, void *target, void *storage) {
  __KrString *name = *static_cast<__KrString **>(storage);
  // A null name is taken as the empty string, so setFilenameProp receives a string in either case.
  ImageOf(target)->setFilenameProp(context, name != nullptr ? name : kKrEmptyString);
}

void GetZero(KrExecContext &, void *, void *storage) { *static_cast<uint32_t *>(storage) = 0; }
// Accepts a value and drops it, so the pixmap id rows that use it can be written without effect
// and still read as zero.
void SetNothing(KrExecContext &, void *, void *) {}

void GetSize(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ImageOf(target)->getStoredSize();
}

void GetCurrentFrame(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ImageOf(target)->getCurrentFrame() + 1;
}
void SetCurrentFrame(KrExecContext &, void *target, void *storage) {
  // Frame 3 in a script is index 2 here. A script value of 0 becomes -1, which setCurrentFrame
  // turns into the first frame.
  ImageOf(target)->setCurrentFrame(int32_t(*static_cast<uint32_t *>(storage)) - 1);
}
void GetFrameCount(KrExecContext &, void *target, void *storage) {
  // A still image has one frame but reports 0, so a script sees a nonzero count just for images
  // with several frames.
  const uint32_t count = ImageOf(target)->getFrameCount();
  *static_cast<int32_t *>(storage) = count > 1 ? int32_t(count) : 0;
}

void GetRepeatCount(KrExecContext &, void *target, void *storage) {
  *static_cast<int32_t *>(storage) = ImageOf(target)->getRepeatCount();
}
void SetRepeatCount(KrExecContext &, void *target, void *storage) {
  ImageOf(target)->setRepeatCount(*static_cast<int32_t *>(storage));
}

template <bool kHeight>
void GetFormatted(KrExecContext &, void *target, void *storage) {
  uint32_t width = 0, height = 0;
  // Unlike getSize, this does not fall back to the rectangle: without geometry both values read as
  // 0.
  if (!ImageOf(target)->getRepGeometry(width, height)) width = height = 0;
  *static_cast<int32_t *>(storage) = int32_t(kHeight ? height : width);
}

void GetResizeQuality(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ImageOf(target)->getResizeQuality();
}
void SetResizeQuality(KrExecContext &, void *target, void *storage) {
  ImageOf(target)->setResizeQuality(uint8_t(*static_cast<uint32_t *>(storage)));
}

void GetPaintCompression(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ImageOf(target)->getCompression();
}

void GetAngle(KrExecContext &, void *target, void *storage) {
  *static_cast<int32_t *>(storage) = ImageOf(target)->getAngle();
}
void SetAngle(KrExecContext &, void *target, void *storage) {
  ImageOf(target)->setAngleProp(*static_cast<int32_t *>(storage));
}

void GetCenterRect(KrExecContext &, void *target, void *storage) {
  // The slot holds a pointer to a rectangle supplied by the caller. A set centre is written into
  // that rectangle; an unset one is shown by nulling the pointer itself, hence the reference.
  KrExecRectangle *&slot = *static_cast<KrExecRectangle **>(storage);
  if (ImageOf(target)->hasCenterRect())
    *slot = ImageOf(target)->getCenterRect();
  else
    slot = nullptr;
}
void SetCenterRect(KrExecContext &, void *target, void *storage) {
  // Here storage is the rectangle itself, or null to clear it, not a slot holding a pointer as in
  // the getter.
  ImageOf(target)->setCenterRect(static_cast<const KrRectangle *>(storage));
}

void GetMagnify(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = ImageOf(target)->isMagnifying();
}
void SetMagnify(KrExecContext &, void *target, void *storage) {
  ImageOf(target)->setMagnify(*static_cast<bool *>(storage));
}

void GetMetadata(KrExecContext &, void *target, void *storage) {
  __KrArray *&slot = *static_cast<__KrArray **>(storage);
  if (!ImageOf(target)->getMetadataArray(slot)) slot = nullptr;
}
// The entry of the key; empty when absent.
void GetMetadataEntry(KrExecContext &, void *target, void *storage) {
  __KrValue *&slot = *static_cast<__KrValue **>(storage);
  slot = nullptr;
  // The array is released when the function ends, so the entry found in it is retained before
  // being handed out. A missing key, a failed array or an absent entry leaves the slot null.
  KrAutoValue<__KrArray> array;
  __KrName *key = static_cast<KrPropertyTarget *>(target)->key;
  __KrValue *entry;
  if (key != nullptr && ImageOf(target)->getMetadataArray(array.out()) &&
      KrArrayFetchValue(array.get(), false, key, entry))
    slot = KrValueRetain(entry);
}

void GetText(KrExecContext &, void *target, void *storage) {
  if (!ImageOf(target)->getTextData(*static_cast<__KrData **>(storage))) *static_cast<__KrData **>(storage) = nullptr;
}
void SetText(KrExecContext &context, void *target, void *storage) {
  // Data that cannot be applied raises a script error here, whereas a failed read just yields
  // null.
  if (!ImageOf(target)->setTextData(*static_cast<__KrData **>(storage))) context.throwError(kKrExecErrorSetProperty);
}

// The template argument tells getPixelData which kind of data is wanted, so the image, mask and
// alpha rows share this code.
template <uint32_t kProperty>
void GetPixels(KrExecContext &, void *target, void *storage) {
  if (!ImageOf(target)->getPixelData(kProperty, *static_cast<__KrData **>(storage)))
    *static_cast<__KrData **>(storage) = nullptr;
}
template <uint32_t kProperty>
void SetPixels(KrExecContext &context, void *target, void *storage) {
  if (!ImageOf(target)->setPixelData(kProperty, *static_cast<__KrData **>(storage)))
    context.throwError(kKrExecErrorSetProperty);
}

const KrEnumTypeInfoRow kResizeQualityRows[] = {{"normal", 0, 0}, {"good", 1, 0}, {"best", 2, 0}};
const KrEnumTypeInfo kResizeQualityTypeInfo = {"Interface.ImageResizeQuality", uint32_t(std::size(kResizeQualityRows)),
                                               kResizeQualityRows};
// The png code contains the bits of both jpeg and gif (0x40000 + 0x20000 = 0x60000), so codes have
// to be compared whole, not bit by bit.
const KrEnumTypeInfoRow kCompressionRows[] = {
    {"png", 0x60000, 0}, {"jpeg", 0x40000, 0}, {"gif", 0x20000, 0}, {"pict", 0x400000, 0}, {"rle", 0, 0}};
const KrEnumTypeInfo kCompressionTypeInfo = {"Interface.ImagePaintCompression", uint32_t(std::size(kCompressionRows)),
                                             kCompressionRows};

using KrObjectPropertyRows::Row;

// Accessors cast storage without a check, so a row's type must agree with what its functions read
// and write; the compiler will not catch a mismatch. Int16 rows here use accessors that work on
// int32_t. The two metadata rows differ in that one yields the whole array and the other the entry
// for a key.
const KrPropertyInfo kImageRows[] = {
    Row(kKrPropertyXhot, kKrPropertyTypeInt16, GetHot<false>, SetHot<false>),
    Row(kKrPropertyYhot, kKrPropertyTypeInt16, GetHot<true>, SetHot<true>),
    Row(kKrPropertyHotspot, kKrPropertyTypePoint, GetHotSpot, SetHotSpot),
    Row(kKrPropertyFilename, kKrPropertyTypeString, GetFilename, SetFilename),
    Row(kKrPropertyAlwaysbuffer, kKrPropertyTypeBool, GetFlag<kKrImageFlagImported>, SetFlag<kKrImageFlagImported>),
    Row(kKrPropertyImagepixmapid, kKrPropertyTypeUInt32, GetZero, SetNothing),
    Row(kKrPropertyMaskpixmapid, kKrPropertyTypeUInt32, GetZero, SetNothing),
    Row(kKrPropertyDontdither, kKrPropertyTypeBool, GetFlag<kKrImageFlagDontDither>,
        [](KrExecContext &, void *target, void *storage) {
          // Stores the flag without the redraw that SetFlag asks for, so a change shows at a later
          // draw.
          ImageOf(target)->setFlag(*static_cast<bool *>(storage), kKrImageFlagDontDither);
        }),
    Row(kKrPropertyMagnify, kKrPropertyTypeBool, GetMagnify, SetMagnify),
    Row(kKrPropertySize, kKrPropertyTypeUInt32ReadOnly, GetSize),
    Row(kKrPropertyCurrentframe, kKrPropertyTypeUInt32, GetCurrentFrame, SetCurrentFrame),
    Row(kKrPropertyFramecount, kKrPropertyTypeInt32, GetFrameCount),
    Row(kKrPropertyPalindromeframes, kKrPropertyTypeBool, GetFlag<kKrImageFlagPalindromeFrames>,
        SetFlag<kKrImageFlagPalindromeFrames>),
    Row(kKrPropertyConstantmask, kKrPropertyTypeBool, GetFlag<kKrImageFlagConstantMask>,
        SetFlag<kKrImageFlagConstantMask>),
    Row(kKrPropertyRepeatcount, kKrPropertyTypeInt16, GetRepeatCount, SetRepeatCount),
    Row(kKrPropertyFormattedheight, kKrPropertyTypeInt32, GetFormatted<true>),
    Row(kKrPropertyFormattedwidth, kKrPropertyTypeInt32, GetFormatted<false>),
    Row(kKrPropertyText, kKrPropertyTypeBinaryString, GetText, SetText),
    Row(kKrPropertyImagedata, kKrPropertyTypeBinaryString, GetPixels<kKrPropertyImagedata>,
        SetPixels<kKrPropertyImagedata>),
    Row(kKrPropertyMaskdata, kKrPropertyTypeBinaryString, GetPixels<kKrPropertyMaskdata>,
        SetPixels<kKrPropertyMaskdata>),
    Row(kKrPropertyAlphadata, kKrPropertyTypeBinaryString, GetPixels<kKrPropertyAlphadata>,
        SetPixels<kKrPropertyAlphadata>),
    Row(kKrPropertyResizequality, kKrPropertyTypeEnum, GetResizeQuality, SetResizeQuality, &kResizeQualityTypeInfo),
    Row(kKrPropertyPaintcompression, kKrPropertyTypeEnum, GetPaintCompression, nullptr, &kCompressionTypeInfo),
    Row(kKrPropertyAngle, kKrPropertyTypeInt32, GetAngle, SetAngle),
    Row(kKrPropertyCenterrect, kKrPropertyTypeOptionalRectangle, GetCenterRect, SetCenterRect),
    {kKrPropertyMetadata, 0, kKrPropertyTypeArray, nullptr, GetMetadata, nullptr, 0, 0, kKrPropertyChunkModeObject},
    {kKrPropertyMetadata, 0, kKrPropertyTypeAny, nullptr, GetMetadataEntry, nullptr, 0, 1, kKrPropertyChunkModeObject},
};

// The row count is taken from the array, so a new row needs no second edit here.
const KrPropertyTable kImagePropertyTable = {&kKrControlPropertyTable, uint32_t(std::size(kImageRows)), kImageRows};

}  // namespace

// The table is one constant shared by all images, so callers must not free it.
const KrPropertyTable *KrImage::getPropertyTable() { return &kImagePropertyTable; }
