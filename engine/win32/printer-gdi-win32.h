// The GDI services the printers draw through: 32-bit DIB sections and the
// graphics library's images copied into them, arcs and pies in the engine's
// angles, metafiles played into a rectangle, GDI fonts made for the engine's
// font records, and one memory context that holds bitmaps while they are
// copied.
#pragma once

#include <windows.h>

#include "graphics/image.h"

struct KrFont;

// The memory context bitmaps are selected into for copies, made once.
HDC KrWin32MemoryContext();
// A 32-bit top-down DIB section with the masks red 0xFF0000, green 0xFF00,
// blue 0xFF and alpha 0xFF000000.
bool KrWin32CreateDIBSection32(HDC context, int32_t width, int32_t height, HBITMAP &r_bitmap, void *&r_pixels);
// A DIB section holding the image's pixels; r_mask is always null here, the
// images that reach GDI being opaque.
bool KrWin32ImageToDib(HDC context, KrGImage *image, HBITMAP &r_bitmap, HBITMAP &r_mask);
// An arc (or a pie when pie is set) of the ellipse in the rectangle, from the
// start angle to the end angle anticlockwise with y up, in degrees. A pie
// widens the rectangle by 1 to the right and bottom; equal angles draw
// nothing and an end 360 past the start draws the whole ellipse.
void KrWin32DrawArc(HDC context, HDC second, bool pie, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    int32_t start, int32_t end);
// Plays a placeable Windows metafile or an enhanced metafile into the
// rectangle; false for other data.
bool KrWin32PlayMetafile(HDC context, HDC second, const void *data, uint32_t size, const RECT &destination);
// Minus the font's logical height times the scale over 256, truncated.
int32_t KrWin32FontPointSize(double scale, HFONT font);
// A new GDI font for the engine's font record at the given height in
// logical units; the caller deletes it.
HFONT KrWin32FontCreate(KrFont *font, int32_t height);
