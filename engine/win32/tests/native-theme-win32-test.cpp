// The Windows theme over the system's UxTheme: what it answers with and
// without a visual style, its menu colours from the registry, its tooltip
// look by Windows version, and its parts drawn into an engine context
// against the same parts drawn by UxTheme itself into a bitmap.
#include <windows.h>
#include <uxtheme.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/control.h"
#include "engine/objects/scrollbar.h"
#include "engine/render/drawing-context.h"
#include "engine/render/graphics-context.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/system.h"
#include "engine/runtime/system-interface.h"
#include "engine/runtime/theme-layout.h"
#include "engine/win32/native-theme.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/tests/wine-style-win32.h"
#include "foundation/string.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// What UxTheme itself gives, to check the theme against.
struct System {
  // GetModuleHandleA finds only a module already in the process and adds no reference, so a System
  // has to be built after UxTheme is loaded. SetUpTestSuite runs before any test object exists,
  // which keeps that order for the member in ThemeDrawingTest too.
  HMODULE library = GetModuleHandleA("UxTheme.dll");
  // F is the whole function pointer type, WINAPI included. A wrong calling convention or argument
  // list here would compile and fail only when called.
  template <typename F>
  F get(const char *name) {
    return reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(library, name)));
  }
  // With a null window the data is tied to no window. The result is null when the active style has
  // no such class, or when there is no style at all; any other handle must go back through close.
  HTHEME open(const wchar_t *name) { return get<HTHEME(WINAPI *)(HWND, LPCWSTR)>("OpenThemeData")(nullptr, name); }
  void close(HTHEME data) { get<HRESULT(WINAPI *)(HTHEME)>("CloseThemeData")(data); }
};

// Gives each test its own loaded theme and makes it the engine's current one. Tests may change the
// global theme and Windows version freely, because TearDown puts both back.
class NativeThemeTest : public KrFoundationTest {
 protected:
  // Runs once for each fixture class that uses it, before the first test's SetUp, so the system
  // and screen are in place before any theme is created.
  static void SetUpTestSuite() {
    KrTheSystem = KrSystemInterfaceCreate();
    ASSERT_TRUE(KrTheSystem->initialize());
    KrTheScreen = KrHeadlessScreenGet();
    LoadUxThemeWithWineStyle();
  }
  void SetUp() override {
    saved_version = KrWindowsVersion;
    theme = KrWin32ThemeCreate();
    ASSERT_NE(theme, nullptr);
    // The result is kept and not asserted: a machine without a visual style is a valid case, and
    // tests compare against this value or skip on it.
    loaded = theme->load();
    KrCurrentTheme = theme;
    KrTheDrawingServices.draw_theme_part = KrWin32ThemeDrawMark;
  }
  void TearDown() override {
    // Cleared before the delete, so the global never points at a freed theme.
    KrCurrentTheme = nullptr;
    theme->unload();
    delete theme;
    KrWindowsVersion = saved_version;
    KrFoundationTest::TearDown();
  }
  // Asks UxTheme directly and not the theme, so it can serve as the expected value for what the
  // theme reports.
  bool styled() {
    System system;
    HTHEME data = system.open(L"Button");
    if (data != nullptr) system.close(data);
    return data != nullptr;
  }

  KrTheme *theme = nullptr;
  bool loaded = false;
  uint32_t saved_version = 0;
};

TEST_F(NativeThemeTest, LoadsWhenTheSystemHasButtonThemeData) {
  EXPECT_EQ(loaded, styled());
  EXPECT_EQ(theme->getThemeId(), kKrThemeKindNative);
  EXPECT_EQ(theme->getLookAndFeel(), 5);
  EXPECT_EQ(theme->isWidgetSupported(3), styled());
  EXPECT_FALSE(theme->isWidgetSupported(1)) << "a type no class draws";
  theme->unload();
  EXPECT_FALSE(theme->isWidgetSupported(3)) << "nothing is open once unloaded";
  // Loading again must give the first answer, and it leaves the theme as TearDown expects to find
  // it.
  EXPECT_EQ(theme->load(), loaded);
}

TEST_F(NativeThemeTest, OpeningTheEngineMakesItCurrentWhenItLoads) {
  // SetUp already made a theme current. Without this reset the check below could pass on that one,
  // whatever KrThemeOpen did.
  KrCurrentTheme = nullptr;
  // Starts from a value other than 5, so that finding 5 afterwards shows the opening wrote it,
  // whether or not a style loaded.
  KrLookAndFeel = 2;
  KrThePlatformThemeCreate = KrWin32ThemeCreate;
  KrThemeOpen();
  EXPECT_EQ(KrCurrentTheme != nullptr, loaded);
  EXPECT_EQ(KrLookAndFeel, 5);
  KrThemeClose();
  // The fixture's own theme is a separate object still held in its member, so TearDown deletes
  // that one as usual.
  EXPECT_EQ(KrCurrentTheme, nullptr);
  KrThePlatformThemeCreate = nullptr;
}

TEST_F(NativeThemeTest, AnswersItsMeasuresAndFeatures) {
  // The position in the table is the metric's code: code 1 must answer 12, code 5 must answer -1
  // and code 12 must answer 20.
  const int32_t kMetrics[] = {-1, 12, 11, 2, 2, -1, 0, 0, 0, 0, 0, 0, 20};
  for (uint32_t code = 0; code < std::size(kMetrics); ++code) EXPECT_EQ(theme->getMetric(code), kMetrics[code]);
  EXPECT_TRUE(theme->hasFeature(0));
  EXPECT_FALSE(theme->hasFeature(2));
  EXPECT_EQ(theme->getThemeRecordSize(), 48u);
}

// Keeps three outcomes apart: a refused request reads "failed", an accepted one without a colour
// reads as an empty string, and otherwise the colour's text comes back. The string handed out is
// released here.
std::string MenuColor(KrTheme *theme, uint32_t request, uint32_t index) {
  __KrString *color = nullptr;
  if (!theme->getMenuColor(request, index, color)) return "failed";
  std::string text = KrTestText(color);
  KrValueRelease(color);
  return text;
}

TEST_F(NativeThemeTest, MenuColorsAreTheRegistrysWithCommas) {
  const wchar_t *kNames[] = {L"MenuText", L"MenuHilight", L"Menu", L"ButtonShadow"};
  const char *kDefaults[] = {"0,0,0", "255,0,0", "255,255,0", "155,155,155"};
  for (uint32_t i = 0; i < std::size(kNames); ++i) {
    char stored[64] = "";
    // RegGetValueA reads this as the buffer's size and overwrites it with the size of the value,
    // so it has to be set afresh on each pass.
    DWORD size = sizeof stored;
    std::string expected = kDefaults[i];
    // The name is narrowed one character at a time, which is right only because these names are
    // ASCII. A missing value, one of another type or an empty one leaves the default expected; a
    // stored "255 0 0" becomes "255,0,0".
    if (RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\Colors", std::string(kNames[i], kNames[i] + wcslen(kNames[i])).c_str(),
                     RRF_RT_REG_SZ, nullptr, stored, &size) == ERROR_SUCCESS &&
        stored[0] != 0) {
      expected = stored;
      for (char &c : expected)
        if (c == ' ') c = ',';
    }
    EXPECT_EQ(MenuColor(theme, 60, i), expected) << i;
  }
  EXPECT_EQ(MenuColor(theme, 59, 0), "") << "another kind of request";
  // Only indexes 0 to 3 have a colour. The next one still succeeds, with empty text.
  EXPECT_EQ(MenuColor(theme, 60, 4), "");
}

TEST_F(NativeThemeTest, MenuColorsWithoutTheRegistryAreTheDefaults) {
  // Swapped before the second theme is created and loaded, so nothing that theme does can reach
  // the registry through the real system interface.
  KrTheSystem = KrSystemNone();
  KrTheme *bare = KrWin32ThemeCreate();
  static_cast<void>(bare->load());
  EXPECT_EQ(MenuColor(bare, 60, 0), "0,0,0");
  EXPECT_EQ(MenuColor(bare, 60, 1), "255,0,0");
  EXPECT_EQ(MenuColor(bare, 60, 2), "255,255,0");
  EXPECT_EQ(MenuColor(bare, 60, 3), "155,155,155");
  bare->unload();
  delete bare;
  KrTheSystem = KrSystemInterfaceCreate();
}

TEST_F(NativeThemeTest, TheTooltipLookFollowsTheWindowsVersion) {
  struct Case {
    uint32_t version;
    int32_t style;
  };
  // The cases stand on both sides of each step: below 0x500 the style is 0, from 0x500 it is 2,
  // and from 0x600 it is 3.
  for (const Case &c : {Case{0x400, 0}, Case{0x500, 2}, Case{0x501, 2}, Case{0x600, 3}, Case{0xA00, 3}}) {
    KrWindowsVersion = c.version;
    EXPECT_EQ(theme->getTooltipStyle(), c.style) << std::hex << c.version;
  }
  // A window region belongs to a real window, so one is made, but it is never shown.
  HWND window = CreateWindowExW(0, L"STATIC", L"tip", WS_POPUP, 0, 0, 80, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  KrWindowsVersion = 0x501;
  KrGraphicsContext context(20, 20, true);
  EXPECT_FALSE(theme->applyTooltipShape(window, {0, 0, 80, 20}));
  EXPECT_FALSE(theme->drawTooltipBackground(&context, {0, 0, 20, 20}));
  // GetWindowRgn copies into a region that must already exist, and returns ERROR when the window
  // has none. The copy stays the test's own and is deleted below.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(window, region), ERROR) << "no shape before Windows 6.0";
  KrWindowsVersion = 0x600;
  EXPECT_EQ(theme->applyTooltipShape(window, {0, 0, 80, 20}), loaded && styled());
  DeleteObject(region);
  DestroyWindow(window);
}

// A part drawn through the theme into an engine context over white, and
// the reference UxTheme draws itself over white into a bitmap.
class ThemeDrawingTest : public NativeThemeTest {
 protected:
  static constexpr int32_t kWidth = 64, kHeight = 64;
  void SetUp() override {
    NativeThemeTest::SetUp();
    // The skip leaves SetUp here, before any GDI object is made, yet TearDown still runs. That is
    // why TearDown tests dc for null.
    if (!loaded) GTEST_SKIP() << "no visual style is active";
    // Both pictures start white, so pixels that neither side paints compare equal.
    drawn.assign(kWidth * kHeight, 0xFFFFFFFF);
    BITMAPINFO info = {};
    // The negative height makes the bitmap top-down. With 32 bits a pixel there is no row padding
    // either, so pixel (x, y) is at y * 64 + x in both pictures.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    previous = SelectObject(dc, bitmap);
    std::memset(bits, 0xFF, kWidth * kHeight * 4);
  }
  void TearDown() override {
    if (dc != nullptr) {
      // GDI does not delete a bitmap properly while it is selected into a DC, so the previous
      // object goes back first.
      SelectObject(dc, previous);
      DeleteObject(bitmap);
      DeleteDC(dc);
      for (HTHEME data : opened) system.close(data);
    }
    NativeThemeTest::TearDown();
  }
  bool draw(const KrThemeWidgetRecord &record, KrRectangle rectangle) {
    // The context paints straight into drawn with rows of 256 bytes, so several calls in one test
    // add to the same picture.
    KrGraphicsContext context(kWidth, kHeight, kWidth * 4, drawn.data(), true);
    return theme->drawWidget(&context, record, rectangle);
  }
  // Takes edges where draw takes a size: {4, 4, 50, 24} there is {4, 4, 54, 28} here. A failed
  // assertion leaves only this helper, and the test goes on.
  void reference(const wchar_t *theme_class, int part, int state, RECT rectangle, const RECT *clip = nullptr) {
    HTHEME data = system.open(theme_class);
    ASSERT_NE(data, nullptr);
    opened.push_back(data);
    system.get<HRESULT(WINAPI *)(HTHEME, HDC, int, int, const RECT *, const RECT *)>("DrawThemeBackground")(
        data, dc, part, state, &rectangle, clip);
    // GDI may batch its drawing, so it is flushed before the bitmap's memory is read directly.
    GdiFlush();
  }
  // The part of the rectangle left inside the borders, as UxTheme measures it. The handle joins
  // opened and is closed in TearDown.
  RECT content(const wchar_t *theme_class, int part, int state, RECT rectangle) {
    HTHEME data = system.open(theme_class);
    opened.push_back(data);
    RECT inside = rectangle;
    system.get<HRESULT(WINAPI *)(HTHEME, HDC, int, int, const RECT *, RECT *)>("GetThemeBackgroundContentRect")(
        data, dc, part, state, &rectangle, &inside);
    return inside;
  }
  // How many pixels differ by more than a rounding step in some channel,
  // outside the rows from skip_top to skip_bottom.
  int32_t differences(int32_t skip_top = 0, int32_t skip_bottom = 0) const {
    const uint32_t *reference = static_cast<const uint32_t *>(bits);
    int32_t count = 0;
    for (int32_t i = 0; i < kWidth * kHeight; ++i)
      for (int shift : {0, 8, 16})
        if (i / kWidth >= skip_top && i / kWidth < skip_bottom) {
          // Rows from skip_top up to but not including skip_bottom are passed over. The defaults 0
          // and 0 skip nothing, as no row is below 0.
          break;
        } else
        if (std::abs(int((drawn[i] >> shift) & 0xFF) - int((reference[i] >> shift) & 0xFF)) > 2) {
          // A pixel counts once, however many channels differ: 0x80 against 0x82 passes, against
          // 0x83 it counts. The top byte is never compared.
          ++count;
          break;
        }
    return count;
  }
  bool blank() const {
    for (uint32_t pixel : drawn)
      if ((pixel & 0xFFFFFF) != 0xFFFFFF) return false;
    return true;
  }

  std::vector<uint32_t> drawn;
  System system;
  std::vector<HTHEME> opened;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  void *bits = nullptr;
};

TEST_F(ThemeDrawingTest, APushButtonIsTheSystemsButton) {
  ASSERT_TRUE(draw({3, 0, 0, 0, nullptr, nullptr}, {4, 4, 50, 24}));
  // Makes sure something was painted, so that the comparison below cannot succeed on two white
  // pictures.
  EXPECT_FALSE(blank());
  reference(L"Button", 1, 1, {4, 4, 54, 28});
  EXPECT_EQ(differences(), 0);
}

TEST_F(ThemeDrawingTest, APressedDefaultButtonTakesItsState) {
  // Both state bits are set, and the reference is the pressed state 3: pressed wins over default.
  ASSERT_TRUE(draw({3, 0x2 | 0x10, 0, 0, nullptr, nullptr}, {4, 4, 50, 24}));
  reference(L"Button", 1, 3, {4, 4, 54, 28});
  EXPECT_EQ(differences(), 0);
}

TEST_F(ThemeDrawingTest, AProgressBarFillsHalfItsContent) {
  KrScrollbarValues values = {0, 50, 100, 0, 0, 0};
  ASSERT_TRUE(draw({kKrThemePartProgressBar, 0, 0, kKrThemeDataRange, &values, nullptr}, {2, 10, 60, 16}));
  const RECT bar = {2, 10, 62, 26};
  reference(L"Progress", 1, 1, bar);
  const RECT inside = content(L"Progress", 1, 1, bar);
  // The fill is measured on the content, not on the whole bar. With 50 in a range of 0 to 100 it
  // takes half the width, rounded down: 57 pixels of content would give 28.
  reference(L"Progress", 3, 1, {inside.left, inside.top, inside.left + (inside.right - inside.left) / 2, inside.bottom});
  EXPECT_EQ(differences(), 0);
}

TEST_F(ThemeDrawingTest, AProgressBarWithAnEmptyRangeHasNoFill) {
  // Start and end are equal, so there is no span to take a fraction of. The bar must still be
  // drawn, only without a fill.
  KrScrollbarValues values = {40, 40, 40, 0, 0, 0};
  ASSERT_TRUE(draw({kKrThemePartProgressBar, 0, 0, kKrThemeDataRange, &values, nullptr}, {2, 10, 60, 16}));
  reference(L"Progress", 1, 1, {2, 10, 62, 26});
  EXPECT_EQ(differences(), 0);
}

TEST_F(ThemeDrawingTest, AVerticalScrollbarDrawsItsArrowsTrackAndThumb) {
  KrScrollbarValues values = {0, 0, 100, 50, 0, 0};
  const KrThemeWidgetRecord record = {kKrThemePartScrollbar, 0, 0x4000, kKrThemeDataRange, &values, nullptr};
  ASSERT_TRUE(draw(record, {0, 0, 16, 64}));
  KrRectangle thumb = {0, 0, 0, 0};
  // The thumb is asked for through a copy, so the record used for drawing and for the hit tests
  // below still names the whole scrollbar.
  KrThemeWidgetRecord asked = record;
  asked.sub_part = kKrThemePieceThumb;
  ASSERT_TRUE(theme->getWidgetRect(asked, 10, {0, 0, 16, 64}, thumb));
  ASSERT_GT(thumb.height, 0);
  EXPECT_EQ(thumb.y, 16) << "the thumb starts after the arrow at value 0";
  reference(L"Scrollbar", 1, 1, {0, 0, 16, 16});
  reference(L"Scrollbar", 1, 5, {0, 48, 16, 64});
  // At value 0 the thumb touches the upper arrow, so track shows only below it, down to the lower
  // arrow at 48. A thumb 20 high would end at 36 and leave 12 rows; one that fills the space
  // leaves none, and nothing is drawn.
  const KrRectangle track_after = {0, int16_t(thumb.y + thumb.height), 16, uint16_t(48 - thumb.y - thumb.height)};
  reference(L"Scrollbar", 3, 1, {0, thumb.y, 16, thumb.y + thumb.height});
  if (track_after.height != 0) reference(L"Scrollbar", 7, 1, {0, track_after.y, 16, 48});
  // The gripper is the theme's own detail over the thumb: only the arrows
  // and the track are compared pixel for pixel.
  EXPECT_EQ(differences(thumb.y, thumb.y + thumb.height), 0);
  // The points fall in the upper arrow (rows 0 to 15), the lower arrow (48 to 63) and just inside
  // the thumb, and each must answer with its own code.
  EXPECT_EQ(theme->hitTestWidget(record, 8, 4, {0, 0, 16, 64}), 2u);
  EXPECT_EQ(theme->hitTestWidget(record, 8, 60, {0, 0, 16, 64}), 3u);
  EXPECT_EQ(theme->hitTestWidget(record, 8, thumb.y + 1, {0, 0, 16, 64}), 6u);
}

TEST_F(ThemeDrawingTest, AnEditBoxShowsOnlyItsFrame) {
  ASSERT_TRUE(draw({11, 0, 0, 0, nullptr, nullptr}, {4, 4, 50, 20}));
  reference(L"Edit", 1, 1, {4, 4, 54, 24});
  const RECT inside = content(L"Edit", 1, 1, {4, 4, 54, 24});
  // This local hides the fixture's System member of the same name, so reference and content are
  // called before it.
  const uint32_t *system = static_cast<const uint32_t *>(bits);
  int32_t frame_differences = 0, painted_inside = 0;
  for (int32_t y = 4; y < 24; ++y)
    for (int32_t x = 4; x < 54; ++x) {
      // The interior is drawn in by a pixel on each side. Pixels between it and the outer left
      // column and top row count in neither total.
      const bool interior = x > inside.left && x < inside.right - 1 && y > inside.top && y < inside.bottom - 1;
      const uint32_t pixel = drawn[y * kWidth + x] & 0xFFFFFF;
      if (interior)
        painted_inside += pixel != 0xFFFFFF;
      else if (x == 4 || y == 4)
        frame_differences += pixel != (system[y * kWidth + x] & 0xFFFFFF);
    }
  EXPECT_EQ(painted_inside, 0) << "the text area is the field's own";
  EXPECT_EQ(frame_differences, 0);
}

TEST_F(ThemeDrawingTest, TheTooltipBackgroundIsTheSystemsFromWindows6) {
  // Forces the newer look whatever Windows the test runs on; TearDown restores the real version.
  KrWindowsVersion = 0x600;
  KrGraphicsContext context(kWidth, kHeight, kWidth * 4, drawn.data(), true);
  ASSERT_TRUE(theme->drawTooltipBackground(&context, {2, 2, 60, 30}));
  reference(L"Tooltip", 1, 1, {2, 2, 62, 32});
  EXPECT_EQ(differences(), 0);
}

TEST_F(ThemeDrawingTest, ASliderDrawsItsThumbAtItsValue) {
  KrScrollbarValues values = {0, 100, 100, 0, 0, 0};
  const KrThemeWidgetRecord record = {kKrThemePartSlider, 0, 0, kKrThemeDataRange, &values, nullptr};
  ASSERT_TRUE(draw(record, {0, 20, 64, 24}));
  KrRectangle thumb = {0, 0, 0, 0};
  KrThemeWidgetRecord asked = record;
  asked.sub_part = kKrThemePieceThumb;
  ASSERT_TRUE(theme->getWidgetRect(asked, 10, {0, 20, 64, 24}, thumb));
  ASSERT_GT(thumb.width, 0);
  // The thumb's far edge, not its near one, meets the end of the 64 pixel track, so the thumb
  // stays wholly inside at the maximum.
  EXPECT_EQ(thumb.x + thumb.width, 64) << "at the maximum the thumb ends at the right";
  EXPECT_EQ(theme->hitTestWidget(record, int16_t(thumb.x + 1), int16_t(thumb.y + 1), {0, 20, 64, 24}), 6u);
  // With the thumb at the right end, a point near the left lies on the track before it, which
  // answers 4 and not 6.
  EXPECT_EQ(theme->hitTestWidget(record, 2, 30, {0, 20, 64, 24}), 4u);
}

}  // namespace
