// What the font files share among themselves: the platform side of a font
// and the list's remapping.
#pragma once

#include "engine/objects/font.h"
#include "graphics/text.h"

// The font as the graphics library's text operations take it; all zero
// without a platform font.
KrGFont KrFontPlatformDescriptor(KrFont *font);
// The platform font for a font's name, flags and size, from the
// dispatcher's platform font table; null when there is none.
KrPlatformFont *KrFontRequestPlatformFont(__KrName *name, KrFontFlags flags, uint32_t size);
// Destroys the platform font table; the fonts must be remapped at once.
void KrFontFlushPlatformFonts();
// Forgets every font, as the engine starts and nothing holds one.
void KrFontListReset();
// No font keeps a platform font.
void KrFontListForgetPlatformFonts();
// Every font in the list takes its platform font anew.
void KrFontListRemapAll();
