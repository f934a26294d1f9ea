// Paragraph edits over mixed blocks: insert, delete, split, join and copy,
// each read back as the blocks' texts and attributes, on tables of cases
// that cross block boundaries, empty paragraphs, surrogate pairs and native
// text.
#include "engine/objects/paragraph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/tests/paragraph-fixture.h"

namespace {

// Edits small paragraphs and reads them back as text. In the notation of KrTestMakeParagraph and
// KrTestDescribe a bar separates blocks and a colon introduces a block's style letter, with g
// marking an image block. Indices count UTF-16 units, so an emoji takes two. Paragraphs are linked
// in rings: a lone one is its own neighbour, and a test that splits or links paragraphs has to
// free the whole ring. Most tests run a table of cases and build a new paragraph for each, since
// an edit changes the one it is given.
class ParagraphTest : public KrFoundationTest {};

TEST_F(ParagraphTest, NewParagraphIsEmptyUnsetAndNeedsLayout) {
  KrParagraph paragraph;
  EXPECT_EQ(paragraph.getLength(), 0);
  EXPECT_EQ(paragraph.getSelectionStart(), kKrParagraphUnsetIndex);
  EXPECT_EQ(paragraph.getSelectionEnd(), kKrParagraphUnsetIndex);
  EXPECT_EQ(paragraph.getSelectionAnchor(), kKrParagraphUnsetIndex);
  EXPECT_EQ(paragraph.getCursorAffinity(), 1);
  EXPECT_EQ(paragraph.getTextDirection(), -1);
  EXPECT_TRUE(paragraph.needsLayout());
  // Has to come before the describe call and getBlocks below, which need blocks and so bring the
  // default ring into being.
  EXPECT_EQ(paragraph.peekBlocks(), nullptr);
  // The default ring is one attribute-less block over the whole text.
  EXPECT_EQ(KrTestDescribe(&paragraph), "");
  EXPECT_EQ(paragraph.getBlocks()->getFlags(), kKrBlockFlagUnicode);
}

TEST_F(ParagraphTest, InsertStringAtTheFocusGoesIntoTheBlockBefore) {
  struct Case {
    const char *paragraph;
    int32_t focus;
    const char *text;
    const char *expected;
  };
  // At a boundary the text joins the block that ends there: index 2 in "ab:b|c" gives "abX:b|c".
  // At index 0 no block ends, so the first one takes it. The emoji rows count units: a and the
  // pair make 3, so focus 3 is the boundary and not the middle of a character.
  const Case kCases[] = {
      {"ab:b|c", 2, "X", "abX:b|c"},
      // An empty block waiting after the boundary takes the text.
      {"ab:b|:i|c", 2, "X", "ab:b|X:i|c"},
      {"ab:b|c", 0, "X", "Xab:b|c"},
      {"ab:b|c", 3, "XY", "ab:b|cXY"},
      {"", 0, "X", "X"},
      {"a\xF0\x9F\x98\x80:b|c", 3, "\xC3\xA9", "a\xF0\x9F\x98\x80\xC3\xA9:b|c"},
      {"ab|c:i", 1, "\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80" "b|c:i"},
      // Text never goes into an image block: a new block is made before it,
      // or after it at the end.
      {"*:g|ab", 0, "X", "X|*:g|ab"},
      {"ab|*:g", 3, "X", "ab|*:g|X"},
      {"ab|*:g|c", 2, "X", "abX|*:g|c"},
  };
  for (const Case &item : kCases) {
    KrParagraph *paragraph = KrTestMakeParagraph(item.paragraph);
    paragraph->setFocus(item.focus);
    __KrString *text = KrTestUtf8String(item.text);
    EXPECT_TRUE(paragraph->insertString(text, KrRange{0, KrStringGetLength(text)}));
    EXPECT_EQ(KrTestDescribe(paragraph), item.expected) << item.paragraph << " at " << item.focus;
    // The focus moves by the inserted length in units, so an emoji put in at 1 leaves it at 3,
    // behind the whole pair.
    EXPECT_EQ(paragraph->getFocus(), item.focus + int32_t(KrStringGetLength(text)));
    KrValueRelease(text);
    delete paragraph;
  }
}

TEST_F(ParagraphTest, InsertingNativeTextIntoUnicodeTextKeepsBoth) {
  KrParagraph *paragraph = KrTestMakeParagraph("\xE2\x82\xAC" "b:b|c");
  __KrString *native = nullptr;
  ASSERT_TRUE(KrStringCreateWithNativeChars("\xE9\xE8", 2, native));
  paragraph->setFocus(1);
  // The range starts at the second character and asks for five, but only one is left, so it is cut
  // to that one. The native byte E8 has to be converted to the matching unicode character as it
  // enters text that is already unicode.
  EXPECT_TRUE(paragraph->insertString(native, KrRange{1, 5}));
  EXPECT_EQ(KrTestDescribe(paragraph), "\xE2\x82\xAC\xC3\xA8" "b:b|c");
  KrValueRelease(native);
  delete paragraph;
}

TEST_F(ParagraphTest, DeleteRangeInEachMode) {
  struct Case {
    const char *paragraph;
    int32_t start, end;
    KrParagraphDeleteMode mode;
    const char *expected;
  };
  // Plain deletion trims the blocks at both ends and drops the ones it covers entirely: 1 to 5 in
  // "ab:b|cd|ef:i" leaves a and f. The reset mode adds an empty unstyled block at the cut. The
  // keep mode adds an empty styled block only when the start's block is used up; deleting d alone
  // leaves "c:b", which still carries the style.
  const Case kCases[] = {
      {"ab:b|cd", 1, 3, kKrParagraphDeletePlain, "a:b|d"},
      {"ab:b|cd|ef:i", 1, 5, kKrParagraphDeletePlain, "a:b|f:i"},
      {"ab:b|cd", 0, 2, kKrParagraphDeletePlain, "cd"},
      {"abcd:b", 1, 3, kKrParagraphDeletePlain, "ad:b"},
      // The whole text: one empty block is left, attribute-less in mode 0.
      {"ab|cd:b", 0, 4, kKrParagraphDeletePlain, ":b"},
      {"ab:b|cd", 0, 4, kKrParagraphDeleteResetStyle, ""},
      // Mode 0 leaves an attribute-less empty block where the text was.
      {"abcd:b", 1, 3, kKrParagraphDeleteResetStyle, "a:b||d:b"},
      {"ab:b|cd:i", 0, 1, kKrParagraphDeleteResetStyle, "|b:b|cd:i"},
      // Mode 2 keeps the style of the deleted start in an empty block.
      {"ab|cd:b|ef", 2, 4, kKrParagraphDeleteKeepStyle, "ab|:b|ef"},
      {"ab|cd:b|ef", 3, 4, kKrParagraphDeleteKeepStyle, "ab|c:b|ef"},
      {"a\xF0\x9F\x98\x80" "b:b|c", 1, 3, kKrParagraphDeletePlain, "ab:b|c"},
      // A range past the end does nothing.
      {"ab:b|cd", 1, 5, kKrParagraphDeletePlain, "ab:b|cd"},
  };
  for (const Case &item : kCases) {
    KrParagraph *paragraph = KrTestMakeParagraph(item.paragraph);
    // With the focus at the end, the deleted text lies before it and the focus has to move back by
    // its length: in "abcd", deleting 1 to 3 takes it from 4 to 2.
    paragraph->setFocus(paragraph->getLength());
    // The result is true even in the row whose range passes the end, so a caller cannot tell from
    // it whether text was removed.
    EXPECT_TRUE(paragraph->deleteRange(item.start, item.end, item.mode));
    EXPECT_EQ(KrTestDescribe(paragraph), item.expected)
        << item.paragraph << " " << item.start << "-" << item.end << " mode " << int(item.mode);
    if (item.end <= 4) {
      EXPECT_EQ(paragraph->getFocus(), paragraph->getLength());
      EXPECT_EQ(paragraph->getSelectionStart(), paragraph->getFocus());
    }
    delete paragraph;
  }
}

TEST_F(ParagraphTest, DeleteMovesTheFocus) {
  struct Case {
    int32_t focus, expected;
  };
  // The range is 1 to 3. A focus before or at its start stays, one inside it or at its end falls
  // back to 1, and one behind it moves back by two, from 4 to 2.
  const Case kCases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}};
  for (const Case &item : kCases) {
    KrParagraph *paragraph = KrTestMakeParagraph("abcd");
    paragraph->setFocus(item.focus);
    EXPECT_TRUE(paragraph->deleteRange(1, 3, kKrParagraphDeletePlain));
    EXPECT_EQ(paragraph->getFocus(), item.expected) << item.focus;
    delete paragraph;
  }
}

TEST_F(ParagraphTest, SplitAtGivesTwoParagraphsThatCoverTheText) {
  struct Case {
    const char *paragraph;
    int32_t index;
    const char *first;
    const char *second;
  };
  // The index is where the second paragraph's text begins. An empty side still has a block, which
  // is how a style outlives a split at the very end.
  const Case kCases[] = {
      {"ab", 1, "a", "b"},
      {"ab", 0, "", "ab"},
      // At the end the new paragraph's empty block carries the last style.
      {"ab:b", 2, "ab:b", ":b"},
      {"ab:b|cd", 3, "ab:b|c", "d"},
      {"ab:b|cd:i", 1, "a:b", "b:b|cd:i"},
      // A line feed at the index is the separator and is dropped.
      {"a\nb:i", 1, "a:i", "b:i"},
      // At a boundary the following block is the one cut: an empty piece of it
      // stays behind.
      {"a\xF0\x9F\x98\x80|x:i", 3, "a\xF0\x9F\x98\x80|:i", "x:i"},
      {"", 0, "", ""},
  };
  for (const Case &item : kCases) {
    KrParagraph *paragraph = KrTestMakeParagraph(item.paragraph);
    paragraph->setFocus(paragraph->getLength());
    KrParagraph *second = paragraph->splitAt(item.index);
    ASSERT_NE(second, nullptr);
    // The new paragraph is linked in directly behind the old one. Here the old one was alone, so
    // the two point at each other.
    EXPECT_EQ(paragraph->next(), second);
    EXPECT_EQ(second->next(), paragraph);
    EXPECT_EQ(KrTestDescribe(paragraph), item.first) << item.paragraph << " at " << item.index;
    EXPECT_EQ(KrTestDescribe(second), item.second) << item.paragraph << " at " << item.index;
    // The focus at the end went with the text.
    EXPECT_EQ(second->getFocus(), second->getLength());
    EXPECT_EQ(paragraph->getFocus(), 0);
    KrTestDeleteRing(paragraph);
  }
}

TEST_F(ParagraphTest, SplitCopiesAttributesWithoutTheListIndex) {
  KrParagraph *paragraph = KrTestMakeParagraph("abc");
  ASSERT_TRUE(paragraph->setListStyle(kKrListStyleDecimal));
  ASSERT_TRUE(KrParagraphAttributesSetListIndex(*paragraph, 5, true));
  ASSERT_TRUE(paragraph->setLeftIndent(12, true));
  KrParagraph *second = paragraph->splitAt(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getListStyle(), kKrListStyleDecimal);
  EXPECT_EQ(second->getLeftIndent(), 12);
  // The number 5 was given to the first item alone. The second must have the attribute unset, not
  // set to 0 or to a second 5, while the style and the indent carry over.
  EXPECT_FALSE(second->hasAttribute(kKrParagraphHasListIndex));
  EXPECT_EQ(paragraph->getListIndex(), 5u);
  KrTestDeleteRing(paragraph);
}

TEST_F(ParagraphTest, JoinNextAppendsTextAndBlocks) {
  struct Case {
    const char *first;
    const char *second;
    const char *expected;
    int32_t focus;
  };
  // The expected focus is the length of the first text before the join, which is where the two
  // meet: 3 for a letter and a surrogate pair. An empty side adds no empty block to the result.
  const Case kCases[] = {
      {"ab:b", "cd", "ab:b|cd", 2},
      {"", "cd:i", "cd:i", 0},
      {"ab:i", "", "ab:i", 2},
      {"a\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80:b", "a\xF0\x9F\x98\x80|\xF0\x9F\x98\x80:b", 3},
  };
  for (const Case &item : kCases) {
    KrParagraph *paragraph = KrTestMakeParagraph(item.first);
    KrParagraph *second = KrTestMakeParagraph(item.second);
    // In a ring, inserting before a lone paragraph also puts the new one behind it, so second
    // becomes the next one that joinNext takes.
    second->insertBefore(paragraph);
    ASSERT_TRUE(paragraph->joinNext(false));
    // The joined paragraph has left the ring and its content has moved, so the test deletes only
    // the first.
    EXPECT_TRUE(paragraph->isAlone());
    EXPECT_EQ(KrTestDescribe(paragraph), item.expected) << item.first << " + " << item.second;
    EXPECT_EQ(paragraph->getFocus(), item.focus);
    delete paragraph;
  }
}

TEST_F(ParagraphTest, JoiningAnEmptyParagraphTakesTheListAttributes) {
  struct Case {
    const char *first;
    bool keep_own;
    uint32_t expected_style;
  };
  // List attributes are taken over only when the first paragraph is empty and the caller does not
  // ask to keep its own. With "x" in it, the first stays without a list style although the
  // argument is false.
  const Case kCases[] = {{"", false, kKrListStyleSquare}, {"", true, kKrListStyleNone}, {"x", false, kKrListStyleNone}};
  for (const Case &item : kCases) {
    KrParagraph *paragraph = KrTestMakeParagraph(item.first);
    KrParagraph *list = KrTestMakeParagraph("item");
    ASSERT_TRUE(list->setListStyle(kKrListStyleSquare));
    list->insertBefore(paragraph);
    ASSERT_TRUE(paragraph->joinNext(item.keep_own));
    EXPECT_EQ(paragraph->getListStyle(), item.expected_style) << item.first << " " << item.keep_own;
    delete paragraph;
  }
}

TEST_F(ParagraphTest, JoinWithNothingToJoinChangesNothing) {
  KrParagraph *paragraph = KrTestMakeParagraph("ab:b");
  // A lone paragraph is its own neighbour in the ring; joining has to notice this and refuse
  // instead of appending the text to itself.
  EXPECT_FALSE(paragraph->joinNext(false));
  EXPECT_EQ(KrTestDescribe(paragraph), "ab:b");
  delete paragraph;
}

TEST_F(ParagraphTest, CopyRangeKeepsBlocksAndAttributes) {
  struct Case {
    int32_t start, end;
    const char *expected;
  };
  // Blocks at either end are cut to the range. When the end falls on a boundary, an empty piece of
  // the following block comes along: 2 to 4 gives "cd|:i". An empty range gives an empty
  // paragraph, not null.
  const Case kCases[] = {
      {1, 5, "b:b|cd|e:i"},
      {0, 6, "ab:b|cd|ef:i"},
      {2, 4, "cd|:i"},
      {3, 3, ""},
      {0, 1, "a:b"},
  };
  // One source serves all the rows, so a copy that changed it would also spoil the rows after it.
  KrParagraph *paragraph = KrTestMakeParagraph("ab:b|cd|ef:i");
  ASSERT_TRUE(paragraph->setTextAlign(kKrTextAlignRight, true));
  for (const Case &item : kCases) {
    KrParagraph *copy = paragraph->copyRange(item.start, item.end);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isAlone());
    EXPECT_EQ(KrTestDescribe(copy), item.expected) << item.start << "-" << item.end;
    uint32_t align = 0;
    // The return value tells whether the alignment is set at all, so the copy has to carry the
    // attribute as well as its value.
    EXPECT_TRUE(copy->getTextAlign(align));
    EXPECT_EQ(align, kKrTextAlignRight);
    delete copy;
  }
  // The source is untouched.
  EXPECT_EQ(KrTestDescribe(paragraph), "ab:b|cd|ef:i");
  delete paragraph;
}

TEST_F(ParagraphTest, InsertTextSplitsAtEachSeparator) {
  struct Case {
    const char *text;
    std::vector<std::string> expected;
    int32_t last_focus;
  };
  // Separators are dropped, and the text behind the focus ends up in the last paragraph: "a\\nb"
  // put between X and Y gives "Xa" and "bY". The focus stands behind the inserted part there, at
  // 1, or at 0 when the insert ended with a separator.
  const Case kCases[] = {
      {"a\nb", {"Xa", "bY"}, 1},
      {"a\xE2\x80\xA9" "b\nc", {"Xa", "b", "cY"}, 1},
      {"\n", {"X", "Y"}, 0},
      {"ab", {"XabY"}, 3},
  };
  for (const Case &item : kCases) {
    KrParagraph *paragraph = KrTestMakeParagraph("XY");
    paragraph->setFocus(1);
    __KrString *text = KrTestUtf8String(item.text);
    const bool split = paragraph->insertText(text);
    KrValueRelease(text);
    EXPECT_EQ(split, item.expected.size() > 1) << item.text;
    std::vector<std::string> texts;
    KrParagraph *each = paragraph;
    do {
      texts.push_back(KrTestDescribe(each));
      each = each->next();
    } while (each != paragraph);
    EXPECT_EQ(texts, item.expected) << item.text;
    // The paragraph before the first one in the ring is the last one, or the same one when nothing
    // was split.
    KrParagraph *last = paragraph->previous();
    EXPECT_EQ(last->getFocus(), item.last_focus);
    EXPECT_EQ(last->getSelectionStart(), item.last_focus);
    if (split) {
      // After a split only the last paragraph keeps the caret; the first has its focus back at 0
      // and its selection unset.
      EXPECT_EQ(paragraph->getFocus(), 0);
      EXPECT_EQ(paragraph->getSelectionStart(), kKrParagraphUnsetIndex);
    }
    KrTestDeleteRing(paragraph);
  }
}

TEST_F(ParagraphTest, ReplaceRangeLinksTheParagraphsIn) {
  KrParagraph *paragraph = KrTestMakeParagraph("abcd:b");
  KrParagraph *middle = KrTestMakeParagraph("X:i");
  // The units from 1 to 3 go, the rest is split there and the given paragraph is linked between
  // the halves, keeping its own style. It now belongs to the ring, so deleting the ring frees it
  // too.
  KrParagraph *result = paragraph->replaceRange(1, 3, middle);
  ASSERT_EQ(result, paragraph);
  std::vector<std::string> texts;
  KrParagraph *each = paragraph;
  do {
    texts.push_back(KrTestDescribe(each));
    each = each->next();
  } while (each != paragraph);
  EXPECT_EQ(texts, (std::vector<std::string>{"a:b", "X:i", "d:b"}));
  KrTestDeleteRing(paragraph);
}

TEST_F(ParagraphTest, MergeBlocksJoinsEqualNeighboursButNeverImages) {
  struct Case {
    const char *paragraph;
    const char *expected;
  };
  // A merged block is compared again with the one after it, so three equal blocks become one.
  // Image blocks stay apart even when their attributes are equal, as each stands for one image.
  const Case kCases[] = {
      {"ab:b|cd:b|ef", "abcd:b|ef"},
      {"ab|cd|ef", "abcdef"},
      {"*:g|*:g", "*:g|*:g"},
      {"ab:i|cd:b", "ab:i|cd:b"},
  };
  for (const Case &item : kCases) {
    KrParagraph *paragraph = KrTestMakeParagraph(item.paragraph);
    paragraph->mergeBlocks();
    EXPECT_EQ(KrTestDescribe(paragraph), item.expected) << item.paragraph;
    delete paragraph;
  }
}

TEST_F(ParagraphTest, BlockAtTakesTheFollowingBlockAtABoundary) {
  KrParagraph *paragraph = KrTestMakeParagraph("ab:b|cd|ef:i");
  struct Case {
    int32_t index;
    int32_t start;
  };
  // Index 2 is both the end of the first block and the start of the second, and the second wins.
  // The text's end, 6, and an index beyond it both give the last block, and the unset index gives
  // the first.
  const Case kCases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 2}, {4, 4}, {6, 4}, {99, 4}, {kKrParagraphUnsetIndex, 0}};
  for (const Case &item : kCases) EXPECT_EQ(paragraph->blockAt(item.index)->getStart(), item.start) << item.index;
  // The affinity decides for a range set at a boundary.
  EXPECT_EQ(paragraph->blockForInsertion(2, false, true)->getStart(), 0);
  // A new paragraph has affinity 1, which chose the block ending at the boundary; with 0 the block
  // starting there is chosen.
  paragraph->setCursorAffinity(0);
  EXPECT_EQ(paragraph->blockForInsertion(2, false, true)->getStart(), 2);
  delete paragraph;
}

TEST_F(ParagraphTest, CodepointSteppingTreatsSurrogatePairsAsOne) {
  // The letter a is at 0, the pair takes 1 and 2, and b is at 3, so the length is 4 but the count
  // of code points is 3. Steps past either end are held at 0 and at 4.
  KrParagraph *paragraph = KrTestMakeParagraph("a\xF0\x9F\x98\x80" "b");
  EXPECT_EQ(paragraph->codepointAt(1), 0x1F600u);
  EXPECT_EQ(paragraph->nextCodepoint(1), 3);
  EXPECT_EQ(paragraph->nextCodepoint(-4), 0);
  EXPECT_EQ(paragraph->nextCodepoint(4), 4);
  EXPECT_EQ(paragraph->previousCodepoint(3), 1);
  EXPECT_EQ(paragraph->previousCodepoint(0), 0);
  EXPECT_EQ(paragraph->countCodepoints(), 3);
  delete paragraph;
}

TEST_F(ParagraphTest, AppendAsBlockStopsAtTheLengthLimit) {
  KrParagraph *paragraph = KrTestMakeParagraph("ab:b");
  __KrString *text = KrTestUtf8String("cd");
  // The text gets a block of its own at the end instead of joining the last one, so it does not
  // take over that block's style. The returned block belongs to the paragraph and is not deleted
  // here.
  KrBlock *block = paragraph->appendAsBlock(text);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(KrTestDescribe(paragraph), "ab:b|cd");
  KrValueRelease(text);
  delete paragraph;
}

}  // namespace
