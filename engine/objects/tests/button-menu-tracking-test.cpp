// A menu button's own menu opened, served by the pointer and the keys, and
// closed: the item released on or chosen by Return is told to the script
// with "menuPick", mouseUp following only when nothing handled the pick; an
// option menu takes the item as its label.
#include "engine/objects/button-behaviour.h"
#include "engine/objects/button-menu-hooks.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/tests/input-fixture.h"

#include <string>
#include <vector>

namespace {

class ButtonMenuTrackingTest : public KrInputTest {
 protected:
  void SetUp() override {
    KrInputTest::SetUp();
    KrObjectsInstallButtonMenus();
    KrTheObjectServices->setMouseStack(stack);
    stack->setRectangle({0, 0, 400, 400});
    key->setRectangle({10, 10, 80, 20});
    key->setFlag(false, kKrButtonFlagStyle);
    key->setFlag(true, kKrButtonStyleMenu);
  }
  void TearDown() override {
    if (key->getExtraFlag(kKrButtonStateMenuOpen)) key->closeMenu(true, true);
    key->freeMenu(true);
    KrTheObjectServices->setMouseStack(nullptr);
    KrTheStackMenuHooks = KrObjectsStackMenuHooksNone();
    KrTheObjectMenuHooks = KrObjectsNoCascadeMenus();
    KrInputTest::TearDown();
  }
  void makeMenu(KrButtonMenuMode mode, const char *menu_text) {
    key->setMenuModeValue(mode);
    KrAutoValue<__KrString> value(text(menu_text));
    ASSERT_TRUE(key->setText(value.get()));
    ASSERT_NE(key->getMenuStack(), nullptr);
  }
  void open() {
    KrMouseX = 20;
    KrMouseY = 20;
    ASSERT_TRUE(key->openMenu(true));
    s_log.clear();
  }
  // The middle of the n-th item (from 1) in the button's stack's terms.
  void pointAtItem(uint32_t number) {
    KrStack *menu = key->getMenuStack();
    KrCard *card = menu->getCurrentCard();
    KrControl *item = card->getChildByNumber(number, kKrObjectTypeButton, 0);
    ASSERT_NE(item, nullptr);
    const KrRectangle place = item->getRectangle();
    const KrRectangle shown = menu->getRectangle();
    KrMouseX = int16_t(shown.x + place.x + place.width / 2);
    KrMouseY = int16_t(shown.y - menu->getVScroll() + place.y + place.height / 2);
    key->mouseMove(KrMouseX, KrMouseY);
  }
  bool isShowing() { return key->getExtraFlag(kKrButtonStateMenuOpen) && key->isMenuPanelOpen(); }
};

TEST_F(ButtonMenuTrackingTest, OpeningShowsThePanelAndClosingHidesIt) {
  makeMenu(kKrButtonMenuModePulldown, "Open\nQuit");
  open();
  EXPECT_TRUE(isShowing());
  EXPECT_TRUE(key->getExtraFlag(kKrButtonStateArmed));
  EXPECT_EQ(KrMenuDepth, 1);
  // A second open of a showing menu is refused.
  EXPECT_FALSE(key->openMenu(true));
  key->closeMenu(true, true);
  EXPECT_FALSE(isShowing());
  EXPECT_FALSE(key->getExtraFlag(kKrButtonStateArmed));
  EXPECT_EQ(KrMenuDepth, 0);
}

TEST_F(ButtonMenuTrackingTest, AReleaseOnAnItemSendsMenuPick) {
  struct Case {
    const char *script;
    uint32_t item;
    const char *log;
  };
  const Case kCases[] = {
      {"on menuPick choice\n  note choice\nend menuPick\non mouseUp n\n  note \"up\" && n\nend mouseUp\n", 2,
       "Quit"},
      {"on mouseUp n\n  note \"up\" && n\nend mouseUp\n", 1, "up 1"},
  };
  makeMenu(kKrButtonMenuModePulldown, "Open\nQuit");
  for (const Case &item : kCases) {
    SCOPED_TRACE(item.log);
    setScript(key, item.script);
    open();
    pointAtItem(item.item);
    s_log.clear();
    EXPECT_TRUE(key->mouseUp(1, false));
    EXPECT_FALSE(isShowing());
    EXPECT_EQ(log(), item.log);
  }
}

TEST_F(ButtonMenuTrackingTest, ReturnChoosesTheItemOfAnOptionMenu) {
  setScript(key, "on menuPick choice\n  note choice\nend menuPick\n");
  makeMenu(kKrButtonMenuModeOption, "a\nb\nc");
  open();
  // Opened without a press, the menu highlights its first item; the next
  // is the second.
  KrCard *panel = key->getMenuStack()->getCurrentCard();
  ASSERT_TRUE(panel->focusNext(false));
  s_log.clear();
  KrAutoValue<__KrString> none(text(""));
  EXPECT_TRUE(key->keyDown(none.get(), kKrKeyReturn));
  EXPECT_FALSE(isShowing());
  EXPECT_EQ(log(), "b");
  EXPECT_EQ(KrTestText(key->getStoredLabel()), "b");
  EXPECT_EQ(key->getMenuHistory(), 2u);
}

// An item's mnemonic, installed while its panel shows, chooses it by key.
TEST_F(ButtonMenuTrackingTest, AMnemonicChoosesItsItem) {
  setScript(key, "on menuPick choice\n  note choice\nend menuPick\n");
  makeMenu(kKrButtonMenuModePulldown, "&Open\nQ&uit");
  open();
  KrStack *menu = key->getMenuStack();
  KrButton *quit = KrAsButton(menu->getCurrentCard()->getChildByNumber(2, kKrObjectTypeButton, 0));
  ASSERT_NE(quit, nullptr);
  ASSERT_TRUE(quit->isOpen());
  quit->installMnemonic();
  EXPECT_EQ(menu->findMnemonic('U'), quit);
  KrAutoValue<__KrString> none(text(""));
  EXPECT_TRUE(key->keyDown(none.get(), 'u'));
  EXPECT_FALSE(isShowing());
  EXPECT_EQ(log(), "Quit");
  quit->removeMnemonic();
  EXPECT_EQ(menu->findMnemonic('u'), nullptr);
}

// A release a menu passes to the control under the pointer (a button's
// panel, or the menu of the popup command) reaches a plain button the press
// never went to: it lets go of its hilite and hears "mouseUp". Without a
// menu release such a stray release is nothing to it.
TEST_F(ButtonMenuTrackingTest, AMenuReleaseGivesTheItemUnderThePointerItsMouseUp) {
  struct Case {
    const char *name;
    uint8_t *flag;
    uint32_t state;
    const char *log;
  };
  const Case kCases[] = {
      {"no menu release", nullptr, 0, ""},
      {"a button's panel", &KrMenuReleasing, 0, "mouseUp 1"},
      {"the popup command's menu", &KrMenuPicking, 0, "mouseUp 1"},
      // Armed by the pointer, the item settles as after its own press.
      {"an armed item", &KrMenuReleasing, kKrButtonStateArmed, "mouseUp 1"},
  };
  KrButton *item = make<KrButton>();
  ASSERT_TRUE(item->setNameFromCString("Item"));
  item->setId(stack->newObjectId());
  item->setRectangle({10, 40, 80, 20});
  stack->appendControl(item);
  page->appendControl(item);
  item->open();
  setScript(item, KrNotingHandlers({}, {"mouseUp", "mouseRelease"}).c_str());
  for (const Case &each : kCases) {
    SCOPED_TRACE(each.name);
    item->setHiliteForCard(0, 1);
    item->setExtraFlag(each.state != 0, kKrButtonStateArmed);
    item->setMousePosition(20, 50);
    s_log.clear();
    if (each.flag != nullptr) *each.flag = 1;
    item->mouseUp(1, false);
    if (each.flag != nullptr) *each.flag = 0;
    EXPECT_EQ(joined(), each.log);
    EXPECT_FALSE(item->isHilited());
    EXPECT_FALSE(item->getExtraFlag(kKrButtonStateArmed | kKrButtonStatePressed));
  }
}

// The events of a user, as the dispatcher hands them out: to the menu owner
// while a menu shows, else to the stack under the pointer, which passes
// them through its card to the control under the pointer.
class MenuSequenceTest : public ButtonMenuTrackingTest {
 protected:
  void SetUp() override {
    ButtonMenuTrackingTest::SetUp();
    KrTheDispatcher = root;
    key->setFlag(true, kKrButtonFlagsDefault);
    KrEventTime = 100000;
    edit = make<KrButton>();
    EXPECT_TRUE(edit->setNameFromCString("Edit"));
    edit->setId(stack->newObjectId());
    edit->setRectangle({100, 10, 80, 20});
    edit->setFlag(true, kKrButtonFlagsDefault);
    edit->setFlag(false, kKrButtonFlagStyle);
    edit->setFlag(true, kKrButtonStyleMenu);
    edit->setMenuModeValue(kKrButtonMenuModePulldown);
    stack->appendControl(edit);
    page->appendControl(edit);
    edit->open();
    KrAutoValue<__KrString> edit_text(text("Undo\nCut"));
    ASSERT_TRUE(edit->setText(edit_text.get()));
    setScript(key, handlers("").c_str());
    setScript(edit, handlers("Edit ").c_str());
  }
  void TearDown() override {
    for (KrButton *each : {edit, key})
      if (each->getExtraFlag(kKrButtonStateMenuOpen)) each->closeMenu(true, true);
    // Menus are freed while the dispatcher that holds their panels is set,
    // as in the engine, so that their panels go with them.
    edit->freeMenu(true);
    key->freeMenu(true);
    KrButtonState = 0;
    KrEventTime = 0;
    KrTheDispatcher = nullptr;
    ButtonMenuTrackingTest::TearDown();
  }
  // Handlers that note each message, prefixed, and take it.
  static std::string handlers(const std::string &prefix) {
    std::string script;
    for (const char *message : {"mouseDown", "mouseUp", "mouseRelease", "menuPick"})
      script += std::string("on ") + message + " p\n  note \"" + prefix + message + "\" && p\nend " + message + "\n";
    return script;
  }

  KrObject *target() {
    KrObject *owner = root->getMenuObject();
    return owner != nullptr ? owner : static_cast<KrObject *>(stack);
  }
  KrButton *buttonNamed(const std::string &name) { return name == "Edit" ? edit : key; }
  // A place by name: a button ("Key"), an item of its menu ("Key.2"), an
  // item of that item's submenu ("Key.2.1"), or "outside" every menu.
  bool pointFor(const std::string &place, int16_t &r_x, int16_t &r_y) {
    if (place == "outside") {
      r_x = 300;
      r_y = 300;
      return true;
    }
    const size_t dot = place.find('.');
    KrControl *control = buttonNamed(place.substr(0, dot));
    std::string rest = dot == std::string::npos ? "" : place.substr(dot + 1);
    KrStack *panel = nullptr;
    while (!rest.empty()) {
      KrButton *owner = KrAsButton(control);
      panel = owner != nullptr ? owner->getMenuStack() : nullptr;
      if (panel == nullptr || !panel->isOpen()) return false;
      const size_t next = rest.find('.');
      control = panel->getCurrentCard()->getChildByNumber(uint32_t(std::stoul(rest.substr(0, next))),
                                                          kKrObjectTypeButton, 0);
      if (control == nullptr) return false;
      rest = next == std::string::npos ? "" : rest.substr(next + 1);
    }
    const KrRectangle place_in = control->getRectangle();
    int32_t x = place_in.x + place_in.width / 2;
    int32_t y = place_in.y + place_in.height / 2;
    if (panel != nullptr) {
      x += panel->getRectangle().x;
      y += panel->getRectangle().y - panel->getVScroll();
    }
    r_x = int16_t(x);
    r_y = int16_t(y);
    return true;
  }
  // Which menus show: the names of the buttons (and items) whose menus are
  // open.
  std::string showing() {
    std::string names;
    for (KrButton *each : {key, edit}) {
      for (KrButton *open = each; open != nullptr && open->getExtraFlag(kKrButtonStateMenuOpen);) {
        names += (names.empty() ? "" : " ") + nameOfObject(open);
        KrStack *panel = open->getMenuStack();
        KrCard *card = panel != nullptr ? panel->getCurrentCard() : nullptr;
        KrButton *under = card != nullptr ? KrAsButton(card->getMouseControl()) : nullptr;
        if (under == nullptr || !under->getExtraFlag(kKrButtonStateMenuOpen))
          under = card != nullptr ? KrAsButton(card->getFocusedControl()) : nullptr;
        open = under != nullptr && under->getMenuMode() == kKrButtonMenuModeCascade ? under : nullptr;
      }
    }
    return names.empty() ? "none" : names;
  }
  // One step: "down P", "move P", "up P", "key NAME", "wait MS", or
  // "showing NAMES", which checks what shows at that point.
  void run(const std::string &step) {
    SCOPED_TRACE(step);
    const size_t space = step.find(' ');
    const std::string verb = step.substr(0, space);
    const std::string what = step.substr(space + 1);
    if (verb == "wait") {
      KrEventTime += uint32_t(std::stoul(what));
      return;
    }
    if (verb == "showing") {
      EXPECT_EQ(showing(), what);
      return;
    }
    if (verb == "key") {
      const uint32_t code = what == "down"     ? kKrKeyDown
                            : what == "up"     ? kKrKeyUp
                            : what == "right"  ? kKrKeyRight
                            : what == "left"   ? kKrKeyLeft
                            : what == "return" ? kKrKeyReturn
                            : what == "escape" ? kKrKeyEscape
                                               : uint32_t(what[0]);
      KrAutoValue<__KrString> typed(text(code < 128 ? what.c_str() : ""));
      target()->keyDown(typed.get(), code);
      return;
    }
    int16_t x, y;
    ASSERT_TRUE(pointFor(what, x, y)) << "no place " << what;
    KrMouseX = x;
    KrMouseY = y;
    KrEventTime += 10;
    target()->mouseMove(x, y);
    if (verb == "down") {
      KrButtonState = 1;
      target()->mouseDown(1);
    } else if (verb == "up") {
      KrButtonState = 0;
      target()->mouseUp(1, false);
    }
  }
  // The messages sent, then those queued for later.
  std::string heard() {
    std::string text = joined();
    for (const QueueScreen::Queued &queued : screen.queued)
      text += (text.empty() ? "" : ", ") + std::string("queued ") + queued.message + " " + queued.first;
    return text;
  }

  KrButton *edit = nullptr;
};

TEST_F(MenuSequenceTest, EventSequencesChooseItemsAndOpenAndCloseMenus) {
  struct Case {
    const char *name;
    KrButtonMenuMode mode;
    const char *menu;
    std::vector<std::string> steps;
    const char *heard;
  };
  const char *kPlain = "Open\nQuit";
  const Case kCases[] = {
      {"press, drag and release on an item", kKrButtonMenuModePulldown, kPlain,
       {"move Key", "down Key", "showing Key", "move Key.2", "up Key.2", "showing none"},
       "mouseDown 1, menuPick Quit"},
      {"a quick click leaves the menu open for a click on an item", kKrButtonMenuModePulldown, kPlain,
       {"move Key", "down Key", "up Key", "showing Key", "move Key.1", "down Key.1", "up Key.1", "showing none"},
       "mouseDown 1, menuPick Open"},
      {"a second click on the button closes it", kKrButtonMenuModePulldown, kPlain,
       {"down Key", "up Key", "down Key", "up Key", "showing none"}, "mouseDown 1, mouseUp 1"},
      {"a click outside closes it", kKrButtonMenuModePulldown, kPlain,
       {"down Key", "up Key", "down outside", "showing Key", "up outside", "showing none"},
       "mouseDown 1, mouseRelease 1"},
      {"a release outside after a drag closes it", kKrButtonMenuModePulldown, kPlain,
       {"down Key", "move Key.1", "move outside", "up outside", "showing none"}, "mouseDown 1, mouseRelease 1"},
      {"moving across the menu bar opens the next menu", kKrButtonMenuModePulldown, kPlain,
       {"down Key", "move Edit", "showing Edit", "move Edit.2", "up Edit.2", "showing none"},
       "mouseDown 1, Edit mouseDown 1, Edit menuPick Cut"},
      {"Down and Return in a menu left open", kKrButtonMenuModePulldown, kPlain,
       {"down Key", "up Key", "key down", "showing Key", "key return", "showing none"},
       "mouseDown 1, menuPick Quit"},
      {"Escape closes", kKrButtonMenuModePulldown, kPlain,
       {"down Key", "up Key", "key escape", "showing none"}, "mouseDown 1"},
      {"a typed mnemonic chooses", kKrButtonMenuModePulldown, "&Open\nQ&uit",
       {"down Key", "up Key", "key u", "showing none"}, "mouseDown 1, menuPick Quit"},
      {"Right goes to the next menu of the bar, and wraps", kKrButtonMenuModePulldown, kPlain,
       {"down Key", "up Key", "key right", "showing Edit", "key right", "showing Key", "key escape"},
       "mouseDown 1, Edit mouseDown 1, mouseDown 1"},
      {"hovering opens a submenu, whose pick is queued with its path", kKrButtonMenuModePulldown,
       "Open\nFormat\n\tBold\n\tItalic\nQuit",
       {"down Key", "move Key.2", "showing Key Format", "move Key.2.1", "up Key.2.1", "showing none"},
       "mouseDown 1, queued menuPick Format|Bold"},
      {"Right opens a submenu, Left leaves it, Return chooses in it", kKrButtonMenuModePulldown,
       "Open\nFormat\n\tBold\n\tItalic\nQuit",
       {"down Key", "up Key", "key down", "key right", "showing Key Format", "key left", "showing Key", "key right",
        "key return", "showing none"},
       "mouseDown 1, queued menuPick Format|Bold"},
      {"Escape in a submenu closes the whole chain", kKrButtonMenuModePulldown,
       "Open\nFormat\n\tBold\n\tItalic\nQuit",
       {"down Key", "up Key", "key down", "key right", "showing Key Format", "key escape", "showing none"},
       "mouseDown 1"},
      {"leaving a cascade item for another closes its submenu", kKrButtonMenuModePulldown,
       "Open\nFormat\n\tBold\n\tItalic\nQuit",
       {"down Key", "move Key.2", "showing Key Format", "move Key.3", "showing Key", "up Key.3", "showing none"},
       "mouseDown 1, menuPick Quit"},
      {"an option menu released at once stays open", kKrButtonMenuModeOption, "a\nb\nc",
       {"down Key", "up Key", "showing Key", "wait 300", "move Key.2", "down Key.2", "up Key.2", "showing none"},
       "mouseDown 1, menuPick b"},
      {"a popup released where it opened stays open", kKrButtonMenuModePopup, kPlain,
       {"down Key", "up Key", "showing Key", "move Key.2", "down Key.2", "up Key.2", "showing none"},
       "mouseDown 1, menuPick Quit"},
  };
  for (const Case &item : kCases) {
    SCOPED_TRACE(item.name);
    makeMenu(item.mode, item.menu);
    s_log.clear();
    screen.queued.clear();
    for (const std::string &step : item.steps) run(step);
    EXPECT_EQ(heard(), item.heard);
    EXPECT_EQ(KrMenuDepth, 0);
    EXPECT_EQ(root->getMenuObject(), nullptr);
    // An option menu shows what it chose.
    if (item.mode == kKrButtonMenuModeOption) {
      EXPECT_EQ(key->getStoredLabel() != nullptr ? KrTestText(key->getStoredLabel()) : "none", "b");
    }
    for (KrButton *each : {edit, key})
      if (each->getExtraFlag(kKrButtonStateMenuOpen)) each->closeMenu(true, true);
    KrButtonState = 0;
    KrAutoValue<__KrString> none(text(""));
    ASSERT_TRUE(key->setText(none.get()));
  }
}

// Alt with a menu button's mnemonic opens its menu as a press would, from
// no menu or from another button's open menu.
TEST_F(MenuSequenceTest, AltWithAMenuMnemonicOpensThatMenu) {
  makeMenu(kKrButtonMenuModePulldown, "Open\nQuit");
  ASSERT_TRUE(KrOpenStacks.add(stack));
  for (KrButton *each : {key, edit}) {
    each->removeMnemonic();
    each->setMnemonicForTest(1);
    each->installMnemonic();
  }
  KrAutoValue<__KrString> none(text(""));
  EXPECT_FALSE(KrButtonActivateMenuMnemonic(none.get(), 'x')) << "no button has it";
  EXPECT_TRUE(KrButtonActivateMenuMnemonic(none.get(), 'k'));
  EXPECT_EQ(showing(), "Key");
  EXPECT_EQ(root->getMenuObject(), key);
  // Inside the open menu, alt and a letter no item has go to the bar.
  KrModifierState = kKrModifierOption;
  run("key e");
  EXPECT_EQ(showing(), "Edit");
  run("key escape");
  EXPECT_EQ(showing(), "none");
  EXPECT_EQ(heard(), "mouseDown 1, Edit mouseDown 1");
  // From a submenu the whole chain closes before the other menu opens.
  KrModifierState = 0;
  KrAutoValue<__KrString> cascading(text("Open\nFormat\n\tBold\nQuit"));
  ASSERT_TRUE(key->setText(cascading.get()));
  EXPECT_TRUE(KrButtonActivateMenuMnemonic(none.get(), 'k'));
  run("key down");
  run("key right");
  EXPECT_EQ(showing(), "Key Format");
  KrModifierState = kKrModifierOption;
  run("key e");
  EXPECT_EQ(showing(), "Edit");
  EXPECT_EQ(KrMenuDepth, 1);
  run("key escape");
  KrModifierState = 0;
  edit->setFlag(true, kKrObjectFlagDisabled);
  EXPECT_FALSE(KrButtonActivateMenuMnemonic(none.get(), 'e')) << "a disabled button opens nothing";
  for (KrButton *each : {key, edit}) each->removeMnemonic();
  KrOpenStacks.remove(stack);
}

// Ctrl with an item's key, through the open stacks' accelerators, picks
// that item of the menu, by its path inside a submenu; a disabled item's
// key picks nothing, and alt with no item's key opens the menu.
TEST_F(MenuSequenceTest, AnItemsAcceleratorPicksItWithoutOpeningTheMenu) {
  makeMenu(kKrButtonMenuModePulldown, "Open/O\nFormat\n\tBold/B\n(Cut/X\nQuit/Q");
  ASSERT_TRUE(KrOpenStacks.add(stack));
  KrTheStackListHooks.activate_button = KrButtonActivateFromKey;
  struct Case {
    uint16_t modifiers;
    uint32_t key;
    bool handled;
    const char *heard;
    const char *showing;
  };
  const Case kCases[] = {
      {kKrModifierControl, 'o', true, "menuPick Open", "none"},
      {kKrModifierControl, 'O', true, "menuPick Open", "none"},
      {kKrModifierControl, 'b', true, "menuPick Format|Bold", "none"},
      {kKrModifierControl, 'x', true, "", "none"},
      {kKrModifierControl, 'z', false, "", "none"},
      {kKrModifierOption, 'q', false, "", "none"},
  };
  for (const Case &item : kCases) {
    SCOPED_TRACE(std::string(1, char(item.key)));
    s_log.clear();
    KrModifierState = item.modifiers;
    EXPECT_EQ(KrOpenStacks.handleAccelerator(item.key), item.handled);
    EXPECT_EQ(heard(), item.heard);
    EXPECT_EQ(showing(), item.showing);
  }
  // Alt with a key no item has, given to the button, opens its menu.
  KrModifierState = kKrModifierOption;
  s_log.clear();
  key->activate(false, 'k');
  EXPECT_EQ(heard(), "mouseDown 1");
  EXPECT_EQ(showing(), "Key");
  key->closeMenu(true, true);
  KrModifierState = 0;
  KrOpenStacks.remove(stack);
}

}  // namespace
