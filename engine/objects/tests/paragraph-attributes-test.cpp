// Paragraph attributes: setting and reading each, the effective values over
// a field's, list numbering and labels, the insets, and the interchange
// record.
#include "engine/objects/paragraph-attributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/paragraph.h"
#include "engine/objects/tests/paragraph-fixture.h"

namespace {

class ParagraphAttributesTest : public KrFoundationTest {
 protected:
  void TearDown() override {
    for (KrParagraph *paragraph : m_rings) KrTestDeleteRing(paragraph);
    KrFoundationTest::TearDown();
  }
  // A ring of paragraphs, each given as (list style, depth, own index or 0).
  struct Item {
    uint32_t style, depth, index;
  };
  KrParagraph *Ring(const std::vector<Item> &items) {
    KrParagraph *first = nullptr;
    for (const Item &item : items) {
      KrParagraph *paragraph = new KrParagraph();
      EXPECT_TRUE(paragraph->setListStyle(item.style));
      if (item.depth != 0) {
        EXPECT_TRUE(paragraph->setListDepth(item.depth));
      }
      if (item.index != 0) {
        EXPECT_TRUE(KrParagraphAttributesSetListIndex(*paragraph, int32_t(item.index), true));
      }
      if (first == nullptr)
        first = paragraph;
      else
        paragraph->insertBefore(first);
    }
    m_rings.push_back(first);
    return first;
  }
  std::vector<std::string> Labels(KrParagraph *first) {
    std::vector<std::string> labels;
    KrParagraph *paragraph = first;
    do {
      __KrString *label = nullptr;
      EXPECT_TRUE(paragraph->copyListLabel(first, label));
      labels.push_back(KrTestUtf8(label, KrRange{0, KrStringGetLength(label)}));
      KrValueRelease(label);
      paragraph = paragraph->next();
    } while (paragraph != first);
    return labels;
  }
  std::vector<KrParagraph *> m_rings;
};

std::string Label(uint32_t style, uint32_t number) {
  __KrString *label = nullptr;
  EXPECT_TRUE(KrParagraphFormatListLabel(style, number, label));
  std::string text = KrTestUtf8(label, KrRange{0, KrStringGetLength(label)});
  KrValueRelease(label);
  return text;
}

TEST_F(ParagraphAttributesTest, LabelOfEachNumberingStyle) {
  struct Case {
    uint32_t style, number;
    const char *label;
  };
  const Case kCases[] = {
      {kKrListStyleDisc, 1, "\xE2\x80\xA2"},
      {kKrListStyleCircle, 7, "\xE2\x97\xA6"},
      {kKrListStyleSquare, 2, "\xE2\x96\xAA"},
      {kKrListStyleDecimal, 1, "1."},
      {kKrListStyleDecimal, 65535, "65535."},
      {kKrListStyleLowerLatin, 1, "a."},
      {kKrListStyleLowerLatin, 26, "z."},
      {kKrListStyleLowerLatin, 27, "aa."},
      {kKrListStyleLowerLatin, 52, "az."},
      {kKrListStyleLowerLatin, 53, "ba."},
      {kKrListStyleUpperLatin, 28, "AB."},
      {kKrListStyleUpperLatin, 702, "ZZ."},
      {kKrListStyleUpperLatin, 703, "AAA."},
      {kKrListStyleLowerRoman, 4, "iv."},
      {kKrListStyleLowerRoman, 1994, "mcmxciv."},
      {kKrListStyleLowerRoman, 5000, "mmmm."},
      {kKrListStyleUpperRoman, 3999, "MMMCMXCIX."},
      {kKrListStyleUpperRoman, 49, "XLIX."},
      {kKrListStyleSkip, 3, ""},
      {kKrListStyleNone, 3, ""},
  };
  for (const Case &item : kCases) EXPECT_EQ(Label(item.style, item.number), item.label) << item.style << " " << item.number;
}

TEST_F(ParagraphAttributesTest, NumberingCountsBackThroughTheList) {
  struct Case {
    const char *what;
    std::vector<Item> items;
    std::vector<std::string> labels;
  };
  const Case kCases[] = {
      {"a deeper item does not interrupt",
       {{4, 1, 0}, {4, 1, 0}, {4, 2, 0}, {4, 1, 0}},
       {"1.", "2.", "1.", "3."}},
      {"an own index restarts the count", {{4, 1, 5}, {4, 1, 0}, {4, 1, 0}}, {"5.", "6.", "7."}},
      {"a paragraph that is no list ends the walk", {{4, 1, 0}, {0, 0, 0}, {4, 1, 0}}, {"1.", "", "1."}},
      {"another style at the same depth ends it", {{4, 1, 0}, {5, 1, 0}, {4, 1, 0}}, {"1.", "a.", "1."}},
      {"a skip item is passed over", {{7, 1, 0}, {9, 1, 0}, {7, 1, 0}}, {"i.", "", "ii."}},
      {"a shallower item ends it", {{6, 2, 0}, {6, 1, 0}, {6, 2, 0}}, {"A.", "A.", "A."}},
      {"bullets", {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}}, {"\xE2\x80\xA2", "\xE2\x97\xA6", "\xE2\x96\xAA"}},
  };
  for (const Case &item : kCases) EXPECT_EQ(Labels(Ring(item.items)), item.labels) << item.what;
}

TEST_F(ParagraphAttributesTest, ListSettersKeepStyleAndDepthTogether) {
  KrParagraph paragraph;
  // A list indent makes a plain paragraph a disc list of depth 1.
  ASSERT_TRUE(paragraph.setListIndent(-30, true));
  EXPECT_EQ(paragraph.getListStyle(), kKrListStyleDisc);
  EXPECT_EQ(paragraph.getListDepth(), 1u);
  int16_t indent = 0;
  ASSERT_TRUE(paragraph.getListIndent(indent));
  EXPECT_EQ(indent, -30);
  EXPECT_FALSE(paragraph.hasAttribute(kKrParagraphHasFirstIndent));
  __KrString *label = nullptr;
  ASSERT_TRUE(paragraph.copyListLabel(nullptr, label));
  ASSERT_EQ(KrStringGetLength(label), 1u);
  EXPECT_EQ(KrStringGetCharAtIndex(label, 0), 0x2022);
  KrValueRelease(label);
  // Depths outside 1 to 16 are ignored.
  ASSERT_TRUE(paragraph.setListDepth(17));
  ASSERT_TRUE(paragraph.setListDepth(0));
  EXPECT_EQ(paragraph.getListDepth(), 1u);
  ASSERT_TRUE(paragraph.setListDepth(16));
  ASSERT_TRUE(paragraph.setListStyle(kKrListStyleUpperRoman));
  EXPECT_EQ(paragraph.getListDepth(), 16u);
  ASSERT_TRUE(paragraph.setListStyle(kKrListStyleNone));
  EXPECT_EQ(paragraph.getListStyle(), 0u);
  EXPECT_EQ(paragraph.getListDepth(), 0u);
  // A depth turns a non-list paragraph into a disc list.
  KrParagraph other;
  ASSERT_TRUE(other.setListDepth(3));
  EXPECT_EQ(other.getListStyle(), kKrListStyleDisc);
  EXPECT_EQ(other.getListDepth(), 3u);
}

TEST_F(ParagraphAttributesTest, EachSetterSetsAndClearsItsBit) {
  struct Case {
    const char *what;
    uint32_t bit;
    bool (*set)(KrParagraph &, bool);
  };
  const Case kCases[] = {
      {"textAlign", kKrParagraphHasTextAlign, [](KrParagraph &p, bool s) { return p.setTextAlign(2, s); }},
      {"firstIndent", kKrParagraphHasFirstIndent, [](KrParagraph &p, bool s) { return p.setFirstIndent(-5, s); }},
      {"leftIndent", kKrParagraphHasLeftIndent, [](KrParagraph &p, bool s) { return p.setLeftIndent(5, s); }},
      {"rightIndent", kKrParagraphHasRightIndent, [](KrParagraph &p, bool s) { return p.setRightIndent(5, s); }},
      {"spaceAbove", kKrParagraphHasSpaceAbove, [](KrParagraph &p, bool s) { return p.setSpaceAbove(5, s); }},
      {"spaceBelow", kKrParagraphHasSpaceBelow, [](KrParagraph &p, bool s) { return p.setSpaceBelow(5, s); }},
      {"borderWidth", kKrParagraphHasBorderWidth, [](KrParagraph &p, bool s) { return p.setBorderWidth(2, s); }},
      {"padding", kKrParagraphHasPadding, [](KrParagraph &p, bool s) { return p.setPadding(3, s); }},
      {"hidden", kKrParagraphHasHidden, [](KrParagraph &p, bool s) { return p.setHidden(true, s); }},
      {"hGrid", kKrParagraphHasHGrid,
       [](KrParagraph &p, bool s) { return p.setSwitch(kKrParagraphSwitchHGrid, true, s); }},
      {"vGrid", kKrParagraphHasVGrid,
       [](KrParagraph &p, bool s) { return p.setSwitch(kKrParagraphSwitchVGrid, false, s); }},
      {"dontWrap", kKrParagraphHasDontWrap,
       [](KrParagraph &p, bool s) { return p.setSwitch(kKrParagraphSwitchDontWrap, true, s); }},
      {"listIndex", kKrParagraphHasListIndex, [](KrParagraph &p, bool s) { return KrParagraphAttributesSetListIndex(p, 0, s); }},
      {"backgroundColor", kKrParagraphHasBackColor,
       [](KrParagraph &p, bool s) { return p.setBackColor(0x123456, s); }},
      {"borderColor", kKrParagraphHasBorderColor, [](KrParagraph &p, bool s) { return p.setBorderColor(0xFF, s); }},
      {"tabStops", kKrParagraphHasTabStops,
       [](KrParagraph &p, bool s) {
         static const uint16_t kStops[] = {10, 40};
         return p.setTabStops(kStops, s ? 2 : 0);
       }},
      {"tabAlign", kKrParagraphHasTabAlign,
       [](KrParagraph &p, bool s) {
         static const uint32_t kAligns[] = {kKrTabAlignRight};
         return p.setTabAlignments(kAligns, s ? 1 : 0);
       }},
      {"metadata", kKrParagraphHasMetadata,
       [](KrParagraph &p, bool s) {
         __KrString *text = KrTestUtf8String(s ? "note" : "");
         const bool ok = p.setMetadata(text);
         KrValueRelease(text);
         return ok;
       }},
  };
  for (const Case &item : kCases) {
    KrParagraph paragraph;
    ASSERT_TRUE(item.set(paragraph, true)) << item.what;
    EXPECT_TRUE(paragraph.hasAttribute(item.bit)) << item.what;
    EXPECT_EQ(paragraph.getAttributes()->flags & kKrParagraphPresenceMask, item.bit) << item.what;
    ASSERT_TRUE(item.set(paragraph, false)) << item.what;
    // The record goes with its last presence bit.
    EXPECT_FALSE(paragraph.hasAttributes()) << item.what;
  }
}

TEST_F(ParagraphAttributesTest, ValuesReadBackClampedWhereTheyMustBe) {
  KrParagraph paragraph;
  ASSERT_TRUE(KrParagraphAttributesSetListIndex(paragraph, 70000, true));
  EXPECT_EQ(paragraph.getListIndex(), 65535u);
  ASSERT_TRUE(KrParagraphAttributesSetListIndex(paragraph, -3, true));
  EXPECT_EQ(paragraph.getListIndex(), 1u);
  ASSERT_TRUE(paragraph.setTextAlign(kKrTextAlignJustify, true));
  uint32_t align = 0;
  ASSERT_TRUE(paragraph.getTextAlign(align));
  EXPECT_EQ(align, kKrTextAlignJustify);
  __KrString *note = KrTestUtf8String("n\xC3\xB6te");
  ASSERT_TRUE(paragraph.setMetadata(note));
  EXPECT_TRUE(KrStringIsEqualTo(paragraph.getMetadata(), note, kKrStringOptionCompareExact));
  KrValueRelease(note);
  ASSERT_TRUE(paragraph.setMetadata(nullptr));
  EXPECT_TRUE(KrStringIsEmpty(paragraph.getMetadata()));
}

TEST_F(ParagraphAttributesTest, UnsetAttributesComeFromTheField) {
  KrParagraphFieldSettings field;
  field.text_align = kKrTextAlignCenter;
  field.h_grid = true;
  field.dont_wrap = true;
  field.first_indent = 9;
  KrParagraph paragraph;
  EXPECT_EQ(paragraph.getEffectiveTextAlign(field), kKrTextAlignCenter);
  EXPECT_TRUE(paragraph.getEffectiveHGrid(field));
  EXPECT_TRUE(paragraph.getEffectiveDontWrap(field));
  EXPECT_FALSE(paragraph.getEffectiveVGrid(field));
  EXPECT_EQ(paragraph.getEffectiveFirstIndent(field), 9);
  ASSERT_TRUE(paragraph.setTextAlign(kKrTextAlignLeft, true));
  ASSERT_TRUE(paragraph.setSwitch(kKrParagraphSwitchHGrid, false, true));
  ASSERT_TRUE(paragraph.setFirstIndent(-4, true));
  EXPECT_EQ(paragraph.getEffectiveTextAlign(field), kKrTextAlignLeft);
  EXPECT_FALSE(paragraph.getEffectiveHGrid(field));
  EXPECT_EQ(paragraph.getEffectiveFirstIndent(field), -4);
  // Under vGrid there is no first indent and no wrapping; a list has no
  // vGrid.
  field.v_grid = true;
  field.dont_wrap = false;
  EXPECT_EQ(paragraph.getEffectiveFirstIndent(field), 0);
  EXPECT_TRUE(paragraph.getEffectiveDontWrap(field));
  ASSERT_TRUE(paragraph.setListStyle(kKrListStyleDecimal));
  EXPECT_FALSE(paragraph.getEffectiveVGrid(field));
}

TEST_F(ParagraphAttributesTest, InsetsFromIndentsBordersAndPadding) {
  KrParagraphFieldSettings field;
  field.space_width = 4;
  field.left_margin = 8;
  struct Case {
    const char *what;
    void (*set)(KrParagraph &);
    bool v_grid;
    int32_t left, right, top, bottom;
  };
  const Case kCases[] = {
      {"nothing", [](KrParagraph &) {}, false, 0, 0, 0, 0},
      {"indents, border and padding",
       [](KrParagraph &p) {
         EXPECT_TRUE(p.setLeftIndent(10, true));
         EXPECT_TRUE(p.setRightIndent(6, true));
         EXPECT_TRUE(p.setBorderWidth(2, true));
         EXPECT_TRUE(p.setPadding(3, true));
         EXPECT_TRUE(p.setSpaceAbove(7, true));
       },
       false, 15, 11, 12, 5},
      {"a negative first indent hangs left", [](KrParagraph &p) { EXPECT_TRUE(p.setFirstIndent(-12, true)); }, false,
       -12, 0, 0, 0},
      {"a positive first indent only moves the first line",
       [](KrParagraph &p) { EXPECT_TRUE(p.setFirstIndent(12, true)); }, false, 0, 0, 0, 0},
      {"grid padding from the field's margin", [](KrParagraph &) {}, true, 5, 5, 0, 0},
      {"own padding over grid padding", [](KrParagraph &p) { EXPECT_TRUE(p.setPadding(1, true)); }, true, 1, 1, 1,
       1},
      // Depth 3 at 8 spaces of 4 pixels a level.
      {"a list by depth", [](KrParagraph &p) { EXPECT_TRUE(p.setListDepth(3)); }, false, 64, 0, 0, 0},
      {"a list with an own list indent",
       [](KrParagraph &p) {
         EXPECT_TRUE(p.setListIndent(-10, true));
         EXPECT_TRUE(p.setListDepth(2));
       },
       false, 10, 0, 0, 0},
  };
  for (const Case &item : kCases) {
    KrParagraph paragraph;
    item.set(paragraph);
    field.v_grid = item.v_grid;
    EXPECT_EQ(paragraph.getLeftInset(field), item.left) << item.what;
    EXPECT_EQ(paragraph.getRightInset(field), item.right) << item.what;
    EXPECT_EQ(paragraph.getTopInset(field), item.top) << item.what;
    EXPECT_EQ(paragraph.getBottomInset(field), item.bottom) << item.what;
  }
}

TEST_F(ParagraphAttributesTest, GridParagraphsShareOneBorderLine) {
  for (bool fixed : {false, true}) {
    KrParagraph *first = Ring({{0, 0, 0}, {0, 0, 0}});
    KrParagraph *second = first->next();
    for (KrParagraph *paragraph : {first, second}) {
      ASSERT_TRUE(paragraph->setSwitch(kKrParagraphSwitchHGrid, true, true));
      ASSERT_TRUE(paragraph->setBorderWidth(1, true));
    }
    KrParagraphFieldSettings field;
    field.first_paragraph = first;
    field.fixed_line_height = fixed;
    EXPECT_EQ(first->getTopBorderWidth(field), 1) << fixed;
    EXPECT_EQ(first->getBottomBorderWidth(field), 0) << fixed;
    EXPECT_EQ(second->getTopBorderWidth(field), fixed ? 0 : 1) << fixed;
    EXPECT_EQ(second->getBottomBorderWidth(field), 1) << fixed;
    // Space between them parts them again.
    ASSERT_TRUE(second->setSpaceAbove(4, true));
    EXPECT_EQ(first->getBottomBorderWidth(field), 1) << fixed;
    EXPECT_EQ(second->getTopBorderWidth(field), 1) << fixed;
  }
}

TEST_F(ParagraphAttributesTest, StyleRecordRoundTripsAndCopiesAreDeep) {
  KrParagraph paragraph;
  static const uint16_t kStops[] = {20, 60, 100};
  static const uint32_t kAligns[] = {kKrTabAlignLeft, kKrTabAlignCenter};
  ASSERT_TRUE(paragraph.setTextAlign(kKrTextAlignRight, true));
  ASSERT_TRUE(paragraph.setListStyle(kKrListStyleLowerRoman));
  ASSERT_TRUE(paragraph.setListDepth(4));
  ASSERT_TRUE(paragraph.setListIndent(-24, true));
  ASSERT_TRUE(paragraph.setLeftIndent(3, true));
  ASSERT_TRUE(paragraph.setSpaceBelow(-2, true));
  ASSERT_TRUE(paragraph.setTabStops(kStops, 3));
  ASSERT_TRUE(paragraph.setTabAlignments(kAligns, 2));
  ASSERT_TRUE(paragraph.setBackColor(0xABCDEF, true));
  ASSERT_TRUE(paragraph.setHidden(true, true));
  ASSERT_TRUE(paragraph.setPadding(9, true));
  ASSERT_TRUE(KrParagraphAttributesSetListIndex(paragraph, 12, true));
  __KrString *note = KrTestUtf8String("note");
  ASSERT_TRUE(paragraph.setMetadata(note));
  KrValueRelease(note);

  KrParagraphStyle style;
  paragraph.exportStyle(style);
  EXPECT_EQ(style.flags, kKrParagraphStyleTextAlign | kKrParagraphStyleList | kKrParagraphStyleLeftIndent |
                             kKrParagraphStyleSpaceBelow | kKrParagraphStyleTabStops);
  EXPECT_EQ(style.flags2, kKrParagraphStyleTabAlign | kKrParagraphStyleBackColor | kKrParagraphStyleListIndent);
  EXPECT_EQ(style.flags3, kKrParagraphStylePadding | kKrParagraphStyleMetadata | kKrParagraphStyleListIndex);
  EXPECT_EQ(style.packed, 2u | 7u << 2 | 3u << 6);
  EXPECT_EQ(style.list_indent, 24);

  KrParagraph imported;
  ASSERT_TRUE(imported.importStyle(style));
  KrParagraph copied;
  ASSERT_TRUE(copied.copyAttributes(paragraph));
  paragraph.clearAttributes();
  for (KrParagraph *each : {&imported, &copied}) {
    EXPECT_EQ(each->getListStyle(), kKrListStyleLowerRoman);
    EXPECT_EQ(each->getListDepth(), 4u);
    EXPECT_EQ(each->getListIndex(), 12u);
    EXPECT_EQ(each->getSpaceBelow(), -2);
    EXPECT_EQ(each->getPadding(), 9);
    EXPECT_TRUE(each->getHidden());
    ASSERT_EQ(each->getAttributes()->tab_stop_count, 3);
    EXPECT_EQ(each->getAttributes()->tab_stops[2], 100);
    ASSERT_EQ(each->getAttributes()->tab_align_count, 2);
    EXPECT_EQ(each->getAttributes()->tab_alignments[1], kKrTabAlignCenter);
    EXPECT_TRUE(KrStringIsEqualToCString(each->getMetadata(), "note", kKrStringOptionCompareExact));
  }
  // An empty record imports as no attributes at all.
  KrParagraph empty;
  ASSERT_TRUE(empty.importStyle(KrParagraphStyle()));
  EXPECT_FALSE(empty.hasAttributes());
}

}  // namespace
