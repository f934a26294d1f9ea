// A change to a range of a field's text bracketed by begin and end: only
// the paragraph located for a field that does not show the text; in
// whole-field mode the scroll and the active field's selection back after
// the change and the whole field redrawn; in place the band of the noted
// paragraphs redrawn, or the whole field when one of them changed its
// number of lines.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/objects/field-range-change.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/runtime/interface.h"

namespace {

// The selected range of the field in code units, whether or not it is the
// active field.
std::pair<int32_t, int32_t> SelectionOf(KrField *field) {
  int32_t start = -1, end = -1;
  field->getSelectionRange(false, start, end, true, false);
  return {start, end};
}

struct Redraw {
  KrControl *control;
  KrRectangle rectangle;
};
std::vector<Redraw> s_redraws;

bool operator==(const KrRectangle &a, const KrRectangle &b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// A 200 x 100 field at (10, 20) showing the current card's "zero" to "nine", each
// paragraph 40 high from its space above, so that it scrolls.
class FieldRangeChangeTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    s_redraws.clear();
    KrTheRedrawHooks.redraw_rect = [](KrControl *control, KrRectangle rectangle) {
      s_redraws.push_back({control, rectangle});
    };
    KrTheRedrawHooks.redraw_all = [](KrControl *control) { s_redraws.push_back({control, control->getRectangle()}); };
    stack = new KrProbe<KrStack>(&alive);
    stack->setParent(root);
    for (KrCard *&made : cards) {
      made = make<KrCard>();
      made->setId(stack->newObjectId());
      stack->insertCard(made);
    }
    field = new KrProbe<KrField>(&alive);
    field->setId(stack->newObjectId());
    field->setRectangle({10, 20, 200, 100});
    stack->appendControl(field);
    field->setParent(cards[0]);
    setScript(field, KrNotingHandlers({}, {"scrollbarDrag"}).c_str());
    setText(0, "zero\none\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine");
    other = stack->getCurrentCard() == cards[0] ? cards[1] : cards[0];
    setText(other->getId(), "other\ncard");
  }
  void TearDown() override {
    KrActiveField.clear();
    while (field->isOpen()) field->close();
    delete stack;
    KrScriptedTreeTest::TearDown();
  }
  void setText(uint32_t card_id, const char *text) {
    KrAutoValue<__KrString> string(KrTestUtf8String(text));
    ASSERT_TRUE(field->setTextFromString(card_id, string.get(), false));
  }
  std::vector<KrParagraph *> shown() {
    std::vector<KrParagraph *> list;
    KrParagraph *first = field->getParagraphs();
    for (KrParagraph *paragraph = first; list.empty() || paragraph != first; paragraph = paragraph->next())
      list.push_back(paragraph);
    return list;
  }
  void openScrolled(int32_t v_scroll) {
    field->open();
    for (KrParagraph *paragraph : shown()) ASSERT_TRUE(paragraph->setSpaceAbove(40, true));
    field->recomputeLayout(true);
    field->vScroll(v_scroll, false);
    ASSERT_EQ(field->getVScroll(), v_scroll);
    s_log.clear();
    s_redraws.clear();
  }
  // The active text field with the selection, with or without the
  // keyboard focus.
  void select(uint32_t start, uint32_t finish, bool focused) {
    field->setSelection(int32_t(start), int32_t(finish), false, false);
    field->setExtraFlag(focused, kKrControlStateFocused);
  }
  // Every paragraph from the located one through count of them gets the
  // space above, noted with force as a paragraph attribute is.
  void changeSpaceAbove(KrParagraph *from, int count, int16_t space, KrFieldRangeChange &change) {
    for (KrParagraph *paragraph = from; count-- > 0; paragraph = paragraph->next()) {
      ASSERT_TRUE(paragraph->setSpaceAbove(space, true));
      KrFieldNoteChangedParagraph(paragraph, change, true);
    }
  }

  KrStack *stack;
  KrCard *cards[2];
  // The card the stack does not show.
  KrCard *other;
  KrField *field;
};

// Closed, or changing a card the field does not show: located, nothing
// saved, reset or redrawn.
TEST_F(FieldRangeChangeTest, AFieldNotShowingTheTextOnlyLocatesTheParagraph) {
  struct Case {
    const char *what;
    bool open;
    bool other_card;
    int32_t start, end;
    const char *located;
    int32_t offset, offset_end;
  };
  const Case kCases[] = {
      {"closed field", false, false, 10, 14, "two", 1, 5},
      {"card not shown", true, true, 7, 9, "card", 1, 3},
      {"start past the end", true, true, 40, 50, "card", 4, 4},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.open) {
      openScrolled(80);
      select(2, 6, true);
    }
    for (bool whole : {true, false}) {
      int32_t start = c.start, end = c.end;
      KrFieldRangeChange change;
      KrParagraph *paragraph = KrFieldBeginRangeChange(whole, field, c.other_card ? other->getId() : 0, start,
                                                       end, change);
      ASSERT_NE(paragraph, nullptr);
      EXPECT_EQ(KrTestRingTexts(paragraph)[0], c.located);
      EXPECT_EQ(start, c.offset);
      EXPECT_EQ(end, c.offset_end);
      EXPECT_FALSE(change.shown);
      EXPECT_TRUE(paragraph->setSpaceAbove(5, true));
      KrFieldNoteChangedParagraph(paragraph, change, true);
      KrFieldEndRangeChange(change);
    }
    EXPECT_TRUE(s_redraws.empty());
    EXPECT_EQ(log(), "");
    if (c.open) {
      EXPECT_EQ(field->getVScroll(), 80);
      EXPECT_EQ(KrActiveField.get(), field);
      EXPECT_EQ(SelectionOf(field), std::make_pair(2, 6));
      field->close();
    }
  }
}

// The scroll passes through 0 and comes back as far as the new text
// allows, with "scrollbarDrag" for the value it comes back to; the whole
// field is redrawn once.
TEST_F(FieldRangeChangeTest, WholeFieldModeKeepsTheScrollAsTheNewTextAllows) {
  // Each paragraph is 18 high plus its space above; the view is 96 high
  // and the margins 8.
  struct Case {
    const char *what;
    int32_t v_scroll;
    int16_t space;
    int32_t scroll;
    const char *log;
  };
  const Case kCases[] = {
      {"same heights", 120, 40, 120, "scrollbarDrag 120"},
      {"shorter text", 120, 0, 180 + 16 - 12 - 96, "scrollbarDrag 88"},
      {"not scrolled", 0, 40, 0, ""},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    openScrolled(c.v_scroll);
    int32_t start = 0, end = INT32_MAX;
    KrFieldRangeChange change;
    KrParagraph *paragraph = KrFieldBeginRangeChange(true, field, 0, start, end, change);
    EXPECT_TRUE(change.shown);
    EXPECT_EQ(field->getVScroll(), 0);
    EXPECT_EQ(field->paragraphTop(shown()[0]), field->getTopMargin());
    changeSpaceAbove(paragraph, 10, c.space, change);
    KrFieldEndRangeChange(change);
    EXPECT_EQ(field->getVScroll(), c.scroll);
    EXPECT_EQ(field->paragraphTop(shown()[0]), field->getTopMargin() - c.scroll);
    EXPECT_EQ(log(), c.log);
    ASSERT_EQ(s_redraws.size(), 1u);
    EXPECT_EQ(s_redraws[0].control, field);
    EXPECT_TRUE(s_redraws[0].rectangle == field->getRectangle());
    field->close();
  }
}

// The active field's selection goes during the change and the same indices
// come back without the focus moving; a field that held the active role
// without the focus gives it up and gets nothing back.
TEST_F(FieldRangeChangeTest, WholeFieldModeSelectsTheSameRangeAgainOnTheActiveField) {
  openScrolled(40);
  select(12, 17, true);
  int32_t start = 12, end = 17;
  KrFieldRangeChange change;
  KrParagraph *paragraph = KrFieldBeginRangeChange(true, field, 0, start, end, change);
  EXPECT_EQ(change.saved_selection_start, 12);
  EXPECT_EQ(change.saved_selection_end, 17);
  changeSpaceAbove(paragraph, 1, 40, change);
  KrFieldEndRangeChange(change);
  EXPECT_EQ(KrActiveField.get(), field);
  EXPECT_EQ(SelectionOf(field), std::make_pair(12, 17));
  EXPECT_TRUE(field->getExtraFlag(kKrControlStateFocused));
  EXPECT_EQ(field->getVScroll(), 40);

  select(3, 5, false);
  start = 0, end = 1;
  paragraph = KrFieldBeginRangeChange(true, field, 0, start, end, change);
  EXPECT_EQ(KrActiveField.get(), nullptr);
  KrFieldEndRangeChange(change);
  EXPECT_EQ(KrActiveField.get(), nullptr);

  // Not the active field: nothing saved, the scroll still back.
  start = 0, end = 1;
  paragraph = KrFieldBeginRangeChange(true, field, 0, start, end, change);
  EXPECT_EQ(change.saved_selection_start, 0);
  EXPECT_EQ(change.saved_selection_end, 0);
  KrFieldEndRangeChange(change);
  EXPECT_EQ(KrActiveField.get(), nullptr);
  EXPECT_EQ(field->getVScroll(), 40);
}

// In place: the band from the first changed paragraph's top through the
// noted heights, in the text rectangle's columns; nothing moves.
TEST_F(FieldRangeChangeTest, InPlaceModeRedrawsTheBandOfTheNotedParagraphs) {
  openScrolled(40);
  select(12, 17, true);
  // "two" to "four": from index 10 ("w" of "two") to 22.
  int32_t start = 10, end = 22;
  KrFieldRangeChange change;
  KrParagraph *paragraph = KrFieldBeginRangeChange(false, field, 0, start, end, change);
  EXPECT_EQ(KrTestRingTexts(paragraph)[0], "two");
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 13);
  const int32_t top = field->paragraphTop(paragraph) + field->getTextTop();
  // The border 2 and the margin 8 above two paragraphs of 18 + 40, less
  // the scroll.
  EXPECT_EQ(top, 20 + 2 - 6 + 8 + 2 * 58 - 40);
  // Attributes of three paragraphs, each 58 high, and one whose
  // characters changed but that needs no layout: not counted.
  changeSpaceAbove(paragraph, 3, 40, change);
  KrFieldNoteChangedParagraph(paragraph->next()->next()->next(), change, false);
  KrFieldEndRangeChange(change);
  const KrRectangle text = field->getTextRect();
  ASSERT_EQ(s_redraws.size(), 1u);
  EXPECT_TRUE(s_redraws[0].rectangle == (KrRectangle{text.x, int16_t(top), text.width, 3 * 58}));
  EXPECT_EQ(field->getVScroll(), 40);
  EXPECT_EQ(SelectionOf(field).first, 12);
  EXPECT_EQ(KrActiveField.get(), field);
  EXPECT_EQ(log(), "");
}

// A changed paragraph that gains a line (here: one laid out afresh from
// none) has the whole field redrawn.
TEST_F(FieldRangeChangeTest, InPlaceModeRedrawsTheWholeFieldWhenALineCountChanges) {
  openScrolled(0);
  int32_t start = 5, end = 8;
  KrFieldRangeChange change;
  KrParagraph *paragraph = KrFieldBeginRangeChange(false, field, 0, start, end, change);
  KrFieldNoteChangedParagraph(paragraph, change, false);
  EXPECT_FALSE(change.redraw_all);
  paragraph->deleteLayout();
  KrFieldNoteChangedParagraph(paragraph, change, false);
  EXPECT_TRUE(change.redraw_all);
  EXPECT_FALSE(paragraph->needsLayout());
  KrFieldEndRangeChange(change);
  ASSERT_EQ(s_redraws.size(), 1u);
  EXPECT_TRUE(s_redraws[0].rectangle == field->getRectangle());
}

}  // namespace
