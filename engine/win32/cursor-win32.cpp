// The Windows screen's cursors, pointer and keyboard state: the standard
// cursors (system cursors unless an image of the open stacks replaces one),
// cursors made from images, the pointer grab and position, the stack under
// a point, the mouse buttons, the modifier keys, the keys held down and the
// colour of a screen pixel.
#include "engine/win32/screen-win32.h"

#include <algorithm>
#include <new>
#include <string>

#include "engine/images/image-bitmap.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/image.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/cursor.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/system.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/window-events-win32.h"
#include "foundation/string.h"
#include "graphics/context.h"

namespace {

constexpr uint32_t kWindowsXP = 0x501;
constexpr uint32_t kWindows2000 = 0x500;
// Colour cursors need a display of at least this many bits a pixel.
constexpr int kColorCursorDepth = 24;
constexpr uint32_t kLastTableKey = 222;
// Button polls closer together than this wait out the rest of it, so that a
// script polling in a loop leaves the system time to deliver the input.
constexpr double kButtonPollInterval = 0.009;

// The system cursor of each standard cursor, by its resource id, when no
// image replaces it; 0 shows no cursor.
constexpr uint16_t kArrow = 32512, kIBeam = 32513, kWait = 32514, kCross = 32515, kSize = 32640, kHelp = 32651;
constexpr uint16_t kStandardCursors[kKrStandardCursorCount] = {
    0,      kArrow, kArrow, kArrow, kArrow, kArrow, kWait, kCross, kArrow, kIBeam,  // 0-9
    kArrow, kArrow, kArrow, kCross, kWait,  kHelp,  kWait, kWait,  kWait,  kWait,   // 10-19
    kWait,  kWait,  kWait,  kWait,  kArrow, kArrow, kArrow, kSize, kSize,          // 20-28
};

KrWin32Cursor *AsWin32(KrCursor *cursor) { return static_cast<KrWin32Cursor *>(cursor); }

KrWin32Cursor *SystemCursor(uint16_t id) {
  return new (std::nothrow) KrWin32Cursor(id == 0 ? kKrWin32CursorNone : kKrWin32CursorSystem, uintptr_t(id));
}

// When the mouse buttons were last polled.
double s_last_button_poll = -1.0;

int16_t Clamp16(LONG value) { return int16_t(std::clamp<LONG>(value, INT16_MIN, INT16_MAX)); }

// The engine key code of a virtual key read from the keyboard's state, with
// the modifiers of KrModifierState: the table the pump translates key
// messages with, not a key message of its own.
uint32_t KeyCode(uint32_t virtual_key) {
  if (virtual_key > kLastTableKey) return virtual_key;
  KrPumpState replayed = {};
  replayed.key_phase = 2;
  KrPumpState *const saved = KrWin32CurrentPumpState;
  KrWin32CurrentPumpState = &replayed;
  const uint32_t code = KrWin32TranslateKey(virtual_key, 0);
  KrWin32CurrentPumpState = saved;
  return code;
}

}  // namespace

KrWin32Cursor::KrWin32Cursor(uint32_t cursor_kind, uintptr_t cursor_value) : kind(cursor_kind), value(cursor_value) {}

bool KrWin32IconFromImage(const KrImageBitmap *bitmap, uint32_t width, uint32_t height, bool is_cursor, int32_t hot_x,
                          int32_t hot_y, HICON &r_icon) {
  if (bitmap == nullptr || width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return false;
  BITMAPV4HEADER header = {};
  header.bV4Size = sizeof(header);
  header.bV4Width = LONG(width);
  // Negative: rows top first, as the engine's bitmaps are.
  header.bV4Height = -LONG(height);
  header.bV4Planes = 1;
  header.bV4BitCount = 32;
  header.bV4V4Compression = BI_BITFIELDS;
  header.bV4RedMask = 0x00FF0000;
  header.bV4GreenMask = 0x0000FF00;
  header.bV4BlueMask = 0x000000FF;
  header.bV4AlphaMask = 0xFF000000;
  void *pixels = nullptr;
  HBITMAP colour =
      CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO *>(&header), DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (colour == nullptr) return false;
  KrGContext *context = nullptr;
  bool drawn = KrGContextCreateWithPixels(int32_t(width), int32_t(height), width * 4, pixels, true, context);
  if (drawn) {
    const KrGRaster raster = {kKrGRasterFormatUnpremultiplied, bitmap->width, bitmap->height, bitmap->stride,
                              bitmap->pixels};
    KrGContextDrawPixels(context, raster, {0, 0, float(width), float(height)}, kKrGImageFilterNone);
    drawn = KrGContextIsValid(context);
    KrGContextRelease(context);
  }
  if (drawn) {
    // The context leaves its pixels premultiplied; Windows takes an icon's
    // colours straight and multiplies them by the alpha as it draws.
    KrImageBitmap drawn_pixels = {width, height, width * 4, static_cast<uint32_t *>(pixels), true, true};
    KrImageBitmapUnpremultiply(&drawn_pixels);
  }
  HBITMAP mask = drawn ? CreateBitmap(int(width), int(height), 1, 1, nullptr) : nullptr;
  HICON icon = nullptr;
  if (mask != nullptr) {
    // An all-clear mask: the colour bitmap's alpha is the shape.
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc != nullptr) {
      HGDIOBJ previous = SelectObject(dc, mask);
      PatBlt(dc, 0, 0, int(width), int(height), BLACKNESS);
      SelectObject(dc, previous);
      DeleteDC(dc);
    }
    ICONINFO info = {};
    info.fIcon = is_cursor ? FALSE : TRUE;
    info.xHotspot = is_cursor ? DWORD(hot_x) : 0;
    info.yHotspot = is_cursor ? DWORD(hot_y) : 0;
    info.hbmMask = mask;
    info.hbmColor = colour;
    icon = CreateIconIndirect(&info);
    DeleteObject(mask);
  }
  DeleteObject(colour);
  if (icon == nullptr) return false;
  r_icon = icon;
  return true;
}

void KrWin32Screen::resetCursors() {
  if (KrTheDispatcher != nullptr) KrTheDispatcher->cursorsChanged();
  if (KrWindowsVersion < kWindowsXP) {
    KrCursorSize = uint32_t(GetSystemMetrics(SM_CXCURSOR));
    KrColorCursors = false;
  } else {
    KrCursorSize = 128;
    HDC screen = GetDC(nullptr);
    KrColorCursors = screen != nullptr && GetDeviceCaps(screen, BITSPIXEL) >= kColorCursorDepth;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
  }
  if (KrWindowsVersion < kWindows2000)
    KrOldCursors = true;
  else
    KrAlphaCursors = true;
  for (uint32_t number = 0; number < kKrStandardCursorCount; ++number) {
    freeCursor(KrCursors[number]);
    KrCursors[number] = nullptr;
    KrObject *image =
        KrTheDispatcher != nullptr ? KrTheDispatcher->findObjectInStacks(kKrObjectTypeImage, number) : nullptr;
    KrCursors[number] =
        image != nullptr ? static_cast<KrImage *>(image)->createCursor() : SystemCursor(kStandardCursors[number]);
  }
}

void KrWin32Screen::freeStandardCursors() {
  if (KrTheDispatcher != nullptr) KrTheDispatcher->cursorsChanged();
  for (KrCursor *&cursor : KrCursors) {
    freeCursor(cursor);
    cursor = nullptr;
  }
}

void KrWin32Screen::setCursor(KrWindow window, KrCursor *cursor) {
  const KrWin32Cursor *shown = AsWin32(cursor);
  if (shown == nullptr || shown->kind == kKrWin32CursorNone)
    SetCursor(nullptr);
  else if (shown->kind == kKrWin32CursorSystem)
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(shown->value)));
  else
    SetCursor(reinterpret_cast<HCURSOR>(shown->value));
}

KrCursor *KrWin32Screen::createCursor(const KrImageBitmap *bitmap, int32_t hot_x, int32_t hot_y) {
  if (bitmap == nullptr) return nullptr;
  HICON icon;
  if (!KrWin32IconFromImage(bitmap, bitmap->width, bitmap->height, true, hot_x, hot_y, icon)) return nullptr;
  KrWin32Cursor *cursor = new (std::nothrow) KrWin32Cursor(kKrWin32CursorIcon, reinterpret_cast<uintptr_t>(icon));
  if (cursor == nullptr) DestroyIcon(icon);
  return cursor;
}

void KrWin32Screen::freeCursor(KrCursor *cursor) {
  KrWin32Cursor *record = AsWin32(cursor);
  if (record == nullptr) return;
  if (record->kind == kKrWin32CursorIcon) DestroyIcon(reinterpret_cast<HICON>(record->value));
  delete record;
}

void KrWin32Screen::grabPointer(KrWindow window) {
  if (!KrModeHasLocalWindows()) return;
  if (window != nullptr) SetCapture(static_cast<HWND>(window));
  KrWin32PointerGrabbed = true;
}

void KrWin32Screen::ungrabPointer() {
  if (!KrModeHasLocalWindows()) return;
  KrWin32PointerGrabbed = false;
  ReleaseCapture();
}

void KrWin32Screen::platformQueryMouse(int16_t &r_x, int16_t &r_y) {
  POINT point;
  if (!GetCursorPos(&point)) {
    r_x = r_y = 0;
    return;
  }
  const KrPoint logical = screenToLogicalPoint({Clamp16(point.x), Clamp16(point.y)});
  r_x = logical.x;
  r_y = logical.y;
}

void KrWin32Screen::platformSetMouse(int16_t x, int16_t y) {
  const KrPoint point = logicalToScreenPoint({x, y});
  SetCursorPos(point.x, point.y);
}

KrObject *KrWin32Screen::platformGetStackAtPoint(int16_t x, int16_t y) {
  const KrPoint point = logicalToScreenPoint({x, y});
  HWND window = WindowFromPoint({point.x, point.y});
  if (window == nullptr || KrTheDispatcher == nullptr) return nullptr;
  return KrTheDispatcher->findStackByWindow(window);
}

uint16_t KrWin32Screen::queryModifiers() {
  if (isSimulatingInput()) return KrModifierState;
  uint16_t state = 0;
  if (GetAsyncKeyState(VK_CONTROL) < 0) state |= kKrModifierControl;
  if (GetAsyncKeyState(VK_MENU) < 0) state |= kKrModifierOption;
  if (GetAsyncKeyState(VK_SHIFT) < 0) state |= kKrModifierShift;
  if ((GetKeyState(VK_CAPITAL) & 1) != 0) state |= kKrModifierCapsLock;
  return state;
}

bool KrWin32Screen::getMouseButtonState(uint16_t button) {
  // The poll time is the one read before any wait, so that a loop of polls
  // keeps its rhythm.
  const double now = KrTheSystem->getCurrentTime();
  const bool too_soon = now - s_last_button_poll < kButtonPollInterval;
  s_last_button_poll = now;
  if (too_soon && wait(kButtonPollInterval, false, false)) return false;
  const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  const int primary = swapped ? VK_RBUTTON : VK_LBUTTON;
  const int secondary = swapped ? VK_LBUTTON : VK_RBUTTON;
  switch (button) {
    case 1:
      return GetAsyncKeyState(primary) < 0;
    case 2:
      return GetAsyncKeyState(VK_MBUTTON) < 0;
    case 3:
      return GetAsyncKeyState(secondary) < 0;
    default:
      return GetAsyncKeyState(primary) < 0 || GetAsyncKeyState(VK_MBUTTON) < 0 || GetAsyncKeyState(secondary) < 0;
  }
}

bool KrWin32Screen::getKeysDown(__KrString *&r_list) {
  BYTE keys[256];
  if (!GetKeyboardState(keys)) return KrStringCopy(kKrEmptyString, r_list);
  KrModifierState = queryModifiers();
  std::string list;
  for (uint32_t key = 0; key < 256; ++key) {
    if ((keys[key] & 0x80) == 0) continue;
    const uint32_t code = KeyCode(key);
    if (code == 0) continue;
    if (!list.empty()) list += ',';
    list += std::to_string(code);
  }
  return KrStringCreateWithCString(list.c_str(), r_list);
}


bool KrWin32Screen::readScreenPixel(int16_t x, int16_t y, KrColor &r_color) {
  const KrPoint point = logicalToScreenPoint({x, y});
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return false;
  const COLORREF pixel = GetPixel(screen, point.x, point.y);
  ReleaseDC(nullptr, screen);
  if (pixel == CLR_INVALID) return false;
  // 8-bit channels widen to 16 bits by repeating the byte.
  r_color = {uint16_t(GetRValue(pixel) * 257), uint16_t(GetGValue(pixel) * 257), uint16_t(GetBValue(pixel) * 257)};
  return true;
}
