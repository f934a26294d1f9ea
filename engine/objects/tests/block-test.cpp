// Blocks: their values, comparison, splitting, the character-style record,
// opening with fonts, measuring, and the heights a text shift gives.
#include "engine/objects/block.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/objects/dispatch.h"
#include "engine/objects/font.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "graphics/text.h"

namespace {

// The fixture adds one helper to the foundation setup and installs no font table or text platform.
// Blocks in these tests are therefore never opened with a font; the tests that need one use
// BlockFontTest below.
class BlockTest : public KrFoundationTest {
 protected:
  // The caller owns the returned name and gives it back with KrValueRelease. EXPECT_TRUE does not
  // stop the test, so a failed creation still returns null to the caller.
  __KrName *Name(const char *text) {
    __KrName *name = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars(text, uint32_t(strlen(text)), name));
    return name;
  }
};

// An unset metadata reads as kKrEmptyName, whereas an unset font and the attribute record read as
// null, so callers test the two kinds of absence differently.
TEST_F(BlockTest, NewBlockIsUnicodeEmptyAndAttributeless) {
  KrBlock block;
  EXPECT_EQ(block.getFlags(), kKrBlockFlagUnicode);
  EXPECT_EQ(block.getAttributes(), nullptr);
  EXPECT_EQ(block.getStart(), 0);
  EXPECT_EQ(block.getSize(), 0);
  EXPECT_EQ(block.getFont(), nullptr);
  EXPECT_EQ(block.getMetadata(), kKrEmptyName);
}

// kRed and kRedToo hold the same channels at different addresses. Setting one on each block shows
// that colours match by content and not by the pointer passed in.
const KrColor kRed{0xFFFF, 0, 0};
const KrColor kRedToo{0xFFFF, 0, 0};
const KrColor kBlue{0, 0, 0xFFFF};

// Each row changes two fresh blocks and states whether they match strictly (second argument false)
// and relaxed (true). Only the visited, flagged and link hilite rows differ between the two: the
// relaxed comparison overlooks those states, while a differing colour, shift, style or bidi level
// fails both.
TEST_F(BlockTest, ComparisonOnEachAttribute) {
  struct Case {
    const char *what;
    void (*change_a)(KrBlock &);
    void (*change_b)(KrBlock &);
    bool strict, relaxed;
  };
  // The lambdas capture nothing, which lets them convert to plain function pointers; they can
  // still use the colours because those live at namespace scope. A value set on one side only, as
  // in "one colour", counts as a difference, not as a wildcard.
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
    // Asking the other way round guards against a comparison that looks only at the values its own
    // block has set: in "one colour", b has none while a has a foreground.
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
  // Even a block compared with itself fails once it has an image, in the relaxed mode too. A
  // shortcut that answers true for identical blocks must therefore come after the image check. The
  // link texts still match here, so the image alone decides.
  EXPECT_FALSE(a.sameAttributes(a, true));
  KrValueRelease(link);
  KrValueRelease(other);
  KrValueRelease(picture);
}

// Passing null clears a colour and a shift of 0 clears the shift. The record survives the first
// clearing because the shift is still in it, and goes with the second, when the value bits in the
// flags are all zero as well.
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

// The size can reach zero by two routes, moveBy with a size change of -1 or setRange with size 0,
// and both must clean up alike. The font size set beside the image has to go too, which leaves no
// attribute record at all.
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

// In the test notation "|" separates blocks and the letters after ":" give a block's style.
// Splitting "abcd" at 1 keeps "a" in the original and gives "bcd" to the copy, both bold. The copy
// is linked into the paragraph, so deleting the paragraph is the only cleanup.
TEST_F(BlockTest, SplitAtLinksACopyAfterTheBlock) {
  KrParagraph *paragraph = KrTestMakeParagraph("abcd:b");
  KrBlock *block = paragraph->getBlocks();
  KrBlock *copy = block->splitAt(1);
  EXPECT_EQ(block->next(), copy);
  EXPECT_EQ(KrTestDescribe(paragraph), "a:b|bcd:b");
  // The copy's values are its own.
  ASSERT_TRUE(copy->setFontStyle(kKrTestItalic, true));
  // Only the second run turns from b to i. Had the two blocks shared one attribute record, the
  // first would have changed with it.
  EXPECT_EQ(KrTestDescribe(paragraph), "a:b|bcd:i");
  delete paragraph;
}

// Values go from a block into a KrBlockStyle and on into a second block. Names and the shift come
// through unchanged, but colours are cut to eight bits per channel, so they are checked apart from
// the rest.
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
  // The shift is flagged in flags2, apart from the values flagged in flags, so code reading the
  // record has to look at both words.
  EXPECT_EQ(style.flags2, kKrBlockStyleTextShift);
  // The high byte of each channel, 0xFF on top.
  EXPECT_EQ(style.fore_color, 0xFF123456u);
  KrBlock copy;
  ASSERT_TRUE(copy.importStyle(style));
  KrColor read{};
  ASSERT_TRUE(copy.getForeColor(read));
  // Import repeats the kept byte in both halves of the channel: 0x12FF is exported as 0x12 and
  // read back as 0x1212. Full 0xFF would return as 0xFFFF, so white and black survive the trip
  // exactly.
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

// Measuring before open must answer 0 and not reach for a font. The second call starts at the tab,
// index 2, so that a tab is covered without a font as well.
TEST_F(BlockTest, AFontlessBlockMeasuresNothing) {
  KrParagraph *paragraph = KrTestMakeParagraph("ab\t");
  KrBlock *block = paragraph->getBlocks();
  EXPECT_EQ(block->measure(0, 3), 0);
  EXPECT_EQ(block->measure(2, 1), 0);
  EXPECT_EQ(block->getWidth(false), 0);
  delete paragraph;
}

// Indexes count UTF-16 units of the whole paragraph. The emoji takes units 1 and 2, the break is
// unit 3, and the answer is the unit after it, 4. In the second block "c" is 5 and the break 6, so
// the index is 7. The literal is split after \x0B because the following b would otherwise be read
// as part of the hex escape.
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

// The same in text of native characters, read from the block's own range
// only: a tab in a later block is not this block's.
TEST_F(BlockTest, SoftBreakInNativeText) {
  // A false result has two forms that the index tells apart: it still reads -1 when the block has
  // no break, and is the end of the block when the break is its last unit.
  struct Case {
    const char *text;
    int block;
    bool found;
    int32_t index;
  };
  // In "ab|c\x0B" "d" the break is unit 3, outside the first block (units 0 and 1) but inside the
  // second, which answers 4. In "a\x0B|b" the break is the last unit of its block, so the result
  // is false with index 2.
  const Case kCases[] = {
      {"ab|c\x0B" "d", 0, false, -1},
      {"ab|c\x0B" "d", 1, true, 4},
      {"a\x0B|b", 0, false, 2},
      {"a|b", 1, false, -1},
  };
  for (const Case &c : kCases) {
    KrParagraph *paragraph = KrTestMakeParagraph(c.text);
    // Without this check the test could pass on Unicode text and leave the search through native
    // characters untried.
    ASSERT_TRUE(KrStringIsNative(paragraph->getText())) << c.text;
    KrBlock *block = paragraph->getBlocks();
    for (int i = 0; i < c.block; ++i) block = block->next();
    int32_t index = -1;
    EXPECT_EQ(block->findSoftBreak(index), c.found) << c.text;
    EXPECT_EQ(index, c.index) << c.text;
    delete paragraph;
  }
}

// Fonts through a platform font table of two faces, "Helvetica" and
// "Courier", with ascent 10 and descent 4, whose every character is 5
// wide.
int s_helvetica_tag, s_courier_tag;
// The tags matter only by address: they give the two faces different handles, so that a font made
// from one is not taken for the other. Of the metrics, 10, 4 and 2 are the ascent, descent and
// leading the tests below expect.
KrPlatformFont s_helvetica{&s_helvetica_tag, 12, 0, 10, 4, 2, 5};
KrPlatformFont s_courier{&s_courier_tag, 12, 0, 10, 4, 2, 5};
// The table is just the address of a static font. LookupFont ignores it and nothing was allocated,
// which is why DestroyTable has nothing to free.
void *CreateTable() { return &s_helvetica; }
void DestroyTable(void *) {}
// Any name but Courier, in whatever case, gets Helvetica, so a lookup never fails. The requested
// size passes through unchanged.
KrPlatformFont *LookupFont(void *, __KrName *name, uint16_t &x_size, KrTextStyle, bool) {
  return KrStringIsEqualToCString(KrNameGetString(name), "Courier", kKrStringOptionCompareCaseless) ? &s_courier
                                                                                                    : &s_helvetica;
}
// With a fixed 5 per UTF-16 unit, a width tells how many units were handed over for measuring: 10
// means two and 15 means three.
bool Measure(const char16_t *, uint32_t count, const KrGFont &, float &r_width) {
  r_width = 5.0f * count;
  return true;
}
// The box runs from the ascent, 10 above the baseline, over a height of 14, which is ascent plus
// descent, so it agrees with the font metrics above.
bool MeasureBounds(const char16_t *, uint32_t count, const KrGFont &, KrGRectangle &r_bounds) {
  r_bounds = {0, -10, 5.0f * count, 14};
  return true;
}
void Draw(KrGContext *, const char16_t *, uint32_t, KrGPoint, const KrGFont &, bool) {}
const KrGTextPlatform kTextPlatform = {nullptr, nullptr, Draw, Measure, MeasureBounds, nullptr, nullptr, nullptr};

// Blocks can be opened and measured under this fixture, with results that do not depend on the
// fonts installed on the machine.
class BlockFontTest : public KrObjectTest {
 protected:
  // The base fixture comes first, and the font hooks and text platform are in place before
  // KrGTextInitialize and KrFontsInitialize run. Keep that order when adding a step.
  void SetUp() override {
    KrObjectTest::SetUp();
    KrThePlatformFontTableHooks = {CreateTable, DestroyTable, LookupFont};
    KrGTextSetPlatform(&kTextPlatform);
    ASSERT_TRUE(KrGTextInitialize());
    KrFontsInitialize();
    KrTheDispatcher = &root;
  }
  // Teardown runs in reverse: the text layer is finalized while its platform is still set, and the
  // base fixture goes last. The dispatcher is cleared because it points at a member that dies with
  // this fixture.
  void TearDown() override {
    KrTheDispatcher = nullptr;
    KrGTextFinalize();
    KrGTextSetPlatform(nullptr);
    KrObjectTest::TearDown();
  }
  __KrName *Name(const char *text) {
    __KrName *name = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars(text, uint32_t(strlen(text)), name));
    return name;
  }
  KrDispatch root;
};

TEST_F(BlockFontTest, TextShiftMovesAscentAndDescent) {
  struct Case {
    int16_t shift;
    float ascent, descent;
  };
  // A positive shift moves height from the ascent to the descent: 3 gives 10 - 3 = 7 and 4 + 3 =
  // 7. Neither may fall below zero, so -20 gives 30 and 0 (not -16), and 20 gives 0 (not -10) and
  // 24.
  const Case kCases[] = {{0, 10, 4}, {3, 7, 7}, {-20, 30, 0}, {20, 0, 24}};
  __KrName *name = Name("Helvetica");
  KrFont *font = nullptr;
  ASSERT_TRUE(KrFontCreate(name, 0, 12, font));
  for (const Case &item : kCases) {
    KrBlock block;
    ASSERT_TRUE(block.setTextShift(item.shift));
    // A shift alone is no font value, so the block takes the very font it was given, and close
    // lets go of it again.
    block.open(font);
    EXPECT_EQ(block.getFont(), font);
    EXPECT_EQ(block.getAscent(), item.ascent) << item.shift;
    EXPECT_EQ(block.getDescent(), item.descent) << item.shift;
    EXPECT_EQ(block.getLeading(), 2);
    block.close();
    EXPECT_EQ(block.getFont(), nullptr);
  }
  KrFontRelease(font);
  KrValueRelease(name);
}

TEST_F(BlockFontTest, OwnFontValuesMakeTheBlocksOwnFont) {
  __KrName *name = Name("Helvetica");
  __KrName *courier = Name("Courier");
  KrFont *field_font = nullptr;
  ASSERT_TRUE(KrFontCreate(name, 0, 12, field_font));
  // The defaults fill in only what the block lacks. With just a name of its own, the block reports
  // Courier together with the size 12 and style 0x55 from here.
  KrBlockFontDefaults defaults{name, 12, 0x55};
  KrBlock block;
  ASSERT_TRUE(block.setFontName(courier));
  __KrName *effective;
  uint16_t size, style;
  block.getEffectiveFont(&defaults, effective, size, style);
  EXPECT_EQ(effective, courier);
  EXPECT_EQ(size, 12);
  EXPECT_EQ(style, 0x55);
  block.open(field_font);
  // Courier is a platform font of its own.
  KrFont *own = block.getFont();
  EXPECT_NE(own, field_font);
  EXPECT_EQ(KrFontGetName(own), courier);
  // recomputeFont answers whether the font changed. Here the block's values are as they were at
  // open, so it is false; after the name is cleared it is true, and the block moves over to the
  // field's font.
  EXPECT_FALSE(block.recomputeFont(field_font));
  // Without its own values the block shares the field's font.
  ASSERT_TRUE(block.setFontName(nullptr));
  EXPECT_TRUE(block.recomputeFont(field_font));
  EXPECT_EQ(block.getFont(), field_font);
  block.close();
  KrFontRelease(field_font);
  KrValueRelease(name);
  KrValueRelease(courier);
}

TEST_F(BlockFontTest, MeasuringLeavesOutATrailingBreakAndTab) {
  __KrName *name = Name("Helvetica");
  KrFont *font = nullptr;
  ASSERT_TRUE(KrFontCreate(name, 0, 12, font));
  struct Case {
    const char *text;
    float width;
  };
  // At 5 per unit, "ab" is 10. One trailing tab, one trailing break, or a tab followed by a break
  // adds nothing, and neither does U+2028, the last row's bytes. A tab between letters does count,
  // so "a\tb" is 15.
  const Case kCases[] = {{"ab\t", 10}, {"ab\x0B", 10}, {"ab\t\x0B", 10}, {"\t", 0}, {"a\tb", 15}, {"", 0},
                         {"ab\xE2\x80\xA8", 10}};
  for (const Case &item : kCases) {
    KrParagraph *paragraph = KrTestMakeParagraph(item.text);
    KrBlock *block = paragraph->getBlocks();
    block->open(font);
    EXPECT_EQ(block->measure(0, block->getSize()), item.width) << item.text;
    // Both forms of getWidth must agree with measuring the whole range, for the empty paragraph
    // too, which still has a first block to open.
    EXPECT_EQ(block->getWidth(false), item.width) << item.text;
    EXPECT_EQ(block->getWidth(true), item.width) << item.text;
    block->close();
    delete paragraph;
  }
  KrFontRelease(font);
  KrValueRelease(name);
}

}  // namespace
