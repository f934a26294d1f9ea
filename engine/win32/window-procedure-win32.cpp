// The procedure of the screen's window classes.
#include "engine/win32/screen-win32.h"
#include "engine/win32/window-events-win32.h"

LRESULT CALLBACK KrWin32ScreenWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (KrWin32StackWindowEvent(window, message, wparam, lparam, result)) return result;
  // The hidden windows' classes are ANSI: their texts reach the default
  // handling in the window's own character set.
  if (!IsWindowUnicode(window)) return DefWindowProcA(window, message, wparam, lparam);
  return DefWindowProcW(window, message, wparam, lparam);
}
