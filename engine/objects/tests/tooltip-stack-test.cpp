// The tooltip window through the card's pointer input: it waits for the
// pointer to rest over a control with a tooltip, opens beside the pointer,
// and goes on a key, a press, a leave or after its display time.
#include <cstdio>
#include <string>

#include "engine/objects/tooltip-stack.h"

#include "engine/objects/tests/property-fixture.h"
#include "engine/objects/tests/window-stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "engine/render/tests/tooltip-theme.h"

namespace {

class TooltipStackTest : public KrPropertyTest {
 protected:
  void SetUp() override {
    KrPropertyTest::SetUp();
    saved_control = KrTheControlHooks;
    KrTheScreen = &window_screen;
    KrTheDispatcher = root;
    // The start-up's tooltip font and colour.
    if (KrTooltipFontName == nullptr) {
      ASSERT_TRUE(KrStringCreateWithCString("Helvetica", KrTooltipFontName));
    }
    if (KrTooltipBackColor == nullptr) {
      ASSERT_TRUE(KrStringCreateWithCString("255,255,207", KrTooltipBackColor));
    }
    tip = new KrTooltipStack();
    tip->setParent(root);
    KrTheTooltip = tip->getService();
    KrTheControlHooks.set_tooltip = [](__KrString *text) { s_tip->setTip(text); };
    s_tip = tip;
    home = makeStack("Home");
    home->setRectangle({100, 200, 200, 100});
    page = makeCard(home);
    page->setRectangle({0, 0, 200, 100});
    button = makeButton(home, "Go", {10, 10, 50, 20});
    page->appendControl(button);
    other = makeButton(home, "Other", {100, 10, 50, 20});
    page->appendControl(other);
    ASSERT_EQ(set(button, "tooltip", "Starts the copy"), "");
    ASSERT_EQ(home->openWindow(home->getRectangle(), kKrStackModeTopLevel, nullptr, 0, 0), kKrExecStatusNormal);
  }
  void TearDown() override {
    tip->dismiss();
    tip->clearTip();
    home->close();
    delete tip;
    KrTheTooltip = KrTooltipNone();
    KrTheControlHooks = saved_control;
    KrMouseControl.clear();
    for (KrObject *object : objects) window_screen.cancelMessages(object, nullptr, nullptr);
    KrTheScreen = &screen;
    KrTheDispatcher = nullptr;
    KrPropertyTest::TearDown();
  }
  // The names of the tooltip's pending messages, in due order.
  std::string pending() {
    std::string text;
    for (uint32_t index = 0; index < window_screen.getPendingMessageCount(); ++index) {
      const KrPendingMessage &message = window_screen.getPendingMessage(index);
      if (KrTheObjectServices->getObject(message.target) == tip)
        text += (text.empty() ? "" : " ") + KrTestText(KrNameGetString(message.message));
    }
    return text;
  }
  void moveTo(int16_t x, int16_t y) {
    KrMouseX = x;
    KrMouseY = y;
    page->mouseMove(x, y);
  }
  // The pointer rests: the tooltip's wait is over.
  void rest() {
    window_screen.cancelMessages(tip, KrNameInternal, nullptr);
    tip->timer(KrNameInternal, nullptr);
  }

  inline static KrTooltipStack *s_tip = nullptr;
  KrControlHooks saved_control;
  KrTestWindowScreen window_screen;
  KrTooltipStack *tip;
  KrTestStack *home;
  KrCard *page;
  KrTestButton *button;
  KrTestButton *other;
};

TEST_F(TooltipStackTest, APointerRestingOverTheControlOpensTheTipBesideItUntilItsTimeIsUp) {
  moveTo(20, 15);
  EXPECT_EQ(KrTestText(tip->getText()), "Starts the copy");
  EXPECT_EQ(pending(), "internal");
  EXPECT_FALSE(tip->isShown());
  // Every move restarts the wait.
  moveTo(21, 15);
  EXPECT_EQ(pending(), "internal");
  rest();
  ASSERT_TRUE(tip->isShown());
  EXPECT_TRUE(tip->isOpen());
  EXPECT_EQ(tip->getMode(), kKrStackModeTooltip);
  // Below the 16-pixel anchor at the pointer, on the screen.
  const KrRectangle shown = tip->getRectangle();
  EXPECT_EQ(shown.x, 100 + 21);
  EXPECT_EQ(shown.y, 200 + 15 + 16);
  EXPECT_EQ(pending(), "internal2");
  // Moves while shown restart the display time; when it is up the tip goes
  // and stays hidden over the same control.
  moveTo(22, 15);
  EXPECT_EQ(pending(), "internal2");
  tip->timer(KrNameInternal2, nullptr);
  EXPECT_FALSE(tip->isShown());
  EXPECT_FALSE(tip->isOpen());
  moveTo(23, 15);
  EXPECT_EQ(pending(), "");
  EXPECT_TRUE(tip->wasShownForText());
}

// A program without windows of its own also hands the tip to its mode's
// hooks, below the pointer in the tip's colour, and takes it back when the
// tip goes.
TEST_F(TooltipStackTest, WithoutLocalWindowsTheModeShowsTheTipToo) {
  static std::string s_calls;
  s_calls.clear();
  const KrModeHooks saved = KrTheModeHooks;
  KrTheModeHooks.hasLocalWindows = [] { return false; };
  KrTheModeHooks.showTooltip = [](int16_t x, int16_t y, uint16_t size, uint32_t back, __KrString *font,
                                  __KrString *text) {
    char line[96];
    std::snprintf(line, sizeof line, "show %d,%d %u %06x ", x, y, unsigned(size), unsigned(back));
    s_calls += line + KrTestText(font) + " " + KrTestText(text) + ";";
  };
  KrTheModeHooks.hideTooltip = [] { s_calls += "hide;"; };
  moveTo(20, 15);
  rest();
  EXPECT_TRUE(tip->isShown());
  tip->dismiss();
  KrTheModeHooks = saved;
  EXPECT_EQ(s_calls, "show 120,231 " + std::to_string(KrTooltipTextSize) + " ffffcf Helvetica Starts the copy;hide;");
}

TEST_F(TooltipStackTest, KeysPressesAndLeavingHideTheTip) {
  moveTo(20, 15);
  rest();
  ASSERT_TRUE(tip->isShown());
  page->keyDown(kKrEmptyString, 'a');
  EXPECT_FALSE(tip->isShown());
  EXPECT_EQ(pending(), "");

  // Leaving the control for the bare card clears the text.
  moveTo(180, 80);
  EXPECT_EQ(KrTestText(tip->getText()), "");
  EXPECT_EQ(pending(), "");
  // Entering again sets it anew: it waits, and a press hides it once shown.
  moveTo(20, 15);
  EXPECT_EQ(pending(), "internal");
  rest();
  ASSERT_TRUE(tip->isShown());
  KrButtonState = 1;
  page->mouseDown(1);
  KrButtonState = 0;
  page->mouseUp(1, false);
  EXPECT_FALSE(tip->isShown());
}

TEST_F(TooltipStackTest, NoTipShowsWithoutARestOrWhenThePointerIsOffTheControl) {
  // A control without a tooltip clears any tip.
  moveTo(20, 15);
  moveTo(110, 15);
  EXPECT_EQ(KrTestText(tip->getText()), "");
  EXPECT_EQ(pending(), "");
  // A delay of 0: resting never opens a tip.
  KrTooltipDelay = 0;
  moveTo(20, 15);
  EXPECT_EQ(pending(), "");
  KrTooltipDelay = 500;
  // A card that goes takes its pending tip with it.
  moveTo(21, 15);
  tip->forgetCard(page);
  rest();
  EXPECT_FALSE(tip->isShown());
}

TEST_F(TooltipStackTest, ANewTextReplacesAShownTipAtOnce) {
  moveTo(20, 15);
  rest();
  ASSERT_TRUE(tip->isShown());
  ASSERT_EQ(set(button, "tooltip", "Copies the files"), "");
  EXPECT_TRUE(tip->isShown());
  EXPECT_EQ(KrTestText(tip->getText()), "Copies the files");
}

// What the tip hands the rendering layer when it draws.
struct DrawnTip {
  KrRectangle rectangle;
  std::string text;
  std::string font;
  uint32_t size;
  int count;
};
DrawnTip s_drawn;

// The theme answers the tooltip's type only: its fill and its font.
bool ThemeFill(uint32_t type, uint32_t, uint32_t, uint32_t color_id, bool, KrColor &r_color) {
  // 240: the background's colour id.
  if (type != 20 || color_id != 240) return false;
  r_color = {0x1234, 0x5678, 0x9ABC};
  return true;
}

bool ThemeFont(uint32_t type, uint32_t, uint32_t, __KrName *&r_name, uint16_t &r_size, uint16_t &r_style) {
  if (type != 20) return false;
  r_name = KrNAME("Tahoma");
  r_size = 11;
  r_style = kKrTextStylePlain;
  return true;
}

TEST_F(TooltipStackTest, TheShownTipTakesTheThemesLookElseTheEngineSettings) {
  const KrTooltipDrawingHooks saved_drawing = KrTheTooltipDrawingHooks;
  const KrThemeHooks saved_theme = KrTheThemeHooks;
  KrTheTooltipDrawingHooks.draw_tip = [](KrTooltipStack *, KrDrawingContext *, KrRectangle rectangle,
                                         __KrString *text, KrFont *font) {
    s_drawn = {rectangle, KrTestText(text), KrTestText(KrNameGetString(KrFontGetName(font))), KrFontGetSize(font),
               s_drawn.count + 1};
  };
  EXPECT_EQ(tip->getThemeControlType(), 20u);
  ASSERT_EQ(set(button, "tooltip", "One\nTwo\nThree"), "");
  struct Case {
    const char *name;
    bool themed;
    const char *back;
    const char *font;
    uint32_t size;
    uint16_t height;
  };
  // Without platform fonts the lines measure nothing: three lines are 9
  // high, with the theme 5 more.
  const Case kCases[] = {
      {"the engine's settings", false, "255,255,207", "Helvetica", 12, 9},
      {"the theme's", true, "18,86,154", "Tahoma", 11, 14},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    KrTestTooltipTheme theme;
    KrCurrentTheme = c.themed ? &theme : nullptr;
    KrTheThemeHooks = c.themed ? KrThemeHooks{ThemeFill, ThemeFont} : saved_theme;
    s_drawn = {};
    tip->render(nullptr, {0, 0, 100, 100});
    EXPECT_EQ(s_drawn.count, 0) << "nothing while hidden";
    moveTo(20, 15);
    rest();
    ASSERT_TRUE(tip->isShown());
    EXPECT_EQ(get(tip, "backColor"), c.back);
    EXPECT_EQ(tip->getRectangle().height, c.height);
    tip->render(nullptr, {0, 0, 100, 100});
    EXPECT_EQ(s_drawn.count, 1);
    EXPECT_EQ(s_drawn.rectangle.x, 0);
    EXPECT_EQ(s_drawn.rectangle.y, 0);
    EXPECT_EQ(s_drawn.rectangle.width, tip->getRectangle().width);
    EXPECT_EQ(s_drawn.rectangle.height, c.height);
    EXPECT_EQ(s_drawn.text, "One\nTwo\nThree");
    EXPECT_EQ(s_drawn.font, c.font);
    EXPECT_EQ(s_drawn.size, c.size);
    tip->dismiss();
    KrCurrentTheme = nullptr;
  }
  KrTheThemeHooks = saved_theme;
  KrTheTooltipDrawingHooks = saved_drawing;
}

TEST_F(TooltipStackTest, TheProgramsTipGoesWhenTheEngineTakesItsObjectsDown) {
  // The objects that "internal" is pending for.
  const auto waiting = [&] {
    std::vector<KrObject *> targets;
    for (uint32_t index = 0; index < window_screen.getPendingMessageCount(); ++index) {
      const KrPendingMessage &message = window_screen.getPendingMessage(index);
      if (KrNameIsEqualToCaseless(message.message, KrNameInternal))
        targets.push_back(KrTheObjectServices->getObject(message.target));
    }
    return targets;
  };
  KrObjectsInstallTooltipStack();
  moveTo(20, 15);
  const std::vector<KrObject *> made = waiting();
  ASSERT_EQ(made.size(), 1u);
  ASSERT_NE(made[0], tip);
  KrObjectHandle program_tip(made[0]);
  EXPECT_TRUE(root->isPanelStack(static_cast<KrStack *>(made[0])));
  KrTheTooltip->finalize();
  EXPECT_FALSE(program_tip.isValid());
  EXPECT_TRUE(waiting().empty());
  const auto names = [&] {
    std::string text;
    root->forEachStack(
        [](KrStack *stack, void *argument) {
          *static_cast<std::string *>(argument) += KrTestText(KrNameGetString(stack->getName())) + ";";
          return true;
        },
        &text);
    return text;
  };
  EXPECT_EQ(names().find("Tool Tip"), std::string::npos) << names();
  // An engine opened again makes a new one.
  moveTo(180, 80);
  moveTo(20, 15);
  EXPECT_EQ(waiting().size(), 1u);
  KrTheTooltip->finalize();
  EXPECT_TRUE(waiting().empty());
}

TEST(TooltipStackSize, EachLineAddsItsHeightAndThreePixels) {
  // Without platform fonts the lines measure nothing: what is left is the
  // margins.
  struct Case {
    const char16_t *text;
    uint16_t height;
  };
  for (const Case &c : {Case{u"One", 3}, Case{u"One\nTwo\nThree", 9}, Case{u"Ends\n", 6}}) {
    KrAutoValue<__KrString> text;
    ASSERT_TRUE(KrStringCreateWithChars(c.text, std::char_traits<char16_t>::length(c.text), text.out()));
    uint16_t width = 0;
    uint16_t height = 0;
    KrTooltipStack::measure(text.get(), nullptr, width, height);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, c.height);
  }
}

}  // namespace
