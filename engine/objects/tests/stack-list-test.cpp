// The open stacks list: the window order by mode and the top stack, the
// windows a modal dialog or sheet disables, the accelerators and mnemonics
// of buttons, what scripts see of the list, and the stacks waiting to be
// destroyed.
#include <gtest/gtest.h>

#include "engine/objects/tests/stack-window-fixture.h"
#include "engine/runtime/event-queue.h"

namespace {

class KrStackListTest : public KrStackWindowTest {};

struct OrderCase {
  const char *what;
  uint8_t raise_palettes;
  std::vector<std::pair<const char *, uint32_t>> opened;
  const char *order;
  const char *top;
};

// Windows without a platform window, so that dialogs run no wait.
TEST_F(KrStackListTest, WindowsStandInTheOrderOfTheirModes) {
  const OrderCase cases[] = {
      {"a palette stays in front of a stack brought forward", 1, {{"P", 4}, {"A", 1}}, "P A", "A"},
      {"without raisePalettes the palette goes behind", 0, {{"P", 4}, {"A", 1}}, "A P", "A"},
      {"a modal dialog goes in front of a sheet", 1, {{"S", 6}, {"M", 5}}, "M S", "M"},
      {"a sheet goes behind a modal dialog", 1, {{"M", 5}, {"S", 6}}, "M S", "M"},
      {"a menu stays in front of a dialog", 1, {{"Menu", 7}, {"M", 5}, {"A", 2}}, "Menu M A", "A"},
      {"ordinary windows stand as they opened, newest first", 1, {{"A", 2}, {"B", 2}, {"C", 3}}, "C B A", "B"},
      {"the top stack is the front-most of the lowest mode", 1, {{"A", 2}, {"P", 4}, {"B", 3}}, "P B A", "A"},
  };
  windows.make_windows = false;
  for (const OrderCase &test : cases) {
    SCOPED_TRACE(test.what);
    KrRaisePalettes = test.raise_palettes;
    std::vector<KrStack *> made;
    for (const auto &[name, mode] : test.opened) {
      made.push_back(windowStack(name));
      EXPECT_EQ(openIn(made.back(), mode), kKrExecStatusNormal);
    }
    EXPECT_EQ(order(), test.order);
    EXPECT_EQ(top(), test.top);
    for (KrStack *each : made) each->close();
    EXPECT_TRUE(KrOpenStacks.isEmpty());
    EXPECT_EQ(top(), "-");
  }
}

TEST_F(KrStackListTest, BringingAStackForwardAndIconifyingMoveTheTopStack) {
  windows.make_windows = false;
  KrStack *a = windowStack("A");
  KrStack *b = windowStack("B");
  openIn(a, 2);
  openIn(b, 2);
  EXPECT_EQ(order(), "B A");
  // Opening an open stack in its mode only brings it to the front.
  s_log.clear();
  setScript(a->getCurrentCard(), "on openStack\n  note \"again\"\nend openStack\n");
  openIn(a, 2);
  EXPECT_EQ(order(), "A B");
  EXPECT_EQ(log(), "");
  EXPECT_EQ(top(), "A");
  a->iconify();
  EXPECT_EQ(a->getMode(), kKrStackModeIconic);
  EXPECT_EQ(KrIconifiedStackCount, 1);
  EXPECT_EQ(top(), "B");
  a->uniconify();
  EXPECT_EQ(KrIconifiedStackCount, 0);
  EXPECT_EQ(top(), "A");
}

TEST_F(KrStackListTest, AModalDialogDisablesTheOtherWindowsUntilItCloses) {
  KrStack *a = windowStack("A");
  KrStack *b = windowStack("B");
  KrStack *dialog = windowStack("Dialog");
  openIn(a, 2);
  openIn(b, 2);
  KrWindow wa = a->getWindowIfOpen();
  KrWindow wb = b->getWindowIfOpen();
  ASSERT_NE(wa, nullptr);
  EXPECT_TRUE(windows.enabled[wa]);
  EXPECT_TRUE(windows.enabled[wb]);
  bool seen = false;
  windows.on_wait = [&]() {
    // While the dialog waits, only it takes input.
    seen = true;
    EXPECT_FALSE(windows.enabled[wa]);
    EXPECT_FALSE(windows.enabled[wb]);
    EXPECT_TRUE(windows.enabled[dialog->getWindowIfOpen()]);
    EXPECT_NE(a->getStackFlags() & kKrStackFlagsDisabledForModal, 0u);
    dialog->close();
    return false;
  };
  EXPECT_EQ(openIn(dialog, 5), kKrExecStatusNormal);
  EXPECT_TRUE(seen);
  EXPECT_EQ(windows.waits, 1);
  EXPECT_FALSE(dialog->isOpen());
  EXPECT_TRUE(windows.enabled[wa]);
  EXPECT_TRUE(windows.enabled[wb]);
  EXPECT_EQ(a->getStackFlags() & kKrStackFlagsDisabledForModal, 0u);
}

TEST_F(KrStackListTest, ASheetDisablesOnlyTheWindowItIsAttachedTo) {
  KrStack *a = windowStack("A");
  KrStack *b = windowStack("B");
  KrStack *sheet = windowStack("Sheet");
  openIn(a, 2);
  openIn(b, 2);
  windows.on_wait = [&]() {
    EXPECT_FALSE(windows.enabled[a->getWindowIfOpen()]);
    EXPECT_TRUE(windows.enabled[b->getWindowIfOpen()]);
    sheet->close();
    return false;
  };
  EXPECT_EQ(openIn(sheet, 6, a), kKrExecStatusNormal);
  EXPECT_EQ(windows.waits, 1);
  EXPECT_TRUE(windows.enabled[a->getWindowIfOpen()]);
}

TEST_F(KrStackListTest, AnAbortedModalWaitClosesTheDialogWithAnError) {
  KrStack *dialog = windowStack("Dialog");
  windows.on_wait = []() { return true; };
  EXPECT_EQ(openIn(dialog, 5), kKrExecStatusError);
  EXPECT_FALSE(dialog->isOpen());
  EXPECT_EQ(KrTestErrorListText(KrExecErrors), "624,0,0");
  EXPECT_TRUE(KrOpenStacks.isEmpty());
}

TEST_F(KrStackListTest, ActivatingAnOrdinaryWindowKeepsPalettesInFront) {
  KrStack *p = windowStack("P");
  KrStack *a = windowStack("A");
  KrStack *b = windowStack("B");
  openIn(p, 4);
  openIn(a, 2);
  openIn(b, 3);
  // A modeless window brought forward goes in front of the palette; the
  // activation puts the palette back in front and answers its window.
  KrRaisePalettes = 0;
  KrOpenStacks.top(b);
  EXPECT_EQ(order(), "B P A");
  KrRaisePalettes = 1;
  EXPECT_EQ(KrOpenStacks.raisePalettes(b), p->getWindowIfOpen());
  EXPECT_EQ(order(), "P B A");
  // A palette activated itself changes nothing.
  EXPECT_EQ(KrOpenStacks.raisePalettes(p), nullptr);
}

// Notes which button the accelerator ran.
std::vector<std::string> s_activated;
void NoteActivation(KrButton *button, uint32_t key) { s_activated.push_back(KrCardTest::nameOfObject(button)); }

TEST_F(KrStackListTest, AcceleratorsMatchTheKeyAndModifiers) {
  windows.make_windows = false;
  KrTestStack *a = windowStack("A");
  KrTestButton *copy = makeButton(a, "Copy");
  KrTestButton *plus = makeButton(a, "Plus");
  openIn(a, 2);
  KrTheStackListHooks.activate_button = NoteActivation;
  s_activated.clear();
  constexpr uint8_t kControl = 0x2;
  ASSERT_TRUE(KrOpenStacks.addAccelerator(copy, a, 'c', kControl));
  ASSERT_TRUE(KrOpenStacks.addAccelerator(plus, a, '+', kControl));
  struct {
    uint32_t key;
    uint16_t modifiers;
    bool runs;
  } const cases[] = {
      {'c', kControl, true},
      {'C', kControl, true},       // keys fold to lower case
      {'c', kControl | 1, false},  // letters count shift
      {'c', 0, false},
      {'+', kControl | 1, true},   // shift does not count for other keys
      {'x', kControl, false},
  };
  for (const auto &test : cases) {
    KrModifierState = test.modifiers;
    EXPECT_EQ(KrOpenStacks.handleAccelerator(test.key), test.runs) << char(test.key) << " " << test.modifiers;
  }
  EXPECT_EQ(s_activated, (std::vector<std::string>{"Copy", "Copy", "Plus"}));
  // A closed stack's accelerators do not run; removed ones are gone.
  a->close();
  KrModifierState = kControl;
  EXPECT_FALSE(KrOpenStacks.handleAccelerator('c'));
  openIn(a, 2);
  KrOpenStacks.removeAccelerator(copy, nullptr);
  EXPECT_FALSE(KrOpenStacks.handleAccelerator('c'));
  ASSERT_TRUE(KrOpenStacks.changeAccelerator(plus, 'p', kControl));
  EXPECT_TRUE(KrOpenStacks.handleAccelerator('p'));
  EXPECT_EQ(KrOpenStacks.getAcceleratorCount(), 1);
  KrOpenStacks.removeAccelerator(plus, nullptr);
  KrModifierState = 0;
}

TEST_F(KrStackListTest, AMnemonicIsFoundInTheFrontMostStackHavingIt) {
  windows.make_windows = false;
  KrTestStack *a = windowStack("A");
  KrTestStack *b = windowStack("B");
  KrTestButton *in_a = makeButton(a, "InA");
  KrTestButton *in_b = makeButton(b, "InB");
  ASSERT_TRUE(KrOpenStacks.addMnemonic(in_a, 'O'));
  ASSERT_TRUE(KrOpenStacks.addMnemonic(in_b, 'o'));
  EXPECT_EQ(KrOpenStacks.findMnemonic('o'), nullptr);
  openIn(a, 2);
  openIn(b, 2);
  EXPECT_EQ(KrOpenStacks.findMnemonic('O'), in_b);
  KrOpenStacks.top(a);
  EXPECT_EQ(KrOpenStacks.findMnemonic('o'), in_a);
  KrOpenStacks.removeMnemonic(in_a);
  EXPECT_EQ(KrOpenStacks.findMnemonic('o'), in_b);
  KrOpenStacks.removeMnemonic(in_b);
  EXPECT_EQ(KrOpenStacks.getMnemonicCount(), 0);
}

TEST_F(KrStackListTest, ScriptsSeeNeitherButtonMenusNorPanelStacks) {
  windows.make_windows = false;
  KrStack *a = windowStack("A");
  KrStack *panel = windowStack("Panel");
  KrStack *menu = windowStack("Menu");
  KrButton *owner = makeButton(a, "Owner");
  menu->setParent(owner);
  root->addPanelStack(panel);
  openIn(a, 2);
  openIn(panel, 4);
  openIn(menu, 7);
  EXPECT_EQ(KrOpenStacks.getCount(), 3u);
  EXPECT_EQ(order(), "A");
  // Each stack's current property set is named after it.
  KrStack *b = windowStack("B");
  for (KrStack *each : {a, panel, menu, b}) {
    KrAutoValue<__KrString> set_name(KrTestString(nameOfObject(each).c_str()));
    ASSERT_TRUE(each->trySetStringProp(kKrPropertyCustompropertyset, set_name.get()));
  }
  KrExecContext context(a, nullptr, nullptr);
  KrAutoValue<__KrString> names;
  ASSERT_TRUE(KrOpenStacks.listProperty(context, kKrPropertyCustompropertyset, names.out()));
  EXPECT_EQ(KrTestText(names.get()), "A");
  openIn(b, 2);
  ASSERT_TRUE(KrOpenStacks.listProperty(context, kKrPropertyCustompropertyset, names.out()));
  EXPECT_EQ(KrTestText(names.get()), "B\nA");
  root->removePanelStack(panel);
  menu->close();
  menu->setParent(root);
}

TEST_F(KrStackListTest, StacksClosedForGoodWaitUntilTheMainLoopDestroysThem) {
  windows.make_windows = false;
  KrStack *home = windowStack("Home");
  root->addStack(home);
  auto *doomed = new KrTestStack(&alive);
  ASSERT_TRUE(doomed->setNameFromCString("Doomed"));
  doomed->setParent(home);
  root->addStack(doomed);
  makeCard(doomed);
  openIn(doomed, 2);
  doomed->setFlag(true, kKrStackFlagDestroyStack);
  doomed->checkDestroy();
  EXPECT_TRUE(KrStacksToDestroy.isEmpty());
  doomed->close();
  doomed->checkDestroy();
  doomed->checkDestroy();
  EXPECT_EQ(KrStacksToDestroy.getCount(), 1u);
  // Opening it again takes it off the list.
  openIn(doomed, 2);
  EXPECT_TRUE(KrStacksToDestroy.isEmpty());
  doomed->close();
  doomed->checkDestroy();
  const int before = alive;
  KrStacksToDestroy.destroyQueued();
  KrDeletionPoolDrain();
  EXPECT_TRUE(KrStacksToDestroy.isEmpty());
  EXPECT_EQ(alive, before - 2);
  EXPECT_FALSE(root->isMainStack(doomed));
  root->removeStack(home);
}

TEST_F(KrStackListTest, ADeletedStackLeavesBothLists) {
  windows.make_windows = false;
  auto *gone = new KrTestStack(&alive);
  gone->setParent(root);
  openIn(gone, 2);
  KrStacksToDestroy.add(gone);
  EXPECT_TRUE(KrOpenStacks.contains(gone));
  delete gone;
  EXPECT_TRUE(KrOpenStacks.isEmpty());
  EXPECT_TRUE(KrStacksToDestroy.isEmpty());
  EXPECT_EQ(top(), "-");
}

TEST_F(KrStackListTest, ClosingAllEmptiesTheList) {
  windows.make_windows = false;
  openIn(windowStack("A"), 2);
  openIn(windowStack("B"), 4);
  KrOpenStacks.closeAll();
  EXPECT_TRUE(KrOpenStacks.isEmpty());
}

}  // namespace
