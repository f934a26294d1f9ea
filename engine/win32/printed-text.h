// Glyph runs for printers that take vector text: a UTF-16 string in a GDI
// font broken into runs, each in one concrete font (the text's own, one that
// Uniscribe fell back to, or a face the system's font-link table names), with
// glyph ids and positions, in visual order. Shared with portable code: fixed
// widths only, GDI fonts pass as opaque handles.
#pragma once

#include <cstdint>

struct KrPrintGlyph {
  uint32_t id;
  double x;
  double y;
};

// One run as the caller receives it; everything is valid during the call.
// clusters holds, per character, the index of the first glyph of its cluster.
struct KrPrintRun {
  const char16_t *characters;
  const uint16_t *clusters;
  uint32_t character_count;
  const KrPrintGlyph *glyphs;
  uint32_t glyph_count;
  void *font;  // HFONT, made at height -256
};

// The text's GDI font and the point size its positions are scaled to.
struct KrPrintFont {
  void *font;  // HFONT
  uint16_t size;
};

using KrPrintRunCallback = bool (*)(void *data, const KrPrintRun &run);

// Reads the system's font-link table once; always true (an unreadable table
// leaves no links, only Uniscribe's own fallback).
bool KrPrintFontLinksLoad();
// Lets the font-link records and every cached font go.
void KrPrintFontCachesFree();
// Lays the text out and hands each run to the callback in visual order; a
// false answer stops the delivery. False when a step failed or the callback
// stopped it; runs delivered before then stay delivered.
bool KrPrintTextLayout(const char16_t *characters, uint32_t count, const KrPrintFont &font,
                       KrPrintRunCallback callback, void *data);

// A run under construction: glyphs, their advances and offsets in visual
// order, characters in logical order, each with the index of the first glyph
// of its cluster. Zeroed, it is empty; its arrays are the C heap's.
struct KrPrintGlyphOffset {
  int32_t du;
  int32_t dv;
};
struct KrPrintGlyphRun {
  char16_t *characters;
  uint16_t *clusters;
  uint32_t character_count;
  uint32_t character_capacity;
  uint16_t *glyphs;
  int32_t *advances;
  KrPrintGlyphOffset *offsets;
  uint32_t glyph_count;
  uint32_t glyph_capacity;
  uint8_t level;  // bidi level: odd runs right to left
  void *entry;    // the font it is shaped in
};

// Adds a shaped piece, given in logical order with clusters as the shaper
// gives them. At an odd level the piece reads right to left, so its glyphs
// are reversed and go in front of those already there, whose clusters move
// up by its glyph count. False when memory runs out or the run would pass
// 65535 glyphs; the run is then as it was.
bool KrPrintGlyphRunAppend(KrPrintGlyphRun &x_run, const char16_t *characters, uint32_t count,
                           const uint16_t *clusters, const uint16_t *glyphs, const int32_t *advances,
                           const KrPrintGlyphOffset *offsets, uint32_t glyph_count);
void KrPrintGlyphRunFree(KrPrintGlyphRun &x_run);
// Hands the run to the callback, its positions scaled from the height 256
// its font was made at to the point size.
bool KrPrintGlyphRunDeliver(const KrPrintGlyphRun &run, uint16_t size, void *font, KrPrintRunCallback callback,
                            void *data);

// One value of the font-link table: a face and, in order, the faces that
// fill the characters it lacks.
struct KrPrintFontLink {
  KrPrintFontLink *next;
  char *face;
  char **links;
  uint32_t link_count;
};

// Reads a value of the table: a multi-string of "file,face[,...]" entries in
// count bytes, terminated or not. Entries without a comma add nothing. False
// only when memory runs out.
bool KrPrintFontLinkParse(const char *face, const void *bytes, uint32_t count, KrPrintFontLink *&r_link);
void KrPrintFontLinkFree(KrPrintFontLink *link);
