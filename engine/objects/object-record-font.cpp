// The text attributes the object record and the font table need: the
// unicode wish, the font table index and the font records the file forms
// carry.
#include "engine/objects/dispatch.h"
#include "engine/objects/font-table.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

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

// A font name ends at a comma, as the font table and the textFont property
// take it (what follows names a language or the unicode mark): a name
// holding one could not be written back as it was read.
bool KrObject::setLegacyFont(__KrName *name, uint16_t height, uint16_t size, uint16_t style) {
  m_text_height = height;
  __KrString *text = KrNameGetString(name);
  uint32_t comma;
  if (!KrStringFirstIndexOfChar(text, ',', 0, kKrStringOptionCompareExact, comma))
    return setFontAttributes(kKrObjectFontOwnAttributes, name, size, style);
  KrAutoValue<__KrString> family;
  KrAutoValue<__KrName> family_name;
  return KrStringCopySubstring(text, {0, comma}, family.out()) && KrNameCreate(family.get(), family_name.out()) &&
         setFontAttributes(kKrObjectFontOwnAttributes, family_name.get(), size, style);
}
