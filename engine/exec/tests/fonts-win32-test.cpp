// Font languages from the character sets GDI gives its fonts.
#include <windows.h>

#include <gtest/gtest.h>

#include "engine/exec/fonts-system.h"
#include "engine/exec/fonts.h"
#include "engine/exec/tests/strings-fixture.h"
#include "engine/runtime/charset.h"

namespace {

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
    HDC context = CreateCompatibleDC(nullptr);
    LOGFONTW description = {};
    description.lfHeight = -12;
    description.lfCharSet = DEFAULT_CHARSET;
    const std::string face = std::string(font).substr(0, std::string(font).find(','));
    for (size_t i = 0; i < face.size(); ++i) description.lfFaceName[i] = face[i];
    HFONT handle = CreateFontIndirectW(&description);
    HGDIOBJ old = SelectObject(context, handle);
    const int charset = GetTextCharset(context);
    SelectObject(context, old);
    DeleteObject(handle);
    DeleteDC(context);
    const uint8_t code = charset == DEFAULT_CHARSET ? 0 : KrCharsetFromWindowsCharset(uint32_t(charset));
    EXPECT_EQ(language(font), KrTestText(KrNameGetString(KrCharsetToName(code)))) << font << " " << charset;
  }
  EXPECT_EQ(language(""), "ansi");
}

}  // namespace
