// The drawing contexts' text on Windows, for the program to install as the
// text half of the drawing services. Shared with portable code.
#pragma once

#include "engine/render/drawing-context.h"

// Text in the engine's fonts drawn, measured and given its ascent and
// descent through the Windows font list and the graphics library's text
// engine; no theme part is drawn.
KrDrawingServices KrWin32TextDrawing();
