// The backdrop window: made over the main display behind the stacks, painted
// from the screen's backdrop state whenever its background is erased, and
// passing presses on it to the scripts.
#include "engine/win32/backdrop-win32.h"

#include "engine/objects/image.h"
#include "engine/objects/pattern.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack.h"
#include "engine/render/graphics-context.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "engine/win32/printer-gdi-win32.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/snapshot-win32.h"
#include "engine/win32/status-icon-win32.h"
#include "engine/win32/taskbar-win32.h"

namespace {

// The hard backdrop's image sits this far in from its lower left corner.
constexpr int16_t kImageInset = 32;
// The entry of KrCursors used when the engine is not busy and neither a script cursor nor a
// default one is set.
constexpr uint32_t kArrowCursor = 8;

// The first display listed is taken as the main one. With none listed, the main display's whole
// area stands in for the working area.
KrRectangle MainWorkingArea(KrWin32Screen &screen) {
  const KrDisplayInfo *displays;
  uint32_t count;
  screen.getDisplays(true, displays, count);
  if (count == 0) return KrWin32MainDisplayArea(screen);
  const KrDisplayArea &work = displays[0].workarea;
  return {work.x, work.y, work.width, work.height};
}

// An empty list or a scale that is not above zero gives 1.0, so painting always gets a positive
// factor.
float MainDisplayScale(KrWin32Screen &screen) {
  const KrDisplayInfo *displays;
  uint32_t count;
  screen.getDisplays(false, displays, count);
  return count > 0 && displays[0].pixel_scale > 0 ? displays[0].pixel_scale : 1.0f;
}

void SetBackdropCursor(HWND window) {
  // The first that applies wins: busy, the script's, the default, then the arrow. A script's
  // cursor therefore does not show while the engine is busy.
  KrCursor *cursor = KrBusyCursorOn != 0    ? KrCursors[kKrCursorBusy]
                     : KrScriptCursor != nullptr ? KrScriptCursor
                     : KrDefaultCursor != nullptr ? KrDefaultCursor
                                                  : KrCursors[kArrowCursor];
  KrTheScreen->setCursor(window, cursor);
}

// A null stack, or one without a window, counts as not shown, so callers need not check first.
bool ShowsWindow(KrStack *stack) {
  HWND window = stack != nullptr ? static_cast<HWND>(stack->getWindow()) : nullptr;
  return window != nullptr && IsWindowVisible(window);
}

// A press on the backdrop brings the program's stacks forward: the top
// stack's window, else the first open stack that shows one.
void ActivateStacks() {
  KrStack *stack = static_cast<KrStack *>(KrTopStack.get());
  if (!ShowsWindow(stack)) {
    stack = nullptr;
    KrStackListNode *first = KrOpenStacks.getFirstNode();
    KrStackListNode *node = first;
    // The list is a ring, so the walk ends on coming back to its first node; the null test covers
    // an empty list.
    while (node != nullptr && stack == nullptr) {
      if (ShowsWindow(node->getStack())) stack = node->getStack();
      node = node->next();
      if (node == first) break;
    }
  }
  if (stack != nullptr) KrTheScreen->activateWindow(stack->getWindow());
}

}  // namespace

HWND KrWin32ScreenCreateBackdrop(KrWin32Screen &screen) {
  KrRectangle area;
  if (screen.isTaskBarHidden()) {
    KrWin32ScreenUpdateTaskBar(screen, true);
    // Cleared once the task bar is back, so the next backdrop made takes the working area unless
    // the bar has been hidden again.
    screen.setTaskBarHidden(false);
    area = KrWin32MainDisplayArea(screen);
  } else {
    // On a display 1080 high, a working area of 1080 becomes 1078 and one of 1040 stays as it is.
    area = MainWorkingArea(screen);
    // A working area as tall as the display (no task bar below it) leaves
    // two pixels, so that a task bar that hides itself can still show.
    if (area.height == KrWin32MainDisplayArea(screen).height && area.height > 2) area.height -= 2;
  }
  KrWin32Backdrop &backdrop = screen.getBackdrop();
  // Painting works from the window's own corner, so the area's position is dropped here and goes
  // only into the window's place below. Size and scale are stored before the window exists, ready
  // for its first erase.
  backdrop.rectangle = {0, 0, area.width, area.height};
  backdrop.scale = MainDisplayScale(screen);
  const KrRectangle pixels = screen.logicalToScreenRect(area);
  return CreateWindowExA(0, "KrBackdropWinClass", "", WS_POPUP, pixels.x, pixels.y, pixels.width, pixels.height,
                         screen.getHiddenWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
}

LRESULT KrWin32ScreenPaintBackdrop(KrWin32Screen &screen, HWND window, HDC context) {
  RECT client;
  // Every way out answers 1, which tells Windows the background is dealt with, even when nothing
  // could be painted.
  if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return 1;
  HBITMAP section;
  void *bits;
  HDC memory = screen.getMemoryContext();
  if (!KrWin32CreateDIBSection32(memory, client.right, client.bottom, section, bits)) return 1;
  const KrWin32Backdrop &backdrop = screen.getBackdrop();
  {
    // The picture is built off screen and copied in one go, so no half-drawn state shows. The
    // inner scope ends the drawing context before GDI reads the pixels.
    KrGraphicsContext drawing(client.right, client.bottom, uint32_t(client.right) * 4, bits, false);
    // From here on coordinates are logical: at a scale of 1.5, a rectangle of 1280 by 720 fills
    // 1920 by 1080 pixels.
    KrGContextScaleCTM(drawing.getGContext(), backdrop.scale, backdrop.scale);
    // A pattern takes the place of the colour, which is used only when no pattern is set.
    if (backdrop.pattern != nullptr) {
      drawing.setFillStyle(kKrFillStyleTiled, backdrop.pattern, 0, 0);
    } else {
      drawing.setForeground(backdrop.color);
      drawing.setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
    }
    drawing.fillRect(backdrop.rectangle, false);
    KrImage *image = backdrop.image.getObject();
    if (backdrop.hard && image != nullptr) {
      const KrRectangle bounds = image->getRectangle();
      drawing.setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
      // The top edge is counted up from the bottom: a backdrop 1080 high and an image 200 high
      // give 1080 - 200 - 32 = 848.
      image->drawWithTransform(&drawing, 0, 0, bounds.width, bounds.height, kImageInset,
                               int16_t(backdrop.rectangle.height - bounds.height - kImageInset), bounds.width,
                               bounds.height);
    }
  }
  GdiFlush();
  HGDIOBJ previous = SelectObject(memory, section);
  BitBlt(context, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  // The screen's memory context is shared, so its former bitmap goes back; a bitmap still selected
  // into a context cannot be deleted either.
  SelectObject(memory, previous);
  DeleteObject(section);
  return 1;
}

LRESULT CALLBACK KrWin32BackdropWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  KrWin32Screen *screen = KrWin32ScreenCurrent();
  if (screen == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  switch (message) {
    case WM_ERASEBKGND:
      return KrWin32ScreenPaintBackdrop(*screen, window, reinterpret_cast<HDC>(wparam));
    case WM_SETCURSOR:
      SetBackdropCursor(window);
      // TRUE stops further processing, which would otherwise put the window class's cursor back.
      return TRUE;
    case WM_WINDOWPOSCHANGING:
      KrWin32ScreenRestack(window, *reinterpret_cast<WINDOWPOS *>(lparam));
      // Leaves the switch rather than returning, so that the default procedure still handles the
      // change after the restacking.
      break;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
      ActivateStacks();
      // The stacks come forward before the script hears of the press. The left button is sent as
      // 1, the middle and right ones both as 2.
      KrWin32SendToDefaultCard(KrNameMouseDownInBackdrop, message == WM_LBUTTONDOWN ? 1 : 2);
      return 0;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
      KrWin32SendToDefaultCard(KrNameMouseUpInBackdrop, message == WM_LBUTTONUP ? 1 : 2);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

// The script's backdrop is the soft one.
void KrWin32Screen::enableBackdrop() { enableBackdrop(false); }
void KrWin32Screen::disableBackdrop() { disableBackdrop(false); }
void KrWin32Screen::configureBackdrop(const KrColor &color, KrPattern *pattern) {
  configureBackdrop(color, pattern, m_backdrop.image.getObject());
}

void KrWin32Screen::enableBackdrop(bool hard) {
  if (!KrModeHasLocalWindows()) return;
  // Soft and hard are separate requests for one shared window; the reference lets the same steps
  // serve either.
  bool &flag = hard ? m_backdrop.hard : m_backdrop.soft;
  if (flag) return;
  flag = true;
  // A window may be left from the other request, or hidden by an earlier disable. Making a new one
  // picks up the display's present size and scale.
  if (m_backdrop_window != nullptr) DestroyWindow(m_backdrop_window);
  m_backdrop_window = KrWin32ScreenCreateBackdrop(*this);
  if (m_backdrop_window == nullptr) return;
  InvalidateRect(m_backdrop_window, nullptr, TRUE);
  // Then a change of place in the window order, so that the restacking
  // puts it behind the stacks: shown, it comes in front of them.
  ShowWindow(m_backdrop_window, SW_SHOWNOACTIVATE);
  SetWindowPos(m_backdrop_window, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

void KrWin32Screen::disableBackdrop(bool hard) {
  if (!KrModeHasLocalWindows()) return;
  bool &flag = hard ? m_backdrop.hard : m_backdrop.soft;
  if (!flag) return;
  flag = false;
  if (m_backdrop_window == nullptr) return;
  // While the other request stands the window stays and is only repainted, which removes the image
  // when the hard one has ended. Otherwise it is hidden, not destroyed.
  if (m_backdrop.hard || m_backdrop.soft)
    InvalidateRect(m_backdrop_window, nullptr, TRUE);
  else
    ShowWindow(m_backdrop_window, SW_HIDE);
}

void KrWin32Screen::configureBackdrop(const KrColor &color, KrPattern *pattern, KrImage *image) {
  const KrColor &old = m_backdrop.color;
  // Unchanged settings cause no repaint. Patterns and images are compared by pointer, colours by
  // their three channels.
  if (image == m_backdrop.image.getObject() && pattern == m_backdrop.pattern && color.red == old.red &&
      color.green == old.green && color.blue == old.blue)
    return;
  // Retained before the old one is released: when only the colour changes both are the same
  // pattern, and releasing first could free it.
  KrPatternRetain(pattern);
  KrPatternRelease(m_backdrop.pattern);
  m_backdrop.pattern = pattern;
  m_backdrop.color = color;
  m_backdrop.image.setObject(image);
  // Settings made while no backdrop shows are just stored; enabling it later paints them.
  if (isBackdropShown()) InvalidateRect(m_backdrop_window, nullptr, TRUE);
}

bool KrWin32Screen::isBackdropShown() const {
  // Both tests are needed, since a hidden window outlives its requests.
  return (m_backdrop.soft || m_backdrop.hard) && m_backdrop_window != nullptr;
}

void KrWin32Screen::closeBackdrop() {
  // The window goes first, so no erase message can paint with a pattern already released.
  if (m_backdrop_window != nullptr) DestroyWindow(m_backdrop_window);
  m_backdrop_window = nullptr;
  KrPatternRelease(m_backdrop.pattern);
  m_backdrop.pattern = nullptr;
  m_backdrop.image.clear();
  m_backdrop.soft = m_backdrop.hard = false;
}
