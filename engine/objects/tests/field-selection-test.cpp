// A field's selection, list hilites and insertion cursor: ranges set across
// paragraphs and read back in code units and characters, one active field
// at a time, the mouse selection of text and list fields, and the cursor
// that a press places and that scrolls into view.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"

namespace {

// Two 200 x 100 fields of a one-card stack, at (10, 20) and (10, 140), each
// paragraph 18 high.
class FieldSelectionTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrTheRedrawHooks.redraw_rect = [](KrControl *, KrRectangle) {};
    KrTheRedrawHooks.redraw_all = [](KrControl *) {};
    stack = makeStackWithCard(root, card);
    for (int index = 0; index < 2; ++index)
      fields[index] = addField(stack, card, {10, int16_t(20 + 120 * index), 200, 100});
    field = fields[0];
    setScript(field, KrNotingHandlers({"selectionChanged"}).c_str());
    KrModifierState = 0;
  }
  void TearDown() override {
    KrActiveField.clear();
    KrCursorField.clear();
    KrCursorShown = false;
    KrModifierState = 0;
    for (KrField *made : fields) {
      while (made->isOpen()) made->close();
    }
    delete stack;
    KrScriptedTreeTest::TearDown();
  }
  void show(KrField *target, const char *text) {
    KrAutoValue<__KrString> string(KrTestUtf8String(text));
    ASSERT_TRUE(target->setTextFromString(0, string.get(), false));
    if (!target->isOpen()) target->open();
    target->recomputeLayout(true);
  }
  void makeList(const char *text, uint32_t flags) {
    field->setFlag(true, uint32_t(kKrFieldFlagListBehavior) | kKrControlFlagLockText | flags);
    show(field, text);
    field->setExtraFlag(true, kKrControlStateFocused);
  }
  KrParagraph *line(KrField *target, int number) {
    KrParagraph *paragraph = target->getParagraphs();
    while (--number > 0) paragraph = paragraph->next();
    return paragraph;
  }
  // A window point a few pixels into the line.
  KrPoint pointOn(KrField *target, int number) {
    return {int16_t(target->getTextLeft() + 4),
            int16_t(target->paragraphTop(line(target, number)) + target->getTextTop() + 5)};
  }
  void press(KrField *target, int number) {
    const KrPoint point = pointOn(target, number);
    target->startSelection(point.x, point.y, false);
    target->endSelection();
  }
  std::pair<int32_t, int32_t> range(KrField *target, bool whole_lines = false, bool in_characters = false) {
    int32_t start = -1, end = -1;
    target->getSelectionRange(whole_lines, start, end, true, in_characters);
    return {start, end};
  }
  std::vector<uint32_t> hilited() {
    std::vector<uint32_t> numbers;
    field->getHilitedLines(numbers);
    return numbers;
  }

  KrStack *stack;
  KrCard *card;
  KrField *fields[2];
  KrField *field;
};

// "e" and a combining acute are one character, as is the pair of the emoji.
TEST_F(FieldSelectionTest, ARangeAcrossParagraphsReadsBackInCodeUnitsAndCharacters) {
  show(field, "e\u0301a\nb\U0001F600c\nlast");
  // From "a" (index 2) to the middle of the second paragraph, after the
  // emoji (index 4 + 3).
  field->setSelection(2, 7, false, false);
  EXPECT_EQ(KrActiveField.get(), field);
  struct Case {
    bool whole_lines, in_characters;
    std::pair<int32_t, int32_t> expected;
  };
  const Case kCases[] = {
      {false, false, {2, 7}},
      {false, true, {1, 5}},
      // Whole lines: both paragraphs with the separator between them and
      // the one after the second.
      {true, false, {0, 9}},
      {true, true, {0, 7}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << c.whole_lines << c.in_characters);
    EXPECT_EQ(range(field, c.whole_lines, c.in_characters), c.expected);
  }
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(field->getSelectedText(text.out()));
  EXPECT_EQ(KrTestUtf8(text.get(), {0, KrStringGetLength(text.get())}), "a\nb\U0001F600");
  KrParagraph *copies = field->copySelectedParagraphs();
  ASSERT_NE(copies, nullptr);
  EXPECT_EQ(KrTestRingTexts(copies), (std::vector<std::string>{"a", "b\U0001F600"}));
  KrParagraphRingDelete(copies);

  // Three paragraphs, the middle one selected through; the last line of
  // the text takes no separator after it.
  field->setSelection(1, 13, false, false);
  EXPECT_EQ(range(field), std::make_pair(1, 13));
  EXPECT_EQ(range(field, true), std::make_pair(0, 13));
  const uint8_t both = kKrParagraphStateSelectionFromPrevious | kKrParagraphStateSelectionIntoNext;
  EXPECT_EQ(line(field, 2)->getStateFlags() & both, both);
  // Collapsed, the insertion point stays at the moving end.
  field->unselect(false, false);
  EXPECT_EQ(range(field), std::make_pair(13, 13));
  EXPECT_EQ(field->copySelectedParagraphs(), nullptr);
}

TEST_F(FieldSelectionTest, ANewRangeReplacesTheActiveFieldsOldOne) {
  show(field, "one\ntwo\nthree\nfour");
  field->setSelection(1, 6, false, false);
  field->setSelection(10, 12, false, false);
  EXPECT_EQ(range(field), std::make_pair(10, 12));
  EXPECT_FALSE(line(field, 1)->hasSelection());
  EXPECT_FALSE(line(field, 2)->hasSelection());
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(field->getSelectedText(text.out()));
  EXPECT_EQ(KrTestText(text.get()), "re");
}

// A press and a drag down two lines select from the press into the third
// line; the release keeps it.
TEST_F(FieldSelectionTest, DraggingExtendsTheSelectionAcrossParagraphs) {
  show(field, "one\ntwo\nthree\nfour");
  field->setExtraFlag(true, kKrControlStateFocused);
  const KrPoint from = pointOn(field, 1), to = pointOn(field, 3);
  field->startSelection(from.x, from.y, false);
  EXPECT_TRUE(field->getExtraFlag(kKrFieldStateSelecting));
  field->dragSelection(to.x, to.y);
  field->endSelection();
  EXPECT_FALSE(field->getExtraFlag(kKrFieldStateSelecting));
  const auto selected = range(field);
  EXPECT_LT(selected.first, 4);
  EXPECT_GE(selected.second, 8);
  EXPECT_LE(selected.second, 13);
  // The middle line is selected through and on into the next.
  int32_t start, end;
  line(field, 2)->getSelection(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 3));
  EXPECT_NE(line(field, 2)->getStateFlags() & kKrParagraphStateSelectionIntoNext, 0);
  EXPECT_FALSE(line(field, 4)->hasSelection());
}

TEST_F(FieldSelectionTest, TheDropCursorChoosesMoveOrCopy) {
  show(field, "one\ntwo");
  field->setExtraFlag(true, kKrFieldStateDragOver);
  struct Case {
    bool from_inside;
    uint16_t modifiers;
    uint32_t allowed;
    uint32_t action;
  };
  const Case kCases[] = {
      {true, 0, 3, 1},
      {true, kKrModifierControl, 3, 2},
      {true, 0, 2, 2},
      {false, 0, 3, 2},
      {false, kKrModifierOption, 3, 1},
      {false, kKrModifierOption, 2, 2},
  };
  const KrPoint point = pointOn(field, 2);
  KrMouseX = point.x;
  KrMouseY = point.y;
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << c.from_inside << " " << c.modifiers << " " << c.allowed);
    KrDragSource.setObject(c.from_inside ? field : nullptr);
    KrModifierState = c.modifiers;
    KrAllowableDragActions = c.allowed;
    field->showDropCursor();
    EXPECT_EQ(KrDragAction, c.action);
    // A full-height cursor on the line under the pointer.
    EXPECT_EQ(KrCursorField.getObject(), field);
    EXPECT_TRUE(KrCursorShown);
    EXPECT_EQ(KrCursorRects[0].y, field->paragraphTop(line(field, 2)) + field->getTextTop());
  }
  KrDragSource.clear();
  KrAllowableDragActions = KrDragAction = 0;
  KrMouseX = KrMouseY = 0;
}

TEST_F(FieldSelectionTest, ASecondFieldsSelectionUnselectsTheFirst) {
  show(fields[0], "one\ntwo");
  show(fields[1], "three\nfour");
  fields[0]->setSelection(1, 6, false, false);
  fields[1]->setSelection(2, 3, false, false);
  EXPECT_EQ(KrActiveField.get(), fields[1]);
  EXPECT_FALSE(line(fields[0], 1)->hasSelection());
  EXPECT_FALSE(line(fields[0], 2)->hasSelection());
  int32_t start, end;
  EXPECT_FALSE(fields[0]->getSelectionRange(false, start, end, false, false));
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(fields[0]->getSelectedText(text.out()));
  EXPECT_EQ(KrTestText(text.get()), "");
  EXPECT_EQ(range(fields[1]), std::make_pair(2, 3));
}

TEST_F(FieldSelectionTest, ListHilitesAreSetReadAndCleared) {
  makeList("alpha\nbeta\ngamma\ndelta", 0);
  const uint32_t numbers[] = {3, 1};
  field->setHilitedLines(numbers, 2, true);
  EXPECT_EQ(hilited(), (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(field->getFirstHilitedLine(), 1u);
  // The first run of hilited lines, less its separator.
  EXPECT_EQ(range(field), std::make_pair(0, 5));
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(field->getSelectedText(text.out()));
  EXPECT_EQ(KrTestText(text.get()), "alpha\ngamma");
  KrParagraph *copies = field->copySelectedParagraphs();
  EXPECT_EQ(KrTestRingTexts(copies), (std::vector<std::string>{"alpha", "gamma"}));
  KrParagraphRingDelete(copies);
  // The line named first holds the focus box.
  EXPECT_EQ(KrCursorField.getObject(), field);
  EXPECT_TRUE(KrCursorShown);

  // Armed under the pointer, one line at a time.
  for (int number : {3, 2}) {
    const KrPoint point = pointOn(field, number);
    field->autoArmHilite(point.x, point.y);
    EXPECT_EQ(hilited(), std::vector<uint32_t>{uint32_t(number)});
  }
  const uint32_t both[] = {1, 3};
  field->setHilitedLines(both, 2, false);

  EXPECT_EQ(field->clearHilites(), 2u);
  EXPECT_TRUE(hilited().empty());
  EXPECT_EQ(field->getFirstHilitedLine(), 4u);
  int32_t start, end;
  EXPECT_FALSE(field->getSelectionRange(false, start, end, true, false));
}

TEST_F(FieldSelectionTest, ShiftExtendsListHilitesOnlyWithMultipleHilites) {
  struct Case {
    uint32_t flags;
    std::vector<uint32_t> expected;
  };
  const Case kCases[] = {{0, {3}}, {kKrFieldFlagMultipleHilites, {1, 2, 3}}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.flags);
    field->setFlag(false, kKrFieldFlagMultipleHilites);
    makeList("alpha\nbeta\ngamma\ndelta", c.flags);
    field->clearHilites();
    press(field, 1);
    EXPECT_EQ(hilited(), std::vector<uint32_t>{1});
    KrModifierState = kKrModifierShift;
    press(field, 3);
    KrModifierState = 0;
    EXPECT_EQ(hilited(), c.expected);
  }
}

TEST_F(FieldSelectionTest, WithToggleHilitesAPressUnhilitesItsLineAndSaysSo) {
  makeList("alpha\nbeta\ngamma", kKrFieldFlagToggleHilites | kKrFieldFlagMultipleHilites);
  const uint32_t numbers[] = {2};
  field->setHilitedLines(numbers, 1, false);
  field->setExtraFlag(true, kKrControlStateMouseDown);
  s_log.clear();
  press(field, 3);
  EXPECT_EQ(hilited(), (std::vector<uint32_t>{2, 3}));
  EXPECT_EQ(log(), "");
  press(field, 2);
  EXPECT_EQ(hilited(), std::vector<uint32_t>{3});
  EXPECT_EQ(log(), "selectionChanged");
  EXPECT_TRUE(KrListClickFresh);
}

TEST_F(FieldSelectionTest, APressInsideTheSelectionKeepsItUntilTheRelease) {
  show(field, "one two three\nfour\nfive");
  field->setExtraFlag(true, kKrControlStateFocused);
  // Through the first line into the second.
  field->setSelection(0, 16, false, false);
  const KrPoint inside = pointOn(field, 1);
  field->startSelection(inside.x, inside.y, false);
  EXPECT_TRUE(field->getExtraFlag(kKrFieldStatePendingDrag));
  EXPECT_FALSE(field->getExtraFlag(kKrFieldStateSelecting));
  EXPECT_EQ(range(field), std::make_pair(0, 16));

  // Outside it, the press collapses the selection into the pressed line.
  field->setExtraFlag(false, kKrFieldStatePendingDrag);
  press(field, 3);
  EXPECT_FALSE(field->getExtraFlag(kKrFieldStatePendingDrag));
  const auto collapsed = range(field);
  EXPECT_EQ(collapsed.first, collapsed.second);
  EXPECT_GE(collapsed.first, 19);
  EXPECT_FALSE(line(field, 1)->hasSelection());
}

TEST_F(FieldSelectionTest, ALockedTextFieldShowsNoCursorAfterAPress) {
  struct Case {
    const char *what;
    uint32_t flags;
    bool cursor;
  };
  const Case kCases[] = {
      {"editable", 0, true},
      {"locked", kKrControlFlagLockText, false},
      {"locked list", uint32_t(kKrControlFlagLockText) | kKrFieldFlagListBehavior, true},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    field->setFlag(false, uint32_t(kKrControlFlagLockText) | kKrFieldFlagListBehavior);
    field->setFlag(true, c.flags);
    show(field, "one\ntwo");
    field->setExtraFlag(true, kKrControlStateFocused);
    field->removeCursor();
    press(field, 2);
    EXPECT_EQ(KrCursorShown && KrCursorField.getObject() == field, c.cursor);
    field->removeCursor();
    EXPECT_FALSE(KrCursorShown);
  }
}

TEST_F(FieldSelectionTest, PlacingTheCursorScrollsItIntoView) {
  show(field, "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11");
  field->setExtraFlag(true, kKrControlStateFocused);
  // The last line, far below the 100 high field.
  field->setSelection(25, 25, false, true);
  EXPECT_GT(field->getVScroll(), 0);
  const KrRectangle text = field->getTextRect();
  ASSERT_TRUE(KrCursorShown);
  const KrRectangle caret = KrCursorRects[0];
  EXPECT_GE(caret.y, text.y);
  EXPECT_LE(caret.y + caret.height, text.y + text.height);
  // And back up to the first line, its caret just inside the top.
  const int32_t scrolled = field->getVScroll();
  field->setSelection(0, 0, false, true);
  EXPECT_LT(field->getVScroll(), scrolled);
  EXPECT_EQ(KrCursorRects[0].y, text.y + 1);
}

}  // namespace
