// A stack's input: suspendStack and resumeStack around a change of focus,
// idle under the browse tool only, the keys no card took (editing keys,
// the look's control shortcuts, card navigation, the default button and
// mnemonics) and the scrolling of a long menu by the pointer.
#include "engine/objects/tests/input-fixture.h"

namespace {

using StackInputTest = KrInputTest;

bool Press(KrStack *stack, uint32_t key, uint16_t modifiers, const char *typed = "") {
  KrModifierState = modifiers;
  KrAutoValue<__KrString> text(KrTestString(typed));
  const bool handled = stack->keyDown(text.get(), key);
  KrModifierState = 0;
  return handled;
}

TEST_F(StackInputTest, LosingAndRegainingTheFocusSuspendsAndResumesOnce) {
  setScript(page, KrNotingHandlers({"suspendStack", "resumeStack"}).c_str());
  stack->setExtraFlag(false, kKrStackStateFocused);
  stack->focusIn();
  EXPECT_EQ(KrFocusedStack.get(), stack);
  stack->focusOut();
  EXPECT_EQ(KrFocusedStack.get(), nullptr);
  EXPECT_TRUE(stack->getExtraFlag(kKrStackStateSuspended));
  stack->focusOut();
  stack->focusIn();
  stack->focusIn();
  EXPECT_EQ(joined(), "suspendStack, resumeStack");
  EXPECT_FALSE(stack->getExtraFlag(kKrStackStateSuspended));
  EXPECT_TRUE(stack->getExtraFlag(kKrStackStateFocused));
}

// A resumeStack handler that puts the focus on another stack keeps this one
// suspended.
TEST_F(StackInputTest, AResumeHandlerThatFocusesAnotherStackEndsTheFocusIn) {
  static KrTestStack *other;
  other = makeStack("Other");
  makeCard(other);
  other->open();
  setScript(page, "on resumeStack\n  note \"resume\"\nend resumeStack\n");
  stack->setExtraFlag(false, kKrStackStateFocused);
  stack->setExtraFlag(true, kKrStackStateSuspended);
  KrTheHandlerProviders.handle = [](KrExecContext &context, __KrName *name, KrParameter *arguments,
                                    KrExecStatus &r_status) {
    KrFocusedStack.set(other);
    return HandleProvided(context, name, arguments, r_status);
  };
  stack->focusIn();
  KrTheHandlerProviders.handle = HandleProvided;
  EXPECT_EQ(joined(), "resume");
  EXPECT_TRUE(stack->getExtraFlag(kKrStackStateSuspended));
  EXPECT_FALSE(stack->getExtraFlag(kKrStackStateFocused));
}

// Idle is scheduled when the stack gets the focus, repeats under the browse
// tool and stops under any other.
TEST_F(StackInputTest, IdleRepeatsUnderTheBrowseToolOnly) {
  // Only an editable stack has a tool other than browse.
  root->setFlag(true, kKrDispatchFlagEditingAllowed);
  KrTheDispatcher = root;
  stack->openWindow(stack->getRectangle(), kKrStackModeTopLevel, nullptr, 0, 0);
  KrTheDispatcher = nullptr;
  s_log.clear();
  setScript(stack, "on idle\n  note \"idle\"\nend idle\n");
  stack->setExtraFlag(false, kKrStackStateFocused);
  stack->focusIn();
  EXPECT_EQ(pendingCount(stack, "idle"), 1u);
  EXPECT_EQ(pendingDelay(stack, "idle"), long(KrIdleRate));
  screen.cancelMessages(stack, nullptr, nullptr);
  stack->timer(KrNameIdle, nullptr);
  EXPECT_EQ(joined(), "idle");
  EXPECT_EQ(pendingCount(stack, "idle"), 1u);

  screen.cancelMessages(stack, nullptr, nullptr);
  KrCurrentTool = kKrToolButton;
  stack->timer(KrNameIdle, nullptr);
  EXPECT_EQ(joined(), "idle");
  EXPECT_EQ(pendingCount(stack, "idle"), 0u);

  KrCurrentTool = kKrToolBrowse;
  stack->focusOut();
  stack->focusIn();
  EXPECT_EQ(pendingCount(stack, "idle"), 1u);
}

TEST_F(StackInputTest, EditingKeysEditTheSelection) {
  struct Case {
    uint32_t key;
    uint16_t modifiers;
    const char *log;
  };
  const Case kCases[] = {
      {kKrKeyBackSpace, 0, "delete"},
      {kKrKeyBackSpace, kKrModifierOption, "undo"},
      {kKrKeyDelete, 0, "delete"},
      {kKrKeyDelete, kKrModifierShift, "cut"},
      {kKrKeyDelete, kKrModifierOption, "undo"},
      {kKrKeyInsert, 0, "copy"},
      {kKrKeyCopy, 0, "copy"},
      {kKrKeyCut, 0, "cut"},
      {kKrKeyUndo, 0, "undo"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.log);
    s_log.clear();
    EXPECT_TRUE(Press(stack, c.key, c.modifiers));
    EXPECT_EQ(joined(), c.log);
  }
  // The image whose selection is being edited comes first.
  KrEditedImage.set(key);
  s_log.clear();
  EXPECT_TRUE(Press(stack, kKrKeyDelete, 0));
  EXPECT_TRUE(Press(stack, kKrKeyInsert, kKrModifierControl));
  EXPECT_EQ(joined(), "delete image, copy image");
  KrEditedImage.clear();
}

// Control with a letter edits under every look but Motif.
TEST_F(StackInputTest, ControlShortcutsEditUnlessTheLookIsMotif) {
  struct Case {
    uint16_t look;
    uint32_t key;
    const char *log;
  };
  const Case kCases[] = {
      {kKrLookAndFeelMotif, 'c', ""},
      {kKrLookAndFeelWindows95, 'c', "copy"},
      {kKrLookAndFeelWindows95, 'X', "cut"},
      {kKrLookAndFeelWindows95, 'z', "undo"},
      {kKrLookAndFeelMotif, 'z', ""},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.log);
    KrLookAndFeel = c.look;
    s_log.clear();
    EXPECT_EQ(Press(stack, c.key, kKrModifierControl), *c.log != '\0');
    EXPECT_EQ(joined(), c.log);
  }
}

TEST_F(StackInputTest, ArrowsGoFromCardToCardWhileNavigationArrowsAreOn) {
  KrCard *second = makeCard(stack);
  KrCard *third = makeCard(stack);
  ASSERT_EQ(stack->setCard(second), kKrExecStatusNormal);
  EXPECT_TRUE(Press(stack, kKrKeyRight, 0));
  EXPECT_EQ(stack->getCurrentCard(), third);
  EXPECT_TRUE(Press(stack, kKrKeyLeft, kKrModifierControl));
  EXPECT_EQ(stack->getCurrentCard(), page);
  EXPECT_TRUE(Press(stack, kKrKeyRight, kKrModifierControl));
  EXPECT_EQ(stack->getCurrentCard(), third);

  KrNavigationArrows = 0;
  EXPECT_FALSE(Press(stack, kKrKeyLeft, 0));
  EXPECT_FALSE(Press(stack, kKrKeyRight, 0));
  EXPECT_EQ(stack->getCurrentCard(), third);
}

TEST_F(StackInputTest, ReturnActivatesTheDefaultButton) {
  EXPECT_FALSE(Press(stack, kKrKeyReturn, 0));
  page->setDefaultButton(key);
  EXPECT_FALSE(Press(stack, kKrKeyReturn, kKrModifierControl));
  EXPECT_TRUE(Press(stack, kKrKeyKeypadEnter, 0));
  EXPECT_EQ(joined(), "activate Key 65421");
}

TEST_F(StackInputTest, AMnemonicActivatesOnlyAShownEnabledButton) {
  ASSERT_TRUE(stack->addMnemonic(key, 'K'));
  struct Case {
    const char *name;
    bool visible;
    bool disabled;
    bool handled;
  };
  const Case kCases[] = {
      {"hidden", false, false, false},
      {"disabled", true, true, false},
      {"shown and enabled", true, false, true},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    key->setFlag(c.visible, kKrObjectFlagVisible);
    key->setFlag(c.disabled, kKrObjectFlagDisabled);
    s_log.clear();
    EXPECT_EQ(Press(stack, 'k', 0, "k"), c.handled);
    EXPECT_EQ(joined(), c.handled ? "activate Key 107" : "");
  }
  stack->removeMnemonic(key);
  EXPECT_FALSE(Press(stack, 'k', 0, "k"));
}

// The pointer leaving the window leaves the card and ends link hovering;
// after a release the card sees the pointer where it is now.
TEST_F(StackInputTest, ThePointerLeavesAndIsSeenAgainAfterARelease) {
  KrTestButton *under = makeButton(stack, "Under", {0, 0, 20, 20});
  page->appendControl(under);
  KrTheObjectServices->setMouseStack(stack);
  KrMouseX = 5;
  KrMouseY = 5;
  stack->mouseUp(1, false);
  EXPECT_EQ(joined(), "move Under, move Under") << "found under the pointer, then entered and moved over";

  KrLinkHoverCount = 2;
  stack->mouseLeave();
  EXPECT_EQ(KrTheObjectServices->getMouseStack(), nullptr);
  EXPECT_EQ(KrLinkHoverCount, 0);
  // Released outside the stack's window: nothing is seen again.
  s_log.clear();
  stack->mouseUp(1, false);
  EXPECT_EQ(joined(), "");
}

TEST_F(StackInputTest, AClosedStackTakesNoInput) {
  stack->close();
  s_log.clear();
  EXPECT_FALSE(Press(stack, kKrKeyBackSpace, 0));
  EXPECT_FALSE(stack->mouseMove(1, 1));
  EXPECT_FALSE(stack->focusNext(false));
  EXPECT_EQ(joined(), "");
}

// A menu of ten items 20 high in a window 100 high: the pointer on the
// strip at the bottom scrolls the items up, a step every 50 ms, until the
// last item's bottom meets the window's.
TEST_F(StackInputTest, ALongMenuScrollsUpUntilItsLastItemShows) {
  KrTestStack *menu = makeStack("Long");
  makeCard(menu);
  KrTestButton *last = nullptr;
  for (int16_t index = 0; index < 10; ++index)
    last = makeButton(menu, ("Item " + std::to_string(index)).c_str(), {0, int16_t(index * 20), 100, 20});
  menu->setRectangle({0, 0, 100, 100});
  menu->setScrollingMenu(true);
  menu->open();
  menu->setMenuHeight(200);

  menu->mouseMove(50, 90);
  EXPECT_EQ(menu->getMenuScroll(), -20);
  uint32_t steps = 1;
  while (pendingCount(menu, "internal") != 0) {
    EXPECT_EQ(pendingDelay(menu, "internal"), 50);
    // The pending message is delivered.
    screen.cancelMessages(menu, KrNameInternal, nullptr);
    menu->timer(KrNameInternal, nullptr);
    ASSERT_LT(++steps, 10u);
  }
  EXPECT_EQ(steps, 5u);
  EXPECT_EQ(menu->getMenuScroll(), -100);
  EXPECT_EQ(last->getRectangle().y + last->getRectangle().height, 100);
  EXPECT_EQ(menu->getMenuScrollDirection(), 0);

  // Above the menu the items move back down, sooner; leaving the strips
  // stops them.
  menu->mouseMove(50, -5);
  EXPECT_EQ(menu->getMenuScroll(), -80);
  EXPECT_EQ(pendingDelay(menu, "internal"), 20);
  menu->mouseMove(50, 50);
  EXPECT_EQ(pendingCount(menu, "internal"), 0u);
  EXPECT_EQ(menu->getMenuScrollDirection(), 0);
}

// Moving the focus among the items of a long menu scrolls the focused one
// into view, at either end.
TEST_F(StackInputTest, ALongMenuKeepsTheFocusedItemInView) {
  KrTestStack *menu = makeStack("Long");
  KrCard *items = makeCard(menu);
  std::vector<KrTestButton *> buttons;
  for (int16_t index = 0; index < 10; ++index) {
    buttons.push_back(makeButton(menu, ("Item " + std::to_string(index)).c_str(), {0, int16_t(index * 20), 100, 20}));
    items->appendControl(buttons.back());
  }
  menu->setRectangle({0, 0, 100, 100});
  menu->setScrollingMenu(true);
  menu->open();
  menu->setMenuHeight(200);
  KrAutoValue<__KrString> none(KrTestString(""));

  items->setKeyFocus(buttons[9]);
  menu->keyUp(none.get(), kKrKeyDown);
  EXPECT_EQ(menu->getMenuScroll(), -100);
  EXPECT_EQ(buttons[9]->getRectangle().y, 80);
  items->setKeyFocus(buttons[0]);
  menu->keyUp(none.get(), kKrKeyUp);
  EXPECT_EQ(menu->getMenuScroll(), 0);
  EXPECT_EQ(buttons[0]->getRectangle().y, 0);
}

// Items of no height cannot be scrolled through: one step ends it.
TEST_F(StackInputTest, AMenuOfItemsWithoutHeightStopsScrolling) {
  KrTestStack *menu = makeStack("Flat");
  makeCard(menu);
  makeButton(menu, "Flat", {0, 0, 100, 0});
  menu->setRectangle({0, 0, 100, 100});
  menu->setScrollingMenu(true);
  menu->open();
  menu->setMenuHeight(200);
  menu->mouseMove(50, 95);
  EXPECT_EQ(menu->getMenuScrollDirection(), 0);
  EXPECT_EQ(pendingCount(menu, "internal"), 0u);
}

}  // namespace
