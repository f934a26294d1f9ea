// The screen's own windows on the real (virtual X) screen: snapshots of a
// window painted in known colours, of rectangles of the screen and of one
// the user drags out with real input; the backdrop behind a window, read
// back from the screen's pixels; and the status icon with its popup menu,
// the shell's notifications and a balloon.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/objects/tests/window-stack.h"

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "engine/images/image-bitmap.h"
#include "engine/objects/image.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/win32/backdrop-win32.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/snapshot-win32.h"
#include "engine/win32/status-icon-win32.h"
#include "engine/win32/tests/windowed-stack-win32.h"
#include "engine/win32/tray-icon-win32.h"
#include "engine/win32/window-events-win32.h"

namespace {

constexpr KrRectangle kNoRectangle = {-32768, -32768, 0, 0};
// The painted window: red on its left half, blue on its right.
constexpr int kLeft = 600, kTop = 500, kWidth = 80, kHeight = 60;
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

LRESULT CALLBACK PaintedWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT) return DefWindowProcW(window, message, wparam, lparam);
  PAINTSTRUCT paint;
  HDC context = BeginPaint(window, &paint);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT left = {0, 0, kWidth / 2, kHeight}, right = {kWidth / 2, 0, kWidth, kHeight};
  FillRect(context, &left, red);
  FillRect(context, &right, blue);
  DeleteObject(red);
  DeleteObject(blue);
  EndPaint(window, &paint);
  return 0;
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The screen's pixel as 0xAARRGGBB, opaque.
uint32_t ScreenPixel(int x, int y) {
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, x, y);
  ReleaseDC(nullptr, screen);
  return 0xFF000000 | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// Wine maps windows in its own time: pumps until the screen shows the pixel.
bool WaitForPixel(int x, int y, uint32_t pixel) {
  for (int tries = 0; tries < 100; ++tries) {
    Pump();
    if (ScreenPixel(x, y) == pixel) return true;
    Sleep(20);
  }
  return false;
}

// The stack whose messages the test hears: the default stack, without a
// card, so that they come to it.
class NotingStack : public KrTestWindowStack {
 public:
  // Shown, as far as the window order is concerned.
  KrWindow getWindowIfOpen() override { return getWindow(); }
  KrExecStatus handleMessage(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing) override {
    const std::string message = KrTestText(KrNameGetString(name));
    if (message.rfind("statusIcon", 0) != 0 && message.find("InBackdrop") == std::string::npos &&
        message != "desktopChanged")
      return KrTestWindowStack::handleMessage(kind, name, parameters, passing);
    s_log.push_back(message + KrTestNotedParameter(parameters));
    return kKrExecStatusNormal;
  }
};

class ScreenFeaturesTest : public KrScriptedTreeTest {
 protected:
  static void SetUpTestSuite() {
    KrScriptedTreeTest::SetUpTestSuite();
    KrSecurityAddEventEntropy = KrSecurityNoEventEntropy;
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = PaintedWindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"KrTestPaintedWindow";
    RegisterClassW(&window_class);
    s_painted = CreateWindowExW(0, L"KrTestPaintedWindow", L"painted", WS_POPUP | WS_VISIBLE, kLeft,
                                kTop, kWidth, kHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(s_painted);
    UpdateWindow(s_painted);
  }
  static void TearDownTestSuite() {
    DestroyWindow(s_painted);
    KrScriptedTreeTest::TearDownTestSuite();
  }
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrTheModeHooks = kKrDefaultModeHooks;
    // The painted window is the stack's, which must not make its own.
    stack = add<NotingStack>("Noting", root);
    stack->setWindow(s_painted);
    root->addStack(stack);
    ASSERT_TRUE(win32_screen.open());
    KrTheScreen = &win32_screen;
    KrTheDispatcher = root;
    KrDefaultStack.setObject(stack);
    ASSERT_NE(s_painted, nullptr);
    ASSERT_TRUE(WaitForPixel(kLeft + 1, kTop + 1, kRed));
    s_log.clear();
  }
  void TearDown() override {
    for (KrImage *image : images) stack->removeControl(image);
    KrDefaultStack.clear();
    KrTheDispatcher = nullptr;
    root->removeStack(stack);
    stack->setWindow(nullptr);
    win32_screen.close();
    KrScriptedTreeTest::TearDown();
  }

  std::string log() {
    std::string text;
    for (const std::string &entry : s_log) text += (text.empty() ? "" : "; ") + entry;
    s_log.clear();
    return text;
  }

  // An image of one colour with the id in the stack.
  void addImage(uint32_t id, uint32_t pixel) {
    KrImage *image = add<KrImage>(nullptr, stack);
    image->setId(id);
    stack->appendControl(image);
    images.push_back(image);
    KrImageBitmap *bitmap = nullptr;
    ASSERT_TRUE(KrImageBitmapCreate(16, 16, bitmap));
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 0; x < 16; ++x) KrImageBitmapSetPixel(bitmap, x, y, pixel);
    EXPECT_TRUE(image->setBitmap(bitmap, true));
    KrImageFreeBitmap(bitmap);
  }

  static inline HWND s_painted = nullptr;
  KrWin32Screen win32_screen;
  NotingStack *stack = nullptr;
  std::vector<KrImage *> images;
};

// The bitmap's pixels, each row's colour runs as "colour*count".
std::string Runs(const KrImageBitmap *bitmap) {
  std::string text;
  char buffer[32];
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    if (y > 0) text += " / ";
    for (uint32_t x = 0; x < bitmap->width;) {
      const uint32_t pixel = KrImageBitmapRow(bitmap, y)[x];
      uint32_t count = 0;
      while (x < bitmap->width && KrImageBitmapRow(bitmap, y)[x] == pixel) ++x, ++count;
      snprintf(buffer, sizeof buffer, "%s%08X*%u", text.empty() || text.back() == ' ' ? "" : " ", pixel, count);
      text += buffer;
    }
  }
  return text;
}

std::string RectText(const KrRectangle &r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
         std::to_string(r.height);
}

TEST_F(ScreenFeaturesTest, SnapshotsTakeThePixelsOfTheAreaAsked) {
  const uint32_t id = uint32_t(reinterpret_cast<uintptr_t>(s_painted));
  struct Case {
    const char *what;
    KrRectangle rectangle;
    uint32_t window;
    KrPoint size;
    const char *area;
    const char *pixels;
  };
  const Case kCases[] = {
      {"a rectangle of the screen", {kLeft + 38, kTop + 2, 4, 2}, 0, {0, 0}, "638,502,4,2",
       "FFFF0000*2 FF0000FF*2 / FFFF0000*2 FF0000FF*2"},
      {"a rectangle of the window's client area", {36, 10, 6, 1}, id, {0, 0}, "636,510,6,1",
       "FFFF0000*4 FF0000FF*2"},
      {"the window's whole client area, scaled", kNoRectangle, id, {4, 2}, "600,500,80,60",
       "FFFF0000*2 FF0000FF*2 / FFFF0000*2 FF0000FF*2"},
      {"the window under an empty rectangle's point", {kLeft + 70, kTop + 5, 0, 0}, 0, {2, 1}, "600,500,80,60",
       "FFFF0000*1 FF0000FF*1"},
      {"a rectangle partly off the screen, clipped", {kLeft + 70, kTop + 50, 700, 600}, 0, {0, 0}, "670,550,610,474",
       ""},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    KrRectangle rectangle = c.rectangle;
    const KrPoint *size = c.size.x != 0 ? &c.size : nullptr;
    KrImageBitmap *bitmap = win32_screen.snapshot(rectangle, c.window, nullptr, size);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(RectText(rectangle), c.area);
    if (*c.pixels != 0) {
      EXPECT_EQ(Runs(bitmap), c.pixels);
    } else {
      EXPECT_EQ(bitmap->width, 610u);
      EXPECT_EQ(bitmap->height, 474u);
      // The area's first pixel is the window's bottom right.
      EXPECT_EQ(KrImageBitmapRow(bitmap, 0)[0], kBlue);
      EXPECT_EQ(KrImageBitmapRow(bitmap, 9)[9], kBlue);
    }
    KrImageFreeBitmap(bitmap);
  }
  // The snapshot window went with the snapshot.
  EXPECT_EQ(FindWindowA("KrSnapshotWinClass", nullptr), nullptr);
}

TEST_F(ScreenFeaturesTest, SnapshotsOfNothingAnswerNull) {
  struct Case {
    const char *what;
    KrRectangle rectangle;
    uint32_t window;
  };
  HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  const Case kCases[] = {
      {"a rectangle off every display", {-200, -100, 50, 50}, 0},
      {"a window that is gone", {0, 0, 10, 10}, uint32_t(reinterpret_cast<uintptr_t>(gone))},
      {"an empty rectangle off every display", {-200, -100, 0, 0}, 0},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    KrRectangle rectangle = c.rectangle;
    EXPECT_EQ(win32_screen.snapshot(rectangle, c.window, nullptr, nullptr), nullptr);
  }
  EXPECT_EQ(FindWindowA("KrSnapshotWinClass", nullptr), nullptr);
}

// Real input while the snapshot's own loop runs: a timer of that loop's
// thread plays the steps, one each tick.
struct DragScript {
  std::vector<INPUT> steps;
  size_t next = 0;
};
DragScript *s_drag = nullptr;

void CALLBACK PlayStep(HWND, UINT, UINT_PTR timer, DWORD) {
  if (s_drag == nullptr || s_drag->next >= s_drag->steps.size()) {
    KillTimer(nullptr, timer);
    return;
  }
  SendInput(1, &s_drag->steps[s_drag->next++], sizeof(INPUT));
}

INPUT MouseAt(int x, int y, DWORD flags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return input;
}

INPUT Key(WORD key, bool up) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

TEST_F(ScreenFeaturesTest, TheUserDragsOutTheSnapshot) {
  struct Case {
    const char *what;
    std::vector<INPUT> steps;
    const char *area;  // null when nothing is taken
  };
  const Case kCases[] = {
      {"a drag over the window's middle",
       {MouseAt(kLeft + 36, kTop + 10, 0), MouseAt(kLeft + 36, kTop + 10, MOUSEEVENTF_LEFTDOWN),
        MouseAt(kLeft + 40, kTop + 12, 0), MouseAt(kLeft + 43, kTop + 14, MOUSEEVENTF_LEFTUP)},
       "636,510,8,5"},
      {"a drag of 2 by 2 pixels",
       {MouseAt(kLeft + 10, kTop + 10, 0), MouseAt(kLeft + 10, kTop + 10, MOUSEEVENTF_LEFTDOWN),
        MouseAt(kLeft + 11, kTop + 11, MOUSEEVENTF_LEFTUP)},
       nullptr},
      {"Escape during the drag",
       {MouseAt(kLeft + 10, kTop + 10, 0), MouseAt(kLeft + 10, kTop + 10, MOUSEEVENTF_LEFTDOWN),
        MouseAt(kLeft + 30, kTop + 30, 0), Key(VK_ESCAPE, false), Key(VK_ESCAPE, true),
        MouseAt(kLeft + 30, kTop + 30, MOUSEEVENTF_LEFTUP)},
       nullptr},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    DragScript script = {c.steps};
    s_drag = &script;
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, PlayStep);
    KrRectangle rectangle = kNoRectangle;
    KrImageBitmap *bitmap = win32_screen.snapshot(rectangle, 0, nullptr, nullptr);
    KillTimer(nullptr, timer);
    s_drag = nullptr;
    // A snapshot that Escape ended leaves the drag's release unplayed: play
    // it, or the button stays down for every later program on the display.
    for (; script.next < script.steps.size(); ++script.next)
      if ((script.steps[script.next].type == INPUT_MOUSE &&
           (script.steps[script.next].mi.dwFlags & MOUSEEVENTF_LEFTUP) != 0) ||
          (script.steps[script.next].type == INPUT_KEYBOARD &&
           (script.steps[script.next].ki.dwFlags & KEYEVENTF_KEYUP) != 0))
        SendInput(1, &script.steps[script.next], sizeof(INPUT));
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
    if (c.area == nullptr) {
      EXPECT_EQ(bitmap, nullptr);
      continue;
    }
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(RectText(rectangle), c.area);
    // The band was drawn and erased: the pixels are the window's own.
    EXPECT_EQ(Runs(bitmap), "FFFF0000*4 FF0000FF*4 / FFFF0000*4 FF0000FF*4 / FFFF0000*4 FF0000FF*4 / "
                            "FFFF0000*4 FF0000FF*4 / FFFF0000*4 FF0000FF*4");
    KrImageFreeBitmap(bitmap);
  }
}

HWND OwnWindowOfClass(const char *name) {
  for (HWND window = FindWindowExA(nullptr, nullptr, name, nullptr); window != nullptr;
       window = FindWindowExA(nullptr, window, name, nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) return window;
  }
  return nullptr;
}

// Whether the first window comes before the second in the z-order.
bool IsAbove(HWND upper, HWND lower) {
  for (HWND window = GetWindow(lower, GW_HWNDPREV); window != nullptr; window = GetWindow(window, GW_HWNDPREV))
    if (window == upper) return true;
  return false;
}

// The soft backdrop covers the main display's working area behind the
// stack's window in its colour, and shows once however often it is asked
// for; the hard one's release leaves it alone, and a new colour repaints
// it.
TEST_F(ScreenFeaturesTest, TheBackdropShowsBehindTheStacksInItsColour) {
  KrOpenStacks.add(stack);
  // The backdrop stays in front of the hidden window, which owns it; stack
  // windows, made after the screen's open, come in front of that window,
  // as the painted one, made before, is put here.
  SetWindowPos(win32_screen.getHiddenWindow(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  win32_screen.configureBackdrop({0x2020, 0x8080, 0x4040}, nullptr);
  win32_screen.enableBackdrop();
  HWND backdrop = OwnWindowOfClass("KrBackdropWinClass");
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop, win32_screen.getBackdropWindow());
  EXPECT_TRUE(IsWindowVisible(backdrop));
  EXPECT_EQ(GetWindow(backdrop, GW_OWNER), win32_screen.getHiddenWindow());
  RECT area;
  GetWindowRect(backdrop, &area);
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const LONG shorter = work.bottom - work.top == GetSystemMetrics(SM_CYSCREEN) ? 2 : 0;
  EXPECT_EQ(area.left, work.left);
  EXPECT_EQ(area.top, work.top);
  EXPECT_EQ(area.right, work.right);
  EXPECT_EQ(area.bottom, work.bottom - shorter);
  EXPECT_TRUE(IsAbove(s_painted, backdrop));
  EXPECT_TRUE(WaitForPixel(5, 5, 0xFF208040));

  win32_screen.enableBackdrop();
  win32_screen.disableBackdrop(true);
  EXPECT_EQ(OwnWindowOfClass("KrBackdropWinClass"), backdrop);
  EXPECT_TRUE(IsWindowVisible(backdrop));

  win32_screen.configureBackdrop({0xFFFF, 0xFFFF, 0}, nullptr);
  EXPECT_TRUE(WaitForPixel(5, 5, 0xFFFFFF00));

  win32_screen.disableBackdrop();
  EXPECT_FALSE(IsWindowVisible(backdrop));
  KrOpenStacks.remove(stack);
}

// A press on the backdrop tells the default card which button it was.
TEST_F(ScreenFeaturesTest, PressesOnTheBackdropReachTheDefaultCard) {
  win32_screen.enableBackdrop();
  HWND backdrop = win32_screen.getBackdropWindow();
  ASSERT_NE(backdrop, nullptr);
  SendMessageW(backdrop, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(backdrop, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  SendMessageW(backdrop, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  SendMessageW(backdrop, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(log(), "mouseDownInBackdrop 1; mouseUpInBackdrop 1; mouseDownInBackdrop 2; mouseUpInBackdrop 2");
  win32_screen.close();
  EXPECT_EQ(OwnWindowOfClass("KrBackdropWinClass"), nullptr);
}

// The menu text's lines: tabs for depth, a tag after the bar, "-" for a
// separator and a parenthesis for a disabled item.
TEST_F(ScreenFeaturesTest, TheStatusIconsMenuIsBuiltFromItsText) {
  const std::u16string text = u"Open|open\n\tRecent|recent\n\t\tFirst\n-\n(Quit|quit\n((Both|both";
  HMENU menu = KrWin32StatusIconMenuCreate(text.data(), uint32_t(text.size()));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 4);
  struct Item {
    UINT id;
    const char16_t *label;
    bool separator;
    bool disabled;
    bool submenu;
  };
  const Item kItems[] = {{1, u"Open", false, false, true},
                         {4, u"", true, false, false},
                         {5, u"(Quit", false, true, false},
                         {6, u"((Both", false, false, false}};
  for (int position = 0; position < 4; ++position) {
    const Item &item = kItems[position];
    wchar_t label[32] = {};
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = label;
    info.cch = 32;
    ASSERT_TRUE(GetMenuItemInfoW(menu, UINT(position), TRUE, &info));
    EXPECT_EQ(info.wID, item.id) << position;
    EXPECT_EQ((info.fType & MFT_SEPARATOR) != 0, item.separator) << position;
    EXPECT_EQ((info.fState & MFS_DISABLED) != 0, item.disabled) << position;
    EXPECT_EQ(info.hSubMenu != nullptr, item.submenu) << position;
    if (!item.separator) {
      EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(label)), item.label);
    }
  }
  struct Pick {
    UINT id;
    const char *path;
  };
  // An item without a tag is known by its label.
  const Pick kPicks[] = {{1, "open"}, {2, "open|recent"}, {3, "open|recent|First"}, {5, "quit"}, {6, "both"}};
  for (const Pick &pick : kPicks) {
    KrAutoValue<__KrString> path;
    ASSERT_TRUE(KrWin32MenuItemPath(menu, pick.id, path.out())) << pick.id;
    EXPECT_EQ(KrTestText(path.get()), pick.path);
  }
  KrAutoValue<__KrString> none;
  EXPECT_FALSE(KrWin32MenuItemPath(menu, 7, none.out()));
  KrWin32StatusIconMenuDestroy(menu);
  EXPECT_EQ(KrWin32StatusIconMenuCreate(u"", 0), nullptr);
}

// The icon goes to the shell on the hidden window, with the tip; an id
// that names no image takes it away. A double click's release is no click,
// and a balloon asked for on the icon is taken.
TEST_F(ScreenFeaturesTest, TheStatusIconComesAndGoesWithItsImage) {
  EXPECT_EQ(sizeof(NOTIFYICONDATAW), 976u);
  addImage(1001, 0xFF3060C0);
  KrAutoValue<__KrString> menu(KrTestString("Show|show"));
  KrAutoValue<__KrString> tip(KrTestString("Installer"));
  win32_screen.configureStatusIcon(1001, menu.get(), tip.get());
  if (KrWin32TrayIconWindow() == nullptr) GTEST_SKIP() << "the shell has no notification area here";
  EXPECT_EQ(KrWin32TrayIconWindow(), win32_screen.getHiddenWindow());
  ASSERT_NE(win32_screen.getStatusIconMenu(), nullptr);
  // Configured again, the icon is changed in place.
  win32_screen.configureStatusIcon(1001, nullptr, tip.get());
  EXPECT_EQ(KrWin32TrayIconWindow(), win32_screen.getHiddenWindow());
  EXPECT_EQ(win32_screen.getStatusIconMenu(), nullptr);

  NOTIFYICONDATAW balloon = {};
  balloon.cbSize = sizeof balloon;
  balloon.hWnd = win32_screen.getHiddenWindow();
  balloon.uID = kKrTrayIconId;
  balloon.uFlags = NIF_INFO;
  lstrcpyW(balloon.szInfo, L"Done");
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &balloon));

  HWND hidden = win32_screen.getHiddenWindow();
  for (UINT mouse : {UINT(WM_LBUTTONDBLCLK), UINT(WM_LBUTTONUP), UINT(WM_RBUTTONUP), UINT(WM_USER + 5)})
    SendMessageW(hidden, kKrStatusIconMessage, 1, LPARAM(mouse));
  EXPECT_EQ(log(), "statusIconDoubleClick 1; statusIconClick 2; statusIconClick 3");

  win32_screen.configureStatusIcon(999, nullptr, nullptr);
  EXPECT_EQ(KrWin32TrayIconWindow(), nullptr);
}

// The keys played once the status icon's menu is up, a key a tick, after
// the step asked to run first.
const WORD *s_menu_keys = nullptr;
size_t s_menu_key_count = 0, s_menu_key = 0;
void (*s_before_menu_keys)() = nullptr;

void CALLBACK PlayMenuKey(HWND, UINT, UINT_PTR, DWORD) {
  if (void (*before)() = s_before_menu_keys) {
    s_before_menu_keys = nullptr;
    before();
    return;
  }
  if (s_menu_key >= s_menu_key_count) return;
  INPUT input[2] = {Key(s_menu_keys[s_menu_key], false), Key(s_menu_keys[s_menu_key], true)};
  ++s_menu_key;
  SendInput(2, input, sizeof(INPUT));
}

// A right press on the status icon, whose menu then gets the keys.
template <size_t N>
void PressStatusIcon(KrWin32Screen &screen, const WORD (&keys)[N], void (*before)() = nullptr) {
  s_menu_keys = keys;
  s_menu_key_count = N;
  s_menu_key = 0;
  s_before_menu_keys = before;
  const UINT_PTR timer = SetTimer(nullptr, 0, 200, PlayMenuKey);
  SendMessageW(screen.getHiddenWindow(), kKrStatusIconMessage, 1, LPARAM(WM_RBUTTONDOWN));
  KillTimer(nullptr, timer);
}

// A right press with a menu tells the card the menu opens and shows it; the
// item chosen comes back as its tag path.
TEST_F(ScreenFeaturesTest, TheStatusIconsMenuPickReachesTheDefaultCard) {
  addImage(1002, 0xFF30C060);
  KrAutoValue<__KrString> menu(KrTestString("Open|open\n\tRecent|recent\n-\nQuit|quit"));
  win32_screen.configureStatusIcon(1002, menu.get(), nullptr);
  if (KrWin32TrayIconWindow() == nullptr) GTEST_SKIP() << "the shell has no notification area here";
  // Down to the first item, into its submenu, and the submenu's item chosen.
  const WORD kKeys[] = {VK_DOWN, VK_RIGHT, VK_RETURN};
  PressStatusIcon(win32_screen, kKeys);
  EXPECT_EQ(log(), "statusIconMenuOpening; statusIconMenuPick open|recent");
  win32_screen.configureStatusIcon(0, nullptr, nullptr);
}

KrWin32Screen *s_rebuilt_screen = nullptr;

// The choice is made in the menu that showed, and reaches the card although
// the script replaced that menu meanwhile; a press while it shows opens no
// second menu. The replacement is the icon's menu from then on.
TEST_F(ScreenFeaturesTest, AMenuReplacedWhileItShowsStillDeliversTheChoiceMadeInIt) {
  addImage(1003, 0xFF6030C0);
  KrAutoValue<__KrString> menu(KrTestString("Open|open\nQuit|quit"));
  win32_screen.configureStatusIcon(1003, menu.get(), nullptr);
  if (KrWin32TrayIconWindow() == nullptr) GTEST_SKIP() << "the shell has no notification area here";
  s_rebuilt_screen = &win32_screen;
  const WORD kKeys[] = {VK_DOWN, VK_RETURN};
  PressStatusIcon(win32_screen, kKeys, [] {
    KrAutoValue<__KrString> other(KrTestString("Other|other"));
    s_rebuilt_screen->configureStatusIcon(1003, other.get(), nullptr);
    SendMessageW(s_rebuilt_screen->getHiddenWindow(), kKrStatusIconMessage, 1, LPARAM(WM_RBUTTONDOWN));
  });
  EXPECT_EQ(log(), "statusIconMenuOpening; statusIconMenuPick open");
  KrAutoValue<__KrString> path;
  ASSERT_TRUE(KrWin32MenuItemPath(win32_screen.getStatusIconMenu(), 1, path.out()));
  EXPECT_EQ(KrTestText(path.get()), "other");
  win32_screen.configureStatusIcon(0, nullptr, nullptr);
}

HMENU s_menu_at_close = nullptr;
bool s_menu_lived_through_close = false;

// The screen closing while the icon's menu shows (a script's quit from a
// timer, say) leaves that menu alive until its loop has ended, and then it
// goes; a menu whose screen has gone delivers no choice.
TEST_F(ScreenFeaturesTest, AMenuShowingWhenTheScreenClosesOutlivesTheCloseUntilItsLoopEnds) {
  addImage(1004, 0xFF30A0C0);
  KrAutoValue<__KrString> menu(KrTestString("Open|open\nQuit|quit"));
  win32_screen.configureStatusIcon(1004, menu.get(), nullptr);
  if (KrWin32TrayIconWindow() == nullptr) GTEST_SKIP() << "the shell has no notification area here";
  s_rebuilt_screen = &win32_screen;
  s_menu_at_close = win32_screen.getStatusIconMenu();
  s_menu_lived_through_close = false;
  const WORD kKeys[] = {VK_DOWN, VK_RETURN};
  PressStatusIcon(win32_screen, kKeys, [] {
    ASSERT_TRUE(s_rebuilt_screen->close());
    s_menu_lived_through_close = IsMenu(s_menu_at_close) != 0;
  });
  EXPECT_TRUE(s_menu_lived_through_close);
  EXPECT_FALSE(IsMenu(s_menu_at_close));
  EXPECT_EQ(log(), "statusIconMenuOpening");
  ASSERT_TRUE(win32_screen.open());
}

// The task bar is whichever window has its class: a stand-in here, hidden
// and shown again, and shown again for a backdrop made while it is hidden,
// which then covers the whole display.
TEST_F(ScreenFeaturesTest, TheTaskBarHidesAndShowsAgainForTheBackdrop) {
  WNDCLASSA tray_class = {};
  tray_class.lpfnWndProc = DefWindowProcA;
  tray_class.hInstance = GetModuleHandleW(nullptr);
  tray_class.lpszClassName = "Shell_traywnd";
  RegisterClassA(&tray_class);
  HWND tray = CreateWindowExA(WS_EX_TOOLWINDOW, "Shell_traywnd", "", WS_POPUP | WS_VISIBLE, 0, 1000, 100, 24,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(tray, nullptr);
  ASSERT_EQ(FindWindowA("Shell_traywnd", ""), tray) << "another task bar is in the way";
  win32_screen.hideTaskBar();
  EXPECT_FALSE(IsWindowVisible(tray));
  EXPECT_TRUE(win32_screen.isTaskBarHidden());
  win32_screen.showTaskBar();
  EXPECT_TRUE(IsWindowVisible(tray));

  win32_screen.hideTaskBar();
  win32_screen.enableBackdrop();
  EXPECT_TRUE(IsWindowVisible(tray));
  EXPECT_FALSE(win32_screen.isTaskBarHidden());
  RECT area;
  GetWindowRect(win32_screen.getBackdropWindow(), &area);
  EXPECT_EQ(area.right - area.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(area.bottom - area.top, GetSystemMetrics(SM_CYSCREEN));
  win32_screen.disableBackdrop();
  DestroyWindow(tray);
  UnregisterClassA("Shell_traywnd", GetModuleHandleW(nullptr));
}

}  // namespace
