// Going between cards and stacks, as the go, push and pop commands do: which
// windows open, close or change hands, which stack becomes the default, the
// messages the cards hear, the refusals with their error numbers and the
// not-found texts of the result.
#include "engine/exec/interface-navigation.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/exec/interface-object-refs.h"
#include "engine/exec/tests/interface-windows-fixture.h"
#include "engine/script/chunk-resolve-hooks.h"
#include "engine/script/debug.h"
#include "engine/script/exec-errors.h"

namespace {

// The tests share the fixture's state: windows.calls notes what the screen is asked to do, log()
// holds what scripts and cards noted, and locks counts what is still held. A test builds stacks
// with mainStack, opens some of them with openIn, and clears the notes so that only the command
// under test shows in them. It then runs the command with a KrExecContext of its own and checks
// stacks, windows, KrDefaultStack and the first error. An object given to the context is the one
// whose script is running, which matters for menus and sheets.
class InterfaceNavigationTest : public KrInterfaceWindowsTest {};

TEST_F(InterfaceNavigationTest, GoingToACardOfTheDefaultStackChangesOnlyTheCard) {
  KrTestStack *app = mainStack("App", 2);
  openIn(app, kKrStackModeOwn);
  KrDefaultStack.setObject(app);
  // Whatever opening the stack noted is dropped here, so the empty list checked below speaks for
  // the go alone.
  windows.calls.clear();
  KrCard *second = cardOf(app, 2);
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecGoCardAsMode(context, second, kKrStackModeOwn, kKrGoVisibilityUnchanged, false);
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  EXPECT_EQ(app->getCurrentCard(), second);
  // The front entry is read only when the expectation fails, that is when there is one; on success
  // the streamed part is not evaluated.
  EXPECT_TRUE(windows.calls.empty()) << windows.calls.front();
  EXPECT_EQ(KrDefaultStack.getObject(), app);
  // kKrStackModeOwn is only a request: the stack stays in the mode its style gave it on opening,
  // here top-level locked.
  EXPECT_EQ(app->getMode(), kKrStackModeTopLevelLocked);
}

// A closed stack opens in the mode asked, or its style's; only a top-level
// window makes it the default stack.
TEST_F(InterfaceNavigationTest, GoingToAClosedStackOpensItInItsModeAndTopLevelMakesItTheDefault) {
  // The style bits given to the stack, the mode asked for, the mode it must end up in, and whether
  // it becomes the default stack.
  struct Case {
    uint32_t style;
    uint32_t mode;
    uint32_t opened;
    bool becomes_default;
  };
  // With mode own the style decides, so style 2 opens as a palette. A mode that is named wins over
  // the style: style 0 asked for as a palette opens as a palette too. Asking for top level ends in
  // the locked mode, as it does for a stack of style 0 in its own mode.
  const Case kCases[] = {
      {0, kKrStackModeOwn, kKrStackModeTopLevelLocked, true},
      {2, kKrStackModeOwn, kKrStackModePalette, false},
      {1, kKrStackModeOwn, kKrStackModeModeless, false},
      {0, kKrStackModePalette, kKrStackModePalette, false},
      {0, kKrStackModeTopLevel, kKrStackModeTopLevelLocked, true},
  };
  KrTestStack *home = mainStack("Home", 1);
  openIn(home, kKrStackModeOwn);
  int index = 0;
  for (const Case &test : kCases) {
    // A top-level round leaves its stack as the default and then closes it, so Home is put back
    // and each round starts from an open default stack.
    KrDefaultStack.setObject(home);
    // The names run from Other0 to Other4. The index goes up here, so a failure in the first case
    // is reported as 1.
    KrTestStack *other = mainStack(("Other" + std::to_string(index++)).c_str(), 1);
    // The style is a group of bits, so all of them are cleared before the new value is set;
    // setting alone would mix it with the old style. For style 0 the second call sets no bit and
    // the clearing does the work.
    other->setFlag(false, kKrStackFlagStyle);
    other->setFlag(true, test.style);
    KrExecContext context(nullptr, nullptr, nullptr);
    KrInterfaceExecGoCardAsMode(context, other->getCurrentCard(), test.mode, kKrGoVisibilityUnchanged, false);
    EXPECT_EQ(context.getStatus(), kKrExecStatusNormal) << index;
    EXPECT_TRUE(other->isOpen()) << index;
    EXPECT_EQ(other->getMode(), test.opened) << index;
    EXPECT_EQ(KrDefaultStack.getObject() == other, test.becomes_default) << index;
    // Closed again, so that the next round finds no window open but Home's.
    other->close();
  }
}

// Going in the window of a stack hands the window itself over: the stack that arrives shows in the
// same KrWindow, and the one that had it is left closed and without a window.
TEST_F(InterfaceNavigationTest, GoingInTheWindowOfAnotherStackTakesItOver) {
  KrTestStack *old_stack = mainStack("Old", 1);
  // The two stacks differ in size so that the takeover has to resize: the window is 300 by 200 and
  // Fresh arrives at 120 by 80.
  old_stack->setRectangle({40, 50, 300, 200});
  openIn(old_stack, kKrStackModeOwn);
  // Kept from before the go, as the old stack has no window to ask for afterwards.
  KrWindow window = old_stack->getWindow();
  KrTestStack *fresh = mainStack("Fresh", 1);
  fresh->setRectangle({0, 0, 120, 80});
  // The handler notes the new width and height before the old ones, so taking on the window's size
  // reads 300 200 120 80. The closeStack handlers carry their stack's name to show which of the
  // two was closed.
  setScript(fresh, "on resizeStack w, h, ow, oh\n  note \"resizeStack\" && w && h && ow && oh\nend resizeStack\n"
                   "on closeStack\n  note \"closeStack Fresh\"\nend closeStack\n");
  setScript(old_stack, "on closeStack\n  note \"closeStack Old\"\nend closeStack\n");
  s_log.clear();
  KrExecContext context(nullptr, nullptr, nullptr);
  // The window is given by the name of the stack open in it, not by a handle.
  KrAutoValue<__KrString> name(KrTestString("Old"));
  KrInterfaceExecGoCardInWindow(context, fresh->getCurrentCard(), name.get(), kKrGoVisibilityUnchanged, false);
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_FALSE(old_stack->isOpen());
  EXPECT_TRUE(fresh->isOpen());
  EXPECT_EQ(fresh->getWindow(), window);
  EXPECT_FALSE(old_stack->hasWindow());
  // The old stack's card hears its closing as the window goes; the closing
  // of the old stack afterwards is silent.
  EXPECT_EQ(log(), "closeStack Old resizeStack 300 200 120 80");
  // A lock left behind would outlast the command, so the count must be back at zero once the
  // window has changed hands.
  EXPECT_EQ(locks, 0);
}

// The button's script runs in App and the card asked for is App's as well, so App would have to be
// a sheet on its own window.
TEST_F(InterfaceNavigationTest, GoingAsASheetOfItselfIsRefusedBeforeAnyWindowChanges) {
  KrTestStack *app = mainStack("App", 1);
  openIn(app, kKrStackModeOwn);
  KrButton *button = makeButton(app, "B");
  app->getCurrentCard()->appendControl(button);
  // Only an empty list after the go shows that the refusal came before any window was touched, so
  // the notes of opening App go first.
  windows.calls.clear();
  KrExecContext context(button, nullptr, nullptr);
  KrInterfaceExecGoCardAsMode(context, app->getCurrentCard(), kKrStackModeSheet, kKrGoVisibilityUnchanged, false);
  EXPECT_EQ(firstError(), kKrExecErrorGoWindow);
  EXPECT_TRUE(windows.calls.empty());
  EXPECT_EQ(app->getMode(), kKrStackModeTopLevelLocked);
}

TEST_F(InterfaceNavigationTest, AWindowThatCannotBeTakenOverIsError229) {
  KrTestStack *app = mainStack("App", 1);
  KrTestStack *closed = mainStack("Closed", 1);
  KrTestStack *sheet = mainStack("Sheet", 1);
  openIn(app, kKrStackModeOwn);
  openIn(sheet, kKrStackModeDrawer, app, 0);
  // A modal stack or sheet keeps its window; drawers stand in for them here
  // as the mode is what counts.
  struct Case {
    const char *window;
    uint16_t error;
  };
  // A name that belongs to no stack and a stack that exists but is not open give the same error,
  // as neither has a window to take.
  const Case kCases[] = {{"Nowhere", kKrExecErrorGoWindow}, {"Closed", kKrExecErrorGoWindow}};
  for (const Case &test : kCases) {
    // firstError() reads the oldest entry, so without clearing, the second round would see the
    // first round's error.
    KrExecErrors->clear();
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> name(KrTestString(test.window));
    KrInterfaceExecGoCardInWindow(context, app->getCurrentCard(), name.get(), kKrGoVisibilityUnchanged, false);
    EXPECT_EQ(firstError(), test.error) << test.window;
    // The refusal must give back any lock taken on the way, just as a successful takeover does.
    EXPECT_EQ(locks, 0) << test.window;
  }
  EXPECT_FALSE(closed->isOpen());
}

TEST_F(InterfaceNavigationTest, AMenuModeNeedsAButtonRunningTheScript) {
  KrTestStack *app = mainStack("App", 1);
  KrTestStack *menu = mainStack("Menu", 1);
  openIn(app, kKrStackModeOwn);
  // The script runs in a card, so there is no button for the menu to belong to and the go is
  // refused with the menu stack still closed.
  KrExecContext context(app->getCurrentCard(), nullptr, nullptr);
  KrInterfaceExecGoCardAsMode(context, menu->getCurrentCard(), kKrStackModePulldown, kKrGoVisibilityUnchanged,
                              false);
  EXPECT_EQ(firstError(), kKrExecErrorGoMenu);
  EXPECT_FALSE(menu->isOpen());
}

TEST_F(InterfaceNavigationTest, AMenuModeOpensTheStackAsTheMenuOfTheButtonRunningTheScript) {
  KrTestStack *app = mainStack("App", 1);
  KrTestStack *menu = mainStack("Menu", 1);
  openIn(app, kKrStackModeOwn);
  KrTestButton *button = makeButton(app, "B", {10, 20, 80, 24});
  app->getCurrentCard()->appendControl(button);
  // The context's object is the button, which becomes the menu's owner; this is what the card in
  // the test before could not be.
  KrExecContext context(button, nullptr, nullptr);
  KrInterfaceExecGoCardAsMode(context, menu->getCurrentCard(), kKrStackModePulldown, kKrGoVisibilityUnchanged,
                              false);
  EXPECT_EQ(firstError(), 0u);
  EXPECT_EQ(menu->getMode(), kKrStackModePulldown);
  EXPECT_EQ(KrMenuOwner.getObject(), button);
  // A second menu while this one shows is refused.
  KrTestStack *other = mainStack("Other", 1);
  // The same context is used again. Its error list was still empty above, so the error read next
  // comes from this go.
  KrInterfaceExecGoCardAsMode(context, other->getCurrentCard(), kKrStackModePopup, kKrGoVisibilityUnchanged, false);
  EXPECT_EQ(firstError(), kKrExecErrorGoMenu);
  EXPECT_FALSE(other->isOpen());
  // The menu is closed through its button before the test ends, as the menu owner is global and
  // outlives the test's stacks.
  button->closeMenu(false, false);
}

// What a window sees as it opens: the debugger's tracing held off and the
// running context among the execution contexts.
class WatchingScreen : public KrWindowNotingScreen {
 public:
  // Both globals are read before the call is passed on, so they hold what was in force at the
  // moment the window was asked to open.
  void openWindow(KrWindow window, bool popup) override {
    tracing_seen = KrTracing;
    contexts_seen = KrExecutionContextCount;
    KrWindowNotingScreen::openWindow(window, popup);
  }
  // Neither value can be -1 once a window has opened, so a -1 in a failure means that openWindow
  // was not called.
  int tracing_seen = -1;
  int contexts_seen = -1;
};

// Covers both ways of opening a window, the go and opening a stack directly. Tracing starts at 1
// so that the 0 seen inside and the 1 found afterwards show it held off and then restored.
TEST_F(InterfaceNavigationTest, OpeningAWindowHoldsTracingOffAndShowsTheContext) {
  WatchingScreen watching;
  // The watching screen is local to the test, so KrTheScreen must point back at the fixture's
  // screen before the function returns. The checks between are EXPECT ones, which go on after a
  // failure; an ASSERT would return early and leave the pointer dangling.
  KrTheScreen = &watching;
  KrTestStack *app = mainStack("App", 1);
  KrTestStack *palette = mainStack("Palette", 1);
  KrTracing = 1;
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecGoCardAsMode(context, app->getCurrentCard(), kKrStackModeOwn, kKrGoVisibilityUnchanged, false);
  EXPECT_EQ(watching.tracing_seen, 0);
  EXPECT_EQ(watching.contexts_seen, 1);
  // Reset, so that the next two checks cannot pass on what the first opening left.
  watching.tracing_seen = watching.contexts_seen = -1;
  KrInterfaceExecOpenStack(context, palette, kKrStackModePalette);
  EXPECT_EQ(watching.tracing_seen, 0);
  EXPECT_EQ(watching.contexts_seen, 1);
  EXPECT_EQ(KrTracing, 1);
  // The context is counted only while the command runs: 1 as the window opens, 0 again here, and
  // the busy cursor is off likewise.
  EXPECT_EQ(KrExecutionContextCount, 0);
  EXPECT_EQ(KrBusyCursorOn, 0);
  KrTracing = 0;
  // The stacks give up their windows while the screen they were opened on is still KrTheScreen.
  for (KrStack *each : {static_cast<KrStack *>(app), static_cast<KrStack *>(palette)}) {
    each->close();
    each->destroyWindow();
  }
  KrTheScreen = &windows;
}

TEST_F(InterfaceNavigationTest, NoCardSaysSoInAnEmptyResultOnly) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecGoCardAsMode(context, nullptr, kKrStackModeOwn, kKrGoVisibilityUnchanged, false);
  EXPECT_EQ(result(), "No such card");
  // A result that is already there is not overwritten: the second go finds no card either, yet
  // "kept" stays. Having no card is no error, so the status is still normal.
  context.setTheResultToCString("kept");
  KrInterfaceExecGoCardAsMode(context, nullptr, kKrStackModeOwn, kKrGoVisibilityUnchanged, false);
  EXPECT_EQ(result(), "kept");
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
}

TEST_F(InterfaceNavigationTest, GoingVisibleOrInvisibleShowsOrHidesTheWindow) {
  KrTestStack *app = mainStack("App", 1);
  KrExecContext context(nullptr, nullptr, nullptr);
  // The stack counts as open with its visible flag off, and no window call is noted.
  KrInterfaceExecGoCardAsMode(context, app->getCurrentCard(), kKrStackModeOwn, kKrGoVisibilityInvisible, false);
  EXPECT_TRUE(app->isOpen());
  EXPECT_FALSE(app->getFlag(kKrObjectFlagVisible));
  EXPECT_TRUE(windows.calls.empty());
  // Made visible while open, the window shows; made invisible, it hides.
  KrInterfaceExecGoCardAsMode(context, app->getCurrentCard(), kKrStackModeOwn, kKrGoVisibilityVisible, false);
  // The first go noted nothing, so both entries come from this one: an open stack is hidden and
  // then shown again.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"hide App", "show App"}));
  EXPECT_TRUE(app->getFlag(kKrObjectFlagVisible));
  windows.calls.clear();
  KrInterfaceExecGoCardAsMode(context, app->getCurrentCard(), kKrStackModeOwn, kKrGoVisibilityInvisible, false);
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"hide App"}));
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
}

TEST_F(InterfaceNavigationTest, GoingHomeClosesTheDefaultStackFirst) {
  KrTestStack *home = mainStack("Home", 1);
  KrTestStack *other = mainStack("Other", 1);
  openIn(other, kKrStackModeOwn);
  KrDefaultStack.setObject(other);
  KrExecContext context(nullptr, nullptr, nullptr);
  // Other is the default stack and open, Home is closed. The command swaps them: Other closes,
  // Home opens and takes over as the default.
  KrInterfaceExecGoHome(context, home->getCurrentCard());
  EXPECT_FALSE(other->isOpen());
  EXPECT_TRUE(home->isOpen());
  // Opened in its own mode, not left open in none.
  EXPECT_EQ(home->getMode(), kKrStackModeTopLevelLocked);
  EXPECT_EQ(KrDefaultStack.getObject(), home);
}

TEST_F(InterfaceNavigationTest, RecentCardsStepBackAndForth) {
  KrTestStack *app = mainStack("App", 3);
  openIn(app, kKrStackModeOwn);
  KrDefaultStack.setObject(app);
  // App was opened by the fixture and not by a go, so card 1 is added by hand. With the two goes
  // below the recent cards are 1, 2, 3, and card 3 is showing.
  KrRecentCards.add(cardOf(app, 1));
  KrExecContext context(nullptr, nullptr, nullptr);
  for (int number : {2, 3}) {
    KrInterfaceExecGoCardAsMode(context, cardOf(app, number), kKrStackModeOwn, kKrGoVisibilityUnchanged, false);
  }
  KrInterfaceExecGoRecentCard(context);
  EXPECT_EQ(app->getCurrentCard(), cardOf(app, 2));
  // From card 2, a count of 1.9 backwards lands on card 1. The flag is the direction, so the call
  // after it with true and 2 goes forward from card 1 to card 3.
  KrInterfaceExecGoRecent(context, false, 1.9);
  EXPECT_EQ(app->getCurrentCard(), cardOf(app, 1));
  KrInterfaceExecGoRecent(context, true, 2);
  EXPECT_EQ(app->getCurrentCard(), cardOf(app, 3));
  // Here true picks the oldest card, card 1, whereas true in KrInterfaceExecGoRecent means
  // forward.
  KrInterfaceExecGoRecentEnd(context, true);
  EXPECT_EQ(app->getCurrentCard(), cardOf(app, 1));
}

TEST_F(InterfaceNavigationTest, PopGoesToTheLastCardPushed) {
  KrTestStack *home = mainStack("Home", 2);
  KrTestStack *app = mainStack("App", 3);
  openIn(app, kKrStackModeOwn);
  KrDefaultStack.setObject(app);
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecPushCard(context, cardOf(app, 2));
  KrInterfaceExecPushCard(context, cardOf(app, 3));
  // Pushing no card adds nothing: the next pop still gives card 3 and the one after it card 2.
  KrInterfaceExecPushCard(context, nullptr);
  KrInterfaceExecPopCard(context);
  EXPECT_EQ(app->getCurrentCard(), cardOf(app, 3));
  KrAutoValue<__KrString> text;
  KrInterfaceExecPopCardToString(context, text.out());
  KrAutoValue<__KrString> expected;
  // The expected text is asked of card 2 itself, so the test does not depend on the id the card
  // was given.
  ASSERT_TRUE(cardOf(app, 2)->getNameProp(kKrNameFormLongId, expected.out()));
  EXPECT_EQ(KrTestText(text.get()), KrTestText(expected.get()));
  // Nothing pushed: the home stack's current card.
  home->setCard(cardOf(home, 2));
  KrInterfaceExecPopCard(context);
  EXPECT_TRUE(home->isOpen());
  EXPECT_EQ(home->getCurrentCard(), cardOf(home, 2));
  EXPECT_EQ(KrDefaultStack.getObject(), home);
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
}

TEST_F(InterfaceNavigationTest, PushingRecentAndCurrentCards) {
  KrTestStack *app = mainStack("App", 3);
  openIn(app, kKrStackModeOwn);
  KrDefaultStack.setObject(app);
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecGoCardAsMode(context, cardOf(app, 2), kKrStackModeOwn, kKrGoVisibilityUnchanged, false);
  KrInterfaceExecGoCardAsMode(context, cardOf(app, 3), kKrStackModeOwn, kKrGoVisibilityUnchanged, false);
  // Card 3 is showing and card 2 came before it, so this pushes card 2 and the next line pushes
  // card 3. The pops return them in reverse, 3 and then 2.
  KrInterfaceExecPushRecentCard(context);
  KrInterfaceExecPushCurrentCard(context);
  KrInterfaceExecPopCard(context);
  EXPECT_EQ(app->getCurrentCard(), cardOf(app, 3));
  KrInterfaceExecPopCard(context);
  EXPECT_EQ(app->getCurrentCard(), cardOf(app, 2));
}

TEST_F(InterfaceNavigationTest, StackDesignatorsResolveByNameOrChunkOrSaySo) {
  // The chunk form, such as card 2 of a stack, is resolved through these global hooks. They are
  // emptied at the end of the test so that later tests do not find them installed.
  KrInterfaceObjectRefsInstall();
  KrTestStack *app = mainStack("App", 2);
  KrDefaultStack.setObject(app);
  KrTestStack *other = mainStack("Other", 2);
  struct Case {
    const char *text;
    KrStack *stack;
    KrCard *card;
    const char *result;
  };
  // A plain stack name leaves the card null, while a chunk that names a card gives both the stack
  // and the card. Text that starts like a stack file gets a result of its own when no stack can be
  // built from it. The "no such card" here is in lower case, unlike the result of a go without a
  // card.
  const Case kCases[] = {
      {"Other", other, nullptr, ""},
      {"card 2 of stack \"Other\"", other, cardOf(other, 2), ""},
      {"Nothing here", nullptr, nullptr, "no such card"},
      {"# Krovalin 8.1 stack\nnot a stack", nullptr, nullptr, "can't build stack from string"},
  };
  for (const Case &test : kCases) {
    KrExecContext context(app->getCurrentCard(), nullptr, nullptr);
    // Starting from an empty result shows that a successful lookup leaves it empty.
    context.setTheResultToEmpty();
    KrAutoValue<__KrString> text(KrTestString(test.text));
    KrCard *card = nullptr;
    EXPECT_EQ(KrInterfaceResolveStack(context, text.get(), card), test.stack) << test.text;
    EXPECT_EQ(card, test.card) << test.text;
    EXPECT_EQ(result(), test.result) << test.text;
  }
  KrTheChunkResolveHooks = {};
}

}  // namespace
