// A stack serving as a menu: the set-up of a built menu under each look,
// the option menu's offset, the frame and arrows of a scrolled menu, the
// items reported for a release or a key, accelerators reached through a
// cascade's submenu, and the menu bar that follows the focused stack.
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "engine/objects/stack-menu.h"
#include "engine/objects/tests/input-fixture.h"
#include "engine/runtime/tests/native-theme-stand-in.h"
#include "engine/runtime/tests/rectangle-text.h"
#include "engine/runtime/theme.h"
#include "engine/script/keyword-table.h"

namespace {

// What the buttons of a test tell a menu: labels, the menu-name flag,
// accelerators and cascades' submenus.
std::map<KrButton *, std::string> s_labels;
std::map<KrButton *, std::pair<uint32_t, uint16_t>> s_accelerators;
std::map<KrControl *, KrStack *> s_submenus;
std::vector<KrButton *> s_by_name;
// The label strings handed out, released at the end.
std::vector<__KrString *> s_made;
// What the menu frame drew: "border", "fill x,y,w,h", "fore"/"back" and
// "triangle x,y x,y x,y".
std::vector<std::string> s_drawn;

class MenuScreen : public QueueScreen {
 public:
  int menubar_updates = 0;
  void updateMenubar() override { menubar_updates += 1; }
};

class StackMenuTest : public KrInputTest {
 protected:
  void SetUp() override {
    KrInputTest::SetUp();
    KrTheScreen = &menu_screen;
    KrTheStackMenuHooks = KrObjectsStackMenuHooksNone();
    KrTheStackMenuHooks.button_label = [](KrButton *button) -> __KrString * {
      auto found = s_labels.find(button);
      if (found == s_labels.end()) return nullptr;
      s_made.push_back(KrTestString(found->second.c_str()));
      return s_made.back();
    };
    KrTheStackMenuHooks.button_reports_name = [](KrButton *button) {
      return std::find(s_by_name.begin(), s_by_name.end(), button) != s_by_name.end();
    };
    KrTheStackMenuHooks.button_accelerator = [](KrButton *button, uint32_t &r_key, uint16_t &r_modifiers) {
      auto found = s_accelerators.find(button);
      r_key = found != s_accelerators.end() ? found->second.first : 0;
      r_modifiers = found != s_accelerators.end() ? found->second.second : 0;
    };
    KrTheStackMenuHooks.fill_rect = [](KrDrawingContext *, KrRectangle r) {
      s_drawn.push_back("fill " + KrTestRectText(r));
    };
    KrTheStackMenuHooks.fill_polygon = [](KrDrawingContext *, const KrPoint *points, uint16_t count) {
      std::string text = "triangle";
      for (uint16_t index = 0; index < count; ++index)
        text += " " + std::to_string(points[index].x) + "," + std::to_string(points[index].y);
      s_drawn.push_back(text);
    };
    KrTheObjectMenuHooks.cascade_menu = [](KrControl *control) -> KrStack * {
      auto found = s_submenus.find(control);
      return found != s_submenus.end() ? found->second : nullptr;
    };
    KrTheObjectDrawingHooks.draw_3d_border = [](KrObject *, KrDrawingContext *, KrRectangle r, uint32_t, uint16_t) {
      s_drawn.push_back("border " + KrTestRectText(r));
    };
  }
  void TearDown() override {
    s_labels.clear();
    s_accelerators.clear();
    s_submenus.clear();
    s_by_name.clear();
    s_drawn.clear();
    for (__KrString *made : s_made) KrValueRelease(made);
    s_made.clear();
    KrTheStackMenuHooks = KrObjectsStackMenuHooksNone();
    KrTheObjectMenuHooks = KrObjectsNoCascadeMenus();
    KrTestInstallDrawingStandIns();
    KrCurrentTheme = nullptr;
    KrLockMenus = 0;
    KrDefaultMenubar.clear();
    KrCurrentMenubar.clear();
    KrInputTest::TearDown();
  }

  // A ring of item buttons 20 high, one under the other.
  std::vector<KrTestButton *> items(std::initializer_list<const char *> names, KrControl *&r_ring) {
    std::vector<KrTestButton *> made;
    r_ring = nullptr;
    int16_t top = 0;
    for (const char *item_name : names) {
      auto *item = new KrTestButton(&alive);
      EXPECT_TRUE(item->setNameFromCString(item_name));
      item->setRectangle({0, top, 100, 20});
      item->setId(7);
      item->appendTo(r_ring);
      made.push_back(item);
      top = int16_t(top + 20);
    }
    return made;
  }
  KrTestStack *builtMenu(const char *menu_name, std::initializer_list<const char *> names,
                         std::vector<KrTestButton *> &r_items) {
    KrTestStack *menu = makeStack(menu_name);
    KrControl *ring;
    r_items = items(names, ring);
    menu->setupAsMenu(ring, 100, uint16_t(20 * names.size()));
    return menu;
  }

  MenuScreen menu_screen;
};

TEST_F(StackMenuTest, ABuiltMenusItemsGetFreshIdsAndHearNoMessages) {
  std::vector<KrTestButton *> made;
  KrTestStack *menu = builtMenu("Menu", {"One", "Two", "Three"}, made);
  KrCard *card = menu->getCurrentCard();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isAlone());
  EXPECT_EQ(layers(card), "One Two Three");
  EXPECT_EQ(made[0]->getId(), 1002u);
  EXPECT_EQ(made[2]->getId(), 1004u);
  EXPECT_EQ(menu->getControlById(kKrObjectTypeControl, 1003), made[1]);
  EXPECT_FALSE(menu->getMessagesAllowed());
  EXPECT_FALSE(card->getMessagesAllowed());
  EXPECT_FALSE(made[1]->getMessagesAllowed());
  EXPECT_FALSE(menu->getFlag(kKrStackFlagResizable));
  EXPECT_EQ(menu->getMinHeight(), 60);
  EXPECT_EQ(menu->getMaxWidth(), 100);
  EXPECT_TRUE(card->getFlag(kKrObjectFlagShowBorder));

  setScript(made[0], "on mouseUp\n  note \"heard\"\nend mouseUp\n");
  send(made[0], "mouseUp");
  EXPECT_EQ(joined(), "");
}

// The card's frame follows the look: thin and flat under the Macintosh
// look, a following theme or the native theme; Motif keeps the 3-D frame.
TEST_F(StackMenuTest, ABuiltMenusFrameFollowsTheLookAndTheTheme) {
  KrTestNativeTheme native;
  const struct {
    uint16_t look;
    KrTheme *theme;
    uint8_t border;
    bool three_d;
  } cases[] = {
      {kKrLookAndFeelMotif, nullptr, 2, true},
      {kKrLookAndFeelWindows95, nullptr, 2, true},
      {kKrLookAndFeelMacintosh, nullptr, 1, false},
      {kKrLookAndFeelWindows95, &native, 1, false},
  };
  for (const auto &item : cases) {
    KrLookAndFeel = item.look;
    KrCurrentTheme = item.theme;
    std::vector<KrTestButton *> made;
    KrCard *card = builtMenu("Menu", {"One"}, made)->getCurrentCard();
    EXPECT_EQ(card->getBorderWidth(), item.border) << item.look;
    EXPECT_EQ(card->getFlag(kKrObjectFlagThreeD), item.three_d) << item.look;
  }
}

TEST_F(StackMenuTest, AnOptionMenuPutsTheChosenItemOverItsButton) {
  std::vector<KrTestButton *> made;
  KrTestStack *menu = builtMenu("Options", {"One", "Two", "Three"}, made);
  menu->setMenuItemOffset(3, 7);
  EXPECT_EQ(menu->getMenuItemOffset(), 50);
  menu->setMenuItemOffset(4, 7);
  EXPECT_EQ(menu->getMenuItemOffset(), 7);
}

// A menu scrolled with items below it has arrows on both strips, which the
// card is not drawn into; its frame lies around it.
TEST_F(StackMenuTest, AScrolledMenuDrawsArrowsOnBothStrips) {
  std::vector<KrTestButton *> made;
  KrTestStack *menu = builtMenu("Long", {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}, made);
  menu->setRectangle({0, 0, 100, 100});
  menu->setMenuHeight(200);
  menu->scrollMenu(-40, false);
  KrRectangle dirty = {0, 0, 100, 100};
  menu->drawMenuScrollArrows(nullptr, dirty);
  EXPECT_EQ(KrTestRectText(dirty), "2,16,96,68");

  auto *context = reinterpret_cast<KrDrawingContext *>(&dirty);
  dirty = {0, 0, 100, 100};
  menu->drawMenuScrollArrows(context, dirty);
  const std::vector<std::string> expected = {"border 0,0,100,100", "fill 2,2,96,14", "triangle 50,4 55,9 45,9",
                                             "fill 2,84,96,14", "triangle 50,96 55,91 45,91"};
  EXPECT_EQ(s_drawn, expected);

  // Not scrolled, with every item shown: no arrow.
  s_drawn.clear();
  menu->scrollMenu(40, false);
  menu->setMenuHeight(100);
  dirty = {0, 0, 100, 100};
  menu->drawMenuScrollArrows(context, dirty);
  EXPECT_EQ(KrTestRectText(dirty), "2,2,96,96");
  EXPECT_EQ(s_drawn, std::vector<std::string>{"border 0,0,100,100"});
}

// A release reports the item under the pointer by its label, or by its
// name under the menu-name flag; a key reports the focused item.
TEST_F(StackMenuTest, TheChosenItemIsReportedByLabelOrByName) {
  std::vector<KrTestButton *> made;
  KrTestStack *menu = builtMenu("Menu", {"One", "Two"}, made);
  menu->open();
  s_labels[made[0]] = "First";
  s_labels[made[1]] = "Second";
  KrCard *card = menu->getCurrentCard();
  ASSERT_TRUE(card->findMouseControl(10, 25, false));
  KrAutoValue<__KrString> text;
  uint16_t number = 0;
  menu->menuFocusReport(1, text.out(), number);
  EXPECT_EQ(KrTestText(text.get()), "Second");
  EXPECT_EQ(number, 2);

  s_by_name.push_back(made[0]);
  card->setKeyFocus(made[0]);
  KrAutoValue<__KrString> typed(KrTestString(""));
  menu->menuChosenItem(typed.get(), kKrKeyReturn, text.out(), number);
  EXPECT_EQ(KrTestText(text.get()), "One");
  EXPECT_EQ(number, 1);
}

// An accelerator of a cascade's submenu reports the cascade item's text, a
// bar and the submenu item's text; shift, control and alt must match, and
// Caps Lock counts for nothing.
TEST_F(StackMenuTest, AnAcceleratorInASubmenuReportsTheCascadePath) {
  std::vector<KrTestButton *> top_items;
  KrTestStack *menu = builtMenu("Menu", {"Open", "More"}, top_items);
  std::vector<KrTestButton *> sub_items;
  KrTestStack *submenu = builtMenu("Sub", {"Deep", "Off"}, sub_items);
  s_submenus[top_items[1]] = submenu;
  s_labels[top_items[1]] = "More Things";
  s_accelerators[top_items[0]] = {'o', 0};
  s_accelerators[sub_items[0]] = {'d', kKrModifierControl};
  s_accelerators[sub_items[1]] = {'f', 0};
  sub_items[1]->setFlag(true, kKrObjectFlagDisabled);

  const struct {
    uint32_t key;
    uint16_t modifiers;
    const char *text;
    bool disabled;
  } cases[] = {
      {'o', 0, "Open", false},
      {'d', kKrModifierControl, "More Things|Deep", false},
      {'d', 0, "", false},
      {'d', kKrModifierControl | kKrModifierCapsLock, "More Things|Deep", false},
      {'o', kKrModifierCapsLock, "Open", false},
      {'o', kKrModifierShift, "", false},
      {'f', 0, "More Things|Off", true},
      {'x', 0, "", false},
  };
  for (const auto &item : cases) {
    KrModifierState = item.modifiers;
    KrAutoValue<__KrString> text;
    bool disabled = true;
    menu->findAccelerator(item.key, text.out(), disabled);
    EXPECT_EQ(KrTestText(text.get()), item.text) << item.key;
    EXPECT_EQ(disabled, item.disabled) << item.key;
  }
}

TEST_F(StackMenuTest, TheMenuBarFollowsTheFocusedStackUnlessMenusAreLocked) {
  KrGroup *bar = makeControl<KrGroup>(stack, "Bar");
  KrGroup *other = makeControl<KrGroup>(stack, "Other");
  KrAutoValue<__KrName> bar_name(name("Bar"));
  stack->setMenubar(bar_name.get());
  stack->setExtraFlag(true, kKrStackStateFocused);

  stack->updateMenubar();
  EXPECT_EQ(KrCurrentMenubar.getObject(), bar);
  EXPECT_EQ(menu_screen.menubar_updates, 1);

  KrLockMenus = 1;
  KrCurrentMenubar.setObject(other);
  stack->updateMenubar();
  EXPECT_EQ(KrCurrentMenubar.getObject(), other);
  EXPECT_EQ(menu_screen.menubar_updates, 1);
  KrLockMenus = 0;

  // Another tool with a default menu bar set shows none of the stack's.
  KrDefaultMenubar.setObject(other);
  KrCurrentTool = kKrToolPointer;
  stack->updateMenubar();
  EXPECT_EQ(KrCurrentMenubar.getObject(), nullptr);
  KrCurrentTool = kKrToolBrowse;
  stack->updateMenubar();
  EXPECT_EQ(KrCurrentMenubar.getObject(), bar);

  // Editing its menus, a document stack shows none.
  stack->setExtraFlag(true, kKrStackStateEditMenus);
  stack->updateMenubar();
  EXPECT_EQ(KrCurrentMenubar.getObject(), nullptr);
  EXPECT_EQ(menu_screen.menubar_updates, 4);
}

// A button of the menu bar in use, or of the default one, has the bar built
// again when its text, font or enabled state changes, unless menus are
// locked; any other group only notes that its menus changed.
TEST_F(StackMenuTest, AMenuBarButtonsChangeRebuildsTheMenuBar) {
  KrGroup *bar = makeControl<KrGroup>(stack, "Bar");
  KrGroup *fallback = makeControl<KrGroup>(stack, "Fallback");
  KrGroup *other = makeControl<KrGroup>(stack, "Other");
  std::vector<KrButton *> buttons;
  for (KrGroup *group : {bar, fallback, other}) {
    KrButton *button = make<KrButton>();
    button->setId(stack->newObjectId());
    group->appendControl(button);
    buttons.push_back(button);
  }
  KrCurrentMenubar.setObject(bar);
  KrDefaultMenubar.setObject(fallback);
  const struct {
    size_t button;
    uint8_t locked;
    int updates;
  } kCases[] = {{0, 0, 1}, {1, 0, 1}, {2, 0, 0}, {0, 1, 0}};
  uint32_t round = 0;
  for (const auto &each : kCases) {
    SCOPED_TRACE(each.button);
    KrLockMenus = each.locked;
    menu_screen.menubar_updates = 0;
    const std::string menu_text = "Item " + std::to_string(++round);
    KrAutoValue<__KrString> value(text(menu_text.c_str()));
    ASSERT_TRUE(buttons[each.button]->setText(value.get()));
    EXPECT_EQ(menu_screen.menubar_updates, each.updates);
    EXPECT_TRUE(buttons[each.button]->getParent()->getExtraFlag(0x2000));
    menu_screen.menubar_updates = 0;
    KrExecContext context(nullptr, nullptr, nullptr);
    buttons[each.button]->setEnabledProp(context, 0, false);
    EXPECT_EQ(menu_screen.menubar_updates, each.updates);
  }
  KrLockMenus = 0;
  KrCurrentMenubar.clear();
  KrDefaultMenubar.clear();
}

}  // namespace
