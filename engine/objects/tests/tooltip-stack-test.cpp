// The tooltip window through the card's pointer input: it waits for the
// pointer to rest over a control with a tooltip, opens beside the pointer,
// and goes on a key, a press, a leave or after its display time.
#include "engine/objects/tooltip-stack.h"

#include "engine/objects/tests/property-fixture.h"
#include "engine/objects/tests/window-stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/predefined-names.h"

namespace {

class TooltipStackTest : public KrPropertyTest {
 protected:
  void SetUp() override {
    KrPropertyTest::SetUp();
    saved_control = KrTheControlHooks;
    KrTheScreen = &window_screen;
    KrTheDispatcher = root;
    // The start-up's tooltip font.
    if (KrTooltipFontName == nullptr) {
      ASSERT_TRUE(KrStringCreateWithCString("Helvetica", KrTooltipFontName));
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
