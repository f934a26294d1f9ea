// The Windows screen on the real (virtual X) screen: its open and close with
// the window classes, the hidden window and the settings read from the
// system and the registry; the display list and the logical/screen
// conversions at 96 DPI and at higher ones; beeps, features and font files;
// and the GDI bitmaps made from images and from GDI drawing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/images/image-bitmap.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/upper-layers-stand-in.h"
#include "engine/runtime/tooltip.h"
#include "engine/win32/printer-gdi-win32.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/window-events-win32.h"
#include "foundation/name.h"
#include "foundation/tests/foundation-fixture.h"
#include "graphics/image.h"
#include "graphics/text.h"

namespace {

// A screen whose system DPI a test sets, as a scaled display would have it.
class ScaledScreen : public KrWin32Screen {
 public:
  // Writes the screen's own DPI fields directly, so a test can ask for conversions at any scale
  // without opening the screen. The values count from the next conversion on, so one screen can
  // serve a whole table of cases.
  void setDpi(uint32_t x, uint32_t y) {
    m_dpi_x = x;
    m_dpi_y = y;
  }
};

// The classes that must all be there after open and all be gone after close. The names are plain
// ASCII, so the ANSI lookup below also finds KrWinClassW, which is registered as a wide class.
const char *const kClassNames[] = {"KrWinClassW",     "KrWinClass",         "KrPopupWinClass",   "KrMenuWinClass",
                                   "KrVideoWinClass", "KrSnapshotWinClass", "KrBackdropWinClass"};

// Asks Windows itself rather than the screen, so the answer holds even after the screen is closed
// or destroyed.
bool ClassIsRegistered(const char *name) {
  WNDCLASSEXA info = {};
  // GetClassInfoExA needs the structure's size filled in before the call.
  info.cbSize = sizeof info;
  return GetClassInfoExA(GetModuleHandleW(nullptr), name, &info) != 0;
}

// This program's hidden window; other test programs of the run may have
// theirs open at the same time.
HWND OwnHiddenWindow() {
  // A null parent searches the top-level windows, and passing the last window found continues
  // after it. Class and title must both match, and the loop ends when the search runs out.
  for (HWND window = FindWindowExA(nullptr, nullptr, "KrWinClass", "Krdummy"); window != nullptr;
       window = FindWindowExA(nullptr, window, "KrWinClass", "Krdummy")) {
    DWORD process = 0;
    // The process is what tells this program's window from one of the same class and title in
    // another test program.
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) return window;
  }
  return nullptr;
}

// Copies an engine string into a std::string and frees the converted buffer itself, so callers
// have nothing to release. A failed conversion fails the test but still yields a usable empty
// string.
std::string Text(__KrString *string) {
  char *utf8 = nullptr;
  EXPECT_TRUE(KrStringConvertToUTF8String(string, utf8));
  std::string text = utf8 != nullptr ? utf8 : "";
  KrMemoryDeallocate(utf8);
  return text;
}

// A registry value of "Control Panel\Colors" set for a test and put back.
class ScopedColorValue {
 public:
  // Saves the current value before overwriting it. The name is kept as a pointer for the
  // destructor, so it must outlive the object; string literals do.
  ScopedColorValue(const wchar_t *name, const wchar_t *text) : m_name(name) {
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Colors", 0, nullptr, 0, KEY_READ | KEY_WRITE,
                              nullptr, &m_key, nullptr),
              ERROR_SUCCESS);
    // The size is counted in bytes, not characters: 64 wide characters make 128. The query also
    // writes to it, so it can't be a constant.
    DWORD size = sizeof m_saved;
    m_had = RegQueryValueExW(m_key, name, nullptr, nullptr, reinterpret_cast<BYTE *>(m_saved), &size) ==
            ERROR_SUCCESS;
    // The length is again in bytes and includes the terminator: "0 120 215" has 9 characters, so
    // 10 * 2 = 20 bytes are written.
    EXPECT_EQ(RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text),
                             DWORD((lstrlenW(text) + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  // Puts the saved text back, or deletes the value if there was none to save. Two objects on the
  // same value nest correctly, because the inner one is destroyed first and restores what the
  // outer one wrote.
  ~ScopedColorValue() {
    if (m_had)
      RegSetValueExW(m_key, m_name, 0, REG_SZ, reinterpret_cast<const BYTE *>(m_saved),
                     DWORD((lstrlenW(m_saved) + 1) * sizeof(wchar_t)));
    else
      RegDeleteValueW(m_key, m_name);
    RegCloseKey(m_key);
  }

 private:
  const wchar_t *m_name;
  HKEY m_key = nullptr;
  // Zeroed because the registry may hold a string without its terminator, and the destructor
  // measures this text with lstrlenW.
  wchar_t m_saved[64] = {};
  bool m_had = false;
};

// The fixture holds no screen. Tests that need one make their own, so that opening, closing and
// destruction happen at the point the test chooses, and some use a screen that is never opened.
class ScreenTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTestInstallUpperLayerStandIns();
    KrSecurityAddEventEntropy = KrSecurityNoEventEntropy;
    // Set again before every test, since the globals outlive a test: the conversion test and the
    // pixel scaling test both end with this at 0.
    KrUsePixelScaling = 1;
    KrWindowBoundingRect = {0, 0, 0, 0};
  }
  void TearDown() override {
    // The pixel scaling test replaces a hook with its own. Without this line the replacement would
    // still answer in the tests that follow.
    KrTheModeHooks = kKrDefaultModeHooks;
    KrFoundationTest::TearDown();
  }
};

TEST_F(ScreenTest, OpenRegistersTheClassesAndMakesTheHiddenWindowOnce) {
  {
    // The inner block ends the screen's life before the test does, so that the last two checks see
    // what the destructor left behind.
    KrWin32Screen screen;
    ASSERT_TRUE(screen.open());
    for (const char *name : kClassNames) EXPECT_TRUE(ClassIsRegistered(name)) << name;
    HWND hidden = OwnHiddenWindow();
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden, screen.getHiddenWindow());
    EXPECT_FALSE(IsWindowVisible(hidden));
    // The hidden window belongs to the ANSI class KrWinClass, unlike the stack windows' wide
    // KrWinClassW, so Windows reports it as not Unicode.
    EXPECT_FALSE(IsWindowUnicode(hidden));
    EXPECT_NE(screen.getMemoryContext(), nullptr);
    EXPECT_NE(screen.getCopyContext(), nullptr);

    // A second open fails on the first class and leaves the first open's
    // state in place.
    EXPECT_FALSE(screen.open());
    EXPECT_TRUE(IsWindow(hidden));
    for (const char *name : kClassNames) EXPECT_TRUE(ClassIsRegistered(name)) << name;

    EXPECT_TRUE(screen.close());
    // The handle is tested as well as searched for: the window must be destroyed, not merely
    // renamed or hidden from the search.
    EXPECT_FALSE(IsWindow(hidden));
    EXPECT_EQ(OwnHiddenWindow(), nullptr);
    for (const char *name : kClassNames) EXPECT_FALSE(ClassIsRegistered(name)) << name;
    EXPECT_EQ(screen.getHiddenWindow(), nullptr);

    // Closed, the screen opens again; its destruction closes it.
    ASSERT_TRUE(screen.open());
    EXPECT_NE(OwnHiddenWindow(), nullptr);
  }
  EXPECT_EQ(OwnHiddenWindow(), nullptr);
  EXPECT_FALSE(ClassIsRegistered("KrWinClassW"));
}

TEST_F(ScreenTest, CloseFreesTheStandardCursors) {
  KrWin32Screen screen;
  ASSERT_TRUE(screen.open());
  screen.resetCursors();
  // Every cursor must exist at this point, or finding them null after close would prove nothing.
  for (KrCursor *cursor : KrCursors) EXPECT_NE(cursor, nullptr);
  EXPECT_TRUE(screen.close());
  for (KrCursor *cursor : KrCursors) EXPECT_EQ(cursor, nullptr);
}

TEST_F(ScreenTest, TheClassesHaveTheirProceduresAndStyles) {
  struct Case {
    const char *name;
    // True when the class must use KrWin32ScreenWindowProc. False only says that it uses some
    // other procedure; which one is not checked.
    bool engine_procedure;
    UINT styles;
  };
  // The stack windows' class is the one wide class.
  const Case kCases[] = {
      {"KrWinClassW", true, CS_DBLCLKS},
      {"KrWinClass", true, CS_DBLCLKS},
      {"KrPopupWinClass", true, CS_DBLCLKS | CS_SAVEBITS},
      // Menus may also cast a shadow.
      {"KrMenuWinClass", true, CS_DBLCLKS | CS_SAVEBITS},
      {"KrVideoWinClass", false, CS_HREDRAW | CS_VREDRAW},
      {"KrSnapshotWinClass", false, CS_CLASSDC | CS_DBLCLKS},
      {"KrBackdropWinClass", false, CS_CLASSDC},
  };
  KrWin32Screen screen;
  ASSERT_TRUE(screen.open());
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    // Asked in its own character set, a class answers its own procedure.
    WNDCLASSEXW info = {};
    info.cbSize = sizeof info;
    // Compares addresses to pick out the first entry, so KrWinClassW must stay at the head of the
    // table. The other classes take the ANSI branch, which copies the fields to be checked into
    // the wide structure, so that the checks after it serve both.
    if (&c == kCases) {
      ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"KrWinClassW", &info));
      EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(info.lpszMenuName)), u"Brindlex");
    } else {
      WNDCLASSEXA ansi = {};
      ansi.cbSize = sizeof ansi;
      ASSERT_TRUE(GetClassInfoExA(GetModuleHandleW(nullptr), c.name, &ansi));
      // Checked here and not with the common fields, because the menu name is a narrow string in
      // this structure and a wide one in the other.
      EXPECT_STREQ(ansi.lpszMenuName, "Brindlex");
      info.lpfnWndProc = ansi.lpfnWndProc;
      info.style = ansi.style;
      info.cbWndExtra = ansi.cbWndExtra;
      info.hbrBackground = ansi.hbrBackground;
      info.hCursor = ansi.hCursor;
    }
    EXPECT_EQ(info.lpfnWndProc == KrWin32ScreenWindowProc, c.engine_procedure);
    // The shadow bit is masked out of what the system reports, so the menu class passes with or
    // without it. The expected styles must therefore never include CS_DROPSHADOW.
    EXPECT_EQ(info.style & ~UINT(CS_DROPSHADOW), c.styles);
    EXPECT_EQ(info.cbWndExtra, 4);
    // With no background brush and no cursor in the class, Windows neither erases these windows
    // nor sets the pointer's shape over them by itself; both are left to the window procedures.
    EXPECT_EQ(info.hbrBackground, nullptr);
    EXPECT_EQ(info.hCursor, nullptr);
  }
}

TEST_F(ScreenTest, OpenReadsTheSystemsTimesAndDistances) {
  // Starting values the system is unlikely to report, so that the checks after open show that open
  // has written them.
  KrBlinkRate = 1;
  KrDoubleTime = 1;
  KrDoubleClickInterval = 1;
  KrDragDelta = 0;
  KrWin32Screen screen;
  ASSERT_TRUE(screen.open());
  EXPECT_EQ(KrBlinkRate, GetCaretBlinkTime());
  EXPECT_EQ(KrDoubleTime, GetDoubleClickTime());
  EXPECT_EQ(KrDoubleClickInterval, GetDoubleClickTime());
  // The larger of the horizontal and vertical drag distances, narrowed to 16 bits. The parentheses
  // around std::max keep the max macro of windows.h from expanding there.
  EXPECT_EQ(KrDragDelta, uint16_t((std::max)(GetSystemMetrics(SM_CXDRAG), GetSystemMetrics(SM_CYDRAG))));
  EXPECT_EQ(screen.getAnsiCodePage(), GetACP());
  EXPECT_EQ(screen.getKeyboardLayout(), GetKeyboardLayout(0));
  EXPECT_NE(screen.getKeyboardCodePage(), 0u);
  EXPECT_EQ(screen.getSystemDpiX(), 96u);
  // The size of the wide NONCLIENTMETRICSW with its last member, iPaddedBorderWidth: the size
  // field and ten integers take 44 bytes and five LOGFONTW of 92 bytes take 460, together 504.
  EXPECT_EQ(screen.getNonClientMetrics().cbSize, 504u);
  EXPECT_GT(screen.getNonClientMetrics().iCaptionHeight, 0);
}

TEST_F(ScreenTest, TheHighlightAndBackgroundComeFromTheRegistry) {
  struct Case {
    const wchar_t *value;
    const wchar_t *text;
    KrColor highlight;
    KrColor background;
  };
  // The colours expected when the registry text gives none. Channels have 16 bits, and an 8-bit
  // value is widened by 257 so that it fills both bytes: 128 * 257 = 0x8080, and 120 * 257 =
  // 0x7878.
  constexpr KrColor kNavy = {0, 0, 0x8080};
  constexpr KrColor kGrey = {0xC0C0, 0xC0C0, 0xC0C0};
  const Case kCases[] = {
      {L"Hilight", L"0 120 215", {0, 120 * 257, 215 * 257}, kGrey},
      // One number is no colour.
      {L"Hilight", L"77", kNavy, kGrey},
      {L"Hilight", L"", kNavy, kGrey},
      {L"MenuBar", L"10 20 30", kNavy, {10 * 257, 20 * 257, 30 * 257}},
  };
  // The values of the other key are the defaults' for these cases.
  ScopedColorValue highlight(L"Hilight", L""), menu_bar(L"MenuBar", L"");
  KrWindowsVersion = 0x601;
  for (const Case &c : kCases) {
    SCOPED_TRACE(&c - kCases);
    // Written before open, which is where the screen reads the colours. At the end of each round
    // the screen, declared later, is destroyed first, and then this value goes back to the empty
    // text set above the loop.
    ScopedColorValue value(c.value, c.text);
    // A colour that no case expects, so that even the default highlight must have been written by
    // open.
    KrHiliteColor = {1, 2, 3};
    KrWin32Screen screen;
    ASSERT_TRUE(screen.open());
    EXPECT_EQ(KrHiliteColor.red, c.highlight.red);
    EXPECT_EQ(KrHiliteColor.green, c.highlight.green);
    EXPECT_EQ(KrHiliteColor.blue, c.highlight.blue);
    EXPECT_EQ(screen.background.red, c.background.red);
    EXPECT_EQ(screen.background.green, c.background.green);
    EXPECT_EQ(screen.background.blue, c.background.blue);
  }
}

TEST_F(ScreenTest, FeatureZeroNeedsWindows2000AndOnlyTheDialogsFollow) {
  struct Case {
    uint32_t version;
    uint32_t feature;
    bool available;
  };
  // Feature 0 changes between 0x400 and 0x500; 1 to 3 are present and 4 and up absent in the
  // versions tried. The largest 32-bit number checks that a huge feature does not slip through, as
  // it would if compared as a signed -1.
  const Case kCases[] = {
      {0x400, 0, false}, {0x500, 0, true}, {0x601, 0, true}, {0x400, 1, true}, {0x601, 2, true},
      {0x601, 3, true},  {0x601, 4, false}, {0x601, 5, false}, {0x601, 0xFFFFFFFF, false},
  };
  KrWin32Screen screen;
  for (const Case &c : kCases) {
    // The version changes under one and the same screen, so hasFeature must look at the global at
    // each call and not remember an earlier answer.
    KrWindowsVersion = c.version;
    EXPECT_EQ(screen.hasFeature(c.feature), c.available) << c.version << " " << c.feature;
  }
}

TEST_F(ScreenTest, TheScreensNamesDepthsAndClass) {
  // Not opened on purpose: the name, the vendor, the depths and the rest are answered without any
  // window or device context.
  KrWin32Screen screen;
  KrAutoValue<__KrName> name, vendor;
  ASSERT_TRUE(screen.getScreenName(name.out()));
  ASSERT_TRUE(screen.getScreenVendor(vendor.out()));
  EXPECT_EQ(Text(KrNameGetString(*name)), "local Win32");
  EXPECT_EQ(Text(KrNameGetString(*vendor)), "Win32");
  EXPECT_EQ(screen.getMaxPoints(), 3500);
  EXPECT_EQ(screen.getVisualClass(), 5);
  EXPECT_EQ(screen.getDepth(), 32);
  EXPECT_EQ(screen.getImageDepth(), 32);
}

TEST_F(ScreenTest, FontCharsetsComeFromTheFacesGdiPicks) {
  KrWin32Screen screen;
  KrAutoValue<__KrString> tahoma, long_name;
  ASSERT_TRUE(KrStringCreateWithCString("Tahoma", tahoma.out()));
  // Longer than a face name may be: cut, not overrun.
  ASSERT_TRUE(KrStringCreateWithCString("Tahoma Tahoma Tahoma Tahoma Tahoma Tahoma", long_name.out()));
  // Closed, the screen has no context to ask in.
  EXPECT_EQ(screen.getFontCharset(*tahoma), 0);
  ASSERT_TRUE(screen.open());
  EXPECT_EQ(screen.getFontCharset(*tahoma), 0);
  // The name has 41 characters, while a LOGFONT face name holds 32 with its terminator, so at most
  // 31 of them can be used.
  EXPECT_EQ(screen.getFontCharset(*long_name), 0);
  EXPECT_EQ(screen.getFontCharset(kKrEmptyString), 0);
}

TEST_F(ScreenTest, BeepPropertiesKeepPitchAndDurationAndAlwaysAnswerFullLoudness) {
  // The properties are named by character codes, here 37, 38 and 39. The last is an escaped
  // apostrophe.
  constexpr uint32_t kLoudness = '%', kPitch = '&', kDuration = '\'';
  KrWin32Screen screen;
  EXPECT_EQ(screen.getBeepProperty(kPitch), 440u);
  EXPECT_EQ(screen.getBeepProperty(kDuration), 100u);
  EXPECT_EQ(screen.getBeepProperty(kLoudness), 100u);
  // The pitch and duration are the ones expected after the property is set, whichever of them it
  // was.
  struct Case {
    uint32_t property;
    uint32_t value;
    uint32_t pitch, duration;
  };
  // The cases build on each other, because one screen takes them all in order. Pitch 600 and then
  // duration 250 give 600 and 250; the two -1 cases then give 1440 and 250, and 1440 and 1000; the
  // loudness and the unknown property change nothing after that, so reordering the rows would
  // break the expectations.
  const Case kCases[] = {
      {kPitch, 600, 600, 100},
      {kDuration, 250, 600, 250},
      // -1 is the system's tone, not the starting one.
      {kPitch, uint32_t(-1), 1440, 250},
      {kDuration, uint32_t(-1), 1440, 1000},
      {kLoudness, 5, 1440, 1000},
      {'x', 7, 1440, 1000},
  };
  for (const Case &c : kCases) {
    screen.setBeepProperty(c.property, c.value);
    EXPECT_EQ(screen.getBeepProperty(kPitch), c.pitch) << c.property << " " << c.value;
    EXPECT_EQ(screen.getBeepProperty(kDuration), c.duration) << c.property << " " << c.value;
    EXPECT_EQ(screen.getBeepProperty(kLoudness), 100u);
  }
  // An unknown property reads as 0 even though the last case set it to 7: the value was dropped,
  // not stored.
  EXPECT_EQ(screen.getBeepProperty('x'), 0u);
}

TEST_F(ScreenTest, TheDisplaysAreTheXServersOneScreen) {
  KrWin32Screen screen;
  ASSERT_TRUE(screen.open());
  const KrDisplayInfo *displays;
  uint32_t count;
  screen.getDisplays(false, displays, count);
  ASSERT_EQ(count, 1u);
  // The virtual screen tools/wine-run starts.
  EXPECT_EQ(displays[0].index, 0u);
  EXPECT_EQ(displays[0].viewport.x, 0);
  EXPECT_EQ(displays[0].viewport.y, 0);
  EXPECT_EQ(displays[0].viewport.width, 1280);
  EXPECT_EQ(displays[0].viewport.height, 1024);
  EXPECT_EQ(displays[0].pixel_scale, 1.0f);
  // The work area is asked of the system, not written down as the viewport is. RECT holds edges
  // where the display holds sizes, hence the subtractions.
  RECT work = {};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(displays[0].workarea.x, work.left);
  EXPECT_EQ(displays[0].workarea.y, work.top);
  EXPECT_EQ(displays[0].workarea.width, work.right - work.left);
  EXPECT_EQ(displays[0].workarea.height, work.bottom - work.top);
  // The main working area is where stack windows are kept.
  EXPECT_EQ(KrMainWorkArea.width, displays[0].workarea.width);
  EXPECT_EQ(KrMainWorkArea.height, displays[0].workarea.height);
  EXPECT_EQ(screen.getWidth(), 1280);
  EXPECT_EQ(screen.getHeight(), 1024);
  // The size in millimetres depends on the machine's display settings, so only its sign is
  // checked.
  EXPECT_GT(screen.getWidthMM(), 0);
  EXPECT_GT(screen.getHeightMM(), 0);
  EXPECT_TRUE(screen.platformHasDisplays());
}

TEST_F(ScreenTest, ConversionsFollowTheUIScale) {
  struct Case {
    uint32_t dpi_x, dpi_y;
    bool scaling;
    KrRectangle logical, screen_rect;
    // A screen rectangle and the logical one it comes back as.
    KrRectangle from_screen, back;
  };
  // The scale is the larger DPI over 96, so 144 gives 1.5. Going to the screen, sizes lose their
  // fraction: 3 * 1.5 = 4.5 becomes 4. Coming back, 151 / 1.5 = 100.67 becomes 101. Results are
  // clamped to 16 bits, signed for positions and unsigned for sizes: at 192 DPI, 20000 * 2 stops
  // at 32767 and 40000 * 2 at 65535.
  const Case kCases[] = {
      {96, 96, true, {10, -10, 100, 100}, {10, -10, 100, 100}, {15, 15, 151, 151}, {15, 15, 151, 151}},
      {144, 144, true, {10, 10, 100, 100}, {15, 15, 150, 150}, {15, 15, 151, 151}, {10, 10, 101, 101}},
      // The larger of the two DPIs counts.
      {96, 144, true, {-10, 10, 3, 1}, {-15, 15, 4, 1}, {-15, 15, 4, 1}, {-10, 10, 3, 1}},
      {192, 192, true, {20000, 0, 40000, 1}, {32767, 0, 65535, 2}, {1, 1, 1, 1}, {1, 1, 1, 1}},
      // Without pixel scaling the screen's pixels are the logical ones.
      {144, 144, false, {10, 10, 100, 100}, {10, 10, 100, 100}, {15, 15, 151, 151}, {15, 15, 151, 151}},
  };
  ScaledScreen screen;
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << c.dpi_x << "x" << c.dpi_y << " " << c.scaling);
    screen.setDpi(c.dpi_x, c.dpi_y);
    // Read by the conversions at each call, as the DPI is. With it off, the last case gets its
    // rectangles back unchanged in both directions despite the 144 DPI.
    KrUsePixelScaling = c.scaling;
    KrRectangle out = screen.logicalToScreenRect(c.logical);
    EXPECT_EQ(out.x, c.screen_rect.x);
    EXPECT_EQ(out.y, c.screen_rect.y);
    EXPECT_EQ(out.width, c.screen_rect.width);
    EXPECT_EQ(out.height, c.screen_rect.height);
    out = screen.screenToLogicalRect(c.from_screen);
    EXPECT_EQ(out.x, c.back.x);
    EXPECT_EQ(out.y, c.back.y);
    EXPECT_EQ(out.width, c.back.width);
    EXPECT_EQ(out.height, c.back.height);
  }
}

TEST_F(ScreenTest, PointsAreClampedAndTruncatedAndRoundTripWhereExact) {
  struct Case {
    uint32_t dpi;
    KrPoint logical, screen_point, back;
  };
  // Points drop the fraction towards zero both ways: at 144 DPI, 7 * 1.5 = 10.5 becomes 10 and
  // -10.5 becomes -10, then 10 / 1.5 = 6.67 becomes 6, where a rectangle would round it up. At 192
  // DPI, 30000 * 2 is clamped to 32767, which halves to 16383.
  const Case kCases[] = {
      {96, {-7, 31000}, {-7, 31000}, {-7, 31000}},
      {192, {30000, -30000}, {32767, -32768}, {16383, -16384}},
      {144, {7, -7}, {10, -10}, {6, -6}},
      {144, {10, 20}, {15, 30}, {10, 20}},
  };
  ScaledScreen screen;
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.dpi);
    screen.setDpi(c.dpi, c.dpi);
    KrPoint out = screen.logicalToScreenPoint(c.logical);
    EXPECT_EQ(out.x, c.screen_point.x);
    EXPECT_EQ(out.y, c.screen_point.y);
    // Converts the result of the first conversion, not the original point, so what clamping and
    // truncation lost shows in the expected value.
    KrPoint back = screen.screenToLogicalPoint(out);
    EXPECT_EQ(back.x, c.back.x);
    EXPECT_EQ(back.y, c.back.y);
  }
}

TEST_F(ScreenTest, BoundRectKeepsWindowsOnTheirArea) {
  struct Case {
    uint32_t mode;
    bool title_bar;
    KrRectangle in;
    int16_t x, y;
  };
  // The main working area stands apart from the display's so that the two
  // can be told apart.
  const Case kCases[] = {
      // A palette partly off the left edge goes to the main area's edge.
      {4, false, {50, 200, 100, 50}, 100, 200},
      // A modal stack goes onto the display nearest to it.
      {5, false, {50, 200, 100, 50}, 50, 200},
      {5, false, {-60, -60, 100, 50}, 0, 0},
      {1, true, {150, 100, 100, 50}, 150, 116},
      {1, false, {480, 380, 100, 50}, 400, 350},
      // Too big to fit: the left and top edges win.
      {1, true, {150, 150, 600, 600}, 100, 116},
      {1, false, {150, 150, 20, 20}, 150, 150},
  };
  KrWin32Screen screen;
  // The area spans 100 to 500 across and 100 to 400 down. A 100 by 50 window at 480,380 is
  // therefore moved to 500 - 100 = 400 and 400 - 50 = 350, and a title bar holds the top at 116,
  // 16 below the area's edge.
  KrMainWorkArea = {100, 100, 400, 300};
  for (const Case &c : kCases) {
    // platformBoundRect changes the rectangle in place, so it gets a copy. Only the position may
    // change; the size must come back as it went in, even when the window is too big for the area.
    KrRectangle rectangle = c.in;
    screen.platformBoundRect(rectangle, c.title_bar, c.mode, false);
    EXPECT_EQ(rectangle.x, c.x) << c.mode << " " << c.in.x << "," << c.in.y;
    EXPECT_EQ(rectangle.y, c.y) << c.mode << " " << c.in.x << "," << c.in.y;
    EXPECT_EQ(rectangle.width, c.in.width);
    EXPECT_EQ(rectangle.height, c.in.height);
  }
}

TEST_F(ScreenTest, PixelScalingIsOnWhenTheProcessIsDpiAwareAndTheBuildUsesIt) {
  // Both globals start at wrong values, so the first initialization must set the scaling flag and
  // bring the scale back to 1.
  KrPixelScale = 3;
  KrUsePixelScaling = 0;
  KrPixelScalingInitialize();
  EXPECT_TRUE(IsProcessDPIAware());
  EXPECT_EQ(KrUsePixelScaling, 1);
  EXPECT_EQ(KrPixelScale, 1.0);
  // The process stays DPI aware, so the hook alone turns scaling off here. It is asked again at
  // each initialization.
  KrTheModeHooks.usesPixelScaling = [] { return false; };
  KrPixelScalingInitialize();
  EXPECT_EQ(KrUsePixelScaling, 0);
  EXPECT_EQ(KrPixelScale, 1.0);
  KrWin32Screen screen;
  EXPECT_FALSE(screen.platformCanSetPixelScale());
  EXPECT_FALSE(screen.platformCanChangePixelScaling());
}

// The text engine's private fonts, as a stand-in that records them.
std::vector<std::string> s_private_fonts;
bool s_private_fonts_accepted = true;

// The table is built by a lambda that runs once at start-up. Its entries are plain function
// pointers, which can't capture anything, so they record into the globals above; all other entries
// stay null.
const KrGTextPlatform kRecordingText = [] {
  KrGTextPlatform platform = {};
  platform.add_private_file = [](__KrString *path) {
    s_private_fonts.push_back("+" + Text(path));
    return s_private_fonts_accepted;
  };
  platform.remove_private_file = [](__KrString *path) {
    s_private_fonts.push_back("-" + Text(path));
    return true;
  };
  return platform;
}();

TEST_F(ScreenTest, FontFilesLoadForTheSystemOrTheProgram) {
  // Z: is the drive under which Wine shows the Unix root, so the test needs this font installed on
  // the host.
  const char *const kFont = "Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf";
  KrGTextSetPlatform(&kRecordingText);
  s_private_fonts.clear();
  KrWin32Screen screen;
  KrAutoValue<__KrString> font, missing, folder;
  ASSERT_TRUE(KrStringCreateWithCString(kFont, font.out()));
  ASSERT_TRUE(KrStringCreateWithCString("Z:\\usr\\share\\fonts\\no-such-font.ttf", missing.out()));
  ASSERT_TRUE(KrStringCreateWithCString("Z:\\usr\\share\\fonts", folder.out()));
  // What is not a file is not handed to the system or the text engine.
  for (bool globally : {true, false}) {
    EXPECT_FALSE(screen.loadFont(*missing, globally));
    EXPECT_FALSE(screen.loadFont(*folder, globally));
    EXPECT_FALSE(screen.unloadFont(*missing, globally));
  }
  EXPECT_TRUE(s_private_fonts.empty());

  // A global font is the system's alone; a private one is also the text
  // engine's, whose answer counts.
  EXPECT_TRUE(screen.loadFont(*font, true));
  EXPECT_TRUE(s_private_fonts.empty());
  EXPECT_TRUE(screen.loadFont(*font, false));
  s_private_fonts_accepted = false;
  EXPECT_FALSE(screen.loadFont(*font, false));
  s_private_fonts_accepted = true;
  // One entry for the accepted private load and one for the refused one, which is recorded before
  // the answer is given. The global load adds none, and no "-" appears, so a refused font is not
  // removed from the text engine again.
  const std::vector<std::string> kExpected = {std::string("+") + kFont, std::string("+") + kFont};
  EXPECT_EQ(s_private_fonts, kExpected);
  // Takes the recorder out again, so that later tests don't reach the text engine through it.
  KrGTextSetPlatform(nullptr);
}

TEST_F(ScreenTest, ThePrintersListedAreTheSpoolersOwn) {
  KrWin32Screen screen;
  KrAutoValue<__KrString> printers;
  ASSERT_TRUE(screen.listPrinters(printers.out()));
  std::string list = Text(*printers);
  size_t start = 0;
  // The list has one name per line. For "A\nB" the first round takes "A" and goes on at 2, the
  // second finds no newline, takes "B" up to the end and leaves at 4. An empty list passes without
  // a round, a final newline adds no name, and an empty line in between fails the check.
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string name = list.substr(start, end - start);
    EXPECT_FALSE(name.empty());
    HANDLE printer = nullptr;
    // The spooler must know each name exactly as listed. OpenPrinterA takes a non-const pointer,
    // which is why the name is a string of its own and not a constant.
    EXPECT_TRUE(OpenPrinterA(name.data(), &printer, nullptr)) << name;
    if (printer != nullptr) ClosePrinter(printer);
    start = end + 1;
  }
}

TEST_F(ScreenTest, TheSystemStartUpGivesTipsTheSystemsFont) {
  ASSERT_TRUE(KrEngineResetGlobals());
  // The defaults are checked before the system is initialized, so that the change to Tahoma at 11
  // can only come from initialize.
  EXPECT_EQ(Text(KrTooltipTextFont), "Helvetica");
  EXPECT_EQ(KrTooltipTextSize, 12);
  KrTheSystem = KrSystemInterfaceCreate();
  ASSERT_TRUE(KrTheSystem->initialize());
  ASSERT_GE(KrWindowsVersion, 0x500u);
  EXPECT_EQ(Text(KrTooltipTextFont), "Tahoma");
  EXPECT_EQ(KrTooltipTextSize, 11);
}

TEST_F(ScreenTest, TheDibSectionIsTopDownWith32BitPixels) {
  HBITMAP bitmap;
  void *pixels;
  ASSERT_TRUE(KrWin32CreateDIBSection32(KrWin32MemoryContext(), 7, 3, bitmap, pixels));
  DIBSECTION section = {};
  ASSERT_EQ(GetObjectW(bitmap, sizeof section, &section), int(sizeof section));
  EXPECT_EQ(section.dsBm.bmWidth, 7);
  EXPECT_EQ(section.dsBm.bmHeight, 3);
  EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
  // Seven pixels of 4 bytes make 28, with no padding between rows, so the pixels can be addressed
  // as one plain array of 32-bit values.
  EXPECT_EQ(section.dsBm.bmWidthBytes, 28);
  EXPECT_EQ(section.dsBm.bmBits, pixels);
  // Top-down: the first row in memory is the top one.
  static_cast<uint32_t *>(pixels)[1] = 0x00FF8000;
  GdiFlush();
  HDC context = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(context, bitmap);
  EXPECT_EQ(GetPixel(context, 1, 0), RGB(0xFF, 0x80, 0));
  // The last row, where the pixel would have turned up if the bitmap were stored bottom-up.
  EXPECT_EQ(GetPixel(context, 1, 2), RGB(0, 0, 0));
  // A bitmap can't be deleted while it is selected into a context, so the previous one goes back
  // first.
  SelectObject(context, previous);
  DeleteDC(context);
  DeleteObject(bitmap);
  EXPECT_FALSE(KrWin32CreateDIBSection32(KrWin32MemoryContext(), 0, 3, bitmap, pixels));
}

// A COLORREF as 0xRRGGBB.
uint32_t Rgb(COLORREF colour) { return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour); }

// The bitmap's pixels as GDI reads them back, row by row.
std::vector<uint32_t> ReadBack(HBITMAP bitmap, int width, int height) {
  // Uses a context of its own. A bitmap can be selected into only one memory context at a time, so
  // the caller must not have it selected elsewhere. GetPixel gives no alpha, so only colours are
  // compared.
  HDC context = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(context, bitmap);
  std::vector<uint32_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(Rgb(GetPixel(context, x, y)));
  SelectObject(context, previous);
  DeleteDC(context);
  return pixels;
}

TEST_F(ScreenTest, ImagesBecomeGdiBitmapsOverWhiteWithTheirMasks) {
  // Plain pixels: opaque red, clear, half-transparent red, opaque blue.
  const uint32_t kPlain[] = {0xFFFF0000, 0x00123456, 0x80FF0000, 0xFF0000FF};
  // The same premultiplied, as the graphics library holds them.
  const uint32_t kPremultiplied[] = {0xFFFF0000, 0x00000000, 0x80800000, 0xFF0000FF};
  // The pixels laid over white: the clear one becomes white whatever colour it carried, and half
  // red keeps 255 - 128 = 127 = 0x7F of white in green and blue. The mask is black only where the
  // alpha is 0, so the half-transparent pixel counts as drawn.
  const std::vector<uint32_t> kColours = {0xFF0000, 0xFFFFFF, 0xFF7F7F, 0x0000FF};
  const std::vector<uint32_t> kMask = {0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF};
  HDC context = KrWin32MemoryContext();

  KrImageBitmap *image;
  ASSERT_TRUE(KrImageBitmapCreate(2, 2, image));
  for (uint32_t i = 0; i < 4; ++i) KrImageBitmapSetPixel(image, i % 2, i / 2, kPlain[i]);
  // Runs after the pixels are set, here and for the opaque image below, so that the image's
  // transparency flags match its pixels before it is converted.
  KrImageBitmapCheckTransparency(image);
  HBITMAP colour = nullptr, mask = nullptr;
  // Captures by reference, so each call looks at the bitmaps the latest conversion stored. The
  // caller owns both, and they are deleted here so that the next conversion can reuse the
  // variables.
  auto check_and_free = [&] {
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(ReadBack(colour, 2, 2), kColours);
    EXPECT_EQ(ReadBack(mask, 2, 2), kMask);
    DeleteObject(colour);
    DeleteObject(mask);
  };
  ASSERT_TRUE(KrWin32BitmapFromImage(context, image, colour, &mask));
  check_and_free();

  KrGRaster raster = {kKrGRasterFormatPremultiplied, 2, 2, 8, const_cast<uint32_t *>(kPremultiplied)};
  KrGImage *gimage;
  ASSERT_TRUE(KrGImageCreateWithRasterCopy(raster, gimage));
  ASSERT_TRUE(KrWin32BitmapFromGImage(context, gimage, colour, &mask));
  check_and_free();
  KrGImageRelease(gimage);

  // An opaque image keeps its colours and needs no mask.
  for (uint32_t i = 0; i < 4; ++i) KrImageBitmapSetPixel(image, i % 2, i / 2, 0xFF000000 | (0x102030 * (i + 1)));
  KrImageBitmapCheckTransparency(image);
  // A non-null value that is no real handle, so that the null found afterwards must have been
  // written by the conversion.
  mask = reinterpret_cast<HBITMAP>(uintptr_t(1));
  ASSERT_TRUE(KrWin32BitmapFromImage(context, image, colour, &mask));
  EXPECT_EQ(mask, nullptr);
  // The factors 1 to 4 keep every channel within its byte, the largest being 0x30 * 4 = 0xC0, so
  // each pixel differs and a swapped row or column would show.
  EXPECT_EQ(ReadBack(colour, 2, 2), (std::vector<uint32_t>{0x102030, 0x204060, 0x306090, 0x4080C0}));
  DeleteObject(colour);
  KrImageFreeBitmap(image);
}

struct Drawing {
  RECT area;
  COLORREF colour;
  // The constant alpha drawn with; 255 draws a plain fill.
  uint8_t alpha;
};

// The drawing callback handed to KrWin32RenderWithAlpha, which passes the Drawing through as an
// untyped pointer. An alpha of 255 takes the plain fill; anything else goes through a blend.
void Draw(HDC context, void *callback_context) {
  const Drawing &drawing = *static_cast<const Drawing *>(callback_context);
  if (drawing.alpha == 255) {
    // FillRect knows nothing of alpha, so the full alpha expected of these pixels has to be worked
    // out by the rendering function.
    HBRUSH brush = CreateSolidBrush(drawing.colour);
    FillRect(context, &drawing.area, brush);
    DeleteObject(brush);
    return;
  }
  HBITMAP source;
  void *pixels;
  ASSERT_TRUE(KrWin32CreateDIBSection32(context, 1, 1, source, pixels));
  *static_cast<uint32_t *>(pixels) = 0xFF000000 | Rgb(drawing.colour);
  HDC source_context = CreateCompatibleDC(context);
  HGDIOBJ previous = SelectObject(source_context, source);
  // The last 0 says that the source's own alpha is ignored, so the constant alpha applies evenly.
  // The one source pixel is stretched over the whole area.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, drawing.alpha, 0};
  GdiAlphaBlend(context, drawing.area.left, drawing.area.top, drawing.area.right - drawing.area.left,
                drawing.area.bottom - drawing.area.top, source_context, 0, 0, 1, 1, blend);
  SelectObject(source_context, previous);
  DeleteDC(source_context);
  DeleteObject(source);
}

TEST_F(ScreenTest, GdiDrawingGetsTheAlphaOfWhereItDrew) {
  struct Case {
    Drawing drawing;
    bool transparent, translucent;
  };
  // A fill of the whole bitmap has neither flag, a fill of the left half leaves clear pixels and
  // so is only transparent, and an even alpha of 128 is both transparent and translucent.
  const Case kCases[] = {
      {{{0, 0, 4, 2}, RGB(0x20, 0x40, 0x60), 255}, false, false},
      {{{0, 0, 2, 2}, RGB(0xFF, 0, 0), 255}, true, false},
      {{{0, 0, 4, 2}, RGB(0xFF, 0, 0), 128}, true, true},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.drawing.alpha);
    KrImageBitmap *bitmap = nullptr;
    ASSERT_TRUE(KrWin32RenderWithAlpha(4, 2, Draw, const_cast<Drawing *>(&c.drawing), bitmap));
    EXPECT_EQ(bitmap->has_transparency, c.transparent);
    EXPECT_EQ(bitmap->has_translucency, c.translucent);
    for (uint32_t y = 0; y < 2; ++y)
      for (uint32_t x = 0; x < 4; ++x) {
        const uint32_t pixel = KrImageBitmapGetPixel(bitmap, x, y);
        // Comparing with the right edge is enough because every area starts at 0,0 and covers both
        // rows. In the second case columns 0 and 1 are inside, and 2 and 3 must be entirely 0.
        const bool inside = LONG(x) < c.drawing.area.right;
        const uint32_t alpha = pixel >> 24;
        if (!inside) {
          EXPECT_EQ(pixel, 0u) << x << "," << y;
        } else if (c.drawing.alpha == 255) {
          EXPECT_EQ(pixel, 0xFF000000 | Rgb(c.drawing.colour)) << x << "," << y;
        } else {
          // Premultiplied: the red channel is the alpha.
          EXPECT_NEAR(alpha, c.drawing.alpha, 2) << x << "," << y;
          EXPECT_NEAR((pixel >> 16) & 0xFF, alpha, 2) << x << "," << y;
        }
      }
    KrImageFreeBitmap(bitmap);
  }
}

}  // namespace
