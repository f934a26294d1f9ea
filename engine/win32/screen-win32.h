// The Windows screen: the engine's display over user32 and gdi32. It owns
// the window classes, the hidden window that wakes the event wait, the
// stacks' windows, the cursors and the pointer, and the wait itself. A
// stack's window is its HWND.
#pragma once

#include <windows.h>

#include "engine/runtime/cursor.h"
#include "engine/runtime/display.h"

class KrWin32Screen : public KrScreen {
 public:
  KrWin32Screen();
  ~KrWin32Screen() override;

  // Screen, displays and services:

  // Cursors, pointer and keyboard:
  void resetCursors() override;
  // Frees the standard cursors, as the screen's close does.
  void freeStandardCursors();
  void setCursor(KrWindow window, KrCursor *cursor) override;
  KrCursor *createCursor(const KrImageBitmap *bitmap, int32_t hot_x, int32_t hot_y) override;
  void freeCursor(KrCursor *cursor) override;
  void grabPointer(KrWindow window = nullptr) override;
  void ungrabPointer() override;
  void platformQueryMouse(int16_t &r_x, int16_t &r_y) override;
  void platformSetMouse(int16_t x, int16_t y) override;
  KrObject *platformGetStackAtPoint(int16_t x, int16_t y) override;
  uint16_t queryModifiers() override;
  bool getMouseButtonState(uint16_t button) override;
  bool getKeysDown(__KrString *&r_list) override;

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
// The Windows cursor record: no cursor, a system cursor by its resource id,
// or an icon cursor made from an image, which the record owns.
enum : uint32_t {
  kKrWin32CursorNone = 0,
  kKrWin32CursorSystem = 1,
  kKrWin32CursorIcon = 2,
};
struct KrWin32Cursor : KrCursor {
  KrWin32Cursor(uint32_t cursor_kind, uintptr_t cursor_value);
  uint32_t kind;
  // The resource id or the HICON.
  uintptr_t value;
};

// An icon, or a cursor with the hot spot, of the bitmap drawn scaled to the
// size, its alpha the shape; false, with nothing left made, on failure.
bool KrWin32IconFromImage(const KrImageBitmap *bitmap, uint32_t width, uint32_t height, bool is_cursor, int32_t hot_x,
                          int32_t hot_y, HICON &r_icon);

// Window procedure and event wait:

// Stack windows:

