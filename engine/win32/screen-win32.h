// The Windows screen: the engine's display over user32 and gdi32. It owns
// the window classes, the hidden window that wakes the event wait, the
// stacks' windows, the cursors and the pointer, and the wait itself. A
// stack's window is its HWND.
#pragma once

#include <windows.h>

#include "engine/runtime/display.h"

class KrWin32Screen : public KrScreen {
 public:
  KrWin32Screen();
  ~KrWin32Screen() override;

  // Screen, displays and services:

  // Cursors, pointer and keyboard:

  // Window procedure and event wait:

  // Stack windows:

};

// The procedure of the screen's window classes: every message of the
// program's windows enters the engine here.
LRESULT CALLBACK KrWin32ScreenWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The screen the engine's open makes when it has a user interface.
KrScreen *KrScreenCreatePlatform();

// Screen, displays and services:

// Cursors, pointer and keyboard:

// Window procedure and event wait:

// Stack windows:

