// The Windows task bar: hidden and shown for scripts and for the backdrop.
// Whether the system lets it hide is its own concern; the working areas it
// leaves are read again each time.
#include "engine/win32/taskbar-win32.h"

#include "engine/win32/screen-win32.h"
#include "engine/win32/system-interface-win32.h"

namespace {

// Finds the task bar and, from Windows Vista, the Start button by window class and title, shows or
// hides them, then reads the metrics and displays again so that a shown backdrop follows the new
// working area. The screen's hide and show methods record the wanted state before they act, and
// both go through the one update function.
constexpr uint32_t kWindowsVista = 0x600;

void ShowOrHide(HWND window, bool show) {
  // FindWindowA answers null when there is no such window; there is then nothing to change.
  if (window == nullptr) return;
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

}  // namespace

bool KrWin32ScreenRereadDisplays(KrWin32Screen &screen) {
  KrWin32ScreenRefreshMetrics(screen);
  // Unchanged displays end here, so the backdrop moves only after a change.
  if (!screen.refreshDisplays()) return false;
  HWND backdrop = screen.getBackdropWindow();
  const KrDisplayInfo *displays;
  uint32_t count;
  screen.getDisplays(true, displays, count);
  if (screen.isBackdropShown() && count > 0) {
    const KrDisplayArea &work = displays[0].workarea;
    // Working areas are logical, while SetWindowPos takes screen coordinates.
    const KrRectangle area = screen.logicalToScreenRect({work.x, work.y, work.width, work.height});
    SetWindowPos(backdrop, nullptr, area.x, area.y, area.width, area.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return true;
}

void KrWin32ScreenUpdateTaskBar(KrWin32Screen &screen, bool show) {
  ShowOrHide(FindWindowA("Shell_traywnd", ""), show);
  if (KrWindowsVersion >= kWindowsVista) {
    HWND start = FindWindowA("Button", "Start");
    ShowOrHide(start, show);
    if (start != nullptr && show) {
      // Marks the whole button for repainting; UpdateWindow then paints it at once instead of
      // waiting for the message queue.
      InvalidateRect(start, nullptr, TRUE);
      UpdateWindow(start);
    }
  }
  KrWin32ScreenRereadDisplays(screen);
}

void KrWin32Screen::hideTaskBar() {
  // A repeated request is skipped, except while the backdrop is shown: then the bar is hidden
  // again and the displays are read again.
  if (m_task_bar_hidden && !isBackdropShown()) return;
  m_task_bar_hidden = true;
  KrWin32ScreenUpdateTaskBar(*this, false);
}

void KrWin32Screen::showTaskBar() {
  if (!m_task_bar_hidden && !isBackdropShown()) return;
  m_task_bar_hidden = false;
  KrWin32ScreenUpdateTaskBar(*this, true);
}
