// The paragraph cursor over text alone: moving the focus by characters
// (surrogate pairs, combining marks), words (ICU's word breaks), sentences
// and to the ends with the edge codes, deleting by the same units, and the
// selection state.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/objects/font.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "foundation/locale.h"

namespace {

// KrBasicLocale is a global, so each test sets it before its body and clears it afterwards, and no
// test inherits a locale left by another.
class ParagraphCursorTest : public KrFoundationTest {
 protected:
  void SetUp() override { KrBasicLocale = kKrDefaultLocale; }
  void TearDown() override {
    KrBasicLocale = nullptr;
    KrFoundationTest::TearDown();
  }
  // Default settings handed to moveFocus throughout. The cases rely on none of its members being
  // changed.
  KrParagraphFieldSettings field;
};

// U+1F600 (two code units), e with a combining acute (two code points, one
// character), and a precomposed e-acute.
#define KR_SMILE "\xF0\x9F\x98\x80"
// Three UTF-8 bytes but two UTF-16 units, so the offset just past it is 2. The neighbouring text
// has to stay in a literal of its own: written as "\x81b", the b would be read as another hex
// digit of the escape.
#define KR_E_COMBINING "e\xCC\x81"
// Two UTF-8 bytes but a single UTF-16 unit, so the offset just past it is 1.
#define KR_E_ACUTE "\xC3\xA9"

// Each row makes one move in a fresh paragraph and checks both where the focus lands and the code
// returned, so a move that stays put for the wrong reason still shows.
TEST_F(ParagraphCursorTest, MoveFocusByEachUnitAndReportTheEdges) {
  struct Case {
    const char *text;
    // Counted in UTF-16 units, not bytes or characters. In a, smile, b the smile covers 1 to 3, so
    // a step forward from 1 lands on 3 and never on 2, inside the pair.
    int32_t focus;
    uint32_t kind;
    int32_t expected_focus;
    // 0 unless the move was stopped at an edge; then a move kind that names the edge. Left, right
    // and word moves report the plain previous or next character kind, sentence moves and moves to
    // the start or end report their own, and the quiet kinds give 0 even at the edge.
    uint32_t expected_code;
  };
  // In "one two" a move back from 5 stops at 4, the start of the word, while one forward from 3
  // passes the space and stops at 7, the end of the next word. Three spaces alone still count as a
  // move, from 3 to 0 with code 0, though there is no word to find. The last row passes a bare 99
  // as the kind and expects neither a move nor a code.
  const Case kCases[] = {
      {"a" KR_SMILE "b", 1, kKrParagraphMoveNextCharacter, 3, 0},
      {"a" KR_SMILE "b", 3, kKrParagraphMovePreviousCharacter, 1, 0},
      {KR_E_COMBINING "x", 0, kKrParagraphMoveNextCharacter, 2, 0},
      {KR_E_COMBINING "x", 2, kKrParagraphMovePreviousCharacter, 0, 0},
      {KR_E_COMBINING, 2, kKrParagraphMoveRight, 2, kKrParagraphMoveNextCharacter},
      {"ab", 2, kKrParagraphMoveNextCharacter, 2, kKrParagraphMoveNextCharacter},
      {"ab", 0, kKrParagraphMovePreviousCharacter, 0, kKrParagraphMovePreviousCharacter},
      {"ab", 0, kKrParagraphMoveLeft, 0, kKrParagraphMovePreviousCharacter},
      {"ab", 1, kKrParagraphMoveLeft, 0, 0},
      {"ab", 1, kKrParagraphMoveRight, 2, 0},
      // Words end where ICU's word iterator ends them, white space passed.
      {"one two", 7, kKrParagraphMovePreviousWord, 4, 0},
      {"one two", 5, kKrParagraphMovePreviousWord, 4, 0},
      {"one two", 4, kKrParagraphMovePreviousWord, 0, 0},
      {"one   two", 6, kKrParagraphMovePreviousWord, 0, 0},
      {"one two", 1, kKrParagraphMoveLeftWord, 0, 0},
      {"one two", 0, kKrParagraphMovePreviousWord, 0, kKrParagraphMovePreviousCharacter},
      {"   ", 3, kKrParagraphMovePreviousWord, 0, 0},
      {"one two", 0, kKrParagraphMoveNextWord, 3, 0},
      {"one two", 2, kKrParagraphMoveNextWord, 3, 0},
      {"one two", 3, kKrParagraphMoveNextWord, 7, 0},
      {"one   two", 3, kKrParagraphMoveRightWord, 9, 0},
      {"one two", 7, kKrParagraphMoveNextWord, 7, kKrParagraphMoveNextCharacter},
      {"one two", 7, kKrParagraphMoveRightWord, 7, kKrParagraphMoveNextCharacter},
      {"x  ", 1, kKrParagraphMoveNextWord, 3, 0},
      {KR_SMILE KR_SMILE, 0, kKrParagraphMoveNextWord, 2, 0},
      {"one two", 3, kKrParagraphMoveStart, 0, 0},
      {"one two", 0, kKrParagraphMoveStart, 0, kKrParagraphMoveStart},
      {"one two", 3, kKrParagraphMoveEnd, 7, 0},
      {"one two", 7, kKrParagraphMoveEnd, 7, kKrParagraphMoveEnd},
      {"one two", 0, kKrParagraphMoveStartQuietly, 0, 0},
      {"one two", 7, kKrParagraphMoveEndQuietly, 7, 0},
      // Sentences: back to the start of the sentence, over the spaces that
      // end the one before it; forward to the next boundary.
      {"One. Two.", 7, kKrParagraphMovePreviousSentence, 5, 0},
      {"One. Two.", 5, kKrParagraphMovePreviousSentence, 0, 0},
      {"One. Two.", 0, kKrParagraphMovePreviousSentence, 0, kKrParagraphMovePreviousSentence},
      {"One. Two.", 0, kKrParagraphMoveNextSentence, 5, 0},
      {"One. Two.", 5, kKrParagraphMoveNextSentence, 9, 0},
      {"One. Two.", 9, kKrParagraphMoveNextSentence, 9, kKrParagraphMoveNextSentence},
      {"  One.", 1, kKrParagraphMovePreviousSentence, 0, 0},
      {"", 0, kKrParagraphMoveNextCharacter, 0, kKrParagraphMoveNextCharacter},
      {"", 0, kKrParagraphMoveEnd, 0, kKrParagraphMoveEnd},
      {"ab", 1, 99, 1, 0},
  };
  for (const Case &item : kCases) {
    KrParagraph *paragraph = KrTestMakeParagraph(item.text);
    paragraph->setFocus(item.focus);
    EXPECT_EQ(paragraph->moveFocus(field, item.kind, true), item.expected_code)
        << item.text << " from " << item.focus << " by " << item.kind;
    EXPECT_EQ(paragraph->getFocus(), item.expected_focus) << item.text << " from " << item.focus << " by " << item.kind;
    delete paragraph;
  }
}

TEST_F(ParagraphCursorTest, MovingSetsTheAffinityAndTheDirection) {
  KrParagraph *paragraph = KrTestMakeParagraph("abc");
  paragraph->setFocus(1);
  // The focus goes from 1 to 2 here and from 2 to 0 in the word move below; the affinity follows
  // the direction, 1 after going forward and 0 after going back.
  EXPECT_EQ(paragraph->moveFocus(field, kKrParagraphMoveNextCharacter, true), 0u);
  EXPECT_EQ(paragraph->getCursorAffinity(), 1);
  EXPECT_EQ(paragraph->moveFocus(field, kKrParagraphMovePreviousWord, true), 0u);
  EXPECT_EQ(paragraph->getCursorAffinity(), 0);
  // Left in left-to-right text goes back in the text; right in
  // right-to-left text does too.
  paragraph->setFocus(2);
  // Goes from 2 to 1. The focus had to be set again first, because from 0 this move would return
  // an edge code.
  EXPECT_EQ(paragraph->moveFocus(field, kKrParagraphMoveLeft, true), 0u);
  EXPECT_EQ(paragraph->getMoveDirection(), 1);
  EXPECT_EQ(paragraph->moveFocus(field, kKrParagraphMoveRight, true), 0u);
  EXPECT_EQ(paragraph->getMoveDirection(), 0);
  // An odd bidi level means right-to-left. The focus is at 2, where a step either way would return
  // 0, so the direction check is what tells them apart.
  paragraph->getBlocks()->setBidiLevel(1);
  EXPECT_EQ(paragraph->moveFocus(field, kKrParagraphMoveRight, true), 0u);
  EXPECT_EQ(paragraph->getMoveDirection(), 1);
  delete paragraph;
}

TEST_F(ParagraphCursorTest, DeleteByUnit) {
  struct Case {
    const char *paragraph;
    int32_t focus;
    uint32_t kind;
    // 0 on success, -1 when there is nothing before the focus and 1 when there is nothing after
    // it. Deleting to the end is the exception: at the end it returns 0 and removes nothing.
    int32_t expected_result;
    // The remaining blocks in the fixture's notation, so the styles are checked as well as the
    // text. Deleting to the end from 1 in "ab:b|cd" leaves "a:b": the bold block is shortened and
    // the emptied plain one is gone.
    const char *expected;
    int32_t expected_focus;
    const char *expected_removed;  // null when nothing was removed
  };
  // Taking the accent off a precomposed letter leaves the length as it was, so the focus stays at
  // 1. With the combining form the text shrinks by a unit and the focus goes from 2 to 1.
  const Case kCases[] = {
      {"a" KR_SMILE "b", 3, kKrParagraphDeletePreviousCharacter, 0, "ab", 1, KR_SMILE},
      {KR_E_COMBINING "x", 2, kKrParagraphDeletePreviousCharacter, 0, "x", 0, KR_E_COMBINING},
      {"ab", 0, kKrParagraphDeletePreviousCharacter, -1, "ab", 0, nullptr},
      {"ab", 2, kKrParagraphDeleteNextCharacter, 1, "ab", 2, nullptr},
      {"a" KR_SMILE "b", 1, kKrParagraphDeleteNextCharacter, 0, "ab", 1, KR_SMILE},
      // A precomposed letter loses its accent alone; then the letter goes.
      {KR_E_ACUTE, 1, kKrParagraphDeletePreviousCodepoint, 0, "e", 1, "\xCC\x81"},
      {"x" KR_E_ACUTE ":b|z", 2, kKrParagraphDeletePreviousCodepoint, 0, "xe:b|z", 2, "\xCC\x81"},
      {"e", 1, kKrParagraphDeletePreviousCodepoint, 0, "", 0, "e"},
      {KR_E_COMBINING, 2, kKrParagraphDeletePreviousCodepoint, 0, "e", 1, "\xCC\x81"},
      {"ab", 0, kKrParagraphDeletePreviousCodepoint, -1, "ab", 0, nullptr},
      {"one two  ", 9, kKrParagraphDeletePreviousWord, 0, "one ", 4, "two  "},
      {"one two", 4, kKrParagraphDeletePreviousWord, 0, "two", 0, "one "},
      {"one two", 0, kKrParagraphDeletePreviousWord, -1, "one two", 0, nullptr},
      {"one two", 3, kKrParagraphDeleteNextWord, 0, "one", 3, " two"},
      {"one two", 0, kKrParagraphDeleteNextWord, 0, " two", 0, "one"},
      {"one two", 7, kKrParagraphDeleteNextWord, 1, "one two", 7, nullptr},
      {"ab:b|cd", 3, kKrParagraphDeletePreviousCharacter, 0, "ab:b|d", 2, "c"},
      {"ab:b|cd", 1, kKrParagraphDeleteToEnd, 0, "a:b", 1, "bcd"},
      {"ab", 2, kKrParagraphDeleteToEnd, 0, "ab", 2, nullptr},
  };
  for (const Case &item : kCases) {
    KrParagraph *paragraph = KrTestMakeParagraph(item.paragraph);
    paragraph->setFocus(item.focus);
    // Starts out null so that the rows which remove nothing can check that it is still null.
    KrParagraph *removed = nullptr;
    EXPECT_EQ(paragraph->deleteByUnit(item.kind, removed), item.expected_result) << item.paragraph << " " << item.kind;
    // KrTestDescribe also checks that the blocks follow one another without gaps and end at the
    // text's length, so each row tests the block list after the deletion too.
    EXPECT_EQ(KrTestDescribe(paragraph), item.expected) << item.paragraph << " " << item.kind;
    EXPECT_EQ(paragraph->getFocus(), item.expected_focus) << item.paragraph << " " << item.kind;
    if (item.expected_removed == nullptr) {
      EXPECT_EQ(removed, nullptr) << item.paragraph << " " << item.kind;
    } else if (removed != nullptr) {
      // Compares the removed text only; the styles of the removed blocks are not looked at.
      EXPECT_EQ(KrTestUtf8(removed->getText(), KrRange{0, uint32_t(removed->getLength())}), item.expected_removed)
          << item.paragraph << " " << item.kind;
    } else {
      // Reports the missing result without dereferencing null, and the loop goes on to the next
      // row.
      ADD_FAILURE() << "nothing removed from " << item.paragraph << " by " << item.kind;
    }
    // The removed paragraph belongs to the caller. It may be null here, which delete accepts.
    delete removed;
    delete paragraph;
  }
}

TEST_F(ParagraphCursorTest, SelectionStateAndAnchor) {
  KrParagraph *paragraph = KrTestMakeParagraph("hello world");
  // Neither value is a possible index, so the checks below pass only if getSelection writes both.
  // With no selection it gives the focus twice.
  int32_t start = -1, end = -1;
  paragraph->setFocus(4);
  EXPECT_FALSE(paragraph->hasSelection());
  paragraph->getSelection(start, end);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 4);

  paragraph->setSelection(2, 7, false, false);
  EXPECT_TRUE(paragraph->hasSelection());
  paragraph->getSelection(start, end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 7);
  // The focus sits at the end of the selection and the anchor at its start; swapAnchor moves the
  // anchor to the other end, and a second call brings it back.
  EXPECT_EQ(paragraph->getFocus(), 7);
  EXPECT_EQ(paragraph->getSelectionAnchor(), 2);
  paragraph->swapAnchor();
  EXPECT_EQ(paragraph->getSelectionAnchor(), 7);
  paragraph->swapAnchor();
  EXPECT_EQ(paragraph->getSelectionAnchor(), 2);

  // An unset end keeps the focus where it was.
  paragraph->setSelection(kKrParagraphUnsetIndex, kKrParagraphUnsetIndex, true, false);
  EXPECT_EQ(paragraph->getFocus(), 7);
  EXPECT_TRUE(paragraph->hasSelection());

  paragraph->selectAll(true);
  EXPECT_TRUE(paragraph->hasSelection());
  paragraph->getSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 11);
  // Passing false drops the selection, and its start goes back to the unset index rather than to
  // 0.
  paragraph->selectAll(false);
  EXPECT_FALSE(paragraph->hasSelection());
  EXPECT_EQ(paragraph->getSelectionStart(), kKrParagraphUnsetIndex);
  delete paragraph;
}

TEST_F(ParagraphCursorTest, AttributesAtAnIndexAndLinkRuns) {
  KrParagraph *paragraph = KrTestMakeParagraph("ab|cd|ef|gh");
  __KrName *link = nullptr;
  __KrName *other = nullptr;
  ASSERT_TRUE(KrNameCreateWithNativeChars("here", 4, link));
  ASSERT_TRUE(KrNameCreateWithNativeChars("there", 5, other));
  KrBlock *blocks[4];
  blocks[0] = paragraph->getBlocks();
  // The four blocks cover 0 to 2, 2 to 4, 4 to 6 and 6 to 8; the indices below are read against
  // these bounds.
  for (int i = 1; i < 4; ++i) blocks[i] = blocks[i - 1]->next();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(blocks[i]->setFontStyle(kKrTextStylePlain | kKrTextStyleLink, true));
    // The first two blocks share one name and the third has another, so three adjacent link blocks
    // make two runs. The fourth stays without a link.
    EXPECT_TRUE(blocks[i]->setLinkText(i < 2 ? link : other));
  }
  EXPECT_EQ(paragraph->getLinkTextAt(1), link);
  // At a boundary the following block answers.
  EXPECT_EQ(paragraph->getLinkTextAt(4), other);
  EXPECT_EQ(paragraph->getLinkTextAt(7), nullptr);
  KrBlock *first = nullptr, *last = nullptr;
  // Started from the second block of the run, so the search has to go backwards to find the first.
  paragraph->findLinkRun(blocks[1], first, last);
  EXPECT_EQ(first, blocks[0]);
  EXPECT_EQ(last, blocks[1]);
  paragraph->findLinkRun(blocks[2], first, last);
  EXPECT_EQ(first, blocks[2]);
  EXPECT_EQ(last, blocks[2]);

  // Whole blocks are marked, not the exact range: 1 to 5 touches the first three blocks, so index
  // 0 counts as visited although it lies outside the range.
  paragraph->setVisited(1, 5, true);
  EXPECT_TRUE(paragraph->getVisitedAt(0));
  EXPECT_TRUE(paragraph->getVisitedAt(4));
  EXPECT_FALSE(paragraph->getVisitedAt(6));
  uint32_t value = 0;
  // The result says whether the blocks in the range agree, and value says on what. 0 to 6 agrees
  // on visited, 0 to 7 reaches into the unvisited last block and fails, and 6 to 8 agrees on the
  // flag being clear, so it returns true with value 0.
  EXPECT_TRUE(paragraph->hasSameFlag(kKrBlockFlagLinkVisited, 0, 6, value));
  EXPECT_EQ(value, kKrBlockFlagLinkVisited);
  EXPECT_FALSE(paragraph->hasSameFlag(kKrBlockFlagLinkVisited, 0, 7, value));
  EXPECT_TRUE(paragraph->hasSameFlag(kKrBlockFlagLinkVisited, 6, 8, value));
  EXPECT_EQ(value, 0u);
  KrValueRelease(link);
  KrValueRelease(other);
  delete paragraph;
}

TEST_F(ParagraphCursorTest, FlaggedRunsCountInCharacters) {
  // e with a combining acute is one character of two units; the flagged
  // runs cd and ef join.
  KrParagraph *paragraph = KrTestMakeParagraph(KR_E_COMBINING "b|cd|ef:b|gh|ij");
  KrBlock *block = paragraph->getBlocks();
  block->next()->setFlagged(true);
  block->next()->next()->setFlagged(true);
  // Flags ij and leaves gh between it and the first two flagged blocks, so a second range is
  // expected.
  block->next()->next()->next()->next()->setFlagged(true);
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  ASSERT_TRUE(paragraph->getFlaggedRanges(10, 0, paragraph->getLength(), ranges));
  // Both ends are inclusive, characters count from one, and the first argument is added. c is the
  // third character and f the sixth, giving 13 to 16; i and j are the ninth and tenth, giving 19
  // and 20.
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {{13, 16}, {19, 20}};
  EXPECT_EQ(ranges, expected);
  // Cut to the range asked for.
  ASSERT_TRUE(paragraph->getFlaggedRanges(0, 4, 9, ranges));
  // The bounds passed in are units, but the result still counts characters from the start of the
  // paragraph. Unit 4 is d, the fourth character, and f is the sixth. The end is exclusive, so ij,
  // which starts at unit 9, is left out.
  const std::vector<std::pair<uint32_t, uint32_t>> cut = {{4, 6}};
  // The vector still held the two earlier ranges, so this also shows that the call replaces its
  // contents rather than adding to them.
  EXPECT_EQ(ranges, cut);
  delete paragraph;
}

}  // namespace
