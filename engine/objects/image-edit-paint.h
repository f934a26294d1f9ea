// The paints the paint tools draw with: the brush and pen patterns the
// scripts chose, the dash list of strokes, and the phase of the marching
// outlines (the selection's and the magnified view's). Scripts set them
// through the domains; the tools and the image's drawing read them here.
#pragma once

#include <cstdint>

class KrPattern;
struct KrGContext;
using KrWindow = void *;

// The live patterns: null when none is chosen, or while a colour chosen
// after the pattern is in use. Setting hands over one use of an image
// list pattern (null for none) and gives back the use of the old one.
KrPattern *KrPaintGetBrushPattern();
void KrPaintSetBrushPattern(KrPattern *pattern);
KrPattern *KrPaintGetPenPattern();
void KrPaintSetPenPattern(KrPattern *pattern);
// The dropper: the colour of the screen pixel at the point of the window
// becomes the pen colour with Shift held, else the brush colour, dropping
// that paint's pattern and colour name as a script's setting does; nothing
// changes when the screen cannot be read.
void KrPaintPickColor(KrWindow window, int16_t x, int16_t y);
// Gives back the patterns and drops the dashes (at shutdown, before the
// image list goes).
void KrPaintSettingsFinalize();

// The dash lengths of strokes (none: solid). Setting copies them; false,
// the dashes unchanged, when memory runs out.
const uint8_t *KrPaintGetDashes(uint32_t &r_count);
bool KrPaintSetDashes(const uint8_t *lengths, uint32_t count);

// The marching outlines' phase, 0 to 7; each step moves the stripes on.
uint8_t KrPaintGetOutlinePhase();
void KrPaintAdvanceOutlinePhase();

// The paints of the paint settings on a graphics context: the fill in the
// brush pattern, else the brush colour; the stroke in the pen pattern, else
// the pen colour (the brush's when asked); both at full opacity, or, while
// erasing, clearing what they cover. The line style: the line size (at
// least 1), the dashes, round or square ends.
void KrPaintApplyFillPaint(KrGContext *context, bool erasing);
void KrPaintApplyStrokePaint(KrGContext *context, bool erasing, bool brush_paint);
void KrPaintApplyLineStyle(KrGContext *context);
