// Stacks opened in real windows of the Windows screen: the styles each mode
// and decoration gives, the client area a stack rectangle becomes and is
// read back as, the title, showing, hiding and iconifying, a modal stack
// disabling the window behind it, translucency, shapes, and the stack's
// pixels read back from the window after a paint.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/render/tests/layer-fixture.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/images/image-bitmap.h"
#include "engine/objects/image.h"
#include "engine/objects/stack-list.h"
#include "engine/render/visual-effects.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/tests/rectangle-text.h"
#include "engine/win32/bitmap-conversions-win32.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/stack-paint-win32.h"
#include "engine/win32/stack-window-win32.h"
#include "engine/win32/tests/stack-window-picture.h"
#include "engine/win32/system-interface-win32.h"

namespace {

uint32_t Rgb(COLORREF colour) { return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour); }

// The colours of the window's pixels at the points, as "rrggbb ...".
std::string Colours(HWND window, std::initializer_list<POINT> points) {
  HDC dc = GetDC(window);
  std::string text;
  for (const POINT &point : points) {
    char colour[8];
    std::snprintf(colour, sizeof(colour), "%06x", unsigned(Rgb(GetPixel(dc, point.x, point.y))));
    text += (text.empty() ? "" : " ") + std::string(colour);
  }
  ReleaseDC(window, dc);
  return text;
}

// Delivers whatever the windows were sent.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

std::string Text(const RECT &rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right - rect.left) +
         "," + std::to_string(rect.bottom - rect.top);
}

// A stack with see-through parts: its window shows it with per-pixel alpha.
class ClearStack : public KrShownStack {
 public:
  using KrShownStack::KrShownStack;
  bool isOpaque() override { return false; }
};

class StackWindowTest : public KrLayerTest {
 protected:
  void SetUp() override {
    KrLayerTest::SetUp();
    KrSecurityAddEventEntropy = KrSecurityNoEventEntropy;
    ASSERT_TRUE(windows.open());
    saved_hooks = KrTheModeHooks;
    KrTheModeHooks = kKrDefaultModeHooks;
    // A modal stack's wait would hold the test; the screen's part of it is
    // what is tested.
    KrTheModeHooks.allowsModalLoop = [](KrStack *) { return false; };
    KrTheScreen = &windows;
  }
  void TearDown() override {
    for (auto [owner, control] : shown_controls) {
      owner->close();
      owner->getCards()->removeControl(control, true);
      owner->removeControl(control);
      delete control;
    }
    for (KrStack *each : made) {
      each->close();
      each->destroyWindow();
      KrCard *first = each->getCards();
      each->removeCard(first);
      delete first;
      delete each;
    }
    KrOpenStacks.clear();
    KrTopStack.clear();
    KrStaticDefaultStack.clear();
    KrDefaultStack.clear();
    KrTheModeHooks = saved_hooks;
    windows.close();
    KrLayerTest::TearDown();
  }

  // A stack with a card of the colour, not yet open.
  template <typename Stack = KrShownStack>
  Stack *makeStack(KrRectangle rectangle, KrColor colour = {0, 0, 0xFFFF}) {
    auto *made_stack = new Stack(&alive);
    auto *made_card = make<KrCard>();
    made_stack->insertCard(made_card);
    made_stack->setRectangle(rectangle);
    made_card->setRectangle({0, 0, rectangle.width, rectangle.height});
    made_card->setFlag(false, kKrObjectFlagShowBorder);
    KrTestSetColor(made_card, kKrColorBack, colour);
    made.push_back(made_stack);
    return made_stack;
  }
  // A control of the stack's card in one colour.
  KrPaintedControl *addControl(KrStack *to, KrRectangle rectangle, KrColor colour) {
    auto *control = new KrPaintedControl(&alive);
    control->setRectangle(rectangle);
    control->setId(to->newObjectId());
    control->colour = colour;
    to->appendControl(control);
    to->getCards()->appendControl(control);
    shown_controls.push_back({to, control});
    return control;
  }
  static HWND windowOf(KrStack *opened) { return static_cast<HWND>(opened->getWindow()); }
  static void open(KrStack *opening, uint32_t mode, KrStack *owner = nullptr) {
    opening->openWindow(opening->getRectangle(), mode, owner, 0, 0);
    if (HWND window = windowOf(opening)) SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(KrTestStackWindowProc));
    Pump();
  }
  // The whole window painted now.
  static void paint(KrStack *painted) {
    InvalidateRect(windowOf(painted), nullptr, FALSE);
    UpdateWindow(windowOf(painted));
  }

  KrWin32Screen windows;
  KrModeHooks saved_hooks;
  std::vector<KrStack *> made;
  std::vector<std::pair<KrStack *, KrControl *>> shown_controls;
};

TEST_F(StackWindowTest, EachModeAndDecorationGivesItsStyles) {
  struct Case {
    const char *name;
    uint32_t mode;
    bool decorated;
    uint16_t decorations;
    bool resizable;
    DWORD style_on;
    DWORD style_off;
    DWORD ex_on;
    DWORD ex_off;
  };
  const Case kCases[] = {
      {"top level", kKrStackModeTopLevelLocked, false, 0, true, WS_OVERLAPPEDWINDOW, WS_POPUP, 0, WS_EX_TOOLWINDOW},
      {"top level fixed", kKrStackModeTopLevelLocked, false, 0, false, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
       WS_THICKFRAME | WS_MAXIMIZEBOX, 0, WS_EX_TOOLWINDOW},
      {"modeless", kKrStackModeModeless, false, 0, false, WS_POPUP | WS_CAPTION, WS_THICKFRAME | WS_MAXIMIZEBOX,
       WS_EX_TOOLWINDOW, WS_EX_TOPMOST},
      {"palette", kKrStackModePalette, false, 0, true, WS_CAPTION | WS_THICKFRAME, WS_POPUP, WS_EX_TOOLWINDOW, 0},
      // Decorated without the title bit: no tool window caption.
      {"palette untitled", kKrStackModePalette, true, 0x2, false, WS_SYSMENU, WS_CAPTION, 0, WS_EX_TOOLWINDOW},
      {"modal", kKrStackModeModal, false, 0, false, WS_POPUP | WS_CAPTION, WS_THICKFRAME | WS_MINIMIZEBOX,
       WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW, 0},
      {"sheet resizable", kKrStackModeSheet, false, 0, true, WS_POPUP | WS_CAPTION | WS_THICKFRAME, WS_SYSMENU,
       WS_EX_DLGMODALFRAME, 0},
      {"pulldown", kKrStackModePulldown, false, 0, false, WS_POPUP, WS_CAPTION | WS_THICKFRAME,
       WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 0},
      {"popup", kKrStackModePopup, false, 0, false, WS_POPUP, WS_CAPTION, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 0},
      {"option", kKrStackModeOption, false, 0, false, WS_POPUP, WS_CAPTION, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 0},
      {"combo box", kKrStackModeComboBox, false, 0, false, WS_POPUP, WS_CAPTION, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 0},
      // Decorations set to nothing: a borderless tool window, not on top.
      {"no decorations", kKrStackModeTopLevelLocked, true, 0, false, WS_POPUP,
       WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW, WS_EX_TOPMOST},
      {"title and boxes", kKrStackModeTopLevelLocked, true, 0x1 | 0x4 | 0x8, true,
       WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME, WS_POPUP, 0, WS_EX_TOPMOST},
      {"on top", kKrStackModeTopLevelLocked, true, 0x1 | 0x100, false, WS_CAPTION, WS_THICKFRAME, WS_EX_TOPMOST,
       0},
  };
  for (const Case &each : kCases) {
    SCOPED_TRACE(each.name);
    KrStack *shown = makeStack({40, 60, 120, 80});
    shown->setFlag(each.decorated, kKrStackFlagDecorations);
    if (each.decorated) shown->setDecorations(int16_t(each.decorations));
    shown->setFlag(each.resizable, kKrStackFlagResizable);
    open(shown, each.mode);
    HWND window = windowOf(shown);
    ASSERT_NE(window, nullptr);
    const DWORD style = DWORD(GetWindowLongW(window, GWL_STYLE));
    const DWORD ex_style = DWORD(GetWindowLongW(window, GWL_EXSTYLE));
    EXPECT_EQ(style & each.style_on, each.style_on) << std::hex << style;
    EXPECT_EQ(style & each.style_off, 0u) << std::hex << style;
    EXPECT_EQ(ex_style & each.ex_on, each.ex_on) << std::hex << ex_style;
    EXPECT_EQ(ex_style & each.ex_off, 0u) << std::hex << ex_style;
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), LONG_PTR(each.mode));
    shown->close();
  }
}

// The stack rectangle is the client area on the screen; the frame goes
// around it.
TEST_F(StackWindowTest, TheStackRectangleIsTheClientAreaAndReadsBack) {
  KrStack *shown = makeStack({100, 120, 150, 90});
  open(shown, kKrStackModeTopLevelLocked);
  HWND window = windowOf(shown);
  ASSERT_NE(window, nullptr);
  const auto client_on_screen = [&] {
    RECT client;
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&client, origin.x, origin.y);
    return client;
  };
  EXPECT_EQ(Text(client_on_screen()), "100,120,150,90");
  KrRectangle read;
  ASSERT_TRUE(windows.getWindowGeometry(window, read));
  EXPECT_EQ(KrTestRectText(read), "100,120,150,90");
  RECT frame = {100, 120, 250, 210};
  AdjustWindowRectEx(&frame, DWORD(GetWindowLongW(window, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongW(window, GWL_EXSTYLE)));
  RECT outer;
  GetWindowRect(window, &outer);
  EXPECT_EQ(Text(outer), Text(frame));

  windows.setWindowRect(window, {60, 70, 170, 110});
  Pump();
  EXPECT_EQ(Text(client_on_screen()), "60,70,170,110");
  ASSERT_TRUE(windows.getWindowGeometry(window, read));
  EXPECT_EQ(KrTestRectText(read), "60,70,170,110");
  EXPECT_FALSE(windows.getWindowGeometry(nullptr, read));
}

TEST_F(StackWindowTest, TitlesAreUnicodeAndRightToLeftOnesAreMarked) {
  KrStack *shown = makeStack({40, 40, 100, 60});
  open(shown, kKrStackModeTopLevelLocked);
  HWND window = windowOf(shown);
  ASSERT_NE(window, nullptr);
  struct Case {
    const char16_t *title;
    const char16_t *shown;
  };
  const Case kCases[] = {
      {u"Gr\u00FC\u00DFe \u2013 \u03A9", u"Gr\u00FC\u00DFe \u2013 \u03A9"},
      {u"\u05E9\u05DC\u05D5\u05DD", u"\u202B\u05E9\u05DC\u05D5\u05DD"},
  };
  for (const Case &each : kCases) {
    KrAutoValue<__KrString> title;
    ASSERT_TRUE(KrStringCreateWithChars(each.title, uint32_t(std::char_traits<char16_t>::length(each.title)),
                                        title.out()));
    windows.setWindowTitle(window, title.get());
    // Wide text is compared as UTF-16: the host's wchar_t is wider.
    char16_t read[64] = {};
    const int length = GetWindowTextW(window, reinterpret_cast<LPWSTR>(read), 64);
    EXPECT_EQ(std::u16string(read, size_t(length > 0 ? length : 0)), std::u16string(each.shown));
  }
}

TEST_F(StackWindowTest, OpeningClosingAndIconifyingShowAndHideTheWindow) {
  KrStack *shown = makeStack({40, 40, 100, 60});
  open(shown, kKrStackModeTopLevelLocked);
  HWND window = windowOf(shown);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(windows.windowToId(window), uint32_t(reinterpret_cast<uintptr_t>(window)));
  KrWindow back = nullptr;
  ASSERT_TRUE(windows.idToWindow(windows.windowToId(window), back));
  EXPECT_EQ(back, KrWindow(window));
  // Ids widen with their sign, as the system's handles do.
  ASSERT_TRUE(windows.idToWindow(0xFFFF1234u, back));
  EXPECT_EQ(reinterpret_cast<intptr_t>(back), intptr_t(int32_t(0xFFFF1234u)));
  windows.iconifyWindow(window);
  Pump();
  EXPECT_TRUE(IsIconic(window));
  windows.uniconifyWindow(window);
  Pump();
  EXPECT_FALSE(IsIconic(window));
  shown->close();
  Pump();
  EXPECT_FALSE(IsWindowVisible(window));
  shown->destroyWindow();
  EXPECT_FALSE(IsWindow(window));
  // A window the screen did not make is not its to destroy.
  HWND other = CreateWindowExW(0, L"KrWinClassW", L"other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  windows.destroyWindow(other);
  EXPECT_TRUE(IsWindow(other));
  DestroyWindow(other);
}

// Activation on the shared X display is asynchronous: the server's focus
// events reach the windows later as messages, and another window's focus
// change can take the activation away for a while. A window is active once
// they have been delivered; the bound only guards against a hang.
bool WaitUntilActive(HWND window) {
  const DWORD start = GetTickCount();
  while (GetActiveWindow() != window) {
    if (GetTickCount() - start > 5000) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    Pump();
  }
  return true;
}

// A modal dialog disables the window behind it while it is shown.
TEST_F(StackWindowTest, AModalStackDisablesTheWindowBehindItUntilItCloses) {
  KrStack *document = makeStack({40, 40, 200, 150});
  open(document, kKrStackModeTopLevelLocked);
  KrStack *dialog = makeStack({60, 60, 120, 80});
  open(dialog, kKrStackModeModal, document);
  ASSERT_NE(windowOf(dialog), nullptr);
  EXPECT_TRUE(IsWindowVisible(windowOf(dialog)));
  EXPECT_FALSE(IsWindowEnabled(windowOf(document)));
  EXPECT_TRUE(IsWindowEnabled(windowOf(dialog)));
  // Closed while active, it hands the activation to its owner.
  SetForegroundWindow(windowOf(dialog));
  ASSERT_TRUE(WaitUntilActive(windowOf(dialog))) << "active: " << GetActiveWindow();
  dialog->close();
  Pump();
  EXPECT_FALSE(IsWindowVisible(windowOf(dialog)));
  EXPECT_TRUE(IsWindowEnabled(windowOf(document)));
  EXPECT_TRUE(WaitUntilActive(windowOf(document))) << "active: " << GetActiveWindow();
}

TEST_F(StackWindowTest, OpacityMakesTheWindowLayeredWithItsAlpha) {
  KrStack *shown = makeStack({40, 40, 100, 60});
  shown->setWindowOpacity(50);
  open(shown, kKrStackModeTopLevelLocked);
  HWND window = windowOf(shown);
  ASSERT_NE(window, nullptr);
  const auto alpha = [&]() -> int {
    if ((GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED) == 0) return -1;
    BYTE value = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(window, nullptr, &value, &flags) || (flags & LWA_ALPHA) == 0) return -2;
    return value;
  };
  EXPECT_EQ(alpha(), 127);
  windows.setWindowOpacity(window, 200);
  EXPECT_EQ(alpha(), 200);
  windows.setWindowOpacity(window, 255);
  EXPECT_EQ(alpha(), -1);
}

// Whether the first window is above the second.
bool IsAbove(HWND upper, HWND lower) {
  for (HWND each = GetWindow(upper, GW_HWNDNEXT); each != nullptr; each = GetWindow(each, GW_HWNDNEXT))
    if (each == lower) return true;
  return false;
}

// A document raised stays behind the palette listed before it.
TEST_F(StackWindowTest, RaisingADocumentKeepsItBehindAPalette) {
  KrStack *document = makeStack({40, 40, 200, 150});
  open(document, kKrStackModeTopLevelLocked);
  KrStack *palette = makeStack({300, 40, 80, 120});
  open(palette, kKrStackModePalette);
  ASSERT_NE(windowOf(palette), nullptr);
  ASSERT_TRUE(IsAbove(windowOf(palette), windowOf(document)));
  windows.raiseWindow(windowOf(document));
  Pump();
  EXPECT_TRUE(IsAbove(windowOf(palette), windowOf(document)));
  // A palette raised stays in front.
  windows.raiseWindow(windowOf(palette));
  Pump();
  EXPECT_TRUE(IsAbove(windowOf(palette), windowOf(document)));
}

// A stack that is not opaque is a frameless layered window whose pixels
// come from a bitmap of its own.
TEST_F(StackWindowTest, AClearStackIsPresentedFromItsOwnBitmap) {
  KrStack *shown = makeStack<ClearStack>({40, 40, 60, 40}, {0xFFFF, 0, 0});
  open(shown, kKrStackModeTopLevelLocked);
  HWND window = windowOf(shown);
  ASSERT_NE(window, nullptr);
  const DWORD style = DWORD(GetWindowLongW(window, GWL_STYLE));
  EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_THICKFRAME), DWORD(WS_POPUP));
  EXPECT_NE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  KrGRegion *region = nullptr;
  ASSERT_TRUE(KrGRegionCreate(region));
  ASSERT_TRUE(KrGRegionSetRect(region, {0, 0, 60, 40}));
  windows.invalidateWindowRegion(window, region);
  KrGRegionDestroy(region);
  const KrWin32StackWindow *record = KrWin32StackWindowOf(window);
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->layered_bitmap, nullptr);
  EXPECT_EQ(record->layered_width, 60u);
  EXPECT_EQ(record->layered_height, 40u);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(Rgb(GetPixel(screen, 40 + 30, 40 + 20)), 0xFF0000u);
  ReleaseDC(nullptr, screen);
}

// The card's colour and a control's pixels reach the window, and a change
// repainted over the control's area shows at once.
TEST_F(StackWindowTest, TheWindowShowsTheStacksPixelsAndRepaintsAChange) {
  KrStack *shown = makeStack({40, 40, 80, 60}, {0, 0, 0xFFFF});
  KrPaintedControl *control = addControl(shown, {10, 10, 20, 16}, {0xFFFF, 0, 0});
  open(shown, kKrStackModeTopLevelLocked);
  HWND window = windowOf(shown);
  ASSERT_NE(window, nullptr);
  paint(shown);
  EXPECT_EQ(Colours(window, {{50, 40}, {15, 15}, {29, 25}, {30, 26}}), "0000ff ff0000 ff0000 0000ff");
  control->colour = {0, 0xFFFF, 0};
  KrGRegion *region = nullptr;
  ASSERT_TRUE(KrGRegionCreate(region));
  ASSERT_TRUE(KrGRegionSetRect(region, {10, 10, 20, 16}));
  windows.invalidateWindowRegion(window, region);
  KrGRegionDestroy(region);
  EXPECT_EQ(Colours(window, {{15, 15}, {50, 40}}), "00ff00 0000ff");
  RECT left = {};
  EXPECT_FALSE(GetUpdateRect(window, &left, FALSE));
}

// A visual effect's frame is drawn over its region only, with no paint.
TEST_F(StackWindowTest, AnEffectFrameDrawsOnTheWindowOverItsRegion) {
  KrStack *shown = makeStack({40, 40, 80, 60}, {0, 0, 0xFFFF});
  open(shown, kKrStackModeTopLevelLocked);
  HWND window = windowOf(shown);
  ASSERT_NE(window, nullptr);
  paint(shown);
  KrGRegion *region = nullptr;
  ASSERT_TRUE(KrGRegionCreate(region));
  ASSERT_TRUE(KrGRegionSetRect(region, {20, 10, 30, 20}));
  const auto green = [](KrStackSurface *surface, void *) {
    KrGRaster raster;
    KrGIntegerRectangle locked;
    if (!surface->lockPixels({0, 0, 80, 60}, raster, locked)) return;
    for (uint32_t y = 0; y < raster.height; ++y)
      for (uint32_t x = 0; x < raster.width; ++x)
        static_cast<uint32_t *>(raster.pixels)[y * raster.stride / 4 + x] = 0xFF00FF00;
    surface->unlockPixels(locked, raster);
  };
  KrWin32StackWindowUpdateHooks().update_window_with_callback(shown, region, green, nullptr);
  KrGRegionDestroy(region);
  EXPECT_EQ(Colours(window, {{25, 15}, {49, 29}, {50, 30}, {19, 15}}), "00ff00 00ff00 0000ff 0000ff");
}

// Between two windows the area is copied with the ink's operation.
TEST_F(StackWindowTest, CopyAreaBetweenWindowsUsesTheInksOperation) {
  KrStack *from = makeStack({40, 40, 60, 40}, {0, 0, 0xFFFF});
  KrStack *to = makeStack({140, 40, 60, 40}, {0xFFFF, 0, 0});
  open(from, kKrStackModeTopLevelLocked);
  open(to, kKrStackModeTopLevelLocked);
  ASSERT_NE(windowOf(from), nullptr);
  ASSERT_NE(windowOf(to), nullptr);
  paint(from);
  paint(to);
  struct Case {
    uint32_t ink;
    int16_t x;
    const char *pixels;
  };
  // Copy, clear, and "or" of blue onto red.
  const Case kCases[] = {{3, 0, "0000ff"}, {0, 20, "000000"}, {7, 40, "ff00ff"}};
  for (const Case &each : kCases) {
    windows.copyArea(windowOf(from), windowOf(to), 0, 0, 10, 10, each.x, 5, each.ink);
    EXPECT_EQ(Colours(windowOf(to), {{each.x + 4, 9}, {each.x + 4, 30}}), std::string(each.pixels) + " ff0000")
        << each.ink;
  }
}

TEST_F(StackWindowTest, TheSizeLimitsAreTheStacksPlusTheFrame) {
  KrStack *shown = makeStack({40, 40, 150, 100});
  open(shown, kKrStackModeTopLevelLocked);
  HWND window = windowOf(shown);
  ASSERT_NE(window, nullptr);
  shown->setSizeLimits(120, 90, 400, 300);
  RECT client, outer;
  GetClientRect(window, &client);
  GetWindowRect(window, &outer);
  const LONG dx = (outer.right - outer.left) - client.right;
  const LONG dy = (outer.bottom - outer.top) - client.bottom;
  MINMAXINFO info = {};
  KrWin32StackGetMinMaxInfo(window, info);
  EXPECT_EQ(info.ptMinTrackSize.x, 120 + dx);
  EXPECT_EQ(info.ptMinTrackSize.y, 90 + dy);
  EXPECT_EQ(info.ptMaxTrackSize.x, 400 + dx);
  EXPECT_EQ(info.ptMaxTrackSize.y, 300 + dy);
}

// A mask's opaque pixels become the window's shape; none gives no shape.
TEST_F(StackWindowTest, AMaskGivesTheWindowItsShape) {
  KrStack *shown = makeStack({40, 40, 40, 30});
  open(shown, kKrStackModeTopLevelLocked);
  HWND window = windowOf(shown);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(windows.setWindowShape(window, nullptr), nullptr);
  constexpr uint32_t kSide = 10;
  std::vector<uint32_t> pixels(kSide * kSide, 0);
  const KrWin32ShapeMask mask = {kSide, kSide, kSide * 4, reinterpret_cast<const uint8_t *>(pixels.data())};
  HRGN empty = windows.setWindowShape(window, &mask);
  ASSERT_NE(empty, nullptr);
  RECT box;
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  DeleteObject(empty);
  // A square with a hole in the middle of each row from x 4 to 5.
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x) pixels[y * kSide + x] = x == 4 || x == 5 ? 0x00FFFFFF : 0xFF000000;
  HRGN shape = windows.setWindowShape(window, &mask);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(GetRgnBox(shape, &box), COMPLEXREGION);
  EXPECT_EQ(Text(box), "0,0,10,10");
  EXPECT_TRUE(PtInRegion(shape, 3, 9));
  EXPECT_FALSE(PtInRegion(shape, 4, 0));
  EXPECT_TRUE(PtInRegion(shape, 6, 0));
  ASSERT_TRUE(KrWin32RegionSetWindowShape(shape, window));
  HRGN read = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(window, read), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(read, 5, 5));
  DeleteObject(read);
}

// A stack whose windowShape names one of its images shows only where that
// image is not clear, its shape on the client area; without one the window
// is whole again.
TEST_F(StackWindowTest, TheWindowShapeImageShapesTheStacksWindow) {
  KrStack *shaped = makeStack({40, 40, 40, 30});
  KrImageBitmap *bitmap;
  ASSERT_TRUE(KrImageBitmapCreate(40, 30, bitmap));
  KrImageBitmapFill(bitmap, 0xFF00FF00);
  KrImageBitmapFillRect(bitmap, {0, 0, 10, 10}, 0);
  bitmap->has_transparency = true;
  auto *image = new KrImage;
  image->setRectangle({0, 0, 40, 30});
  image->setId(shaped->newObjectId());
  ASSERT_TRUE(image->setBitmap(bitmap));
  KrImageFreeBitmap(bitmap);
  shaped->appendControl(image);
  shaped->getCards()->appendControl(image);
  shown_controls.push_back({shaped, image});
  shaped->setWindowShapeId(image->getId());
  open(shaped, kKrStackModeTopLevelLocked);
  HWND window = windowOf(shaped);
  ASSERT_NE(window, nullptr);
  RECT outer;
  ASSERT_TRUE(GetWindowRect(window, &outer));
  POINT client = {0, 0};
  ASSERT_TRUE(ClientToScreen(window, &client));
  const int dx = client.x - outer.left, dy = client.y - outer.top;
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetWindowRgn(window, shape), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(shape, dx + 5, dy + 5));
  EXPECT_TRUE(PtInRegion(shape, dx + 12, dy + 5));
  EXPECT_TRUE(PtInRegion(shape, dx + 39, dy + 29));
  EXPECT_FALSE(PtInRegion(shape, dx + 40, dy + 29));
  shaped->setWindowShapeId(0);
  windows.syncWindow(window, shaped);
  EXPECT_EQ(GetWindowRgn(window, shape), ERROR);
  DeleteObject(shape);
}

// A 4 × 3 shape, clear in its first column and its last row, one inner
// pixel of the alpha.
std::vector<uint32_t> ShapePixels(uint32_t inner_alpha) {
  std::vector<uint32_t> pixels(12, 0xFF00FF00);
  for (uint32_t y = 0; y < 3; ++y) pixels[y * 4] = 0;
  for (uint32_t x = 0; x < 4; ++x) pixels[8 + x] = 0;
  pixels[5] = inner_alpha << 24;
  return pixels;
}

// An image of the pixels at their size, a control of the stack only (not
// of its card, so that it is not drawn); the caller deletes it.
KrImage *AddShapeImage(KrStack *to, uint32_t width, uint32_t height, const std::vector<uint32_t> &pixels) {
  KrImageBitmap *bitmap;
  EXPECT_TRUE(KrImageBitmapCreate(width, height, bitmap));
  std::memcpy(bitmap->pixels, pixels.data(), pixels.size() * 4);
  KrImageBitmapCheckTransparency(bitmap);
  auto *image = new KrImage;
  image->setRectangle({0, 0, uint16_t(width), uint16_t(height)});
  image->setId(to->newObjectId());
  EXPECT_TRUE(image->setBitmap(bitmap));
  KrImageFreeBitmap(bitmap);
  to->appendControl(image);
  return image;
}

TEST_F(StackWindowTest, AnImagesWindowMaskIsARegionBytesOrNothing) {
  KrStack *holder = makeStack({0, 0, 10, 10});
  KrImage *shaped = AddShapeImage(holder, 4, 3, ShapePixels(255));
  KrWin32WindowMaskHolder mask = KrWin32CreateWindowMask(windows, *shaped, {4, 3});
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->flags & kKrWindowMaskIsRegion, kKrWindowMaskIsRegion);
  EXPECT_TRUE(mask->bytes.empty());
  HRGN region = static_cast<HRGN>(mask->region);
  RECT box;
  ASSERT_NE(GetRgnBox(region, &box), ERROR);
  EXPECT_EQ(Text(box), "1,0,3,2");
  EXPECT_TRUE(PtInRegion(region, 1, 1));
  EXPECT_FALSE(PtInRegion(region, 0, 1));
  EXPECT_FALSE(PtInRegion(region, 2, 2));

  KrImage *translucent = AddShapeImage(holder, 4, 3, ShapePixels(128));
  mask = KrWin32CreateWindowMask(windows, *translucent, {4, 3});
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->flags & kKrWindowMaskIsRegion, 0);
  EXPECT_EQ(mask->region, nullptr);
  EXPECT_EQ(mask->stride, 4u);
  const std::vector<uint8_t> bytes = {0, 255, 255, 255, 0, 128, 255, 255, 0, 0, 0, 0};
  EXPECT_EQ(mask->bytes, bytes);
  // At twice the size, rendered there.
  mask = KrWin32CreateWindowMask(windows, *translucent, {8, 6});
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->width, 8u);
  EXPECT_EQ(mask->stride, 8u);

  KrImage *opaque = AddShapeImage(holder, 4, 3, std::vector<uint32_t>(12, 0xFF123456));
  EXPECT_EQ(KrWin32CreateWindowMask(windows, *opaque, {4, 3}), nullptr);
  for (KrImage *image : {shaped, translucent, opaque}) {
    holder->removeControl(image);
    delete image;
  }
}

TEST_F(StackWindowTest, AnImagesDragBitmapSuitsTheRunningSystem) {
  KrStack *holder = makeStack({0, 0, 10, 10});
  KrImage *image = AddShapeImage(holder, 2, 1, {0xFF204060, 0x00000000});
  const uint32_t saved = KrWindowsVersion;
  std::vector<uint8_t> data;
  KrWindowsVersion = 0x601;
  ASSERT_TRUE(KrImageToDragBitmap(*image, data));
  ASSERT_EQ(data.size(), 108u + 8);
  EXPECT_EQ(data[0], 108);
  KrWindowsVersion = 0x500;
  ASSERT_TRUE(KrImageToDragBitmap(*image, data));
  KrWindowsVersion = saved;
  ASSERT_EQ(data.size(), 40u + 8);
  const uint32_t keyed[] = {0x204060, 0x010101};
  EXPECT_EQ(std::memcmp(data.data() + 40, keyed, 8), 0);
  holder->removeControl(image);
  delete image;
}

// A stack drawn into its own bitmap takes the alpha of a translucent shape
// image over what it draws: opaque, half and clear parts of a red card.
TEST_F(StackWindowTest, ATranslucentShapeImageGivesTheLayeredBitmapItsAlpha) {
  KrStack *shaped = makeStack<ClearStack>({40, 40, 40, 30}, {0xFFFF, 0, 0});
  std::vector<uint32_t> pixels(40 * 30, 0xFF00FF00);
  for (uint32_t y = 0; y < 30; ++y)
    for (uint32_t x = 0; x < 20; ++x) pixels[y * 40 + x] = x < 10 && y < 10 ? 0 : 0x8000FF00;
  KrImage *image = AddShapeImage(shaped, 40, 30, pixels);
  shaped->setWindowShapeId(image->getId());
  open(shaped, kKrStackModeTopLevelLocked);
  HWND window = windowOf(shaped);
  ASSERT_NE(window, nullptr);
  KrGRegion *region = nullptr;
  ASSERT_TRUE(KrGRegionCreate(region));
  ASSERT_TRUE(KrGRegionSetRect(region, {0, 0, 40, 30}));
  windows.invalidateWindowRegion(window, region);
  const KrWin32StackWindow *record = KrWin32StackWindowOf(window);
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->layered_bits, nullptr);
  ASSERT_EQ(record->layered_width, 40u);
  const auto *bits = static_cast<const uint32_t *>(record->layered_bits);
  EXPECT_EQ(bits[20 * 40 + 30], 0xFFFF0000u);
  EXPECT_EQ(bits[20 * 40 + 15], 0x80800000u);
  EXPECT_EQ(bits[5 * 40 + 5], 0u);
  // Drawn again over part of it, the mask is not applied twice.
  ASSERT_TRUE(KrGRegionSetRect(region, {10, 15, 5, 5}));
  windows.invalidateWindowRegion(window, region);
  KrGRegionDestroy(region);
  EXPECT_EQ(bits[16 * 40 + 12], 0x80800000u);
  EXPECT_EQ(bits[20 * 40 + 15], 0x80800000u);
  shaped->close();
  shaped->removeControl(image);
  delete image;
}

// An embedded engine's stack windows belong to the host's window, which is
// disabled while any of them shows.
HWND s_host_window = nullptr;

TEST_F(StackWindowTest, AHostWindowIsDisabledWhileStackWindowsShow) {
  s_host_window = CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 0, 0, 60, 60, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(s_host_window, nullptr);
  windows.setHostWindowProvider([] { return s_host_window; });
  KrStack *first = makeStack({40, 40, 80, 60});
  KrStack *second = makeStack({140, 40, 80, 60});
  open(first, kKrStackModeTopLevelLocked);
  EXPECT_FALSE(IsWindowEnabled(s_host_window));
  EXPECT_EQ(HWND(GetWindowLongPtrW(windowOf(first), GWLP_HWNDPARENT)), s_host_window);
  open(second, kKrStackModeTopLevelLocked);
  first->close();
  Pump();
  EXPECT_FALSE(IsWindowEnabled(s_host_window));
  second->close();
  Pump();
  EXPECT_TRUE(IsWindowEnabled(s_host_window));
  // Shown again, the count starts afresh.
  open(first, kKrStackModeTopLevelLocked);
  EXPECT_FALSE(IsWindowEnabled(s_host_window));
  first->close();
  Pump();
  EXPECT_TRUE(IsWindowEnabled(s_host_window));
  windows.setHostWindowProvider(nullptr);
  // The host takes the windows it owns with it.
  first->destroyWindow();
  second->destroyWindow();
  DestroyWindow(s_host_window);
}

}  // namespace
