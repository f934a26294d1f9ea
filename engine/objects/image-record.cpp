// The image's record in stack files and object pickles. After the control's
// record come the name of the file the image shows, or its stored data (the
// encoded file bytes, behind the repeat count when one is stored, then an
// empty mask), then the hot spot and, when stored, the angle. Pixels an image
// holds without file bytes are stored as PNG bytes. The extended block
// starts with the resize quality and a block of the image's own, which this
// reader skips past whatever it holds.
#include <algorithm>
#include <vector>

#include "engine/images/image-compressed.h"
#include "engine/images/image-import.h"
#include "engine/objects/image-rep.h"
#include "engine/objects/image.h"
#include "engine/objects/io.h"
#include "engine/objects/object-stream.h"
#include "foundation/data.h"
#include "foundation/memory.h"

namespace {

constexpr uint32_t kFlagsCompression = 0x460000;
constexpr uint32_t kFlagsStoredData = 0x468000;
constexpr uint32_t kFlagTrueColourRle = 0x8000;
constexpr uint32_t kFlagExplicitSize = 0x800000;
constexpr uint32_t kCompressionPNG = 0x60000;
// Bytes are read in steps of this much, so that a damaged count cannot make
// the reader allocate more than the file holds.
constexpr uint32_t kReadStep = 65536;

KrIOStatus ReadCounted(KrStream *stream, uint32_t count, std::vector<uint8_t> &r_bytes) {
  r_bytes.clear();
  while (r_bytes.size() < count) {
    const uint32_t step = std::min<uint32_t>(kReadStep, count - uint32_t(r_bytes.size()));
    const size_t at = r_bytes.size();
    r_bytes.resize(at + step);
    KR_TRY(KrIOReadBytes(r_bytes.data() + at, step, stream));
  }
  return kKrIOStatusSuccess;
}

// The image's stored data as file bytes and their compression code: the
// encoded bytes it keeps, or its pixels written as PNG. False without data.
bool StoredData(KrImage *image, KrAutoValue<__KrData> &r_data, uint32_t &r_compression) {
  KrImageRep *rep = image->getRep();
  if (rep == nullptr || image->showsFile()) return false;
  const uint8_t *bytes;
  uint32_t length;
  if (rep->getStoredBytes(bytes, length) && (rep->getCompression() & kFlagsCompression) != 0) {
    r_compression = rep->getCompression();
    return KrDataCreateWithBytes(bytes, length, r_data.out());
  }
  // The pixels as they are, not as the angle and size show them.
  KrImageBitmap *bitmap;
  if (!rep->lockBitmapFrame(0, bitmap)) return false;
  const bool written = KrImageBitmapToPNGData(bitmap, r_data.out());
  rep->unlockBitmapFrame(0, bitmap);
  r_compression = kCompressionPNG;
  return written;
}

}  // namespace

KrIOStatus KrImage::save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  KrAutoValue<__KrData> data;
  uint32_t compression = 0;
  const bool has_data = StoredData(this, data, compression);
  // The flags of the record say what follows it; the image's own are put
  // back after.
  const uint32_t flags = getFlags();
  setFlag(false, kFlagsStoredData | kFlagExplicitSize);
  if (has_data) setFlag(true, compression);
  const KrIOStatus status = KrControl::save(stream, part, force_extended || m_resize_quality != 0, version);
  const uint32_t written_flags = getFlags();
  setFlag(false, ~0u);
  setFlag(true, flags);
  KR_TRY(status);
  const bool unicode = version >= kKrFileVersionUnicode;
  if (showsFile()) {
    KR_TRY(KrIOWriteString(m_file_name, stream, unicode, 2));
  } else if (has_data) {
    if ((written_flags & kKrImageFlagRepeatCountStored) != 0) KR_TRY(KrIOWriteInt16(m_repeat_count, stream));
    KR_TRY(KrIOWriteUInt32(KrDataGetLength(data.get()), stream));
    KR_TRY(KrIOWriteBytes(KrDataGetBytePtr(data.get()), 1, KrDataGetLength(data.get()), stream));
    KR_TRY(KrIOWriteUInt32(0, stream));
  }
  KR_TRY(KrIOWriteInt16(m_x_hot, stream));
  KR_TRY(KrIOWriteInt16(m_y_hot, stream));
  if ((written_flags & kKrImageFlagAngleStored) != 0) KR_TRY(KrIOWriteUInt16(m_angle, stream));
  return kKrIOStatusSuccess;
}

KrIOStatus KrImage::saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) {
  KR_TRY(stream.writeUInt8(m_resize_quality));
  KR_TRY(stream.writeTag(0, 0));
  return KrControl::saveExtendedData(stream, part, version);
}

KrIOStatus KrImage::loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) {
  if (remaining == 0) return KrControl::loadExtendedData(stream, version, remaining);
  KR_TRY(stream.readUInt8(&m_resize_quality));
  remaining -= 1;
  if (remaining > 0) {
    uint32_t tag, length, header_size;
    KR_TRY(stream.readTag(tag, length, header_size));
    stream.mark();
    KR_TRY(stream.skipToEndOfBlock(length));
    if (header_size + length > remaining) return kKrIOStatusError;
    remaining -= header_size + length;
  }
  return KrControl::loadExtendedData(stream, version, remaining);
}

namespace {

// The bytes in a new block of the foundation's allocator (none for none).
bool TakeBlock(const std::vector<uint8_t> &bytes, uint8_t *&r_block) {
  r_block = nullptr;
  if (bytes.empty()) return true;
  void *block;
  if (!KrMemoryAllocateCopy(bytes.data(), bytes.size(), block)) return false;
  r_block = static_cast<uint8_t *>(block);
  return true;
}

// A u32 count and that many bytes, in a new block (none for none).
KrIOStatus ReadBlock(KrStream *stream, uint8_t *&r_block, uint32_t &r_size) {
  std::vector<uint8_t> bytes;
  KR_TRY(KrIOReadUInt32(r_size, stream));
  KR_TRY(ReadCounted(stream, r_size, bytes));
  return TakeBlock(bytes, r_block) ? kKrIOStatusSuccess : kKrIOStatusError;
}

// The stored data of the record as a compressed bitmap of the code: the
// file bytes, run-length data or, for a palette of at most 8 colours and
// no flags, one plane per colour; then the palette, the mask and the size.
KrIOStatus ReadStoredData(KrImage *image, KrStream *stream, uint32_t code, bool whole_data, uint32_t width,
                          uint32_t height, int16_t &r_repeat_count, KrCompressedBitmap *compressed) {
  const uint16_t color_count = image->getColorCount();
  if (whole_data) {
    r_repeat_count = -1;
    if (image->getFlag(kKrImageFlagRepeatCountStored)) KR_TRY(KrIOReadInt16(r_repeat_count, stream));
    KR_TRY(ReadBlock(stream, compressed->data, compressed->data_size));
  } else {
    if (!KrMemoryNewArray(color_count, compressed->planes) || !KrMemoryNewArray(color_count, compressed->plane_sizes))
      return kKrIOStatusError;
    compressed->plane_count = color_count;
    for (uint16_t index = 0; index < color_count; ++index)
      KR_TRY(ReadBlock(stream, compressed->planes[index], compressed->plane_sizes[index]));
  }
  if (code == kKrImageCompressionRLE && color_count != 0 && !image->getFlag(kFlagTrueColourRle)) {
    if (!KrMemoryNewArray(color_count, compressed->colors)) return kKrIOStatusError;
    const KrObjectColor *colors = image->getColors();
    for (uint16_t index = 0; index < color_count; ++index)
      compressed->colors[index] = {colors[index].red, colors[index].green, colors[index].blue};
    compressed->color_count = color_count;
  }
  KR_TRY(ReadBlock(stream, compressed->mask, compressed->mask_size));
  if (image->getFlag(kFlagExplicitSize)) {
    uint16_t stored_width, stored_height;
    KR_TRY(KrIOReadUInt16(stored_width, stream));
    KR_TRY(KrIOReadUInt16(stored_height, stream));
    width = stored_width;
    height = stored_height;
  }
  compressed->width = width;
  compressed->height = height;
  return kKrIOStatusSuccess;
}

// The representation of stored data: run-length data decoded on demand,
// file bytes decoded by their format, a drawing played; other codes fail.
bool RepForStoredData(const KrCompressedBitmap *compressed, KrImageRep *&r_rep) {
  switch (compressed->compression) {
    case kKrImageCompressionRLE:
      return KrCompressedImageRepCreate(compressed, r_rep);
    case kKrImageCompressionGIF:
    case kKrImageCompressionJPEG:
    case kKrImageCompressionPNG:
      return KrEncodedImageRepCreate(compressed->data, compressed->data_size, r_rep);
    case kKrImageCompressionDrawing:
      return KrVectorImageRepCreate(compressed->data, compressed->data_size, r_rep);
    default:
      return false;
  }
}

}  // namespace

// An image that shows a file stores its name; any other with colours or
// data flags stores its data.
KrIOStatus KrImage::load(KrStream *stream, uint32_t version) {
  m_resize_quality = 0;
  KR_TRY(KrControl::load(stream, version));
  const bool unicode = version >= kKrFileVersionUnicode;
  if (showsFile()) {
    KrAutoValue<__KrString> name;
    KR_TRY(KrIOReadString(name.out(), stream, unicode, 2));
    setFilename(name.get() != nullptr ? name.get() : kKrEmptyString);
  } else if (getColorCount() != 0 || getFlag(kFlagsStoredData)) {
    const uint32_t code = getFlags() & kFlagsCompression;
    const bool whole_data = getColorCount() > 8 || getFlag(kFlagsStoredData);
    KrCompressedBitmap *compressed;
    if (!KrCompressedBitmapCreate(code, compressed)) return kKrIOStatusError;
    const KrRectangle rectangle = getRectangle();
    int16_t repeat_count = m_repeat_count;
    const KrIOStatus status =
        ReadStoredData(this, stream, code, whole_data, rectangle.width, rectangle.height, repeat_count, compressed);
    KrImageRep *rep = nullptr;
    const bool made = status == kKrIOStatusSuccess && RepForStoredData(compressed, rep);
    KrCompressedBitmapFree(compressed);
    KR_TRY(status);
    if (!made) return kKrIOStatusError;
    m_repeat_count = repeat_count;
    setRep(rep);
    rep->release();
  }
  KR_TRY(KrIOReadInt16(m_x_hot, stream));
  KR_TRY(KrIOReadInt16(m_y_hot, stream));
  if (getFlag(kKrImageFlagAngleStored)) {
    uint16_t angle;
    KR_TRY(KrIOReadUInt16(angle, stream));
    m_angle = angle % 360;
  }
  return kKrIOStatusSuccess;
}
