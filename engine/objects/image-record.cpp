// The image's record in stack files and object pickles. After the control's
// record come the name of the file the image shows, or its stored data (the
// encoded file bytes or run-length data, behind the repeat count when one is
// stored, or the planes of a palette of at most 8 colours, then the mask and,
// when flagged, the size), then the hot spot and, when stored, the angle.
// Run-length data puts its palette in the base record's colour table; the
// image's own colours then travel in the extended block, which starts with
// the resize quality and a block of the image's own, which this reader skips
// past whatever it holds.
#include <algorithm>
#include <vector>

#include "engine/images/image-compress.h"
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

// The stored form the record writes, borrowed from the representation (the
// file bytes it keeps, the run-length data it holds) or, for pixels held in
// no stored form, compressed now as painted pixels are.
struct StoredForm {
  KrCompressedBitmap borrowed = {};
  KrCompressedBitmap *owned = nullptr;
  const KrCompressedBitmap *form = nullptr;

  StoredForm() = default;
  StoredForm(const StoredForm &) = delete;
  StoredForm &operator=(const StoredForm &) = delete;
  ~StoredForm() { KrCompressedBitmapFree(owned); }

  bool take(KrImage *image) {
    KrImageRep *rep = image->getRep();
    if (rep == nullptr || image->showsFile()) return false;
    if ((form = KrImage::getRunLengthData(rep)) != nullptr) return true;
    const uint8_t *bytes;
    uint32_t length;
    const uint32_t compression = rep->getCompression();
    if (compression != 0 && rep->getStoredBytes(bytes, length)) {
      borrowed.compression = compression;
      borrowed.data = const_cast<uint8_t *>(bytes);
      borrowed.data_size = length;
      if (!rep->getGeometry(borrowed.width, borrowed.height)) borrowed.width = borrowed.height = 0;
      form = &borrowed;
      return true;
    }
    // The pixels as they are, not as the angle and size show them.
    KrImageBitmap *bitmap;
    if (!rep->lockBitmapFrame(0, bitmap)) return false;
    const bool compressed = KrImageBitmapCompress(bitmap, !image->getFlag(kKrImageFlagDontDither), owned);
    rep->unlockBitmapFrame(0, bitmap);
    form = compressed ? owned : nullptr;
    return compressed;
  }
  bool isRunLength() const { return form != nullptr && form->compression == kKrImageCompressionRLE; }
  // Palette images of at most 8 colours keep one plane per colour and no
  // data bytes. Run-length data without colours is true colour, which the
  // record flags, so that readers take it as data even when it is empty.
  bool hasPlanes() const { return isRunLength() && form->data == nullptr && form->color_count != 0; }
};

// The colour table the base record does not carry while an image saves (the
// image's own, moved to the extended block), and what stands in for it.
// Saving is not re-entrant: one slot serves the whole process.
struct SetAsideColours {
  KrObjectColor *colors;
  __KrString **names;
  KrObjectPattern *patterns;
  uint16_t mask;
  uint16_t count;
  uint16_t pattern_count;
};
const SetAsideColours *s_set_aside = nullptr;

// Bytes of the colour part of the extended block: counts, mask, colours,
// names and pattern ids.
uint32_t SetAsideLength(const SetAsideColours &colours, bool unicode) {
  uint32_t length = 2 + 2 + 6u * colours.count + 2 + 4u * colours.pattern_count;
  for (uint16_t index = 0; index < colours.count; ++index) {
    __KrString *name = colours.names != nullptr ? colours.names[index] : nullptr;
    length += KrObjectOutputStreamMeasureString(name != nullptr ? name : kKrEmptyString, unicode);
  }
  return length;
}

KrIOStatus WriteSetAside(KrObjectOutputStream &stream, const SetAsideColours &colours, bool unicode) {
  KR_TRY(stream.writeUInt16(colours.count));
  KR_TRY(stream.writeUInt16(colours.mask));
  for (uint16_t index = 0; index < colours.count; ++index) {
    KR_TRY(stream.writeUInt16(colours.colors[index].red));
    KR_TRY(stream.writeUInt16(colours.colors[index].green));
    KR_TRY(stream.writeUInt16(colours.colors[index].blue));
  }
  for (uint16_t index = 0; index < colours.count; ++index) {
    __KrString *name = colours.names != nullptr ? colours.names[index] : nullptr;
    KR_TRY(stream.writeString(name != nullptr ? name : kKrEmptyString, unicode));
  }
  KR_TRY(stream.writeUInt16(colours.pattern_count));
  for (uint16_t index = 0; index < colours.pattern_count; ++index) KR_TRY(stream.writeUInt32(colours.patterns[index].image_id));
  return kKrIOStatusSuccess;
}

KrIOStatus WriteCounted(const uint8_t *bytes, uint32_t count, KrStream *stream) {
  KR_TRY(KrIOWriteUInt32(count, stream));
  return count != 0 ? KrIOWriteBytes(bytes, 1, count, stream) : kKrIOStatusSuccess;
}

}  // namespace

// Before the blend ink, an image blended half and half was stored with ink
// 18 and other blends as 0x80 with the transparency.
KrIOStatus KrImage::save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  // Painted pixels are stored before the record is written.
  finishEditing();
  constexpr uint8_t kBlendInk = 29, kHalfBlendInk = 18, kOldBlendInkBit = 0x80;
  StoredForm stored;
  const bool has_data = stored.take(this);
  const bool unicode = version >= kKrFileVersionUnicode;

  // The palette of run-length data takes the place of the image's own
  // colours in the base record; they go to the extended block.
  SetAsideColours set_aside = {m_colors, m_color_names, m_patterns, m_color_pattern_mask, m_color_count,
                               m_pattern_count};
  const bool setting_aside = m_color_count != 0 || m_pattern_count != 0 || stored.isRunLength();
  std::vector<KrObjectColor> palette;
  if (setting_aside) {
    const uint32_t count = stored.isRunLength() ? std::min<uint32_t>(stored.form->color_count, UINT16_MAX) : 0;
    for (uint32_t index = 0; index < count; ++index)
      palette.push_back({stored.form->colors[index].red, stored.form->colors[index].green,
                         stored.form->colors[index].blue});
    m_colors = palette.data();
    m_color_names = nullptr;
    m_patterns = nullptr;
    m_color_count = uint16_t(count);
    m_pattern_count = 0;
    m_color_pattern_mask = uint16_t((1u << std::min<uint32_t>(count, 7)) - 1);
    s_set_aside = &set_aside;
  }

  uint32_t rep_width = 0, rep_height = 0;
  if (stored.isRunLength() && (!getRepGeometry(rep_width, rep_height) ||
                               rep_width != getRectangle().width || rep_height != getRectangle().height))
    setFlag(true, kFlagExplicitSize);

  // The flags of the record say what follows it; the image's own are put
  // back after, and so are its ink and colours.
  const uint32_t flags = getFlags();
  const uint8_t ink = m_ink;
  setFlag(false, kFlagsStoredData);
  if (has_data) {
    setFlag(true, stored.form->compression);
    if (stored.isRunLength() && stored.form->color_count == 0) setFlag(true, kFlagTrueColourRle);
  }
  if (showsFile()) setFlag(false, kKrImageFlagsDataButFile);
  if (version < kKrFileVersionExtended && m_ink == kBlendInk)
    m_ink = m_blend_level == 50 ? kHalfBlendInk : uint8_t(kOldBlendInkBit | (100 - m_blend_level));
  // An old-form ink read from a newer file holds its transparency as it
  // came; a reader takes one past 100 as 100, and so it is written.
  else if (version < kKrFileVersionExtended && (m_ink & kOldBlendInkBit) != 0 && (m_ink & 0x7F) > 100)
    m_ink = kOldBlendInkBit | 100;
  const bool extended = force_extended || hasCenterRect() || setting_aside || m_resize_quality != 0;
  const KrIOStatus status = KrControl::save(stream, part, extended, version);
  const uint32_t written_flags = getFlags();
  setFlag(false, ~0u);
  setFlag(true, flags);
  m_ink = ink;
  if (setting_aside) {
    m_colors = set_aside.colors;
    m_color_names = set_aside.names;
    m_patterns = set_aside.patterns;
    m_color_count = set_aside.count;
    m_pattern_count = set_aside.pattern_count;
    m_color_pattern_mask = set_aside.mask;
    s_set_aside = nullptr;
  }
  KR_TRY(status);

  if (showsFile()) {
    KR_TRY(KrIOWriteString(m_file_name, stream, unicode, 2));
  } else if (has_data) {
    const KrCompressedBitmap *form = stored.form;
    if (stored.hasPlanes()) {
      for (uint32_t index = 0; index < form->color_count; ++index) {
        const bool held = form->planes != nullptr && index < form->plane_count && form->planes[index] != nullptr;
        KR_TRY(WriteCounted(held ? form->planes[index] : nullptr, held ? form->plane_sizes[index] : 0, stream));
      }
    } else {
      if ((written_flags & kKrImageFlagRepeatCountStored) != 0) KR_TRY(KrIOWriteInt16(m_repeat_count, stream));
      KR_TRY(WriteCounted(form->data, form->data_size, stream));
    }
    KR_TRY(WriteCounted(form->mask, form->mask != nullptr ? form->mask_size : 0, stream));
    if ((written_flags & kFlagExplicitSize) != 0) {
      KR_TRY(KrIOWriteUInt16(uint16_t(stored.isRunLength() ? form->width : 0), stream));
      KR_TRY(KrIOWriteUInt16(uint16_t(stored.isRunLength() ? form->height : 0), stream));
    }
  }
  KR_TRY(KrIOWriteInt16(m_x_hot, stream));
  KR_TRY(KrIOWriteInt16(m_y_hot, stream));
  if ((written_flags & kKrImageFlagAngleStored) != 0) KR_TRY(KrIOWriteUInt16(m_angle, stream));
  return kKrIOStatusSuccess;
}

// The resize quality, then a block of the image's own: the colours set
// aside (tag bit 2) and the centre rectangle (tag bit 3).
KrIOStatus KrImage::saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) {
  constexpr uint32_t kColoursPart = 4, kCenterPart = 8;
  const bool unicode = version >= kKrFileVersionUnicode;
  KR_TRY(stream.writeUInt8(m_resize_quality));
  uint32_t tag = 0, length = 0;
  if (s_set_aside != nullptr) {
    tag |= kColoursPart;
    length += SetAsideLength(*s_set_aside, unicode);
  }
  if (hasCenterRect()) {
    tag |= kCenterPart;
    length += 8;
  }
  KR_TRY(stream.writeTag(tag, length));
  if (s_set_aside != nullptr) KR_TRY(WriteSetAside(stream, *s_set_aside, unicode));
  if (hasCenterRect()) {
    KR_TRY(stream.writeUInt16(uint16_t(m_center_rect.x)));
    KR_TRY(stream.writeUInt16(uint16_t(m_center_rect.y)));
    KR_TRY(stream.writeUInt16(m_center_rect.width));
    KR_TRY(stream.writeUInt16(m_center_rect.height));
  }
  return KrControl::saveExtendedData(stream, part, version);
}

namespace {

// The image's own colours and patterns read from the extended block while
// its record loads; they take the place of the base record's table (the
// palette of run-length data) once the data is read. One slot for the
// process: loading is not re-entrant.
struct LoadedColours {
  bool present = false;
  uint16_t mask = 0;
  std::vector<KrObjectColor> colors;
  std::vector<__KrString *> names;
  std::vector<uint32_t> pattern_ids;

  void clear() {
    for (__KrString *name : names) KrValueRelease(name);
    *this = {};
  }
};
LoadedColours s_loaded_colours;

// Each count is checked against the block's length before anything is
// allocated for it.
KrIOStatus ReadLoadedColours(KrObjectInputStream &stream, uint32_t length, LoadedColours &r_colours) {
  uint16_t count;
  KR_TRY(stream.readUInt16(count));
  KR_TRY(stream.readUInt16(r_colours.mask));
  if (4 + 6 * uint64_t(count) > length) return kKrIOStatusError;
  r_colours.present = true;
  r_colours.colors.resize(count);
  for (KrObjectColor &color : r_colours.colors) {
    KR_TRY(stream.readUInt16(color.red));
    KR_TRY(stream.readUInt16(color.green));
    KR_TRY(stream.readUInt16(color.blue));
  }
  r_colours.names.assign(count, nullptr);
  for (__KrString *&name : r_colours.names) {
    KR_TRY(stream.readString(name));
    if (KrStringIsEmpty(name)) {
      KrValueRelease(name);
      name = nullptr;
    }
  }
  uint16_t pattern_count;
  KR_TRY(stream.readUInt16(pattern_count));
  if (4 * uint64_t(pattern_count) > length) return kKrIOStatusError;
  r_colours.pattern_ids.resize(pattern_count);
  for (uint32_t &id : r_colours.pattern_ids) KR_TRY(stream.readUInt32(id));
  return kKrIOStatusSuccess;
}

}  // namespace

KrIOStatus KrImage::loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) {
  constexpr uint32_t kColoursPart = 4, kCenterPart = 8;
  if (remaining == 0) return KrControl::loadExtendedData(stream, version, remaining);
  KR_TRY(stream.readUInt8(&m_resize_quality));
  remaining -= 1;
  if (remaining > 0) {
    uint32_t tag, length, header_size;
    KR_TRY(stream.readTag(tag, length, header_size));
    stream.mark();
    if ((tag & kColoursPart) != 0) {
      s_loaded_colours.clear();
      KR_TRY(ReadLoadedColours(stream, length, s_loaded_colours));
    }
    if ((tag & kCenterPart) != 0) {
      KrRectangle center;
      KR_TRY(stream.readInt16(center.x));
      KR_TRY(stream.readInt16(center.y));
      KR_TRY(stream.readUInt16(center.width));
      KR_TRY(stream.readUInt16(center.height));
      m_center_rect = center;
    }
    // Parts this reader does not know are skipped.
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

}  // namespace

// An image that shows a file stores its name; any other with colours or
// data flags stores its data.
KrIOStatus KrImage::load(KrStream *stream, uint32_t version) {
  m_resize_quality = 0;
  s_loaded_colours.clear();
  KR_TRY(KrControl::load(stream, version));
  // Before the blend ink, a blend was stored as 0x80 with the transparency.
  constexpr uint8_t kBlendInk = 29, kOldBlendInkBit = 0x80;
  if (version < kKrFileVersionExtended && (m_ink & kOldBlendInkBit) != 0) {
    const uint8_t transparency = m_ink & 0x7F;
    m_blend_level = uint8_t(transparency < 100 ? 100 - transparency : 0);
    m_ink = kBlendInk;
  }
  bool palette_read = false;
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
    const bool made = status == kKrIOStatusSuccess && KrImageRepCreateForStoredData(compressed, rep);
    KrCompressedBitmapFree(compressed);
    KR_TRY(status);
    if (!made) return kKrIOStatusError;
    m_repeat_count = repeat_count;
    setRep(rep);
    rep->release();
    palette_read = code == kKrImageCompressionRLE && !getFlag(kFlagTrueColourRle);
  }
  // The image's own colours replace the palette the base record carried;
  // a record with neither keeps the table it read.
  if (s_loaded_colours.present || palette_read) {
    for (uint16_t index = 0; m_color_names != nullptr && index < m_color_count; ++index)
      KrValueRelease(m_color_names[index]);
    KrMemoryDeleteArray(m_color_names);
    KrMemoryDeleteArray(m_colors);
    KrMemoryDeleteArray(m_patterns);
    m_color_names = nullptr;
    m_colors = nullptr;
    m_patterns = nullptr;
    m_color_count = m_pattern_count = 0;
    m_color_pattern_mask = 0;
    const LoadedColours &loaded = s_loaded_colours;
    const auto count = uint16_t(loaded.colors.size()), pattern_count = uint16_t(loaded.pattern_ids.size());
    if (loaded.present && (!KrMemoryNewArray(count, m_colors) || !KrMemoryNewArray(count, m_color_names) ||
                           !KrMemoryNewArray(pattern_count, m_patterns))) {
      s_loaded_colours.clear();
      return kKrIOStatusError;
    }
    for (uint16_t index = 0; loaded.present && index < count; ++index) {
      m_colors[index] = loaded.colors[index];
      m_color_names[index] = loaded.names[index] != nullptr ? KrValueRetain(loaded.names[index]) : nullptr;
    }
    for (uint16_t index = 0; loaded.present && index < pattern_count; ++index)
      m_patterns[index] = {loaded.pattern_ids[index], nullptr};
    if (loaded.present) {
      m_color_count = count;
      m_pattern_count = pattern_count;
      m_color_pattern_mask = loaded.mask;
    }
    s_loaded_colours.clear();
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
