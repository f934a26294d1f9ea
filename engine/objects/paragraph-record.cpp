// Paragraph and block records of stack files. A paragraph record is its text
// (UTF-8 from 7000; native bytes or big-endian UTF-16 before), its attribute
// record when tagged 26, then one record per block giving the block's flags,
// values and byte range in the stored text. Everything read is checked
// against what the input holds: lengths before allocating, ranges against
// the text, sub-record ends against what was read.
#include <algorithm>

#include "engine/objects/field.h"
#include "engine/objects/font-table.h"
#include "engine/objects/io.h"
#include "engine/objects/line.h"
#include "engine/objects/object.h"
#include "engine/objects/paragraph.h"
#include "engine/runtime/cstring.h"
#include "engine/runtime/stream.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// The tag is the first byte of a record. For both paragraphs and blocks the higher tag of the pair
// marks the longer form: 26 adds a sized attribute record after the text, and 27 adds a length in
// front of the block's flags and a metadata string after its other values.
constexpr uint8_t kParagraphTag = 12;
constexpr uint8_t kParagraphWithAttributesTag = 26;
constexpr uint8_t kBlockTag = 13;
constexpr uint8_t kBlockExtendedTag = 27;
// Below this version a stored back colour is followed by a name string even when the name bit is
// clear; KrBlock::load skips it on that ground.
constexpr uint32_t kVersionColourNames = 2000;

// Decides the encoding of strings and text. From this version on, block ranges also count UTF-16
// bytes, whatever form the text has in memory.
bool Unicode(uint32_t version) { return version >= kKrFileVersionUnicode; }
// Decides whether a block's start and size take four bytes each or two.
bool WideRanges(uint32_t version) { return version >= kKrFileVersionNewest; }

// The attribute fields of the low presence word, in file order, each with
// the presence bits that bring it and its size in bytes.
struct AttributeField {
  uint32_t presence;
  int16_t KrParagraphAttributes::*slot;
};
// The order here is the order in the file. The size, save and load loops below all walk this
// table, so moving an entry changes the format for all three at once.
constexpr AttributeField kIndentFields[] = {
    {kKrParagraphHasLeftIndent, &KrParagraphAttributes::left_indent},
    {kKrParagraphHasRightIndent, &KrParagraphAttributes::right_indent},
    {kKrParagraphHasSpaceAbove, &KrParagraphAttributes::space_above},
    {kKrParagraphHasSpaceBelow, &KrParagraphAttributes::space_below},
};
// Any one of these bits brings the same single 16-bit word, which holds all five values together.
// A paragraph with both an alignment and a list therefore stores the word once.
constexpr uint32_t kPackedPresence = kKrParagraphHasTextAlign | kKrParagraphHasList | kKrParagraphHasHGrid |
                                     kKrParagraphHasVGrid | kKrParagraphHasDontWrap;
// Bits 16 to 19 of the flags. They do not fit the first presence word and travel in a second one,
// shifted down by 16, so 0x20000 is stored as 0x0002.
constexpr uint32_t kHighPresence = 0xF0000;

// The presence bits as stored. A stored hidden bit carries no value and
// reads back as hidden, so a paragraph set not to be hidden stores none.
uint32_t StoredPresence(const KrParagraphAttributes &attributes) {
  uint32_t presence = attributes.flags & kKrParagraphPresenceMask;
  if (!(attributes.switches & kKrParagraphSwitchHidden)) presence &= ~kKrParagraphHasHidden;
  return presence;
}

// Where the stream is now, for the ends of sub-records.
uint64_t Position(KrStream *stream) { return stream->tell(); }

// Fails when fewer than count bytes remain before end.
KrIOStatus CheckRoom(KrStream *stream, uint64_t end, uint64_t count) {
  const uint64_t at = Position(stream);
  // The position is compared first because the subtraction is unsigned: at 105 with an end of 100,
  // end - at would wrap to a huge number and pass as plenty of room.
  return at <= end && end - at >= count ? kKrIOStatusSuccess : kKrIOStatusError;
}

// Start and size both go through here, already scaled to bytes. ReadRange must choose the same
// width for a version, or the fields after it are read out of step.
KrIOStatus WriteRange(uint32_t value, uint32_t version, KrStream *stream) {
  if (WideRanges(version)) return KrIOWriteUInt32(value, stream);
  // An older file cannot hold the range; the minimum-version visitor asks
  // for 8100 before this happens.
  if (value > 0xFFFF) return kKrIOStatusError;
  return KrIOWriteUInt16(uint16_t(value), stream);
}

KrIOStatus ReadRange(uint32_t &r_value, uint32_t version, KrStream *stream) {
  if (WideRanges(version)) return KrIOReadUInt32(r_value, stream);
  uint16_t value;
  KR_TRY(KrIOReadUInt16(value, stream));
  // A narrow value is widened without a sign, so 0xFFFF comes back as 65535.
  r_value = value;
  return kKrIOStatusSuccess;
}

void ReleaseBytes(char *bytes) { KrMemoryDeallocate(bytes); }

// Reads block records until a byte that is no block tag, which is put back
// for the next record, or the end of the input. Each block read is handed to
// place, which links it or refuses it; a refused block is deleted.
template <typename Place>
KrIOStatus ReadBlockRecords(KrParagraph &paragraph, KrStream *stream, uint32_t version, Place place) {
  for (;;) {
    uint8_t tag;
    // A tag that cannot be read counts as the end of the input, not as an error, because block
    // records carry no count and a paragraph may be the last thing stored.
    if (KrIOReadUInt8(tag, stream) != kKrIOStatusSuccess) return kKrIOStatusSuccess;
    if (tag != kBlockTag && tag != kBlockExtendedTag)
      return stream->putBack(tag) ? kKrIOStatusSuccess : kKrIOStatusError;
    // The block belongs to this loop until place succeeds; from then on the paragraph's ring owns
    // it.
    KrBlock *block = new KrBlock(&paragraph);
    KrIOStatus status = block->load(stream, version, tag == kBlockExtendedTag);
    if (status == kKrIOStatusSuccess) status = place(block);
    // Covers a failed load and a refusal by place alike. A place function must therefore refuse a
    // block before linking it, or the ring would be left holding a deleted block.
    if (status != kKrIOStatusSuccess) {
      delete block;
      return status;
    }
  }
}

}  // namespace

// Gives the bytes a string takes in the file, length field included, for records that state their
// size up front. From the Unicode version, 5 bytes of UTF-8 take 7 and 0x4000 bytes take 0x4004.
// Before it, the native text "abc" takes 2 + 3 + 1 = 6. A null string takes the 2 bytes of an
// empty length field.
uint32_t KrStackFileStringSize(__KrString *string, uint32_t version) {
  if (Unicode(version)) {
    char *bytes = nullptr;
    uint32_t length = 0;
    // The string is converted just to learn its encoded length, so the buffer is released at once.
    if (string != nullptr && KrStringConvertToUTF8(string, bytes, length)) KrMemoryDeallocate(bytes);
    return length + (length < 0x4000 ? 2 : 4);
  }
  char *chars = nullptr;
  uint32_t length = 0;
  if (string != nullptr && KrStringConvertToNative(string, chars, length)) KrMemoryDeallocate(chars);
  // A length field, the text and its terminator; an empty text is the
  // length field alone.
  return length == 0 ? 2 : length + 3;
}

// Blocks.

uint32_t KrBlock::getStoredFlags(uint32_t version, bool extended, bool &r_font_index) const {
  // These bits are either worked out again below or never stored, so whatever the block holds for
  // them in memory must not reach the file.
  uint32_t flags = m_flags & ~(kKrBlockFlagFlagged | kKrBlockFlagLinkVisited | kKrBlockFlagFontIndex |
                               kKrBlockFlagForeColorName | kKrBlockFlagBackColorName | kKrBlockFlagManySegments);
  // The plain record has no place for the metadata string, so its bit must not promise one.
  if (!extended) flags &= ~kKrBlockFlagMetadata;
  // Ranges count single bytes only when an older file receives text that is held as native
  // characters. In the other cases the Unicode bit is set and the ranges count two bytes per
  // character.
  const bool native = !Unicode(version) && m_paragraph != nullptr && KrStringIsNative(m_paragraph->getText());
  flags = native ? flags & ~kKrBlockFlagUnicode : flags | kKrBlockFlagUnicode;
  // Older readers look at this bit to know the paragraph was laid out in
  // more than one segment.
  if (!Unicode(version) && m_segment != nullptr && m_segment->next() != m_segment) flags |= kKrBlockFlagManySegments;
  // A font index is needed when the block sets a font value, and also for Unicode text, since the
  // table entry tells whether the font is used for Unicode.
  r_font_index = (flags & (kKrBlockFlagUnicode | kKrBlockFlagFontBits)) != 0;
  // In the file a set font bit says the block does not set that value.
  if (r_font_index) flags = (flags | kKrBlockFlagFontIndex) ^ kKrBlockFlagFontBits;
  return flags;
}

// Counts what save writes from the flags up to and including the metadata. The start and size come
// after the counted part and are left out. The two methods must change together, as load takes the
// end of the values from this number.
uint32_t KrBlock::getExtensionSize(uint32_t version) {
  bool font_index;
  const uint32_t flags = getStoredFlags(version, true, font_index);
  // Four bytes of flags and two of font index. With a fore colour as well the total is 4 + 2 + 6 =
  // 12, before any strings.
  uint32_t size = 4 + (font_index ? 2 : 0);
  if (flags & kKrBlockFlagForeColor) size += 6;
  if (flags & kKrBlockFlagBackColor) size += 6;
  if (flags & kKrBlockFlagTextShift) size += 2;
  if (flags & kKrBlockFlagLinkText) size += KrStackFileStringSize(KrNameGetString(m_attributes->link_text), version);
  if (flags & kKrBlockFlagImageSource)
    size += KrStackFileStringSize(KrNameGetString(m_attributes->image_source), version);
  // The metadata string is counted without testing its bit, because the sized form is used only
  // for blocks that have it.
  return size + KrStackFileStringSize(KrNameGetString(getMetadata()), version);
}

uint32_t KrBlock::getMinimumFileVersion() const {
  // Ranges are stored as UTF-16 byte counts.
  return uint64_t(std::max(m_start, m_size)) * 2 > 0xFFFF ? kKrFileVersionNewest : kKrFileVersionOldest;
}

// Writes tag, flags, font index, colours, shift, strings and range, in the order load reads them.
// The values are chosen by the stored flags, not by m_flags, so that the bits in the file and the
// bytes after them agree.
KrIOStatus KrBlock::save(KrStream *stream, uint32_t version, const KrBlockFontDefaults *defaults) {
  // For a version below this one the metadata is left out and the block goes out in the plain
  // form.
  const bool extended = version >= kKrFileVersionUTF8Tooltip && hasFlag(kKrBlockFlagMetadata);
  KR_TRY(KrIOWriteUInt8(extended ? kBlockExtendedTag : kBlockTag, stream));
  if (extended) KR_TRY(KrIOWriteCompactUInt32(getExtensionSize(version), stream));
  bool font_index;
  const uint32_t flags = getStoredFlags(version, extended, font_index);
  KR_TRY(KrIOWriteUInt32(flags, stream));
  if (font_index) {
    __KrName *name;
    uint16_t size, style;
    // Values the block does not set are filled in from the defaults, so the index names a complete
    // font. The inverted bits in the flags tell the reader which parts to ignore.
    getEffectiveFont(defaults, name, size, style);
    KR_TRY(KrIOWriteUInt16(KrStackFileFontTableFind(name, style, size, (flags & kKrBlockFlagUnicode) != 0), stream));
  }
  const bool unicode = Unicode(version);
  if (flags & kKrBlockFlagForeColor) KR_TRY(KrIOWriteColor(*m_attributes->fore_color, stream));
  if (flags & kKrBlockFlagBackColor) KR_TRY(KrIOWriteColor(*m_attributes->back_color, stream));
  if (flags & kKrBlockFlagTextShift) KR_TRY(KrIOWriteInt16(m_attributes->text_shift, stream));
  if (flags & kKrBlockFlagLinkText) KR_TRY(KrIOWriteName(m_attributes->link_text, stream, unicode, 2));
  if (flags & kKrBlockFlagImageSource) KR_TRY(KrIOWriteName(m_attributes->image_source, stream, unicode, 2));
  if (extended) KR_TRY(KrIOWriteName(getMetadata(), stream, unicode, 2));
  // The scale follows the block's Unicode bit, while the strings above follow the version: an
  // older file can hold UTF-16 text beside native names. A block at 10 of size 5 is stored as 20
  // and 10 when the scale is 2.
  const uint32_t scale = (flags & kKrBlockFlagUnicode) ? 2 : 1;
  KR_TRY(WriteRange(uint32_t(m_start) * scale, version, stream));
  return WriteRange(uint32_t(m_size) * scale, version, stream);
}

// Fills a new block from the record after its tag. Start and size are left in stored units,
// because only the paragraph knows how they map to its text. After an error the block may be half
// filled, and ReadBlockRecords deletes it.
KrIOStatus KrBlock::load(KrStream *stream, uint32_t version, bool extended) {
  uint64_t end = 0;
  if (extended) {
    uint32_t length;
    KR_TRY(KrIOReadCompactUInt32(length, stream));
    // Measured after the length field itself. The sum is in 64 bits, so a large length cannot wrap
    // to an early end.
    end = Position(stream) + length;
  }
  uint32_t flags;
  KR_TRY(KrIOReadUInt32(flags, stream));
  // Without the sized form no metadata string follows, so a stray bit must not make the loop below
  // read one.
  if (!extended) flags &= ~kKrBlockFlagMetadata;
  flags &= ~kKrBlockFlagFlagged;
  // The values are taken into the record as their bits come on.
  m_flags = flags & ~(kKrBlockValueMask | kKrBlockFlagForeColorName | kKrBlockFlagBackColorName);
  const bool unicode = Unicode(version);

  if (flags & kKrBlockFlagFontIndex) {
    __KrName *name = nullptr;
    uint16_t size = 0, style = 0;
    KrAutoValue<__KrName> inline_name;
    // Newer files refer to the font table by index. In the older ones the name, size and style
    // stand in the record itself.
    if (version > kKrFileVersionLegacyFont) {
      uint16_t index;
      KR_TRY(KrIOReadUInt16(index, stream));
      bool entry_unicode;
      KrStackFileFontTableGetEntry(index, name, style, size, entry_unicode);
    } else {
      KR_TRY(KrIOReadLegacyName(inline_name.out(), stream, false, 2));
      KR_TRY(KrIOReadUInt16(size, stream));
      KR_TRY(KrIOReadUInt16(style, stream));
      name = inline_name.get();
      // An inline font gives all three values, so the bits are cleared to let each of the setters
      // below run.
      flags &= ~kKrBlockFlagFontBits;
    }
    // A set bit means the block does not set that value, the reverse of the meaning in memory.
    // With just the size bit set, name and style are applied and the size from the entry is
    // dropped.
    if (!(flags & kKrBlockFlagFontName) && !setFontName(name)) return kKrIOStatusError;
    if (!(flags & kKrBlockFlagFontSize)) setFontSize(size, true);
    if (!(flags & kKrBlockFlagFontStyle)) setFontStyle(style, true);
  } else if (flags & kKrBlockFlagFontBits) {
    // Font bits without the index carry no values.
    flags &= ~kKrBlockFlagFontBits;
  }

  // The setters take the value and turn on the matching bits in m_flags, which started without
  // them.
  if (flags & kKrBlockFlagForeColor) {
    KrColor color;
    KR_TRY(KrIOReadColor(color, stream));
    if (!setForeColor(&color)) return kKrIOStatusError;
    // The colour has been taken from its numbers, so a stored name is read past and not kept.
    if (flags & kKrBlockFlagForeColorName) KR_TRY(KrIOSkipCString(stream, 2));
  }
  if (flags & kKrBlockFlagBackColor) {
    KrColor color;
    KR_TRY(KrIOReadColor(color, stream));
    if (!setBackColor(&color)) return kKrIOStatusError;
    // A version 1500 file has this string after the back colour even with the name bit clear.
    // Testing the bit alone would leave the string to be read as the next value.
    if ((flags & kKrBlockFlagBackColorName) || version < kVersionColourNames) KR_TRY(KrIOSkipCString(stream, 2));
  }
  if (flags & kKrBlockFlagTextShift) {
    int16_t shift;
    KR_TRY(KrIOReadInt16(shift, stream));
    setTextShift(shift);
  }
  struct NameField {
    uint32_t bit;
    bool (KrBlock::*set)(__KrName *);
  };
  // In file order, matching the order of the writes in save.
  const NameField kNames[] = {{kKrBlockFlagLinkText, &KrBlock::setLinkText},
                              {kKrBlockFlagImageSource, &KrBlock::setImageSource},
                              {kKrBlockFlagMetadata, &KrBlock::setMetadata}};
  for (const NameField &field : kNames) {
    // With the extended tag the metadata string is read even if its bit is clear, since that form
    // of the record includes it.
    if (!(flags & field.bit) && !(field.bit == kKrBlockFlagMetadata && extended)) continue;
    // Declared inside the loop so that each name is released before the next one is read.
    KrAutoValue<__KrName> name;
    KR_TRY(KrIOReadName(name.out(), stream, unicode, 2));
    if (!(this->*field.set)(name.get())) return kKrIOStatusError;
  }
  if (extended) {
    // Values a later version added are skipped; a length shorter than what
    // the known values took is a damaged record.
    if (Position(stream) > end || !stream->seek(int64_t(end), 1)) return kKrIOStatusError;
  }
  // The range stands after the sized part, so it is found in the same way whether or not unknown
  // values were skipped.
  uint32_t start, size;
  KR_TRY(ReadRange(start, version, stream));
  KR_TRY(ReadRange(size, version, stream));
  // Limited while still unsigned: 0xFFFFFFFF cast straight to int32_t would become -1 and slip
  // past later comparisons with the text length.
  m_start = int32_t(std::min(start, uint32_t(kKrParagraphMaxLength)));
  m_size = int32_t(std::min(size, uint32_t(kKrParagraphMaxLength)));
  // The font bits now say what the setters above took in.
  m_flags &= ~kKrBlockFlagFontIndex;
  freeAttributesIfEmpty();
  return kKrIOStatusSuccess;
}

// Paragraph attributes.

uint32_t KrParagraph::getAttributesSize(uint32_t version) const {
  // The record may be missing. The flags are then 0, so none of the tests below reaches a field
  // through the null pointer.
  const KrParagraphAttributes *a = m_attributes;
  const uint32_t flags = a != nullptr ? StoredPresence(*a) : 0;
  // The presence word is written even when no value follows. A left indent and two tab stops make
  // 2 + 2 + (2 + 4) = 10 bytes.
  uint32_t size = 2;
  if (flags & kPackedPresence) size += 2;
  if (flags & kKrParagraphHasBorderWidth) size += 1;
  // The two bits share one stored field, first_indent, so it is counted once even if both were
  // set.
  if (flags & (kKrParagraphHasFirstIndent | kKrParagraphHasListIndent)) size += 2;
  for (const AttributeField &field : kIndentFields)
    if (flags & field.presence) size += 2;
  if (flags & kKrParagraphHasTabStops) size += 2 + 2 * a->tab_stop_count;
  if (flags & kKrParagraphHasBackColor) size += 4;
  if (flags & kKrParagraphHasBorderColor) size += 4;
  if (flags & kKrParagraphHasPadding) size += 1;
  // The second presence word costs two bytes and is there only when one of its bits is set. A
  // hidden paragraph adds nothing more, as the bit is the value.
  if (flags & kHighPresence) {
    size += 2;
    if (flags & kKrParagraphHasMetadata) size += KrStackFileStringSize(a->metadata, version);
    if (flags & kKrParagraphHasListIndex) size += 2;
    // Each alignment takes one byte in the file, though it is held in 32 bits in memory.
    if (flags & kKrParagraphHasTabAlign) size += 2 + a->tab_align_count;
  }
  return size;
}

// Writes the fields in the order getAttributesSize counts them and loadAttributes reads them. The
// length goes first, so a field added here must be added to the size too, or the reader's end
// falls in the wrong place.
KrIOStatus KrParagraph::saveAttributes(KrStream *stream, uint32_t version) const {
  // Takes the place of a missing record so that the field accesses below need no null checks.
  static const KrParagraphAttributes kNone;
  const KrParagraphAttributes &a = m_attributes != nullptr ? *m_attributes : kNone;
  KR_TRY(KrIOWriteCompactUInt32(getAttributesSize(version), stream));
  const uint32_t presence = StoredPresence(a);
  KR_TRY(KrIOWriteUInt16(uint16_t(presence), stream));
  if (presence & kPackedPresence) {
    // Alignment fills bits 0 and 1, list style bits 2 to 5, list depth bits 6 to 9, and the three
    // switches bits 10 to 12. Alignment 2, style 3 and depth 1 without switches give 2 + 12 + 64 =
    // 78.
    const uint32_t packed = ((a.flags >> kKrParagraphTextAlignShift) & 0x3) |
                            ((a.flags >> kKrParagraphListStyleShift) & 0xF) << 2 |
                            ((a.flags >> kKrParagraphListDepthShift) & 0xF) << 6 |
                            (a.switches & kKrParagraphSwitchVGrid ? 0x400 : 0) |
                            (a.switches & kKrParagraphSwitchHGrid ? 0x800 : 0) |
                            (a.switches & kKrParagraphSwitchDontWrap ? 0x1000 : 0);
    KR_TRY(KrIOWriteUInt16(uint16_t(packed), stream));
  }
  if (presence & kKrParagraphHasBorderWidth) KR_TRY(KrIOWriteUInt8(a.border_width, stream));
  if (presence & (kKrParagraphHasFirstIndent | kKrParagraphHasListIndent)) KR_TRY(KrIOWriteInt16(a.first_indent, stream));
  for (const AttributeField &field : kIndentFields)
    if (presence & field.presence) KR_TRY(KrIOWriteInt16(a.*field.slot, stream));
  if (presence & kKrParagraphHasTabStops) {
    KR_TRY(KrIOWriteInt16(int16_t(a.tab_stop_count), stream));
    for (uint16_t i = 0; i < a.tab_stop_count; ++i) KR_TRY(KrIOWriteInt16(int16_t(a.tab_stops[i]), stream));
  }
  if (presence & kKrParagraphHasBackColor) KR_TRY(KrIOWriteUInt32(a.back_color, stream));
  if (presence & kKrParagraphHasBorderColor) KR_TRY(KrIOWriteUInt32(a.border_color, stream));
  if (presence & kKrParagraphHasPadding) KR_TRY(KrIOWriteUInt8(a.padding, stream));
  // No second word is written when it would be zero. The reader notices its absence by the record
  // ending here.
  if (!(presence & kHighPresence)) return kKrIOStatusSuccess;
  KR_TRY(KrIOWriteUInt16(uint16_t((presence & kHighPresence) >> 16), stream));
  if (presence & kKrParagraphHasMetadata) KR_TRY(KrIOWriteString(a.metadata, stream, Unicode(version), 2));
  if (presence & kKrParagraphHasListIndex) KR_TRY(KrIOWriteInt16(int16_t(a.list_index), stream));
  if (presence & kKrParagraphHasTabAlign) {
    KR_TRY(KrIOWriteInt16(int16_t(a.tab_align_count), stream));
    for (uint16_t i = 0; i < a.tab_align_count; ++i) KR_TRY(KrIOWriteInt8(int8_t(a.tab_alignments[i]), stream));
  }
  return kKrIOStatusSuccess;
}

// Replaces the paragraph's attributes with the stored ones. The old ones go first, so an error
// part way leaves whatever had been read up to then.
KrIOStatus KrParagraph::loadAttributes(KrStream *stream, uint32_t version) {
  uint32_t length;
  KR_TRY(KrIOReadCompactUInt32(length, stream));
  const uint64_t end = Position(stream) + length;
  clearAttributes();
  KrParagraphAttributes &a = ensureAttributes();
  uint16_t presence;
  KR_TRY(CheckRoom(stream, end, 2));
  KR_TRY(KrIOReadUInt16(presence, stream));
  // Only the low sixteen bits are known at this point; packed values and the high presence bits
  // are added to the same word further down.
  a.flags = presence;
  // Each field is read only while the record's length still holds it.
  auto read16 = [&](int16_t &r_value) -> KrIOStatus {
    KR_TRY(CheckRoom(stream, end, 2));
    return KrIOReadInt16(r_value, stream);
  };
  auto read8 = [&](uint8_t &r_value) -> KrIOStatus {
    KR_TRY(CheckRoom(stream, end, 1));
    return KrIOReadUInt8(r_value, stream);
  };
  auto read32 = [&](uint32_t &r_value) -> KrIOStatus {
    KR_TRY(CheckRoom(stream, end, 4));
    return KrIOReadUInt32(r_value, stream);
  };
  if (presence & kPackedPresence) {
    int16_t value;
    KR_TRY(read16(value));
    const uint32_t packed = uint16_t(value);
    a.flags |= (packed & 0x3) << kKrParagraphTextAlignShift | ((packed >> 2) & 0xF) << kKrParagraphListStyleShift |
               ((packed >> 6) & 0xF) << kKrParagraphListDepthShift;
    a.switches |= (packed & 0x400 ? kKrParagraphSwitchVGrid : 0) | (packed & 0x800 ? kKrParagraphSwitchHGrid : 0) |
                  (packed & 0x1000 ? kKrParagraphSwitchDontWrap : 0);
  }
  if (presence & kKrParagraphHasBorderWidth) KR_TRY(read8(a.border_width));
  // Read once for either bit, as it was written.
  if (presence & (kKrParagraphHasFirstIndent | kKrParagraphHasListIndent)) KR_TRY(read16(a.first_indent));
  for (const AttributeField &field : kIndentFields)
    if (presence & field.presence) KR_TRY(read16(a.*field.slot));
  if (presence & kKrParagraphHasTabStops) {
    int16_t count;
    KR_TRY(read16(count));
    if (count < 0) return kKrIOStatusError;
    // The count is held against the bytes left before anything is allocated. A count of 1000 in a
    // record with 20 bytes left fails here and costs no memory.
    KR_TRY(CheckRoom(stream, end, uint64_t(count) * 2));
    a.tab_stop_count = uint16_t(count);
    a.tab_stops = count > 0 ? new uint16_t[count] : nullptr;
    for (int16_t i = 0; i < count; ++i) KR_TRY(KrIOReadUInt16(a.tab_stops[i], stream));
  }
  if (presence & kKrParagraphHasBackColor) KR_TRY(read32(a.back_color));
  if (presence & kKrParagraphHasBorderColor) KR_TRY(read32(a.border_color));
  if (presence & kKrParagraphHasPadding) KR_TRY(read8(a.padding));
  // Nothing in the first word announces the second. It is taken to be there when at least two
  // bytes of the record remain.
  if (CheckRoom(stream, end, 2) == kKrIOStatusSuccess) {
    int16_t high;
    KR_TRY(read16(high));
    // Bits outside the four known ones are dropped, so they are not written back by a later save.
    a.flags |= (uint32_t(uint16_t(high)) << 16) & kHighPresence;
    // The stored bit is itself the value, so the switch is set from it with no field to read.
    if (a.flags & kKrParagraphHasHidden) a.switches |= kKrParagraphSwitchHidden;
    if (a.flags & kKrParagraphHasMetadata) {
      KR_TRY(KrIOReadString(a.metadata, stream, Unicode(version), 2));
      // The string reader knows nothing of the record's end, so the position is checked after it.
      if (Position(stream) > end) return kKrIOStatusError;
    }
    if (a.flags & kKrParagraphHasListIndex) {
      int16_t index;
      KR_TRY(read16(index));
      a.list_index = uint16_t(index);
    }
    if (a.flags & kKrParagraphHasTabAlign) {
      int16_t count;
      KR_TRY(read16(count));
      if (count < 0) return kKrIOStatusError;
      // One byte per alignment here, against two per tab stop above.
      KR_TRY(CheckRoom(stream, end, uint64_t(count)));
      a.tab_align_count = uint16_t(count);
      a.tab_alignments = count > 0 ? new uint32_t[count] : nullptr;
      for (int16_t i = 0; i < count; ++i) {
        int8_t alignment;
        KR_TRY(KrIOReadInt8(alignment, stream));
        // Keeps the value in the range 0 to 2: a stored -1 becomes 0 and a stored 5 becomes 2.
        a.tab_alignments[i] = uint32_t(std::clamp<int8_t>(alignment, 0, 2));
      }
    }
  }
  // Later additions to the record are skipped.
  if (Position(stream) > end || !stream->seek(int64_t(end), 1)) return kKrIOStatusError;
  freeAttributesIfEmpty();
  return kKrIOStatusSuccess;
}

// Paragraphs.

KrIOStatus KrParagraph::save(KrStream *stream, uint32_t version, const KrBlockFontDefaults *defaults) {
  // Neighbours with equal attributes are joined first, which saves records. The loop at the end
  // runs its body before testing, so there must be at least one block by then.
  mergeBlocks();
  ensureBlocks();
  // Tag 26 is kept for versions that know it. An older file gets tag 12 and no attributes.
  const bool with_attributes = version >= kKrFileVersionUTF8Tooltip && hasAttributes();
  KR_TRY(KrIOWriteUInt8(with_attributes ? kParagraphWithAttributesTag : kParagraphTag, stream));
  if (Unicode(version)) {
    KR_TRY(KrIOWriteString(m_text, stream, true, 2));
  } else if (KrStringIsNative(m_text)) {
    uint32_t length;
    const char *chars = KrStringGetNativeCharPtrAndLength(m_text, length);
    KR_TRY(KrIOWriteLegacyString(KrCStringView(chars, length), stream, length < 0x10000 ? 2 : 4, false));
  } else {
    const uint32_t units = KrStringGetLength(m_text);
    // The product is taken in 64 bits so that the limit test sees the true byte count.
    const uint64_t bytes = uint64_t(units) * 2;
    if (bytes > 0xFFFFFFFFu) return kKrIOStatusError;
    KR_TRY(bytes < 0x10000 ? KrIOWriteUInt16(uint16_t(bytes), stream) : KrIOWriteUInt32(uint32_t(bytes), stream));
    const char16_t *chars = KrStringGetCharPtr(m_text);
    for (uint32_t i = 0; i < units; ++i) KR_TRY(KrIOWriteUInt16(uint16_t(chars[i]), stream));
  }
  if (with_attributes) KR_TRY(saveAttributes(stream, version));
  // The ring is written from its head with no count in front; reading stops at the first tag that
  // is not a block's.
  KrBlock *block = m_blocks;
  do {
    KR_TRY(block->save(stream, version, defaults));
    block = block->next();
  } while (block != m_blocks);
  return kKrIOStatusSuccess;
}

// Uses the order and sizes of the blocks and ignores their starts. With a text of 10, sizes 4 and
// 9 become 0 to 4 and 4 to 10.
void KrParagraph::retileBlocks() {
  // The blocks read must cover the text without gaps or overlaps however
  // the file placed them; a well-formed file already does.
  const int32_t length = getLength();
  if (m_blocks == nullptr) {
    resetBlocks();
    return;
  }
  int32_t at = 0;
  KrBlock *block = m_blocks;
  do {
    // Limits the block to the text still uncovered. Once the text is used up, further blocks
    // become empty and sit at its end.
    const int32_t size = std::min(block->getSize(), length - at);
    block->setRange(at, std::max(size, 0));
    at = block->getEnd();
    block = block->next();
  } while (block != m_blocks);
  // The last block takes up the remainder: with sizes 4 and 3 over a text of 10, the second
  // becomes 4 to 10.
  KrBlock *last = m_blocks->previous();
  last->setRange(last->getStart(), length - last->getStart());
}

KrIOStatus KrParagraph::load(KrStream *stream, uint32_t version, bool has_attributes) {
  // Layout and blocks describe the old text, so both go before any new text is read.
  deleteLayout();
  while (m_blocks != nullptr) delete m_blocks->removeFrom(m_blocks);
  setNeedsLayout(true);
  if (!Unicode(version)) {
    char *bytes = nullptr;
    uint32_t count = 0;
    // The bytes are kept as stored, since only the block records that follow tell which parts are
    // native and which are UTF-16.
    KR_TRY(KrIOReadLegacyString(bytes, count, stream, 2, false, false));
    KrIOStatus status = kKrIOStatusSuccess;
    if (has_attributes) status = loadAttributes(stream, version);
    if (status == kKrIOStatusSuccess) status = loadLegacyBlocks(stream, version, bytes, count);
    // Reached on success and failure alike; loadLegacyBlocks has copied what it needs into the
    // text.
    ReleaseBytes(bytes);
    return status;
  }
  __KrString *text = nullptr;
  KR_TRY(KrIOReadString(text, stream, true, 2));
  __KrString *mutable_text;
  // On success the copy has taken over the text that was read. On failure it is still owned here
  // and must be released.
  const bool copied = KrStringMutableCopyAndRelease(text, mutable_text);
  if (!copied) {
    KrValueRelease(text);
    return kKrIOStatusError;
  }
  // The old text is given up only now that its replacement exists.
  KrValueRelease(m_text);
  m_text = mutable_text;
  if (has_attributes) KR_TRY(loadAttributes(stream, version));
  const uint32_t length = KrStringGetLength(m_text);
  KR_TRY(ReadBlockRecords(*this, stream, version, [&](KrBlock *block) {
    // Stored ranges count UTF-16 bytes.
    const uint32_t start = uint32_t(block->getStart()) / 2;
    const uint32_t size = uint32_t(block->getSize()) / 2;
    // A start equal to the length is accepted and gives an empty block at the end. A start beyond
    // it means damage, and the refused block is deleted by ReadBlockRecords.
    if (start > length) return kKrIOStatusError;
    // A stored start of 20 and size of 10 become 10 and 5. The size is cut to what the text holds,
    // and the subtraction cannot wrap after the test above.
    block->setRange(int32_t(start), int32_t(std::min(size, length - start)));
    linkBlock(block);
    return kKrIOStatusSuccess;
  }));
  // Also gives the paragraph one block over all its text when no block record was found.
  retileBlocks();
  return kKrIOStatusSuccess;
}

bool KrParagraph::appendNative(const char *bytes, uint32_t count) {
  void *copy;
  // The conversion below changes the characters in place, so it works on a copy and leaves the
  // caller's bytes alone.
  if (!KrMemoryAllocateCopy(bytes, count, copy)) return false;
  char *chars = static_cast<char *>(copy);
  if (KrReadingMacCharset) KrCharsetMacToNative(chars, count);
  const bool ok = KrStringAppendNativeChars(m_text, chars, count);
  KrMemoryDeallocate(chars);
  return ok;
}

// Builds the text block by block, in the order of the records, because each block decides how its
// own bytes are decoded. The byte ranges of the file are then replaced by positions in the new
// text.
KrIOStatus KrParagraph::loadLegacyBlocks(KrStream *stream, uint32_t version, const char *bytes, uint32_t count) {
  __KrString *text;
  if (!KrStringCreateMutable(0, text)) return kKrIOStatusError;
  KrValueRelease(m_text);
  m_text = text;
  bool any = false;
  KR_TRY(ReadBlockRecords(*this, stream, version, [&](KrBlock *block) {
    const uint32_t start = uint32_t(block->getStart());
    if (start > count) return kKrIOStatusError;
    // Start is at most count here, so the subtraction cannot wrap.
    const uint32_t size = std::min(uint32_t(block->getSize()), count - start);
    // The length before appending is where this block starts in the finished text.
    const uint32_t before = KrStringGetLength(m_text);
    bool ok = true;
    if (block->hasFlag(kKrBlockFlagUnicode)) {
      // Takes whole pairs only: a size of 5 reads the pairs at 0 and 2 and leaves the byte at 4.
      for (uint32_t i = 0; ok && i + 1 < size; i += 2) {
        // High byte first, so 0x00 0x41 gives U+0041. The casts to uint8_t keep a byte of 0x80 or
        // above from being extended with its sign.
        const char16_t unit = char16_t(uint8_t(bytes[start + i]) << 8 | uint8_t(bytes[start + i + 1]));
        ok = KrStringAppendChar(m_text, unit);
      }
      // An odd last byte is one more character.
      if (ok && (size & 1) != 0) ok = KrStringAppendChar(m_text, char16_t(uint8_t(bytes[start + size - 1])));
    } else if (size > 0) {
      ok = appendNative(bytes + start, size);
    }
    if (!ok) return kKrIOStatusError;
    // Measured from the text, not from the stored size: 6 bytes of UTF-16 make a block of 3.
    block->setRange(int32_t(before), int32_t(KrStringGetLength(m_text) - before));
    linkBlock(block);
    any = true;
    return kKrIOStatusSuccess;
  }));
  // With no block to say otherwise, the whole text is taken as native characters; retileBlocks
  // then supplies the single block.
  if (!any && count > 0 && !appendNative(bytes, count)) return kKrIOStatusError;
  retileBlocks();
  return kKrIOStatusSuccess;
}
