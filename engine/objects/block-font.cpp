// A block while its paragraph is open: its font and the image it shows in
// place of its text, and the widths and heights measured through them.
#include <algorithm>

#include "engine/objects/block.h"
#include "engine/objects/field.h"
#include "engine/objects/font.h"
#include "engine/objects/image.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/stack.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"

namespace {

// The font a block with its own font values asks for: its effective name,
// size and style, for printing when the field's font is.
bool CreateOwnFont(KrBlock &block, KrFont *field_font, KrFont *&r_font) {
  __KrName *name;
  uint16_t size, style;
  // With null defaults, whatever the block does not set itself comes from the field, so a block
  // that sets just a size still gets a full name, size and style.
  block.getEffectiveFont(nullptr, name, size, style);
  KrFontFlags flags = KrTextStyleToFontFlags(style);
  if (KrFontIsForPrinting(field_font)) flags |= kKrFontFlagPrinter;
  return KrFontCreate(name, flags, size, r_font);
}

// A trailing soft break, then a trailing tab, take no width on the line:
// the end of [first, end) without them.
template <typename UnitAt>
uint32_t EndWithoutBreaks(uint32_t first, uint32_t end, UnitAt unit_at) {
  // The order matters and each test runs once. With units a, tab, soft break, the end goes from 3
  // to 2 to 1, while a, soft break, tab loses just the tab. The first test stops an empty range
  // from reading before its start.
  if (end > first && (unit_at(end - 1) == 0x0B || unit_at(end - 1) == 0x2028)) --end;
  if (end > first && unit_at(end - 1) == 0x09) --end;
  return end;
}

}  // namespace

// Opens are counted, and the first one takes the font and image. The cached width is dropped
// because it may have been measured in another font.
void KrBlock::open(KrFont *field_font) {
  if (m_open_count++ > 0) return;
  m_width = 0;
  // A block without font bits shares the field's font, and so does one whose own font could not be
  // made. The shared font is retained, so close can release m_font without knowing where it came
  // from.
  if ((m_flags & kKrBlockFlagFontBits) == 0 || !CreateOwnFont(*this, field_font, m_font))
    m_font = KrFontRetain(field_font);
  resolveImage();
}

void KrBlock::close() {
  // A close without an open does nothing, and nested closes just count down. The image and font go
  // when the count reaches 0.
  if (m_open_count == 0 || --m_open_count > 0) return;
  closeImage();
  KrFontRelease(m_font);
  m_font = nullptr;
}

// The new font is made before the old one is released, so the two can be compared by pointer.
bool KrBlock::recomputeFont(KrFont *field_font) {
  KrFont *font = nullptr;
  if ((m_flags & kKrBlockFlagFontBits) == 0 || !CreateOwnFont(*this, field_font, font))
    font = KrFontRetain(field_font);
  if (font == m_font) {
    // The block already holds a reference to this font, so the one just obtained is given back and
    // the cached width stays valid.
    KrFontRelease(font);
    return false;
  }
  KrFontRelease(m_font);
  m_font = font;
  m_width = 0;
  return true;
}

void KrBlock::resolveImage() {
  __KrName *source = getImageSource();
  KrField *field = m_paragraph != nullptr ? m_paragraph->getField() : nullptr;
  // A source that is not null means the attribute record exists, so the source test must come
  // before the look into the record. An image already resolved is kept.
  if (source == nullptr || field == nullptr || m_attributes->image != nullptr) return;
  __KrString *text = KrNameGetString(source);
  KrImage *image = nullptr;
  __KrNumber *number;
  // Text such as 1004 is looked up as an image id and text such as logo as a name in the field's
  // stack. An integer of 0 or below finds nothing and is not tried as a name.
  if (KrStringIsInteger(text) && KrNumberParseInteger(text, number)) {
    const int32_t id = KrNumberFetchAsInteger(number);
    KrValueRelease(number);
    if (id > 0) image = field->findImageById(uint32_t(id));
  } else if (KrStack *stack = field->getStack(); stack != nullptr) {
    image = static_cast<KrImage *>(stack->getObjectByName(kKrObjectTypeImage, text));
  }
  if (image == nullptr) return;
  // This open is paired with the close in closeImage.
  image->open();
  image->addReferrer(field);
  m_attributes->image = image;
}

void KrBlock::closeImage() {
  if (m_attributes == nullptr || m_attributes->image == nullptr) return;
  m_attributes->image->close();
  m_attributes->image = nullptr;
}

KrGAffineTransform KrBlock::getMeasuringTransform() const {
  KrField *field = m_paragraph != nullptr ? m_paragraph->getField() : nullptr;
  KrStack *stack = field != nullptr ? field->getStack() : nullptr;
  return stack != nullptr ? stack->getDeviceTransform() : KrGAffineTransformMakeIdentity();
}

float KrBlock::measure(int32_t start, int32_t count) {
  // An image block has the image's width whatever range is asked for.
  if (m_attributes != nullptr && m_attributes->image != nullptr) return m_attributes->image->getRectangle().width;
  __KrString *text = getText();
  if (text == nullptr || count <= 0) return 0;
  const uint32_t length = KrStringGetLength(text);
  uint32_t first = uint32_t(std::max(start, 0));
  // The end is held to the text's length. For the text a, b, tab, soft break with start 0 and
  // count 4, trimming brings the end from 4 to 2, and two units are measured.
  uint32_t end = std::min(first + uint32_t(count), length);
  if (end <= first) return 0;
  end = EndWithoutBreaks(first, end, [&](uint32_t index) { return KrStringGetCharAtIndex(text, index); });
  // The font is held just while the block is open, so measuring text belongs between open and
  // close.
  return KrFontMeasureTextRange(m_font, text, KrRange{first, end - first}, getMeasuringTransform());
}

// The measurer is built on the font held at this moment, so callers make a new one after
// recomputeFont answers true.
KrFontUnitMeasurer KrBlock::getMeasurer(KrGAffineTransform transform) const { return {m_font, transform}; }

// The trimming applies to each call's own units, so a piece that ends in a tab loses it even when
// more of the run follows. For an image block x_run is left as it was.
float KrBlock::measureUnits(const KrFontUnitMeasurer &measurer, const char16_t *units, uint32_t count,
                           float *x_run) const {
  if (m_attributes != nullptr && m_attributes->image != nullptr) return m_attributes->image->getRectangle().width;
  return measurer.measure(units, EndWithoutBreaks(0, count, [&](uint32_t index) { return units[index]; }), x_run);
}

float KrBlock::getWidth(bool for_printer) {
  if (m_attributes != nullptr && m_attributes->image != nullptr) return m_attributes->image->getRectangle().width;
  if (for_printer) return measure(m_start, m_size);
  // A width of 0 marks the cache as empty, so a run that really measures 0 is measured again on
  // each call. Printer widths neither read nor fill the cache.
  if (m_width == 0) m_width = measure(m_start, m_size);
  return m_width;
}

// A positive shift moves the run down: with an ascent of 12, a descent of 3 and a shift of 3, the
// results are 9 and 6. With a shift of -4 they are 16 and 0, since neither may go below 0.
float KrBlock::getAscent() const {
  const float shift = hasFlag(kKrBlockFlagTextShift) ? m_attributes->text_shift : 0;
  if (m_attributes != nullptr && m_attributes->image != nullptr)
    return std::max(float(m_attributes->image->getRectangle().height) - shift + 2, 0.0f);
  return std::max(KrFontGetAscent(m_font) - shift, 0.0f);
}

float KrBlock::getDescent() const {
  const float shift = hasFlag(kKrBlockFlagTextShift) ? m_attributes->text_shift : 0;
  // An image stands on the baseline, so it reaches below it just by a downward shift.
  if (m_attributes != nullptr && m_attributes->image != nullptr) return std::max(shift, 0.0f);
  return std::max(KrFontGetDescent(m_font) + shift, 0.0f);
}

float KrBlock::getLeading() const {
  if (m_attributes != nullptr && m_attributes->image != nullptr) return 2;
  return KrFontGetLeading(m_font);
}
