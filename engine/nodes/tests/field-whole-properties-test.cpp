// Scripts that set and read a field's whole-field properties: its flags,
// style, margins, scrolls, list behaviour, tab stops, pages and input
// settings, against a real field that is open on its card.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/nodes/tests/field-script-fixture.h"
#include "engine/objects/card-data.h"
#include "engine/objects/field-properties.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/scrollbar.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/tests/ten-wide-text.h"
#include "engine/runtime/mode-hooks.h"

namespace {

using Answers = std::vector<std::string>;

// The field with lines 20 high in a face whose code units are 10 wide; its
// border 2 leaves a view 96 high.
class FieldWholePropertiesTest : public KrFieldScriptTest {
 protected:
  // Each test starts with a closed field; those that need a layout call open. The measured text is
  // in place before that, so every layout uses its widths.
  void SetUp() override {
    KrFieldScriptTest::SetUp();
    measured.emplace(root);
    KrExecContext exec{nullptr, nullptr, nullptr};
    notes->setTextHeightProp(exec, 20);
  }
  // The field is closed before the measured text goes. The active field is a global that a
  // selection can point at this field, so it is cleared before the base takes the objects down.
  void TearDown() override {
    while (notes->isOpen()) notes->close();
    KrActiveField.clear();
    measured.reset();
    KrFieldScriptTest::TearDown();
  }
  // The text is a script expression, so callers pass the quotes along, as in "\"one\"". It is put
  // after the opening and so is laid out in the open field. A failed ASSERT here returns from this
  // helper alone; the calling test goes on.
  void open(const std::string &text) {
    notes->open();
    ASSERT_EQ(run("put " + text + " into field 1"), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  }
  // The script's notes, one per line noted.
  Answers notesOf(const std::string &lines) {
    // Earlier notes are dropped, so each answer can be compared whole.
    s_log.clear();
    EXPECT_EQ(run(lines), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
    return s_log;
  }
  // Holds the errors of the latest run, as each run clears the list before it sends the handler.
  std::string errors() { return KrTestErrorListText(KrExecErrors); }
  // What the last error reported to the user held.
  std::string reported() {
    // The loop goes through the whole queue without stopping, so the last errorDialog wins; the
    // text is empty when there was none.
    std::string text;
    for (const QueueScreen::Queued &queued : screen.queued)
      if (queued.message == "errorDialog") text = queued.first;
    return text;
  }

  // An optional, so that TearDown can end it at a chosen moment, after the field has closed and
  // before the base cleans up.
  std::optional<KrTestTenWideText> measured;
};

// One row of the flag table: the property's name as a script writes it, and the bit that has to
// follow it in the same sense.
struct FlagCase {
  const char *property;
  uint32_t flag;
};

// Each name reads back what it was set to and holds it in its bit; an alias
// holds the bit of its property.
const FlagCase kFlagCases[] = {
    {"autoTab", 0x4000},
    {"dontSearch", kKrFieldFlagDontSearch},
    {"dontWrap", kKrFieldFlagDontWrap},
    {"fixedLineHeight", kKrFieldFlagFixedLineHeight},
    {"lockText", kKrControlFlagLockText},
    {"sharedText", kKrFieldFlagSharedText},
    {"showLines", kKrFieldFlagShowLines},
    {"hGrid", kKrFieldFlagHGrid},
    {"vGrid", kKrFieldFlagVGrid},
    {"autoArm", kKrFieldFlagAutoArm},
    {"hScrollbar", kKrControlFlagHScrollbar},
    {"vScrollbar", kKrControlFlagVScrollbar},
    {"listBehavior", kKrFieldFlagListBehavior},
    {"autoSelect", kKrFieldFlagListBehavior},
    {"multipleHilites", kKrFieldFlagMultipleHilites},
    {"multipleLines", kKrFieldFlagMultipleHilites},
    {"nonContiguousHilites", kKrFieldFlagNonContiguousHilites},
    {"toggleHilites", kKrFieldFlagToggleHilites},
    {"threeDHilite", kKrFieldFlagThreeDHilite},
    {"traversalOn", kKrObjectFlagTraversalOn},
};

TEST_F(FieldWholePropertiesTest, EveryFlagRowSetsAndReadsItsBit) {
  // The closed round comes first, as the field is then still without text or layout; the second
  // round sends the same rows through an open field with two lines.
  for (bool open_field : {false, true}) {
    if (open_field) open("\"one\" & return & \"two\"");
    for (const FlagCase &c : kFlagCases) {
      SCOPED_TRACE(std::string(c.property) + (open_field ? " open" : " closed"));
      const std::string get = std::string("note the ") + c.property + " of field 1";
      const std::string set = std::string("set the ") + c.property + " of field 1 to ";
      // True and then false, so that both directions are checked and a row does not pass because
      // its bit already had the wanted value.
      EXPECT_EQ(notesOf(set + "true\n" + get), Answers{"true"});
      EXPECT_TRUE(notes->getFlag(c.flag));
      EXPECT_EQ(notesOf(set + "false\n" + get), Answers{"false"});
      EXPECT_FALSE(notes->getFlag(c.flag));
    }
  }
  // Switching wrapping, list behaviour and shared text on and off in the open field has left the
  // two lines as they were.
  EXPECT_EQ(KrTestRingTexts(notes->getParagraphs()), (std::vector<std::string>{"one", "two"}));
}

TEST_F(FieldWholePropertiesTest, ANewFieldAnswersItsDefaults) {
  // The brackets make an empty answer visible in the comparison. The scrolls and formattedHeight
  // are 0 here with the field closed; once it is open, formattedHeight follows the text.
  EXPECT_EQ(notesOf("note the autoHilite of field 1 & \",\" & the autoHilight of field 1 & \",\" & the fixedLineHeight of field 1\n"
                    "note the style of field 1 & \",\" & the wideMargins of field 1 & \",\" & the scrollbarWidth of field 1\n"
                    "note the cursorMovement of field 1 & \",\" & the textDirection of field 1\n"
                    "note \"[\" & the keyboardType of field 1 & \"]\" & \",\" & \"[\" & the returnKeyType of field 1 & \"]\"\n"
                    "note \"[\" & the tabStops of field 1 & \"]\" & \",\" & \"[\" & the label of field 1 & \"]\"\n"
                    "note the textAlign of field 1 & \",\" & the effective textAlign of field 1\n"
                    "note the hScroll of field 1 & \",\" & the vScroll of field 1 & \",\" & the formattedHeight of field 1"),
            (Answers{"true,true,true", "rectangle,false,20", "default,auto", "[],[]", "[],[]", "left,left", "0,0,0"}));
}

TEST_F(FieldWholePropertiesTest, AutoHiliteIsTheInverseOfItsBit) {
  // The bit says that there is no automatic hilite, so the property reads false while the bit is
  // set. That is why it has a test of its own: the rows of the flag table expect both to agree.
  EXPECT_EQ(notesOf("set the autoHilite of field 1 to false\nnote the autoHilite of field 1"), Answers{"false"});
  EXPECT_TRUE(notes->getFlag(kKrFieldFlagNoAutoHilite));
}

// The style is read from the frame flags and the vertical scrollbar;
// every style but scrolling leaves the field without scrollbars.
TEST_F(FieldWholePropertiesTest, StylesSetTheirFrameAndOnlyScrollingKeepsScrollbars) {
  // Opened first, so that the scrollbars can be checked as objects and not just as flags.
  open("\"one\"");
  EXPECT_EQ(notesOf("set the style of field 1 to \"scrolling\"\nset the hScrollbar of field 1 to true\n"
                    "note the style of field 1 & \",\" & the vScrollbar of field 1 & \",\" & the hScrollbar of field 1"),
            Answers{"scrolling,true,true"});
  EXPECT_NE(notes->getVScrollbar(), nullptr);
  EXPECT_NE(notes->getHScrollbar(), nullptr);
  // threeD is turned off beforehand to show that the transparent style turns it on again by
  // itself, while it takes away the fill and the border.
  EXPECT_EQ(notesOf("set the threeD of field 1 to false\nset the style of field 1 to \"transparent\"\n"
                    "note the style of field 1 & \",\" & the vScrollbar of field 1 & \",\" & the hScrollbar of field 1\n"
                    "note the threeD of field 1 & \",\" & the opaque of field 1 & \",\" & the showBorder of field 1"),
            (Answers{"transparent,false,false", "true,false,false"}));
  // The scrollbar objects are gone too, not merely their flags.
  EXPECT_EQ(notes->getVScrollbar(), nullptr);
  EXPECT_EQ(notes->getHScrollbar(), nullptr);

  struct Case {
    const char *style;
    bool opaque, show_border, shadow;
  };
  // The order tests clearing as well as setting: "opaque" comes after "shadow" and has to take the
  // border and the shadow away, and "rectangle" has to bring the border back.
  const Case kCases[] = {
      {"shadow", true, true, true},
      {"opaque", true, false, false},
      {"rectangle", true, true, false},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(notesOf(std::string("set the style of field 1 to \"") + c.style + "\"\nnote the style of field 1"),
              Answers{c.style});
    EXPECT_EQ(notes->getFlag(kKrObjectFlagOpaque), c.opaque);
    EXPECT_EQ(notes->getFlag(kKrObjectFlagShowBorder), c.show_border);
    EXPECT_EQ(notes->getFlag(kKrObjectFlagShadow), c.shadow);
  }
  // An unknown style name is a script error.
  EXPECT_NE(run("set the style of field 1 to \"round\""), kKrExecStatusNormal);
}

TEST_F(FieldWholePropertiesTest, WideMarginsSetsAllFourAndReadsTheLeftOne) {
  // True sets the margins to 14 and false to 8; margins answers one number as all four are equal.
  // At the end the left margin alone is 20 and the others are still 8, yet wideMargins reads true:
  // the left one decides, and it need not be exactly 14.
  EXPECT_EQ(notesOf("set the wideMargins of field 1 to true\n"
                    "note the wideMargins of field 1 & \",\" & the margins of field 1\n"
                    "set the wideMargins of field 1 to false\n"
                    "note the wideMargins of field 1 & \",\" & the margins of field 1\n"
                    "set the leftMargin of field 1 to 20\nnote the wideMargins of field 1"),
            (Answers{"true,14", "false,8", "true"}));
}

// A list's lines are whole and locked; the lock can be taken off again,
// and a focused field then takes text input again.
TEST_F(FieldWholePropertiesTest, ListBehaviorLocksAndUnwrapsTheText) {
  // Static, so that the hook's lambda can reach it without a capture. It outlives the test and is
  // therefore emptied first.
  static std::vector<bool> s_input;
  s_input.clear();
  // The hooks are global, so the old one is kept and put back on the last line. No check in
  // between leaves the test early.
  const auto saved = KrTheModeHooks.setTextInputActive;
  KrTheModeHooks.setTextInputActive = [](KrObject *, uint32_t, bool active) { s_input.push_back(active); };
  open("\"one\" & return & \"two\"");
  // Setting listBehavior alone turns on both dontWrap and lockText.
  EXPECT_EQ(notesOf("set the listBehavior of field 1 to true\nnote the dontWrap of field 1 & \",\" & the lockText of field 1"),
            Answers{"true,true"});
  // The focus is set by hand; the log is then emptied, so that calls made by opening the field or
  // by the list setting do not count.
  notes->setExtraFlag(true, kKrControlStateFocused);
  s_input.clear();
  // Unlocking the focused field asks for text input exactly once, with true.
  EXPECT_EQ(notesOf("set the lockText of field 1 to false\nnote the lockText of field 1"), Answers{"false"});
  EXPECT_EQ(s_input, std::vector<bool>{true});
  s_input.clear();
  // Two properties change, but the log holds a single false: turning the list off asks for
  // nothing, locking the text ends the input.
  EXPECT_EQ(notesOf("set the listBehavior of field 1 to false\nset the lockText of field 1 to true\n"
                    "note the lockText of field 1"),
            Answers{"true"});
  EXPECT_EQ(s_input, std::vector<bool>{false});
  notes->setExtraFlag(false, kKrControlStateFocused);
  KrTheModeHooks.setTextInputActive = saved;
}

// The traversalOn flag goes through the lock's setter: a focused field that
// can no longer be tabbed to gives up the focus.
TEST_F(FieldWholePropertiesTest, TraversalOffTakesTheFocusAway) {
  open("\"one\"");
  notes->setExtraFlag(true, kKrControlStateFocused);
  // A selection makes the field the active one. The next line makes sure of that, as the test
  // would otherwise pass without any focus to give up.
  notes->setSelection(0, 2, false, false);
  ASSERT_EQ(KrActiveField.get(), notes);
  EXPECT_EQ(notesOf("set the traversalOn of field 1 to false\nnote the traversalOn of field 1"), Answers{"false"});
  // The active field is empty as soon as the property is off; no other field takes its place.
  EXPECT_EQ(KrActiveField.get(), nullptr);
  // The bit was set by hand and is taken off by hand before TearDown closes the field.
  notes->setExtraFlag(false, kKrControlStateFocused);
}

TEST_F(FieldWholePropertiesTest, TabWidthsAreDistancesBetweenTabStops) {
  // Widths add up to stops: 10, 10 + 20 = 30, 30 + 30 = 60. A stop smaller than the one before it
  // is taken as a distance, so "10,5" becomes 10 and 10 + 5 = 15.
  EXPECT_EQ(notesOf("set the tabWidths of field 1 to \"10,20,30\"\n"
                    "note the tabStops of field 1\nnote the tabWidths of field 1\n"
                    "set the tabStops of field 1 to \"10,5\"\nnote the tabStops of field 1"),
            (Answers{"10,30,60", "10,20,30", "10,15"}));
  EXPECT_TRUE(notes->getFlag(kKrFieldFlagHasTabStops));
  EXPECT_EQ(run("set the tabStops of field 1 to \"10,70000\""), kKrExecStatusError);
  // The failed set also reaches the user as an errorDialog message, which is what reported reads.
  EXPECT_NE(reported().find("453,"), std::string::npos) << reported();
  // After the failed set the field has no tab stops at all: the earlier 10 and 15 are gone, and so
  // is the bit that marks them.
  EXPECT_TRUE(notes->getTabStops().empty());
  EXPECT_FALSE(notes->getFlag(kKrFieldFlagHasTabStops));
}

TEST_F(FieldWholePropertiesTest, TabAlignTakesLeftCenterAndRight) {
  // Names are matched without regard to case and read back in lower case; left, center and right
  // are held as 0, 1 and 2.
  EXPECT_EQ(notesOf("set the tabAlign of field 1 to \"left,CENTER,right\"\nnote the tabAlign of field 1"),
            Answers{"left,center,right"});
  EXPECT_EQ(notes->getTabAlignments(), (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_NE(run("set the tabAlign of field 1 to \"justify\""), kKrExecStatusNormal);
  // A name that is not known fails and keeps the old alignments, unlike the failed tabStops set,
  // which leaves none.
  EXPECT_EQ(notes->getTabAlignments(), (std::vector<uint32_t>{0, 1, 2}));
}

// Eight lines of 20 fill pages of 96 four lines at a time: "one", six
// empty lines and "aaaa", each with its line break.
TEST_F(FieldWholePropertiesTest, PagesCutTheTextAtTheViewHeight) {
  // A closed field has no pages, so both lists are empty.
  EXPECT_EQ(notesOf("note \"[\" & the pageHeights of field 1 & \"]\" & \",\" & \"[\" & the pageRanges of field 1 & \"]\""),
            Answers{"[],[]"});
  open("\"one\"");
  // The height of 100 less a border of 2 at the top and bottom; the page heights below rest on it.
  ASSERT_EQ(notes->getContentHeight(), 96);
  // A text that fits gives one page as high as the view, not as high as its line.
  EXPECT_EQ(notesOf("note the pageHeights of field 1"), Answers{"96"});
  ASSERT_EQ(run("put \"aaaa\" into line 8 of field 1"), kKrExecStatusNormal) << errors();
  // Four whole lines fit into 96, so each page is 80 high. Page one is "one" and its break (1 to
  // 4) and three empty lines (5 to 7). Page two has three empty lines (8 to 10), "aaaa" (11 to 14)
  // and a closing break counted as 15.
  EXPECT_EQ(notesOf("note the pageHeights of field 1\nnote the pageRanges of field 1"),
            (Answers{"80\n80", "1,7\n8,15"})) << reported();
}

TEST_F(FieldWholePropertiesTest, ScrollsMoveOnlyAnOpenFieldAndStayInsideTheText) {
  // Setting a scroll on a closed field is no error, but it has no effect.
  EXPECT_EQ(notesOf("set the vScroll of field 1 to 40\nset the hScroll of field 1 to 10\n"
                    "note the vScroll of field 1 & \",\" & the hScroll of field 1"),
            Answers{"0,0"});
  open("line 1 of \"a\" & return & \"b\"");
  ASSERT_EQ(run("put \"x\" into line 10 of field 1"), kKrExecStatusNormal) << errors();
  // Ten lines and the margins, less the view and the slack of 12.
  EXPECT_EQ(notesOf("set the vScroll of field 1 to 40\nnote the vScroll of field 1\n"
                    "set the scroll of field 1 to 5000\nnote the scroll of field 1\n"
                    "note the formattedHeight of field 1"),
            (Answers{"40", "108", "208"}));
}

TEST_F(FieldWholePropertiesTest, FormattedWidthIsTheWidestLineWithTheFrame) {
  // The longer line decides: ten characters of 10 give 100, and "abc" adds nothing. The expected
  // value takes the frame from the view's width, so with a view of 196 it is 116 + 4 = 120.
  open("\"abcdefghij\" & return & \"abc\"");
  // 100 of text, 16 of margins and the 4 the frame takes beyond the view.
  EXPECT_EQ(notesOf("note the formattedWidth of field 1"), Answers{std::to_string(116 + 200 - notes->getContentWidth())});
}

TEST_F(FieldWholePropertiesTest, HilitedLinesAreSetOnlyInAnOpenList) {
  // The flags are set directly on the field, so the script lines below test hilitedLines alone.
  notes->setFlag(true, kKrFieldFlagListBehavior);
  notes->setFlag(true, kKrFieldFlagMultipleHilites);
  // While the field is closed the set is accepted without an error, but no line is hilited.
  EXPECT_EQ(notesOf("set the hilitedLines of field 1 to \"1,3\"\nnote \"[\" & the hilitedLines of field 1 & \"]\""),
            Answers{"[]"});
  open("\"a\" & return & \"b\" & return & \"c\"");
  EXPECT_EQ(notesOf("set the hilitedLines of field 1 to \"1,3\"\nnote the hilitedLines of field 1"), Answers{"1,3"});
}

TEST_F(FieldWholePropertiesTest, NamedSettingsReadBackTheirNames) {
  // An empty textAlign goes back to the default, left. title and label are two names for one
  // value, and firstIndent may be negative.
  EXPECT_EQ(notesOf("set the cursorMovement of field 1 to \"visual\"\nnote the cursorMovement of field 1\n"
                    "set the textDirection of field 1 to \"rtl\"\nnote the textDirection of field 1\n"
                    "set the keyboardType of field 1 to \"email\"\nnote the keyboardType of field 1\n"
                    "set the returnKeyType of field 1 to \"emergency call\"\nnote the returnKeyType of field 1\n"
                    "set the textAlign of field 1 to \"center\"\nnote the textAlign of field 1\n"
                    "set the textAlign of field 1 to empty\nnote the textAlign of field 1\n"
                    "set the title of field 1 to \"Notes\"\nnote the label of field 1\n"
                    "set the firstIndent of field 1 to -12\nnote the firstIndent of field 1"),
            (Answers{"visual", "rtl", "email", "emergency call", "center", "left", "Notes", "-12"}));
  // The names are held as numbers, checked here at the field so that a wrong number cannot hide
  // behind a name that reads back right.
  EXPECT_TRUE(notes->usesVisualCursorMovement());
  EXPECT_EQ(notes->getTextDirection(), 1);
  EXPECT_EQ(notes->getKeyboardType(), 7);
  EXPECT_EQ(notes->getReturnKeyType(), 11);
  // auto is held as -1, outside the numbers of the fixed directions, and setting it undoes the rtl
  // from above.
  EXPECT_EQ(notesOf("set the textDirection of field 1 to \"auto\"\nnote the textDirection of field 1"),
            Answers{"auto"});
  EXPECT_EQ(notes->getTextDirection(), -1);
  // An unknown keyboard name is an error and keeps the email setting, 7.
  EXPECT_NE(run("set the keyboardType of field 1 to \"keypad\""), kKrExecStatusNormal);
  EXPECT_EQ(notes->getKeyboardType(), 7);
}

// The shown text stays when it becomes the one of every card, and is the
// card's own again afterwards.
TEST_F(FieldWholePropertiesTest, SharedTextKeepsTheShownText) {
  open("\"mine\"");
  ASSERT_EQ(run("set the sharedText of field 1 to true"), kKrExecStatusNormal) << errors();
  // Shared text is kept under card id 0, in place of the id of a real card.
  EXPECT_EQ(notes->getCardDataRing()->getId(), 0u);
  // The very same paragraphs are shown as before: the pointers are equal, so the text was moved
  // over and not copied.
  EXPECT_EQ(notes->getCardDataRing()->peekParagraphs(), notes->getParagraphs());
  EXPECT_EQ(notesOf("note the text of field 1"), Answers{"mine"});
  ASSERT_EQ(run("set the sharedText of field 1 to false"), kKrExecStatusNormal) << errors();
  // Back under the card's own id, with the text unchanged.
  EXPECT_EQ(notes->getCardDataRing()->getId(), page->getId());
  EXPECT_EQ(notesOf("note the text of field 1"), Answers{"mine"});
}

TEST_F(FieldWholePropertiesTest, ScrollbarWidthLaysTheScrollbarOut) {
  open("\"one\"");
  // The scrollbar is made first and the width set after it, so the new width has to reach a
  // scrollbar that is already there.
  EXPECT_EQ(notesOf("set the vScrollbar of field 1 to true\nset the scrollbarWidth of field 1 to 16\n"
                    "note the scrollbarWidth of field 1"),
            Answers{"16"});
  ASSERT_NE(notes->getVScrollbar(), nullptr);
  EXPECT_EQ(notes->getVScrollbar()->getRectangle().width, 16);
  // The field's scrollbar is no stop for the tab key.
  EXPECT_FALSE(notes->getVScrollbar()->getFlag(kKrObjectFlagTraversalOn));
}

}  // namespace
