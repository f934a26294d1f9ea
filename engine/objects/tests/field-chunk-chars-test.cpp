// The write walk over a shown field: blocks cut at the chunk's edges and
// only the changed paragraphs' band redrawn for a colour, the whole field
// laid out again with the active field's selection kept for a font; a
// paragraph's range written alone; characters mapped to code units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/block.h"
#include "engine/objects/field-chunk-chars.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/runtime/interface.h"
#include "foundation/name.h"

namespace {

std::vector<KrRectangle> s_redraws;

bool operator==(const KrRectangle &a, const KrRectangle &b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// A 200 x 100 field at (10, 20) showing "zero" to "four" on the current card.
class FieldChunkCharsTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    s_redraws.clear();
    KrTheRedrawHooks.redraw_rect = [](KrControl *, KrRectangle rectangle) { s_redraws.push_back(rectangle); };
    KrTheRedrawHooks.redraw_all = [](KrControl *control) { s_redraws.push_back(control->getRectangle()); };
    stack = new KrProbe<KrStack>(&alive);
    stack->setParent(root);
    card = make<KrCard>();
    card->setId(stack->newObjectId());
    stack->insertCard(card);
    field = new KrProbe<KrField>(&alive);
    field->setId(stack->newObjectId());
    field->setRectangle({10, 20, 200, 100});
    stack->appendControl(field);
    field->setParent(card);
    setScript(field, KrNotingHandlers({}, {"scrollbarDrag"}).c_str());
    KrAutoValue<__KrString> text(KrTestUtf8String("zero\none\ntwo\nthree\nfour"));
    ASSERT_TRUE(field->setTextFromString(0, text.get(), false));
  }
  void TearDown() override {
    KrActiveField.clear();
    while (field->isOpen()) field->close();
    delete stack;
    KrScriptedTreeTest::TearDown();
  }
  void openField() {
    field->open();
    field->recomputeLayout(true);
    s_redraws.clear();
  }
  KrParagraph *paragraph(int number) {
    KrParagraph *found = field->getParagraphsForCard(0);
    while (--number > 0) found = found->next();
    return found;
  }
  // Each block's text, with ":c" when it has a fore colour and ":f" when
  // it has a font name.
  std::string blocks(int number) {
    KrParagraph *of = paragraph(number);
    std::string text;
    KrBlock *first = of->getBlocks();
    KrBlock *block = first;
    do {
      if (block != first) text += '|';
      text += KrTestUtf8(of->getText(), KrRange{uint32_t(block->getStart()), uint32_t(block->getSize())});
      KrColor color;
      __KrName *name;
      if (block->getForeColor(color)) text += ":c";
      if (block->getFontName(name)) text += ":f";
      block = block->next();
    } while (block != first);
    return text;
  }

  KrExecContext context{nullptr, nullptr, nullptr};
  KrStack *stack;
  KrCard *card;
  KrField *field;
};

TEST_F(FieldChunkCharsTest, AColourRedrawsTheBandOfTheParagraphItSplit) {
  openField();
  const KrInterfaceNamedColor red = {nullptr, {0xFFFF, 0, 0}};
  KrParagraph *two = paragraph(3);
  const int32_t top = field->paragraphTop(two) + field->getTextTop();
  // "w" to "o" of "two", then "th" of "three" (index 10 to 15).
  ASSERT_TRUE(KrFieldSetBlockValue(context, field, 0, 10, 15, false, true, KrBlockWriteForeColor, &red));
  EXPECT_EQ(blocks(3), "t|wo:c");
  EXPECT_EQ(blocks(4), "th:c|ree");
  EXPECT_EQ(blocks(2), "one");
  KrParagraphFieldSettings settings;
  field->getParagraphSettings(settings);
  const int32_t height = two->getHeight(settings, field->getFixedLineHeight()) +
                         paragraph(4)->getHeight(settings, field->getFixedLineHeight());
  const KrRectangle text = field->getTextRect();
  ASSERT_EQ(s_redraws.size(), 1u);
  EXPECT_TRUE(s_redraws[0] == (KrRectangle{text.x, int16_t(top), text.width, uint16_t(height)}));

  // Blocks already cut at the edges: nothing is laid out, so the band
  // the walk redraws is empty.
  s_redraws.clear();
  const KrInterfaceNamedColor none = {kKrEmptyString, {0, 0, 0}};
  ASSERT_TRUE(KrFieldSetBlockValue(context, field, 0, 10, 12, false, true, KrBlockWriteForeColor, &none));
  EXPECT_EQ(blocks(3), "t|wo");
  for (const KrRectangle &redrawn : s_redraws) EXPECT_EQ(redrawn.height, 0);
}

TEST_F(FieldChunkCharsTest, AFontLaysTheFieldOutAgainKeepingTheSelection) {
  openField();
  field->setSelection(6, 8, false, false);
  field->setExtraFlag(true, kKrControlStateFocused);
  ASSERT_EQ(KrActiveField.get(), field);
  KrAutoValue<__KrString> font(KrTestUtf8String("Courier"));
  __KrString *value = font.get();
  ASSERT_TRUE(KrFieldSetBlockValue(context, field, 0, 0, 7, true, false, KrBlockWriteTextFont, &value));
  EXPECT_EQ(blocks(1), "zero:f");
  EXPECT_EQ(blocks(2), "on:f|e");
  int32_t start = -1, end = -1;
  ASSERT_TRUE(field->getSelectionRange(false, start, end, false, false));
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 8);
  ASSERT_FALSE(s_redraws.empty());
  EXPECT_TRUE(s_redraws.back() == field->getRectangle());
  // The open blocks took fonts made from their new names.
  EXPECT_NE(paragraph(1)->getBlocks()->getFont(), nullptr);
}

TEST_F(FieldChunkCharsTest, AWriterThatFailsStopsTheWalkAndTheEditStillEnds) {
  openField();
  // Flags the first block it is given and fails on the next.
  static int calls;
  calls = 0;
  const auto failing = [](KrBlock &block, KrExecContext &context, const void *) {
    if (calls++ == 0) {
      block.setFlagged(true);
      return true;
    }
    context.setStatus(kKrExecStatusError);
    return false;
  };
  EXPECT_FALSE(KrFieldSetBlockValue(context, field, 0, 2, 12, true, false, failing, nullptr));
  EXPECT_EQ(calls, 2);
  uint32_t flagged = 0;
  ASSERT_TRUE(paragraph(1)->hasSameFlag(kKrBlockFlagFlagged, 2, 4, flagged));
  EXPECT_NE(flagged, 0u);
  ASSERT_TRUE(paragraph(1)->hasSameFlag(kKrBlockFlagFlagged, 0, 2, flagged));
  EXPECT_EQ(flagged, 0u);
  ASSERT_TRUE(paragraph(3)->hasSameFlag(kKrBlockFlagFlagged, 0, 3, flagged));
  EXPECT_EQ(flagged, 0u);
  ASSERT_FALSE(s_redraws.empty());
  EXPECT_TRUE(s_redraws.back() == field->getRectangle());
}

TEST_F(FieldChunkCharsTest, AParagraphRangeIsClampedToTheParagraph) {
  KrParagraph *one = paragraph(2);
  const bool on = true;
  ASSERT_TRUE(KrParagraphSetBlockValue(context, one, 1, 40, KrBlockWriteFlagged, &on));
  EXPECT_TRUE(one->needsLayout());
  EXPECT_NE(one->getStateFlags() & kKrParagraphStateBlocksChanged, 0);
  uint32_t flagged = 0;
  ASSERT_TRUE(one->hasSameFlag(kKrBlockFlagFlagged, 1, 3, flagged));
  EXPECT_NE(flagged, 0u);
  ASSERT_TRUE(one->hasSameFlag(kKrBlockFlagFlagged, 0, 1, flagged));
  EXPECT_EQ(flagged, 0u);
  // A start past the paragraph leaves an empty block at its end.
  ASSERT_TRUE(KrParagraphSetBlockValue(context, one, 9, 12, KrBlockWriteFlagged, &on));
  EXPECT_EQ(one->getLastBlock()->getStart(), 3);
}

// Characters are grapheme clusters: "é" written as e and a combining acute
// is one character of two code units, and a line break counts one: six
// characters in all.
TEST_F(FieldChunkCharsTest, CharactersMapToCodeUnitsByCluster) {
  KrAutoValue<__KrString> text(KrTestUtf8String("ae\xCC\x81z\nxy"));
  ASSERT_TRUE(field->setTextFromString(0, text.get(), false));
  struct Case {
    int32_t character, count;
    int32_t start, end;
  };
  const Case kCases[] = {{0, 1, 0, 1}, {1, 1, 1, 3}, {2, 1, 3, 4}, {1, 3, 1, 5}, {4, 2, 5, 7}, {5, 9, 6, 7}};
  for (const Case &c : kCases) {
    int32_t start, end;
    ASSERT_TRUE(field->mapCharacterRange(0, c.character, c.count, start, end));
    EXPECT_EQ(start, c.start) << c.character;
    EXPECT_EQ(end, c.end) << c.character;
    int32_t first, last;
    ASSERT_TRUE(field->unmapRange(0, start, end, first, last));
    EXPECT_EQ(first, c.character);
    EXPECT_EQ(last, std::min(c.character + c.count, 6));
  }
}

}  // namespace
