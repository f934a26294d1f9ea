// The engine's font records, kept by the root object: one record for each
// name, size, style and printer flag asked for, shared by every object that
// uses that font until the cache is emptied.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

class KrFont {
 public:
  __KrName *getName() const { return m_name; }
  uint16_t getSize() const { return m_size; }
  uint16_t getStyle() const { return m_style; }
  bool isForPrinter() const { return m_printer; }

 private:
  friend class KrFontCache;
  KrFont *m_next = nullptr;
  __KrName *m_name = nullptr;
  uint16_t m_size = 0;
  uint16_t m_style = 0;
  bool m_printer = false;
};

class KrFontCache {
 public:
  KrFontCache() = default;
  KrFontCache(const KrFontCache &) = delete;
  KrFontCache &operator=(const KrFontCache &) = delete;
  ~KrFontCache() { flush(); }

  // The record of the font, made when it is new; names match caselessly.
  // Null, with the error pending, when memory runs out.
  KrFont *find(__KrName *name, uint16_t size, uint16_t style, bool printer);
  // Lets every record go: whoever held one asks again.
  void flush();

 private:
  KrFont *m_fonts = nullptr;
};

// The font flags a font is made with: bit 0 bold, bits 1-2 the slant (1
// italic, 2 oblique), bit 3 expanded, bit 4 condensed, and 0x20 a font for
// printing.
enum : uint16_t {
  kKrFontFlagBold = 0x1,
  kKrFontFlagSlant = 0x6,
  kKrFontFlagExpanded = 0x8,
  kKrFontFlagCondensed = 0x10,
  kKrFontFlagPrinter = 0x20,
};
// The flags of a text style word: weight in bits 0-3 (above 5 is bold),
// width in bits 4-7 (5 normal), slant in bits 8-9.
uint16_t KrTextStyleToFontFlags(uint16_t style);
// The weight field of a text style word, 5 being normal.
constexpr uint16_t KrTextStyleGetWeight(uint16_t style) { return style & 0xF; }
// The root object's font record of the name, flags and size, shared by every
// object asking for it until the root's cache is flushed. Null without a
// root, or with the error pending when memory runs out.
KrFont *KrFontCreate(__KrName *name, uint16_t flags, uint16_t size);
