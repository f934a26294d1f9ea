// Blocks: their values, comparison, splitting, the character-style record,
// opening with fonts and the heights a text shift gives.
#include "engine/objects/block.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/objects/paragraph.h"
#include "engine/objects/tests/paragraph-fixture.h"

namespace {

class BlockTest : public KrFoundationTest {
 protected:
  __KrName *Name(const char *text) {
    __KrName *name = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars(text, uint32_t(strlen(text)), name));
    return name;
  }
};

TEST_F(BlockTest, NewBlockIsUnicodeEmptyAndAttributeless) {
  KrBlock block;
  EXPECT_EQ(block.getFlags(), kKrBlockFlagUnicode);
  EXPECT_EQ(block.getAttributes(), nullptr);
  EXPECT_EQ(block.getStart(), 0);
  EXPECT_EQ(block.getSize(), 0);
  EXPECT_EQ(block.getFont(), nullptr);
  EXPECT_EQ(block.getMetadata(), kKrEmptyName);
}

const KrColor kRed{0xFFFF, 0, 0};
const KrColor kRedToo{0xFFFF, 0, 0};
const KrColor kBlue{0, 0, 0xFFFF};

TEST_F(BlockTest, ComparisonOnEachAttribute) {
  struct Case {
    const char *what;
    void (*change_a)(KrBlock &);
    void (*change_b)(KrBlock &);
    bool strict, relaxed;
  };
  const Case kCases[] = {
      {"nothing", [](KrBlock &) {}, [](KrBlock &) {}, true, true},
      {"visited", [](KrBlock &b) { b.setVisited(true); }, [](KrBlock &) {}, false, true},
      {"flagged", [](KrBlock &b) { b.setFlagged(true); }, [](KrBlock &) {}, false, true},
      {"hilited", [](KrBlock &b) { b.setLinkHilite(true); }, [](KrBlock &) {}, false, true},
      {"equal colours", [](KrBlock &b) { EXPECT_TRUE(b.setForeColor(&kRed)); },
       [](KrBlock &b) { EXPECT_TRUE(b.setForeColor(&kRedToo)); }, true, true},
      {"other colours", [](KrBlock &b) { EXPECT_TRUE(b.setBackColor(&kRed)); },
       [](KrBlock &b) { EXPECT_TRUE(b.setBackColor(&kBlue)); }, false, false},
      {"one colour", [](KrBlock &b) { EXPECT_TRUE(b.setForeColor(&kRed)); }, [](KrBlock &) {}, false, false},
      {"shift", [](KrBlock &b) { EXPECT_TRUE(b.setTextShift(3)); }, [](KrBlock &b) { EXPECT_TRUE(b.setTextShift(-3)); },
       false, false},
      {"size", [](KrBlock &b) { EXPECT_TRUE(b.setFontSize(12, true)); },
       [](KrBlock &b) { EXPECT_TRUE(b.setFontSize(12, true)); }, true, true},
      {"style", [](KrBlock &b) { EXPECT_TRUE(b.setFontStyle(0x57, true)); },
       [](KrBlock &b) { EXPECT_TRUE(b.setFontStyle(0x55, true)); }, false, false},
      {"bidi", [](KrBlock &b) { b.setBidiLevel(1); }, [](KrBlock &) {}, false, false},
  };
  for (const Case &item : kCases) {
    KrBlock a, b;
    item.change_a(a);
    item.change_b(b);
    EXPECT_EQ(a.sameAttributes(b, false), item.strict) << item.what;
    EXPECT_EQ(a.sameAttributes(b, true), item.relaxed) << item.what;
    EXPECT_EQ(b.sameAttributes(a, false), item.strict) << item.what;
  }
}

TEST_F(BlockTest, NamesCompareByValueAndImagesNeverMatch) {
  KrBlock a, b;
  __KrName *link = Name("http://example.com/");
  __KrName *other = Name("http://example.com/");
  ASSERT_TRUE(a.setLinkText(link));
  ASSERT_TRUE(b.setLinkText(other));
  EXPECT_TRUE(a.sameAttributes(b, false));
  __KrName *picture = Name("picture");
  ASSERT_TRUE(a.setImageSource(picture));
  ASSERT_TRUE(b.setImageSource(picture));
  EXPECT_FALSE(a.sameAttributes(b, false));
  EXPECT_FALSE(a.sameAttributes(a, true));
  KrValueRelease(link);
  KrValueRelease(other);
  KrValueRelease(picture);
}

TEST_F(BlockTest, ClearingTheLastValueFreesTheRecord) {
  KrBlock block;
  const KrColor grey{0x8080, 0x8080, 0x8080};
  ASSERT_TRUE(block.setForeColor(&grey));
  ASSERT_TRUE(block.setTextShift(2));
  ASSERT_NE(block.getAttributes(), nullptr);
  ASSERT_TRUE(block.setForeColor(nullptr));
  EXPECT_NE(block.getAttributes(), nullptr);
  ASSERT_TRUE(block.setTextShift(0));
  EXPECT_EQ(block.getAttributes(), nullptr);
  EXPECT_EQ(block.getFlags() & kKrBlockValueMask, 0u);
}

TEST_F(BlockTest, AnImageBlockShrunkToNothingLosesAllItsValues) {
  for (bool use_move : {false, true}) {
    KrBlock block;
    __KrName *picture = Name("picture");
    ASSERT_TRUE(block.setImageSource(picture));
    ASSERT_TRUE(block.setFontSize(20, true));
    KrValueRelease(picture);
    block.setRange(3, 1);
    if (use_move)
      block.moveBy(0, -1);
    else
      block.setRange(3, 0);
    EXPECT_EQ(block.getImageSource(), nullptr) << use_move;
    uint16_t size;
    EXPECT_FALSE(block.getFontSize(size)) << use_move;
    EXPECT_EQ(block.getAttributes(), nullptr) << use_move;
  }
}

TEST_F(BlockTest, SplitAtLinksACopyAfterTheBlock) {
  KrParagraph *paragraph = KrTestMakeParagraph("abcd:b");
  KrBlock *block = paragraph->getBlocks();
  KrBlock *copy = block->splitAt(1);
  EXPECT_EQ(block->next(), copy);
  EXPECT_EQ(KrTestDescribe(paragraph), "a:b|bcd:b");
  // The copy's values are its own.
  ASSERT_TRUE(copy->setFontStyle(kKrTestItalic, true));
  EXPECT_EQ(KrTestDescribe(paragraph), "a:b|bcd:i");
  delete paragraph;
}

TEST_F(BlockTest, StyleRecordRoundTripsEveryValue) {
  KrBlock block;
  const KrColor colour{0x12FF, 0x3400, 0x56AB};
  __KrName *link = Name("target");
  __KrName *font = Name("Courier");
  __KrName *data = Name("meta");
  ASSERT_TRUE(block.setForeColor(&colour));
  ASSERT_TRUE(block.setBackColor(&colour));
  ASSERT_TRUE(block.setLinkText(link));
  ASSERT_TRUE(block.setMetadata(data));
  ASSERT_TRUE(block.setFontName(font));
  ASSERT_TRUE(block.setFontSize(18, true));
  ASSERT_TRUE(block.setFontStyle(0x1157, true));
  ASSERT_TRUE(block.setTextShift(-4));
  KrBlockStyle style;
  block.exportStyle(style);
  EXPECT_EQ(style.flags, 0xF7);
  EXPECT_EQ(style.flags2, kKrBlockStyleTextShift);
  // The high byte of each channel, 0xFF on top.
  EXPECT_EQ(style.fore_color, 0xFF123456u);
  KrBlock copy;
  ASSERT_TRUE(copy.importStyle(style));
  KrColor read{};
  ASSERT_TRUE(copy.getForeColor(read));
  EXPECT_EQ(read.red, 0x1212);
  EXPECT_EQ(read.green, 0x3434);
  EXPECT_EQ(read.blue, 0x5656);
  EXPECT_EQ(copy.getLinkText(), link);
  EXPECT_EQ(copy.getMetadata(), data);
  int16_t shift = 0;
  ASSERT_TRUE(copy.getTextShift(shift));
  EXPECT_EQ(shift, -4);
  // Colours aside (they lose their low bytes), the two are the same run.
  ASSERT_TRUE(copy.setForeColor(&colour));
  ASSERT_TRUE(copy.setBackColor(&colour));
  EXPECT_TRUE(copy.sameAttributes(block, false));
  KrValueRelease(link);
  KrValueRelease(font);
  KrValueRelease(data);
}

TEST_F(BlockTest, AFontlessBlockMeasuresNothing) {
  KrParagraph *paragraph = KrTestMakeParagraph("ab\t");
  KrBlock *block = paragraph->getBlocks();
  EXPECT_EQ(block->measure(0, 3), 0);
  EXPECT_EQ(block->measure(2, 1), 0);
  EXPECT_EQ(block->getWidth(false), 0);
  delete paragraph;
}

TEST_F(BlockTest, SoftBreakAndCodepoints) {
  KrParagraph *paragraph = KrTestMakeParagraph("a\xF0\x9F\x98\x80\x0B" "b|c\x0B");
  KrBlock *block = paragraph->getBlocks();
  EXPECT_EQ(block->codepointAt(1), 0x1F600u);
  int32_t index = 0;
  EXPECT_TRUE(block->findSoftBreak(index));
  EXPECT_EQ(index, 4);
  // A break as the run's last unit answers an index past it.
  EXPECT_FALSE(block->next()->findSoftBreak(index));
  EXPECT_EQ(index, 7);
  delete paragraph;
}

}  // namespace
