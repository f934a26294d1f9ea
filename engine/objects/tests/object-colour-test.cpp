// Inherited colours and patterns over the tree stack / card / group /
// button: own colours win, owners answer for objects without, a pattern
// stands in a slot instead of a colour, the disabled foreground is grey, the
// Motif rule gives opaque objects a white back, and above the stack the
// theme and then the look's defaults answer. Also the slots' order, the
// patterns set from text, 8-bit components, images found for patterns and
// alignment against a rectangle.
#include <gtest/gtest.h>

#include "engine/objects/tests/scripted-tree.h"
#include "engine/runtime/interface.h"
#include "engine/script/exec-context.h"

// Found by the checks through the colour's own (global) namespace.
static bool operator==(const KrColor &a, const KrColor &b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

static std::ostream &operator<<(std::ostream &out, const KrColor &color) {
  return out << "{" << color.red << ", " << color.green << ", " << color.blue << "}";
}

namespace {

constexpr KrColor kRed = {0xFFFF, 0, 0};
constexpr KrColor kBlue = {0, 0, 0xFFFF};
constexpr KrColor kGreen = {0, 0x8000, 0};
constexpr KrColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};
constexpr KrColor kBlack = {0, 0, 0};
constexpr KrColor kGrey = {0x8080, 0x8080, 0x8080};
constexpr KrColor kBackgroundGrey = {0xC0C0, 0xC0C0, 0xC0C0};
constexpr KrColor kNavy = {0, 0, 0x8080};

// Stand-in shared patterns: distinct addresses, counted out again.
int s_patterns_taken = 0;
uint8_t s_pattern_storage[4];
KrPattern *AllocPattern(uint32_t image_id, KrObject *) {
  s_patterns_taken += 1;
  return reinterpret_cast<KrPattern *>(&s_pattern_storage[image_id % 4]);
}
void FreePattern(KrPattern *) { s_patterns_taken -= 1; }

// The theme answers its own colour for back colours only, noting whether it
// was asked for the selected variant.
bool s_theme_selected = false;
uint32_t s_theme_id = 0;
bool ThemeBack(uint32_t, uint32_t, uint32_t, uint32_t color_id, bool selected, KrColor &r_color) {
  s_theme_id = color_id;
  s_theme_selected = selected;
  if (color_id != 240) return false;
  r_color = kGreen;
  return true;
}

class ObjectColourTest : public KrScriptedTreeTest {
 protected:
  void TearDown() override {
    KrThePatternHooks = KrImageListPatternHooks();
    KrTheThemeHooks = KrObjectsThemeHooksNone();
    KrLookAndFeel = kKrLookAndFeelMotif;
    KrScriptedTreeTest::TearDown();
  }

  static void clearColor(KrObject *object, uint32_t index) {
    uint16_t position;
    if (object->getColorSlot(index, position)) object->removeColorSlot(index, position);
  }
  // The resolved colour; a pattern reads as black with the test failed.
  static KrColor colorOf(KrObject *object, uint32_t index, bool motif_rule = false, bool inverted = false) {
    KrColor color = kBlack;
    KrPattern *pattern;
    int16_t x, y;
    EXPECT_TRUE(object->getColorOrPattern(index, inverted, motif_rule, color, pattern, x, y, nullptr, false));
    return color;
  }
  bool setPattern(KrObject *object, uint32_t index, const char *text) {
    KrExecContext context(object, nullptr, nullptr);
    KrAutoValue<__KrString> string(KrTestString(text));
    return object->setPatternFromString(context, index, string.get());
  }
  static uint32_t patternId(KrObject *object, uint32_t index) {
    uint16_t position;
    return object->getPatternSlot(index, position) ? object->getPatterns()[position].image_id : 0;
  }
};

TEST_F(ObjectColourTest, ObjectsWithoutColoursShowTheirOwners) {
  KrTestSetColor(card, kKrColorBack, kRed);
  EXPECT_EQ(colorOf(button, kKrColorBack), kRed);
  EXPECT_EQ(colorOf(group, kKrColorBack), kRed);
  // A stack-level colour reaches every card and control without its own.
  clearColor(card, kKrColorBack);
  KrTestSetColor(stack, kKrColorBack, kBlue);
  EXPECT_EQ(colorOf(button, kKrColorBack), kBlue);
  EXPECT_EQ(colorOf(card, kKrColorBack), kBlue);
  KrTestSetColor(button, kKrColorBack, kRed);
  EXPECT_EQ(colorOf(button, kKrColorBack), kRed);
  // The pseudo indexes stand for their slots.
  EXPECT_EQ(colorOf(button, kKrColorTextBack), kRed);
  EXPECT_EQ(colorOf(group, kKrColorTextBack), kBlue);
  // Nothing is resolved above the last pseudo index.
  KrColor color;
  KrPattern *pattern;
  int16_t x, y;
  EXPECT_FALSE(button->getColorOrPattern(15, false, false, color, pattern, x, y, nullptr, false));
  EXPECT_EQ(pattern, nullptr);
}

TEST_F(ObjectColourTest, APatternTakesTheSlotInsteadOfAColour) {
  KrThePatternHooks = {AllocPattern, FreePattern};
  KrTestSetColor(button, kKrColorBack, kRed);
  button->setRectangle({12, 7, 40, 20});
  ASSERT_TRUE(setPattern(button, kKrColorBack, "10"));
  uint16_t position;
  EXPECT_FALSE(button->getColorSlot(kKrColorBack, position));
  // Ids of the built-in patterns are stored 136 up; an image's id as it is.
  EXPECT_EQ(patternId(button, kKrColorBack), 146u);
  EXPECT_EQ(s_patterns_taken, 1);
  KrColor color;
  KrPattern *pattern = nullptr;
  int16_t x = 0, y = 0;
  EXPECT_FALSE(button->getColorOrPattern(kKrColorBack, false, false, color, pattern, x, y, nullptr, false));
  EXPECT_NE(pattern, nullptr);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 7);
  // Another id replaces it, giving the old shared pattern back.
  ASSERT_TRUE(setPattern(button, kKrColorBack, "1005"));
  EXPECT_EQ(patternId(button, kKrColorBack), 1005u);
  EXPECT_EQ(s_patterns_taken, 1);

  // A stack's pattern starts at 0, 0 for everything inheriting it; a closed
  // object's pattern has no shared pattern yet.
  KrStack *closed = add<KrStack>("Closed", root);
  closed->close();
  closed->setRectangle({100, 100, 50, 50});
  ASSERT_TRUE(setPattern(closed, kKrColorBack, "2"));
  EXPECT_EQ(s_patterns_taken, 1);
  EXPECT_FALSE(closed->getColorOrPattern(kKrColorBack, false, false, color, pattern, x, y, nullptr, false));
  EXPECT_EQ(pattern, nullptr);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // Closing gives every shared pattern back; opening takes them again.
  button->close();
  EXPECT_EQ(s_patterns_taken, 0);
  button->open();
  EXPECT_EQ(s_patterns_taken, 1);

  // The empty text clears the slot; a text that is no id is refused with
  // 359 and changes nothing.
  ASSERT_TRUE(setPattern(button, kKrColorBack, ""));
  EXPECT_FALSE(button->getPatternSlot(kKrColorBack, position));
  EXPECT_EQ(s_patterns_taken, 0);
  KrExecErrors->clear();
  EXPECT_FALSE(setPattern(button, kKrColorTop, "stripes"));
  EXPECT_EQ(KrTestErrorListText(KrExecErrors).substr(0, 4), "359,");
  EXPECT_FALSE(button->getPatternSlot(kKrColorTop, position));
  KrExecErrors->clear();
}

TEST_F(ObjectColourTest, PatternsFromLinesSetTheSlotsInTurnAndStopAtTheFirstFailure) {
  KrExecContext context(button, nullptr, nullptr);
  KrAutoValue<__KrString> lines(KrTestString("1\n\n300\nx\n7"));
  EXPECT_FALSE(button->setPatternsFromLines(context, lines.get()));
  EXPECT_EQ(patternId(button, 0), 137u);
  EXPECT_EQ(patternId(button, 1), 0u);
  EXPECT_EQ(patternId(button, 2), 300u);
  EXPECT_EQ(patternId(button, 4), 0u);
  EXPECT_EQ(button->getPatternCount(), 2);
  KrExecErrors->clear();
}

TEST_F(ObjectColourTest, SlotsKeepTheirOrderWhateverTheOrderTheyAreSetIn) {
  KrTestSetColor(button, kKrColorBottom, kRed);
  KrTestSetColor(button, kKrColorBack, kBlue);
  KrTestSetColor(button, kKrColorBorder, kGreen);
  uint16_t position;
  ASSERT_TRUE(button->getColorSlot(kKrColorBack, position));
  EXPECT_EQ(position, 0);
  ASSERT_TRUE(button->getColorSlot(kKrColorBorder, position));
  EXPECT_EQ(position, 1);
  button->removeColorSlot(kKrColorBorder, position);
  EXPECT_EQ(button->getColorCount(), 2);
  EXPECT_EQ(colorOf(button, kKrColorBack), kBlue);
  EXPECT_EQ(colorOf(button, kKrColorBottom), kRed);
  EXPECT_EQ(button->getColorPatternMask(), (1u << kKrColorBack) | (1u << kKrColorBottom));
}

TEST_F(ObjectColourTest, ADisabledObjectShowsItsForegroundInGreyUnlessItSetsOne) {
  KrTestSetColor(card, kKrColorFore, kRed);
  button->setFlag(true, kKrObjectFlagDisabled);
  EXPECT_EQ(colorOf(button, kKrColorFore), kGrey);
  EXPECT_EQ(colorOf(button, kKrColorText), kGrey);
  KrTestSetColor(button, kKrColorFore, kBlue);
  EXPECT_EQ(colorOf(button, kKrColorFore), kBlue);
  button->setFlag(false, kKrObjectFlagDisabled);
  clearColor(button, kKrColorFore);
  EXPECT_EQ(colorOf(button, kKrColorFore), kRed);
}

TEST_F(ObjectColourTest, TheMotifRuleGivesOpaqueEnabledObjectsAWhiteBack) {
  KrTestSetColor(card, kKrColorBack, kRed);
  KrTestSetColor(card, kKrColorTop, kBlue);
  EXPECT_EQ(colorOf(button, kKrColorBack, true), kWhite);
  EXPECT_EQ(colorOf(button, kKrColorTop, true), kBlue);
  EXPECT_EQ(colorOf(button, kKrColorBack, false), kRed);
  // The theme's back colour where it has one.
  KrTheThemeHooks.get_system_color = ThemeBack;
  EXPECT_EQ(colorOf(button, kKrColorBack, true), kGreen);
  KrTheThemeHooks = KrObjectsThemeHooksNone();
  // A transparent or disabled object, or another look, follows its owners.
  button->setFlag(false, kKrObjectFlagOpaque);
  EXPECT_EQ(colorOf(button, kKrColorBack, true), kRed);
  button->setFlag(true, kKrObjectFlagOpaque);
  button->setFlag(true, kKrObjectFlagDisabled);
  EXPECT_EQ(colorOf(button, kKrColorBack, true), kRed);
  button->setFlag(false, kKrObjectFlagDisabled);
  KrLookAndFeel = kKrLookAndFeelWindows95;
  EXPECT_EQ(colorOf(button, kKrColorBack, true), kRed);
}

TEST_F(ObjectColourTest, AboveTheStackTheThemeAndThenTheLookAnswer) {
  struct Case {
    bool on_card;
    uint32_t index;
    bool inverted;
    KrColor expected;
  };
  const Case kCases[] = {
      {false, kKrColorFore, false, kBlack},
      {false, kKrColorFore, true, kWhite},
      {false, kKrColorBack, false, kBackgroundGrey},
      {true, kKrColorHilite, false, kNavy},
      {false, kKrColorTop, false, kWhite},
      {false, kKrColorTop, true, kBlack},
      {false, kKrColorBottom, true, kWhite},
      {false, kKrColorShadow, false, kBlack},
  };
  for (const Case &c : kCases) {
    EXPECT_EQ(colorOf(c.on_card ? static_cast<KrObject *>(card) : button, c.index, false, c.inverted), c.expected) << c.index << " " << c.inverted;
  }
  // A button's hilite default is the accent colour, whoever up the chain
  // is asked.
  KrAccentColor = kRed;
  EXPECT_EQ(colorOf(button, kKrColorHilite), kRed);
  EXPECT_EQ(colorOf(card, kKrColorHilite), kNavy);
  KrAccentColor = kNavy;

  KrTheThemeHooks.get_system_color = ThemeBack;
  EXPECT_EQ(colorOf(button, kKrColorBack), kGreen);
  EXPECT_FALSE(s_theme_selected);
  // The selected pseudo indexes ask for the selected variant.
  colorOf(button, kKrColorSelectedText);
  EXPECT_EQ(s_theme_id, 239u);
  EXPECT_TRUE(s_theme_selected);
  EXPECT_EQ(colorOf(button, kKrColorBorder), kBlack);
}

TEST_F(ObjectColourTest, ComponentsAreTheHighBytesOfTheEffectiveColour) {
  EXPECT_EQ(button->getColorComponents(kKrColorBack), 0xFFC0C0C0u);
  EXPECT_EQ(button->getColorComponents(kKrColorHilite), 0xFF000080u);
  EXPECT_EQ(button->getColorComponents(kKrColorFore), 0u);
  KrTestSetColor(stack, kKrColorFocus, {0x1234, 0x5678, 0x9ABC});
  EXPECT_EQ(button->getColorComponents(kKrColorFocus), 0xFF12569Au);
}

TEST_F(ObjectColourTest, AlignmentMovesEachAxisAgainstTheRectangle) {
  struct Case {
    uint32_t horizontal;
    uint32_t vertical;
    int16_t x;
    int16_t y;
  };
  // The button is 10 by 4; the rectangle (100, 50) is 40 by 20.
  const Case kCases[] = {
      {1, 6, 90, 46}, {2, 7, 100, 50}, {3, 8, 115, 58}, {4, 9, 130, 66}, {5, 10, 140, 70}, {0, 0, 1, 2},
  };
  for (const Case &c : kCases) {
    button->setRectangle({1, 2, 10, 4});
    button->alignToRect({100, 50, 40, 20}, c.horizontal, c.vertical);
    EXPECT_EQ(button->getRectangle().x, c.x) << c.horizontal;
    EXPECT_EQ(button->getRectangle().y, c.y) << c.vertical;
    EXPECT_EQ(button->getRectangle().width, 10);
  }
}

TEST_F(ObjectColourTest, ImagesAreFoundInTheBehavioursStacksFirstThenFromTheObjectsOwn) {
  // An image of the behaviour's stack and one of the object's own stack
  // share a name; the behaviour's wins, by name and by id.
  KrImage *shared = add<KrImage>("Stripes", library);
  shared->setId(2001);
  library->appendControl(shared);
  KrImage *own = add<KrImage>("Stripes", stack);
  own->setId(2002);
  stack->appendControl(own);
  KrImage *only_own = add<KrImage>("Dots", stack);
  only_own->setId(2003);
  stack->appendControl(only_own);
  KrAutoValue<__KrString> stripes(KrTestString("Stripes"));
  KrAutoValue<__KrString> dots(KrTestString("Dots"));
  KrAutoValue<__KrString> none(KrTestString("None"));
  EXPECT_EQ(button->findImageByName(stripes.get()), own);
  EXPECT_EQ(button->findImageById(2003), only_own);
  useBehaviour(group, 1);
  EXPECT_EQ(button->findImageByName(stripes.get()), shared);
  EXPECT_EQ(button->findImageById(2001), shared);
  EXPECT_EQ(button->findImageByName(dots.get()), only_own);
  EXPECT_EQ(button->findImageByName(none.get()), nullptr);
  EXPECT_EQ(button->findImageById(9999), nullptr);
  library->removeControl(shared);
  stack->removeControl(own);
  stack->removeControl(only_own);
}

}  // namespace
