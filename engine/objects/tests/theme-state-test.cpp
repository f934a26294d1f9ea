// The native theme's view of objects: the state bits an object answers as
// the pointer, the press, the window focus and the theme change, and what
// the theme is asked for colour and text properties.
#include "engine/objects/tests/card-fixture.h"
#include "engine/runtime/event-queue.h"

namespace {

// Sets up one button on the current card of a stack and compares the state bits it answers, and
// the theme queries built on them, as the pointer, focus, card and flags change. The pointer lives
// in globals and in the object services, so the fixture saves the coordinates before each test and
// puts them back afterwards.
class ThemeStateTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    home = makeStack("Home");
    page = makeCard(home);
    button = makeButton(home, "OK", {10, 10, 40, 20});
    page->appendControl(button);
    home->setCard(page);
    saved_x = KrMouseX;
    saved_y = KrMouseY;
  }
  void TearDown() override {
    // The mouse stack is one of the test's stacks, so it is cleared before the base fixture tears
    // down.
    KrTheObjectServices->setMouseStack(nullptr);
    KrMouseX = saved_x;
    KrMouseY = saved_y;
    KrCardTest::TearDown();
  }
  // Sets the stack along with the coordinates, since hovering depends on both.
  void pointAt(KrStack *stack, int16_t x, int16_t y) {
    KrTheObjectServices->setMouseStack(stack);
    KrMouseX = x;
    KrMouseY = y;
  }

  KrExecContext context{nullptr, nullptr, nullptr};
  KrTestStack *home;
  KrCard *page;
  KrTestButton *button;
  int16_t saved_x;
  int16_t saved_y;
};

TEST_F(ThemeStateTest, TheStateFollowsThePointerTheWindowAndTheTheme) {
  EXPECT_EQ(button->getThemeControlState(), 0u);
  // The button covers x from 10 up to but not including 50, and y from 10 up to 30, so this point
  // is inside and the next, at x 50, is just out.
  pointAt(home, 20, 15);
  EXPECT_EQ(button->getThemeControlState(), kKrObjectThemeStateHovered);
  pointAt(home, 50, 15);
  EXPECT_EQ(button->getThemeControlState(), 0u) << "the right edge lies outside";

  KrTestStack *other = makeStack("Other");
  KrCard *other_card = makeCard(other);
  other->setCard(other_card);
  // The coordinates are those that counted as hovering above; the stack alone differs.
  pointAt(other, 20, 15);
  EXPECT_EQ(button->getThemeControlState(), 0u) << "the pointer is over another stack";

  home->setExtraFlag(true, kKrStackStateFocused);
  // The pointer is still over the other stack, so the window bit stands without the hover bit.
  EXPECT_EQ(button->getThemeControlState(), kKrObjectThemeStateWindowActive);
  button->setFlag(true, kKrObjectFlagDisabled);
  EXPECT_EQ(button->getThemeControlState(), kKrObjectThemeStateWindowActive | kKrObjectThemeStateDisabled);
  KrCard *second = makeCard(home);
  home->setCard(second);
  // Leaving the card takes away the window bit although the stack keeps its focus; the disabled
  // bit belongs to the button and stays.
  EXPECT_EQ(button->getThemeControlState(), kKrObjectThemeStateDisabled) << "not on the current card";
  home->setCard(page);
  // Focus and disabling are undone so that the legacy bit can be expected alone.
  home->setExtraFlag(false, kKrStackStateFocused);
  button->setFlag(false, kKrObjectFlagDisabled);

  ASSERT_TRUE(home->setStringProp(context, 0, kKrPropertyTheme, false, KrSTR("legacy")));
  EXPECT_EQ(button->getThemeControlState(), kKrObjectThemeStateLegacy);
}

TEST_F(ThemeStateTest, ThePressedControlIsTheCardsMouseControl) {
  page->open();
  pointAt(home, 20, 15);
  // Finding the control under the point also makes it the card's mouse control, and that is what
  // the pressed bit reports. The hover bit comes from the pointer set above.
  ASSERT_TRUE(page->findMouseControl(20, 15, false));
  EXPECT_EQ(button->getThemeControlState(), kKrObjectThemeStateHovered | kKrObjectThemeStatePressed);
  page->close();
}

TEST_F(ThemeStateTest, ColourAndTextPropertiesAskTheThemeForTheirValue) {
  struct Case {
    uint32_t property;
    bool known;
    uint32_t value;
    uint32_t kind;
    uint32_t extra_state;
  };
  // Background and highlight colour share the value 3 and are told apart by the selected bit.
  // Colour and pixel forms do not always go together: the fifth colour is known while the fifth
  // pixel is not. In rows that are not known the zeros are mere filler.
  const Case kCases[] = {
      {kKrPropertyFirstcolor, true, 1, kKrThemeInfoKindColor, 0},
      {kKrPropertyFirstpixel, true, 1, kKrThemeInfoKindColor, 0},
      {kKrPropertyBackcolor, true, 3, kKrThemeInfoKindColor, 0},
      {kKrPropertyHilitecolor, true, 3, kKrThemeInfoKindColor, kKrObjectThemeStateSelected},
      {kKrPropertyBordercolor, true, 6, kKrThemeInfoKindColor, 0},
      {kKrPropertySeventhpixel, true, 5, kKrThemeInfoKindColor, 0},
      {kKrPropertyEighthcolor, true, 7, kKrThemeInfoKindColor, 0},
      {kKrPropertyFifthcolor, true, 8, kKrThemeInfoKindColor, 0},
      {kKrPropertyBottomcolor, true, 9, kKrThemeInfoKindColor, 0},
      {kKrPropertyTextfont, true, 0, kKrThemeInfoKindFont, 0},
      {kKrPropertyTextsize, true, 0, kKrThemeInfoKindSize, 0},
      {kKrPropertyFifthpixel, false, 0, 0, 0},
      {kKrPropertyTextstyle, false, 0, 0, 0},
  };
  ASSERT_TRUE(button->setStringProp(context, 0, kKrPropertyThemeclass, false, KrSTR("checkbox")));
  // Disabling the button shows that its own state is passed on to the theme, with any extra bit of
  // the row added to it.
  button->setFlag(true, kKrObjectFlagDisabled);
  for (const Case &c : kCases) {
    // No row expects 99, so an output that getThemeInfo leaves unset fails the comparison.
    uint32_t type = 99, part = 99, state = 99, value = 99, kind = 99;
    ASSERT_EQ(button->getThemeInfo(c.property, type, part, state, value, kind), c.known) << c.property;
    if (!c.known) continue;
    EXPECT_EQ(type, 2u) << "checkbox";
    EXPECT_EQ(part, 0u);
    EXPECT_EQ(state, kKrObjectThemeStateDisabled | c.extra_state) << c.property;
    EXPECT_EQ(value, c.value) << c.property;
    EXPECT_EQ(kind, c.kind) << c.property;
  }
}

}  // namespace
