// Paragraph attributes: the record's presence bits and packed values, the
// effective values over the field's, the insets layout and drawing derive
// from them, and list numbering and labels.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/objects/paragraph.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

// Which presence bit stands for each bit of the switches byte.
struct SwitchBit {
  // A single bit of the switches byte; PresenceOfSwitch compares it for equality, so a mask of
  // several bits matches no row.
  uint8_t switch_mask;
  uint32_t presence;
};
// The switches byte alone cannot tell "off" from "not set". These pairs supply the second bit, and
// getSwitch and setSwitch both depend on them, so a new switch needs a row here before either will
// handle it.
constexpr SwitchBit kSwitchBits[] = {
    {kKrParagraphSwitchVGrid, kKrParagraphHasVGrid},
    {kKrParagraphSwitchHGrid, kKrParagraphHasHGrid},
    {kKrParagraphSwitchDontWrap, kKrParagraphHasDontWrap},
    {kKrParagraphSwitchHidden, kKrParagraphHasHidden},
};

// Answers 0 for a mask with no row, which setSwitch takes as nothing to do.
uint32_t PresenceOfSwitch(uint32_t mask) {
  for (const SwitchBit &bit : kSwitchBits)
    if (bit.switch_mask == mask) return bit.presence;
  return 0;
}

// Reads a field of the given width out of the flags word, or 0 without a record. Presence is not
// looked at here, so getters test their presence bit first, while exportStyle takes the raw bits.
uint32_t Packed(const KrParagraphAttributes *attributes, uint32_t shift, uint32_t bits) {
  return attributes == nullptr ? 0 : (attributes->flags >> shift) & ((1u << bits) - 1);
}

// Overwrites r_copy without freeing what it held, so callers delete the old array first or pass a
// fresh pointer. A count of 0 gives a null pointer rather than an empty allocation.
template <typename T>
bool CopyArray(const T *source, uint16_t count, T *&r_copy) {
  r_copy = nullptr;
  if (count == 0) return true;
  r_copy = new T[count];
  std::memcpy(r_copy, source, sizeof(T) * count);
  return true;
}

// The record owns both tab arrays outright but holds only a counted reference to its metadata,
// hence the release in place of a delete.
void FreeAttributes(KrParagraphAttributes *attributes) {
  if (attributes == nullptr) return;
  delete[] attributes->tab_stops;
  delete[] attributes->tab_alignments;
  KrValueRelease(attributes->metadata);
  delete attributes;
}

// Roman numerals taken greedily from the largest.
struct RomanDigit {
  // Rows must stay in descending order with the subtractive pairs among them. AppendRoman never
  // looks back, so 1994 comes out as m, cm, xc, iv.
  uint32_t value;
  const char *lower;
};
constexpr RomanDigit kRomanDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                       {90, "xc"},  {50, "l"},   {40, "xl"},  {10, "x"},   {9, "ix"},
                                       {5, "v"},    {4, "iv"},   {1, "i"}};

// Letters in the order of spreadsheet columns: 1 a, 26 z, 27 aa.
void AppendLatin(std::string &x_text, uint32_t number, char first) {
  std::string letters;
  while (number > 0) {
    // There is no zero digit, so one is taken off before each division. For 28: 27 % 26 is 1,
    // giving b, then 27 / 26 leaves 1, which becomes 0 and gives a, so the text is "ab". A number
    // of 0 adds nothing.
    --number;
    letters.insert(letters.begin(), char(first + number % 26));
    number /= 26;
  }
  x_text += letters;
}

void AppendRoman(std::string &x_text, uint32_t number, bool upper) {
  // The cap bounds the length of the label, since each thousand adds another m: 65535 would
  // otherwise start with 65 of them. Every number from 4000 up therefore reads "mmmm".
  number = std::min(number, 4000u);
  for (const RomanDigit &digit : kRomanDigits) {
    while (number >= digit.value) {
      for (const char *letter = digit.lower; *letter != 0; ++letter)
        x_text += upper ? char(*letter - 'a' + 'A') : *letter;
      number -= digit.value;
    }
  }
}

}  // namespace

// Makes the marker text for one list item. The three bullet styles ignore the number and carry no
// full stop; numbered styles end in one, as in "4." or "iv."; a style with no case here yields the
// empty string.
bool KrParagraphFormatListLabel(uint32_t style, uint32_t number, __KrString *&r_label) {
  static const char16_t kBullets[] = {0x2022, 0x25E6, 0x25AA};
  // The bullet is picked by its distance from disc, so disc to square must stay three consecutive
  // values in the order of kBullets.
  if (style >= kKrListStyleDisc && style <= kKrListStyleSquare)
    return KrStringCreateWithChars(&kBullets[style - kKrListStyleDisc], 1, r_label);
  std::string text;
  switch (style) {
    case kKrListStyleDecimal:
      text = std::to_string(number);
      break;
    case kKrListStyleLowerLatin:
    case kKrListStyleUpperLatin:
      AppendLatin(text, number, style == kKrListStyleLowerLatin ? 'a' : 'A');
      break;
    case kKrListStyleLowerRoman:
    case kKrListStyleUpperRoman:
      AppendRoman(text, number, style == kKrListStyleUpperRoman);
      break;
    default:
      return KrStringCopy(kKrEmptyString, r_label);
  }
  text += '.';
  return KrStringCreateWithNativeChars(text.data(), uint32_t(text.size()), r_label);
}

// Records are made on first need, with no presence bit set. A caller must go on to set one,
// normally through setPacked, or the paragraph keeps a record that says nothing.
KrParagraphAttributes &KrParagraph::ensureAttributes() {
  if (m_attributes == nullptr) m_attributes = new KrParagraphAttributes();
  return *m_attributes;
}

// Keeps the rule that a record lasts only while some presence bit is set; leftover packed values
// do not count. Since this can delete the record, a reference from ensureAttributes must not be
// used after an attribute has been unset.
void KrParagraph::freeAttributesIfEmpty() {
  if (m_attributes == nullptr || (m_attributes->flags & kKrParagraphPresenceMask) != 0) return;
  clearAttributes();
}

void KrParagraph::clearAttributes() {
  FreeAttributes(m_attributes);
  m_attributes = nullptr;
}

bool KrParagraph::copyAttributes(const KrParagraph &other) {
  // Clearing comes next and would destroy the source if a paragraph were copied onto itself.
  if (&other == this) return true;
  clearAttributes();
  if (other.m_attributes == nullptr) return true;
  KrParagraphAttributes *copy = new KrParagraphAttributes(*other.m_attributes);
  // The member-wise copy still points at the other record's arrays. They are replaced by
  // duplicates, or both records would delete the same memory.
  copy->tab_stops = nullptr;
  copy->tab_alignments = nullptr;
  CopyArray(other.m_attributes->tab_stops, other.m_attributes->tab_stop_count, copy->tab_stops);
  CopyArray(other.m_attributes->tab_alignments, other.m_attributes->tab_align_count, copy->tab_alignments);
  // The metadata string is shared, not duplicated, so this record needs a reference of its own to
  // match the release in FreeAttributes.
  if (copy->metadata != nullptr) KrValueRetain(copy->metadata);
  m_attributes = copy;
  return true;
}

// Own values.

uint32_t KrParagraph::getListStyle() const {
  return hasAttribute(kKrParagraphHasList) ? Packed(m_attributes, kKrParagraphListStyleShift, 4) : 0;
}

// Depth is stored less one to fit four bits: a stored 0 is depth 1 and a stored 15 is depth 16.
// The answer 0 is left to mean that the paragraph is not in a list.
uint32_t KrParagraph::getListDepth() const {
  return hasAttribute(kKrParagraphHasList) ? Packed(m_attributes, kKrParagraphListDepthShift, 4) + 1 : 0;
}

uint32_t KrParagraph::getListIndex() const {
  return hasAttribute(kKrParagraphHasListIndex) ? m_attributes->list_index : 0;
}

int16_t KrParagraph::getFirstIndent() const {
  return hasAttribute(kKrParagraphHasFirstIndent) ? m_attributes->first_indent : 0;
}

int16_t KrParagraph::getLeftIndent() const {
  return hasAttribute(kKrParagraphHasLeftIndent) ? m_attributes->left_indent : 0;
}

int16_t KrParagraph::getRightIndent() const {
  return hasAttribute(kKrParagraphHasRightIndent) ? m_attributes->right_indent : 0;
}

int16_t KrParagraph::getSpaceAbove() const {
  return hasAttribute(kKrParagraphHasSpaceAbove) ? m_attributes->space_above : 0;
}

int16_t KrParagraph::getSpaceBelow() const {
  return hasAttribute(kKrParagraphHasSpaceBelow) ? m_attributes->space_below : 0;
}

uint8_t KrParagraph::getBorderWidth() const {
  return hasAttribute(kKrParagraphHasBorderWidth) ? m_attributes->border_width : 0;
}

uint8_t KrParagraph::getPadding() const { return hasAttribute(kKrParagraphHasPadding) ? m_attributes->padding : 0; }

// An absent switch and one set to off both answer false; getSwitch tells them apart.
bool KrParagraph::getHidden() const {
  bool hidden = false;
  return getSwitch(kKrParagraphSwitchHidden, hidden) && hidden;
}

// The string is lent without an extra reference, so it lasts only as long as the record keeps it.
__KrString *KrParagraph::getMetadata() const {
  return hasAttribute(kKrParagraphHasMetadata) ? m_attributes->metadata : kKrEmptyString;
}

bool KrParagraph::getTextAlign(uint32_t &r_align) const {
  if (!hasAttribute(kKrParagraphHasTextAlign)) return false;
  r_align = Packed(m_attributes, kKrParagraphTextAlignShift, 2);
  return true;
}

// Reads the slot shared with the first indent, which is why the list indent's own presence bit
// must be tested. The sign is kept here; getListIndentWidth drops it.
bool KrParagraph::getListIndent(int16_t &r_indent) const {
  if (!hasAttribute(kKrParagraphHasListIndent)) return false;
  r_indent = m_attributes->first_indent;
  return true;
}

bool KrParagraph::getBackColor(uint32_t &r_color) const {
  if (!hasAttribute(kKrParagraphHasBackColor)) return false;
  r_color = m_attributes->back_color;
  return true;
}

bool KrParagraph::getBorderColor(uint32_t &r_color) const {
  if (!hasAttribute(kKrParagraphHasBorderColor)) return false;
  r_color = m_attributes->border_color;
  return true;
}

// False means the paragraph has no setting of its own and r_on is left untouched, which is the cue
// for the effective getters to use the field's value.
bool KrParagraph::getSwitch(uint32_t mask, bool &r_on) const {
  if (!hasAttribute(PresenceOfSwitch(mask))) return false;
  r_on = (m_attributes->switches & mask) != 0;
  return true;
}

// Effective values.

uint32_t KrParagraph::getEffectiveTextAlign(const KrParagraphFieldSettings &field) const {
  uint32_t align;
  return getTextAlign(align) ? align : field.text_align;
}

// A list item never has a vertical grid, even when its own switch is on.
bool KrParagraph::getEffectiveVGrid(const KrParagraphFieldSettings &field) const {
  if (isList()) return false;
  bool on;
  return getSwitch(kKrParagraphSwitchVGrid, on) ? on : field.v_grid;
}

bool KrParagraph::getEffectiveHGrid(const KrParagraphFieldSettings &field) const {
  bool on;
  return getSwitch(kKrParagraphSwitchHGrid, on) ? on : field.h_grid;
}

// A vertical grid forces no wrapping and overrides the paragraph's own switch. Because
// getEffectiveVGrid is false for lists, they always reach the ordinary choice below.
bool KrParagraph::getEffectiveDontWrap(const KrParagraphFieldSettings &field) const {
  if (getEffectiveVGrid(field)) return true;
  bool on;
  return getSwitch(kKrParagraphSwitchDontWrap, on) ? on : field.dont_wrap;
}

// A vertical grid drops the first indent altogether. When the shared slot holds a list indent, the
// first-indent bit is clear and the field's value is used instead of the slot.
int16_t KrParagraph::getEffectiveFirstIndent(const KrParagraphFieldSettings &field) const {
  if (getEffectiveVGrid(field)) return 0;
  return hasAttribute(kKrParagraphHasFirstIndent) ? m_attributes->first_indent : field.first_indent;
}

// Setters.

bool KrParagraph::setPacked(uint32_t mask, bool set, uint32_t shift, uint32_t bits, uint32_t value) {
  // Unsetting clears only the presence bits given in mask; the packed value stays behind, unseen
  // by the getters that check presence. The record may be gone once this returns.
  if (!set) {
    if (m_attributes != nullptr) m_attributes->flags &= ~mask;
    freeAttributesIfEmpty();
    return true;
  }
  KrParagraphAttributes &attributes = ensureAttributes();
  // Covers the value's place in the flags, and anything wider is cut off so that it cannot reach
  // neighbouring fields. With shift 4 and bits 4 the field is 0xF0, and a value of 3 is stored as
  // 0x30. With bits 0 the field is empty and only the presence mask is added.
  const uint32_t field = ((1u << bits) - 1) << shift;
  attributes.flags = (attributes.flags & ~field) | ((value << shift) & field) | mask;
  return true;
}

// Stores a value that has its own member, then uses setPacked with a zero-width field purely for
// the presence bit. Unsetting leaves the slot as it was and never creates a record.
bool KrParagraphAttributesSetByte(KrParagraph &x_paragraph, uint8_t KrParagraphAttributes::*slot, uint32_t mask,
                                  uint8_t value, bool set) {
  if (set) x_paragraph.ensureAttributes().*slot = value;
  return x_paragraph.setPacked(mask, set, 0, 0, 0);
}

bool KrParagraphAttributesSetInt16(KrParagraph &x_paragraph, int16_t KrParagraphAttributes::*slot, uint32_t mask,
                                   int16_t value, bool set) {
  if (set) x_paragraph.ensureAttributes().*slot = value;
  return x_paragraph.setPacked(mask, set, 0, 0, 0);
}

// Numbers outside 1 to 65535 are pulled to the nearest end, so 0 becomes 1 and 70000 becomes
// 65535. Unsetting zeroes the slot because exportStyle copies it whether or not the index is
// present.
bool KrParagraphAttributesSetListIndex(KrParagraph &x_paragraph, int32_t index, bool set) {
  if (set) x_paragraph.ensureAttributes().list_index = uint16_t(std::clamp(index, 1, 65535));
  else if (x_paragraph.m_attributes != nullptr) x_paragraph.m_attributes->list_index = 0;
  return x_paragraph.setPacked(kKrParagraphHasListIndex, set, 0, 0, 0);
}

bool KrParagraphAttributesSetColor(KrParagraph &x_paragraph, uint32_t KrParagraphAttributes::*slot, uint32_t mask,
                                   uint32_t color, bool set) {
  // Only the low 24 bits are kept: 0xFF112233 is stored as 0x112233.
  if (set) x_paragraph.ensureAttributes().*slot = color & 0xFFFFFF;
  return x_paragraph.setPacked(mask, set, 0, 0, 0);
}

bool KrParagraph::setTextAlign(uint32_t align, bool set) {
  return setPacked(kKrParagraphHasTextAlign, set, kKrParagraphTextAlignShift, 2, align);
}

bool KrParagraph::setListStyle(uint32_t style) {
  if (style == kKrListStyleNone || style > kKrListStyleSkip) {
    // Wipes style and depth together, which relies on the depth's four bits lying directly above
    // the style's. Without this the old values would stay in the flags and be exported. An
    // out-of-range style ends the list just as none does.
    if (m_attributes != nullptr) m_attributes->flags &= ~(0xFFu << kKrParagraphListStyleShift);
    return setPacked(kKrParagraphHasList, false, 0, 0, 0);
  }
  // Must be read before the list bit is set, since a new list starts at depth 1 whereas an
  // existing one keeps its depth when the style changes.
  const uint32_t depth = isList() ? getListDepth() : 1;
  setPacked(kKrParagraphHasList, true, kKrParagraphListStyleShift, 4, style);
  return setPacked(kKrParagraphHasList, true, kKrParagraphListDepthShift, 4, depth - 1);
}

// A depth out of range is ignored and still reported as success. On a paragraph outside any list,
// a valid depth starts a disc list.
bool KrParagraph::setListDepth(uint32_t depth) {
  if (depth < 1 || depth > kKrListDepthMax) return true;
  if (!isList()) setPacked(kKrParagraphHasList, true, kKrParagraphListStyleShift, 4, kKrListStyleDisc);
  return setPacked(kKrParagraphHasList, true, kKrParagraphListDepthShift, 4, depth - 1);
}

bool KrParagraph::setListIndent(int16_t indent, bool set) {
  if (!set) return setPacked(kKrParagraphHasListIndent, false, 0, 0, 0);
  // The list indent lives in the first-indent slot, so the two exclude each
  // other.
  ensureAttributes().first_indent = indent;
  // The bit is cleared directly, not through setPacked, which could find no presence bit left and
  // free the record that has just been given the indent.
  m_attributes->flags &= ~kKrParagraphHasFirstIndent;
  // A list indent has meaning only in a list, so a plain paragraph becomes a disc item at depth 1,
  // stored as 0.
  if (!isList()) {
    setPacked(kKrParagraphHasList, true, kKrParagraphListStyleShift, 4, kKrListStyleDisc);
    setPacked(kKrParagraphHasList, true, kKrParagraphListDepthShift, 4, 0);
  }
  return setPacked(kKrParagraphHasListIndent, true, 0, 0, 0);
}

bool KrParagraph::setFirstIndent(int16_t indent, bool set) {
  // Setting a first indent takes over the shared slot, so the list indent must stop claiming it.
  // Unsetting leaves a list indent alone, along with its value in the slot.
  if (set && m_attributes != nullptr) m_attributes->flags &= ~kKrParagraphHasListIndent;
  return KrParagraphAttributesSetInt16(*this, &KrParagraphAttributes::first_indent, kKrParagraphHasFirstIndent, indent, set);
}

bool KrParagraph::setLeftIndent(int16_t indent, bool set) {
  return KrParagraphAttributesSetInt16(*this, &KrParagraphAttributes::left_indent, kKrParagraphHasLeftIndent, indent, set);
}

bool KrParagraph::setRightIndent(int16_t indent, bool set) {
  return KrParagraphAttributesSetInt16(*this, &KrParagraphAttributes::right_indent, kKrParagraphHasRightIndent, indent, set);
}

bool KrParagraph::setSpaceAbove(int16_t space, bool set) {
  return KrParagraphAttributesSetInt16(*this, &KrParagraphAttributes::space_above, kKrParagraphHasSpaceAbove, space, set);
}

bool KrParagraph::setSpaceBelow(int16_t space, bool set) {
  return KrParagraphAttributesSetInt16(*this, &KrParagraphAttributes::space_below, kKrParagraphHasSpaceBelow, space, set);
}

bool KrParagraph::setBorderWidth(uint8_t width, bool set) {
  return KrParagraphAttributesSetByte(*this, &KrParagraphAttributes::border_width, kKrParagraphHasBorderWidth, width, set);
}

bool KrParagraph::setPadding(uint8_t padding, bool set) {
  return KrParagraphAttributesSetByte(*this, &KrParagraphAttributes::padding, kKrParagraphHasPadding, padding, set);
}

bool KrParagraph::setHidden(bool hidden, bool set) { return setSwitch(kKrParagraphSwitchHidden, hidden, set); }

// A mask without a presence bit is accepted and does nothing.
bool KrParagraph::setSwitch(uint32_t mask, bool on, bool set) {
  const uint32_t presence = PresenceOfSwitch(mask);
  if (presence == 0) return true;
  if (set) {
    KrParagraphAttributes &attributes = ensureAttributes();
    attributes.switches = on ? (attributes.switches | mask) : (attributes.switches & ~mask);
  } else if (m_attributes != nullptr) {
    // The value bit goes as well as the presence bit because exportStyle copies the whole switches
    // byte, and importStyle would take a stale hidden bit as a setting.
    m_attributes->switches &= ~mask;
  }
  return setPacked(presence, set, 0, 0, 0);
}

// A null or empty string removes the metadata, so an empty value is never stored as present by
// this setter.
bool KrParagraph::setMetadata(__KrString *metadata) {
  const bool set = metadata != nullptr && !KrStringIsEmpty(metadata);
  if (set) {
    __KrString *copy;
    // The copy is taken before the old string is released, so a failure leaves the paragraph
    // unchanged, and passing in the paragraph's own metadata works too.
    if (!KrStringCopy(metadata, copy)) return false;
    KrParagraphAttributes &attributes = ensureAttributes();
    KrValueRelease(attributes.metadata);
    attributes.metadata = copy;
  } else if (m_attributes != nullptr) {
    KrValueRelease(m_attributes->metadata);
    m_attributes->metadata = nullptr;
  }
  return setPacked(kKrParagraphHasMetadata, set, 0, 0, 0);
}

bool KrParagraph::setBackColor(uint32_t color, bool set) {
  return KrParagraphAttributesSetColor(*this, &KrParagraphAttributes::back_color, kKrParagraphHasBackColor, color, set);
}

bool KrParagraph::setBorderColor(uint32_t color, bool set) {
  return KrParagraphAttributesSetColor(*this, &KrParagraphAttributes::border_color, kKrParagraphHasBorderColor, color,
                                       set);
}

// Replaces the whole list; a count of 0 removes the attribute, and then stops is not read.
bool KrParagraph::setTabStops(const uint16_t *stops, uint16_t count) {
  if (count > 0) {
    KrParagraphAttributes &attributes = ensureAttributes();
    delete[] attributes.tab_stops;
    CopyArray(stops, count, attributes.tab_stops);
    attributes.tab_stop_count = count;
  } else if (m_attributes != nullptr) {
    delete[] m_attributes->tab_stops;
    m_attributes->tab_stops = nullptr;
    m_attributes->tab_stop_count = 0;
  }
  return setPacked(kKrParagraphHasTabStops, count > 0, 0, 0, 0);
}

// With keep_empty, a count of 0 still marks the attribute present, which records an explicitly
// empty list as distinct from none at all.
bool KrParagraph::setTabAlignments(const uint32_t *alignments, uint16_t count, bool keep_empty) {
  if (count > 0) {
    KrParagraphAttributes &attributes = ensureAttributes();
    delete[] attributes.tab_alignments;
    CopyArray(alignments, count, attributes.tab_alignments);
    attributes.tab_align_count = count;
  } else if (m_attributes != nullptr) {
    delete[] m_attributes->tab_alignments;
    m_attributes->tab_alignments = nullptr;
    m_attributes->tab_align_count = 0;
  }
  return setPacked(kKrParagraphHasTabAlign, count > 0 || keep_empty, 0, 0, 0);
}

// The interchange record.

namespace {

// Presence bits of the record against those of the interchange record, in
// its three flag bytes.
struct StyleBit {
  // Ties a presence bit to a mask within one of the interchange record's flag bytes, numbered 0 to
  // 2 as StyleByte expects.
  uint32_t presence;
  uint8_t byte;
  uint8_t mask;
};
// Both exportStyle and importStyle walk this table, so a row carries presence in both directions;
// the value itself still has to be copied in each. Hidden has no row and travels only as its bit
// in the switches byte.
constexpr StyleBit kStyleBits[] = {
    {kKrParagraphHasTextAlign, 0, kKrParagraphStyleTextAlign},
    {kKrParagraphHasList, 0, kKrParagraphStyleList},
    {kKrParagraphHasFirstIndent, 0, kKrParagraphStyleFirstIndent},
    {kKrParagraphHasLeftIndent, 0, kKrParagraphStyleLeftIndent},
    {kKrParagraphHasRightIndent, 0, kKrParagraphStyleRightIndent},
    {kKrParagraphHasSpaceAbove, 0, kKrParagraphStyleSpaceAbove},
    {kKrParagraphHasSpaceBelow, 0, kKrParagraphStyleSpaceBelow},
    {kKrParagraphHasTabStops, 0, kKrParagraphStyleTabStops},
    {kKrParagraphHasTabAlign, 1, kKrParagraphStyleTabAlign},
    {kKrParagraphHasBackColor, 1, kKrParagraphStyleBackColor},
    {kKrParagraphHasBorderWidth, 1, kKrParagraphStyleBorderWidth},
    {kKrParagraphHasListIndent, 1, kKrParagraphStyleListIndent},
    {kKrParagraphHasHGrid, 1, kKrParagraphStyleHGrid},
    {kKrParagraphHasVGrid, 1, kKrParagraphStyleVGrid},
    {kKrParagraphHasBorderColor, 1, kKrParagraphStyleBorderColor},
    {kKrParagraphHasDontWrap, 1, kKrParagraphStyleDontWrap},
    {kKrParagraphHasPadding, 2, kKrParagraphStylePadding},
    {kKrParagraphHasMetadata, 2, kKrParagraphStyleMetadata},
    {kKrParagraphHasListIndex, 2, kKrParagraphStyleListIndex},
};

uint8_t *StyleByte(KrParagraphStyle &style, uint8_t byte) {
  uint8_t *bytes[] = {&style.flags, &style.flags2, &style.flags3};
  return bytes[byte];
}

}  // namespace

// Fills a record that borrows from the paragraph: the tab arrays and metadata are the paragraph's
// own pointers, so the result must not outlive a change to these attributes.
void KrParagraph::exportStyle(KrParagraphStyle &r_style) const {
  r_style = KrParagraphStyle();
  const KrParagraphAttributes *a = m_attributes;
  if (a == nullptr) return;
  for (const StyleBit &bit : kStyleBits)
    if (a->flags & bit.presence) *StyleByte(r_style, bit.byte) |= bit.mask;
  // Alignment takes bits 0 and 1, list style bits 2 to 5, and depth less one bits 6 to 9.
  // Alignment 1, style 2 and depth 4 give 1 + 8 + 192 = 201.
  r_style.packed = Packed(a, kKrParagraphTextAlignShift, 2) | Packed(a, kKrParagraphListStyleShift, 4) << 2 |
                   Packed(a, kKrParagraphListDepthShift, 4) << 6;
  r_style.switches = a->switches;
  r_style.border_width = a->border_width;
  r_style.padding = a->padding;
  // One slot feeds two fields here, chosen by presence, and the list indent goes out as a
  // magnitude without its sign.
  if (a->flags & kKrParagraphHasListIndent) r_style.list_indent = int16_t(std::abs(a->first_indent));
  if (a->flags & kKrParagraphHasFirstIndent) r_style.first_indent = a->first_indent;
  // From here values are copied without testing presence; a reader must go by the flag bytes to
  // know which of them count.
  r_style.left_indent = a->left_indent;
  r_style.right_indent = a->right_indent;
  r_style.space_above = a->space_above;
  r_style.space_below = a->space_below;
  r_style.tab_stop_count = a->tab_stop_count;
  r_style.tab_stops = a->tab_stops;
  r_style.tab_align_count = a->tab_align_count;
  r_style.tab_alignments = a->tab_alignments;
  r_style.back_color = a->back_color;
  r_style.border_color = a->border_color;
  r_style.metadata = a->metadata;
  r_style.list_index = a->list_index;
}

// Replaces all attributes with those of the style, taking its own copies of the arrays and
// metadata. The presence bits are settled first because the later steps use them to decide what to
// copy.
bool KrParagraph::importStyle(const KrParagraphStyle &style) {
  clearAttributes();
  KrParagraphAttributes &a = ensureAttributes();
  // StyleByte hands out writable pointers, so the flags are read from a local copy of the const
  // style.
  KrParagraphStyle flags = style;
  for (const StyleBit &bit : kStyleBits)
    if (*StyleByte(flags, bit.byte) & bit.mask) a.flags |= bit.presence;
  // Presence of hidden is inferred from the switch being on, so an explicit "not hidden" comes
  // back as no setting.
  if (style.switches & kKrParagraphSwitchHidden) a.flags |= kKrParagraphHasHidden;
  // Takes apart the layout exportStyle builds: 201 gives alignment 1, style 2 and a stored depth
  // of 3. These bits can be added with a plain or because the record is new.
  a.flags |= (style.packed & 0x3) << kKrParagraphTextAlignShift | ((style.packed >> 2) & 0xF)
                                                                       << kKrParagraphListStyleShift |
             ((style.packed >> 6) & 0xF) << kKrParagraphListDepthShift;
  a.switches = style.switches;
  a.border_width = style.border_width;
  a.padding = style.padding;
  // The two indents share the slot, and the list indent wins if the style flags both.
  a.first_indent = (a.flags & kKrParagraphHasListIndent) ? style.list_indent : style.first_indent;
  a.left_indent = style.left_indent;
  a.right_indent = style.right_indent;
  a.space_above = style.space_above;
  a.space_below = style.space_below;
  a.back_color = style.back_color;
  a.border_color = style.border_color;
  a.list_index = style.list_index;
  if (a.flags & kKrParagraphHasTabStops) {
    CopyArray(style.tab_stops, style.tab_stop_count, a.tab_stops);
    // The count follows the array actually made, so it is never nonzero beside a null pointer.
    a.tab_stop_count = a.tab_stops != nullptr ? style.tab_stop_count : 0;
  }
  if (a.flags & kKrParagraphHasTabAlign) {
    CopyArray(style.tab_alignments, style.tab_align_count, a.tab_alignments);
    a.tab_align_count = a.tab_alignments != nullptr ? style.tab_align_count : 0;
  }
  if ((a.flags & kKrParagraphHasMetadata) && style.metadata != nullptr && !KrStringCopy(style.metadata, a.metadata)) {
    clearAttributes();
    return false;
  }
  // A style with no flags set, and hidden off, leaves the paragraph without a record.
  freeAttributesIfEmpty();
  return true;
}

// Derived geometry.

int32_t KrParagraph::getListIndentWidth(const KrParagraphFieldSettings &field) const {
  int16_t indent;
  if (getListIndent(indent)) return std::abs(int32_t(indent));
  return int32_t(std::ceil(8 * field.space_width));
}

// Adds border and padding to an indent. Own padding comes first; failing that, a field with a
// vertical grid lends its left margin less 3, at least 0, so a margin of 8 gives 5. Any vertical
// grid setting on the paragraph, even off, stops that loan.
int32_t KrParagraph::sideInset(int32_t indent, const KrParagraphFieldSettings &field) const {
  int32_t padding = 0;
  if (hasAttribute(kKrParagraphHasPadding))
    padding = getPadding();
  else if (!hasAttribute(kKrParagraphHasVGrid) && field.v_grid)
    padding = std::max(field.left_margin - 3, 0);
  return indent + getBorderWidth() + padding;
}

// An explicit first indent on a list item replaces the shift for depth. Without one, a width of 24
// at depth 3 with a left indent of 10 gives 24 * 2 + 10 = 58. Only a negative first indent counts:
// left 30 and first -20 start at 10, while a positive one does not move the inset.
int32_t KrParagraph::getLeftInset(const KrParagraphFieldSettings &field) const {
  int32_t indent;
  if (isList())
    indent = (hasAttribute(kKrParagraphHasFirstIndent) ? std::min<int32_t>(getFirstIndent(), 0)
                                                       : getListIndentWidth(field) * int32_t(getListDepth() - 1)) +
             getLeftIndent();
  else
    indent = getLeftIndent() + std::min<int32_t>(getEffectiveFirstIndent(field), 0);
  return sideInset(indent, field);
}

int32_t KrParagraph::getRightInset(const KrParagraphFieldSettings &field) const {
  return sideInset(getRightIndent(), field);
}

int32_t KrParagraph::getTopInset(const KrParagraphFieldSettings &field) const {
  return getSpaceAbove() + getPadding() + getTopBorderWidth(field);
}

int32_t KrParagraph::getBottomInset(const KrParagraphFieldSettings &field) const {
  return getSpaceBelow() + getPadding() + getBottomBorderWidth(field);
}

// Grid lines are at least 1 thick even without a border, unless the field has a fixed line height,
// in which case the border width stands as it is, 0 included.
int32_t KrParagraph::gridBorderWidth(const KrParagraphFieldSettings &field) const {
  const int32_t width = getBorderWidth();
  return width > 1 || field.fixed_line_height ? width : 1;
}

// Tells whether the paragraph shares its top grid line with the one before. Only the neighbour's
// grid is tested, so getTopBorderWidth checks this paragraph's own first. The first paragraph is
// ruled out because the ring would lead from it to the last.
bool KrParagraph::joinsPrevious(const KrParagraphFieldSettings &field) const {
  if (getSpaceAbove() != 0 || field.first_paragraph == nullptr || field.first_paragraph == this) return false;
  const KrParagraph *before = previous();
  return before->getSpaceBelow() == 0 && before->getBorderWidth() == getBorderWidth() &&
         before->getEffectiveHGrid(field);
}

bool KrParagraph::joinsNext(const KrParagraphFieldSettings &field) const {
  // In the ring the last paragraph's next is the first, so meeting it means nothing follows.
  if (getSpaceBelow() != 0 || field.first_paragraph == nullptr || next() == field.first_paragraph) return false;
  const KrParagraph *after = next();
  return after->getSpaceAbove() == 0 && after->getBorderWidth() == getBorderWidth() && after->getEffectiveHGrid(field) &&
         !field.h_grid;
}

int32_t KrParagraph::getTopBorderWidth(const KrParagraphFieldSettings &field) const {
  if (!getEffectiveHGrid(field)) return getBorderWidth();
  // The line at a joined edge belongs to the lower paragraph; getBottomBorderWidth gives 0 for an
  // upper one that joins. Under a fixed line height the joined top takes no room either.
  if (joinsPrevious(field)) return field.fixed_line_height ? 0 : 1;
  return gridBorderWidth(field);
}

int32_t KrParagraph::getBottomBorderWidth(const KrParagraphFieldSettings &field) const {
  if (!getEffectiveHGrid(field)) return getBorderWidth();
  if (joinsNext(field)) return 0;
  return gridBorderWidth(field);
}

// List numbering.

uint32_t KrParagraph::getListNumber(const KrParagraph *first) const {
  if (hasAttribute(kKrParagraphHasListIndex)) return getListIndex();
  const uint32_t style = getListStyle();
  const uint32_t depth = getListDepth();
  uint32_t number = 1;
  // Back to the field's first paragraph, or once round a ring of no field.
  for (const KrParagraph *before = this; before != first;) {
    before = before->previous();
    // Guards against endless looping when first is null or is not in the ring.
    if (before == this) break;
    const uint32_t other_style = before->getListStyle();
    const uint32_t other_depth = before->getListDepth();
    if (other_style == kKrListStyleNone) break;
    // Deeper items belong to nested lists, and skip items at this depth take no number, so neither
    // ends the count nor adds to it.
    if (other_depth > depth || (other_style == kKrListStyleSkip && other_depth == depth)) continue;
    if (other_depth < depth || other_style != style) break;
    // The explicit index is the base for everything after it. If an item has index 5, the second
    // item after it has counted one between them, so number is 2 and the answer is 7.
    if (before->hasAttribute(kKrParagraphHasListIndex)) return before->getListIndex() + number;
    ++number;
  }
  return number;
}

// The number is worked out afresh on every call by walking back, so the cost grows with the length
// of the list before this item.
bool KrParagraph::copyListLabel(const KrParagraph *first, __KrString *&r_label) const {
  return KrParagraphFormatListLabel(getListStyle(), getListNumber(first), r_label);
}
