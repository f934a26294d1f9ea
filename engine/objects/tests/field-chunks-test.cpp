// Where things are in a field, as scripts ask: ranges described as chunks
// and lines, positions in window coordinates, and the character, word,
// link run and line under the last press or the pointer. Text measures 10
// a code unit (combining marks 0) and every line is 20 high.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/objects/block.h"
#include "engine/objects/field.h"
#include "engine/objects/font.h"
#include "engine/objects/group.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/stack.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/objects/tests/ten-wide-text.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/script/exec-context.h"
#include "foundation/name.h"

namespace {

std::string Text(__KrString *string) { return KrTestUtf8(string, {0, KrStringGetLength(string)}); }

// The field, the second on the card of its stack, at (20, 30) and
// 200 x 100 without a border: text left 26, the first line's top 32.
class FieldChunksTest : public KrScriptedTreeTest {
 protected:
  // other is added before field, which is why the answers name field 2. With no border and lines
  // fixed at 20 high, the three lines of the opening text have their tops at 32, 52 and 72, the
  // numbers the tables below rest on.
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    measured.emplace(root);
    doc = make<KrStack>();
    doc->setParent(root);
    page = make<KrCard>();
    page->setId(doc->newObjectId());
    doc->insertCard(page);
    doc->setCard(page);
    other = make<KrField>();
    other->setId(doc->newObjectId());
    doc->appendControl(other);
    page->appendControl(other);
    field = make<KrField>();
    field->setId(doc->newObjectId());
    field->setRectangle({20, 30, 200, 100});
    KrExecContext exec{nullptr, nullptr, nullptr};
    field->setBorderWidthProp(exec, 0);
    field->setTextHeightProp(exec, 20);
    doc->appendControl(field);
    page->appendControl(field);
    setText("one two\nthree\nfour five");
  }
  // The stack goes while the fixed text measuring is still in place. The press and pointer
  // positions are globals, so they return to 0 for the next test.
  void TearDown() override {
    while (field->isOpen()) field->close();
    delete doc;
    measured.reset();
    KrTheDispatcher = nullptr;
    KrFieldClickX = KrFieldClickY = KrMouseX = KrMouseY = 0;
    KrScriptedTreeTest::TearDown();
  }
  // Swaps the text while the field is closed, then opens it and lays it out, because positions are
  // answered only from an open field.
  void setText(const char *text) {
    while (field->isOpen()) field->close();
    KrAutoValue<__KrString> string(KrTestUtf8String(text));
    ASSERT_TRUE(field->setTextFromString(0, string.get(), false));
    field->open();
    field->recomputeLayout(true);
  }
  // The answer of a query, or "<failed>".
  template <typename Query>
  static std::string answer(Query query) {
    // A query that returns false gives "<failed>", which keeps it apart from one that succeeds
    // with an empty string; the "" rows in the tables expect the second.
    KrAutoValue<__KrString> out;
    if (!query(out.out())) return "<failed>";
    return Text(out.get());
  }
  std::string chars(int32_t start, int32_t end) {
    return answer([&](__KrString *&r) { return field->describeCharRange(start, end, r); });
  }
  std::string lines(int32_t start, int32_t end) {
    return answer([&](__KrString *&r) { return field->describeLineRange(start, end, r); });
  }
  std::string location(int32_t index) {
    return answer([&](__KrString *&r) { return field->describeLocation(index, r); });
  }
  // Each point query at the press (the pointer elsewhere) and at the
  // pointer (the press elsewhere) gives the same answer.
  template <typename Query>
  std::string at(int16_t x, int16_t y, Query query) {
    // The position not asked about is (0, 0), outside the field at (20, 30), so a query reading
    // the wrong pair of globals would answer differently for a point on the text. The bool passed
    // on chooses: true the press, false the pointer.
    KrFieldClickX = x, KrFieldClickY = y, KrMouseX = 0, KrMouseY = 0;
    const std::string clicked = answer([&](__KrString *&r) { return (field->*query)(true, r); });
    KrFieldClickX = 0, KrFieldClickY = 0, KrMouseX = x, KrMouseY = y;
    EXPECT_EQ(answer([&](__KrString *&r) { return (field->*query)(false, r); }), clicked);
    return clicked;
  }

  std::optional<KrTestTenWideText> measured;
  KrStack *doc;
  KrCard *page;
  KrField *other;
  KrField *field;
};

TEST_F(FieldChunksTest, RangesAreDescribedAsCharactersLinesAndPositions) {
  // "one two\nthree\nfour five": paragraphs start at 0, 8 and 14.
  struct Case {
    const char *what;
    int32_t start, end;
    const char *chars, *lines, *location;
  };
  const Case kCases[] = {
      {"at the start", 0, 3, "char 1 to 3 of field 2", "line 1 of field 2", "26,32"},
      {"in the middle", 9, 12, "char 10 to 12 of field 2", "line 2 of field 2", "36,52"},
      {"across paragraphs", 4, 16, "char 5 to 16 of field 2", "line 1 to 3 of field 2", "66,32"},
      {"up to the separator", 8, 14, "char 9 to 14 of field 2", "line 2 of field 2", "26,52"},
      {"an insertion point", 4, 4, "char 5 to 4 of field 2", "line 1 of field 2", "66,32"},
      {"an insertion point at a line's start", 14, 14, "char 15 to 14 of field 2", "line 3 of field 2", "26,72"},
      {"at the end of the text", 23, 23, "char 24 to 23 of field 2", "line 3 of field 2", "116,72"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(chars(c.start, c.end), c.chars);
    EXPECT_EQ(lines(c.start, c.end), c.lines);
    // Only the start is located. Index 9 is one unit into the paragraph that starts at 8, on the
    // second line: x is 26 + 10 and y is 32 + 20, which gives 36,52.
    EXPECT_EQ(location(c.start), c.location);
  }
}

// In mode 1 the match "on" grows to "one"; in mode 4 it stays as long as the text searched for.
// "five" starts at 14 + 5 = 19, hence char 20 and x 26 + 50 = 76. After a failed search the
// getters still succeed, with empty answers.
TEST_F(FieldChunksTest, TheFoundTextIsDescribedUntilNothingIsFound) {
  struct Case {
    const char *find;
    uint32_t mode;
    const char *chunk, *line, *location, *text;
  };
  // Modes: 1 normal (to the end of the word), 4 characters.
  const Case kCases[] = {
      {"on", 1, "char 1 to 3 of field 2", "line 1 of field 2", "26,32", "one"},
      {"hre", 4, "char 10 to 12 of field 2", "line 2 of field 2", "36,52", "hre"},
      {"five", 4, "char 20 to 23 of field 2", "line 3 of field 2", "76,72", "five"},
      {"six", 4, "", "", "", ""},
  };
  KrExecContext exec{nullptr, nullptr, nullptr};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.find);
    field->clearFound();
    KrAutoValue<__KrString> text(KrTestUtf8String(c.find));
    EXPECT_EQ(field->findText(exec, 0, c.mode, text.get(), true), *c.chunk != 0);
    EXPECT_EQ(answer([&](__KrString *&r) { return field->getFoundChunk(r); }), c.chunk);
    EXPECT_EQ(answer([&](__KrString *&r) { return field->getFoundLine(r); }), c.line);
    EXPECT_EQ(answer([&](__KrString *&r) { return field->getFoundLoc(r); }), c.location);
    EXPECT_EQ(answer([&](__KrString *&r) { return field->getFoundText(r); }), c.text);
  }
}

// setSelection also makes the field the active one, which the getters depend on. The text of 4 to
// 16 holds both separators: "two", "three" and "fo" with two line breaks are 12 code units.
TEST_F(FieldChunksTest, TheSelectionIsDescribedOnlyInTheActiveField) {
  struct Case {
    const char *what;
    int32_t start, end;
    const char *chunk, *line, *location, *text;
  };
  const Case kCases[] = {
      {"at the start", 0, 3, "char 1 to 3 of field 2", "line 1 of field 2", "26,32", "one"},
      {"in the middle", 9, 12, "char 10 to 12 of field 2", "line 2 of field 2", "36,52", "hre"},
      {"across paragraphs", 4, 16, "char 5 to 16 of field 2", "line 1 to 3 of field 2", "66,32", "two\nthree\nfo"},
      {"an insertion point", 4, 4, "char 5 to 4 of field 2", "line 1 of field 2", "66,32", ""},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    field->setSelection(c.start, c.end, false, false);
    ASSERT_EQ(KrActiveField.get(), field);
    EXPECT_EQ(answer([&](__KrString *&r) { return field->getSelectedChunk(r); }), c.chunk);
    EXPECT_EQ(answer([&](__KrString *&r) { return field->getSelectedLine(r); }), c.line);
    EXPECT_EQ(answer([&](__KrString *&r) { return field->getSelectedLoc(r); }), c.location);
    EXPECT_EQ(answer([&](__KrString *&r) { return field->getSelectedText(r); }), c.text);
  }
  // Another field's selection leaves this one with none.
  KrActiveField.set(other);
  EXPECT_EQ(answer([&](__KrString *&r) { return field->getSelectedChunk(r); }), "");
  EXPECT_EQ(answer([&](__KrString *&r) { return field->getSelectedLine(r); }), "");
  EXPECT_EQ(answer([&](__KrString *&r) { return field->getSelectedLoc(r); }), "");
  KrActiveField.clear();
}

TEST_F(FieldChunksTest, AListDescribesItsFirstRunOfHilitedLines) {
  setText("one\ntwo\nthree\nfour");
  field->setFlag(true, kKrFieldFlagListBehavior);
  field->setFlag(true, kKrFieldFlagMultipleHilites);
  field->setFlag(true, kKrFieldFlagNonContiguousHilites);
  struct Case {
    std::vector<uint32_t> lines;
    const char *chunk, *line, *location;
  };
  const Case kCases[] = {
      {{2, 3}, "char 5 to 13 of field 2", "line 2 to 3 of field 2", "26,52"},
      {{2, 4}, "char 5 to 7 of field 2", "line 2 of field 2", "26,52"},
      {{4}, "char 15 to 18 of field 2", "line 4 of field 2", "26,92"},
      {{1, 2, 3, 4}, "char 1 to 18 of field 2", "line 1 to 4 of field 2", "26,32"},
      {{}, "", "", ""},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.line);
    field->setHilitedLines(c.lines.data(), uint32_t(c.lines.size()), false);
    // A list answers whether it is the active field or not.
    EXPECT_EQ(answer([&](__KrString *&r) { return field->getSelectedChunk(r); }), c.chunk);
    EXPECT_EQ(answer([&](__KrString *&r) { return field->getSelectedLine(r); }), c.line);
    EXPECT_EQ(answer([&](__KrString *&r) { return field->getSelectedLoc(r); }), c.location);
  }
}

// The stack's flag alone does not give the card form: the field's parent must be the card too, as
// the same field under a group shows.
TEST_F(FieldChunksTest, TheCardFormsServeACardOfAnHcAddressingStackOnly) {
  doc->setFlag(true, kKrStackFlagHCAddressing);
  EXPECT_EQ(chars(0, 3), "char 1 to 3 of card field 2");
  EXPECT_EQ(lines(0, 20), "line 1 to 3 of card field 2");
  // In a group the plain forms stay.
  KrGroup *group = make<KrGroup>();
  field->setParent(group);
  // The first 18 characters are enough to tell "field" from "card field"; the number the field
  // gets inside the group is left unchecked.
  EXPECT_EQ(chars(0, 3).substr(0, 18), "char 1 to 3 of fie");
  // The field goes back to the page before the group is deleted, or its parent would be a dangling
  // pointer.
  field->setParent(page);
  delete group;
}

TEST_F(FieldChunksTest, CharacterNumbersCountClustersAndPositionsNeedAnOpenField) {
  // "e" and a combining acute make one character of two code units.
  setText("ne\xCC\x81w\nx");
  EXPECT_EQ(answer([&](__KrString *&r) { return field->describeCharRange(0, 3, r); }), "char 1 to 3 of field 2");
  // The point is 25 into the line: n and e take 10 each and the accent nothing, so w covers 20 to
  // 30. It is code unit 3 but the third character.
  KrFieldClickX = 26 + 25, KrFieldClickY = 35;
  EXPECT_EQ(answer([&](__KrString *&r) { return field->getCharChunkAtPoint(true, r); }), "char 3 to 3 of field 2");
  KrFieldClickX = 26 + 5, KrFieldClickY = 55;
  EXPECT_EQ(answer([&](__KrString *&r) { return field->getCharChunkAtPoint(true, r); }), "char 5 to 5 of field 2");
  field->close();
  // On a closed field the query succeeds with an empty string; it does not fail.
  EXPECT_EQ(location(0), "");
}

TEST_F(FieldChunksTest, PointsFindTheirCharacterWordAndLine) {
  struct Case {
    const char *what;
    int16_t x, y;
    const char *character, *char_chunk, *word, *word_chunk, *line;
  };
  // Lines at y 32, 52 and 72; characters 10 wide from x 26.
  const Case kCases[] = {
      {"first character", 27, 33, "o", "char 1 to 1 of field 2", "one", "char 1 to 3 of field 2", "line 1 of field 2"},
      {"inside a word of the last line", 26 + 67, 75, "i", "char 21 to 21 of field 2", "five",
       "char 20 to 23 of field 2", "line 3 of field 2"},
      {"on the space between words", 26 + 35, 40, " ", "char 4 to 4 of field 2", "", "", "line 1 of field 2"},
      {"past a line's end", 26 + 150, 60, "", "", "", "", "line 2 of field 2"},
      {"left of the text", 10, 60, "", "", "", "", "line 2 of field 2"},
      {"below the last line", 30, 95, "", "", "", "", ""},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(at(c.x, c.y, &KrField::getCharAtPoint), c.character);
    EXPECT_EQ(at(c.x, c.y, &KrField::getCharChunkAtPoint), c.char_chunk);
    EXPECT_EQ(at(c.x, c.y, &KrField::getTextAtPoint), c.word);
    EXPECT_EQ(at(c.x, c.y, &KrField::getChunkAtPoint), c.word_chunk);
    EXPECT_EQ(at(c.x, c.y, &KrField::getLineAtPoint), c.line);
  }
}

TEST_F(FieldChunksTest, LocatingAPointByLineAndAfterAScroll) {
  int32_t start = -1, end = -1;
  // The whole line takes its separator only when asked, and never for the
  // last line or in a list.
  EXPECT_TRUE(field->locatePoint({30, 55}, true, false, false, true, start, end));
  EXPECT_EQ(start, 8);
  EXPECT_EQ(end, 14);
  EXPECT_TRUE(field->locatePoint({30, 55}, true, false, false, false, start, end));
  EXPECT_EQ(end, 13);
  EXPECT_TRUE(field->locatePoint({30, 75}, true, false, false, true, start, end));
  EXPECT_EQ(start, 14);
  EXPECT_EQ(end, 23);
  field->setFlag(true, kKrFieldFlagListBehavior);
  EXPECT_TRUE(field->locatePoint({30, 55}, false, true, true, true, start, end));
  EXPECT_EQ(start, 8);
  EXPECT_EQ(end, 13);
  field->setFlag(false, kKrFieldFlagListBehavior);
  // Below the text: only inside_only finds nothing.
  EXPECT_FALSE(field->locatePoint({30, 120}, false, false, true, false, start, end));
  // y 120 is inside the field, which ends at 130, but below the last line's end at 92; the last
  // line, starting at 14, is taken.
  EXPECT_TRUE(field->locatePoint({30, 120}, true, false, false, false, start, end));
  EXPECT_EQ(start, 14);
  // Scrolled down by one line in a field two lines high, the top line
  // shown is the second.
  field->setRectangle({20, 30, 200, 40});
  field->recomputeLayout(true);
  field->vScroll(20, false);
  EXPECT_EQ(at(27, 33, &KrField::getCharChunkAtPoint), "char 9 to 9 of field 2");
  EXPECT_EQ(at(27, 33, &KrField::getLineAtPoint), "line 2 of field 2");
  EXPECT_EQ(location(8), "26,32");
}

// A link run wins over the word: the point 95 into the line is on unit 9, in "docs", yet the chunk
// is all of "the docs", 4 to 12. Off the link the plain word "see" is found.
TEST_F(FieldChunksTest, ALinkRunIsFoundWholeWithItsRectangle) {
  // "the docs" carries one link.
  while (field->isOpen()) field->close();
  KrParagraph *ring = KrTestMakeRing({"see |the docs| now", "x"});
  // The bars cut the paragraph into the blocks "see ", "the docs" and " now"; the second gets the
  // link.
  KrBlock *linked = ring->getBlocks()->next();
  __KrName *link = nullptr;
  ASSERT_TRUE(KrNameCreateWithNativeChars("docs", 4, link));
  KrAutoValue<__KrName> held(link);
  ASSERT_TRUE(linked->setLinkText(link));
  ASSERT_TRUE(linked->setFontStyle(0x55 | kKrTextStyleLink, true));
  ASSERT_TRUE(field->setParagraphs(ring, 0, true));
  field->open();
  field->recomputeLayout(true);
  EXPECT_EQ(at(26 + 95, 35, &KrField::getChunkAtPoint), "char 5 to 12 of field 2");
  EXPECT_EQ(at(26 + 95, 35, &KrField::getTextAtPoint), "the docs");
  EXPECT_EQ(at(26 + 5, 35, &KrField::getTextAtPoint), "see");

  // start and end go in as a range inside the run and come out widened to all of it. The rectangle
  // covers its 8 units, so the width is 80.
  int32_t start = 9, end = 10;
  KrRectangle rectangle = {};
  KrBlock *run_first = nullptr, *run_last = nullptr;
  ASSERT_TRUE(field->getLinkBlocksAt(start, end, rectangle, run_first, run_last));
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 12);
  EXPECT_EQ(run_first->getStart(), 4);
  EXPECT_EQ(run_last->getEnd(), 12);
  EXPECT_EQ(rectangle.x, 26 + 40);
  EXPECT_EQ(rectangle.y, 32);
  EXPECT_EQ(rectangle.width, 80);
  EXPECT_EQ(rectangle.height, 20);
  start = 1, end = 2;
  // Off a link the call returns false, clears the run_first set by the call before, and leaves
  // start alone.
  EXPECT_FALSE(field->getLinkBlocksAt(start, end, rectangle, run_first, run_last));
  EXPECT_EQ(run_first, nullptr);
  EXPECT_EQ(start, 1);
}

}  // namespace
