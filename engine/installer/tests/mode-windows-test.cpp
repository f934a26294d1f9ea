// The installer's answers about windows: the stack whose window owns the
// standard dialogs, and a modal dialog's wait loop, which a flavour may
// refuse and whose end it hears.
#include <gtest/gtest.h>

#include "engine/installer/mode.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/tests/stack-window-fixture.h"
#include "engine/runtime/mode-hooks.h"

namespace {

class InstallerWindowsTest : public KrStackWindowTest {
 protected:
  void SetUp() override {
    KrStackWindowTest::SetUp();
    KrModeInstall();
    s_ended = nullptr;
    s_ended_count = 0;
  }
  void TearDown() override {
    KrTheModeHooks = KrObjectsPlainModeHooks();
    KrStackWindowTest::TearDown();
  }

  static void NoteEnded(KrStack *stack) {
    s_ended = stack;
    s_ended_count += 1;
  }
  static inline KrStack *s_ended = nullptr;
  static inline int s_ended_count = 0;
};

// The default stack's window while it shows, else the top stack's, else
// none.
TEST_F(InstallerWindowsTest, DialogsBelongToTheDefaultStackElseTheTopStack) {
  EXPECT_EQ(KrModeGetDialogParentStack(), nullptr);
  KrStack *main = windowStack("Main");
  KrStack *other = windowStack("Other");
  KrDefaultStack.setObject(main);
  EXPECT_EQ(KrModeGetDialogParentStack(), nullptr) << "nothing is open";
  openIn(other, 2);
  EXPECT_EQ(KrModeGetDialogParentStack(), other);
  openIn(main, 2);
  EXPECT_EQ(KrModeGetDialogParentStack(), main);
  main->iconify();
  EXPECT_EQ(KrModeGetDialogParentStack(), other) << "an iconified default stack owns no dialog";
  main->uniconify();
  other->close();
  main->close();
  EXPECT_EQ(KrModeGetDialogParentStack(), nullptr);
}

// The installer lets modal dialogs wait until they close, and hears the end
// of the wait; a flavour that refuses the loop gets the dialog open without
// one.
TEST_F(InstallerWindowsTest, AModalDialogWaitsOnlyWhenTheFlavourAllowsIt) {
  KrTheModeHooks.notifyModalLoopEnded = NoteEnded;
  KrStack *dialog = windowStack("Dialog");
  windows.on_wait = [&]() {
    dialog->close();
    return false;
  };
  EXPECT_EQ(openIn(dialog, 5), kKrExecStatusNormal);
  EXPECT_EQ(windows.waits, 1);
  EXPECT_EQ(s_ended, dialog);
  EXPECT_EQ(s_ended_count, 1);

  KrTheModeHooks.allowsModalLoop = [](KrStack *) { return false; };
  EXPECT_EQ(openIn(dialog, 5), kKrExecStatusNormal);
  EXPECT_EQ(windows.waits, 1);
  EXPECT_TRUE(dialog->isOpen());
  EXPECT_EQ(s_ended_count, 1);
  dialog->close();
}

}  // namespace
