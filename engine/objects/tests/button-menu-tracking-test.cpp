// A menu button's own menu opened, served by the pointer and the keys, and
// closed: the item released on or chosen by Return is told to the script
// with "menuPick", mouseUp following only when nothing handled the pick; an
// option menu takes the item as its label.
#include "engine/objects/button-menu-hooks.h"
#include "engine/objects/tests/input-fixture.h"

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
  // The keys move the highlight from the first item to the second.
  KrCard *panel = key->getMenuStack()->getCurrentCard();
  ASSERT_TRUE(panel->focusNext(true));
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

}  // namespace
