// Scripts that read and set the paragraph properties of a field's lines:
// one value or "mixed" over the paragraphs a chunk touches, lists made and
// removed through their style and depth, tab stops from widths, and a
// failed setter leaving the paragraph as it was.
#include <gtest/gtest.h>

#include <string>

#include "engine/nodes/tests/field-script-fixture.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/tests/ten-wide-text.h"
#include "engine/script/error-list.h"

namespace {

// Sets and reads paragraph properties of a field holding the lines "a", "b" and "c", through
// scripts and then on the paragraphs themselves. notes3() puts the text, runs the lines, expects
// success and answers the notes through noted(), which also empties s_log for the next run.
// Settings meant to fail go through run() directly, and line() then gives the paragraph, to show
// that nothing was stored. The plain form of a property answers a line's own value, the effective
// form what applies to it.
class FieldLinePropertiesScriptTest : public KrFieldScriptTest {
 protected:
  // Runs the lines after putting three lines "a", "b", "c" into the field;
  // what they noted, one line each.
  std::string notes3(const std::string &lines) {
    // An empty argument is allowed and just puts the text. A failure is reported without ending
    // the test, so the notes made before it are still compared.
    const KrExecStatus status = run("put \"a\" & return & \"b\" & return & \"c\" into field 1\n" + lines);
    EXPECT_EQ(status, kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
    return noted();
  }
  static std::string noted() {
    std::string text;
    // The line feed goes between notes, so an empty note shows as an empty line: "disc", "2", ""
    // and "mixed" give "disc\n2\n\nmixed".
    for (size_t index = 0; index < s_log.size(); ++index) text += (index == 0 ? "" : "\n") + s_log[index];
    s_log.clear();
    return text;
  }
  // Counts from 1 and takes number - 1 steps without looking for the end, so the line must exist.
  KrParagraph *line(int number) {
    KrParagraph *paragraph = notes->getParagraphsForCard(page->getId());
    while (--number > 0) paragraph = paragraph->next();
    return paragraph;
  }
};

TEST_F(FieldLinePropertiesScriptTest, ListDepthMakesADiscListAndADepthOutOfRangeChangesNothing) {
  EXPECT_EQ(notes3("set the listDepth of line 2 of field 1 to 2\n"
                   "note the listStyle of line 2 of field 1\n"
                   "note the listDepth of line 2 of field 1\n"
                   "note the listDepth of line 1 of field 1\n"
                   "note the listDepth of line 1 to 2 of field 1"),
            "disc\n2\n\nmixed");

  EXPECT_NE(run("set the listDepth of line 3 of field 1 to 17"), kKrExecStatusNormal);
  EXPECT_NE(run("set the listStyle of line 3 of field 1 to \"dics\""), kKrExecStatusNormal);
  EXPECT_FALSE(line(3)->hasAttributes());
  EXPECT_EQ(line(2)->getListDepth(), 2u);
}

TEST_F(FieldLinePropertiesScriptTest, ListStyleAndIndentsShareTheirStorageAsTheListRulesSay) {
  EXPECT_EQ(notes3("set the listStyle of line 1 of field 1 to \"lower roman\"\n"
                   "set the listDepth of line 1 of field 1 to 3\n"
                   "set the listStyle of line 1 of field 1 to empty\n"
                   "note the listStyle of line 1 of field 1 & \"|\" & the listDepth of line 1 of field 1\n"
                   "set the firstIndent of line 2 of field 1 to 10\n"
                   "set the listIndent of line 2 of field 1 to 20\n"
                   "note the firstIndent of line 2 of field 1 & \"|\" & the listIndent of line 2 of field 1\n"
                   "note the listStyle of line 2 of field 1\n"
                   "set the listIndex of line 1 of field 1 to 0\n"
                   "set the listIndex of line 2 of field 1 to 70000\n"
                   "note the listIndex of line 1 of field 1 & \"|\" & the listIndex of line 2 of field 1\n"
                   "note the effective listIndex of line 3 of field 1"),
            "|\n|20\ndisc\n1|65535\n0");
  EXPECT_FALSE(line(1)->isList());
  EXPECT_FALSE(line(3)->hasAttributes());
}

// The two indents share one stored value: clearing the one not set keeps
// the other.
TEST_F(FieldLinePropertiesScriptTest, ClearingOneIndentKeepsTheOtherOfTheSharedValue) {
  EXPECT_EQ(notes3("set the firstIndent of line 1 of field 1 to 12\n"
                   "set the listIndent of line 1 of field 1 to empty\n"
                   "note the firstIndent of line 1 of field 1\n"
                   "set the listIndent of line 2 of field 1 to 20\n"
                   "set the firstIndent of line 2 of field 1 to empty\n"
                   "note the listIndent of line 2 of field 1"),
            "12\n20");
}

// Widths 20,30 add up to stops 20,50. In the stops "100,40" the 40 lies before the stop ahead of
// it and counts on from there, giving 140; read as widths this is 100,40 again. Alignment names
// are accepted in either case and answered in lower case.
TEST_F(FieldLinePropertiesScriptTest, TabStopsComeFromWidthsAndABadStopLeavesTheLineAsItWas) {
  EXPECT_EQ(notes3("set the tabWidths of line 1 of field 1 to \"20,30\"\n"
                   "note the tabStops of line 1 of field 1\n"
                   "set the tabStops of line 2 of field 1 to \"100,40\"\n"
                   "note the tabStops of line 2 of field 1 & \"|\" & the tabWidths of line 2 of field 1\n"
                   "note the tabStops of line 1 to 2 of field 1\n"
                   "note the tabStops of line 3 of field 1\n"
                   "set the tabAlign of line 3 of field 1 to \"left,Right\"\n"
                   "note the tabAlign of line 3 of field 1\n"
                   "set the tabStops of line 1 of field 1 to empty\n"
                   "note the tabStops of line 1 of field 1"),
            "20,50\n100,140|100,40\nmixed\n\nleft,right\n");
  EXPECT_FALSE(line(1)->hasAttributes());

  // The field's alignments show through until a line sets its own, an
  // empty list included.
  notes->setTabAlignments({kKrTabAlignRight});
  EXPECT_EQ(run("note the effective tabAlign of line 1 of field 1\n"
                "set the tabAlign of line 1 of field 1 to empty\n"
                "note \"[\" & the effective tabAlign of line 1 of field 1 & \"]\""),
            kKrExecStatusNormal);
  EXPECT_EQ(noted(), "right\n[]");
  // Unlike empty tab stops, an empty alignment list is stored as the line's own value. That is
  // what hides the field's right alignment.
  EXPECT_TRUE(line(1)->hasAttribute(kKrParagraphHasTabAlign));

  // The 10 is acceptable and only the 70000 is refused, yet the line must keep 100,140 whole: no
  // stop may be stored before all are checked.
  EXPECT_NE(run("set the tabStops of line 2 of field 1 to \"10,70000\""), kKrExecStatusNormal);
  EXPECT_NE(run("set the tabAlign of line 2 of field 1 to \"justify\""), kKrExecStatusNormal);
  EXPECT_EQ(run("note the tabStops of line 2 of field 1 & \"|\" & the tabAlign of line 2 of field 1"),
            kKrExecStatusNormal);
  // The alignment is empty because the plain form does not show the field's right alignment.
  EXPECT_EQ(noted(), "100,140|");
}

TEST_F(FieldLinePropertiesScriptTest, TextAlignIsMixedOverDifferentLinesAndTheEffectiveOneFallsBackToTheField) {
  EXPECT_EQ(notes3("set the textAlign of line 1 of field 1 to \"center\"\n"
                   "note the textAlign of line 1 to 2 of field 1\n"
                   "note the effective textAlign of line 1 to 2 of field 1\n"
                   "note the textAlign of line 2 of field 1\n"
                   "set the textAlign of field 1 to \"center\"\n"
                   "note the effective textAlign of line 1 to 2 of field 1"),
            "mixed\nmixed\n\ncenter");
}

TEST_F(FieldLinePropertiesScriptTest, AChunkEndingJustAfterABreakAlsoChangesTheNextParagraph) {
  EXPECT_EQ(notes3("set the textAlign of char 1 to 2 of field 1 to \"right\"\n"
                   "note the textAlign of line 2 of field 1\n"
                   "note the textAlign of line 3 of field 1\n"
                   "set the spaceAbove of line 3 of field 1 to 5\n"
                   "note the spaceAbove of line 2 to 3 of field 1\n"
                   "note the effective spaceAbove of line 2 of field 1"),
            "right\n\nmixed\n0");
  EXPECT_EQ(line(1)->getSpaceAbove(), 0);
}

// The colour name red is answered in components. A switch that was never set reads empty in the
// plain form and false in the effective one, and so makes a range with a set line mixed. Setting
// visible to false is read back as hidden being true. Metadata that differs answers empty, not
// mixed.
TEST_F(FieldLinePropertiesScriptTest, ColoursSwitchesHiddenAndMetadataReadBackPerLine) {
  EXPECT_EQ(notes3("set the backColor of line 2 of field 1 to \"red\"\n"
                   "note the backColor of line 2 of field 1\n"
                   "note the effective backColor of line 1 of field 1\n"
                   "set the borderColor of line 1 of field 1 to \"10,20,30\"\n"
                   "note the borderColor of line 1 of field 1\n"
                   "set the hGrid of line 1 of field 1 to true\n"
                   "note the hGrid of line 1 of field 1 & \"|\" & the hGrid of line 2 of field 1\n"
                   "note the effective hGrid of line 2 of field 1\n"
                   "set the visible of line 3 of field 1 to false\n"
                   "note the hidden of line 3 of field 1 & \"|\" & the hidden of line 2 to 3 of field 1\n"
                   "set the metadata of line 1 of field 1 to \"x\"\n"
                   "note the metadata of line 1 of field 1\n"
                   "note \"[\" & the metadata of line 1 to 2 of field 1 & \"]\"\n"
                   "set the backColor of line 2 of field 1 to empty\n"
                   "note \"[\" & the backColor of line 2 of field 1 & \"]\""),
            "255,0,0\n\n10,20,30\ntrue|\nfalse\ntrue|mixed\nx\n[]\n[]");
  EXPECT_TRUE(line(3)->getHidden());
  EXPECT_FALSE(line(2)->hasAttributes());
}

// An open field lays its lines out again: lines 20 high, so spacing shows
// in the text's height; a failed setter leaves the layout as it was.
TEST_F(FieldLinePropertiesScriptTest, AnOpenFieldTakesTheNewSpacingIntoItsLayout) {
  KrTestTenWideText measured(root);
  KrExecContext exec{nullptr, nullptr, nullptr};
  // Without a border and with a fixed line height, the text height is 20 for each line plus the
  // spacing, so three lines give exactly 60.
  notes->setBorderWidthProp(exec, 0);
  notes->setTextHeightProp(exec, 20);
  notes->open();
  EXPECT_EQ(notes3(""), "");
  notes->recomputeLayout(true);
  EXPECT_EQ(notes->getTextHeight(), 60u);

  EXPECT_EQ(notes3("set the spaceAbove of line 2 to 3 of field 1 to 10"), "");
  EXPECT_EQ(notes->getTextHeight(), 80u);
  EXPECT_NE(run("set the spaceBelow of line 1 of field 1 to 70000"), kKrExecStatusNormal);
  EXPECT_NE(run("set the listDepth of line 1 to 3 of field 1 to 0"), kKrExecStatusNormal);
  EXPECT_EQ(notes->getTextHeight(), 80u);
  EXPECT_FALSE(line(1)->hasAttributes());

  while (notes->isOpen()) notes->close();
}

}  // namespace
