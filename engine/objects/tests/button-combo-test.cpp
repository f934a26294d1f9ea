// Buttons that show fields: a combo box's entry field shows the label and
// gives its text back as the label; a list menu's panel holds a field of the
// menu's lines, and the line selected in it is the item picked.
#include "engine/objects/property-table.h"
#include "engine/objects/tests/combo-box-fixture.h"
#include "engine/objects/tests/combo-entry-typing.h"
#include "engine/script/tests/exec-test-text.h"

#include <string>
#include <vector>

namespace {

class ButtonComboTest : public KrComboBoxTest {
 protected:
  void SetUp() override {
    KrComboBoxTest::SetUp();
    stack->setRectangle({0, 0, 400, 400});
  }
  // "" when the property took the text, else the errors.
  std::string set(uint32_t property, const char *value) {
    KrAutoValue<__KrString> string(text(value));
    if (key->setStringProp(context, 0, property, false, string.get())) return "";
    const std::string errors = KrTestExecErrors();
    KrExecErrors->clear();
    context.setStatus(kKrExecStatusNormal);
    return errors.empty() ? "<failed>" : errors;
  }
  std::string get(uint32_t property) {
    KrAutoValue<__KrString> value;
    if (!key->getStringProp(context, 0, property, false, value.out())) return "<failed>";
    return KrTestText(value.get());
  }
  void makeComboBox(const char *lines) {
    ASSERT_EQ(set(kKrPropertyStyle, "menu"), "");
    ASSERT_EQ(set(kKrPropertyMenumode, "comboBox"), "");
    ASSERT_EQ(set(kKrPropertyText, lines), "");
  }
  static std::string fieldText(KrField *field) {
    KrAutoValue<__KrString> shown;
    EXPECT_TRUE(field->getTextOfRange(0, INT32_MAX, shown.out()));
    return KrTestText(shown.get());
  }
  // Opens the menu at the button, a press being tracked.
  void open() {
    KrMouseX = 20;
    KrMouseY = 20;
    key->setExtraFlag(true, kKrButtonStatePressed);
    KrMenuOpenTime = KrEventTime;
    ASSERT_TRUE(key->openMenu(true));
    s_log.clear();
  }

  // The menu closed on the line, which the script heard of and the label
  // and the entry field show.
  void expectPicked(const char *line, uint32_t number) {
    EXPECT_FALSE(key->isMenuPanelOpen());
    EXPECT_EQ(log(), line);
    EXPECT_EQ(key->getMenuHistory(), number);
    EXPECT_EQ(KrTestText(key->getStoredLabel()), line);
    EXPECT_EQ(fieldText(key->getEntryField()), line);
  }
};

TEST_F(ButtonComboTest, TheEntryFieldShowsTheLabelAndGivesItsTextBack) {
  makeComboBox("Apple\nPear");
  KrField *entry = key->getEntryField();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->getParent(), key);
  EXPECT_EQ(entry->getId(), key->getId());
  EXPECT_EQ(KrTestText(KrNameGetString(entry->getName())), "Key");
  EXPECT_EQ(entry->getBorderWidth(), 0);
  // The text set the first line as the label, and the field shows it.
  EXPECT_EQ(fieldText(entry), "Apple");
  ASSERT_EQ(set(kKrPropertyLabel, "Plum"), "");
  EXPECT_EQ(fieldText(entry), "Plum");
  // Text put in the field is the label read back, and what is saved.
  KrAutoValue<__KrString> typed(text("Quince"));
  ASSERT_TRUE(entry->setTextFromString(0, typed.get(), false));
  EXPECT_EQ(get(kKrPropertyLabel), "Quince");
  EXPECT_EQ(KrTestText(key->getEffectiveLabel()), "Quince");
  KrAutoValue<__KrString> selected;
  ASSERT_TRUE(key->getSelectedText(selected.out()));
  EXPECT_EQ(KrTestText(selected.get()), "Quince") << "the selectedText";
  // Inside the border, the button's height left at the right for the arrow.
  const KrRectangle face = key->getRectangle();
  const int16_t border = key->getBorderWidth();
  const KrRectangle placed = entry->getRectangle();
  EXPECT_EQ(placed.x, face.x + border);
  EXPECT_EQ(placed.y, face.y + border);
  EXPECT_EQ(placed.width, face.width - 2 * border - face.height);
  EXPECT_EQ(placed.height, face.height - 2 * border);
  // Another mode closes the field; the label keeps its last text.
  KrAutoValue<__KrString> more(text("Fig"));
  ASSERT_TRUE(entry->setTextFromString(0, more.get(), false));
  ASSERT_EQ(set(kKrPropertyMenumode, "option"), "");
  EXPECT_EQ(key->getEntryField(), nullptr);
  EXPECT_EQ(KrTestText(key->getStoredLabel()), "Fig");
}

TEST_F(ButtonComboTest, ClosingTheButtonKeepsTheEnteredText) {
  makeComboBox("Apple");
  KrAutoValue<__KrString> typed(text("Kiwi"));
  ASSERT_TRUE(key->getEntryField()->setTextFromString(0, typed.get(), false));
  stack->close();
  EXPECT_EQ(key->getEntryField(), nullptr);
  EXPECT_EQ(KrTestText(key->getStoredLabel()), "Kiwi");
  stack->open();
  ASSERT_NE(key->getEntryField(), nullptr);
  EXPECT_EQ(fieldText(key->getEntryField()), "Kiwi");
}

TEST_F(ButtonComboTest, AListMenuHoldsTheLinesInAField) {
  struct Case {
    const char *lines;
    const char *menu_lines;
    bool scrolls;
    uint32_t shown;
  };
  const Case kCases[] = {
      {"a\nbb\nc", "5", false, 3},
      {"a\nb\nc\nd\ne\nf\ng", "5", true, 5},
      {"one\ntwo", "1", true, 1},
  };
  for (const Case &item : kCases) {
    SCOPED_TRACE(item.lines);
    key->freeMenu(true);
    ASSERT_EQ(set(kKrPropertyMenulines, item.menu_lines), "");
    makeComboBox(item.lines);
    KrField *list = listField();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(fieldText(list), item.lines);
    EXPECT_EQ(list->getFlags() & 0x80372960u, 0x80372960u);
    EXPECT_EQ(list->getTopMargin(), 6);
    EXPECT_EQ(list->getBottomMargin(), 6);
    EXPECT_EQ(key->getExtraFlag(kKrButtonStateListScrolls), item.scrolls);
    EXPECT_EQ(list->getVScrollbar() != nullptr, item.scrolls);
    const uint32_t height = item.shown * key->getTextHeight() + 4;
    EXPECT_EQ(key->getMenuStack()->getRectangle().height, height);
    EXPECT_EQ(key->getMenuStack()->getRectangle().width, key->getRectangle().width);
    // Motif insets the list by 2.
    EXPECT_EQ(list->getRectangle().width, key->getRectangle().width - 4);
  }
}

TEST_F(ButtonComboTest, TheSelectedLineIsThePick) {
  setScript(key, "on menuPick choice\n  note choice\nend menuPick\non mouseUp n\n  note \"up\" && n\nend mouseUp\n");
  makeComboBox("red\ngreen\nblue");
  open();
  KrField *list = listField();
  ASSERT_NE(list, nullptr);
  // The list selects the line under the pointer; "green" spans 4 to 9.
  list->setSelection(4, 9, false, false);
  const KrRectangle panel = key->getMenuStack()->getRectangle();
  const KrRectangle place = list->getRectangle();
  KrMouseX = int16_t(panel.x + place.x + 5);
  KrMouseY = int16_t(panel.y + place.y + place.height / 2);
  key->mouseMove(KrMouseX, KrMouseY);
  KrEventTime += 300;
  s_log.clear();
  EXPECT_TRUE(key->mouseUp(1, false));
  expectPicked("green", 2);
}

// The list under the pointer: a press on the arrow opens it, the pointer
// moves onto a line and the release there picks it.
TEST_F(ButtonComboTest, AClickOnALinePicksIt) {
  setScript(key, "on menuPick choice\n  note choice\nend menuPick\non mouseUp n\n  note \"up\" && n\nend mouseUp\n");
  makeComboBox("red\ngreen\nblue");
  const KrRectangle face = key->getRectangle();
  key->mouseMove(int16_t(face.x + face.width - 4), int16_t(face.y + face.height / 2));
  ASSERT_TRUE(key->mouseDown(1));
  ASSERT_TRUE(key->isMenuPanelOpen());
  // Released on the arrow at once: the list stays for a click on a line.
  EXPECT_TRUE(key->mouseUp(1, false));
  ASSERT_TRUE(key->isMenuPanelOpen());
  KrField *list = listField();
  ASSERT_NE(list, nullptr);
  const KrRectangle panel = key->getMenuStack()->getRectangle();
  const KrRectangle place = list->getRectangle();
  const int16_t line_height = int16_t(key->getTextHeight());
  // "green", the second line below the top margin.
  const int16_t x = int16_t(panel.x + place.x + 5);
  const int16_t y = int16_t(panel.y + place.y + list->getTopMargin() + line_height + line_height / 2);
  KrEventTime += 300;
  key->mouseMove(x, y);
  ASSERT_TRUE(key->mouseDown(1));
  s_log.clear();
  EXPECT_TRUE(key->mouseUp(1, false));
  expectPicked("green", 2);
}

// The keys go to the open list rather than to the entry field: Up and Down
// move its hilite, Return picks the hilited line and Escape picks none.
TEST_F(ButtonComboTest, TheKeysOfTheOpenListPickALine) {
  setScript(key, "on menuPick choice\n  note choice\nend menuPick\non mouseUp n\nend mouseUp\n"
                 "on mouseRelease\n  note \"released\"\nend mouseRelease\n");
  makeComboBox("red\ngreen\nblue");
  struct Case {
    std::vector<uint32_t> keys;
    const char *log;
    const char *label;
  };
  const Case kCases[] = {
      // Opened from the keys, the list has its focus on the first line but
      // nothing hilited.
      {{kKrKeyReturn}, "released", "red"},
      {{kKrKeyDown, kKrKeyUp, kKrKeyReturn}, "red", "red"},
      {{kKrKeyDown, kKrKeyReturn}, "green", "green"},
      {{kKrKeyDown, kKrKeyDown, kKrKeyDown, kKrKeyUp, kKrKeyKeypadEnter}, "green", "green"},
      {{kKrKeyDown, kKrKeyDown, kKrKeyDown, kKrKeyDown, kKrKeyReturn}, "blue", "blue"},
      {{kKrKeyDown, kKrKeyEscape}, "", "blue"},
  };
  KrAutoValue<__KrString> none(text(""));
  for (const Case &item : kCases) {
    SCOPED_TRACE(item.log);
    ASSERT_TRUE(key->findMenu(true));
    ASSERT_TRUE(key->openMenu(true));
    s_log.clear();
    for (uint32_t code : item.keys) EXPECT_TRUE(key->keyDown(none.get(), code));
    EXPECT_FALSE(key->isMenuPanelOpen());
    EXPECT_EQ(log(), item.log);
    EXPECT_EQ(fieldText(key->getEntryField()), item.label);
  }
}

// Typed keys edit the entry field, and its text is the combo box's.
TEST_F(ButtonComboTest, TypingInTheEntryFieldChangesTheText) {
  makeComboBox("red\ngreen");
  KrField *entry = key->getEntryField();
  ASSERT_NO_FATAL_FAILURE(KrTestTypeIntoComboEntry(key, "abc"));
  EXPECT_EQ(fieldText(entry), "redabc");
  EXPECT_EQ(get(kKrPropertyLabel), "redabc");
  KrAutoValue<__KrString> selected;
  ASSERT_TRUE(key->getSelectedText(selected.out()));
  EXPECT_EQ(KrTestText(selected.get()), "redabc");
  key->focusOut();
}

// The wheel keys scroll a list longer than its menuLines, and so does the
// pointer held past the list's ends.
TEST_F(ButtonComboTest, TheWheelAndThePointerPastTheEndsScrollTheList) {
  makeComboBox("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12");
  ASSERT_EQ(set(kKrPropertyMenulines, "3"), "");
  open();
  KrField *list = listField();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(key->getExtraFlag(kKrButtonStateListScrolls));
  KrAutoValue<__KrString> none(text(""));
  EXPECT_EQ(list->getVScroll(), 0);
  EXPECT_TRUE(key->keyDown(none.get(), 0xFF1C));
  const int32_t wheeled = list->getVScroll();
  EXPECT_GT(wheeled, 0) << "wheel down";
  EXPECT_TRUE(key->keyDown(none.get(), 0xFF1D));
  EXPECT_EQ(list->getVScroll(), 0) << "wheel up";
  EXPECT_TRUE(key->isMenuPanelOpen());
  // Below the list, a line at a time; above the button's bottom, back.
  const KrRectangle panel = key->getMenuStack()->getRectangle();
  const int16_t below = int16_t(panel.y + panel.height + 10);
  const int32_t line = key->getTextHeight();
  key->mouseMove(20, below);
  EXPECT_EQ(list->getVScroll(), line);
  key->mouseMove(20, below);
  EXPECT_EQ(list->getVScroll(), 2 * line);
  key->mouseMove(20, 5);
  EXPECT_EQ(list->getVScroll(), line);
  // Not while no press is tracked.
  key->setExtraFlag(false, kKrButtonStatePressed);
  key->mouseMove(20, below);
  EXPECT_EQ(list->getVScroll(), line);
}

// An option menu shown as a list (the Windows 95 look) has no entry field:
// the keys go to the open list.
class OptionListTest : public ButtonComboTest {
 protected:
  void SetUp() override {
    ButtonComboTest::SetUp();
    KrLookAndFeel = kKrLookAndFeelWindows95;
    ASSERT_EQ(set(kKrPropertyStyle, "menu"), "");
    ASSERT_EQ(set(kKrPropertyMenumode, "option"), "");
    ASSERT_EQ(set(kKrPropertyText, "a\nbb\nc"), "");
  }
};

TEST_F(OptionListTest, TheListOpensOnItsHistoryLine) {
  ASSERT_EQ(set(kKrPropertyMenuhistory, "2"), "");
  EXPECT_EQ(key->getEntryField(), nullptr);
  open();
  KrField *list = listField();
  ASSERT_NE(list, nullptr);
  int32_t start = -1, finish = -1;
  EXPECT_TRUE(list->getSelectionRange(false, start, finish, false, false));
  EXPECT_EQ(start, 2);
  EXPECT_EQ(finish, 4);
}

TEST_F(OptionListTest, ReturnPicksTheSelectedLineAndNoSelectionPicksNothing) {
  setScript(key, "on menuPick choice\n  note choice\nend menuPick\non mouseRelease n\n  note \"released\" && n\nend mouseRelease\n");
  KrAutoValue<__KrString> none(text(""));
  struct Case {
    uint32_t start, finish;
    const char *log;
    uint32_t history;
  };
  // The last line runs to the end of the text.
  const Case kCases[] = {{5, 6, "c", 3}, {2, 4, "bb", 2}, {0, 0, "released 1", 2}};
  for (const Case &item : kCases) {
    SCOPED_TRACE(item.log);
    open();
    key->setExtraFlag(false, kKrButtonStatePressed);
    // A list hilites the lines a range touches; no range, no line.
    if (item.finish > item.start)
      listField()->setSelection(int32_t(item.start), int32_t(item.finish), false, false);
    else
      listField()->clearHilites();
    EXPECT_TRUE(key->keyDown(none.get(), kKrKeyReturn));
    EXPECT_FALSE(key->isMenuPanelOpen());
    EXPECT_EQ(log(), item.log);
    EXPECT_EQ(key->getMenuHistory(), item.history);
  }
  EXPECT_EQ(KrTestText(key->getStoredLabel()), "bb");
}

}  // namespace
