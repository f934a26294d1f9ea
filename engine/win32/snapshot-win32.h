// The screen snapshot: pixels of the whole screen, of a window or of a
// rectangle, given or dragged out by the user over the snapshot window.
#pragma once

#include <windows.h>

#include "engine/runtime/geometry.h"

// What the snapshot window's procedure works on while the user drags out a
// rectangle: the context the band is drawn on and the offset of its
// coordinates from the window's, the band's start and the selection in the
// context's coordinates. The window's user data points at it.
struct KrWin32SnapshotState {
  HDC source = nullptr;
  POINT offset = {0, 0};
  POINT start = {0, 0};
  KrRectangle selection = {0, 0, 0, 0};
  bool dragging = false;
  bool done = false;
  bool cancelled = false;
};

// The snapshot window's procedure: a press starts the band, moves stretch
// it, the release ends the selection and Escape cancels it.
LRESULT CALLBACK KrWin32SnapshotWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Whether the desktop is composed by the window manager, so that the
// screen's own context shows every window; false before Windows Vista.
bool KrWin32ScreenIsCompositionEnabled();

class KrScreen;
// The main display's whole area, in logical units; empty when the screen
// knows no display.
KrRectangle KrWin32MainDisplayArea(KrScreen &screen);
