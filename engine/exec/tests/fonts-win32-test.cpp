// Font languages from the character sets GDI gives its fonts, and the font
// names from the system's font families with DirectWrite as the text engine.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/exec/fonts-system.h"
#include "engine/exec/fonts.h"
#include "engine/exec/tests/strings-fixture.h"
#include "engine/runtime/charset.h"
#include "engine/runtime/program.h"
#include "graphics/paint.h"
#include "engine/win32/tests/gdi-families-win32.h"
#include "graphics/text-directwrite.h"

namespace {

// Installs the engine's Win32 text support before each test and clears the charset hook, a global,
// before the base fixture goes, so no later test finds it set.
class FontsWin32Test : public KrStringsTest {
 protected:
  void SetUp() override {
    KrStringsTest::SetUp();
    KrTextInstallWin32();
  }
  void TearDown() override {
    KrTextFontCharsetHook = nullptr;
    KrStringsTest::TearDown();
  }
  std::string language(const char *font) {
    KrAutoValue<__KrString> name(KrTestString(font));
    KrAutoValue<__KrName> answer;
    EXPECT_TRUE(KrTextEvalFontLanguage(context, name.get(), answer.out()));
    return KrTestText(KrNameGetString(answer.get()));
  }
};

TEST_F(FontsWin32Test, LanguagesFollowTheCharsetsGdiMatches) {
  // Each font's language is that of the charset GetTextCharset gives it.
  for (const char *font : {"Tahoma", "Symbol", "Arial,unicode"}) {
    // This device context hides the fixture's context member inside the loop only; language()
    // still asks with the member.
    HDC context = CreateCompatibleDC(nullptr);
    LOGFONTW description = {};
    description.lfHeight = -12;
    description.lfCharSet = DEFAULT_CHARSET;
    // "Arial,unicode" gives "Arial"; without a comma find returns npos and the whole name is kept.
    const std::string face = std::string(font).substr(0, std::string(font).find(','));
    // Widening one char at a time is right for ASCII names only; the zeroed structure supplies the
    // terminator.
    for (size_t i = 0; i < face.size(); ++i) description.lfFaceName[i] = face[i];
    HFONT handle = CreateFontIndirectW(&description);
    HGDIOBJ old = SelectObject(context, handle);
    const int charset = GetTextCharset(context);
    // The font has to be selected while its charset is read, and deselected before DeleteObject,
    // which needs a font no device context holds.
    SelectObject(context, old);
    DeleteObject(handle);
    DeleteDC(context);
    // DEFAULT_CHARSET names no particular charset, so it is taken as code 0 without going through
    // the conversion.
    const uint8_t code = charset == DEFAULT_CHARSET ? 0 : KrCharsetFromWindowsCharset(uint32_t(charset));
    EXPECT_EQ(language(font), KrTestText(KrNameGetString(KrCharsetToName(code)))) << font << " " << charset;
  }
  EXPECT_EQ(language(""), "ansi");
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  // A final newline adds no empty line, but blank lines in the middle are kept.
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST_F(FontsWin32Test, FontNamesAreTheSystemsFamilies) {
  KrGTextSetPlatform(KrGTextDirectWritePlatform());
  ASSERT_TRUE(KrGInitialize());
  KrAutoValue<__KrString> type(KrTestString("")), list;
  ASSERT_TRUE(KrTextEvalFontNames(context, type.get(), list.out()));
  KrGFinalize();
  KrGTextSetPlatform(nullptr);
  const std::vector<std::string> lines = Lines(KrTestText(list.get()));
  const std::vector<std::string> meta = {"(Default)", "(Styled Text)", "(Menu)", "(Text)",
                                         "(Message)", "(Tooltip)",      "(System)"};
  // Stops here unless a family follows the seven fixed names, which also keeps begin() + 7 below
  // within the list.
  ASSERT_GT(lines.size(), meta.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), meta);
  const std::vector<std::string> families(lines.begin() + 7, lines.end());
  // std::string compares bytes, so capitals sort before small letters.
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end())) << "sorted by exact comparison";
  const std::set<std::string> gdi = KrTestGdiFamilies();
  const std::set<std::string> listed(families.begin(), families.end());
  for (const std::string &family : gdi) EXPECT_TRUE(KrTestFamilyIsListed(family, listed)) << family;
  // The reverse check is by exact name, while the one above leaves the match to a helper.
  for (const std::string &family : listed) EXPECT_TRUE(gdi.count(family)) << family << " is not GDI's";
  EXPECT_TRUE(listed.count("DejaVu Sans"));
}

}  // namespace
