// A scrollbar's values as scripts set and read them: the value clamped to
// the range whichever way it runs, the increments signed with the range,
// thumbSize setting the increments, the range texts with their reset and
// their refusal of what is no number, showValue kept only by scales, the
// number format in the value read back and in the messages sent.
#include <string>

#include "engine/objects/scrollbar.h"
#include "engine/objects/tests/property-fixture.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/exec-errors.h"

namespace {

// The drag handler keeps its message, while the line handler notes and then passes its own. A log
// with both words therefore shows that the pass led on to the drag message.
constexpr const char *kNotingScript =
    "on scrollbarDrag v\n  note \"drag\" && v\nend scrollbarDrag\n"
    "on scrollbarLineInc v\n  note \"lineInc\" && v\n  pass scrollbarLineInc\nend scrollbarLineInc\n";

// Every test starts with the stack "Home", one card and one bar on it, 20 wide and 200 high. The
// card starts closed, so a test that expects messages in the log sets the script and opens the
// card itself.
class ScrollbarPropertiesTest : public KrPropertyTest {
 protected:
  void SetUp() override {
    KrPropertyTest::SetUp();
    home = makeStack("Home");
    page = makeCard(home);
    bar = makeControl<KrScrollbar>(home, "Bar");
    bar->setRectangle({10, 10, 20, 200});
    page->appendControl(bar);
  }
  void TearDown() override {
    // Only some tests open the card, hence the check. An open card is closed while the base
    // fixture still stands, before that fixture takes its objects down.
    if (page->isOpen()) page->close();
    KrPropertyTest::TearDown();
  }

  KrTestStack *home;
  KrCard *page;
  KrScrollbar *bar;
};

TEST_F(ScrollbarPropertiesTest, ANewScrollbarHasTheDefaultRangeAndSteps) {
  const std::pair<const char *, const char *> kDefaults[] = {
      {"thumbPosition", "0"}, {"thumbSize", "8192"}, {"lineInc", "512"},      {"pageInc", "8192"},
      {"startValue", ""},     {"endValue", ""},      {"style", "scrollbar"}, {"showValue", "false"},
      {"traversalOn", "true"}};
  // The two empty range texts stand for the default range of 0 to 65535.
  for (const auto &[word, value] : kDefaults) EXPECT_EQ(get(bar, word), value) << word;
  EXPECT_FALSE(bar->getFlag(kKrScrollbarFlagValuesSet)) << "a new bar's record carries no values";
}

// The value stays within the range less the thumb of a plain bar, and
// within the whole range for a scale or progress bar.
TEST_F(ScrollbarPropertiesTest, TheValueIsClampedToTheRange) {
  struct Case {
    const char *style;
    const char *start;
    const char *end;
    const char *thumb;
    const char *value;
    const char *expected;
  };
  // A plain bar of 0..65535 with a thumb of 8192 stops at 65535 - 8192 = 57343. In the range
  // 100..0 the thumb of 10 takes up the last stretch before 0, so 5 becomes 10, and 250 falls back
  // to the start, 100. A thumb of 30 is longer than the whole range -10..10 and leaves only the
  // start, -10. A thumb of 0 takes nothing away, so 50 may be reached.
  const Case kCases[] = {
      {"scrollbar", "", "", "8192", "70000", "57343"},   {"scrollbar", "", "", "8192", "-5", "0"},
      {"scrollbar", "", "", "8192", "1234", "1234"},     {"scale", "", "", "8192", "70000", "65535"},
      {"progress", "", "", "8192", "65535", "65535"},    {"scrollbar", "100", "0", "10", "5", "10"},
      {"scrollbar", "100", "0", "10", "250", "100"},     {"scale", "100", "0", "10", "-3", "0"},
      {"scrollbar", "-10", "10", "30", "5", "-10"},      {"scrollbar", "0", "50", "0", "50", "50"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.style) + " " + c.start + ".." + c.end + " thumb " + c.thumb + " to " + c.value);
    // Each case gets a new bar, so no range or thumb is carried over from the case before.
    KrScrollbar *made = makeControl<KrScrollbar>(home, "Made");
    ASSERT_EQ(set(made, "style", c.style), "");
    // With the end set first, the case 100..0 passes through the empty range 0..0 before its start
    // is set, and that step has to succeed too.
    ASSERT_EQ(set(made, "endValue", c.end), "");
    ASSERT_EQ(set(made, "startValue", c.start), "");
    // The thumb size goes in before the position, because the limit for a plain bar's value
    // depends on it.
    ASSERT_EQ(set(made, "thumbSize", c.thumb), "");
    ASSERT_EQ(set(made, "thumbPosition", c.value), "");
    EXPECT_EQ(get(made, "thumbPosition"), c.expected);
    EXPECT_TRUE(made->getFlag(kKrScrollbarFlagValuesSet));
  }
}

TEST_F(ScrollbarPropertiesTest, ThumbSizeSetsThePageAndLineSteps) {
  ASSERT_EQ(set(bar, "thumbSize", "1000"), "");
  EXPECT_EQ(get(bar, "pageInc"), "1000");
  // The page step is the thumb size itself and the line step a sixteenth of it: 1000 / 16 = 62.5,
  // just as the default 8192 gives 512.
  EXPECT_EQ(get(bar, "lineInc"), "62.5");
  ASSERT_EQ(set(bar, "thumbSize", "1000"), "");
  ASSERT_EQ(set(bar, "lineInc", "7"), "");
  // The thumb is 1000 already, so this set must not work out the line step again as 62.5 and lose
  // the 7.
  ASSERT_EQ(set(bar, "thumbSize", "1000"), "");
  EXPECT_EQ(get(bar, "lineInc"), "7") << "an unchanged thumb size leaves the steps";
}

TEST_F(ScrollbarPropertiesTest, IncrementsRunTheWayTheRangeRuns) {
  ASSERT_EQ(set(bar, "startValue", "100"), "");
  ASSERT_EQ(set(bar, "endValue", "0"), "");
  ASSERT_EQ(set(bar, "lineInc", "10"), "");
  // The sign given does not matter, only the size: in a range that runs down from 100 to 0, both
  // 10 and -30 end up negative.
  ASSERT_EQ(set(bar, "pageInc", "-30"), "");
  EXPECT_EQ(get(bar, "lineInc"), "-10");
  EXPECT_EQ(get(bar, "pageInc"), "-30");
  // Emptying the start ends the downward range, so the next increment is turned positive although
  // it is given as -10.
  ASSERT_EQ(set(bar, "startValue", ""), "");
  ASSERT_EQ(set(bar, "lineInc", "-10"), "");
  EXPECT_EQ(get(bar, "lineInc"), "10");
}

TEST_F(ScrollbarPropertiesTest, RangeTextsAreKeptResetOrRefused) {
  ASSERT_EQ(set(bar, "startValue", "-10"), "");
  ASSERT_EQ(set(bar, "endValue", "10.5"), "");
  EXPECT_EQ(get(bar, "startValue"), "-10");
  EXPECT_EQ(get(bar, "endValue"), "10.5");
  EXPECT_TRUE(bar->getFlag(kKrScrollbarFlagCustomRange));

  // The set helper gives back the error text, empty on success. The test looks for the error's
  // number in it.
  const std::string refused = set(bar, "startValue", "ten");
  EXPECT_NE(refused.find(std::to_string(kKrExecErrorStackEmptyValue)), std::string::npos) << refused;
  EXPECT_EQ(get(bar, "startValue"), "-10") << "a refused text changes nothing";
  // The number is kept beside the text, so both are checked after the refusal.
  EXPECT_EQ(bar->getStartValue(), -10);

  // Writing the default out in numbers counts as having no range of its own. After this line the
  // end is still 10.5; the texts and the flag go once the end is 65535 as well.
  ASSERT_EQ(set(bar, "startValue", "0"), "");
  ASSERT_EQ(set(bar, "endValue", "65535"), "");
  EXPECT_EQ(get(bar, "startValue"), "") << "the default range keeps no texts";
  EXPECT_FALSE(bar->getFlag(kKrScrollbarFlagCustomRange));

  ASSERT_EQ(set(bar, "endValue", "300"), "");
  // An empty text brings back the default end, not 0.
  ASSERT_EQ(set(bar, "endValue", ""), "");
  EXPECT_EQ(bar->getEndValue(), 65535);
  EXPECT_FALSE(bar->getFlag(kKrScrollbarFlagCustomRange));
}

TEST_F(ScrollbarPropertiesTest, OnlyAScaleShowsItsValue) {
  // On a plain bar the set reports no error and yet changes nothing.
  ASSERT_EQ(set(bar, "showValue", "true"), "");
  EXPECT_EQ(get(bar, "showValue"), "false") << "a plain scrollbar";
  ASSERT_EQ(set(bar, "style", "scale"), "");
  ASSERT_EQ(set(bar, "showValue", "true"), "");
  EXPECT_EQ(get(bar, "showValue"), "true");
  // Setting the style it already has must not reset showValue; leaving the scale style, as below,
  // does.
  ASSERT_EQ(set(bar, "style", "scale"), "");
  EXPECT_EQ(get(bar, "showValue"), "true");
  ASSERT_EQ(set(bar, "style", "scrollbar"), "");
  EXPECT_EQ(get(bar, "showValue"), "false");
  EXPECT_EQ(get(bar, "style"), "scrollbar");
  ASSERT_EQ(set(bar, "style", "progress"), "");
  EXPECT_EQ(get(bar, "style"), "progress");
  EXPECT_NE(set(bar, "style", "slider"), "") << "no such style";
  EXPECT_EQ(get(bar, "style"), "progress");
}

TEST_F(ScrollbarPropertiesTest, TheNumberFormatShapesTheValueAndItsMessages) {
  setScript(bar, kNotingScript);
  page->open();
  ASSERT_EQ(set(bar, "numberFormat", "0.00"), "");
  EXPECT_EQ(get(bar, "numberFormat"), "0.00");
  // No range text was set here. The format alone is enough to raise this flag.
  EXPECT_TRUE(bar->getFlag(kKrScrollbarFlagCustomRange)) << "the record carries the format";
  ASSERT_EQ(set(bar, "thumbPosition", "12.3456"), "");
  EXPECT_EQ(get(bar, "thumbPosition"), "12.35");
  EXPECT_EQ(bar->getThumbPosition(), 12.3456) << "the value itself is kept";
  // The message carries the formatted text, not 12.3456. A single entry also shows that setting
  // the format sent no drag.
  EXPECT_EQ(log(), "drag 12.35");
}

TEST_F(ScrollbarPropertiesTest, APassedScrollMessageAlsoSendsTheDrag) {
  setScript(bar, kNotingScript);
  page->open();
  // The caller names the message to send. Since the handler passes it, the drag message follows
  // with the same value.
  bar->moveThumb(600, KrNameScrollbarLineInc);
  EXPECT_EQ(log(), "lineInc 600 drag 600");
  bar->moveThumb(600, KrNameScrollbarLineInc);
  EXPECT_EQ(log(), "lineInc 600 drag 600") << "an unchanged value sends nothing while no arrow is held";
}

TEST_F(ScrollbarPropertiesTest, TheOrientationFollowsTheShapeAndIsReadOnly) {
  EXPECT_EQ(get(bar, "orientation"), "vertical");
  // Nothing sets the orientation: 20 by 200 reads as vertical, and 200 by 20 as horizontal.
  bar->setRectangle({0, 0, 200, 20});
  EXPECT_EQ(get(bar, "orientation"), "horizontal");
  EXPECT_NE(set(bar, "orientation", "vertical"), "");
}

}  // namespace
