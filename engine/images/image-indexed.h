// The 8-bit palette image that the palette writers take, and the palettes
// that bitmaps are reduced to.
#pragma once

#include <cstdint>

#include "engine/images/image-bitmap.h"
#include "engine/images/image-export.h"
#include "engine/runtime/engine-globals.h"

// One byte per pixel (stride = width), every index below color_count; a
// transparent_index not below color_count means none. The palette has 256
// entries until an exact palette shrinks it to color_count.
struct KrImageIndexed {
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  uint8_t *pixels;
  uint32_t color_count;
  uint32_t transparent_index;
  KrColor *palette;
};

// Zero pixels, no colours, no transparent entry.
[[nodiscard]] bool KrImageIndexedCreate(uint32_t width, uint32_t height, KrImageIndexed *&r_indexed);
void KrImageFreeIndexed(KrImageIndexed *indexed);
bool KrImageIndexedHasTransparency(const KrImageIndexed *indexed);
// Appends a white transparent entry unless there is one; false when all 256
// entries are used.
bool KrImageIndexedAddTransparent(KrImageIndexed *indexed);
// Opaque palette colours, the transparent entry as 0.
[[nodiscard]] bool KrImageIndexedToBitmap(const KrImageIndexed *indexed, KrImageBitmap *&r_bitmap);

// The bitmap's own colours, in the order first met; false when a pixel is
// translucent or more than 256 entries (the transparent one counted) would
// be needed.
[[nodiscard]] bool KrImageBitmapToIndexedExact(const KrImageBitmap *bitmap, KrImageIndexed *&r_indexed);
// The exact palette when there is one, else the screen's colour table with
// transparent pixels on an appended entry 255.
[[nodiscard]] bool KrImageBitmapToIndexedForGIF(const KrImageBitmap *bitmap, bool dither, KrImageIndexed *&r_indexed);

// Reduction by an export's palette setting; with transparency, alpha-0
// pixels keep a transparent entry.
[[nodiscard]] bool KrImageBitmapToIndexed(const KrImageBitmap *bitmap, const KrImagePaletteSettings &palette,
                                          bool dither, bool transparency, KrImageIndexed *&r_indexed);
// Every pixel to its nearest colour of the palette (Floyd-Steinberg,
// serpentine, when dithering).
[[nodiscard]] bool KrImageBitmapMapToPalette(const KrImageBitmap *bitmap, const KrColor *palette, uint32_t count,
                                             bool dither, bool transparency, KrImageIndexed *&r_indexed);
// A histogram entry: a colour met (red, green, blue) and how many pixels
// have it. Its first four bytes read as a little-endian word order entries
// by blue, then green, then red.
struct KrHistogramEntry {
  uint8_t channels[3];
  uint8_t zero;
  uint32_t count;
};
// The median-cut palette of wanted entries for the histogram's distinct
// colours (more than wanted), each the pixel-weighted mean of its box; the
// entries are reordered. False when memory runs out.
[[nodiscard]] bool KrMedianCut(KrHistogramEntry *entries, uint32_t count, uint32_t wanted, KrColor *palette);
// A median-cut palette of count entries (those without a colour black).
[[nodiscard]] bool KrImageBitmapMakePalette(const KrImageBitmap *bitmap, uint32_t count, KrColor *palette);
// The 216 colours of the web palette, white first.
void KrPaletteMakeWeb(uint32_t &r_count, KrColor *palette);
// The first entry nearest the pixel's colour.
uint32_t KrPaletteFindNearest(uint32_t pixel, const KrColor *palette, uint32_t count);
// The colours of a text, one colour name or "red,green,blue" a line, into a
// palette of up to 256 entries; false for an empty text, an empty or
// unparsable line, or more than 256 lines.
[[nodiscard]] bool KrPaletteParse(__KrString *text, uint32_t &r_count, KrColor *palette);
// Entry 0-255 of the screen's fixed 256-colour table.
KrColor KrScreenPaletteColor(uint32_t index);
// Translucent pixels become opaque over black; alpha-0 pixels stay 0 with
// keep_transparent, else become opaque black.
void KrImageBitmapFlattenAlpha(KrImageBitmap *bitmap, bool keep_transparent);
// Alpha dithered to 0 or 255 (serpentine Floyd-Steinberg), the colours
// kept; has_translucency is cleared. False when memory runs out, the
// bitmap unchanged.
[[nodiscard]] bool KrImageBitmapDitherAlpha(KrImageBitmap *bitmap);
