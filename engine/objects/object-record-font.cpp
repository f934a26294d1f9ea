// The text attributes the object record and the font table need: the
// effective font, size and style up the owner chain, the own attributes, and
// the font records the file forms carry.
#include "engine/objects/dispatch.h"
#include "engine/objects/font-table.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "foundation/memory.h"
#include "foundation/name.h"

namespace {

constexpr uint16_t kDefaultSize = 14;

}  // namespace

// The root object's default font table and the theme fonts are not consulted:
// the top of the chain is "Helvetica" 14 plain.
uint8_t KrObject::getFontAttributes(__KrName *&r_name, uint16_t &r_size, uint16_t &r_style) {
  uint8_t own = m_font_flags & kKrObjectFontOwnAttributes;
  uint8_t bits = 0;
  if (own != kKrObjectFontOwnAttributes) {
    // The root ends the chain: asking the default stack from there would
    // come back to the root through the stack's parent.
    const bool root = !hasLiveParent() && dynamic_cast<const KrDispatch *>(this) != nullptr;
    KrObject *owner = hasLiveParent() ? getParent() : root ? nullptr : KrDefaultStack.getObject();
    if (owner != nullptr && owner != this) {
      bits = owner->getFontAttributes(r_name, r_size, r_style);
    } else {
      r_name = KrNAME("Helvetica");
      if (r_name == nullptr) r_name = kKrEmptyName;
      r_size = kDefaultSize;
      r_style = 0;
    }
  }
  if (m_font_attributes != nullptr) {
    if ((own & kKrObjectFontOwnFont) != 0) r_name = m_font_attributes->name;
    if ((own & kKrObjectFontOwnSize) != 0) r_size = m_font_attributes->size;
    if ((own & kKrObjectFontOwnStyle) != 0) r_style = m_font_attributes->style;
  }
  return bits | own;
}

bool KrObject::setFontAttributes(uint8_t which, __KrName *name, uint16_t size, uint16_t style) {
  which &= kKrObjectFontOwnAttributes;
  if (which == 0) {
    if (m_font_attributes != nullptr) KrValueRelease(m_font_attributes->name);
    KrMemoryDelete(m_font_attributes);
    m_font_attributes = nullptr;
    m_font_flags &= ~kKrObjectFontOwnAttributes;
    return true;
  }
  if (m_font_attributes == nullptr) {
    if (!KrMemoryNew(m_font_attributes)) return false;
    m_font_attributes->name = KrValueRetain(kKrEmptyName);
  }
  if ((which & kKrObjectFontOwnFont) != 0) KrValueAssign(m_font_attributes->name, name != nullptr ? name : kKrEmptyName);
  if ((which & kKrObjectFontOwnSize) != 0) m_font_attributes->size = size;
  if ((which & kKrObjectFontOwnStyle) != 0) m_font_attributes->style = style;
  m_font_flags |= which;
  return true;
}

void KrObject::setWantsUnicodeFont(bool unicode) {
  m_font_flags = unicode ? uint8_t(m_font_flags | kKrObjectFontWantsUnicode)
                         : uint8_t(m_font_flags & ~kKrObjectFontWantsUnicode);
}

bool KrObject::needsFontRecord() {
  if (hasFontAttributes() || m_text_height != 0) return true;
  KrObject *parent = getParent();
  bool parent_unicode = parent != nullptr && parent->wantsUnicodeFont();
  return wantsUnicodeFont() != parent_unicode;
}

uint16_t KrObject::getFontIndex() {
  __KrName *name;
  uint16_t size, style;
  getFontAttributes(name, size, style);
  return KrStackFileFontTableFind(name, style, size, wantsUnicodeFont());
}

// The attributes are stored whole; the font flags say which of them count.
bool KrObject::setFontFromTable(uint16_t index) {
  __KrName *name;
  uint16_t style, size;
  bool unicode;
  KrStackFileFontTableGetEntry(index, name, style, size, unicode);
  uint8_t flags = m_font_flags;
  if (!setFontAttributes(kKrObjectFontOwnAttributes, name, size, style)) return false;
  m_font_flags = flags;
  constexpr uint8_t kUnicodeBits = kKrObjectFontWantsUnicode | kKrObjectFontReadUnicode;
  m_font_flags = unicode ? uint8_t(m_font_flags | kUnicodeBits) : uint8_t(m_font_flags & ~kUnicodeBits);
  return true;
}

bool KrObject::setLegacyFont(__KrName *name, uint16_t height, uint16_t size, uint16_t style) {
  m_text_height = height;
  return setFontAttributes(kKrObjectFontOwnAttributes, name, size, style);
}
