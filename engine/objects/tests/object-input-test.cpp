// The keys no class takes and the menus objects open: the key messages in
// their order with their parameters, what a handled message stops, the
// defaults of the keys nobody handled, and an open menu served by key and
// by the pointer.
#include "engine/objects/tests/input-fixture.h"

namespace {

using ObjectInputTest = KrInputTest;

// The array only decides which messages get a noting handler. Its order does not set the order of
// the log, which comes from the sequence in which keyDown sends them. A key message missing from
// here would be sent without leaving a trace in the log, so a new one has to be added.
const char *const kKeyMessages[] = {"rawKeyDown", "functionKey", "help",          "tabKey",        "returnKey",
                                    "arrowKey",   "copyKey",     "pasteKey",      "cutKey",        "deleteKey",
                                    "undoKey",    "backspaceKey", "commandKeyDown", "optionKeyDown", "keyDown"};

// Every key message noted and passed on, but the one taken.
std::string KeyScript(const char *taken) {
  std::string script;
  // The second argument tells the handler whether to pass its message on. The null test must come
  // first, since comparing a std::string with a null pointer is undefined. With no taken message,
  // each handler passes.
  for (const char *message : kKeyMessages)
    script += KrNotingHandler(message, taken == nullptr || std::string(message) != taken);
  return script;
}

// Each row gives a key and the full log expected from it, a parameter following its message after
// a space. A taken message must be the last in the log, and it turns the result of keyDown to
// true.
TEST_F(ObjectInputTest, KeysSendTheirMessagesUntilOneIsHandled) {
  struct Case {
    const char *name;
    uint32_t key;
    uint16_t modifiers;
    const char *typed;
    uint8_t emacs;
    const char *taken;
    const char *log;
    bool handled;
  };
  // Function keys are numbered from kKrKeyF1: kKrKeyF1 + 2 is 65472 and sends functionKey 3. With
  // control held, a code that maps to a character is sent as that character, so 0x1000041
  // (16777281) gives A from its low part 0x41, while 0x400 has none and goes out as the number
  // 1024.
  const Case kCases[] = {
      {"F1 asks for help", kKrKeyF1, 0, "", 0, nullptr, "rawKeyDown 65470, functionKey 1, help", false},
      {"F1 taken as a function key", kKrKeyF1, 0, "", 0, "functionKey", "rawKeyDown 65470, functionKey 1", true},
      {"F3", kKrKeyF1 + 2, 0, "", 0, nullptr, "rawKeyDown 65472, functionKey 3", false},
      {"raw key taken", 'a', 0, "a", 0, "rawKeyDown", "rawKeyDown 97", true},
      {"a letter", 'a', 0, "a", 0, nullptr, "rawKeyDown 97, keyDown a", false},
      {"option and a letter", 'a', kKrModifierOption, "a", 0, nullptr, "rawKeyDown 97, optionKeyDown a", false},
      {"control-C copies", 'c', kKrModifierControl, "c", 0, nullptr, "rawKeyDown 99, commandKeyDown c, copyKey",
       false},
      {"control-C with emacs bindings", 'c', kKrModifierControl, "c", 1, nullptr, "rawKeyDown 99, commandKeyDown c",
       false},
      {"control-Z undoes", 'Z', kKrModifierControl, "Z", 0, nullptr, "rawKeyDown 90, commandKeyDown Z, undoKey",
       false},
      {"control with a key of no character", 0x400, kKrModifierControl, "", 0, nullptr,
       "rawKeyDown 1024, commandKeyDown 1024", false},
      {"control with a character key", 0x1000041, kKrModifierControl, "", 0, nullptr,
       "rawKeyDown 16777281, commandKeyDown A", false},
      {"delete", kKrKeyDelete, 0, "", 0, nullptr, "rawKeyDown 65535, deleteKey", false},
      {"shift-delete cuts", kKrKeyDelete, kKrModifierShift, "", 0, nullptr, "rawKeyDown 65535, cutKey", false},
      {"option-backspace undoes", kKrKeyBackSpace, kKrModifierOption, "", 0, nullptr, "rawKeyDown 65288, undoKey",
       false},
      {"insert alone sends nothing", kKrKeyInsert, 0, "", 0, nullptr, "rawKeyDown 65379", false},
      {"control-insert copies", kKrKeyInsert, kKrModifierControl, "", 0, nullptr, "rawKeyDown 65379, copyKey",
       false},
      {"an arrow says which", kKrKeyLeft, 0, "", 0, nullptr, "rawKeyDown 65361, arrowKey left", false},
      {"the paste key", kKrKeyPaste, 0, "", 0, "pasteKey", "rawKeyDown 268762884, pasteKey", true},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    // The script is replaced for each row, so a handler that took its message in one row does not
    // stop it in the next.
    setScript(key, KeyScript(c.taken).c_str());
    // keyDown receives just the text and the key code. Modifiers and the emacs setting reach it
    // through these globals, so both are set for each row, zeros included.
    KrModifierState = c.modifiers;
    KrEmacsKeyBindings = c.emacs;
    s_log.clear();
    KrAutoValue<__KrString> typed(text(c.typed));
    // The qualified call skips any override in the class of the key object, so the dispatch under
    // test is that of KrObject itself.
    EXPECT_EQ(key->KrObject::keyDown(typed.get(), c.key), c.handled);
    EXPECT_EQ(joined(), c.log);
  }
}

// A tab nobody handled moves the focus on the card, backwards with shift;
// a handled one, or one in a stack that cannot be modified, leaves it.
TEST_F(ObjectInputTest, TabMovesTheFocusUnlessHandledOrTheStackCannotBeModified) {
  struct Case {
    const char *name;
    uint16_t modifiers;
    const char *taken;
    bool cant_modify;
    const char *log;
  };
  const Case kCases[] = {
      {"tab", 0, nullptr, false, "tabKey, focusNext"},
      {"shift-tab", kKrModifierShift, nullptr, false, "tabKey, focusPrevious"},
      {"handled", 0, "tabKey", false, "tabKey"},
      {"cantModify", 0, nullptr, true, "tabKey"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    // The handlers in the first list pass their message on and those in the second keep it. A
    // row's taken value is merely tested for null here; tabKey is the one message either script
    // knows.
    setScript(key, c.taken != nullptr ? KrNotingHandlers({}, {"tabKey"}).c_str() : KrNotingHandlers({"tabKey"}).c_str());
    // The row's value is written whether true or false, which clears the flag again for rows that
    // do not want it.
    stack->setFlag(c.cant_modify, kKrStackFlagCantModify);
    KrModifierState = c.modifiers;
    s_log.clear();
    KrAutoValue<__KrString> tab(text("\t"));
    key->keyDown(tab.get(), kKrKeyTab);
    EXPECT_EQ(joined(), c.log);
  }
}

TEST_F(ObjectInputTest, KeyUpSendsKeyUpForPrintableCharactersOnly) {
  struct Case {
    const char *typed;
    uint32_t key;
    const char *log;
  };
  // The 0x7F row matters because that code lies above the space character and is still a control
  // character: testing for codes below 0x20 alone would wrongly send keyUp for it.
  const Case kCases[] = {
      {"a", 'a', "rawKeyUp 97, keyUp a"},
      {"\t", kKrKeyTab, "rawKeyUp 65289"},
      {"", kKrKeyLeft, "rawKeyUp 65361"},
      {"\x7F", kKrKeyDelete, "rawKeyUp 65535"},
  };
  setScript(key, KrNotingHandlers({"rawKeyUp", "keyUp"}).c_str());
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.log);
    s_log.clear();
    KrAutoValue<__KrString> typed(text(c.typed));
    EXPECT_FALSE(key->keyUp(typed.get(), c.key));
    EXPECT_EQ(joined(), c.log);
  }
}

// Keeps a one-item menu stack ready beside the card's own objects. The key object serves as the
// menu's owner: tests send keys and pointer events to it and watch what reaches the menu.
class ObjectMenuTest : public KrInputTest {
 protected:
  void SetUp() override {
    KrInputTest::SetUp();
    menu = makeStack("Menu");
    menu_card = makeCard(menu);
    menu_card->setRectangle({0, 0, 100, 100});
    item = makeButton(menu, "Item", {0, 0, 100, 20});
    menu_card->appendControl(item);
    // The menu covers 200 to 300 both ways inside a 400 by 400 stack. A point such as 10, 390 is
    // therefore within the stack but off the menu, and 250, 250 is on the menu's card but below
    // the item, which is 20 high.
    menu->setRectangle({200, 200, 100, 100});
    stack->setRectangle({0, 0, 400, 400});
    setScript(key, KrNotingHandlers({"mouseUp", "escapeKey", "returnKey"}).c_str());
  }
  void openMenu() {
    // The pointer must be placed before the menu opens, because openMenu records its position as
    // the click that opened the menu. The log is cleared last, so that tests compare what follows
    // the opening.
    KrMouseX = 10;
    KrMouseY = 10;
    menu->open();
    ASSERT_TRUE(key->openMenu(menu));
    s_log.clear();
  }
  // The state is held twice, as a flag on the owner and as the global menu stack. Both must agree
  // for the menu to count as showing.
  bool isShowing() { return key->getExtraFlag(kKrObjectStateMenuOpen) && KrMenuStack.get() == menu; }
  // The typed text is empty, so the menu has to act on the key code alone.
  bool keyInMenu(uint32_t code) {
    KrAutoValue<__KrString> none(text(""));
    return key->keyDown(none.get(), code);
  }

  KrTestStack *menu;
  KrCard *menu_card;
  KrTestButton *item;
};

TEST_F(ObjectMenuTest, OpeningRecordsTheMenuAndASecondMenuIsRefused) {
  openMenu();
  EXPECT_TRUE(isShowing());
  EXPECT_EQ(KrMenuOwner.getObject(), key);
  EXPECT_EQ(KrMenuDepth, 1);
  EXPECT_EQ(KrMenuClickX, 10);
  // One menu may be open at a time, whoever asks: the present owner and the page are both refused,
  // and the first menu stays recorded.
  KrStack *other = makeStack("Other");
  EXPECT_FALSE(key->openMenu(other));
  EXPECT_FALSE(page->openMenu(other));
  EXPECT_EQ(KrMenuStack.get(), menu);

  key->closeMenu(true, true);
  EXPECT_FALSE(isShowing());
  EXPECT_EQ(KrMenuStack.get(), nullptr);
  EXPECT_EQ(KrMenuOwner.getObject(), nullptr);
  EXPECT_EQ(KrMenuDepth, 0);
  EXPECT_FALSE(menu->isOpen());
}

// The release of the click that opened the menu keeps it; a release
// further away chooses and closes it.
TEST_F(ObjectMenuTest, AReleaseNearWhereTheMenuOpenedKeepsItOpen) {
  openMenu();
  KrMouseX = 14;
  KrMouseY = 7;
  EXPECT_TRUE(key->mouseUp(1, false));
  EXPECT_TRUE(isShowing());
  // The first release is 4 and 3 away from the opening point 10, 10 and counts as near. This one
  // is 20 away across, which is enough to choose.
  KrMouseX = 30;
  EXPECT_TRUE(key->mouseUp(1, false));
  EXPECT_FALSE(isShowing());
  // With the menu gone the same release is no longer consumed, and since the script passes mouseUp
  // on, the result is false.
  EXPECT_FALSE(key->KrObject::mouseUp(1, false));
}

TEST_F(ObjectMenuTest, EscapeDismissesAndReturnChooses) {
  openMenu();
  EXPECT_TRUE(keyInMenu(kKrKeyEscape));
  EXPECT_FALSE(isShowing());
  EXPECT_EQ(joined(), "escapeKey");

  openMenu();
  EXPECT_TRUE(keyInMenu(kKrKeyReturn));
  EXPECT_FALSE(isShowing());
  // Choosing sends mouseUp to the owner after the key message. Escape above stops at escapeKey,
  // which is how the log tells a dismissal from a choice.
  EXPECT_EQ(joined(), "returnKey, mouseUp 1");
}

TEST_F(ObjectMenuTest, AMnemonicChoosesItsItem) {
  ASSERT_TRUE(menu->addMnemonic(item, 'I'));
  openMenu();
  EXPECT_FALSE(keyInMenu('q'));
  EXPECT_TRUE(isShowing());
  EXPECT_TRUE(keyInMenu('i'));
  EXPECT_FALSE(isShowing());
  EXPECT_EQ(joined(), "activate Item 105, mouseUp 1");
}

// The pointer reaches the menu in the menu's own coordinates; a press
// outside every menu closes it without a choice.
TEST_F(ObjectMenuTest, ThePointerGoesToTheMenuInItsCoordinates) {
  openMenu();
  // With the menu at 200, 200 the point becomes 5, 10 in the menu, which is inside the item.
  EXPECT_TRUE(key->mouseMove(205, 210));
  // The item is asked whether the pointer is over it, then entered and
  // moved over.
  EXPECT_EQ(joined(), "move Item, move Item");
  KrMouseX = 250;
  KrMouseY = 250;
  EXPECT_TRUE(key->mouseDown(1));
  EXPECT_TRUE(key->getExtraFlag(kKrObjectStateMenuMouseDown));
  EXPECT_TRUE(isShowing());
  KrMouseX = 10;
  KrMouseY = 390;
  // The press closes the menu yet returns false, so a caller cannot take false to mean that
  // nothing happened.
  EXPECT_FALSE(key->mouseDown(1));
  EXPECT_FALSE(isShowing());
  EXPECT_FALSE(key->getExtraFlag(kKrObjectStateMenuMouseDown));
  EXPECT_FALSE(key->mouseMove(205, 210));
}

// A control that moved under the pointer is entered, and its group follows
// it and is marked changed.
TEST_F(ObjectInputTest, AMovedControlsGroupFollowsIt) {
  KrTestButton *inner = makeButton(stack, "Inner", {10, 10, 10, 10});
  KrGroup *group = makeGroup(stack, "G", {inner});
  group->computeBounds(false);
  group->setEditTracking(kKrObjectEditTracked);
  KrObjectsChanged = 0;
  EXPECT_FALSE(inner->updateParentGroupBounds());
  inner->setRectangle({30, 10, 10, 10});
  EXPECT_TRUE(inner->updateParentGroupBounds());
  // The inner control now spans 30 to 40, so the group's right edge must be 40 plus its margin.
  EXPECT_EQ(group->getRectangle().x + group->getRectangle().width, 40 + group->getRightMargin());
  EXPECT_NE(group->getEditTracking() & kKrObjectEditPropertyChanged, 0);
  EXPECT_EQ(KrObjectsChanged, 1);
  EXPECT_FALSE(key->updateParentGroupBounds());
  KrObjectsChanged = 0;
}

// A control moved under the pointer is entered again: its card sees the
// pointer where it is; with refocus it gives up the keyboard focus and the
// grab first.
TEST_F(ObjectInputTest, AControlMovedUnderThePointerIsEnteredAgain) {
  KrTestButton *moved = makeButton(stack, "Moved", {50, 50, 10, 10});
  page->appendControl(moved);
  page->setKeyFocus(moved);
  // The flags are set directly to give the refocus something to undo. The control still lies at
  // 50, 50, away from the pointer at 15, 15, so the first call can log nothing but the focusOut.
  moved->setExtraFlag(true, kKrControlStateFocused | kKrControlStateGrabbed);
  KrTheObjectServices->setMouseStack(stack);
  KrMouseX = 15;
  KrMouseY = 15;
  s_log.clear();
  moved->boundsChanged(true, false);
  EXPECT_EQ(joined(), "focusOut Moved");
  EXPECT_FALSE(moved->getExtraFlag(kKrControlStateGrabbed));

  moved->setRectangle({10, 10, 10, 10});
  s_log.clear();
  moved->boundsChanged(false, true);
  EXPECT_EQ(joined(), "move Moved, move Moved") << "found under the pointer, then entered and moved over";
  // Without a mouse stack there is no card to look under the pointer, so the same call that logged
  // two moves now logs none.
  KrTheObjectServices->setMouseStack(nullptr);
  s_log.clear();
  moved->boundsChanged(false, true);
  EXPECT_EQ(joined(), "");
}

}  // namespace
