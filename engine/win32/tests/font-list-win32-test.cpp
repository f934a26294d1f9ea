// The Windows font list against GDI itself: each font found by name, size
// and style has the face, height, weight and slant GDI reports for its
// handle and the metrics GDI gives a font made from the same description;
// the drawing contexts' text in the engine's fonts through that list; and
// the native look's colours and fonts against the system's own.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/objects/dispatch.h"
#include "engine/objects/font.h"
#include "engine/runtime/program.h"
#include "engine/runtime/tests/upper-layers-stand-in.h"
#include "engine/win32/font-list.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/system-look.h"
#include "engine/win32/tests/gdi-families-win32.h"
#include "engine/win32/platform-fonts.h"
#include "graphics/paint.h"
#include "graphics/text-directwrite.h"
#include "foundation/name.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// GdiMetrics fills this by position, so the order of the fields matters.
struct Metrics {
  int32_t ascent, descent, leading, average_width;
};

// What GDI gives a font made from the description, with the internal
// leading shared out as the list shares it.
Metrics GdiMetrics(const LOGFONTW &description) {
  // A memory context made from a null one matches the screen, so the metrics come out at the
  // screen's resolution.
  HDC context = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontIndirectW(&description);
  HGDIOBJ old = SelectObject(context, font);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(context, &metrics);
  // GDI does not properly delete a font that is still selected into a context, so the old object
  // goes back in before DeleteObject.
  SelectObject(context, old);
  DeleteObject(font);
  DeleteDC(context);
  // The odd pixel of internal leading goes to the ascent: a leading of 5 adds (5 + 1) / 2 = 3
  // above and 5 / 2 = 2 below, so nothing is lost or counted twice.
  return {(metrics.tmInternalLeading + 1) / 2 + metrics.tmAscent, metrics.tmInternalLeading / 2 + metrics.tmDescent,
          metrics.tmExternalLeading, metrics.tmAveCharWidth};
}

// Reads back what GDI holds for the handle rather than what was asked for. GetObjectW returns 0
// when it fails; that fails the expectation but not the whole test, so callers assert that the
// handle is not null first.
LOGFONTW DescriptionOf(const KrWin32Font &font) {
  LOGFONTW description = {};
  EXPECT_NE(GetObjectW(static_cast<HFONT>(font.handle), sizeof description, &description), 0);
  return description;
}

// Each test starts with an empty font list and looks fonts up through it. The fixture owns both
// the list and the names used for the lookups.
class FontsWin32Test : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTestInstallUpperLayerStandIns();
    // With this flag set the list makes entries without a GDI font, so it has to be 0 for the
    // handle checks to mean anything.
    KrNoUserInterface = 0;
  }
  void TearDown() override {
    // The list is cleared before the names are released, so no entry outlives the name it was
    // looked up by.
    KrWin32FontListClear(list);
    for (__KrName *made : names) KrValueRelease(made);
    KrFoundationTest::TearDown();
  }
  // The name returned belongs to the fixture, and callers must not release it. Each call records
  // one reference, so asking twice for the same text also releases it twice.
  __KrName *name(const char *text) {
    __KrName *made = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars(text, uint32_t(strlen(text)), made));
    names.push_back(made);
    return made;
  }
  // The size is a copy here. The list can write a size back through that argument, and a test that
  // wants to see it has to call KrWin32FontListLookup itself.
  KrWin32Font *lookup(const char *font, uint16_t size, uint16_t style, bool printer = false) {
    return KrWin32FontListLookup(list, name(font), size, style, printer);
  }

  KrWin32FontList list;
  std::vector<__KrName *> names;
};

// Two checks for each row: the description behind the handle against the figures in the table,
// then the entry's metrics against a second font GDI makes from that same description. Only the
// first depends on fixed numbers; the second follows whatever fonts are installed.
TEST_F(FontsWin32Test, FontsHaveTheDescriptionAndMetricsGdiGives) {
  const std::set<std::string> families = KrTestGdiFamilies();
  ASSERT_TRUE(families.count("DejaVu Sans")) << "the fonts-dejavu-core package's fonts are the system's";
  // Helvetica stands in for Arial only where GDI has no Helvetica.
  const char *helvetica = families.count("Helvetica") ? "Helvetica" : "Arial";
  // The orientation is in GDI's tenths of a degree, so 3450 is 345 degrees.
  struct Case {
    const char *name;
    uint16_t size, style;
    const char *face;
    LONG height, weight;
    bool italic;
    LONG orientation;
  };
  // The rows round both ways: size 9 gives 7.875, so 8, then 10.67, so 11; size 14 gives 12.25, so
  // 12, then exactly 16. The "dejavu sans,unicode" row shows that the part from the comma on is
  // dropped and the spelling asked for is kept.
  const Case kCases[] = {
      // 12 x 7 / 8 = 10.5 rounds to 11; 11 x 96 / 72 = 14.67 rounds to 15.
      {"Helvetica", 12, 0x55, helvetica, 15, 500, false, 0},
      {"DejaVu Sans", 12, 0x55, "DejaVu Sans", 15, 500, false, 0},
      {"dejavu sans,unicode", 20, 0x57, "dejavu sans", 24, 700, false, 0},
      {"DejaVu Sans", 9, 0x155, "DejaVu Sans", 11, 500, true, 0},
      {"DejaVu Sans", 14, 0x255, "DejaVu Sans", 16, 500, false, 3450},
      {"DejaVu Serif", 11, 0x59, "DejaVu Serif", 13, 900, false, 0},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size) + " " + std::to_string(c.style));
    KrWin32Font *font = lookup(c.name, c.size, c.style);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->handle, nullptr);
    const LOGFONTW description = DescriptionOf(*font);
    EXPECT_EQ(KrTestNarrowFace(description.lfFaceName), c.face);
    // The sign counts: to GDI a positive height is that of the whole cell, internal leading
    // included, and a negative one that of the characters alone.
    EXPECT_EQ(description.lfHeight, c.height);
    EXPECT_EQ(description.lfWeight, c.weight);
    EXPECT_EQ(description.lfItalic != 0, c.italic);
    EXPECT_EQ(description.lfOrientation, c.orientation);
    const Metrics expected = GdiMetrics(description);
    EXPECT_EQ(font->ascent, expected.ascent);
    EXPECT_EQ(font->descent, expected.descent);
    EXPECT_EQ(font->leading, expected.leading);
    EXPECT_EQ(font->average_width, expected.average_width);
    // Two sets of zeros would also compare equal, so this makes sure that there are real metrics
    // behind the matches above.
    EXPECT_GT(font->ascent + font->descent, 0);
    // The entry keeps the size asked for, such as 12, and not the height of 15 worked out from it.
    EXPECT_EQ(font->size, c.size);
  }
}

TEST_F(FontsWin32Test, FacesGdiLacksAreSubstitutedForPrintersOnly) {
  // A screen font keeps the face asked for; a printer font of a face no
  // row names becomes Arial, and a classic face its Windows face.
  struct Case {
    const char *name;
    bool printer;
    const char *face;
  };
  const Case kCases[] = {
      {"No Such Face Here", false, "No Such Face Here"},
      {"No Such Face Here", true, "Arial"},
      {"Times", true, "Times New Roman"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.name) + (c.printer ? " printer" : " screen"));
    // Where GDI does have the face, the screen row says nothing about a missing one, so it is
    // passed over.
    if (!c.printer && KrTestGdiFamilies().count(c.name)) continue;
    KrWin32Font *font = lookup(c.name, 12, 0x55, c.printer);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->handle, nullptr);
    const LOGFONTW description = DescriptionOf(*font);
    // An installed "Times" need not be replaced, so the face is compared only where GDI lacks the
    // name. The printer flag and the ascent are checked either way.
    if (!KrTestGdiFamilies().count(c.name)) {
      EXPECT_EQ(KrTestNarrowFace(description.lfFaceName), c.face);
    }
    EXPECT_EQ(font->printer, c.printer ? 1 : 0);
    EXPECT_EQ(font->ascent, GdiMetrics(description).ascent);
  }
  // A face longer than GDI holds makes no font.
  KrWin32Font *long_face = lookup("A face name longer than thirty-one characters", 12, 0x55);
  // The entry still comes back, only its handle is null, so a caller has to test both.
  ASSERT_NE(long_face, nullptr);
  EXPECT_EQ(long_face->handle, nullptr);
}

TEST_F(FontsWin32Test, SpecialNamesTakeTheSystemFontsFaces) {
  NONCLIENTMETRICSW metrics = {};
  // SystemParametersInfoW goes by cbSize to tell which layout it is given, so it is set before the
  // call.
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  const struct {
    const char *name;
    // A reference into metrics above, which therefore has to stay alive as long as the table.
    const LOGFONTW &system;
  } kCases[] = {{"(Menu)", metrics.lfMenuFont},       {"(Tooltip)", metrics.lfStatusFont},
                {"(Message)", metrics.lfMessageFont}, {"(text)", metrics.lfMessageFont},
                {"(System)", metrics.lfMessageFont},  {"(Styled Text)", metrics.lfMessageFont}};
  for (const auto &c : kCases) {
    KrWin32Font *font = lookup(c.name, 13, 0x55);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->handle, nullptr) << c.name;
    // Only the face is compared; the size stays the 13 asked for here, whatever the system font's
    // own height.
    EXPECT_EQ(KrTestNarrowFace(DescriptionOf(*font).lfFaceName), KrTestNarrowFace(c.system.lfFaceName)) << c.name;
  }
}

TEST_F(FontsWin32Test, LookupsShareEntriesAndPrinterFontsAreClearedAlone) {
  KrWin32Font *screen = lookup("Tahoma", 12, 0x55);
  KrWin32Font *printer = lookup("Tahoma", 12, 0x55, true);
  KrWin32Font *bold = lookup("Tahoma", 12, 0x57);
  ASSERT_NE(screen, nullptr);
  // Printer flag and style both belong to an entry's key, so the same name and size give three
  // separate entries.
  EXPECT_NE(screen, printer);
  EXPECT_NE(screen, bold);
  // Names match whatever their case, and a repeated lookup returns the same entry, not an equal
  // copy.
  EXPECT_EQ(lookup("TAHOMA", 12, 0x55), screen);
  // Size 0 takes the first entry of the name and printer flag, and its size.
  uint16_t size = 0;
  // The only printer entry so far has style 0x55, so asking for 0x57 shows that the style is not
  // compared when the size is 0. This has to come before the size 30 entry is added, or there
  // would be two to choose from.
  EXPECT_EQ(KrWin32FontListLookup(list, name("tahoma"), size, 0x57, true), printer);
  EXPECT_EQ(size, 12);

  __KrName *found_name = nullptr;
  uint16_t found_size = 0, found_style = 0;
  bool found_printer = false;
  // The entry is found by its own address, not by its GDI handle.
  ASSERT_TRUE(KrWin32FontLookupByHandle(list, found_name, found_size, found_style, found_printer, bold));
  EXPECT_TRUE(KrStringIsEqualToCString(KrNameGetString(found_name), "Tahoma", kKrStringOptionCompareExact));
  EXPECT_EQ(found_size, 12);
  EXPECT_EQ(found_style, 0x57);
  EXPECT_FALSE(found_printer);

  // A second printer entry, so that the clear has more than one to take out while the two screen
  // entries stay.
  lookup("Tahoma", 30, 0x55, true);
  KrWin32FontListClearPrinterFonts(list);
  // The printer entry is gone by now, so its pointer serves only as an address to look for and is
  // not read here.
  EXPECT_FALSE(KrWin32FontLookupByHandle(list, found_name, found_size, found_style, found_printer, printer));
  EXPECT_TRUE(KrWin32FontLookupByHandle(list, found_name, found_size, found_style, found_printer, screen));
  EXPECT_TRUE(KrWin32FontLookupByHandle(list, found_name, found_size, found_style, found_printer, bold));
  EXPECT_EQ(lookup("Tahoma", 12, 0x55), screen);
  // This clear finds no printer entries left. After the full clear TearDown clears the list once
  // more, so clearing an empty list has to work.
  KrWin32FontListClearPrinterFonts(list);
  KrWin32FontListClear(list);
  EXPECT_EQ(list.entries, nullptr);
}

TEST_F(FontsWin32Test, WithoutAUserInterfaceNoFontIsMade) {
  KrNoUserInterface = 1;
  KrWin32Font *font = lookup("Tahoma", 12, 0x55);
  // Set back before the assertions, since a failed ASSERT leaves the test at once.
  KrNoUserInterface = 0;
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->handle, nullptr);
  EXPECT_EQ(font->size, 12);
}

// The engine's fonts over the Windows font list, as the drawing contexts
// measure and draw them.
class TextDrawingWin32Test : public FontsWin32Test {
 protected:
  void SetUp() override {
    FontsWin32Test::SetUp();
    // The text platform is set before KrGInitialize and removed after KrGFinalize, so it is there
    // for as long as the graphics library is running.
    KrGTextSetPlatform(KrGTextDirectWritePlatform());
    ASSERT_TRUE(KrGInitialize());
    KrThePlatformFontTableHooks = KrWin32PlatformFonts();
    KrTheDispatcher = &root;
  }
  void TearDown() override {
    // The fonts go first, while the dispatcher, the graphics library and the names they were made
    // from still exist.
    for (KrFont *font : fonts) KrFontRelease(font);
    KrTheDispatcher = nullptr;
    KrGFinalize();
    KrGTextSetPlatform(nullptr);
    FontsWin32Test::TearDown();
  }
  // Every call records one reference, even when the engine hands back a font it already made, so
  // TearDown releases a shared font once for each request.
  KrFont *font(const char *face, KrFontFlags flags = 0, uint32_t size = 20) {
    KrFont *made = nullptr;
    EXPECT_TRUE(KrFontCreate(name(face), flags, size, made));
    fonts.push_back(made);
    return made;
  }
  int32_t width(KrFont *font, const char *text) {
    KrAutoValue<__KrString> string(KrTestString(text));
    return KrFontMeasureText(font, string.get(), KrGAffineTransformMakeIdentity());
  }

  KrDispatch root;
  std::vector<KrFont *> fonts;
};

TEST_F(TextDrawingWin32Test, EngineFontsMeasureAndDrawInTheListsFonts) {
  KrFont *plain = font("DejaVu Sans");
  KrFont *bold = font("DejaVu Sans", kKrFontFlagBold);
  ASSERT_NE(KrFontGetPlatformHandle(plain), nullptr);
  // The width is the text engine's for the list's font, rounded down.
  const KrWin32Font *listed = lookup("DejaVu Sans", 20, 0x55);
  const KrGFont described = {listed->handle,           20, 0, int32_t(listed->ascent), int32_t(listed->descent),
                             int32_t(listed->leading), 0};
  const std::u16string text = u"Hello";
  // The length is in bytes: five UTF-16 units make 10.
  const float expected = KrGContextMeasurePlatformText(nullptr, text.data(), uint32_t(text.size() * 2), described,
                                                       KrGAffineTransformMakeIdentity());
  EXPECT_GT(expected, 10);
  EXPECT_EQ(width(plain, "Hello"), int32_t(std::floor(expected)));
  EXPECT_GT(width(bold, "Hello"), width(plain, "Hello")) << "bold is the bold face";
  EXPECT_EQ(width(plain, ""), 0);
  EXPECT_EQ(width(nullptr, "Hello"), 0);
  EXPECT_EQ(KrFontGetAscent(plain), listed->ascent);
  EXPECT_EQ(KrFontGetDescent(plain), listed->descent);
  // A range is measured alone.
  KrAutoValue<__KrString> string(KrTestString("xxHelloxx"));
  // The range is an offset and a length: 2 and 5 pick "Hello" out of "xxHelloxx".
  EXPECT_EQ(KrFontMeasureTextRangeInt(plain, string.get(), {2, 5}, KrGAffineTransformMakeIdentity()),
            width(plain, "Hello"));

  KrGContext *context = nullptr;
  ASSERT_TRUE(KrGContextCreate(120, 40, true, context));
  KrGContextSetFillRGBAColor(context, 0, 0, 0, 1);
  KrFontDrawTextRange(context, 5, 30, string.get(), {2, 5}, plain, false, false);
  const uint32_t *pixels = static_cast<const uint32_t *>(KrGContextGetPixelPtr(context));
  int inked = 0;
  // The fill is black but opaque, so a drawn pixel differs from zero by its alpha alone. The
  // pixels belong to the context and are counted before it is released.
  for (int i = 0; i < 120 * 40; ++i) inked += pixels[i] != 0;
  KrGContextRelease(context);
  EXPECT_GT(inked, 50);
}

TEST_F(TextDrawingWin32Test, AMonospacedFontHasAFixedAdvanceAndAProportionalOneNone) {
  KrFont *mono = font("DejaVu Sans Mono", 0, 12);
  KrFont *proportional = font("DejaVu Sans", 0, 12);
  ASSERT_NE(KrFontGetPlatformHandle(mono), nullptr);
  EXPECT_GT(KrFontGetFixedAdvance(mono), 0u);
  KrAutoValue<__KrString> space(KrTestString(" "));
  // The fixed advance is a space's width rounded to the nearest pixel, where the integer measure
  // rounds down: 7.6 would give 8 here and 7 there.
  EXPECT_EQ(KrFontGetFixedAdvance(mono),
            uint32_t(std::floor(KrFontMeasureTextFloat(mono, space.get(), KrGAffineTransformMakeIdentity()) + 0.5f)));
  // Zero is the answer for a font without a fixed advance, not a failure.
  EXPECT_EQ(KrFontGetFixedAdvance(proportional), 0u);
  // Requests that the list resolves to one font share one engine font.
  EXPECT_EQ(font("dejavu sans mono", 0, 12), mono);
}

// Multiplying by 257 spreads 8 bits evenly over 16: 255 becomes 65535 and 0x80 becomes 0x8080.
KrColor Sys(int index) {
  const COLORREF c = GetSysColor(index);
  return {uint16_t(GetRValue(c) * 257), uint16_t(GetGValue(c) * 257), uint16_t(GetBValue(c) * 257)};
}

// Gives both colours in the message when they differ, which a bare true or false would not.
testing::AssertionResult SameColor(const KrColor &a, const KrColor &b) {
  if (a.red == b.red && a.green == b.green && a.blue == b.blue) return testing::AssertionSuccess();
  return testing::AssertionFailure() << a.red << "," << a.green << "," << a.blue << " is not " << b.red << ","
                                     << b.green << "," << b.blue;
}

TEST(SystemLookWin32Test, ColoursAreTheSystemColours) {
  const KrColor white = {0xFFFF, 0xFFFF, 0xFFFF};
  struct Case {
    uint32_t type, state, code;
    KrColor expected;
  };
  // The state can change the answer for one type and code: type 1 with code 1 is the button text
  // in state 0 and the grey text in states 0x1 and 0x101.
  const Case kCases[] = {
      {1, 0, 1, Sys(COLOR_BTNTEXT)},         {1, 0x1, 1, Sys(COLOR_GRAYTEXT)},
      {1, 0x101, 1, Sys(COLOR_GRAYTEXT)},    {4, 0x100, 1, Sys(COLOR_HIGHLIGHTTEXT)},
      {10, 0, 1, Sys(COLOR_MENUTEXT)},       {5, 0, 1, Sys(COLOR_WINDOWTEXT)},
      {10, 0x100, 3, Sys(COLOR_MENUHILIGHT)}, {4, 0x100, 3, Sys(COLOR_HIGHLIGHT)},
      {6, 0, 3, Sys(COLOR_BTNFACE)},         {7, 0, 3, white},
      {8, 0, 3, white},                      {10, 0, 3, Sys(COLOR_MENU)},
      {11, 0, 3, white},                     {13, 0, 3, white},
      {12, 0, 3, Sys(COLOR_BTNFACE)},        {20, 0, 3, Sys(COLOR_BTNFACE)},
      {3, 0, 8, Sys(COLOR_3DHILIGHT)},       {3, 0, 10, Sys(COLOR_3DHILIGHT)},
      {3, 0, 9, Sys(COLOR_3DSHADOW)},        {3, 0, 11, Sys(COLOR_3DSHADOW)},
  };
  for (const Case &c : kCases) {
    KrColor color = {};
    ASSERT_TRUE(KrWin32ThemeGetSystemColor(c.type, 0, c.state, c.code, color)) << c.type << " " << c.code;
    EXPECT_TRUE(SameColor(color, c.expected)) << "type " << c.type << " state " << c.state << " code " << c.code;
  }
  KrColor color;
  // These codes have no system colour, and the call says so by returning false.
  for (uint32_t code : {0u, 2u, 5u, 6u, 7u, 12u}) EXPECT_FALSE(KrWin32ThemeGetSystemColor(1, 0, 0, code, color));
  // Objects ask by colour property id: the background of a button is its
  // face, the hilite the selected fill, and the border has no native colour.
  const KrThemeHooks hooks = KrWin32ThemeHooks();
  ASSERT_TRUE(hooks.get_system_color(1, 0, 0, 240, false, color));
  EXPECT_TRUE(SameColor(color, Sys(COLOR_BTNFACE)));
  ASSERT_TRUE(hooks.get_system_color(1, 0, 0, 241, true, color));
  EXPECT_TRUE(SameColor(color, Sys(COLOR_HIGHLIGHT)));
  EXPECT_FALSE(hooks.get_system_color(1, 0, 0, 242, false, color));
  EXPECT_FALSE(hooks.get_system_color(1, 0, 0, 238, false, color));
}

// These tests change the global Windows version and screen, so both are put back afterwards for
// the tests that follow.
class SystemFontsWin32Test : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTestInstallUpperLayerStandIns();
    m_version = KrWindowsVersion;
  }
  void TearDown() override {
    KrWindowsVersion = m_version;
    // A test may have pointed this at a screen local to its body, which no longer exists here, so
    // it is replaced before the base class tears down.
    KrTheScreen = KrHeadlessScreenGet();
    KrFoundationTest::TearDown();
  }
  // A refused font comes back as the text "(none)", so a comparison with a face name fails with a
  // readable message.
  std::string font(uint32_t type, int32_t state, uint16_t &r_size) {
    __KrName *name = nullptr;
    uint16_t style = 0;
    if (!KrWin32ThemeGetFont(type, 0, state, false, name, r_size, style)) return "(none)";
    EXPECT_EQ(style, 0x55);
    char *text = nullptr;
    uint32_t length = 0;
    EXPECT_TRUE(KrStringConvertToNative(KrNameGetString(name), text, length));
    std::string result(text, length);
    // The converted text is the caller's to free, and result already holds a copy.
    KrMemoryDeallocate(text);
    return result;
  }
  uint32_t m_version = 0;
};

TEST_F(SystemFontsWin32Test, WithoutSavedMetricsTheVersionsFace) {
  uint16_t size = 0;
  // The version is read on each call, so changing it between two calls is enough to change the
  // face and size.
  KrWindowsVersion = 0x600;
  EXPECT_EQ(font(1, 0, size), "Segoe UI");
  EXPECT_EQ(size, 12);
  KrWindowsVersion = 0x501;
  EXPECT_EQ(font(1, 0, size), "Tahoma");
  EXPECT_EQ(size, 11);
  __KrName *name;
  uint16_t style;
  // The same request as font() makes, but with the fourth argument true, finds no font; name and
  // style are not read afterwards.
  EXPECT_FALSE(KrWin32ThemeGetFont(1, 0, 0, true, name, size, style));
  EXPECT_FALSE(KrWin32ThemeGetFontSize(1, 0, 0, 1, size));
}

TEST_F(SystemFontsWin32Test, WithSavedMetricsTheSystemFonts) {
  KrWin32Screen screen;
  KrWin32ScreenRefreshMetrics(screen);
  KrTheScreen = &screen;
  const NONCLIENTMETRICSW &metrics = screen.getNonClientMetrics();
  // A zero cbSize would mean that no metrics were saved, and the comparisons below would have
  // nothing to hold against.
  ASSERT_NE(metrics.cbSize, 0u);
  // The larger of the two resolutions sets the scale: 144 dots per inch gives 1.5.
  const double scale = std::max(screen.getSystemDpiX(), screen.getSystemDpiY()) / 96.0;
  const struct {
    uint32_t type;
    const LOGFONTW &system;
  } kCases[] = {{9, metrics.lfMenuFont},    {12, metrics.lfMenuFont},   {14, metrics.lfMenuFont},
                {13, metrics.lfMessageFont}, {20, metrics.lfStatusFont}, {1, metrics.lfMessageFont}};
  for (const auto &c : kCases) {
    uint16_t size = 0;
    EXPECT_EQ(font(c.type, 0, size), KrTestNarrowFace(c.system.lfFaceName)) << c.type;
    // A system font's height is negative, hence the minus sign, and the cast drops any fraction:
    // -16 at 120 dots per inch is 16 / 1.25 = 12.8, so 12.
    EXPECT_EQ(size, uint16_t(long(-c.system.lfHeight / scale))) << c.type;
  }
  // A negative state asks for the version's face.
  KrWindowsVersion = 0x600;
  uint16_t size = 0;
  // The saved metrics are still in place, so the state alone brings the version's face back.
  EXPECT_EQ(font(1, -1, size), "Segoe UI");
  EXPECT_EQ(size, 12);
}

}  // namespace
