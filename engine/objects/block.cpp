// A block's range, values and comparison. Opening, fonts and widths are in
// block-font.cpp.
#include "engine/objects/block.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// A colour as the interchange records hold it, and back: the high byte of
// each 16-bit channel, a byte b read as b * 257.
uint32_t PackColor(const KrColor &color) {
  // The low byte of each channel is lost: 0x1234 is packed as 0x12 and comes back as 0x1212. A
  // colour that was unpacked from a record packs to the same RGB bytes again.
  return 0xFF000000u | uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | uint32_t(color.blue >> 8);
}

KrColor UnpackColor(uint32_t packed) {
  return KrColor{uint16_t(((packed >> 16) & 0xFF) * 257), uint16_t(((packed >> 8) & 0xFF) * 257),
                 uint16_t((packed & 0xFF) * 257)};
}

// Each attribute record owns its colours, so equal colours sit at different addresses and must be
// compared by channel. Both pointers must be set.
bool SameColor(const KrColor *a, const KrColor *b) {
  return a->red == b->red && a->green == b->green && a->blue == b->blue;
}

KrColor *CopyColor(const KrColor *color) { return color == nullptr ? nullptr : new KrColor(*color); }

void RetainIfAny(__KrName *name) {
  if (name != nullptr) KrValueRetain(name);
}

}  // namespace

KrBlock::KrBlock(const KrBlock &other)
    : KrListNode(other),
      m_paragraph(other.m_paragraph),
      m_flags(other.m_flags),
      m_start(other.m_start),
      m_size(other.m_size),
      m_bidi_level(other.m_bidi_level) {
  // Without a value bit there is nothing to copy, and the new block starts with no record.
  if ((m_flags & kKrBlockValueMask) == 0 || other.m_attributes == nullptr) return;
  const KrBlockAttributes &source = *other.m_attributes;
  // This copies the pointers as they are. The lines below then give the new record its own colours
  // and its own references to the names; without them both blocks would free the same values.
  m_attributes = new KrBlockAttributes(source);
  m_attributes->fore_color = CopyColor(source.fore_color);
  m_attributes->back_color = CopyColor(source.back_color);
  RetainIfAny(source.link_text);
  RetainIfAny(source.image_source);
  RetainIfAny(source.metadata);
  RetainIfAny(source.font_name);
  // The copy resolves its own image when it opens.
  m_attributes->image = nullptr;
}

// The loop undoes every open still counted, so the font and image are given back however deeply
// the block was opened.
KrBlock::~KrBlock() {
  while (m_open_count > 0) close();
  freeAttributes();
}

void KrBlock::setRange(int32_t start, int32_t size) {
  m_start = start;
  m_size = size;
  m_width = 0;
  // An image block whose text is gone has nothing left to stand for, so all its values go, not
  // just the source.
  if (size == 0 && hasFlag(kKrBlockFlagImageSource)) freeAttributes();
}

void KrBlock::moveBy(int32_t delta_start, int32_t delta_size) {
  m_start += delta_start;
  // A pure move covers the same characters, so the cached width stays good. Text inserted before
  // the run needs just this: moveBy(3, 0) after three units.
  if (delta_size == 0) return;
  m_size += delta_size;
  m_width = 0;
  if (m_size == 0 && hasFlag(kKrBlockFlagImageSource)) freeAttributes();
}

// The index counts from the start of the paragraph's text, not of the block. A block at 10 with
// size 8 split at 13 keeps 10 to 13, and the copy gets 13 to 18.
KrBlock *KrBlock::splitAt(int32_t index) {
  KrBlock *copy = new KrBlock(*this);
  copy->m_start = index;
  // getEnd reads m_size, so the copy's size must be worked out before the block's own size is cut
  // on the next line.
  copy->m_size = getEnd() - index;
  m_size = index - m_start;
  m_width = 0;
  if (copy->m_size == 0 && copy->hasFlag(kKrBlockFlagImageSource)) copy->freeAttributes();
  copy->insertBefore(next());
  // A copy starts closed. If the block is open, the copy needs its own font and image before it
  // can be measured.
  if (m_open_count > 0) copy->open(m_paragraph != nullptr ? m_paragraph->getFieldFont() : nullptr);
  return copy;
}

// When the value is unset r_name is left untouched. getEffectiveFont relies on this in the three
// font getters to lay the block's values over the defaults.
bool KrBlock::getFontName(__KrName *&r_name) const {
  if (!hasFlag(kKrBlockFlagFontName)) return false;
  r_name = m_attributes->font_name;
  return true;
}

bool KrBlock::getFontNameCString(const char *&r_name) const {
  __KrName *name;
  if (!getFontName(name)) return false;
  // The answer is also false when the set name yields no C string.
  r_name = KrStringGetCString(KrNameGetString(name));
  return r_name != nullptr;
}

bool KrBlock::getFontSize(uint16_t &r_size) const {
  if (!hasFlag(kKrBlockFlagFontSize)) return false;
  r_size = m_attributes->font_size;
  return true;
}

bool KrBlock::getFontStyle(uint16_t &r_style) const {
  if (!hasFlag(kKrBlockFlagFontStyle)) return false;
  r_style = m_attributes->font_style;
  return true;
}

bool KrBlock::getTextShift(int16_t &r_shift) const {
  if (!hasFlag(kKrBlockFlagTextShift)) return false;
  r_shift = m_attributes->text_shift;
  return true;
}

bool KrBlock::getForeColor(KrColor &r_color) const {
  if (!hasFlag(kKrBlockFlagForeColor)) return false;
  // The flag guarantees the pointer: setColor fills the slot before it sets the bit, and clears
  // the bit when the colour goes.
  r_color = *m_attributes->fore_color;
  return true;
}

bool KrBlock::getBackColor(KrColor &r_color) const {
  if (!hasFlag(kKrBlockFlagBackColor)) return false;
  r_color = *m_attributes->back_color;
  return true;
}

__KrName *KrBlock::getLinkText() const { return hasFlag(kKrBlockFlagLinkText) ? m_attributes->link_text : nullptr; }

__KrName *KrBlock::getImageSource() const {
  return hasFlag(kKrBlockFlagImageSource) ? m_attributes->image_source : nullptr;
}

__KrName *KrBlock::getMetadata() const {
  return hasFlag(kKrBlockFlagMetadata) ? m_attributes->metadata : kKrEmptyName;
}

void KrBlock::getEffectiveFont(const KrBlockFontDefaults *defaults, __KrName *&r_name, uint16_t &r_size,
                               uint16_t &r_style) {
  // The field or the defaults are consulted when at least one of the three font values is missing.
  // With all three set, the getters at the end fill every result.
  if ((m_flags & kKrBlockFlagFontBits) != kKrBlockFlagFontBits) {
    if (defaults != nullptr) {
      r_name = defaults->name;
      r_size = defaults->size;
      r_style = defaults->style;
    } else {
      KrField *field = m_paragraph != nullptr ? m_paragraph->getField() : nullptr;
      r_name = kKrEmptyName;
      r_size = 0;
      r_style = 0x55;
      if (field != nullptr) field->getFontAttributes(r_name, r_size, r_style);
    }
  }
  // Each getter overwrites its result just when the block has that value. A block that sets only
  // size 18 over a default of 12 ends with the default name and style and size 18.
  getFontName(r_name);
  getFontSize(r_size);
  getFontStyle(r_style);
}

KrBlockAttributes *KrBlock::ensureAttributes() {
  // A new record does not set any value bit; the setter that asked for it does so once the value
  // is stored.
  if (m_attributes == nullptr) m_attributes = new KrBlockAttributes();
  return m_attributes;
}

void KrBlock::freeAttributes() {
  if (m_attributes != nullptr) {
    // The image is reached through the record, so it must be closed before the record is deleted.
    closeImage();
    delete m_attributes->fore_color;
    delete m_attributes->back_color;
    KrValueRelease(m_attributes->link_text);
    KrValueRelease(m_attributes->image_source);
    KrValueRelease(m_attributes->metadata);
    KrValueRelease(m_attributes->font_name);
    delete m_attributes;
    m_attributes = nullptr;
  }
  // The mask holds the nine value bits. The flagged, hilited, visited and Unicode bits lie outside
  // it and survive. Clearing the bits here keeps them from promising values in a record that is
  // gone.
  m_flags &= ~kKrBlockValueMask;
}

void KrBlock::freeAttributesIfEmpty() {
  if ((m_flags & kKrBlockValueMask) == 0) freeAttributes();
}

// One routine serves the four name values: slot picks the member of the record and mask the flag
// bit that goes with it.
bool KrBlock::setName(__KrName *KrBlockAttributes::*slot, uint32_t mask, __KrName *name) {
  if (name == nullptr) {
    if (m_attributes != nullptr) {
      KrValueRelease(m_attributes->*slot);
      m_attributes->*slot = nullptr;
    }
    // The bit must be cleared first, because freeAttributesIfEmpty decides by the bits that are
    // left.
    changeFlag(false, mask);
    freeAttributesIfEmpty();
    return true;
  }
  // Names are unique already; interning them again keeps the rule that equal
  // values are one value whatever kind the caller passed.
  __KrValue *unique;
  // Interning comes before any change, so a failure leaves the block's value and flag as they
  // were.
  if (!KrValueInter(name, unique)) return false;
  KrBlockAttributes *attributes = ensureAttributes();
  // The old name is released just after the new one is in hand, and the slot then owns the new
  // reference.
  KrValueRelease(attributes->*slot);
  attributes->*slot = static_cast<__KrName *>(unique);
  changeFlag(true, mask);
  return true;
}

bool KrBlock::setColor(KrColor *KrBlockAttributes::*slot, uint32_t mask, const KrColor *color) {
  if (color == nullptr) {
    if (m_attributes != nullptr) {
      delete (m_attributes->*slot);
      m_attributes->*slot = nullptr;
    }
    changeFlag(false, mask);
    freeAttributesIfEmpty();
    return true;
  }
  KrBlockAttributes *attributes = ensureAttributes();
  // A colour already present is overwritten in place. The caller's colour is copied, so it need
  // not outlive the call.
  if (attributes->*slot == nullptr) attributes->*slot = new KrColor();
  *(attributes->*slot) = *color;
  changeFlag(true, mask);
  return true;
}

bool KrBlock::setTextShift(int16_t shift) {
  // The number in the record is not reset; while other values keep the record alive, the cleared
  // bit alone says that no shift is set.
  if (shift == 0) {
    changeFlag(false, kKrBlockFlagTextShift);
    freeAttributesIfEmpty();
    return true;
  }
  ensureAttributes()->text_shift = shift;
  changeFlag(true, kKrBlockFlagTextShift);
  return true;
}

bool KrBlock::setForeColor(const KrColor *color) {
  return setColor(&KrBlockAttributes::fore_color, kKrBlockFlagForeColor, color);
}

bool KrBlock::setBackColor(const KrColor *color) {
  return setColor(&KrBlockAttributes::back_color, kKrBlockFlagBackColor, color);
}

// The font setters change the stored value only. An open block keeps its present font and cached
// width until recomputeFont is called.
bool KrBlock::setFontName(__KrName *name) { return setName(&KrBlockAttributes::font_name, kKrBlockFlagFontName, name); }

// Unlike a shift, a size of 0 with set true is stored as a value of its own. With set false the
// size is ignored, the bit is cleared, and the record goes if that was its last value.
bool KrBlock::setFontSize(uint16_t size, bool set) {
  if (set) ensureAttributes()->font_size = size;
  changeFlag(set, kKrBlockFlagFontSize);
  freeAttributesIfEmpty();
  return true;
}

bool KrBlock::setFontStyle(uint16_t style, bool set) {
  if (set) ensureAttributes()->font_style = style;
  changeFlag(set, kKrBlockFlagFontStyle);
  freeAttributesIfEmpty();
  return true;
}

bool KrBlock::setLinkText(__KrName *link) { return setName(&KrBlockAttributes::link_text, kKrBlockFlagLinkText, link); }

bool KrBlock::setImageSource(__KrName *source) {
  // The old image has to go first, since resolveImage returns at once when the block still holds
  // one.
  closeImage();
  if (!setName(&KrBlockAttributes::image_source, kKrBlockFlagImageSource, source)) return false;
  m_width = 0;
  // A closed block holds no image; its next open resolves the new source.
  if (m_open_count > 0) resolveImage();
  return true;
}

bool KrBlock::setMetadata(__KrName *metadata) {
  // The empty string is what an unset metadata reads as.
  if (metadata != nullptr && KrNameIsEmpty(metadata)) metadata = nullptr;
  // Since the empty name is treated as unset, a block given empty metadata and one given none have
  // the same flags and can still be joined.
  return setName(&KrBlockAttributes::metadata, kKrBlockFlagMetadata, metadata);
}

bool KrBlock::sameAttributes(const KrBlock &other, bool relaxed) const {
  const uint32_t mask = relaxed ? kKrBlockCompareRelaxedMask : kKrBlockCompareMask;
  // The masks also cover state bits beside the values. Both include the Unicode bit, so native and
  // Unicode runs differ even when relaxed.
  if ((m_flags & mask) != (other.m_flags & mask)) return false;
  // Neither mask contains the image bit, so it is tested here. Two blocks with the same source do
  // not match either, since each stands for an image of its own.
  if (hasFlag(kKrBlockFlagImageSource) || other.hasFlag(kKrBlockFlagImageSource)) return false;
  const KrBlockAttributes *a = m_attributes;
  const KrBlockAttributes *b = other.m_attributes;
  // The flags are equal, so a value is set on both sides or on neither.
  if (hasFlag(kKrBlockFlagFontName) && a->font_name != b->font_name) return false;
  if (hasFlag(kKrBlockFlagFontStyle) && a->font_style != b->font_style) return false;
  if (hasFlag(kKrBlockFlagFontSize) && a->font_size != b->font_size) return false;
  // Interned names that are equal are one value, so comparing pointers is enough. Both getters
  // cope with a block that has no record.
  if (getLinkText() != other.getLinkText()) return false;
  if (getMetadata() != other.getMetadata()) return false;
  if (hasFlag(kKrBlockFlagForeColor) && !SameColor(a->fore_color, b->fore_color)) return false;
  if (hasFlag(kKrBlockFlagBackColor) && !SameColor(a->back_color, b->back_color)) return false;
  if (hasFlag(kKrBlockFlagTextShift) && a->text_shift != b->text_shift) return false;
  return m_bidi_level == other.m_bidi_level;
}

__KrString *KrBlock::getText() const { return m_paragraph != nullptr ? m_paragraph->getText() : nullptr; }

// The offset is limited by the text, not by the run, so a caller can look at neighbours: in a
// block starting at 5, offset -1 reads index 4. Outside the text the answer is 0.
uint32_t KrBlock::codepointAt(int32_t offset) const {
  __KrString *text = getText();
  const int32_t index = m_start + offset;
  if (text == nullptr || index < 0 || uint32_t(index) >= KrStringGetLength(text)) return 0;
  return KrStringGetCodepointAtIndex(text, uint32_t(index));
}

// The first of the unit in the text's units in the range, clamped to the
// text. Layout asks this for tabs and vertical tabs, so the text's own
// units are read directly; a string that holds neither form is searched. A
// unit below 0x80 is the same byte in the native encoding.
bool KrTextFindAsciiUnit(__KrString *text, uint32_t start, uint32_t count, char16_t unit, uint32_t &r_index) {
  assert(unit < 0x80);
  const uint32_t length = KrStringGetLength(text);
  // This test must come before the clamp, where length - start would wrap round for a start past
  // the end. With length 10, start 8 and count 5, the clamp leaves 2 units.
  if (start >= length) return false;
  count = std::min(count, length - start);
  if (const char *native = KrStringGetNativeCharPtr(text)) {
    const void *found = std::memchr(native + start, unit, count);
    if (found == nullptr) return false;
    // The distance is taken from the start of the text, not of the search, so the index is one
    // into the whole text. Native text has one byte per unit here.
    r_index = uint32_t(static_cast<const char *>(found) - native);
    return true;
  }
  if (const char16_t *units = KrStringGetCharPtr(text)) {
    const char16_t *found = std::find(units + start, units + start + count, unit);
    if (found == units + start + count) return false;
    r_index = uint32_t(found - units);
    return true;
  }
  return KrStringFirstIndexOfCharInRange(text, unit, KrRange{start, count}, kKrStringOptionCompareExact, r_index);
}

// In a run from 10 to 15, a break at 12 gives 13 and true. A break at 14 gives 15 and false,
// because nothing of the run follows it. Without a break r_index is left alone.
bool KrBlock::findSoftBreak(int32_t &r_index) const {
  __KrString *text = getText();
  uint32_t found;
  if (text == nullptr || m_size <= 0 || !KrTextFindAsciiUnit(text, uint32_t(m_start), uint32_t(m_size), u'\v', found))
    return false;
  r_index = int32_t(found) + 1;
  return r_index < getEnd();
}

bool KrBlock::releaseImage(KrImage *image, bool clear) {
  // The null test is needed because an unresolved block holds null too and would otherwise match a
  // null image.
  if (m_attributes == nullptr || m_attributes->image != image || image == nullptr) return false;
  // The pointer is just dropped, without the close that closeImage makes.
  if (clear) m_attributes->image = nullptr;
  return true;
}

void KrBlock::exportStyle(KrBlockStyle &r_style) const {
  // The reset gives unset values their defaults. The names put in the record are borrowed from the
  // block, so the record must not be used after the block lets go of them.
  r_style = KrBlockStyle();
  if (hasFlag(kKrBlockFlagForeColor)) {
    r_style.flags |= kKrBlockStyleForeColor;
    r_style.fore_color = PackColor(*m_attributes->fore_color);
  }
  if (hasFlag(kKrBlockFlagBackColor)) {
    r_style.flags |= kKrBlockStyleBackColor;
    r_style.back_color = PackColor(*m_attributes->back_color);
  }
  if (hasFlag(kKrBlockFlagLinkText)) {
    r_style.flags |= kKrBlockStyleLinkText;
    r_style.link_text = m_attributes->link_text;
  }
  if (hasFlag(kKrBlockFlagImageSource)) {
    r_style.flags |= kKrBlockStyleImageSource;
    r_style.image_source = m_attributes->image_source;
  }
  if (hasFlag(kKrBlockFlagMetadata)) {
    r_style.flags |= kKrBlockStyleMetadata;
    r_style.metadata = m_attributes->metadata;
  }
  if (getFontName(r_style.font_name)) r_style.flags |= kKrBlockStyleFontName;
  if (getFontStyle(r_style.font_style)) r_style.flags |= kKrBlockStyleFontStyle;
  if (getFontSize(r_style.font_size)) r_style.flags |= kKrBlockStyleFontSize;
  // The shift has its bit in flags2 because the eight other values fill the eight bits of flags.
  if (getTextShift(r_style.text_shift)) r_style.flags2 |= kKrBlockStyleTextShift;
}

// Values whose bit is clear in the style stay as they are on the block, so the style is laid over
// it. After the first failure the remaining setters are skipped, but values set before it remain.
bool KrBlock::importStyle(const KrBlockStyle &style) {
  bool ok = true;
  if (style.flags & kKrBlockStyleForeColor) {
    const KrColor color = UnpackColor(style.fore_color);
    ok = ok && setForeColor(&color);
  }
  if (style.flags & kKrBlockStyleBackColor) {
    const KrColor color = UnpackColor(style.back_color);
    ok = ok && setBackColor(&color);
  }
  if (style.flags & kKrBlockStyleLinkText) ok = ok && setLinkText(style.link_text);
  if (style.flags & kKrBlockStyleImageSource) ok = ok && setImageSource(style.image_source);
  if (style.flags & kKrBlockStyleMetadata) ok = ok && setMetadata(style.metadata);
  if (style.flags & kKrBlockStyleFontName) ok = ok && setFontName(style.font_name);
  if (style.flags & kKrBlockStyleFontStyle) ok = ok && setFontStyle(style.font_style, true);
  if (style.flags & kKrBlockStyleFontSize) ok = ok && setFontSize(style.font_size, true);
  // A flagged shift of 0 clears the block's shift, as setTextShift reads 0 as unset.
  if (style.flags2 & kKrBlockStyleTextShift) ok = ok && setTextShift(style.text_shift);
  return ok;
}

bool KrBlock::visit(KrObjectVisitor *visitor) { return visitor->onBlock(this); }
