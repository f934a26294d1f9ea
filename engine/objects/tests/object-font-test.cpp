// Inherited text attributes over the tree stack / card / group / button:
// each of font, size and style comes from the object, else its owners,
// else the theme's font, else "Helvetica" 14; the text height derives from
// the size; open objects cache a platform font made from their attributes
// and make it again when an owner's attributes change.
#include <gtest/gtest.h>

#include "engine/objects/font.h"
#include "engine/objects/tests/scripted-tree.h"

namespace {

__KrName *s_theme_font = nullptr;
bool ThemeFont(uint32_t, uint32_t, uint32_t, __KrName *&r_name, uint16_t &r_size, uint16_t &r_style) {
  r_name = s_theme_font;
  r_size = 11;
  r_style = 0x57;
  return true;
}

class ObjectFontTest : public KrScriptedTreeTest {
 protected:
  void TearDown() override {
    KrTheThemeHooks = KrObjectsThemeHooksNone();
    KrTheDispatcher = nullptr;
    KrValueRelease(s_theme_font);
    s_theme_font = nullptr;
    KrScriptedTreeTest::TearDown();
  }

  static std::string fontOf(KrObject *object) {
    __KrName *font;
    uint16_t size, style;
    const uint8_t bits = object->getFontAttributes(font, size, style);
    return KrTestText(KrNameGetString(font)) + " " + std::to_string(size) + " " + std::to_string(style) + " " +
           std::to_string(bits);
  }
  void setFont(KrObject *object, uint8_t which, const char *font, uint16_t size, uint16_t style) {
    KrAutoValue<__KrName> font_name(name(font));
    ASSERT_TRUE(object->setFontAttributes(which, font_name.get(), size, style));
  }
};

TEST_F(ObjectFontTest, WithNothingSetTheFontIsHelvetica14AndTheTextHeight18) {
  EXPECT_EQ(fontOf(button), "Helvetica 14 0 0");
  EXPECT_EQ(button->getTextHeight(), 18);
  setFont(card, kKrObjectFontOwnSize, "", 10, 0);
  EXPECT_EQ(button->getTextSize(), 10);
  EXPECT_EQ(button->getTextHeight(), 13);
  button->setTextHeight(20);
  EXPECT_EQ(button->getTextHeight(), 20);
}

TEST_F(ObjectFontTest, EachAttributeComesFromTheNearestObjectThatSetsIt) {
  setFont(stack, kKrObjectFontOwnFont, "Courier", 0, 0);
  setFont(card, kKrObjectFontOwnSize, "", 12, 0);
  setFont(button, kKrObjectFontOwnStyle, "", 0, 0x57);
  EXPECT_EQ(fontOf(button), "Courier 12 87 " + std::to_string(kKrObjectFontOwnAttributes));
  EXPECT_EQ(fontOf(group), "Courier 12 0 " + std::to_string(kKrObjectFontOwnFont | kKrObjectFontOwnSize));
  EXPECT_EQ(KrTestText(KrNameGetString(group->getTextFont())), "Courier");
  EXPECT_EQ(group->getTextStyle(), 0);
  // Clearing gives the owners' attributes back; copying takes the own ones.
  button->clearFontAttributes();
  EXPECT_EQ(button->getTextStyle(), 0);
  ASSERT_TRUE(group->copyFontAttributes(*card));
  setFont(card, kKrObjectFontOwnSize, "", 30, 0);
  EXPECT_EQ(group->getTextSize(), 12);
  EXPECT_EQ(button->getTextSize(), 12);
}

TEST_F(ObjectFontTest, TheThemeFontFillsWhatNoOwnerSets) {
  s_theme_font = name("Tahoma");
  KrTheThemeHooks.get_font = ThemeFont;
  EXPECT_EQ(fontOf(button), "Tahoma 11 87 0");
  setFont(card, kKrObjectFontOwnSize, "", 16, 0);
  EXPECT_EQ(fontOf(button), "Tahoma 16 87 " + std::to_string(kKrObjectFontOwnSize));
}

TEST_F(ObjectFontTest, TextStylesBecomeFontFlags) {
  struct Case {
    uint16_t style;
    uint16_t flags;
  };
  const Case kCases[] = {
      {0x55, 0},
      {0x57, kKrFontFlagBold},
      {0x155, 0x2},
      {0x255, 0x4},
      {0x75, kKrFontFlagExpanded},
      {0x35, kKrFontFlagCondensed},
      {0x137, kKrFontFlagBold | 0x2 | kKrFontFlagCondensed},
  };
  for (const Case &c : kCases) EXPECT_EQ(KrTextStyleToFontFlags(c.style), c.flags) << c.style;
}

TEST_F(ObjectFontTest, OpenObjectsCacheTheirFontAndMakeItAgainWhenAnOwnerChanges) {
  // Without a root there is no platform font table: the font has none.
  button->close();
  button->open();
  ASSERT_NE(button->getFont(), nullptr);
  EXPECT_EQ(KrFontGetPlatformFont(button->getFont()), nullptr);

  KrTheDispatcher = root;
  setFont(card, kKrObjectFontOwnFont | kKrObjectFontOwnSize | kKrObjectFontOwnStyle, "Courier", 12, 0x57);
  button->close();
  button->open();
  KrFont *font = button->getFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(KrTestText(KrNameGetString(KrFontGetName(font))), "Courier");
  EXPECT_EQ(KrFontGetSize(font), 12u);
  EXPECT_EQ(KrFontGetFlags(font), kKrFontFlagBold);
  EXPECT_NE(KrFontGetPlatformFont(font), nullptr);
  EXPECT_FALSE(KrFontIsForPrinting(font));

  // The owner's size changes: recomputing down from the card gives the
  // button the new font; closing drops it.
  setFont(card, kKrObjectFontOwnSize, "", 20, 0);
  // The group answers whether what it draws changed: it shows no name, and
  // the tree makes it the button's parent without a ring of children.
  EXPECT_FALSE(group->recomputeFonts(card->getFont(), false));
  EXPECT_TRUE(button->recomputeFonts(group->getFont(), false));
  ASSERT_NE(button->getFont(), nullptr);
  EXPECT_EQ(KrFontGetSize(button->getFont()), 20u);
  button->close();
  EXPECT_EQ(button->getFont(), nullptr);
  EXPECT_FALSE(button->recomputeFonts(group->getFont(), false));

  // A closed object measures with a font made for the purpose.
  KrRectangle box;
  KrAutoValue<__KrString> text(KrTestString("text"));
  button->measureText(box, text.get());
  EXPECT_EQ(button->getFont(), nullptr);
  button->open();
}

TEST_F(ObjectFontTest, AStackFormattedForPrintingMakesPrinterFonts) {
  KrTheDispatcher = root;
  stack->setFlag(true, kKrStackFlagFormatForPrinting);
  stack->close();
  stack->open();
  ASSERT_NE(stack->getFont(), nullptr);
  EXPECT_TRUE(KrFontIsForPrinting(stack->getFont()));
  card->close();
  card->open();
  ASSERT_NE(card->getFont(), nullptr);
  EXPECT_TRUE(KrFontIsForPrinting(card->getFont()));
  stack->setFlag(false, kKrStackFlagFormatForPrinting);
}

}  // namespace
