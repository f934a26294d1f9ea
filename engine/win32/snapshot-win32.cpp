// The screen snapshot. A topmost window covers every display while it runs:
// invisible (layered) when the caller names the area, so that the capture
// sees what lies beneath, or taking the pointer when the user drags the
// area out, a band drawn by inverting the screen's pixels twice.
#include "engine/win32/snapshot-win32.h"

#include <algorithm>

#include "engine/images/image-bitmap.h"
#include "engine/runtime/interface.h"
#include "engine/win32/printer-gdi-win32.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/system-interface-win32.h"

namespace {

constexpr uint32_t kWindowsVista = 0x600;
constexpr uint32_t kCrossCursor = 7;
// A drag no larger than this both ways is a click, which takes nothing.
constexpr uint16_t kSmallestSelection = 3;
// Copies take layered windows in too (the system's CAPTUREBLT).
constexpr DWORD kCaptureLayered = 0x40000000;
// The x of the rectangle that stands for none.
constexpr int16_t kNoRectangle = -32768;

KrWin32SnapshotState *StateOf(HWND window) {
  return reinterpret_cast<KrWin32SnapshotState *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void ShowCross(HWND window) {
  if (KrTheScreen.get() != nullptr) KrTheScreen->setCursor(window, KrCursors[kCrossCursor]);
}

// The band's outline; drawn twice with the inverting mode it is gone.
void DrawBand(const KrWin32SnapshotState &state) {
  const KrRectangle &band = state.selection;
  Rectangle(state.source, band.x, band.y, band.x + band.width, band.y + band.height);
}

POINT PointerOf(const KrWin32SnapshotState &state, LPARAM lparam) {
  return {int16_t(LOWORD(lparam)) + state.offset.x, int16_t(HIWORD(lparam)) + state.offset.y};
}

KrRectangle BandTo(const KrWin32SnapshotState &state, POINT pointer) {
  return KrRectFromPoints(int16_t(state.start.x), int16_t(state.start.y), int16_t(pointer.x), int16_t(pointer.y));
}

}  // namespace

LRESULT CALLBACK KrWin32SnapshotWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  KrWin32SnapshotState *state = StateOf(window);
  if (state == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  switch (message) {
    case WM_SETCURSOR:
      ShowCross(window);
      return TRUE;
    case WM_KEYDOWN:
      if (wparam != VK_ESCAPE) break;
      if (state->dragging) DrawBand(*state);
      state->dragging = false;
      state->cancelled = state->done = true;
      return 0;
    case WM_LBUTTONDOWN:
      state->start = PointerOf(*state, lparam);
      state->selection = BandTo(*state, state->start);
      DrawBand(*state);
      state->dragging = true;
      return 0;
    case WM_MOUSEMOVE:
      if (!state->dragging) break;
      DrawBand(*state);
      state->selection = BandTo(*state, PointerOf(*state, lparam));
      DrawBand(*state);
      return 0;
    case WM_LBUTTONUP: {
      if (!state->dragging) break;
      DrawBand(*state);
      state->dragging = false;
      state->selection = BandTo(*state, PointerOf(*state, lparam));
      if (state->selection.width <= kSmallestSelection && state->selection.height <= kSmallestSelection)
        state->selection.width = state->selection.height = 0;
      state->done = true;
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

bool KrWin32ScreenIsCompositionEnabled() {
  using IsEnabled = HRESULT(WINAPI *)(BOOL *);
  static IsEnabled s_is_enabled = nullptr;
  static bool s_loaded = false;
  if (KrWindowsVersion < kWindowsVista) return false;
  if (!s_loaded) {
    s_loaded = true;
    if (HMODULE library = LoadLibraryA("dwmapi.dll")) {
      s_is_enabled = reinterpret_cast<IsEnabled>(
          reinterpret_cast<void *>(GetProcAddress(library, "DwmIsCompositionEnabled")));
      if (s_is_enabled == nullptr) FreeLibrary(library);
    }
  }
  BOOL enabled = FALSE;
  return s_is_enabled != nullptr && SUCCEEDED(s_is_enabled(&enabled)) && enabled != FALSE;
}

namespace {

RECT ToRect(const KrRectangle &rectangle) {
  return {rectangle.x, rectangle.y, rectangle.x + rectangle.width, rectangle.y + rectangle.height};
}

KrRectangle FromRect(const RECT &rect) {
  return {int16_t(rect.left), int16_t(rect.top), uint16_t(rect.right - rect.left), uint16_t(rect.bottom - rect.top)};
}

// The union of every display's whole area, in screen pixels.
KrRectangle VirtualScreen(KrWin32Screen &screen) {
  const KrDisplayInfo *displays;
  uint32_t count;
  screen.getDisplays(false, displays, count);
  KrRectangle area = {0, 0, 0, 0};
  for (uint32_t index = 0; index < count; ++index) {
    const KrDisplayArea &whole = displays[index].viewport;
    area = KrRectUnion(area, {whole.x, whole.y, whole.width, whole.height});
  }
  return screen.logicalToScreenRect(area);
}

// The snapshot window, its context and the state its procedure works on,
// taken down in the reverse order whichever way the snapshot ends.
class SnapshotWindow {
 public:
  SnapshotWindow(KrWin32Screen &screen, const KrRectangle &area, bool invisible) : m_screen(screen), m_area(area) {
    DWORD extended = WS_EX_TRANSPARENT | WS_EX_TOPMOST | (invisible ? WS_EX_LAYERED : 0);
    m_window = CreateWindowExA(extended, "KrSnapshotWinClass", "", WS_POPUP, area.x, area.y, area.width, area.height,
                               screen.getHiddenWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (m_window == nullptr) return;
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_state));
  }
  ~SnapshotWindow() {
    if (m_window == nullptr) return;
    const KrRectangle main = m_screen.logicalToScreenRect(KrWin32MainDisplayArea(m_screen));
    SetWindowPos(m_window, nullptr, main.x, main.y, main.width, main.height,
                 SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_DEFERERASE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_state.source != nullptr) ReleaseDC(m_owned_context ? m_window : nullptr, m_state.source);
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    DestroyWindow(m_window);
  }
  SnapshotWindow(const SnapshotWindow &) = delete;
  SnapshotWindow &operator=(const SnapshotWindow &) = delete;

  HWND handle() const { return m_window; }
  KrWin32SnapshotState &state() { return m_state; }
  void show() {
    SetWindowPos(m_window, HWND_TOPMOST, m_area.x, m_area.y, m_area.width, m_area.height,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS | SWP_DEFERERASE);
  }
  // Shows the window and takes the context the band is drawn on: the
  // screen's with composition, the window's own without. Frozen, the
  // window's own first gets the screen's pixels, which a system that keeps
  // a surface for each window would not leave in it.
  void open(bool composition, bool freeze) {
    HDC screen = GetDC(nullptr);
    HDC memory = freeze ? CreateCompatibleDC(screen) : nullptr;
    HBITMAP frozen = memory != nullptr ? CreateCompatibleBitmap(screen, m_area.width, m_area.height) : nullptr;
    HGDIOBJ previous = frozen != nullptr ? SelectObject(memory, frozen) : nullptr;
    if (frozen != nullptr) BitBlt(memory, 0, 0, m_area.width, m_area.height, screen, m_area.x, m_area.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
    show();
    m_owned_context = !composition;
    m_state.source = GetDC(composition ? nullptr : m_window);
    if (composition) m_state.offset = {m_area.x, m_area.y};
    if (frozen != nullptr) {
      BitBlt(m_state.source, 0, 0, m_area.width, m_area.height, memory, 0, 0, SRCCOPY);
      GdiFlush();
      SelectObject(memory, previous);
      DeleteObject(frozen);
    }
    if (memory != nullptr) DeleteDC(memory);
  }

 private:
  KrWin32Screen &m_screen;
  KrRectangle m_area;
  HWND m_window = nullptr;
  bool m_owned_context = false;
  KrWin32SnapshotState m_state;
};

// The user drags the area out; false when the queue is quitting.
bool Select(SnapshotWindow &snapshot) {
  KrWin32SnapshotState &state = snapshot.state();
  SetFocus(snapshot.handle());
  ShowCross(snapshot.handle());
  SetROP2(state.source, R2_NOT);
  SelectObject(state.source, GetStockObject(NULL_BRUSH));
  SetCapture(snapshot.handle());
  MSG message;
  while (!state.done && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  ReleaseCapture();
  return state.done;
}

// The area's pixels, copied at the output size.
KrImageBitmap *Capture(KrWin32Screen &screen, HDC source, POINT from, const KrRectangle &area, uint32_t width,
                       uint32_t height) {
  HBITMAP section;
  void *bits;
  HDC destination = screen.getCopyContext();
  if (!KrWin32CreateDIBSection32(destination, int32_t(width), int32_t(height), section, bits)) return nullptr;
  HGDIOBJ previous = SelectObject(destination, section);
  SetStretchBltMode(destination, COLORONCOLOR);
  const bool copied = StretchBlt(destination, 0, 0, int(width), int(height), source, from.x, from.y, area.width,
                                 area.height, SRCCOPY | kCaptureLayered) != 0;
  SelectObject(destination, previous);
  KrImageBitmap *bitmap = nullptr;
  if (copied && KrImageBitmapCreate(width, height, bitmap)) {
    BITMAPINFOHEADER header = {sizeof header, LONG(width), -LONG(height), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    if (GetDIBits(destination, section, 0, height, bitmap->pixels, reinterpret_cast<BITMAPINFO *>(&header),
                  DIB_RGB_COLORS) == 0) {
      KrImageFreeBitmap(bitmap);
      bitmap = nullptr;
    }
  }
  DeleteObject(section);
  if (bitmap == nullptr) return nullptr;
  for (uint32_t y = 0; y < height; ++y) {
    uint32_t *row = KrImageBitmapRow(bitmap, y);
    for (uint32_t x = 0; x < width; ++x) row[x] |= 0xFF000000;
  }
  return bitmap;
}

}  // namespace

KrRectangle KrWin32MainDisplayArea(KrScreen &screen) {
  const KrDisplayInfo *displays;
  uint32_t count;
  screen.getDisplays(false, displays, count);
  if (count == 0) return {0, 0, 0, 0};
  const KrDisplayArea &whole = displays[0].viewport;
  return {whole.x, whole.y, whole.width, whole.height};
}

KrImageBitmap *KrWin32Screen::snapshot(KrRectangle &x_rectangle, uint32_t window_id, __KrString *,
                                       const KrPoint *size) {
  const bool composition = KrWin32ScreenIsCompositionEnabled();
  processPaintEvents();
  const KrRectangle virtual_screen = VirtualScreen(*this);
  const bool given = x_rectangle.x != kNoRectangle;
  KrWindow target = nullptr;
  if (window_id != 0 && !idToWindow(window_id, target)) target = nullptr;
  // A window id that names no window takes nothing.
  if (window_id != 0 && !IsWindow(static_cast<HWND>(target))) return nullptr;
  const bool interactive = target == nullptr && !given;
  SnapshotWindow snapshot(*this, virtual_screen, !interactive);
  if (snapshot.handle() == nullptr) return nullptr;
  // Only a window the user drags over needs the screen's pixels in it.
  snapshot.open(composition, interactive && !composition);
  KrWin32SnapshotState &state = snapshot.state();
  if (target != nullptr && !given) x_rectangle.x = x_rectangle.y = 0;

  RECT capture;
  if (interactive) {
    if (!Select(snapshot) || state.cancelled) return nullptr;
    // The selection is in the source context's coordinates.
    KrRectangle selection = state.selection;
    if (!composition) selection = KrRectOffset(selection, virtual_screen.x, virtual_screen.y);
    capture = ToRect(selection);
  } else {
    const KrRectangle r = logicalToScreenRect(x_rectangle);
    HWND window = static_cast<HWND>(target);
    if (window == nullptr && (r.width == 0 || r.height == 0)) {
      ShowWindow(snapshot.handle(), SW_HIDE);
      window = WindowFromPoint({r.x, r.y});
      if (window == nullptr) return nullptr;
      snapshot.show();
    }
    if (window == nullptr) {
      capture = ToRect(r);
    } else {
      POINT origin = {0, 0};
      RECT client;
      if (!ClientToScreen(window, &origin) || !GetClientRect(window, &client)) return nullptr;
      capture = r.width != 0 && r.height != 0 ? ToRect(KrRectOffset(r, int16_t(origin.x), int16_t(origin.y)))
                                               : RECT{origin.x, origin.y, origin.x + client.right,
                                                      origin.y + client.bottom};
    }
  }
  RECT clipped;
  const RECT bounds = ToRect(virtual_screen);
  if (!IntersectRect(&clipped, &capture, &bounds)) clipped = {capture.left, capture.top, capture.left, capture.top};
  const KrRectangle area = FromRect(clipped);
  x_rectangle = screenToLogicalRect(area);
  if (area.width == 0 || area.height == 0) return nullptr;
  const uint32_t width = size != nullptr ? uint32_t(size->x) : area.width;
  const uint32_t height = size != nullptr ? uint32_t(size->y) : area.height;
  if (width == 0 || height == 0) return nullptr;
  // A given area comes from the screen's context: the invisible window's
  // own holds nothing of what lies beneath. The area dragged out comes from
  // the context the band was drawn on.
  if (interactive && !composition)
    return Capture(*this, state.source, {area.x - virtual_screen.x, area.y - virtual_screen.y}, area, width, height);
  HDC screen = GetDC(nullptr);
  KrImageBitmap *bitmap = Capture(*this, screen, {area.x, area.y}, area, width, height);
  ReleaseDC(nullptr, screen);
  return bitmap;
}
