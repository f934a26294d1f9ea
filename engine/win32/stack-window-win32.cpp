// The Windows screen's stack windows: one top-level window of the class
// "KrWinClassW" per stack, styled by the stack's mode and decorations, sized
// so that its client area is the stack's window rectangle, shown, hidden,
// ordered and titled as the stack asks. The engine's window is the HWND
// itself; the record of KrWin32StackWindow rides on it as a property.
// The engine's headers come first: the Windows headers make "interface" a
// keyword, and its min and max macros would hide the standard ones.
#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "engine/images/image-bitmap.h"
#include "engine/objects/image.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/program.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "graphics/region.h"

#include "engine/win32/drag-drop-win32.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/stack-window-win32.h"
#include "engine/win32/wide-text-win32.h"
#include "engine/win32/window-events-win32.h"

namespace {

constexpr wchar_t kWindowClass[] = L"KrWinClassW";
constexpr wchar_t kRecordProperty[] = L"KrStackWindow";

// The decoration bits of a stack.
enum : uint32_t {
  kDecorationTitle = 0x1,
  kDecorationMenu = 0x2,
  kDecorationMinimize = 0x4,
  kDecorationMaximize = 0x8,
  kDecorationClose = 0x10,
  kDecorationCloseToo = 0x20,
  kDecorationOnTop = 0x100,
  kDecorationTaskBar = 0x400,
};

// The window state a restyle leaves as the window has it.
constexpr DWORD kWindowStateStyles = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_DISABLED;
constexpr DWORD kChildClipping = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// The raster operation of each ink, the Boolean function of source and
// destination it names: clear, and, and-reverse, copy, and-inverted, no-op,
// xor, or, nor, equivalence, invert, or-reverse, copy-inverted,
// or-inverted, nand, set.
constexpr DWORD kInkOperations[16] = {0x42,     0x8800C6, 0x440328, 0xCC0020, 0x220326, 0xAA0029,
                                      0x660046, 0xEE0086, 0x1100A6, 0x990066, 0x550009, 0xDD0228,
                                      0x330008, 0xBB0226, 0x7700E6, 0xFF0062};

bool IsModal(uint32_t mode) { return mode == kKrStackModeModal || mode == kKrStackModeSheet; }

bool DecoratedWithoutTitle(KrStack *stack) {
  return stack->getFlag(kKrStackFlagDecorations) && (uint16_t(stack->getDecorations()) & kDecorationTitle) == 0;
}

// Logical points to screen pixels and back, by the screen's UI scale.
KrRectangle ToScreen(KrRectangle rectangle) { return KrTheScreen->logicalToScreenRect(rectangle); }
KrRectangle ToLogical(KrRectangle rectangle) { return KrTheScreen->screenToLogicalRect(rectangle); }

int16_t Clamp16(LONG value) { return int16_t(std::clamp<LONG>(value, INT16_MIN, INT16_MAX)); }
uint16_t ClampSize(LONG value) { return uint16_t(std::clamp<LONG>(value, 0, UINT16_MAX)); }

RECT AsRect(KrRectangle rectangle) {
  return {rectangle.x, rectangle.y, LONG(rectangle.x) + rectangle.width, LONG(rectangle.y) + rectangle.height};
}

KrRectangle FromRect(const RECT &rect) {
  return {Clamp16(rect.left), Clamp16(rect.top), ClampSize(rect.right - rect.left), ClampSize(rect.bottom - rect.top)};
}

// The outer rectangle of a window of the styles whose client area is the
// rectangle (logical).
RECT OuterRect(KrRectangle client, DWORD style, DWORD ex_style) {
  RECT outer = AsRect(ToScreen(client));
  AdjustWindowRectEx(&outer, style, FALSE, ex_style);
  return outer;
}

// A stack decorated without either close bit keeps its system menu, its
// Close item greyed.
void ApplyCloseItem(HWND window, KrStack *stack) {
  if (!stack->getFlag(kKrStackFlagDecorations)) return;
  const bool closable = (uint16_t(stack->getDecorations()) & (kDecorationClose | kDecorationCloseToo)) != 0;
  if (HMENU menu = GetSystemMenu(window, FALSE))
    EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | (closable ? MF_ENABLED : MF_GRAYED));
}

// The rectangle asked for becomes the window's client area; a window that
// has it already is left alone, so that the geometry reports the move
// causes do not come back here.
void SetWindowGeometry(HWND window, KrStack *stack, KrRectangle rectangle) {
  const RECT wanted = OuterRect(rectangle, DWORD(GetWindowLongW(window, GWL_STYLE)),
                                DWORD(GetWindowLongW(window, GWL_EXSTYLE)));
  RECT current;
  if (!GetWindowRect(window, &current)) return;
  if (EqualRect(&current, &wanted)) return;
  const bool ignoring = stack != nullptr && stack->getExtraFlag(kKrStackStateIgnoreGeometry);
  if (stack != nullptr) stack->setExtraFlag(true, kKrStackStateIgnoreGeometry);
  MoveWindow(window, wanted.left, wanted.top, wanted.right - wanted.left, wanted.bottom - wanted.top, TRUE);
  if (stack != nullptr) stack->setExtraFlag(ignoring, kKrStackStateIgnoreGeometry);
}

bool IsShownStack(KrStack *stack) {
  HWND window = KrWin32DrawableHandle(stack->getWindowIfOpen());
  return window != nullptr && IsWindowVisible(window);
}

// Whether the stack, or a stack its owners lead to, is modal or the top
// stack.
bool LeadsToModalOrTop(KrStack *stack) {
  for (KrStack *each = stack; each != nullptr; each = each->getOwner()) {
    if (each->getWindowMode() == kKrStackModeModal || each == KrTopStack.get()) return true;
    if (each->getOwner() == stack) break;
  }
  return false;
}

// The stack that comes forward when a modal stack or sheet goes: its owner
// when shown, else the first shown stack of the list that is modal or the
// top stack, or leads there.
KrStack *NextAfterModal(KrStack *closing) {
  if (KrStack *owner = closing->getOwner(); owner != nullptr && KrStackGetOwnerWindow(closing) != nullptr &&
                                           IsShownStack(owner))
    return owner;
  for (uint32_t position = 1; KrStack *each = KrOpenStacks.getStackAt(position); ++position)
    if (each != closing && IsShownStack(each) && LeadsToModalOrTop(each)) return each;
  return nullptr;
}

// The region scaled to window pixels; the original goes either way. Null
// when the scaled one cannot be made.
HRGN ScaleRegion(HRGN region, float scale) {
  if (scale == 1.0f) return region;
  std::string data(GetRegionData(region, 0, nullptr), '\0');
  HRGN scaled = nullptr;
  if (!data.empty() && GetRegionData(region, DWORD(data.size()), reinterpret_cast<RGNDATA *>(data.data())) != 0) {
    const XFORM transform = {scale, 0, 0, scale, 0, 0};
    scaled = ExtCreateRegion(&transform, DWORD(data.size()), reinterpret_cast<const RGNDATA *>(data.data()));
  }
  DeleteObject(region);
  return scaled;
}

// A stack whose windowShape names one of its images takes the shape of that
// image's pixels that are not fully transparent, placed on the client area
// within the frame; any other stack's window has no shape. An image that
// is gone or holds no pixels leaves the window unshaped.
void ApplyWindowShape(KrWin32Screen &screen, HWND window, KrStack *stack) {
  HRGN region = nullptr;
  KrImage *image = stack->getWindowShapeId() != 0 ? stack->findImageById(stack->getWindowShapeId()) : nullptr;
  KrImageBitmap *bitmap;
  if (image != nullptr && image->lockBitmap(bitmap)) {
    const KrWin32ShapeMask mask = {bitmap->width, bitmap->height, bitmap->stride,
                                   reinterpret_cast<const uint8_t *>(bitmap->pixels)};
    region = screen.setWindowShape(window, &mask);
    image->unlockBitmap(bitmap);
  }
  if (KrWin32StackWindow *record = KrWin32StackWindowOf(window)) KrWin32StackFreeWindowMask(*record);
  if (region != nullptr) region = ScaleRegion(region, KrWin32StackPixelScale(stack));
  RECT outer;
  POINT client = {0, 0};
  if (region != nullptr && GetWindowRect(window, &outer) && ClientToScreen(window, &client))
    OffsetRgn(region, client.x - outer.left, client.y - outer.top);
  KrWin32RegionSetWindowShape(region, window);
}

}  // namespace

KrWin32StackWindow *KrWin32StackWindowOf(HWND window) {
  return window != nullptr ? static_cast<KrWin32StackWindow *>(GetPropW(window, kRecordProperty)) : nullptr;
}

KrStack *KrWin32StackOfWindow(HWND window) {
  KrWin32StackWindow *record = KrWin32StackWindowOf(window);
  return record != nullptr ? record->stack : nullptr;
}

float KrWin32StackPixelScale(KrStack *stack) {
  return stack != nullptr && stack->getPixelScale() > 0 ? stack->getPixelScale() : 1.0f;
}

bool KrWin32StackIsPresentedLayered(KrStack *stack) { return !stack->isOpaque(); }

void KrWin32StackComputeWindowStyles(KrStack *stack, uint32_t mode, DWORD &r_style, DWORD &r_ex_style) {
  const bool decorated = stack->getFlag(kKrStackFlagDecorations);
  const uint32_t decorations = uint16_t(stack->getDecorations());
  const bool resizable = stack->getFlag(kKrStackFlagResizable);
  DWORD style = 0;
  DWORD ex_style = 0;
  bool by_mode = true;
  if (decorated) {
    if ((decorations & kDecorationTitle) != 0) style |= WS_CAPTION;
    if ((decorations & kDecorationMenu) != 0) style |= WS_SYSMENU;
    if ((decorations & kDecorationMinimize) != 0) style |= WS_SYSMENU | WS_MINIMIZEBOX;
    if ((decorations & kDecorationMaximize) != 0) style |= WS_SYSMENU | WS_MAXIMIZEBOX;
    if ((decorations & kDecorationOnTop) != 0) ex_style |= WS_EX_TOPMOST;
    if ((decorations & kDecorationTaskBar) != 0) ex_style |= WS_EX_APPWINDOW;
    if (style == 0) {
      style = WS_POPUP;
      ex_style |= WS_EX_TOOLWINDOW;
      by_mode = false;
    }
  } else {
    style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  }
  const auto size_box = [&] {
    if (resizable)
      style |= WS_THICKFRAME;
    else
      style &= ~DWORD(WS_THICKFRAME | WS_MAXIMIZEBOX);
  };
  if (by_mode) {
    switch (mode) {
      case kKrStackModeTopLevel:
      case kKrStackModeTopLevelLocked:
        if (!decorated) style |= WS_OVERLAPPEDWINDOW;
        size_box();
        break;
      case kKrStackModeModeless:
        style |= WS_POPUP | WS_DLGFRAME;
        size_box();
        ex_style = WS_EX_TOOLWINDOW;
        break;
      case kKrStackModePalette:
      case kKrStackModeDrawer:
        if (resizable) style |= WS_THICKFRAME;
        if (!DecoratedWithoutTitle(stack)) ex_style |= WS_EX_TOOLWINDOW;
        break;
      case kKrStackModeModal:
      case kKrStackModeSheet:
        style = resizable ? WS_THICKFRAME : 0;
        ex_style = WS_EX_DLGMODALFRAME;
        if (!DecoratedWithoutTitle(stack)) {
          style |= WS_POPUP | WS_CAPTION;
          ex_style |= WS_EX_TOOLWINDOW;
        }
        break;
      default:
        style = WS_POPUP;
        ex_style = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        break;
    }
  }
  if (decorated && (decorations & kDecorationOnTop) != 0) {
    ex_style |= WS_EX_TOPMOST;
    if (resizable) style |= WS_THICKFRAME;
  }
  if (KrWin32StackIsPresentedLayered(stack)) {
    style &= ~DWORD(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    style |= WS_POPUP;
    ex_style &= ~DWORD(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
    ex_style |= WS_EX_LAYERED;
  } else if (stack->getWindowOpacity() < 100) {
    ex_style |= WS_EX_LAYERED;
  }
  if ((stack->getStackFlags() & kKrStackFlagsIgnoreMouseEvents) != 0) ex_style |= WS_EX_LAYERED | WS_EX_TRANSPARENT;
  r_style = style;
  r_ex_style = ex_style;
}

// Realising: nothing without a user interface or local windows; a stack
// the system is to place goes where the system puts it the first time.
bool KrWin32Screen::createWindow(KrObject *object, KrRectangle rectangle, bool popup, KrWindow &r_window) {
  r_window = nullptr;
  if (KrNoUserInterface != 0 || !KrModeHasLocalWindows()) return false;
  auto *stack = static_cast<KrStack *>(object);
  const uint32_t mode = stack->getWindowMode();
  DWORD style;
  DWORD ex_style;
  KrWin32StackComputeWindowStyles(stack, mode, style, ex_style);
  const RECT outer = OuterRect(rectangle, style, ex_style);
  const bool system_places =
      stack->getFlag(kKrStackFlagWindowManagerPlace) && !stack->getExtraFlag(kKrStackStateMoved);
  auto *record = new (std::nothrow) KrWin32StackWindow{stack, nullptr, nullptr, 0, 0, 255, nullptr, nullptr};
  if (record == nullptr) return false;
  KrWideText title;
  if (!title.make(KrNameGetString(stack->getName()))) KrErrorReset();
  HWND window = CreateWindowExW(ex_style, kWindowClass, title.get() != nullptr ? title.wide() : L"",
                                style | kChildClipping, system_places ? CW_USEDEFAULT : outer.left, outer.top,
                                outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr || !SetPropW(window, kRecordProperty, record)) {
    if (window != nullptr) DestroyWindow(window);
    delete record;
    return false;
  }
  SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(mode));
  ApplyCloseItem(window, stack);
  // The window's pixels are screen pixels: the stack draws at the UI scale.
  stack->setPixelScale(float(KrWin32UIScale(*this)));
  if (!KrWin32StackIsPresentedLayered(stack) && stack->getWindowOpacity() != 100)
    KrWin32StackUpdateWindowLayering(window, stack, uint8_t(uint32_t(stack->getWindowOpacity()) * 255 / 100));
  ApplyWindowShape(*this, window, stack);
  // Drags from anywhere may drop onto the window.
  record->drop_target = KrWin32DropTargetAttach(window);
  r_window = window;
  return true;
}

// The stack's mode, decorations and flags may have changed since the window
// was made (a window is made before the stack opens in its mode, and may be
// handed to another stack): the window is restyled to them, its client
// area kept.
void KrWin32Screen::syncWindow(KrWindow window, KrObject *object) {
  HWND handle = KrWin32DrawableHandle(window);
  KrWin32StackWindow *record = KrWin32StackWindowOf(handle);
  if (record == nullptr || object == nullptr) return;
  auto *stack = static_cast<KrStack *>(object);
  record->stack = stack;
  const uint32_t mode = stack->getWindowMode();
  DWORD style;
  DWORD ex_style;
  KrWin32StackComputeWindowStyles(stack, mode, style, ex_style);
  const DWORD old_style = DWORD(GetWindowLongW(handle, GWL_STYLE));
  const DWORD old_ex_style = DWORD(GetWindowLongW(handle, GWL_EXSTYLE));
  style = style | kChildClipping | (old_style & kWindowStateStyles);
  // The layered style follows the opacity through the layering below.
  ex_style = (ex_style & ~DWORD(WS_EX_LAYERED)) | (old_ex_style & WS_EX_LAYERED);
  SetWindowLongPtrW(handle, GWLP_USERDATA, LONG_PTR(mode));
  if (style != old_style || ex_style != old_ex_style) {
    const bool on_top = (ex_style & WS_EX_TOPMOST) != 0;
    const bool order_changes = on_top != ((old_ex_style & WS_EX_TOPMOST) != 0);
    SetWindowLongW(handle, GWL_STYLE, LONG(style));
    SetWindowLongW(handle, GWL_EXSTYLE, LONG(ex_style & ~DWORD(WS_EX_TOPMOST)));
    SetWindowPos(handle, on_top ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (order_changes ? 0 : SWP_NOZORDER));
    SetWindowGeometry(handle, stack, stack->getWindowRect());
  }
  ApplyCloseItem(handle, stack);
  if (!KrWin32StackIsPresentedLayered(stack))
    KrWin32StackUpdateWindowLayering(handle, stack, uint8_t(uint32_t(stack->getWindowOpacity()) * 255 / 100));
  ApplyWindowShape(*this, handle, stack);
}

// Drag and drop registers nothing with the windows yet.
void KrWin32Screen::releaseWindowRegistrations(KrWindow) {}

void KrWin32Screen::setWindowRect(KrWindow window, KrRectangle rectangle) {
  HWND handle = KrWin32DrawableHandle(window);
  if (KrWin32StackWindowOf(handle) == nullptr) return;
  SetWindowGeometry(handle, KrWin32StackOfWindow(handle), rectangle);
}

bool KrWin32Screen::getWindowGeometry(KrWindow window, KrRectangle &r_rectangle) {
  HWND handle = KrWin32DrawableHandle(window);
  RECT client;
  if (handle == nullptr || !GetClientRect(handle, &client)) return false;
  POINT origin = {0, 0};
  if (!ClientToScreen(handle, &origin)) return false;
  OffsetRect(&client, origin.x, origin.y);
  r_rectangle = ToLogical(FromRect(client));
  return true;
}

void KrWin32Screen::openWindow(KrWindow window, bool no_activate) {
  HWND handle = KrWin32DrawableHandle(window);
  KrStack *stack = KrWin32StackOfWindow(handle);
  if (stack == nullptr) return;
  // Stack windows of an embedded engine are the host's own dialogs.
  if (m_host_window_provider != nullptr && !IsWindowVisible(handle)) {
    if (++m_host_disabled_count == 1) {
      m_host_window = m_host_window_provider();
      if (m_host_window != nullptr) EnableWindow(m_host_window, FALSE);
    }
    SetWindowLongPtrW(handle, GWLP_HWNDPARENT, LONG_PTR(m_host_window));
  }
  int show = SW_SHOW;
  if (no_activate)
    show = SW_SHOWNA;
  else if (stack->isIconic())
    show = SW_SHOWMINIMIZED;
  else if (IsIconic(handle))
    show = SW_RESTORE;
  ShowWindow(handle, show);
  if (IsModal(stack->getWindowMode())) KrOpenStacks.enableWindowsForModal(stack, false);
}

// A modal stack or sheet that is the active window hands the activation to
// the stack that comes next in the same step as it hides, so that no other
// program's window comes forward in between.
void KrWin32Screen::closeWindow(KrWindow window) {
  HWND handle = KrWin32DrawableHandle(window);
  KrStack *stack = KrWin32StackOfWindow(handle);
  if (stack == nullptr) return;
  if (m_host_window_provider != nullptr && IsWindowVisible(handle) && m_host_disabled_count > 0 &&
      --m_host_disabled_count == 0) {
    if (m_host_window != nullptr) EnableWindow(m_host_window, TRUE);
    m_host_window = nullptr;
  }
  if (!IsModal(stack->getWindowMode())) {
    ShowWindow(handle, SW_HIDE);
    return;
  }
  KrStack *next = NextAfterModal(stack);
  KrOpenStacks.enableWindowsForModal(stack, true);
  HWND next_window = next != nullptr ? KrWin32DrawableHandle(next->getWindowIfOpen()) : nullptr;
  if (next_window != nullptr && GetActiveWindow() == handle) {
    HWND previous = GetWindow(handle, GW_HWNDPREV);
    if (HDWP batch = BeginDeferWindowPos(2)) {
      batch = DeferWindowPos(batch, handle, nullptr, 0, 0, 0, 0,
                             SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
      if (batch != nullptr)
        batch = DeferWindowPos(batch, next_window, previous != nullptr ? previous : HWND_TOP, 0, 0, 0, 0,
                               SWP_NOMOVE | SWP_NOSIZE);
      if (batch != nullptr && EndDeferWindowPos(batch)) return;
    }
  }
  ShowWindow(handle, SW_HIDE);
}

// Only a window the screen made for a stack is destroyed: a window handed
// to a stack from elsewhere stays its maker's.
void KrWin32Screen::destroyWindow(KrWindow window) {
  HWND handle = KrWin32DrawableHandle(window);
  KrWin32StackWindow *record = KrWin32StackWindowOf(handle);
  if (record == nullptr) return;
  KrWin32StackFreeLayeredBitmap(*record);
  KrWin32DropTargetDetach(handle, record->drop_target);
  RemovePropW(handle, kRecordProperty);
  delete record;
  DestroyWindow(handle);
}

void KrWin32Screen::raiseWindow(KrWindow window) {
  if (window != nullptr) SetWindowPos(KrWin32DrawableHandle(window), HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

void KrWin32Screen::iconifyWindow(KrWindow window) {
  if (window != nullptr) ShowWindow(KrWin32DrawableHandle(window), SW_MINIMIZE);
}

void KrWin32Screen::uniconifyWindow(KrWindow window) {
  if (window != nullptr) ShowWindow(KrWin32DrawableHandle(window), SW_RESTORE);
}

// A title that reads right to left starts with the right-to-left
// embedding mark, so that the caption lays it out that way.
void KrWin32Screen::setWindowTitle(KrWindow window, __KrString *title) {
  KrWideText text;
  if (window == nullptr || title == nullptr || !text.make(title)) {
    KrErrorReset();
    return;
  }
  std::u16string shown = KrStringResolvesLeftToRight(title) ? u"" : u"\u202B";
  shown += text.get();
  SetWindowTextW(KrWin32DrawableHandle(window), Wide(shown.c_str()));
}

void KrWin32Screen::flush() { GdiFlush(); }

void KrWin32Screen::setInputFocus(KrWindow window) {
  if (window != nullptr) SetFocus(KrWin32DrawableHandle(window));
}

// Window handles fit in 32 bits; as the system does, an id widens to a
// handle with its sign.
uint32_t KrWin32Screen::windowToId(KrWindow window) { return uint32_t(reinterpret_cast<uintptr_t>(window)); }

bool KrWin32Screen::idToWindow(uint32_t id, KrWindow &r_window) {
  r_window = reinterpret_cast<KrWindow>(intptr_t(int32_t(id)));
  return id != 0;
}

bool KrWin32Screen::getNativeWindowHandle(KrWindow window, void *&r_handle) {
  r_handle = window;
  return window != nullptr;
}

uint32_t KrWin32Screen::getRootWindow() { return windowToId(GetDesktopWindow()); }

void KrWin32Screen::enableWindow(KrWindow window, bool enable) {
  if (window != nullptr) KrWin32EnableStackWindow(KrWin32DrawableHandle(window), enable);
}

// The modal wait sleeps in the screen's wait: it is woken to see that its
// stack has gone.
void KrWin32Screen::windowClosed(KrWindow, bool modal) {
  if (modal) pingWait();
}

void KrWin32Screen::activateWindow(KrWindow window) {
  if (window != nullptr && IsWindowVisible(KrWin32DrawableHandle(window))) SetForegroundWindow(KrWin32DrawableHandle(window));
}

// Drawn at once: the paint message renders the region, or the layered
// bitmap is drawn and shown. Without memory for the region the whole
// window is drawn again.
void KrWin32Screen::invalidateWindowRegion(KrWindow window, const KrGRegion *region) {
  HWND handle = KrWin32DrawableHandle(window);
  KrStack *stack = KrWin32StackOfWindow(handle);
  if (stack == nullptr || region == nullptr || KrGRegionIsEmpty(region)) return;
  if (KrWin32StackIsPresentedLayered(stack)) {
    KrWin32StackUpdateLayered(handle, region, nullptr, nullptr);
    return;
  }
  if (HRGN system = KrWin32RegionFromGRegion(region, KrWin32StackPixelScale(stack))) {
    InvalidateRgn(handle, system, FALSE);
    DeleteObject(system);
  } else {
    InvalidateRect(handle, nullptr, FALSE);
  }
  UpdateWindow(handle);
}

void KrWin32Screen::setCopyAreaInvalidates(bool invalidates) { m_copy_area_invalidates = invalidates; }

// Within one window the area scrolls (the system moves what is on screen);
// between two it is copied through their device contexts.
void KrWin32Screen::copyArea(KrWindow source, KrWindow destination, int16_t source_x, int16_t source_y,
                             uint16_t width, uint16_t height, int16_t destination_x, int16_t destination_y,
                             uint32_t ink) {
  HWND from = KrWin32DrawableHandle(source);
  HWND to = KrWin32DrawableHandle(destination);
  if (from == nullptr || to == nullptr || ink >= std::size(kInkOperations)) return;
  if (from == to) {
    const RECT area = {source_x, source_y, LONG(source_x) + width, LONG(source_y) + height};
    const int result = ScrollWindowEx(from, destination_x - source_x, destination_y - source_y, &area, nullptr,
                                      nullptr, nullptr, m_copy_area_invalidates ? SW_INVALIDATE : 0);
    if (result == COMPLEXREGION) processPaintEvents();
    return;
  }
  HDC from_dc = GetDC(from);
  HDC to_dc = GetDC(to);
  if (from_dc != nullptr && to_dc != nullptr)
    BitBlt(to_dc, destination_x, destination_y, width, height, from_dc, source_x, source_y, kInkOperations[ink]);
  if (to_dc != nullptr) ReleaseDC(to, to_dc);
  if (from_dc != nullptr) ReleaseDC(from, from_dc);
}

// A window that activates brings its stack to the front of its kind in the
// list; every stack listed before it is placed before it again, so that an
// activated document never covers a palette or a dialog. With KrRaiseWindows
// the stacks behind it follow it too.
void KrWin32ScreenRestack(HWND window, WINDOWPOS &x_position) {
  KrStack *stack = KrWin32StackOfWindow(window);
  // The backdrop goes behind every stack listed, as if it came last.
  KrWin32Screen *screen = KrWin32ScreenCurrent();
  const bool backdrop = stack == nullptr && screen != nullptr && window == screen->getBackdropWindow();
  if (stack == nullptr && !backdrop) return;
  if (stack != nullptr && stack->getFlag(kKrStackFlagDecorations) &&
      (uint16_t(stack->getDecorations()) & kDecorationOnTop) != 0)
    return;
  const UINT flags = x_position.flags;
  if ((flags & SWP_NOZORDER) != 0 && (flags & SWP_NOACTIVATE) != 0) return;
  if ((flags & SWP_HIDEWINDOW) != 0) return;
  const bool activates = (flags & SWP_NOACTIVATE) == 0;
  HWND after = (flags & SWP_NOZORDER) != 0 ? nullptr : x_position.hwndInsertAfter;
  if (activates) {
    if (stack != nullptr) KrOpenStacks.top(stack);
    after = nullptr;
  }
  constexpr UINT kPlace = SWP_NOSENDCHANGING | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE;
  uint32_t position = 1;
  for (KrStack *each; (each = KrOpenStacks.getStackAt(position)) != nullptr && each != stack; ++position) {
    HWND other = KrWin32DrawableHandle(each->getWindowIfOpen());
    if (other == nullptr || each->isIconic() || !IsWindowVisible(other) ||
        (GetWindowLongW(other, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0)
      continue;
    if (activates) SetWindowPos(other, after, 0, 0, 0, 0, kPlace);
    after = other;
  }
  const bool backdrop_shown = screen != nullptr && screen->isBackdropShown();
  if (backdrop || (KrRaiseWindows == 0 && !backdrop_shown)) {
    SetWindowPos(window, after, 0, 0, 0, 0, kPlace | SWP_NOOWNERZORDER);
    x_position.flags |= SWP_NOZORDER;
    return;
  }
  for (KrStack *each; (each = KrOpenStacks.getStackAt(position)) != nullptr; ++position) {
    HWND other = KrWin32DrawableHandle(each->getWindowIfOpen());
    if (other == nullptr || each->isIconic() || !IsWindowVisible(other)) continue;
    const UINT activation = other == window ? (flags & SWP_NOACTIVATE) : SWP_NOACTIVATE;
    SetWindowPos(other, after, 0, 0, 0, 0,
                 (kPlace & ~UINT(SWP_NOACTIVATE)) | activation | SWP_NOOWNERZORDER);
    after = other;
  }
  if (backdrop_shown && IsWindowVisible(screen->getBackdropWindow()))
    SetWindowPos(screen->getBackdropWindow(), after, 0, 0, 0, 0, kPlace | SWP_NOOWNERZORDER);
  x_position.flags |= SWP_NOZORDER | SWP_NOACTIVATE;
}

// The frame around the client area is dx across and dy down; the limits
// are the stack's, in device pixels of its display, plus the frame.
void KrWin32StackGetMinMaxInfo(HWND window, MINMAXINFO &x_info) {
  KrStack *stack = KrWin32StackOfWindow(window);
  if (stack == nullptr) return;
  const KrRectangle rectangle = stack->getWindowRect();
  const KrRectangle screen = ToScreen(rectangle);
  const RECT outer =
      OuterRect(rectangle, DWORD(GetWindowLongW(window, GWL_STYLE)), DWORD(GetWindowLongW(window, GWL_EXSTYLE)));
  const LONG dx = (outer.right - outer.left) - screen.width;
  const LONG dy = (outer.bottom - outer.top) - screen.height;
  const KrDisplayInfo *display =
      KrTheScreen->getNearestDisplay({rectangle.x, rectangle.y, rectangle.width, rectangle.height});
  const float scale = display != nullptr && display->pixel_scale > 0 ? display->pixel_scale : 1.0f;
  if (display != nullptr && stack->getWindowMode() < kKrStackModeModal) {
    // The main display's working area may be smaller than the system's
    // (the windowBoundingRect): a window maximised there keeps to it, its
    // frame outside.
    const KrRectangle work = {display->workarea.x, display->workarea.y, display->workarea.width,
                              display->workarea.height};
    RECT area = AsRect(ToScreen(work));
    const RECT main_area = AsRect(ToScreen(KrMainWorkArea));
    const POINT main_origin = {main_area.left, main_area.top};
    RECT inside;
    if (PtInRect(&area, main_origin) && IntersectRect(&inside, &area, &main_area)) {
      const RECT whole = area;
      area = inside;
      if (!EqualRect(&area, &whole)) InflateRect(&area, dx / 2, dx / 2);
    }
    const KrRectangle origin = ToScreen({display->viewport.x, display->viewport.y, 0, 0});
    x_info.ptMaxSize = {std::min<LONG>(area.right - area.left, LONG(stack->getMaxWidth()) + dx),
                        std::min<LONG>(area.bottom - area.top, LONG(stack->getMaxHeight()) + dy)};
    x_info.ptMaxPosition = {area.left - origin.x, area.top - origin.y};
  }
  x_info.ptMinTrackSize = {LONG(stack->getMinWidth() * scale) + dx, LONG(stack->getMinHeight() * scale) + dy};
  x_info.ptMaxTrackSize = {LONG(stack->getMaxWidth() * scale) + dx, LONG(stack->getMaxHeight() * scale) + dy};
}
