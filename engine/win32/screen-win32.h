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
  bool createWindow(KrObject *stack, KrRectangle rectangle, bool popup, KrWindow &r_window) override;
  void syncWindow(KrWindow window, KrObject *stack) override;
  void releaseWindowRegistrations(KrWindow window) override;
  void setWindowRect(KrWindow window, KrRectangle rectangle) override;
  bool getWindowGeometry(KrWindow window, KrRectangle &r_rectangle) override;
  void openWindow(KrWindow window, bool no_activate) override;
  void closeWindow(KrWindow window) override;
  void destroyWindow(KrWindow window) override;
  void raiseWindow(KrWindow window) override;
  void iconifyWindow(KrWindow window) override;
  void uniconifyWindow(KrWindow window) override;
  void setWindowTitle(KrWindow window, __KrString *title) override;
  void flush() override;
  void setInputFocus(KrWindow window) override;
  uint32_t windowToId(KrWindow window) override;
  bool idToWindow(uint32_t id, KrWindow &r_window) override;
  bool getNativeWindowHandle(KrWindow window, void *&r_handle) override;
  uint32_t getRootWindow() override;
  void enableWindow(KrWindow window, bool enable) override;
  void windowClosed(KrWindow window, bool modal) override;
  void activateWindow(KrWindow window) override;
  void invalidateWindowRegion(KrWindow window, const KrGRegion *region) override;
  // The opacity as alpha, 0 to 255.
  void setWindowOpacity(KrWindow window, uint8_t opacity) override;
  void copyArea(KrWindow source, KrWindow destination, int16_t source_x, int16_t source_y, uint16_t width,
                uint16_t height, int16_t destination_x, int16_t destination_y, uint32_t ink) override;
  void setCopyAreaInvalidates(bool invalidates) override;
  // The system region of the mask's pixels whose alpha is not 0, or null
  // for no mask or when it cannot be made; the caller owns it.
  virtual HRGN setWindowShape(KrWindow window, const struct KrWin32ShapeMask *mask);

 private:
  bool m_copy_area_invalidates = false;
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
// A window shape as 32-bit pixels, alpha in the fourth byte of each.
struct KrWin32ShapeMask {
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  const uint8_t *pixels;
};
// The size limits of a stack window, answered to WM_GETMINMAXINFO.
void KrWin32StackGetMinMaxInfo(HWND window, MINMAXINFO &x_info);
// A stack window's change of place in the z-order (WM_WINDOWPOSCHANGING):
// the stack windows keep the order of the open-stack list, palettes and
// dialogs in front of the documents.
void KrWin32ScreenRestack(HWND window, WINDOWPOS &x_position);
// The shape region is the window's from then on, also when this fails.
bool KrWin32RegionSetWindowShape(HRGN region, HWND window);
// The visual effects' updates of stack windows drawn on the windows.
struct KrStackWindowUpdateHooks;
KrStackWindowUpdateHooks KrWin32StackWindowUpdateHooks();

