// A graphic's properties set and read by a stack's script: every row of the
// graphic's table answers, the style's and the angles' read-back rules hold,
// point lists keep their breaks, and bad values stop the script with the
// property errors, changing nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/nodes/tests/window-nodes-fixture.h"
#include "engine/objects/graphic.h"

namespace {

// Drives the properties of one graphic, named "Shape", through scripts: a set that works returns
// an empty text, and a second script reads the value back. The tables run in order on that same
// graphic, so a style chosen in one row decides how later rows behave. The graphic itself is asked
// only where a script cannot show the state, such as the dashes flag and the count of stored
// points. Refused values are checked twice, for the error and for the old value still being there.
class GraphicPropertiesScriptTest : public KrStackNodesTest {
 protected:
  void SetUp() override {
    KrStackNodesTest::SetUp();
    graphic = control<KrGraphic>(work, "Shape", work->getCurrentCard());
    graphic->setRectangle({10, 10, 100, 60});
  }

  KrGraphic *graphic = nullptr;
};

TEST_F(GraphicPropertiesScriptTest, EveryRowSetsAndReadsBack) {
  struct Case {
    const char *property;
    const char *set;
    const char *reads;
  };
  // The set column is script source, with quotes around texts and none around numbers and truth
  // values. The final row leaves the style at polygon, and the edit modes below are tried on that.
  const Case kCases[] = {
      {"antialiased", "false", "false"},
      {"fillRule", "\"evenodd\"", "evenodd"},
      {"fillRule", "\"nonzero\"", "nonzero"},
      {"capStyle", "\"square\"", "square"},
      {"capStyle", "\"butt\"", "butt"},
      {"joinStyle", "\"bevel\"", "bevel"},
      {"joinStyle", "\"miter\"", "miter"},
      {"miterLimit", "4.5", "4.5"},
      {"lineSize", "3", "3"},
      {"penWidth", "2", "2"},
      {"penHeight", "5", "5"},
      {"polySides", "7", "7"},
      {"angle", "45", "45"},
      {"startAngle", "30", "30"},
      {"arcAngle", "200", "200"},
      {"roundRadius", "9", "9"},
      {"roundWidth", "11", "11"},
      {"arrowSize", "6", "6"},
      {"startArrow", "true", "true"},
      {"endArrow", "true", "true"},
      {"markerLineSize", "2", "2"},
      {"markerDrawn", "true", "true"},
      {"markerFilled", "true", "true"},
      {"roundEnds", "false", "false"},
      {"dontResize", "true", "true"},
      {"showName", "true", "true"},
      {"label", "\"Door\"", "Door"},
      {"title", "\"Gate\"", "Gate"},
      {"text", "\"Wall\"", "Wall"},
      {"filled", "true", "true"},
      {"opaque", "false", "false"},
      {"showFill", "true", "true"},
      {"dashes", "\"4,2\"", "4,2"},
      {"style", "\"regular\"", "regular"},
      {"style", "\"polygon\"", "polygon"},
  };
  for (const Case &c : kCases) {
    const std::string word = c.property;
    EXPECT_EQ(run("set the " + word + " of graphic 1 to " + c.set), "") << word;
    EXPECT_EQ(value("the " + word + " of graphic 1"), c.reads) << word;
  }
  // An edit mode of a gradient the graphic lacks makes no editor.
  const char *const kModes[][2] = {{"polygon", "polygon"}, {"fillGradient", "none"}, {"none", "none"}};
  for (const auto &mode : kModes) {
    EXPECT_EQ(run(std::string("set the editMode of graphic 1 to \"") + mode[0] + "\""), "") << mode[0];
    EXPECT_EQ(value("the editMode of graphic 1"), mode[1]) << mode[0];
  }
  EXPECT_EQ(run("set the fillGradient[\"type\"] of graphic 1 to \"radial\""), "");
  EXPECT_EQ(run("set the editMode of graphic 1 to \"fillGradient\""), "");
  // The mode that read as none before is accepted once a type has given the graphic a fill
  // gradient. It reads back in lower case, unlike the word that was set.
  EXPECT_EQ(value("the editMode of graphic 1"), "fillgradient");
}

TEST_F(GraphicPropertiesScriptTest, StylesAnglesAndLimitsReadBackByTheirRules) {
  struct Case {
    const char *set;
    const char *expression;
    const char *reads;
  };
  // A row with an empty set column reads what the row above left behind, so rows cannot be moved
  // alone. Angles wrap, with -90 giving 270 and 370 giving 10, while the arc angle is clamped,
  // with 400 giving 360 and not 40. Polygon sides stop at 3 and the miter limit at 1.
  const Case kCases[] = {
      {"set the style of graphic 1 to \"text\"", "the style of graphic 1", "text"},
      {"", "the lineSize of graphic 1", "0"},
      {"", "the showName of graphic 1", "true"},
      {"set the style of graphic 1 to \"arc\"", "the style of graphic 1", "oval"},
      {"", "the arcAngle of graphic 1", "90"},
      // An oval's angle is its start angle.
      {"set the angle of graphic 1 to -90", "the startAngle of graphic 1", "270"},
      {"set the angle of graphic 1 to 720", "the angle of graphic 1", "0"},
      {"set the arcAngle of graphic 1 to 400", "the arcAngle of graphic 1", "360"},
      {"set the arcAngle of graphic 1 to -5", "the arcAngle of graphic 1", "0"},
      {"set the style of graphic 1 to \"regular\"", "the style of graphic 1", "regular"},
      {"set the angle of graphic 1 to 370", "the angle of graphic 1", "10"},
      {"set the polySides of graphic 1 to 2", "the polySides of graphic 1", "3"},
      {"set the polySides of graphic 1 to 0", "the polySides of graphic 1", "3"},
      {"set the miterLimit of graphic 1 to 0.5", "the miterLimit of graphic 1", "1"},
      {"set the dashes of graphic 1 to \"0,0\"", "the dashes of graphic 1", ""},
      {"set the label of graphic 1 to empty", "the effective label of graphic 1", "Shape"},
  };
  for (const Case &c : kCases) {
    // Tests the first character, so an empty set text skips the script and only the read is
    // checked.
    if (*c.set != 0) {
      EXPECT_EQ(run(c.set), "") << c.set;
    }
    EXPECT_EQ(value(c.expression), c.reads) << c.set << " / " << c.expression;
  }
  // Dashes of "0,0" draw nothing, so the graphic must drop the flag as well as read back empty.
  EXPECT_FALSE(graphic->getFlag(kKrGraphicFlagHasDashes));
}

TEST_F(GraphicPropertiesScriptTest, PointListsKeepTheirBreaksAndFitTheRectangle) {
  EXPECT_EQ(run("set the style of graphic 1 to \"polygon\""), "");
  EXPECT_EQ(run("set the lineSize of graphic 1 to 1"), "");
  // The doubled return leaves an empty line, which is a break between two pieces. The points span
  // 20,20 to 60,70, and one pixel more on each side gives the rectangle 19,19,61,71.
  EXPECT_EQ(run("set the points of graphic 1 to \"20,20\" & return & \"60,20\" & return & return & \"40,50\" & "
                "return & \"50,70\""),
            "");
  EXPECT_EQ(value("the points of graphic 1"), "20,20\n60,20\n\n40,50\n50,70");
  // The margin of a one-pixel stroke is 1 on every side.
  EXPECT_EQ(value("the rect of graphic 1"), "19,19,61,71");
  EXPECT_EQ(value("the relativePoints of graphic 1"), "0,0\n40,0\n\n20,30\n30,50");
  // Relative points are counted from the top left of the points, here 20,20, and setting them
  // keeps that origin: 10,10 becomes 30,30.
  EXPECT_EQ(run("set the relativePoints of graphic 1 to \"0,0\" & return & \"10,10\""), "");
  EXPECT_EQ(value("the points of graphic 1"), "20,20\n30,30");
  // Filling closes every piece.
  EXPECT_EQ(run("set the points of graphic 1 to \"0,0\" & return & \"20,0\" & return & \"20,20\""), "");
  // Three open points become four, because the first is repeated at the end. The change is made to
  // the points themselves, so a script reads it back.
  EXPECT_EQ(run("set the filled of graphic 1 to true"), "");
  EXPECT_EQ(value("the points of graphic 1"), "0,0\n20,0\n20,20\n0,0");
  // Giving marker points turns the markers on and emptying them turns the markers off, with no set
  // of markerDrawn.
  EXPECT_EQ(run("set the markerPoints of graphic 1 to \"-2,-2\" & return & \"2,2\""), "");
  EXPECT_EQ(value("the markerDrawn of graphic 1"), "true");
  EXPECT_EQ(run("set the markerPoints of graphic 1 to empty"), "");
  EXPECT_EQ(value("the markerDrawn of graphic 1"), "false");

  // A rectangle keeps points it is given, but neither draws nor fits to them.
  EXPECT_EQ(run("set the style of graphic 1 to \"rectangle\""), "");
  EXPECT_EQ(run("set the rect of graphic 1 to 10,10,110,70"), "");
  EXPECT_EQ(run("set the points of graphic 1 to \"1,1\" & return & \"2,2\""), "");
  EXPECT_EQ(value("the rect of graphic 1"), "10,10,110,70");
  // A script reads no points from a rectangle, and the effective points are its four corners. The
  // count taken from the graphic at the end shows that the two given points are still stored.
  EXPECT_EQ(value("the points of graphic 1"), "");
  EXPECT_EQ(value("the effective points of graphic 1"), "10,10\n110,10\n110,70\n10,70");
  EXPECT_EQ(graphic->getPointCount(), 2u);
}

TEST_F(GraphicPropertiesScriptTest, BadValuesStopTheScriptAndChangeNothing) {
  // Gives the dashes a value worth keeping; with none set, a refused list that wiped them would
  // look the same as one that changed nothing.
  EXPECT_EQ(run("set the dashes of graphic 1 to \"3,5\""), "");
  const char *const kCases[][2] = {
      {"dashes", "\"4,300\""},     {"dashes", "\"-1\""},         {"style", "\"star\""},
      {"fillRule", "\"winding\""}, {"capStyle", "\"pointed\""},  {"joinStyle", "\"sharp\""},
      {"lineSize", "\"thick\""},   {"startArrow", "\"maybe\""},  {"miterLimit", "\"big\""},
      {"editMode", "\"points\""},
  };
  for (const auto &c : kCases) {
    const std::string word = c[0];
    // The value is read afresh in each pass, so the comparison does not depend on the defaults of
    // the graphic.
    const std::string before = value("the " + word + " of graphic 1");
    EXPECT_NE(run("set the " + word + " of graphic 1 to " + c[1]).find("error"), std::string::npos) << word;
    EXPECT_EQ(value("the " + word + " of graphic 1"), before) << word;
  }
  // One bad item refuses the whole list: the valid 4 is not kept. Nine characters cover "error "
  // and the three digits of the code.
  EXPECT_EQ(run("set the dashes of graphic 1 to \"4,300\"").substr(0, 9), "error 233");
}

TEST_F(GraphicPropertiesScriptTest, MoreThanTheMostPointsIsRefused) {
  // A polygon is needed here because a rectangle would read its points as empty, and the last
  // check could not tell whether the old ones survived.
  EXPECT_EQ(run("set the style of graphic 1 to \"polygon\""), "");
  EXPECT_EQ(run("set the points of graphic 1 to \"1,1\" & return & \"9,9\""), "");
  // The script builds the list itself, 65536 lines of one point each, which is one more than a
  // 16-bit count can hold.
  const std::string fill = "put empty into t\nrepeat 65536 times\nput \"1,2\" & return after t\nend repeat\n";
  EXPECT_EQ(run(fill + "set the points of graphic 1 to t").substr(0, 9), "error 896");
  EXPECT_EQ(value("the points of graphic 1"), "1,1\n9,9");
}

}  // namespace
