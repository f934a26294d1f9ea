// The 32-bit bitmap that every decoded, painted, snapshot or exported picture
// passes through.
#pragma once

#include <cstdint>

// Pixels are native words 0xAARRGGBB, rows top first, stride width × 4.
// Pixels are not premultiplied unless an operation says so (a rendered shape
// mask keeps the drawn premultiplied pixels, of which only the alpha is read).
struct KrImageBitmap {
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  uint32_t *pixels;
  // Some pixel has alpha below 255; some has alpha strictly between 0 and 255.
  bool has_transparency;
  bool has_translucency;
};

// A bitmap with both flags clear whose pixels are not cleared; false, with
// the error pending, when memory runs out or the size cannot be held.
[[nodiscard]] bool KrImageBitmapCreate(uint32_t width, uint32_t height, KrImageBitmap *&r_bitmap);
// Frees the pixels and the header; null is allowed.
void KrImageFreeBitmap(KrImageBitmap *bitmap);
