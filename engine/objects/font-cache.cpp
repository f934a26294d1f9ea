// The engine's font records: a list searched for an exact match of size,
// style and printer flag and a caseless match of the name.
#include "engine/objects/font-cache.h"

#include <new>

#include "engine/objects/object-classes.h"
#include "foundation/name.h"

KrFont *KrFontCache::find(__KrName *name, uint16_t size, uint16_t style, bool printer) {
  for (KrFont *font = m_fonts; font != nullptr; font = font->m_next) {
    if (font->m_size == size && font->m_style == style && font->m_printer == printer &&
        KrNameIsEqualToCaseless(font->m_name, name))
      return font;
  }
  KrFont *font = new (std::nothrow) KrFont;
  if (font == nullptr) {
    KrErrorThrowOutOfMemory();
    return nullptr;
  }
  // The record holds its own reference to the name, which flush() gives back.
  font->m_name = KrValueRetain(name);
  font->m_size = size;
  font->m_style = style;
  font->m_printer = printer;
  font->m_next = m_fonts;
  m_fonts = font;
  return font;
}

void KrFontCache::flush() {
  while (m_fonts != nullptr) {
    KrFont *font = m_fonts;
    // The head moves on before the delete, because the next link lives in the record being freed.
    m_fonts = font->m_next;
    KrValueRelease(font->m_name);
    delete font;
  }
}

// A style of 0x137 has weight 7, width 3 and slant 1, which gives 0x1 + 0x10 + 0x2 = 0x13. A width
// of 0 also counts as condensed.
uint16_t KrTextStyleToFontFlags(uint16_t style) {
  const uint16_t weight = style & 0xF;
  const uint16_t width = (style >> 4) & 0xF;
  uint16_t flags = uint16_t(((style >> 8) & 3) << 1);
  if (weight > 5) flags |= kKrFontFlagBold;
  if (width >= 6) flags |= kKrFontFlagExpanded;
  if (width < 5) flags |= kKrFontFlagCondensed;
  return flags;
}

KrFont *KrFontCreate(__KrName *name, uint16_t flags, uint16_t size) {
  if (KrTheDispatcher == nullptr) return nullptr;
  // The whole flags word becomes the record's style, printer bit included, so getStyle() returns
  // font flags here.
  return KrTheDispatcher->findFont(name, size, flags, (flags & kKrFontFlagPrinter) != 0);
}
