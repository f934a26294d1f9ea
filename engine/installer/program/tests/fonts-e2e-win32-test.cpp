// Fonts in the installer program as it starts: with the program's own wiring
// the text engine is DirectWrite, so the font names a script lists are the
// families GDI enumerates, and text in a font of the Windows font list
// measures as wide as GDI lays it out.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/installer/program/tests/installer-in-process-win32.h"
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

class FontsInProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(KrInstallerStartInProcess(nullptr, 0));
    ASSERT_TRUE(KrInstallerPumpUntil([] { return KrInstallerFindStackWindow(L"Fonts") != nullptr; }, 30))
        << "the stack's window did not show";
  }
  static void TearDownTestSuite() {
    KrQuitting = 1;
    KrEngineShutdown();
  }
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

TEST_F(FontsInProgramTest, TextMeasuresAsWideAsGdiLaysItOut) {
  KrWin32FontList list;
  __KrName *name = nullptr;
  ASSERT_TRUE(KrNameCreateWithNativeChars("DejaVu Sans", 11, name));
  uint16_t size = 24;
  const KrWin32Font *font = KrWin32FontListLookup(list, name, size, 0x55, false);
  KrValueRelease(name);
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->handle, nullptr);
  const KrGFont described = {font->handle, font->size, 0, font->ascent, font->descent, font->leading, 0};
  const char16_t text[] = u"Hello, world";
  const float width = KrGContextMeasurePlatformText(nullptr, text, sizeof text - 2, described,
                                                    KrGAffineTransformMakeIdentity());
  // GDI's own extent of the text in a 24-pixel DejaVu Sans: the same outlines,
  // hinted, so within a few pixels.
  HDC context = CreateCompatibleDC(nullptr);
  LOGFONTW description = {};
  description.lfHeight = -24;
  lstrcpyW(description.lfFaceName, L"DejaVu Sans");
  HFONT gdi_font = CreateFontIndirectW(&description);
  HGDIOBJ old = SelectObject(context, gdi_font);
  SIZE extent = {};
  GetTextExtentPoint32W(context, reinterpret_cast<const WCHAR *>(text), 12, &extent);
  SelectObject(context, old);
  DeleteObject(gdi_font);
  DeleteDC(context);
  EXPECT_GT(width, 0);
  EXPECT_NEAR(width, float(extent.cx), 0.1 * extent.cx);
}

}  // namespace
