// The Windows screen's cursors, pointer and keyboard against the real
// system: cursors made from bitmaps read back with GetIconInfo and drawn,
// the standard cursors shown over a window through WM_SETCURSOR, the
// pointer moved and read, and keys and buttons fed with SendInput.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/objects/tests/window-stack.h"

#include <windows.h>

#include <string>
#include <vector>

#include "engine/images/image-bitmap.h"
#include "engine/objects/image.h"
#include "engine/runtime/cursor.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/window-events-win32.h"

namespace {

// The Windows screen with a wait that only counts and a screen as many
// times as fine as the engine's pixels as the scale says.
class CountingScreen : public KrWin32Screen {
 public:
  KrPoint logicalToScreenPoint(KrPoint point) override {
    return {int16_t(point.x * scale), int16_t(point.y * scale)};
  }
  KrPoint screenToLogicalPoint(KrPoint point) override {
    return {int16_t(point.x / scale), int16_t(point.y / scale)};
  }
  int16_t scale = 1;
  bool wait(double seconds, bool dispatch, bool return_on_any_event) override {
    waits.push_back(seconds);
    return quitting;
  }
  std::vector<double> waits;
  bool quitting = false;
};

// As the screen's window procedure does: the pointer over a stack's window
// has the stack show its cursor.
LRESULT CALLBACK CursorWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETCURSOR && KrTheDispatcher != nullptr) {
    if (KrStack *stack = KrTheDispatcher->findStackByWindow(window)) {
      stack->resetCursor(true);
      return TRUE;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// A bitmap of the pixels, rows top first.
KrImageBitmap *Bitmap(uint32_t width, uint32_t height, const std::vector<uint32_t> &pixels) {
  KrImageBitmap *bitmap = nullptr;
  EXPECT_TRUE(KrImageBitmapCreate(width, height, bitmap));
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) KrImageBitmapSetPixel(bitmap, x, y, pixels[y * width + x]);
  KrImageBitmapCheckTransparency(bitmap);
  return bitmap;
}

// The 32-bit pixels of a bitmap handle, rows top first.
std::vector<uint32_t> Pixels(HBITMAP bitmap, int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> pixels(size_t(width) * height);
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(GetDIBits(dc, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS), height);
  ReleaseDC(nullptr, dc);
  return pixels;
}

// The icon drawn over white, as 0x00RRGGBB words.
std::vector<uint32_t> DrawnOverWhite(HICON icon, int width, int height) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP target = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ previous = SelectObject(dc, target);
  PatBlt(dc, 0, 0, width, height, WHITENESS);
  EXPECT_TRUE(DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL));
  std::vector<uint32_t> drawn;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF colour = GetPixel(dc, x, y);
      drawn.push_back((GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
    }
  SelectObject(dc, previous);
  DeleteObject(target);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return drawn;
}

// What a straight-alpha pixel over white looks like.
uint32_t OverWhite(uint32_t pixel) {
  const uint32_t alpha = pixel >> 24;
  uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t channel = (pixel >> shift) & 0xFF;
    result |= ((channel * alpha + 255 * (255 - alpha) + 127) / 255) << shift;
  }
  return result;
}

bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int difference = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (difference > 2 || difference < -2) return false;
  }
  return true;
}

KrWin32Cursor *Record(KrCursor *cursor) { return static_cast<KrWin32Cursor *>(cursor); }

void Key(WORD virtual_key, bool up) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtual_key;
  input.ki.wScan = WORD(MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  EXPECT_EQ(SendInput(1, &input, sizeof(input)), 1u);
}

void Button(DWORD flags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  EXPECT_EQ(SendInput(1, &input, sizeof(input)), 1u);
}

class CursorTest : public KrScriptedTreeTest {
 protected:
  // One visible window for the suite: Wine takes its time to show and
  // hide one.
  static void SetUpTestSuite() {
    KrScriptedTreeTest::SetUpTestSuite();
    KrSecurityAddEventEntropy = KrSecurityNoEventEntropy;
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = CursorWindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"KrTestCursorWindow";
    RegisterClassW(&window_class);
    s_window = CreateWindowExW(WS_EX_TOPMOST, L"KrTestCursorWindow", L"stack", WS_POPUP | WS_VISIBLE, 40, 30, 200,
                               100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(s_window);
  }
  static void TearDownTestSuite() {
    DestroyWindow(s_window);
    KrScriptedTreeTest::TearDownTestSuite();
  }
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrTheScreen = &win32_screen;
    KrTheModeHooks = kKrDefaultModeHooks;
    saved_version = KrWindowsVersion;
    KrWindowsVersion = 0x601;
    window = s_window;
    ASSERT_NE(window, nullptr);
    windowed = add<KrTestWindowStack>("Windowed", root);
    windowed->setWindow(window);
    root->addStack(windowed);
    KrTheDispatcher = root;
    SetFocus(window);
    pump();
  }
  void TearDown() override {
    win32_screen.freeStandardCursors();
    for (KrImage *image : images) windowed->removeControl(image);
    KrScriptCursor = nullptr;
    KrTheDispatcher = nullptr;
    root->removeStack(windowed);
    // The window is the suite's: the stack does not take it down with it.
    windowed->setWindow(nullptr);
    KrWin32PointerGrabbed = false;
    KrWindowsVersion = saved_version;
    KrScriptedTreeTest::TearDown();
  }

  static void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // An image of the id and size with the 1-based hot spot in the windowed
  // stack.
  KrImage *addImage(uint32_t id, uint32_t width, uint32_t height, int16_t x_hot, int16_t y_hot) {
    KrImage *image = add<KrImage>(nullptr, windowed);
    image->setId(id);
    windowed->appendControl(image);
    images.push_back(image);
    KrImageBitmap *bitmap = Bitmap(width, height, std::vector<uint32_t>(size_t(width) * height, 0xFF204080));
    EXPECT_TRUE(image->setBitmap(bitmap, true));
    KrImageFreeBitmap(bitmap);
    image->setHotSpot(x_hot, y_hot);
    return image;
  }
  std::string keysDown() {
    KrAutoValue<__KrString> list;
    EXPECT_TRUE(win32_screen.getKeysDown(list.out()));
    return KrTestText(list.get());
  }

  static inline HWND s_window = nullptr;
  CountingScreen win32_screen;
  HWND window = nullptr;
  KrTestWindowStack *windowed = nullptr;
  std::vector<KrImage *> images;
  uint32_t saved_version = 0;
};

TEST_F(CursorTest, ACursorFromABitmapHasItsSizeHotSpotAndAlphaAsItsShape) {
  // Opaque, transparent and half-transparent pixels in three colours.
  const std::vector<uint32_t> pixels = {
      0xFFFF0000, 0x00000000, 0x8000FF00, 0xFF0000FF, 0xFFFF0000, 0x00000000, 0x80FF0000, 0xFF00FF00,
      0xFF0000FF, 0x00000000, 0xFFFFFFFF, 0xFF000000, 0x40FF00FF, 0x00000000, 0xFF808080,
  };
  KrImageBitmap *bitmap = Bitmap(5, 3, pixels);
  KrCursor *cursor = win32_screen.createCursor(bitmap, 2, 1);
  KrImageFreeBitmap(bitmap);
  ASSERT_NE(cursor, nullptr);
  ASSERT_EQ(Record(cursor)->kind, kKrWin32CursorIcon);
  HICON icon = reinterpret_cast<HICON>(Record(cursor)->value);
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(icon, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 2u);
  EXPECT_EQ(info.yHotspot, 1u);
  BITMAP colour;
  ASSERT_EQ(GetObjectW(info.hbmColor, sizeof(colour), &colour), int(sizeof(colour)));
  EXPECT_EQ(colour.bmWidth, 5);
  EXPECT_EQ(colour.bmHeight, 3);
  const std::vector<uint32_t> read = Pixels(info.hbmColor, 5, 3);
  for (size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(read[i] >> 24, pixels[i] >> 24) << "alpha of pixel " << i;
  for (uint32_t mask_pixel : Pixels(info.hbmMask, 5, 3)) EXPECT_EQ(mask_pixel & 0xFFFFFF, 0u);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  const std::vector<uint32_t> drawn = DrawnOverWhite(icon, 5, 3);
  for (size_t i = 0; i < pixels.size(); ++i)
    EXPECT_TRUE(Near(drawn[i], OverWhite(pixels[i]))) << "pixel " << i << " drew " << std::hex << drawn[i];
  win32_screen.freeCursor(cursor);
  win32_screen.freeCursor(nullptr);
  EXPECT_EQ(win32_screen.createCursor(nullptr, 0, 0), nullptr);
}

TEST_F(CursorTest, AnIconIsDrawnScaledToItsSize) {
  KrImageBitmap *bitmap = Bitmap(2, 1, {0xFFFF0000, 0xFF0000FF});
  HICON icon;
  EXPECT_FALSE(KrWin32IconFromImage(bitmap, 0, 4, false, 0, 0, icon));
  EXPECT_FALSE(KrWin32IconFromImage(nullptr, 8, 4, false, 0, 0, icon));
  ASSERT_TRUE(KrWin32IconFromImage(bitmap, 8, 4, false, 5, 5, icon));
  KrImageFreeBitmap(bitmap);
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(icon, &info));
  EXPECT_TRUE(info.fIcon);
  BITMAP colour;
  ASSERT_EQ(GetObjectW(info.hbmColor, sizeof(colour), &colour), int(sizeof(colour)));
  EXPECT_EQ(colour.bmWidth, 8);
  EXPECT_EQ(colour.bmHeight, 4);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  const std::vector<uint32_t> drawn = DrawnOverWhite(icon, 8, 4);
  EXPECT_EQ(drawn[0], 0xFF0000u);
  EXPECT_EQ(drawn[3 * 8 + 7], 0x0000FFu);
  DestroyIcon(icon);
}

TEST_F(CursorTest, TheStandardCursorsAreTheSystemCursorsOfTheirNumbers) {
  struct Case {
    uint32_t number;
    uint32_t kind;
    uint16_t id;
  };
  const Case kCases[] = {
      {0, kKrWin32CursorNone, 0},       {1, kKrWin32CursorSystem, 32512},  {6, kKrWin32CursorSystem, 32514},
      {7, kKrWin32CursorSystem, 32515}, {9, kKrWin32CursorSystem, 32513},  {13, kKrWin32CursorSystem, 32515},
      {15, kKrWin32CursorSystem, 32651}, {23, kKrWin32CursorSystem, 32514}, {26, kKrWin32CursorSystem, 32512},
      {28, kKrWin32CursorSystem, 32640},
  };
  win32_screen.resetCursors();
  EXPECT_EQ(KrCursorSize, 128u);
  EXPECT_TRUE(KrAlphaCursors);
  for (const Case &entry : kCases) {
    SCOPED_TRACE(entry.number);
    ASSERT_NE(KrCursors[entry.number], nullptr);
    EXPECT_EQ(Record(KrCursors[entry.number])->kind, entry.kind);
    EXPECT_EQ(Record(KrCursors[entry.number])->value, entry.id);
    win32_screen.setCursor(window, KrCursors[entry.number]);
    EXPECT_EQ(GetCursor(), entry.id == 0 ? nullptr : LoadCursorA(nullptr, MAKEINTRESOURCEA(entry.id)));
  }
}

TEST_F(CursorTest, TheStackShowsItsCursorWhenThePointerComesOverItsWindow) {
  win32_screen.resetCursors();
  struct Case {
    KrCursor *script_cursor;
    LPCSTR shown;
  };
  // The browse tool's hand is the arrow; a script's choice wins over it.
  const Case kCases[] = {{nullptr, IDC_ARROW}, {KrCursors[9], IDC_IBEAM}, {KrCursors[kKrCursorBusy], IDC_WAIT}};
  for (const Case &entry : kCases) {
    KrScriptCursor = entry.script_cursor;
    SetCursor(nullptr);
    PostMessageW(window, WM_SETCURSOR, WPARAM(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    pump();
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, entry.shown));
  }
}

TEST_F(CursorTest, AnImageOfAStandardNumberReplacesItsSystemCursor) {
  addImage(9, 16, 8, 5, 3);
  // Larger than a cursor may be: scaled down, the hot spot following.
  addImage(7, 300, 150, 101, 51);
  KrScriptCursor = reinterpret_cast<KrCursor *>(uintptr_t(1));
  win32_screen.resetCursors();
  struct Case {
    uint32_t number;
    LONG width;
    LONG height;
    DWORD hot_x;
    DWORD hot_y;
  };
  const Case kCases[] = {{9, 16, 8, 4, 2}, {7, 128, 64, 42, 21}};
  for (const Case &entry : kCases) {
    SCOPED_TRACE(entry.number);
    ASSERT_EQ(Record(KrCursors[entry.number])->kind, kKrWin32CursorIcon);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(Record(KrCursors[entry.number])->value), &info));
    BITMAP colour;
    ASSERT_EQ(GetObjectW(info.hbmColor, sizeof(colour), &colour), int(sizeof(colour)));
    EXPECT_EQ(colour.bmWidth, entry.width);
    EXPECT_EQ(colour.bmHeight, entry.height);
    EXPECT_EQ(info.xHotspot, entry.hot_x);
    EXPECT_EQ(info.yHotspot, entry.hot_y);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
  EXPECT_EQ(Record(KrCursors[8])->kind, kKrWin32CursorSystem);
  // A script's cursor that was not a standard one stays.
  EXPECT_EQ(KrScriptCursor, reinterpret_cast<KrCursor *>(uintptr_t(1)));
  KrScriptCursor = KrCursors[9];
  win32_screen.resetCursors();
  EXPECT_EQ(KrScriptCursor, nullptr);
}

TEST_F(CursorTest, ThePointerGoesWhereItIsSetAndIsReadBack) {
  const KrPoint kPoints[] = {{0, 0}, {123, 45}, {639, 479}, {40, 30}};
  for (const KrPoint &point : kPoints) {
    win32_screen.platformSetMouse(point.x, point.y);
    int16_t x = -1;
    int16_t y = -1;
    win32_screen.platformQueryMouse(x, y);
    EXPECT_EQ(x, point.x);
    EXPECT_EQ(y, point.y);
    POINT system;
    ASSERT_TRUE(GetCursorPos(&system));
    EXPECT_EQ(system.x, point.x);
    EXPECT_EQ(system.y, point.y);
  }
}

// On a scaled screen the engine's points are the screen's divided by the
// scale.
TEST_F(CursorTest, ThePointerAndTheStackAtAPointAreInTheEnginesPixels) {
  win32_screen.scale = 2;
  win32_screen.platformSetMouse(50, 20);
  POINT system;
  ASSERT_TRUE(GetCursorPos(&system));
  EXPECT_EQ(system.x, 100);
  EXPECT_EQ(system.y, 40);
  int16_t x = -1;
  int16_t y = -1;
  ASSERT_TRUE(SetCursorPos(130, 70));
  win32_screen.platformQueryMouse(x, y);
  EXPECT_EQ(x, 65);
  EXPECT_EQ(y, 35);
  // The window covers 40,30 to 240,130 of the screen.
  EXPECT_EQ(win32_screen.platformGetStackAtPoint(130, 70), nullptr);
  EXPECT_EQ(win32_screen.platformGetStackAtPoint(50, 30), windowed);
  win32_screen.scale = 1;
  EXPECT_EQ(win32_screen.platformGetStackAtPoint(100, 60), windowed);
  EXPECT_EQ(win32_screen.platformGetStackAtPoint(600, 400), nullptr);
}

// A pixel is read off the screen in the engine's pixels, at a screen point
// or at a point of a window's content, as 16-bit channels.
TEST_F(CursorTest, AScreenPixelIsReadAtAPointOfTheScreenOrOfAWindow) {
  HDC dc = GetDC(window);
  HBRUSH brush = CreateSolidBrush(RGB(0xC0, 0x20, 0x40));
  const RECT area = {10, 20, 30, 40};
  FillRect(dc, &area, brush);
  DeleteObject(brush);
  ReleaseDC(window, dc);
  // The window's surface reaches the screen when wine flushes it, which
  // on a busy machine can take a while.
  KrColor colour = {};
  // The window's content starts at 40,30 of the screen.
  for (int round = 0; round < 200; ++round) {
    pump();
    ASSERT_TRUE(win32_screen.readScreenPixel(55, 55, colour));
    if (colour.red == 0xC0C0) break;
    Sleep(20);
  }
  EXPECT_EQ(colour.red, 0xC0C0);
  EXPECT_EQ(colour.green, 0x2020);
  EXPECT_EQ(colour.blue, 0x4040);
  colour = {};
  ASSERT_TRUE(win32_screen.pickColor(window, 15, 25, colour));
  EXPECT_EQ(colour.red, 0xC0C0);
  EXPECT_EQ(colour.blue, 0x4040);
  win32_screen.scale = 2;
  colour = {};
  ASSERT_TRUE(win32_screen.readScreenPixel(28, 28, colour));
  EXPECT_EQ(colour.green, 0x2020);
  win32_screen.scale = 1;
  EXPECT_FALSE(win32_screen.pickColor(nullptr, 15, 25, colour));
}

TEST_F(CursorTest, HeldKeysAreTheModifiersAndTheKeysDown) {
  struct Case {
    WORD modifier;
    WORD letter;
    uint16_t modifiers;
    const char *keys;
  };
  const Case kCases[] = {
      {VK_SHIFT, 'A', kKrModifierShift, "65505,65"},
      {VK_CONTROL, 'C', kKrModifierControl, "65507,99"},
  };
  for (const Case &entry : kCases) {
    SCOPED_TRACE(entry.keys);
    Key(entry.modifier, false);
    Key(entry.letter, false);
    pump();
    EXPECT_EQ(win32_screen.queryModifiers() & 0x7F, entry.modifiers);
    EXPECT_EQ(keysDown(), entry.keys);
    EXPECT_EQ(KrModifierState & 0x7F, entry.modifiers);
    Key(entry.letter, true);
    Key(entry.modifier, true);
    pump();
    EXPECT_EQ(win32_screen.queryModifiers() & 0x7F, 0);
    EXPECT_EQ(keysDown(), "");
  }
  // A simulated click or type reads the modifiers the script gave.
  KrModifierState = kKrModifierOption;
  win32_screen.setSimulatingInput(true);
  EXPECT_EQ(win32_screen.queryModifiers(), kKrModifierOption);
  win32_screen.setSimulatingInput(false);
}

TEST_F(CursorTest, CapsLockToggledShiftsTheKeysDown) {
  Key(VK_CAPITAL, false);
  Key(VK_CAPITAL, true);
  Key('1', false);
  pump();
  EXPECT_EQ(win32_screen.queryModifiers(), kKrModifierCapsLock);
  EXPECT_EQ(keysDown(), "33");
  Key('1', true);
  Key(VK_CAPITAL, false);
  Key(VK_CAPITAL, true);
  pump();
  EXPECT_EQ(win32_screen.queryModifiers(), 0);
}

TEST_F(CursorTest, TheButtonsReadAsTheyArePressedAndPollsWaitTheirTurn) {
  win32_screen.platformSetMouse(100, 60);
  // Well after any poll of an earlier test.
  clock.now += 1e6;
  Button(MOUSEEVENTF_LEFTDOWN);
  clock.now += 1;
  EXPECT_TRUE(win32_screen.getMouseButtonState(1));
  clock.now += 1;
  EXPECT_FALSE(win32_screen.getMouseButtonState(3));
  clock.now += 1;
  EXPECT_TRUE(win32_screen.getMouseButtonState(0));
  EXPECT_TRUE(win32_screen.waits.empty());
  // Twice within the interval: the second waits, and a wait that ends in
  // quitting answers not down.
  EXPECT_TRUE(win32_screen.getMouseButtonState(1));
  EXPECT_EQ(win32_screen.waits.size(), 1u);
  win32_screen.quitting = true;
  EXPECT_FALSE(win32_screen.getMouseButtonState(1));
  win32_screen.quitting = false;
  Button(MOUSEEVENTF_LEFTUP);
  Button(MOUSEEVENTF_RIGHTDOWN);
  clock.now += 1;
  EXPECT_FALSE(win32_screen.getMouseButtonState(1));
  clock.now += 1;
  EXPECT_TRUE(win32_screen.getMouseButtonState(3));
  Button(MOUSEEVENTF_RIGHTUP);
  clock.now += 1;
  EXPECT_FALSE(win32_screen.getMouseButtonState(0));
  pump();
}

TEST_F(CursorTest, AGrabCapturesThePointerForTheWindowUntilReleased) {
  win32_screen.grabPointer(window);
  EXPECT_TRUE(KrWin32PointerGrabbed);
  EXPECT_EQ(GetCapture(), window);
  win32_screen.ungrabPointer();
  EXPECT_FALSE(KrWin32PointerGrabbed);
  EXPECT_EQ(GetCapture(), nullptr);
  // Without a window only the flag is set.
  win32_screen.grabPointer();
  EXPECT_TRUE(KrWin32PointerGrabbed);
  EXPECT_EQ(GetCapture(), nullptr);
  win32_screen.ungrabPointer();
}

}  // namespace
