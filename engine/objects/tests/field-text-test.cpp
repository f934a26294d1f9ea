// A field's text through field-wide indices: indices mapped onto
// paragraphs, the text set from strings (with and without blank-line
// mode), ranges replaced across paragraphs, copied and read as plain text,
// edits of a card that is not shown, sharedText, and the positions of the
// shown paragraphs.
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <string>
#include <vector>

#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/stack.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/tests/picked-card-fixture.h"

namespace {

using Texts = std::vector<std::string>;

// Reads once round the ring from the paragraph it is given, so element 0 is the text of that
// paragraph even when it is not the first of the field.
Texts TextsOf(KrParagraph *first) { return KrTestRingTexts(first); }
KrParagraph *Ring(std::initializer_list<const char *> pieces) { return KrTestMakeRing(pieces); }

// The field lives on the cards of the base fixture, and the stack's shown member decides which
// card's text it takes when opened. Tests may leave the field open, as TearDown closes it as often
// as needed before the base takes its objects down.
class FieldTextTest : public KrPickedCardTest {
 protected:
  void SetUp() override {
    KrPickedCardTest::SetUp();
    field = makeField();
  }
  void TearDown() override {
    while (field->isOpen()) field->close();
    KrPickedCardTest::TearDown();
  }
  // Card id 0 stands for the card being shown, except with shared text, which is itself kept under
  // 0. A failing ASSERT leaves only this helper, not the test.
  void setText(uint32_t card_id, const char *text, bool blank_lines = false) {
    KrAutoValue<__KrString> string(KrTestUtf8String(text));
    ASSERT_TRUE(field->setTextFromString(card_id, string.get(), blank_lines));
  }
  Texts textsOf(uint32_t card_id) { return TextsOf(field->getParagraphsForCard(card_id)); }
  std::string textOf(int32_t start, int32_t end) {
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(field->getTextOfRange(start, end, text.out()));
    return KrTestUtf8(text.get(), {0, KrStringGetLength(text.get())});
  }
  // Every shown paragraph is the field's and open once.
  void expectShownParagraphsOpen() {
    // The paragraphs form a ring without a null end, so the loop tests after the step; testing
    // before it would stop at the first paragraph. An open count of 0 would mean that an edit put
    // in a paragraph without opening it, and 2 that it was opened twice.
    KrParagraph *first = field->getParagraphs();
    ASSERT_NE(first, nullptr);
    KrParagraph *paragraph = first;
    do {
      EXPECT_EQ(paragraph->getField(), field);
      EXPECT_EQ(paragraph->getOpenCount(), 1);
      paragraph = paragraph->next();
    } while (paragraph != first);
  }

  KrField *field;
};

TEST_F(FieldTextTest, AnIndexLandsInItsParagraphAndPastTheEndAtTheEndOfTheLast) {
  KrParagraph *ring = Ring({"ab", "", "cde"});
  struct Case {
    int32_t start, end;
    uint32_t number;
    int32_t offset, offset_end;
  };
  // With one separator after each paragraph, the three start at 0, 3 and 4. The end is counted
  // from the paragraph of the start and may run beyond it: 3 to 5 gives offsets 0 and 2 in the
  // empty second one. Index 7 is the end of "cde", so 9 stays 5 there, but from a start of 8 on
  // both offsets are pulled back to 3.
  const Case kCases[] = {
      {0, 0, 1, 0, 0},   {2, 3, 1, 2, 3},  {3, 5, 2, 0, 2},     {4, 4, 3, 0, 0},
      {7, 9, 3, 3, 5},   {8, 9, 3, 3, 3},  {100, 200, 3, 3, 3},
  };
  for (const Case &each : kCases) {
    SCOPED_TRACE(std::to_string(each.start) + "-" + std::to_string(each.end));
    // The indices are passed by reference and come back as offsets into the paragraph found, so
    // the row's values are copied first.
    int32_t start = each.start, end = each.end;
    uint32_t number = 0;
    KrParagraph *paragraph = KrFieldIndexToParagraph(field, ring, start, end, &number);
    EXPECT_EQ(number, each.number);
    EXPECT_EQ(TextsOf(paragraph)[0], (Texts{"ab", "", "cde"})[each.number - 1]);
    EXPECT_EQ(start, each.offset);
    EXPECT_EQ(end, each.offset_end);
  }
  // Five characters and three separators: the last paragraph counts one too.
  EXPECT_EQ(field->getTextLength(ring), 8u);
  // This ring was never handed to a field, so the test has to delete it.
  KrParagraphRingDelete(ring);
}

TEST_F(FieldTextTest, AStringBecomesOneParagraphPerPiece) {
  struct Case {
    const char *text;
    bool blank_lines;
    Texts paragraphs;
  };
  // Normally each line feed ends a paragraph, so a trailing one leaves an empty paragraph behind.
  // In blank-line mode a pair of line feeds parts paragraphs and a single one becomes a space. Of
  // three in a row, the first two part and the third turns into the space that begins " b".
  const Case kCases[] = {
      {"", false, {""}},
      {"a\n", false, {"a", ""}},
      {"a\nb", false, {"a", "b"}},
      {"a\n\nb", false, {"a", "", "b"}},
      {"caf\xC3\xA9\n\xE2\x82\xAC", false, {"caf\xC3\xA9", "\xE2\x82\xAC"}},
      {"a\nb", true, {"a b"}},
      {"a\n\nb", true, {"a", "b"}},
      {"a\n\n\nb", true, {"a", " b"}},
      {"a\n\n", true, {"a", ""}},
  };
  // The field is never opened in this test, so setting and reading must work on a closed field as
  // well.
  for (const Case &each : kCases) {
    SCOPED_TRACE(std::string(each.text) + (each.blank_lines ? " (blank lines)" : ""));
    setText(0, each.text, each.blank_lines);
    EXPECT_EQ(textsOf(0), each.paragraphs);
    // Read back as plain text, the normal mode's string comes back whole.
    if (!each.blank_lines) {
      EXPECT_EQ(textOf(0, INT32_MAX), each.text);
    }
  }
}

TEST_F(FieldTextTest, RangesAreReplacedAcrossParagraphsOfTheShownText) {
  struct Case {
    int32_t start, end;
    const char *text;
    Texts paragraphs;
  };
  // In "one\ntwo\nthree" the paragraphs start at 0, 4 and 8 and the text ends at 13. Replacing 3
  // to 4 removes just the separator and joins two paragraphs. Removing everything still leaves one
  // empty paragraph. A start past the end appends, and an end before the start, 5 to 2, inserts at
  // 5 and deletes nothing.
  const Case kCases[] = {
      // From the middle of the first to the middle of the third, by a
      // string holding one line feed: two paragraphs in place of three.
      {2, 10, "X\nY", {"onX", "Yree"}},
      {3, 4, "", {"onetwo", "three"}},
      {4, 4, "a\n", {"one", "a", "two", "three"}},
      {8, 13, "", {"one", "two", ""}},
      {0, INT32_MAX, "", {""}},
      {100, 100, "!", {"one", "two", "three!"}},
      {5, 2, "-", {"one", "t-wo", "three"}},
  };
  setText(0, "x");
  // Opened with a throwaway text, so that every row's reset and replacement works on paragraphs
  // that are already on show.
  field->open();
  for (const Case &each : kCases) {
    SCOPED_TRACE(std::to_string(each.start) + "-" + std::to_string(each.end) + " " + each.text);
    setText(0, "one\ntwo\nthree");
    KrAutoValue<__KrString> text(KrTestUtf8String(each.text));
    ASSERT_TRUE(field->replaceRange(0, each.start, each.end, text.get(), false, kKrParagraphDeletePlain));
    EXPECT_EQ(TextsOf(field->getParagraphs()), each.paragraphs);
    expectShownParagraphsOpen();
  }
  // The entry of the card holds the edited ring once the field closes.
  field->close();
  // This is the result of the table's last row, so a row added at the end changes what is expected
  // here.
  EXPECT_EQ(textsOf(cards[0]->getId()), (Texts{"one", "t-wo", "three"}));
}

TEST_F(FieldTextTest, ARingReplacesARangeJoiningItsEnds) {
  setText(0, "one\ntwo");
  field->open();
  // The range is the "n" of "one": "X" joins the "o" before it and "Y" the "e" after it, while
  // "two" stays. The ring passes to the field and is not deleted by the test.
  ASSERT_TRUE(field->replaceWithParagraphs(Ring({"X", "Y"}), 0, 1, 2, false));
  EXPECT_EQ(TextsOf(field->getParagraphs()), (Texts{"oX", "Ye", "two"}));
  expectShownParagraphsOpen();
  ASSERT_TRUE(field->setParagraphs(Ring({"new"}), 0, false));
  EXPECT_EQ(TextsOf(field->getParagraphs()), (Texts{"new"}));
  expectShownParagraphsOpen();
}

TEST_F(FieldTextTest, RangesCopyAndReadClampedToTheText) {
  setText(0, "one\ntwo\nthree");
  field->open();
  struct Case {
    int32_t start, end;
    Texts copies;
    const char *text;
  };
  // The range 3 to 4 covers only a separator, which copies as two empty paragraphs and reads as
  // one line feed. An empty range, or one wholly past the end, still gives a ring of one empty
  // paragraph, not null.
  const Case kCases[] = {
      {2, 10, {"e", "two", "th"}, "e\ntwo\nth"},
      {5, 100, {"wo", "three"}, "wo\nthree"},
      {3, 4, {"", ""}, "\n"},
      {1, 1, {""}, ""},
      {50, 60, {""}, ""},
  };
  for (const Case &each : kCases) {
    SCOPED_TRACE(std::to_string(each.start) + "-" + std::to_string(each.end));
    KrParagraph *copies = field->copyParagraphRange(each.start, each.end);
    EXPECT_EQ(TextsOf(copies), each.copies);
    // The copies belong to the caller, not to the field.
    KrParagraphRingDelete(copies);
    EXPECT_EQ(textOf(each.start, each.end), each.text);
  }
}

TEST_F(FieldTextTest, EditsOfACardNotShownLeaveTheShownTextAlone) {
  setText(0, "shown");
  field->open();
  // Kept to compare the pointer itself: the edits below must not even rebuild the shown ring,
  // which equal text alone would not prove.
  KrParagraph *shown = field->getParagraphs();
  const uint32_t other = cards[1]->getId();
  setText(other, "x\ny");
  KrAutoValue<__KrString> bang(KrTestUtf8String("!"));
  // In "x\ny" the range 1 to 3 takes the separator and the "y", so the two paragraphs become the
  // single "x!".
  ASSERT_TRUE(field->replaceRange(other, 1, 3, bang.get(), false, kKrParagraphDeletePlain));
  EXPECT_EQ(field->getParagraphs(), shown);
  EXPECT_EQ(TextsOf(shown), (Texts{"shown"}));
  EXPECT_EQ(textsOf(other), (Texts{"x!"}));
  // Shown on the other card, the field has that card's text.
  field->close();
  // The shown card is changed while the field is closed, because it is opening that brings in the
  // paragraphs of that card.
  stack->shown = cards[1];
  field->open();
  EXPECT_EQ(TextsOf(field->getParagraphs()), (Texts{"x!"}));
}

TEST_F(FieldTextTest, SharedTextIsKeptUnderCardIdZeroWhateverTheCard) {
  field->setFlag(true, kKrFieldFlagSharedText);
  // Each card's text overwrites that of the card before. The ring must still hold a single entry
  // with id 0, although the text was set with the id of a real card.
  for (KrCard *each : cards) {
    SCOPED_TRACE(each->getId());
    setText(each->getId(), each == cards[0] ? "first" : "second");
    KrCardData *ring = field->getCardDataRing();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isAlone());
    EXPECT_EQ(ring->getId(), 0u);
    EXPECT_EQ(TextsOf(ring->getParagraphs()), (Texts{each == cards[0] ? "first" : "second"}));
  }
}

TEST_F(FieldTextTest, ParagraphTopsFollowTheHeightsAndTheScroll) {
  setText(0, "one\ntwo\nthree\nfour");
  // Natural line heights, which the fixture's text engine makes 0: heights of
  // 10, 20, 30 and 40 from the space above each paragraph alone.
  field->setFlag(false, kKrFieldFlagFixedLineHeight);
  field->open();
  KrParagraph *first = field->getParagraphs();
  std::vector<KrParagraph *> shown;
  // The empty check lets the loop enter at the first paragraph, which is also where the ring ends.
  // The push comes before the spacing is set, so the size counts from 1 and gives 10, 20, 30 and
  // 40.
  for (KrParagraph *paragraph = first; shown.empty() || paragraph != first; paragraph = paragraph->next()) {
    shown.push_back(paragraph);
    ASSERT_TRUE(paragraph->setSpaceAbove(int16_t(10 * shown.size()), true));
  }
  // The spacing was changed after the field was opened, so the layout is brought up to date before
  // positions are read.
  field->recomputeLayout(true);
  const int32_t top = field->getTopMargin();
  // Each top is the sum of the heights above it: 10, 10 + 20 and 10 + 20 + 30.
  const int32_t kTops[] = {0, 10, 30, 60};
  for (size_t index = 0; index < shown.size(); ++index) EXPECT_EQ(field->paragraphTop(shown[index]), top + kTops[index]);
  // Pairs of a height and the index expected there. A height on a boundary belongs to the upper
  // paragraph: 10 still gives 0, and 11 gives 4, the start of "two". Below the last paragraph, 101
  // gives 19, the length of the whole text with its four separators.
  const int32_t kIndices[][2] = {{1, 0}, {10, 0}, {11, 4}, {30, 4}, {31, 8}, {99, 14}, {101, 19}};
  for (const auto &each : kIndices) EXPECT_EQ(field->indexAtHeight(each[0]), each[1]) << each[0];
  // Scrolled, the tops move up by the scroll.
  field->vScroll(5, false);
  EXPECT_EQ(field->paragraphTop(shown[3]), top + 60 - 5);
  EXPECT_EQ(field->paragraphTop(first), top - 5);
}

}  // namespace
