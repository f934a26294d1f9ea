// Stack windows: the messages of opening and closing in their order, what a
// handler changes on the way, the placement of menus and drawers, the
// window title, and the window's geometry reported back by the platform.
#include <gtest/gtest.h>

#include "engine/objects/tests/stack-window-fixture.h"
#include "engine/runtime/event-queue.h"

namespace {

// Every message of opening and closing notes itself, with its parameters.
const char *const kNotingScript =
    "on preOpenStack\n  note \"preOpenStack\"\nend preOpenStack\n"
    "on preOpenBackground b\n  note \"preOpenBackground\"\nend preOpenBackground\n"
    "on preOpenCard\n  note \"preOpenCard\"\nend preOpenCard\n"
    "on openStack\n  note \"openStack\"\nend openStack\n"
    "on openBackground b\n  note \"openBackground\"\nend openBackground\n"
    "on openCard\n  note \"openCard\"\nend openCard\n"
    "on closeCard\n  note \"closeCard\"\nend closeCard\n"
    "on closeBackground b\n  note \"closeBackground\"\nend closeBackground\n"
    "on closeStack\n  note \"closeStack\"\nend closeStack\n"
    "on resizeStack w, h, ow, oh\n  note \"resizeStack\" && w && h && ow && oh\nend resizeStack\n"
    "on moveStack x, y\n  note \"moveStack\" && x && y\nend moveStack\n";

// Opens, reopens and closes stacks over a recording window platform, then compares the message
// log, the list of platform calls and the state the stack is left in. The fixture gives the tests
// a stack whose card carries the noting script, with a group on that card so that background
// messages are sent too. Tests that need other handlers replace the card's script and, where a
// handler must act on the stack, the handler providers as well. The log and the call list keep
// growing until cleared, so a test clears them before the step it wants to judge alone.
class KrStackWindowOpenTest : public KrStackWindowTest {
 protected:
  void SetUp() override {
    KrStackWindowTest::SetUp();
    app = windowStack("App");
    first = app->getCurrentCard();
    background = makeGroup(app, "Bg", {}, true);
    first->appendControl(background);
    setScript(first, kNotingScript);
    app->setCard(first);
  }

  KrTestStack *app = nullptr;
  KrCard *first = nullptr;
  KrGroup *background = nullptr;
};

TEST_F(KrStackWindowOpenTest, OpeningAndClosingSendTheirMessagesInOrder) {
  EXPECT_EQ(openIn(app, kKrStackModeOwn), kKrExecStatusNormal);
  EXPECT_EQ(log(), "preOpenStack preOpenBackground preOpenCard openStack openBackground openCard");
  EXPECT_TRUE(app->isOpen());
  // Opened in its own mode, the stack answers the mode this resolved to, not kKrStackModeOwn.
  EXPECT_EQ(app->getMode(), kKrStackModeTopLevelLocked);
  // Comparing the whole list also catches a second show or a stray destroy.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"show App"}));
  EXPECT_EQ(order(), "App");
  EXPECT_EQ(KrStaticDefaultStack.getObject(), app);
  // Without clearing both records the close would be compared against the six opening messages and
  // the show as well.
  s_log.clear();
  windows.calls.clear();
  app->close();
  EXPECT_EQ(log(), "closeCard closeBackground closeStack");
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"hide App"}));
  EXPECT_FALSE(app->isOpen());
  EXPECT_TRUE(KrOpenStacks.isEmpty());
  // The hidden window stays for the next open unless destroyWindow is set.
  EXPECT_TRUE(app->hasWindow());
  // hasWindow and getWindowIfOpen part ways here: the window still exists, but a closed stack does
  // not hand it out.
  EXPECT_EQ(app->getWindowIfOpen(), nullptr);
  openIn(app, kKrStackModeOwn);
  // The flag is set while the stack is already open and the next close obeys it, so it takes
  // effect without another opening.
  app->setFlag(true, kKrStackFlagDestroyWindow);
  windows.calls.clear();
  app->close();
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"hide App", "destroy App"}));
  EXPECT_FALSE(app->hasWindow());
}

TEST_F(KrStackWindowOpenTest, OpeningInAnotherModeReopensWithoutTheCloseMessages) {
  openIn(app, kKrStackModeTopLevelLocked);
  s_log.clear();
  windows.calls.clear();
  EXPECT_EQ(openIn(app, kKrStackModePalette), kKrExecStatusNormal);
  // The card's script has handlers for closeCard, closeBackground and closeStack, so their absence
  // from the log shows that the close inside the reopening was silent.
  EXPECT_EQ(log(), "preOpenStack preOpenBackground preOpenCard openStack openBackground openCard");
  EXPECT_EQ(app->getMode(), kKrStackModePalette);
  // The window of the old mode went and a new one shows.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"hide App", "destroy App", "show App"}));
  // The silent close must leave no message lock behind; this is a global count, and a leftover
  // would outlast the reopening.
  EXPECT_EQ(KrLockMessages, 0);
}

TEST_F(KrStackWindowOpenTest, AnInvisibleStackHearsTheOpenMessagesButShowsNoWindow) {
  app->setFlag(false, kKrObjectFlagVisible);
  EXPECT_EQ(openIn(app, kKrStackModeOwn), kKrExecStatusNormal);
  EXPECT_EQ(log(), "preOpenStack preOpenBackground preOpenCard openStack openBackground openCard");
  EXPECT_TRUE(windows.calls.empty());
  // Being open does not depend on a window being shown: the platform was never called, yet the
  // stack counts as open.
  EXPECT_TRUE(app->isOpen());
}

TEST_F(KrStackWindowOpenTest, APreOpenHandlerThatGoesElsewhereCutsThePreOpenMessagesShort) {
  KrCard *second = makeCard(app);
  // The opening has to start on the card whose script holds the preOpenStack handler, so that card
  // is made current again after the second one is made.
  app->setCard(first);
  setScript(second, "on openCard\n  note \"second openCard\"\nend openCard\n");
  setScript(first,
            "on preOpenStack\n  note \"preOpenStack\"\n  goSecond\nend preOpenStack\n"
            "on preOpenCard\n  note \"preOpenCard\"\nend preOpenCard\n");
  // The first function claims a name and the second runs it. Both fall back to the fixture's own
  // functions, because the scripts still need note to write to the log.
  KrTheHandlerProviders = {[](__KrName *name) { return ClaimProvided(name) || KrTestText(KrNameGetString(name)) == "goSecond"; },
                           [](KrExecContext &context, __KrName *name, KrParameter *arguments, KrExecStatus &r_status) {
                             if (KrTestText(KrNameGetString(name)) != "goSecond")
                               return HandleProvided(context, name, arguments, r_status);
                             KrStack *owner = context.getObject()->getStack();
                             // The card list starts at the first card, so the node after it is the
                             // second card.
                             owner->setCard(static_cast<KrCard *>(owner->getCards()->nextNode()));
                             r_status = kKrExecStatusNormal;
                             return true;
                           }};
  EXPECT_EQ(openIn(app, kKrStackModeOwn), kKrExecStatusNormal);
  // The first card's preOpenCard handler is not heard, since the preOpenStack handler has already
  // moved the stack on. The second card handles openCard and nothing else, so that is its one
  // entry.
  EXPECT_EQ(log(), "preOpenStack second openCard");
  EXPECT_EQ(app->getCurrentCard(), second);
}

TEST_F(KrStackWindowOpenTest, AFailingHandlerAnswersAnErrorAndLeavesTheStackOpen) {
  setScript(first, "on preOpenStack\n  failNow\nend preOpenStack\n");
  // Here failNow is the one name provided, without a fallback to note, so this test looks at the
  // status and the window calls instead of the log.
  KrTheHandlerProviders = {[](__KrName *name) { return KrTestText(KrNameGetString(name)) == "failNow"; },
                           [](KrExecContext &context, __KrName *name, KrParameter *arguments, KrExecStatus &r_status) {
                             r_status = kKrExecStatusError;
                             return true;
                           }};
  EXPECT_EQ(openIn(app, kKrStackModeOwn), kKrExecStatusError);
  EXPECT_TRUE(app->isOpen());
  // The error is reported to the caller, but the opening is still carried through to showing the
  // window.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"show App"}));
  // Opening again is no longer blocked.
  setScript(first, nullptr);
  // With the failing script gone, a close and a fresh opening must both work, which they would not
  // if the failure had left the stack marked as still opening.
  app->close();
  EXPECT_EQ(openIn(app, kKrStackModeOwn), kKrExecStatusNormal);
}

TEST_F(KrStackWindowOpenTest, ClosingFromTheCloseStackHandlerClosesOnce) {
  openIn(app, kKrStackModeOwn);
  KrTheHandlerProviders = {[](__KrName *name) { return ClaimProvided(name) || KrTestText(KrNameGetString(name)) == "closeMe"; },
                           [](KrExecContext &context, __KrName *name, KrParameter *arguments, KrExecStatus &r_status) {
                             if (KrTestText(KrNameGetString(name)) != "closeMe")
                               return HandleProvided(context, name, arguments, r_status);
                             // This closes the stack again while its first close is still sending
                             // closeStack.
                             context.getObject()->getStack()->close();
                             r_status = kKrExecStatusNormal;
                             return true;
                           }};
  // The new script has no closeBackground handler, so that message leaves no trace in the log
  // expected below.
  setScript(first, "on closeCard\n  note \"closeCard\"\nend closeCard\non closeStack\n  note \"closeStack\"\n  closeMe\nend closeStack\n");
  s_log.clear();
  windows.calls.clear();
  app->close();
  // A nested close that ran in full would repeat closeStack here and add a second hide to the
  // calls.
  EXPECT_EQ(log(), "closeCard closeStack");
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"hide App"}));
  EXPECT_FALSE(app->isOpen());
}

TEST_F(KrStackWindowOpenTest, WindowGeometryReportsResizeAndMoveTheStack) {
  openIn(app, kKrStackModeOwn);
  app->setRectangle({100, 100, 300, 200});
  s_log.clear();
  // The rows run in order and each starts from the geometry the last one left. The third grows 300
  // by 200 to 320 by 240 and so reports the new size before the old; the fourth changes the place
  // alone; the fifth repeats the fourth and must be silent.
  struct {
    KrRectangle reported;
    bool changes;
    const char *messages;
  } const cases[] = {
      {{-1, -1, 300, 200}, false, ""},  // no place: no move
      {{100, 100, 0, 0}, false, ""},    // no size: no resize
      {{100, 100, 320, 240}, true, "resizeStack 320 240 300 200"},
      {{50, 60, 320, 240}, true, "moveStack 50 60"},
      {{50, 60, 320, 240}, false, ""},
  };
  for (const auto &test : cases) {
    s_log.clear();
    windows.geometry = test.reported;
    // The answer tells whether the reported geometry changed the stack, and the log must agree
    // with it: a message on true, none on false.
    EXPECT_EQ(app->syncWindowRect(true), test.changes);
    EXPECT_EQ(log(), test.messages);
  }
  const KrRectangle now = app->getRectangle();
  EXPECT_EQ(now.x, 50);
  EXPECT_EQ(now.y, 60);
  EXPECT_EQ(now.width, 320);
  // The card takes the new height along with its stack.
  EXPECT_EQ(first->getRectangle().height, 240);
}

TEST_F(KrStackWindowTest, TheTitleCarriesTheCardNumberAndTheEditMark) {
  KrTestStack *app = windowStack("App");
  KrCard *second = makeCard(app);
  makeCard(app);
  // Two cards were added to the one the stack came with, so the current card is number 2 of 3.
  app->setCard(second);
  struct {
    const char *title;
    bool editing;
    uint32_t cards_before_close;
    const char *shown;
  } const cases[] = {
      {"", true, 3, "App (2) *"},
      {"", false, 3, "App (2)"},
      {"Setup", true, 3, "Setup"},
      {"Setup", false, 3, "Setup"},
  };
  // An empty title falls back to the stack's name, with the card number and, while editing is
  // allowed, a star: "App", card 2 and editing give "App (2) *". A title that was set is shown as
  // it stands, with neither addition.
  for (const auto &test : cases) {
    root->setFlag(test.editing, kKrDispatchFlagEditingAllowed);
    KrAutoValue<__KrString> title(KrTestString(test.title));
    app->setTitle(title.get());
    openIn(app, kKrStackModeOwn);
    app->applyPendingUpdates();
    // The recorded titles are keyed by window, so this must be read before the close, after which
    // getWindowIfOpen answers null.
    EXPECT_EQ(windows.titles[app->getWindowIfOpen()], test.shown);
    EXPECT_EQ(KrTestText(app->getWindowTitle()), test.shown);
    app->close();
  }
  // A stack of one card shows no number.
  KrTestStack *single = windowStack("Single");
  root->setFlag(true, kKrDispatchFlagEditingAllowed);
  openIn(single, kKrStackModeOwn);
  single->applyPendingUpdates();
  EXPECT_EQ(KrTestText(single->getWindowTitle()), "Single *");
  root->setFlag(false, kKrDispatchFlagEditingAllowed);
}

TEST_F(KrStackWindowTest, MenusAndDrawersArePlacedByTheirOwners) {
  KrTestStack *owner = windowStack("Owner");
  owner->setRectangle({100, 100, 400, 300});
  openIn(owner, kKrStackModeTopLevelLocked);
  // A drawer on the right sits 18 beyond the owner's right edge, centred,
  // no taller than the owner.
  KrTestStack *drawer = windowStack("Drawer");
  drawer->setRectangle({0, 0, 150, 500});
  // The owner's right edge is 100 + 400 = 500, so the drawer starts at 518. Its height of 500 is
  // cut to the owner's 300, which leaves nothing to centre and puts y at the owner's 100.
  EXPECT_EQ(drawer->openWindow(owner->getRectangle(), kKrStackModeDrawer, owner, 5, 0), kKrExecStatusNormal);
  KrRectangle placed = drawer->getRectangle();
  EXPECT_EQ(placed.x, 100 + 400 + 18);
  EXPECT_EQ(placed.height, 300);
  EXPECT_EQ(placed.y, 100);
  EXPECT_EQ(drawer->getOwner(), owner);
  // A popup at the pointer has its top left there.
  KrTestStack *popup = windowStack("Popup");
  popup->setRectangle({0, 0, 100, 80});
  // The pointer's position counts from the top left of the stack it is over: 100 + 30 gives 130
  // and 100 + 40 gives 140. The rectangle passed to openWindow is empty and plays no part.
  KrTheObjectServices->setMouseStack(owner);
  KrMouseX = 30;
  KrMouseY = 40;
  popup->openWindow({0, 0, 0, 0}, kKrStackModePopup, nullptr, 0, 0);
  placed = popup->getRectangle();
  EXPECT_EQ(placed.x, 130);
  EXPECT_EQ(placed.y, 140);
  KrTheObjectServices->setMouseStack(nullptr);
  // A pulldown that does not fit below its button near the bottom of the
  // display opens above it.
  KrTestStack *menu = windowStack("Menu");
  menu->setRectangle({0, 0, 120, 200});
  // Below the button the menu would run from 720 to 920. Placed above, its bottom edge meets the
  // button's top at 700.
  menu->openWindow({300, 700, 80, 20}, kKrStackModePulldown, nullptr, 0, 0);
  placed = menu->getRectangle();
  EXPECT_EQ(placed.x, 300);
  EXPECT_EQ(placed.y, 700 - 200);
  menu->close();
  // This button ends at 200 + 20 = 220 and the menu needs 200 more, which fits, so it opens
  // directly below. The close before it makes this a new opening that is placed afresh.
  menu->openWindow({300, 200, 80, 20}, kKrStackModePulldown, nullptr, 0, 0);
  EXPECT_EQ(menu->getRectangle().y, 220);
  KrMouseX = KrMouseY = 0;
}

TEST_F(KrStackWindowTest, AStackTakesOverAnotherStacksWindow) {
  KrTestStack *old = windowStack("Old");
  KrTestStack *fresh = windowStack("Fresh");
  KrTestStack *sheet = windowStack("Sheet");
  old->setRectangle({10, 20, 300, 200});
  openIn(old, kKrStackModePalette);
  sheet->setOwner(old);
  root->addStack(old);
  root->addStack(fresh);
  root->addStack(sheet);
  // The script is set after the opening, so the log holds just what the takeover sends.
  setScript(old->getCurrentCard(), "on closeStack\n  note \"old closes\"\nend closeStack\n");
  // The handle is kept from before the takeover to show that the same window changes hands instead
  // of a new one being made.
  KrWindow window = old->getWindowIfOpen();
  ASSERT_TRUE(fresh->takeOverWindow(old));
  EXPECT_EQ(log(), "old closes");
  EXPECT_EQ(fresh->getWindow(), window);
  EXPECT_EQ(old->getWindowIfOpen(), nullptr);
  // The window's geometry comes with it: the new stack ends up with the old one's rectangle.
  EXPECT_EQ(fresh->getRectangle().x, 10);
  EXPECT_EQ(fresh->getRectangle().width, 300);
  // A stack owned by the old one now belongs to the stack that took the window.
  EXPECT_EQ(sheet->getOwner(), fresh);
  while (root->getStacks() != nullptr) root->removeStack(root->getStacks());
}

}  // namespace
