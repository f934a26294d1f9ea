// The control property table on real controls: the margins in their four
// and combined forms, the tooltip in text and UTF-16, the layer clip
// rectangle and layer mode with the redraws they ask for, the effect rows
// without the rendering layer, and the object setters that make the layer
// mode be worked out again.
#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/redraw-hooks.h"
#include "engine/objects/tests/property-fixture.h"
#include "engine/objects/tests/property-table-walk.h"

namespace {

// The hooks are filled with lambdas that capture nothing, so what they note is kept here, outside
// the fixture, and SetUp empties it for each test.
int s_redraws = 0;
std::vector<std::string> s_tips;

// Both hook tables are swapped for noting ones around each test, over a stack with one card and
// one button. The card is left closed, so a test that expects redraws opens it first and closes it
// at its end.
class ControlPropertiesTest : public KrPropertyTest {
 protected:
  void SetUp() override {
    KrPropertyTest::SetUp();
    s_redraws = 0;
    s_tips.clear();
    // The tables are global: they are copied before a hook is replaced, and TearDown writes the
    // copies back, or later tests would go on counting here.
    saved_redraw = KrTheRedrawHooks;
    saved_control = KrTheControlHooks;
    KrTheRedrawHooks.redraw_all = [](KrControl *) { s_redraws += 1; };
    KrTheControlHooks.set_tooltip = [](__KrString *text) { s_tips.push_back(KrTestText(text)); };
    home = makeStack("Home");
    page = makeCard(home);
    button = makeButton(home, "Go");
    page->appendControl(button);
  }
  void TearDown() override {
    // Two tests leave the button as the mouse control, so it is let go before the base class takes
    // the tree down.
    KrMouseControl.clear();
    KrTheRedrawHooks = saved_redraw;
    KrTheControlHooks = saved_control;
    KrPropertyTest::TearDown();
  }

  KrRedrawHooks saved_redraw;
  KrControlHooks saved_control;
  KrTestStack *home;
  KrCard *page;
  KrTestButton *button;
};

// Four equal margins read back as one number, unequal ones as four in the order left, top, right,
// bottom. So 1,2,3,4 gives top 2 and right 3, and setting the top to 9 gives 1,9,3,4.
TEST_F(ControlPropertiesTest, MarginsReadAsOneValueUntilTheyDiffer) {
  EXPECT_EQ(get(button, "margins"), "4");
  EXPECT_EQ(set(button, "margins", "8"), "");
  EXPECT_EQ(get(button, "margins"), "8");
  for (const char *word : {"leftMargin", "rightMargin", "topMargin", "bottomMargin"}) EXPECT_EQ(get(button, word), "8");
  EXPECT_EQ(set(button, "margins", "1,2,3,4"), "");
  EXPECT_EQ(get(button, "leftMargin"), "1");
  EXPECT_EQ(get(button, "topMargin"), "2");
  EXPECT_EQ(get(button, "rightMargin"), "3");
  EXPECT_EQ(get(button, "bottomMargin"), "4");
  EXPECT_EQ(get(button, "margins"), "1,2,3,4");
  EXPECT_EQ(set(button, "topMargin", "9"), "");
  EXPECT_EQ(get(button, "margins"), "1,9,3,4");
  // Negative margins are taken, and four equal ones fold back into one number.
  EXPECT_EQ(set(button, "margins", "-2,-2,-2,-2"), "");
  EXPECT_EQ(get(button, "margins"), "-2");
  EXPECT_EQ(set(button, "margins", "7.6"), "");
  EXPECT_EQ(get(button, "margins"), "8") << "decimals are rounded";
}

TEST_F(ControlPropertiesTest, MarginsThatAreNeitherOneNumberNorFourAre351AndChangeNothing) {
  ASSERT_EQ(set(button, "margins", "1,2,3,4"), "");
  // 70000 and 40000 are well-formed numbers but lie above 32767, the top of the signed 16-bit
  // range. One bad item among four refuses the whole value.
  for (const char *text : {"1,2,3", "wide", "", "1,2,3,4,5", "70000", "1,2,3,40000"}) {
    EXPECT_EQ(set(button, "margins", text), "<351,0,0>") << text;
    EXPECT_EQ(get(button, "margins"), "1,2,3,4") << text;
  }
}

TEST_F(ControlPropertiesTest, MarginChangesRedrawOnlyAnOpenControl) {
  ASSERT_EQ(set(button, "leftMargin", "6"), "");
  EXPECT_EQ(s_redraws, 0);
  page->open();
  ASSERT_EQ(set(button, "margins", "6"), "");
  ASSERT_EQ(set(button, "bottomMargin", "2"), "");
  // One request for the combined form, although it changes four margins, and one for the single
  // margin. The change made before the card was opened asked for none.
  EXPECT_EQ(s_redraws, 2);
  page->close();
}

TEST_F(ControlPropertiesTest, TheTooltipShowsAtOnceOnlyUnderThePointerAndOnlyWhenItChanges) {
  EXPECT_EQ(get(button, "toolTip"), "");
  ASSERT_EQ(set(button, "toolTip", "Start"), "");
  EXPECT_TRUE(s_tips.empty());
  KrMouseControl.setObject(button);
  // Under the pointer now, but the text is the one already set, so nothing is shown anew.
  ASSERT_EQ(set(button, "toolTip", "Start"), "");
  EXPECT_TRUE(s_tips.empty());
  // The comparison is exact: a change of case alone is a new tooltip.
  ASSERT_EQ(set(button, "toolTip", "start"), "");
  EXPECT_EQ(s_tips, std::vector<std::string>{"start"});
  EXPECT_EQ(get(button, "toolTip"), "start");
}

// The bytes are what python3 gives for "A\u00e9\u4e2d".encode("utf-16-le").
TEST_F(ControlPropertiesTest, TheUnicodeTooltipIsTheTooltipAsUtf16) {
  // The length is given because the data holds zero bytes; without it the string would end at the
  // first one.
  const std::string utf16("A\0\xe9\0\x2d\x4e", 6);
  ASSERT_EQ(setData(button, "unicodeToolTip", utf16), "");
  EXPECT_EQ(getData(button, "unicodeToolTip"), utf16);
  KrAutoValue<__KrString> expected;
  ASSERT_TRUE(KrStringCreateWithChars(u"A\u00e9\u4e2d", 3, expected.out()));
  // Compared with the same three characters built directly, so that the test does not rest on the
  // getter undoing an error of the setter.
  EXPECT_TRUE(KrStringIsEqualTo(button->getTooltip(), expected.get(), kKrStringOptionCompareExact));
  KrMouseControl.setObject(button);
  ASSERT_EQ(setData(button, "unicodeToolTip", std::string("B\0", 2)), "");
  EXPECT_TRUE(s_tips.empty()) << "the showing tooltip stays";
  EXPECT_EQ(get(button, "toolTip"), "B");
}

TEST_F(ControlPropertiesTest, Utf16DataOfAnOddLengthIsRefused) {
  ASSERT_EQ(set(button, "toolTip", "kept"), "");
  // Three bytes are one and a half UTF-16 units. The set fails as a whole and does not keep the
  // complete first unit.
  EXPECT_NE(setData(button, "unicodeToolTip", std::string("A\0B", 3)), "");
  EXPECT_EQ(get(button, "toolTip"), "kept");
}

TEST_F(ControlPropertiesTest, TheLayerClipRectangleIsOptionalAndRedrawsOnlyWhenItChanges) {
  page->open();
  EXPECT_EQ(get(button, "layerClipRect"), "");
  ASSERT_EQ(set(button, "layerClipRect", ""), "");
  EXPECT_EQ(s_redraws, 0) << "empty when already empty";
  ASSERT_EQ(set(button, "layerClipRect", "1,2,30,40"), "");
  EXPECT_EQ(get(button, "layerClipRect"), "1,2,30,40");
  EXPECT_EQ(s_redraws, 1);
  ASSERT_EQ(set(button, "layerClipRect", "1,2,30,40"), "");
  EXPECT_EQ(s_redraws, 1) << "the same rectangle again";
  // The size is the same as before and only the corner moves, which is still a change and gives
  // the second redraw.
  ASSERT_EQ(set(button, "layerClipRect", "0,0,30,40"), "");
  EXPECT_EQ(s_redraws, 2);
  ASSERT_EQ(set(button, "layerClipRect", ""), "");
  EXPECT_EQ(get(button, "layerClipRect"), "");
  // Taking the rectangle away is a change too, so it asks for a redraw where the empty value at
  // the start did not.
  EXPECT_EQ(s_redraws, 3);
  page->close();
}

TEST_F(ControlPropertiesTest, TheLayerModeReadsAsSetAndTheEffectiveOneAsWorkedOut) {
  for (const char *mode : {"dynamic", "scrolling", "container", "static"}) {
    ASSERT_EQ(set(button, "layerMode", mode), "") << mode;
    EXPECT_EQ(get(button, "layerMode"), mode);
  }
  ASSERT_EQ(set(button, "layerMode", "dynamic"), "");
  // Sets the effective mode directly and leaves the requested one alone, so the property now reads
  // dynamic in its plain form and static in its effective form.
  button->setLayerMode(kKrLayerModeStatic);
  EXPECT_EQ(get(button, "layerMode", true), "static");
  EXPECT_NE(set(button, "layerMode", "static", true), "") << "the effective form reads only";
  EXPECT_NE(set(button, "layerMode", "floating"), "");
  // Neither refused value above has touched the requested mode.
  EXPECT_EQ(get(button, "layerMode"), "dynamic");
}

TEST_F(ControlPropertiesTest, ANewLayerModeMarksTheLayerAttributesAndTheSameOneDoesNothing) {
  page->open();
  // A new control starts with this mark on, so it is cleared first, or the checks below would
  // prove nothing.
  button->setLayerAttrsChanged(false);
  // Static is what a new control already requests, so this set is no change: no mark and no
  // redraw.
  ASSERT_EQ(set(button, "layerMode", "static"), "");
  EXPECT_FALSE(button->getLayerAttrsChanged());
  EXPECT_EQ(s_redraws, 0);
  ASSERT_EQ(set(button, "layerMode", "dynamic"), "");
  EXPECT_TRUE(button->getLayerAttrsChanged());
  EXPECT_EQ(s_redraws, 1);
  page->close();
}

TEST_F(ControlPropertiesTest, ObjectSettersThatChangeTheCompositingMarkTheLayerAttributes) {
  const struct Case {
    const char *word;
    const char *value;
  } kCases[] = {{"showBorder", "false"}, {"showFocusBorder", "false"}, {"opaque", "false"},
                {"shadow", "true"},      {"shadow", "6"},               {"ink", "srcAnd"}};
  for (const Case &c : kCases) {
    // Cleared in each round, so that the mark seen below comes from this row's setter and not from
    // the one before.
    button->setLayerAttrsChanged(false);
    ASSERT_EQ(set(button, c.word, c.value), "") << c.word;
    EXPECT_TRUE(button->getLayerAttrsChanged()) << c.word;
  }
  EXPECT_EQ(get(button, "ink"), "srcAnd");
  EXPECT_EQ(get(button, "showBorder"), "false");
}

TEST_F(ControlPropertiesTest, WithoutTheRenderingLayerEffectsReadEmptyAndCannotBeSet) {
  for (const char *word : {"dropShadow", "innerShadow", "outerGlow", "innerGlow", "colorOverlay"}) {
    EXPECT_EQ(get(button, word), "") << word;
    EXPECT_EQ(getKeyed(button, word, "color"), "") << word;
    EXPECT_NE(set(button, word, ""), "") << word;
  }
}

TEST_F(ControlPropertiesTest, CardsAndStacksDoNotHaveTheControlProperties) {
  for (const char *word : {"margins", "layerMode", "toolTip"}) {
    // rfind from position 0 can match only at the start, so a result of 0 means the answer begins
    // with the error 348.
    EXPECT_EQ(get(page, word).rfind("<348", 0), 0u) << word;
    EXPECT_EQ(get(home, word).rfind("<348", 0), 0u) << word;
  }
}

TEST_F(ControlPropertiesTest, TheControlTableWalks) {
  // A row that gives only a name and a value leaves its later members at their defaults, so
  // rightMargin has no bad value to try. The pair "1,2" is refused with 351 like the three margins
  // above.
  const KrPropertyWalkRow kRows[] = {
      {"leftMargin", "7", nullptr, "x", "error"},
      {"rightMargin", "-3"},
      {"topMargin", "12"},
      {"bottomMargin", "0"},
      {"margins", "1,2,3,4", nullptr, "1,2", "351,0,0"},
      {"toolTip", "Press to start"},
      {"layerClipRect", "0,0,10,10", nullptr, "wide", "error"},
      {"layerMode", "scrolling", nullptr, "sideways", "855,0,0"},
      {"layerMode", nullptr, nullptr, nullptr, nullptr, true},
      {"dropShadow", nullptr, nullptr, nullptr, nullptr, false, "color"},
  };
  KrPropertyWalker(context).walk(button, kRows);
}

}  // namespace
