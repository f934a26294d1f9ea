// Showing stacks in window modes, as sheets, drawers and menus, closing them,
// and the lock and unlock commands: the modes the windows open in, the
// parents they attach to, the refusals with their error numbers, the screen
// lock and when the queued visual effects play.
#include "engine/exec/interface-windows.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/exec/tests/interface-windows-fixture.h"
#include "engine/runtime/event-queue.h"
#include "engine/script/exec-errors.h"
#include "engine/script/expression.h"

namespace {

// Runs the window commands directly, without a script, on stacks built by the fixture, and reads
// the outcome from the stacks, the result, the error list and the fixture's hook records. Most
// tests open a home stack and set the globals a command falls back on, such as the default stack
// or the mouse stack, before the call. Those globals and the error list carry over from one call
// to the next, so tests clear them between steps or at the end.
class InterfaceWindowsTest : public KrInterfaceWindowsTest {
 protected:
  static __KrName *named(const char *text) { return name(text); }
};

TEST_F(InterfaceWindowsTest, OpeningInAModeShowsTheStackInIt) {
  const uint32_t kModes[] = {kKrStackModeTopLevel, kKrStackModeModeless, kKrStackModePalette};
  KrTestStack *home = mainStack("Home", 1);
  openIn(home, kKrStackModeOwn);
  for (uint32_t mode : kModes) {
    KrTestStack *other = mainStack(("Other" + std::to_string(mode)).c_str(), 1);
    KrExecContext context(nullptr, nullptr, nullptr);
    KrInterfaceExecOpenStack(context, other, mode);
    EXPECT_EQ(context.getStatus(), kKrExecStatusNormal) << mode;
    // A top-level request reads back as the locked top-level mode, while modeless and palette read
    // back as they were asked for.
    EXPECT_EQ(other->getMode(), mode == kKrStackModeTopLevel ? kKrStackModeTopLevelLocked : mode) << mode;
    other->close();
  }
}

TEST_F(InterfaceWindowsTest, OpeningByANameThatFindsNoStackSaysSo) {
  mainStack("Home", 1);
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrName> nobody(named("Nobody"));
  KrInterfaceExecOpenStackByName(context, nobody.get(), kKrStackModePalette);
  EXPECT_EQ(result(), "can't find stack");
  // The missing stack is reported through the result alone; the command itself does not fail.
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
}

TEST_F(InterfaceWindowsTest, APaletteReleasesALockedScreenCompletelyAndKeepsTheDefaultStack) {
  KrTestStack *home = mainStack("Home", 1);
  KrTestStack *palette = mainStack("Palette", 1);
  openIn(home, kKrStackModeOwn);
  KrDefaultStack.setObject(home);
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecLockScreen(context);
  // The second lock takes the count to 2, so the 0 expected below shows a full release: a single
  // unlock would leave 1.
  KrInterfaceExecLockScreen(context);
  KrInterfaceExecOpenStack(context, palette, kKrStackModePalette);
  EXPECT_EQ(locks, 0);
  EXPECT_EQ(palette->getMode(), kKrStackModePalette);
  EXPECT_EQ(KrDefaultStack.getObject(), home);
}

TEST_F(InterfaceWindowsTest, SheetsAndDrawersAttachToTheirParent) {
  KrTestStack *home = mainStack("Home", 1);
  KrTestStack *sheet = mainStack("Sheet", 1);
  KrTestStack *drawer = mainStack("Drawer", 1);
  openIn(home, kKrStackModeOwn);
  // Set by hand because the sheet below names no parent and falls back on this stack.
  KrDefaultStack.setObject(home);
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrName> home_name(named("Home"));
  KrInterfaceExecDrawerStack(context, drawer, home_name.get(), false, 5, 6);
  EXPECT_EQ(drawer->getMode(), kKrStackModeDrawer);
  EXPECT_EQ(drawer->getOwner(), home);
  EXPECT_EQ(drawer->getWindowPosition(), 5u);
  EXPECT_EQ(drawer->getWindowAlignment(), 6u);
  // Without a parent the default stack takes the sheet; the modal wait of a
  // sheet ends at once here, the screen reporting an abort.
  windows.on_wait = [] { return true; };
  KrInterfaceExecSheetStack(context, sheet, nullptr, false);
  EXPECT_EQ(sheet->getOwner(), home);
}

TEST_F(InterfaceWindowsTest, AParentNotFoundOrNotOpenIsError582) {
  KrTestStack *home = mainStack("Home", 1);
  KrTestStack *drawer = mainStack("Drawer", 1);
  KrTestStack *closed = mainStack("Closed", 1);
  openIn(home, kKrStackModeOwn);
  // The two names fail differently, one matching no stack and the other matching a stack that is
  // not open, yet both give the same error.
  for (const char *parent : {"Nowhere", "Closed"}) {
    // firstError reads the earliest entry, so an error left from the previous pass would hide what
    // this one records.
    KrExecErrors->clear();
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrName> parent_name(named(parent));
    KrInterfaceExecDrawerStack(context, drawer, parent_name.get(), false, 0, 3);
    EXPECT_EQ(firstError(), kKrExecErrorStackParent) << parent;
    EXPECT_FALSE(drawer->isOpen()) << parent;
  }
  // Naming a closed stack as parent must not open it as a side effect.
  EXPECT_FALSE(closed->isOpen());
}

TEST_F(InterfaceWindowsTest, AMenuNeedsAControlUnderTheMouseThatIsNotOnTheMenu) {
  KrTestStack *home = mainStack("Home", 1);
  KrTestStack *menu = mainStack("Menu", 1);
  KrExecContext context(nullptr, nullptr, nullptr);
  // No stack has been made the mouse stack yet, so there is no control for the menu to belong to.
  KrInterfaceExecPopupStack(context, menu, nullptr, kKrStackModePulldown);
  EXPECT_EQ(firstError(), kKrExecErrorMenuNoControl);
  EXPECT_FALSE(menu->isOpen());

  // The pointer over a button of the menu stack itself.
  openIn(menu, kKrStackModeOwn);
  KrTestButton *own = makeButton(menu, "Own", {0, 0, 50, 20});
  menu->getCurrentCard()->appendControl(own);
  KrTheObjectServices->setMouseStack(menu);
  menu->mouseMove(5, 5);
  // Checked before the command so that the error below is known to come from the control lying on
  // the menu itself, not from a missing control. The point 5,5 falls inside the button's 50 by 20
  // area.
  ASSERT_EQ(KrGetMouseControl(), own);
  KrExecErrors->clear();
  KrInterfaceExecPopupStack(context, menu, nullptr, kKrStackModePulldown);
  EXPECT_EQ(firstError(), kKrExecErrorStackParent);
  // Over a control of another stack the menu opens, the control showing it.
  KrTestButton *button = makeButton(home, "Button", {0, 0, 50, 20});
  home->getCurrentCard()->appendControl(button);
  openIn(home, kKrStackModeOwn);
  KrTheObjectServices->setMouseStack(home);
  home->mouseMove(5, 5);
  ASSERT_EQ(KrGetMouseControl(), button);
  // The menu was opened in its own mode above; closing it first means the pulldown mode read below
  // was set by the popup command.
  menu->close();
  KrExecErrors->clear();
  KrInterfaceExecPopupStack(context, menu, nullptr, kKrStackModePulldown);
  EXPECT_EQ(firstError(), 0u);
  EXPECT_EQ(menu->getMode(), kKrStackModePulldown);
  EXPECT_EQ(KrMenuOwner.getObject(), button);
  button->closeMenu(false, false);
  // The mouse stack is held outside the fixture, so it is reset before teardown closes and removes
  // the stack it names.
  KrTheObjectServices->setMouseStack(nullptr);
}

TEST_F(InterfaceWindowsTest, PopupsWithoutAMouseStackAreError583) {
  mainStack("Home", 1);
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecPopupButton(context, nullptr, nullptr);
  EXPECT_EQ(firstError(), kKrExecErrorPopupNoMouse);
  // Without this the first popup's error would still be the first in the list, and the widget
  // popup would pass without recording its own.
  KrExecErrors->clear();
  KrAutoValue<__KrName> kind(named("com.example.picker"));
  KrInterfaceExecPopupWidget(context, kind.get(), nullptr, nullptr);
  EXPECT_EQ(firstError(), kKrExecErrorPopupNoMouse);
}

// The popup hooks below are lambdas without captures, so they reach the test's menu and call
// record through these two variables. Both outlive the test, which therefore sets them afresh
// before use.
KrStack *s_button_menu = nullptr;
std::vector<std::string> s_menu_calls;

// The press going on passes to the menu: the target of the running message
// lets go of each button held, outside, before the menu opens.
TEST_F(InterfaceWindowsTest, AButtonMenuPopsUpAfterThePressIsLetGo) {
  KrTestStack *home = mainStack("Home", 1);
  KrTestStack *menu = mainStack("Menu", 1);
  openIn(home, kKrStackModeOwn);
  KrTestButton *button = makeButton(home, "B", {0, 0, 50, 20});
  home->getCurrentCard()->appendControl(button);
  setScript(button,
            "on mouseUp which\n  note \"mouseUp\" && which\nend mouseUp\n"
            "on mouseRelease which\n  note \"mouseRelease\" && which\nend mouseRelease\n");
  KrTheObjectServices->setMouseStack(home);
  home->mouseMove(5, 5);
  ASSERT_EQ(KrGetMouseControl(), button);
  s_button_menu = menu;
  s_menu_calls.clear();
  KrThePopupHooks.find_popup_menu = [](KrButton *, KrStack *&r_menu) {
    r_menu = s_button_menu;
    return true;
  };
  KrThePopupHooks.open_menu = [](KrButton *, KrStack *shown) { s_menu_calls.push_back("open " + nameOfObject(shown)); };
  // Buttons 1 and 3 are held on the button, whose press is tracked.
  KrButtonState = 0x5;
  button->mouseDown(1);
  // Drops whatever the press itself noted, leaving the log to the messages sent by the popup
  // command.
  s_log.clear();
  KrExecContext context(nullptr, nullptr, nullptr);
  const KrPoint at = {7, 9};
  // No message is running in this test, so the target that receives the releases is assigned by
  // hand and cleared after the call.
  KrTarget.assign(button, 0);
  KrInterfaceExecPopupButton(context, button, &at);
  KrTarget.clear();
  // Button 3 never had a mouseDown here, so its release comes from the button state. The script
  // also notes mouseUp, so a release sent as a click would show up in this text.
  EXPECT_EQ(log(), "mouseRelease 1 mouseRelease 3");
  EXPECT_EQ(s_menu_calls, (std::vector<std::string>{"open Menu"}));
  // The point given to the command becomes the mouse position, replacing the 5,5 of the earlier
  // move.
  EXPECT_EQ(KrMouseX, 7);
  EXPECT_EQ(KrMouseY, 9);
  KrButtonState = 0;
  KrTheObjectServices->setMouseStack(nullptr);
}

TEST_F(InterfaceWindowsTest, AWidgetThatGivesNothingBackIsCancelled) {
  KrTestStack *home = mainStack("Home", 1);
  openIn(home, kKrStackModeOwn);
  KrTheObjectServices->setMouseStack(home);
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrName> kind(named("com.example.picker"));
  // The popup hooks are still the fixture's empty ones, so no value comes back and the command
  // reports a cancel.
  KrInterfaceExecPopupWidget(context, kind.get(), nullptr, nullptr);
  EXPECT_EQ(result(), "Cancel");
  KrThePopupHooks.popup_widget = [](__KrName *, KrPoint, __KrArray *, __KrValue *&r_value) {
    r_value = KrTestString("picked");
    return true;
  };
  KrInterfaceExecPopupWidget(context, kind.get(), nullptr, nullptr);
  // The picked value is not left in the result as text; what matters here is that the earlier
  // "Cancel" is gone.
  EXPECT_EQ(result(), "");
  KrTheObjectServices->setMouseStack(nullptr);
}

TEST_F(InterfaceWindowsTest, ClosingAStackThatAskedToBeDestroyedQueuesIt) {
  mainStack("Home", 1);
  KrTestStack *other = mainStack("Other", 1);
  openIn(other, kKrStackModeOwn);
  other->setFlag(true, kKrStackFlagDestroyStack);
  KrDefaultStack.setObject(other);
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecCloseDefaultStack(context);
  EXPECT_FALSE(other->isOpen());
  EXPECT_TRUE(KrStacksToDestroy.contains(other));
  // Emptied by hand because teardown still closes and removes this stack, which must not stay
  // queued for destruction.
  KrStacksToDestroy.clear();
}

TEST_F(InterfaceWindowsTest, TheEffectsPlayWhenTheLastScreenLockGoes) {
  KrTestStack *home = mainStack("Home", 1);
  home->setRectangle({0, 0, 200, 100});
  openIn(home, kKrStackModeOwn);
  KrDefaultStack.setObject(home);
  KrExecContext context(nullptr, nullptr, nullptr);
  // Differs from the stack's own 200 by 100 rectangle, so the records tell the given area from the
  // whole stack.
  const KrRectangle area = {10, 20, 30, 40};
  KrInterfaceExecLockScreenForEffect(context, &area);
  KrInterfaceExecLockScreenForEffect(context, nullptr);
  // Only the first lock takes the picture.
  EXPECT_EQ(snapshots, (std::vector<std::string>{"Home 10,20,30,40"}));
  queued_effects = 1;
  KrInterfaceExecUnlockScreen(context);
  // The count goes from 2 to 1 here, so the queued effect has to wait for the next unlock.
  EXPECT_TRUE(played.empty());
  KrInterfaceExecUnlockScreen(context);
  // Played while the screen is still held, over the kept area.
  EXPECT_EQ(played, (std::vector<std::string>{"Home 10,20,30,40 at lock 1"}));
  EXPECT_EQ(locks, 0);
  // One unlock more than there were locks: the count stays at 0 instead of going negative.
  KrInterfaceExecUnlockScreen(context);
  EXPECT_EQ(locks, 0);
}

// A statement standing in for the visual effect node: it queues an effect,
// or fails.
class EffectStatement : public KrStatement {
 public:
  // The counter is held by reference: the tests pass the fixture's queued_effects, which the
  // effects_queued hook reads, so running the statement makes an effect visible to the unlock
  // command.
  EffectStatement(int &queued, bool fails) : m_queued(queued), m_fails(fails) {}
  KrExecStatus exec(KrExecContext &) override {
    // Fails before counting, so a failed statement leaves no effect queued.
    if (m_fails) return kKrExecStatusError;
    m_queued += 1;
    return kKrExecStatusNormal;
  }

 private:
  int &m_queued;
  bool m_fails;
};

TEST_F(InterfaceWindowsTest, UnlockingWithAnEffectQueuesItFirstOrFailsWith613) {
  KrTestStack *home = mainStack("Home", 1);
  openIn(home, kKrStackModeOwn);
  KrDefaultStack.setObject(home);
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecLockScreen(context);
  EffectStatement failing(queued_effects, true);
  KrInterfaceExecUnlockScreenWithEffect(context, &failing);
  EXPECT_EQ(firstError(), kKrExecErrorUnlockScreenEffect);
  // The failure keeps the screen locked, which leaves the next command a last lock to release.
  EXPECT_EQ(locks, 1);
  EffectStatement queueing(queued_effects, false);
  KrInterfaceExecUnlockScreenWithEffect(context, &queueing);
  EXPECT_EQ(locks, 0);
  // The statement ran before the lock was released: the count of queued effects was already 1 when
  // the last lock went, so the effect played once.
  EXPECT_EQ(played.size(), 1u);
}

TEST_F(InterfaceWindowsTest, TheLockFlagsFollowTheirCommands) {
  struct Case {
    void (*lock)(KrExecContext &);
    void (*unlock)(KrExecContext &);
    // Points at the global the pair of commands switches, so one loop can check the three pairs
    // alike.
    uint8_t *flag;
  };
  const Case kCases[] = {
      {KrInterfaceExecLockCursor, KrInterfaceExecUnlockCursor, &KrLockCursor},
      {KrInterfaceExecLockMenus, KrInterfaceExecUnlockMenus, &KrLockMenus},
      {KrInterfaceExecLockRecent, KrInterfaceExecUnlockRecent, &KrLockRecent},
  };
  KrExecContext context(nullptr, nullptr, nullptr);
  for (const Case &test : kCases) {
    test.lock(context);
    EXPECT_EQ(*test.flag, 1);
    test.unlock(context);
    EXPECT_EQ(*test.flag, 0);
  }
  // The moves lock is kept by the screen, not in a global flag, so it is checked outside the
  // table.
  KrInterfaceExecLockMoves(context);
  EXPECT_TRUE(windows.getLockMoves());
  KrInterfaceExecUnlockMoves(context);
  EXPECT_FALSE(windows.getLockMoves());
}

}  // namespace
