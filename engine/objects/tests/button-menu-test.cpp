// Menus built from a button's text (the panel of item buttons, cascades,
// marks, radio families, accelerators) and the picks told to the script:
// "menuPick" with mouseUp as fallback, the path of a submenu pick queued
// after the release, menuHistory moving an option menu's label.
#include <string>
#include <vector>

#include "engine/objects/button-menu-hooks.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/runtime/tests/native-theme-stand-in.h"
#include "engine/runtime/theme.h"

namespace {

// Fixture for menus built from `button`'s text. The hooks that connect buttons to stacks and
// cascades are globals, so SetUp installs the button menus' own and TearDown puts the empty ones
// back, leaving nothing behind for the next test.
class ButtonMenuTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    KrObjectsInstallButtonMenus();
  }
  void TearDown() override {
    // The panel goes first, while the menu hooks are still installed and the base fixture still
    // holds the button. It is the menu of whatever `button` points at by then, which a test may
    // have changed.
    button->freeMenu(true);
    KrTheStackMenuHooks = KrObjectsStackMenuHooksNone();
    KrTheObjectMenuHooks = KrObjectsNoCascadeMenus();
    KrCardTest::TearDown();
  }

  void makeMenu(KrButtonMenuMode mode, const char *text) {
    // The old style is cleared before the menu style goes in, so that the two do not mix. The mode
    // is set before the text because setText builds the panel: tests read getMenuStack() straight
    // after this call.
    button->setFlag(false, kKrButtonFlagStyle);
    button->setFlag(true, kKrButtonStyleMenu);
    button->setMenuModeValue(mode);
    KrAutoValue<__KrString> menu_text(KrTestString(text));
    ASSERT_TRUE(button->setText(menu_text.get()));
  }

  // The items of a panel in order.
  static std::vector<KrButton *> items(KrStack *panel) {
    // The control refs form a ring, so the walk ends on coming back to the first one. The test
    // sits at the bottom of the loop since `entry` equals `first` at the start too. A null panel,
    // or one with no card or no controls, gives an empty vector.
    std::vector<KrButton *> found;
    KrCard *card = panel != nullptr ? panel->getCurrentCard() : nullptr;
    KrCardControlRef *first = card != nullptr ? card->getControlRefs() : nullptr;
    if (first == nullptr) return found;
    KrCardControlRef *entry = first;
    do {
      found.push_back(KrAsButton(entry->getControl()));
      entry = static_cast<KrCardControlRef *>(entry->nextNode());
    } while (entry != first);
    return found;
  }
  // A null string reads as "", so an item without an accelerator can be compared with an empty
  // expectation.
  static std::string text(__KrString *string) { return string != nullptr ? KrTestText(string) : ""; }
  static std::string nameOf(KrObject *object) { return KrTestText(KrNameGetString(object->getName())); }
  // The answer of one of the selected-text functions, by its name.
  std::string selected(const char *which) {
    // Any name other than "text" and "chunk" asks for the selected line. The function must succeed
    // even when nothing is selected, in which case the answer is an empty string.
    KrAutoValue<__KrString> answer;
    bool answered = false;
    if (std::string(which) == "text")
      answered = button->getSelectedText(answer.out());
    else if (std::string(which) == "chunk")
      answered = button->getSelectedChunk(answer.out());
    else
      answered = button->getSelectedLine(answer.out());
    EXPECT_TRUE(answered);
    return text(answer.get());
  }
};

TEST_F(ButtonMenuTest, PulldownTextBuildsOnePanelWithAccelerators) {
  // The accelerator table is shared by the open stacks, so the test compares against the count
  // found here rather than against zero.
  const uint16_t before = KrOpenStacks.getAcceleratorCount();
  makeMenu(kKrButtonMenuModePulldown, "Open/O\nSave/S\n-\nQuit/Q");
  KrStack *panel = button->getMenuStack();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getParent(), button);
  struct Expected {
    const char *name;
    KrButtonMenuItemKind kind;
    const char *accelerator;
    uint16_t key;
  };
  // The part after the slash leaves the name and becomes the accelerator: "Open/O" gives the name
  // "Open", the text "Ctrl+O" and the lower-case key 'o'. A "-" line is a separator, with neither
  // key nor modifiers, and is disabled.
  const Expected kItems[] = {{"Open", kKrButtonMenuItemEntry, "Ctrl+O", 'o'},
                             {"Save", kKrButtonMenuItemEntry, "Ctrl+S", 's'},
                             {"-", kKrButtonMenuItemSeparator, "", 0},
                             {"Quit", kKrButtonMenuItemEntry, "Ctrl+Q", 'q'}};
  const std::vector<KrButton *> built = items(panel);
  ASSERT_EQ(built.size(), std::size(kItems));
  int16_t last_bottom = 0;
  for (size_t index = 0; index < built.size(); ++index) {
    KrButton *item = built[index];
    SCOPED_TRACE(kItems[index].name);
    EXPECT_EQ(nameOf(item), kItems[index].name);
    EXPECT_EQ(item->getMenuItemKind(), kItems[index].kind);
    EXPECT_EQ(text(item->getAcceleratorText()), kItems[index].accelerator);
    EXPECT_EQ(item->getAcceleratorKey(), kItems[index].key);
    EXPECT_EQ(item->getAcceleratorModifiers(), kItems[index].key != 0 ? kKrAcceleratorControl : 0);
    EXPECT_EQ(item->getFlag(kKrObjectFlagDisabled), kItems[index].kind == kKrButtonMenuItemSeparator);
    // Items stack down the panel without overlapping.
    EXPECT_GE(item->getRectangle().y, last_bottom);
    // The next item may start exactly at this bottom edge, as touching is not overlapping. After
    // the loop the value is the bottom of the last item, which must still fit in the panel.
    last_bottom = int16_t(item->getRectangle().y + item->getRectangle().height);
  }
  EXPECT_LE(last_bottom, int16_t(panel->getRectangle().height));
  // Three of the four lines register a key; the separator adds none. Freeing the menu must take
  // all three out again.
  EXPECT_EQ(KrOpenStacks.getAcceleratorCount(), before + 3);
  button->freeMenu(true);
  EXPECT_EQ(button->getMenuStack(), nullptr);
  EXPECT_EQ(KrOpenStacks.getAcceleratorCount(), before);
}

TEST_F(ButtonMenuTest, IndentedLinesBuildCascades) {
  // A line two tabs in right after "Format" lands one level down.
  makeMenu(kKrButtonMenuModePulldown, "Format\n\t\tBold\n\tItalic\nQuit");
  const std::vector<KrButton *> top = items(button->getMenuStack());
  // "Bold" and "Italic" are not counted here: they belong to the submenu of "Format", so the top
  // panel holds just "Format" and "Quit".
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(nameOf(top[0]), "Format");
  EXPECT_EQ(top[0]->getStyle(), kKrButtonStyleMenu);
  EXPECT_EQ(top[0]->getMenuMode(), kKrButtonMenuModeCascade);
  // The submenu hangs from the item, not from the button, and is reached through the cascade hook
  // that SetUp installed. For "Quit", which has no indented lines after it, the same hook gives
  // null.
  KrStack *submenu = KrTheObjectMenuHooks.cascade_menu(top[0]);
  ASSERT_NE(submenu, nullptr);
  EXPECT_EQ(submenu->getParent(), top[0]);
  std::vector<std::string> inner;
  for (KrButton *item : items(submenu)) inner.push_back(nameOf(item));
  EXPECT_EQ(inner, (std::vector<std::string>{"Bold", "Italic"}));
  EXPECT_EQ(KrTheObjectMenuHooks.cascade_menu(top[1]), nullptr);
  EXPECT_EQ(top[1]->getMenuMode(), kKrButtonMenuModeNone);
}

TEST_F(ButtonMenuTest, MarksMakeCheckItemsAndRadioFamilies) {
  // "!c" and "!n" make a checked and an unchecked item, "!r" and "!u" a radio item that is on or
  // off, and "(" a disabled one. A separator ends a radio family, so A and B share family 1 while
  // C starts family 2. Unmarked lines here are checkboxes that are off.
  makeMenu(kKrButtonMenuModePopup, "!cBold\n!nItalic\n(Cut\n!rA\n!uB\n-\n!rC\nItem|tag1");
  const std::vector<KrButton *> built = items(button->getMenuStack());
  ASSERT_EQ(built.size(), 8u);
  struct Expected {
    KrButtonStyle style;
    bool hilited;
    bool disabled;
    uint16_t family;
    const char *label;
  };
  const Expected kItems[] = {
      {kKrButtonStyleCheckbox, true, false, 0, "Bold"}, {kKrButtonStyleCheckbox, false, false, 0, "Italic"},
      {kKrButtonStyleCheckbox, false, true, 0, "Cut"},  {kKrButtonStyleRadio, true, false, 1, "A"},
      {kKrButtonStyleRadio, false, false, 1, "B"},      {kKrButtonStyleRectangle, false, true, 0, ""},
      {kKrButtonStyleRadio, true, false, 2, "C"},       {kKrButtonStyleCheckbox, false, false, 0, "Item"},
  };
  for (size_t index = 0; index < built.size(); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(built[index]->getStyle(), kItems[index].style);
    EXPECT_EQ(built[index]->getHiliteForCard(0), kItems[index].hilited);
    EXPECT_EQ(built[index]->getFlag(kKrObjectFlagDisabled), kItems[index].disabled);
    EXPECT_EQ(built[index]->getFamily(), kItems[index].family);
    // Item 5 is the separator, whose label is left out of the check; its "" in the table only
    // fills the slot.
    if (index != 5) {
      EXPECT_EQ(text(built[index]->getStoredLabel()), kItems[index].label);
    }
  }
  // The tagged item is named by its tag, and the menu reports names.
  EXPECT_EQ(nameOf(built[7]), "tag1");
  EXPECT_TRUE(button->reportsNames());
  EXPECT_TRUE(built[7]->reportsNames());
  // The label shown is "Item", yet the text reported is the tag, because the item reports names.
  KrAutoValue<__KrString> reported(KrStackMenuItemText(built[7], KrStackMenuItemReportsName(built[7])));
  EXPECT_EQ(text(reported.get()), "tag1");
}

TEST_F(ButtonMenuTest, EmptyTextGivesNoMenu) {
  makeMenu(kKrButtonMenuModePulldown, "");
  // Asking for the menu outright does not make an empty panel either.
  EXPECT_FALSE(button->findMenu(true));
  EXPECT_EQ(button->getMenuStack(), nullptr);
}

TEST_F(ButtonMenuTest, PickIsSentWithMouseUpWhenNotHandled) {
  struct Case {
    const char *script;
    const char *log;
  };
  // A menuPick handler that keeps the message stops there. One that passes it, or a script without
  // one, lets mouseUp follow with button number 1.
  const Case kCases[] = {
      {"on menuPick choice\n  note choice\nend menuPick\non mouseUp n\n  note \"up\" && n\nend mouseUp\n", "Open"},
      {"on menuPick choice\n  note choice\n  pass menuPick\nend menuPick\non mouseUp n\n  note \"up\" && n\nend mouseUp\n",
       "Open up 1"},
      {"on mouseUp n\n  note \"up\" && n\nend mouseUp\n", "up 1"},
  };
  makeMenu(kKrButtonMenuModePulldown, "Open\nQuit");
  for (const Case &item : kCases) {
    s_log.clear();
    setScript(button, item.script);
    KrAutoValue<__KrString> pick(KrTestString("Open"));
    // The pick is reported directly, without opening the panel, so the log holds nothing but the
    // messages of the pick.
    button->reportMenuPick(pick.get());
    EXPECT_EQ(log(), item.log) << item.script;
  }
}

TEST_F(ButtonMenuTest, SubmenuPickIsQueuedWithItsPath) {
  makeMenu(kKrButtonMenuModePulldown, "Format\n\tBold\nQuit");
  KrButton *format = items(button->getMenuStack())[0];
  KrAutoValue<__KrString> pick(KrTestString("Bold"));
  // The pick is reported on the cascade item, but the message is queued for the button that owns
  // the whole menu, with the item's name put before the pick: "Format|Bold".
  format->reportMenuPick(pick.get());
  ASSERT_EQ(screen.queued.size(), 1u);
  EXPECT_EQ(screen.queued[0].target, button);
  EXPECT_EQ(screen.queued[0].message, "menuPick");
  EXPECT_EQ(screen.queued[0].first, "Format|Bold");
  EXPECT_TRUE(format->getExtraFlag(kKrButtonStatePickReported));
}

// A handler on the pick callback takes the pick before the script.
class TakingCallback : public KrButtonPickCallback {
 public:
  // Returning true takes the pick, so the script's menuPick handler stays silent. `old` may be
  // null and is logged only when given.
  bool menuPicked(KrButton *, __KrString *pick, __KrString *old) override {
    s_log.push_back("callback " + KrTestText(pick) + (old != nullptr ? " " + KrTestText(old) : ""));
    return true;
  }
};

TEST_F(ButtonMenuTest, HistoryOfAnOptionMenuMovesItsLabelAndReports) {
  setScript(button, "on menuPick now, old\n  note now & \",\" & old\nend menuPick\n");
  makeMenu(kKrButtonMenuModeOption, "a\nb\nc");
  EXPECT_EQ(text(button->getStoredLabel()), "a");
  button->setMenuHistory(2);
  EXPECT_EQ(button->getMenuHistory(), 2u);
  EXPECT_EQ(text(button->getStoredLabel()), "b");
  EXPECT_EQ(log(), "b,a");
  s_log.clear();
  // A number past the end is held to the last line: 9 of 3 lines gives 3. The script gets the new
  // label first, then the old one.
  button->setMenuHistory(9);
  EXPECT_EQ(button->getMenuHistory(), 3u);
  EXPECT_EQ(text(button->getStoredLabel()), "c");
  EXPECT_EQ(log(), "c,b");
  // The same line again reports nothing and is no edit.
  s_log.clear();
  button->setEditTracking(kKrObjectEditTracked);
  button->setMenuHistory(3);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(button->getEditTracking(), kKrObjectEditTracked);
  button->setMenuHistory(2);
  EXPECT_EQ(button->getEditTracking(), kKrObjectEditTracked | kKrObjectEditPropertyChanged) << "a new line is";
  button->setEditTracking(0);
  button->setMenuHistory(3);
  s_log.clear();
  TakingCallback callback;
  button->setPickCallback(&callback);
  // Zero is held to the first line, as 9 was to the last. The log shows the callback alone,
  // although the script has a menuPick handler that would have noted "a,c".
  button->setMenuHistory(0);
  EXPECT_EQ(button->getMenuHistory(), 1u);
  EXPECT_EQ(log(), "callback a c");
  // The callback lives on this test's stack while the button is still used in TearDown, so the
  // pointer must be cleared before the test returns.
  button->setPickCallback(nullptr);
}

TEST_F(ButtonMenuTest, HistoryOfAPulldownReportsThePath) {
  setScript(button, "on menuPick choice\n  note choice\nend menuPick\n");
  makeMenu(kKrButtonMenuModePulldown, "File\n\tOpen\n\tSave|save\nQuit");
  button->setMenuHistory(3);
  EXPECT_EQ(button->getMenuHistory(), 3u);
  EXPECT_EQ(log(), "File|save");
  s_log.clear();
  button->setMenuHistory(40);
  EXPECT_EQ(button->getMenuHistory(), 4u);
  EXPECT_EQ(log(), "Quit");
}

TEST_F(ButtonMenuTest, SelectedLineChunkAndText) {
  // The button counts among the buttons of its card.
  KrStack *home = makeStack("Home");
  KrCard *page = makeCard(home);
  makeButton(home, "Other");
  // Replaces the fixture's button, so makeMenu, selected and TearDown all work on this one from
  // here on.
  button = makeButton(home, "Choice");
  // The order of appending gives the number: "Other" goes in first, which makes "Choice" button 2
  // in the answers below.
  for (KrControl *control : {static_cast<KrControl *>(home->getControls()), static_cast<KrControl *>(button)})
    ASSERT_NE(page->appendControl(control), nullptr);
  makeMenu(kKrButtonMenuModeOption, "a\nbb");
  button->setMenuHistoryValue(2);
  EXPECT_EQ(selected("text"), "bb");
  // Characters count from 1 with the line break included: "a" is 1, the break 2, and "bb" runs
  // from 3 to 4.
  EXPECT_EQ(selected("chunk"), "char 3 to 4 of button 2");
  EXPECT_EQ(selected("line"), "line 2 of button 2");
  // Past the last line nothing is selected.
  button->setMenuHistoryValue(3);
  EXPECT_EQ(selected("text"), "");
}

TEST_F(ButtonMenuTest, TabsAreTheLinesOfTheText) {
  makeMenu(kKrButtonMenuModeTabbed, "One\n(Two\nThree");
  std::vector<std::string> tabs;
  for (__KrString *tab : button->getTabs()) tabs.push_back(text(tab));
  // Tabs are the raw lines: the "(" that disables a tab stays in the text, and no panel is built.
  EXPECT_EQ(tabs, (std::vector<std::string>{"One", "(Two", "Three"}));
  EXPECT_EQ(button->getMenuStack(), nullptr);
}

// A theme that draws tabs, with the overlap of neighbouring tabs (metric
// 0) and the space after (1) and before (2) a label.
class TabTheme : public KrTestNativeTheme {
 public:
  bool isWidgetSupported(uint32_t part) override { return part == kKrThemePartTabItem || part == kKrThemePartTabPane; }
  int32_t getMetric(uint32_t index) override { return index == 0 ? 2 : index == 1 ? 3 : index == 2 ? 5 : 0; }
};

// The tabs are measured as they are drawn, by hand or by the theme, so that
// the tab under the pointer is the one shown there.
TEST_F(ButtonMenuTest, TabsAreMeasuredAsTheThemeOrTheLookDrawsThem) {
  makeMenu(kKrButtonMenuModeTabbed, "One\n(Two\nThree");
  button->setRectangle({0, 0, 200, 30});
  // The second label is measured without its "(", as the mark takes no room in the drawn tab.
  KrAutoValue<__KrString> one(KrTestString("One")), two(KrTestString("Two")), three(KrTestString("Three"));
  int32_t text_width = 0;
  for (__KrString *label : {one.get(), two.get(), three.get()}) {
    KrRectangle box;
    button->measureText(box, label);
    text_width += box.width;
  }
  EXPECT_EQ(button->measureTabs(), text_width + 3 * 12);
  TabTheme theme;
  // The current theme is a global and `theme` a local, so the old one has to be back in place
  // before the test ends.
  KrTheme *saved = KrCurrentTheme;
  KrCurrentTheme = &theme;
  // Each tab has 5 + 3 - 2 around its label, and the row 2 + 3 more.
  EXPECT_EQ(button->measureTabs(), text_width + 3 * 6 + 5);
  KrRectangle first;
  button->measureText(first, one.get());
  // The button starts at x 0, so this is the distance into the row. Under the theme the first tab
  // is its label plus 6 wide, which puts the point in tab 1, counted from 0; drawn by hand it is
  // the label plus 12, and the same point is in tab 0.
  button->setMousePosition(int16_t(first.width + 7), 10);
  EXPECT_EQ(button->findTabAt(0), 1u) << "past the first tab's 6 pixels of space";
  KrCurrentTheme = saved;
  EXPECT_EQ(button->findTabAt(0), 0u) << "inside the first tab's 12 pixels";
  // The button is 200 wide, so x 300 is off it, and 0xFFFF is the answer for no tab.
  button->setMousePosition(300, 10);
  EXPECT_EQ(button->findTabAt(0), 0xFFFFu) << "not over the button";
}

}  // namespace
