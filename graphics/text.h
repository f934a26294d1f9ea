// Text in platform fonts: drawing, width and image-bounds measuring, private
// font files and the font family list. The platform's text engine does the
// work through the hooks it installs at start-up (KrGTextSetPlatform); this
// side keeps the measuring cache. Texts are UTF-16, given with their length in
// bytes.
#pragma once

#include <cstdint>

#include "foundation/value.h"
#include "graphics/context.h"

// A font as its callers describe it: the platform font handle, the text size,
// the fixed advance (non-zero for a monospaced font) and the printer-font flag.
struct KrGFont {
  void *handle;
  uint16_t size;
  uint16_t fixed_advance;
  int32_t ascent, descent, leading;
  uint8_t printer;
};

// What the platform's text engine provides, all on UTF-16 code units. Any
// hook may be null; the operation then does nothing, measures 0 or fails.
struct KrGTextPlatform {
  bool (*initialize)();
  void (*finalize)();
  void (*draw)(KrGContext *context, const char16_t *text, uint32_t count, KrGPoint origin, const KrGFont &font,
               bool right_to_left);
  bool (*measure)(const char16_t *text, uint32_t count, const KrGFont &font, float &r_width);
  bool (*measure_image_bounds)(const char16_t *text, uint32_t count, const KrGFont &font, KrGRectangle &r_bounds);
  bool (*add_private_file)(__KrString *path);
  bool (*remove_private_file)(__KrString *path);
  bool (*list_families)(__KrProperList *&r_families);
};

// Installed before KrGInitialize, which starts it; null installs nothing.
void KrGTextSetPlatform(const KrGTextPlatform *platform);
// The hooks of a build without a text engine: every one empty.
const KrGTextPlatform *KrGTextNoPlatform();

// Called by KrGInitialize and KrGFinalize.
[[nodiscard]] bool KrGTextInitialize();
void KrGTextFinalize();

[[nodiscard]] bool KrGFontAddPrivateFile(__KrString *path);
[[nodiscard]] bool KrGFontRemovePrivateFile(__KrString *path);
[[nodiscard]] bool KrGFontListFamilies(__KrProperList *&r_families);

void KrGContextDrawPlatformText(KrGContext *context, const void *text, uint32_t byte_length, KrGPoint origin,
                                const KrGFont &font, bool right_to_left);
// Widths are cached by text, font and the transform's linear part; the
// context is not used.
float KrGContextMeasurePlatformText(KrGContext *context, const void *text, uint32_t byte_length,
                                    const KrGFont &font, KrGAffineTransform transform);
// KrGContextMeasurePlatformText for many texts of whole UTF-16 units in one
// font through one transform, as layout measures a block's words: the font's
// part of the cache key is made and hashed once, and each text is hashed,
// looked up and on a miss measured and stored in one call.
class KrGTextMeasurer {
 public:
  KrGTextMeasurer(const KrGFont &font, KrGAffineTransform transform);
  float measure(const char16_t *units, uint32_t count) const;

 private:
  KrGFont m_font;
  // The key's fields after the text: its byte length, written for each
  // text, the font handle, its size and flags, the transform's linear part.
  mutable uint8_t m_tail[30];
  uint64_t m_font_state;
};
// The text's ink box relative to its baseline origin; false for a text that
// lays out on more than one line.
[[nodiscard]] bool KrGContextMeasurePlatformTextImageBounds(KrGContext *context, const void *text,
                                                            uint32_t byte_length, const KrGFont &font,
                                                            KrGAffineTransform transform, KrGRectangle &r_bounds);
// Empties the measuring cache.
void KrGTextCacheFlush();
