// The backdrop: a window over the main display behind every stack, filled
// with a colour or a pattern, asked for by scripts (soft) or by the engine
// (hard, which may also show an image in its lower left corner).
#pragma once

#include <windows.h>

#include "engine/objects/object-handle.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/geometry.h"

class KrImage;
class KrPattern;
class KrWin32Screen;

// The screen's backdrop state. The pattern is retained while it is set.
struct KrWin32Backdrop {
  bool soft = false;
  bool hard = false;
  KrColor color = {0, 0, 0};
  KrPattern *pattern = nullptr;
  KrObjectHandleOf<KrImage> image;
  // The area painted, its origin 0, 0, in logical units, and the scale from
  // them to the window's pixels.
  KrRectangle rectangle = {0, 0, 0, 0};
  float scale = 1.0f;
};

// A new backdrop window over the main display (its whole area when the task
// bar was hidden, which shows it again), not yet shown; null when it cannot
// be made.
HWND KrWin32ScreenCreateBackdrop(KrWin32Screen &screen);
// Paints the backdrop into the window's context; the answer of
// WM_ERASEBKGND.
LRESULT KrWin32ScreenPaintBackdrop(KrWin32Screen &screen, HWND window, HDC context);
LRESULT CALLBACK KrWin32BackdropWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
