// Text through Wine's DirectWrite: widths and ink boxes of a GDI font's text,
// the width cache in front of them, and glyph outlines drawn into a context.
// The font is one the system has (Wine finds the fonts fontconfig lists).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/foundation.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"
#include "graphics/text-directwrite.h"

namespace {

class DirectWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool s_started = KrInitialize();
    ASSERT_TRUE(s_started);
    KrGTextSetPlatform(KrGTextDirectWritePlatform());
    ASSERT_TRUE(KrGInitialize());
    font_handle = CreateFontW(-20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"DejaVu Sans");
    ASSERT_NE(font_handle, nullptr);
    font = {font_handle, 20, 0, 0, 0, 0, 0};
  }
  void TearDown() override {
    DeleteObject(font_handle);
    KrGFinalize();
    KrGTextSetPlatform(nullptr);
  }
  float Width(const std::u16string &text) {
    return KrGContextMeasurePlatformText(nullptr, text.data(), uint32_t(text.size() * 2), font, {1, 0, 0, 1, 0, 0});
  }
  // Pixels with any coverage in the context.
  static int Inked(KrGContext *context) {
    const uint32_t *pixels = static_cast<const uint32_t *>(KrGContextGetPixelPtr(context));
    int inked = 0;
    for (int32_t i = 0; i < KrGContextGetWidth(context) * KrGContextGetHeight(context); ++i) inked += pixels[i] != 0;
    return inked;
  }
  HFONT font_handle = nullptr;
  KrGFont font = {};
};

TEST_F(DirectWriteTest, WidthsGrowWithTheText) {
  EXPECT_EQ(Width(u""), 0);
  float one = Width(u"Hello");
  EXPECT_GT(one, 10);
  EXPECT_LT(one, 200);
  EXPECT_GT(Width(u"Hello Hello"), 2 * one);
  EXPECT_EQ(Width(u"Hello"), one);  // from the cache
  EXPECT_GT(Width(u"Hello "), one);  // trailing blanks count
}

TEST_F(DirectWriteTest, AFaceGdiMapsToAnotherMeasuresInThatFace) {
  // "MS Shell Dlg" is no font family but a name GDI draws in another face;
  // the text measures as in that face, not as in no font at all.
  HFONT alias = CreateFontW(-20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Shell Dlg");
  ASSERT_NE(alias, nullptr);
  HDC context = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(context, alias);
  WCHAR used[LF_FACESIZE] = {};
  GetTextFaceW(context, LF_FACESIZE, used);
  SelectObject(context, old);
  DeleteDC(context);
  HFONT drawn = CreateFontW(-20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, used);
  const std::u16string text = u"Hello";
  const float in_alias = KrGContextMeasurePlatformText(nullptr, text.data(), uint32_t(text.size() * 2),
                                                       {alias, 20, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0});
  const float in_face = KrGContextMeasurePlatformText(nullptr, text.data(), uint32_t(text.size() * 2),
                                                      {drawn, 20, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0});
  DeleteObject(alias);
  DeleteObject(drawn);
  EXPECT_GT(in_alias, 10);
  EXPECT_EQ(in_alias, in_face);
}

TEST_F(DirectWriteTest, ImageBoundsSitOnTheBaseline) {
  std::u16string one = u"Hello", two = u"He\nllo";
  KrGRectangle bounds;
  ASSERT_TRUE(KrGContextMeasurePlatformTextImageBounds(nullptr, one.data(), uint32_t(one.size() * 2), font,
                                                       {1, 0, 0, 1, 0, 0}, bounds));
  EXPECT_LT(bounds.y, 0);
  EXPECT_GT(bounds.width, 10);
  EXPECT_GT(bounds.height, 10);
  EXPECT_FALSE(KrGContextMeasurePlatformTextImageBounds(nullptr, two.data(), uint32_t(two.size() * 2), font,
                                                        {1, 0, 0, 1, 0, 0}, bounds));
}

TEST_F(DirectWriteTest, GlyphsAreDrawnWithTheFillSettings) {
  std::u16string text = u"Hello";
  for (bool right_to_left : {false, true}) {
    KrGContext *context;
    ASSERT_TRUE(KrGContextCreate(120, 40, true, context));
    KrGContextSetFillRGBAColor(context, 1, 0, 0, 1);
    KrGContextDrawPlatformText(context, text.data(), uint32_t(text.size() * 2), {5, 30}, font, right_to_left);
    EXPECT_TRUE(KrGContextIsValid(context));
    EXPECT_GT(Inked(context), 50) << right_to_left;
    // Nothing above the text's top or below its descent.
    const uint32_t *pixels = static_cast<const uint32_t *>(KrGContextGetPixelPtr(context));
    for (int x = 0; x < 120; ++x) EXPECT_EQ(pixels[x], 0u) << x;
    KrGContextRelease(context);
  }
}

TEST_F(DirectWriteTest, FamiliesListTheSystemsFonts) {
  __KrProperList *families;
  ASSERT_TRUE(KrGFontListFamilies(families));
  __KrString *wanted;
  ASSERT_TRUE(KrStringCreateWithNativeChars("DejaVu Sans", 11, wanted));
  bool found = false;
  for (uint32_t i = 0; i < KrProperListGetLength(families); ++i)
    found = found || KrValueIsEqualTo(KrProperListFetchElementAtIndex(families, i), wanted);
  EXPECT_TRUE(found);
  KrValueRelease(wanted);
  KrValueRelease(families);
}

__KrString *Text(const char *text) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithNativeChars(text, uint32_t(std::strlen(text)), string));
  return string;
}

uint32_t FamilyCount() {
  __KrProperList *families;
  if (!KrGFontListFamilies(families)) return 0;
  uint32_t count = KrProperListGetLength(families);
  KrValueRelease(families);
  return count;
}

TEST_F(DirectWriteTest, PrivateFontFilesComeAndGo) {
  __KrString *serif = Text("Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSerif.ttf");
  __KrString *missing = Text("Z:\\no\\such\\font.ttf");
  uint32_t system = FamilyCount();
  ASSERT_GT(system, 0u);
  // Removing a file never added changes nothing.
  EXPECT_TRUE(KrGFontRemovePrivateFile(serif));
  EXPECT_TRUE(KrGFontAddPrivateFile(serif));
  EXPECT_TRUE(KrGFontAddPrivateFile(serif));
  EXPECT_EQ(FamilyCount(), system + 1);
  // A file that cannot be read adds no family (Wine's DirectWrite takes it
  // into the collection all the same).
  (void)KrGFontAddPrivateFile(missing);
  EXPECT_EQ(FamilyCount(), system + 1);
  EXPECT_TRUE(KrGFontRemovePrivateFile(serif));
  EXPECT_EQ(FamilyCount(), system);
  EXPECT_TRUE(KrGFontRemovePrivateFile(missing));
  KrValueRelease(missing);
  KrValueRelease(serif);
}

}  // namespace
