// Fonts in the installer program as it starts: with the program's own wiring
// the text engine is DirectWrite, so the font names a script lists are the
// families GDI enumerates, and text in a font of the Windows font list
// measures as wide as GDI lays it out.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/installer/program/tests/installer-program-test.h"
#include "engine/win32/font-list.h"
#include "engine/win32/tests/gdi-families-win32.h"
#include "graphics/text.h"

namespace {

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

class FontsInProgramTest : public KrInstallerProgramTest {
 protected:
  static void SetUpTestSuite() { StartShowing({L"Fonts"}); }
};

TEST_F(FontsInProgramTest, ScriptsListTheSystemsFonts) {
  const std::vector<std::string> lines = Lines(KrInstallerGlobalText("gFontNames"));
  ASSERT_GT(lines.size(), 7u) << "only the meta names: no text engine is installed";
  EXPECT_EQ(lines[0], "(Default)");
  const std::set<std::string> listed(lines.begin() + 7, lines.end());
  for (const std::string &family : KrTestGdiFamilies()) EXPECT_TRUE(KrTestFamilyIsListed(family, listed)) << family;
  EXPECT_TRUE(listed.count("DejaVu Sans"));
  EXPECT_EQ(KrInstallerGlobalText("gFontSizes"), "0");
  EXPECT_EQ(KrInstallerGlobalText("gFontStyles"), "plain\nbold\nitalic\nbold-italic");
}

// GDI's own extent of the text in the font: the same outlines, hinted, so
// within a few pixels of the text engine's.
long GdiWidth(const wchar_t *face, LONG height, const char16_t *text, int count) {
  HDC context = CreateCompatibleDC(nullptr);
  LOGFONTW description = {};
  description.lfHeight = height;
  lstrcpyW(description.lfFaceName, face);
  HFONT font = CreateFontIndirectW(&description);
  HGDIOBJ old = SelectObject(context, font);
  SIZE extent = {};
  GetTextExtentPoint32W(context, reinterpret_cast<const WCHAR *>(text), count, &extent);
  SelectObject(context, old);
  DeleteObject(font);
  DeleteDC(context);
  return extent.cx;
}

TEST_F(FontsInProgramTest, TextMeasuresAsWideAsGdiLaysItOut) {
  const char16_t text[] = u"Hello, world";
  const long gdi = GdiWidth(L"DejaVu Sans", -24, text, 12);
  // Through the graphics library, in a font of the Windows font list.
  KrWin32FontList list;
  __KrName *name = nullptr;
  ASSERT_TRUE(KrNameCreateWithNativeChars("DejaVu Sans", 11, name));
  uint16_t size = 24;
  const KrWin32Font *font = KrWin32FontListLookup(list, name, size, 0x55, false);
  KrValueRelease(name);
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->handle, nullptr);
  const KrGFont described = {font->handle,           font->size, 0, int32_t(font->ascent), int32_t(font->descent),
                             int32_t(font->leading), 0};
  const float width = KrGContextMeasurePlatformText(nullptr, text, sizeof text - 2, described,
                                                    KrGAffineTransformMakeIdentity());
  EXPECT_NEAR(width, float(gdi), 0.1 * gdi);
  // And as scripts measure a button's text.
  const long measured = std::stol("0" + KrInstallerGlobalText("gWidth"));
  EXPECT_NEAR(measured, gdi, 0.1 * gdi);
  EXPECT_EQ(KrInstallerGlobalText("gSized"),
            std::to_string(measured) + "," + std::to_string(int32_t(font->ascent + font->descent)));
  // The system's user-interface font measures too.
  EXPECT_GT(std::stol("0" + KrInstallerGlobalText("gDefaultWidth")), 0);
}

// Loading goes through the screen; a path that names no file is refused.
TEST_F(FontsInProgramTest, FontFilesLoadThroughTheScreenAndAreListed) {
  EXPECT_EQ(KrInstallerGlobalText("gLoaded"), "[]");
  EXPECT_EQ(KrInstallerGlobalText("gFontFiles"), "Z:/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  EXPECT_EQ(KrInstallerGlobalText("gMissing"), "can't load font file");
}

}  // namespace
