// A graphic's gradients set and read by a stack's script: every key of both
// roles, the whole array, the removal, and the errors of bad keys, ramps and
// names.
#include <gtest/gtest.h>

#include <string>

#include "engine/nodes/tests/window-nodes-fixture.h"
#include "engine/objects/graphic.h"

namespace {

// Sets gradient keys of one graphic by script and reads them back by script, for the fill and the
// stroke role. The graphic sits on the current card, and scripts reach it as "Sky" or as graphic
// 1. Its 80 by 40 rectangle at the origin fixes the numbers expected of a default gradient. A set
// that works gives an empty result, and a refused one gives a text that starts with "error".
class GraphicGradientsScriptTest : public KrStackNodesTest {
 protected:
  void SetUp() override {
    KrStackNodesTest::SetUp();
    graphic = control<KrGraphic>(work, "Sky", work->getCurrentCard());
    graphic->setRectangle({0, 0, 80, 40});
  }

  KrGraphic *graphic = nullptr;
};

TEST_F(GraphicGradientsScriptTest, EveryKeySetsAndReadsBack) {
  struct Case {
    const char *key, *set, *reads;
  };
  // The values are script source, so texts carry their own quotes and the ramp is joined by the
  // script. The repeat count is held to 1 through 255, and -1 ends at the top of that range, not
  // the bottom. Ramp stops come back sorted by offset with five decimals, so the stop at 0.2 moves
  // ahead of the one at 0.5.
  const Case kCases[] = {
      {"type", "\"radial\"", "radial"},   {"type", "\"none\"", "none"},     {"type", "\"xy\"", "xy"},
      {"quality", "\"good\"", "good"},    {"mirror", "true", "true"},       {"wrap", "true", "true"},
      {"repeat", "0", "1"},               {"repeat", "300", "255"},         {"repeat", "-1", "255"},
      {"repeat", "12", "12"},             {"from", "\"4,5\"", "4,5"},       {"to", "\"70,5\"", "70,5"},
      {"via", "\"4,35\"", "4,35"},        {"ramp", "\"0.5,255,0,0\" & return & \"0.2,0,0,255,128\"",
                                           "0.20000,0,0,255,128\n0.50000,255,0,0"},
  };
  for (const char *role : {"fillGradient", "strokeGradient"}) {
    for (const Case &c : kCases) {
      const std::string property = std::string("the ") + role + "[\"" + c.key + "\"] of graphic \"Sky\"";
      EXPECT_EQ(run("set " + property + " to " + c.set), "") << role << " " << c.key;
      EXPECT_EQ(value(property), c.reads) << role << " " << c.key;
    }
  }
  // The whole array holds the nine keys with what was set.
  EXPECT_EQ(run("put the fillGradient of graphic \"Sky\" into g\nnote the number of lines in the keys of g"), "9");
  // These are the last type and the last repeat in the table; reordering its rows changes the
  // expected text.
  EXPECT_EQ(run("put the fillGradient of graphic \"Sky\" into g\nnote g[\"type\"] && g[\"repeat\"]"), "xy 12");
}

TEST_F(GraphicGradientsScriptTest, ADefaultGradientComesWithTheFirstKey) {
  // A plain colour is set first so that the test can show the new gradient displacing it: further
  // down the backgroundColor reads empty.
  EXPECT_EQ(run("set the backgroundColor of graphic 1 to \"red\""), "");
  EXPECT_EQ(run("put the fillGradient of graphic 1 into g\nnote the number of lines in the keys of g"), "0");
  EXPECT_EQ(value("the fillGradient[\"ramp\"] of graphic 1"), "");
  EXPECT_EQ(run("set the fillGradient[\"type\"] of graphic 1 to \"radial\""), "");
  EXPECT_EQ(value("the fillGradient[\"ramp\"] of graphic 1"), "0.00000,0,0,0\n1.00000,255,255,255");
  // The default starts at the centre of the rectangle, 40,20. The other two points lie three
  // quarters of the way to an edge: 30 of 40 to the right gives 70,20, and 15 of 20 down gives
  // 40,35.
  EXPECT_EQ(value("the fillGradient[\"from\"] of graphic 1"), "40,20");
  EXPECT_EQ(value("the fillGradient[\"to\"] of graphic 1"), "70,20");
  EXPECT_EQ(value("the fillGradient[\"via\"] of graphic 1"), "40,35");
  EXPECT_EQ(value("the backgroundColor of graphic 1"), "");

  // A whole array sets what it holds; empty removes the gradient, and so
  // does the role's own colour.
  EXPECT_EQ(run("put \"diamond\" into g[\"type\"]\nput 3 into g[\"repeat\"]\n"
                "set the strokeGradient of graphic 1 to g"),
            "");
  EXPECT_EQ(value("the strokeGradient[\"type\"] of graphic 1 & the strokeGradient[\"repeat\"] of graphic 1"),
            "diamond3");
  EXPECT_EQ(run("set the strokeGradient of graphic 1 to empty"), "");
  EXPECT_EQ(value("the strokeGradient[\"type\"] of graphic 1"), "");
  EXPECT_EQ(run("set the backgroundColor of graphic 1 to \"blue\""), "");
  EXPECT_EQ(value("the fillGradient[\"type\"] of graphic 1"), "");
}

TEST_F(GraphicGradientsScriptTest, BadValuesStopTheScript) {
  // An ASSERT, because the later checks need a gradient that exists and still has its default
  // points and quality.
  ASSERT_EQ(run("set the fillGradient[\"type\"] of graphic 1 to \"conical\""), "");
  struct Case {
    const char *key, *set, *error;
  };
  // An empty code is found in any text, so for the last two rows only the leading "error" is
  // checked.
  const Case kCases[] = {
      {"angle", "30", "664"}, {"type", "\"ellipse\"", "855"}, {"ramp", "\"0.5,red\"", "661"},
      {"quality", "\"best\"", "855"}, {"from", "\"here\"", ""}, {"repeat", "\"often\"", ""},
  };
  for (const Case &c : kCases) {
    const std::string property = std::string("the fillGradient[\"") + c.key + "\"] of graphic 1";
    const std::string result = run("set " + property + " to " + c.set);
    // rfind with position 0 can match only at the start, so this asks whether the result begins
    // with "error".
    EXPECT_EQ(result.rfind("error", 0), 0u) << c.key << ": " << result;
    EXPECT_NE(result.find(c.error), std::string::npos) << c.key << ": " << result;
  }
  // The refused type, quality and start point must leave the earlier values alone: the type set
  // above and the two defaults.
  EXPECT_EQ(value("the fillGradient[\"type\"] of graphic 1"), "conical");
  EXPECT_EQ(value("the fillGradient[\"quality\"] of graphic 1"), "normal");
  EXPECT_EQ(value("the fillGradient[\"from\"] of graphic 1"), "40,20");
  // Reading an unknown key is an error too, not an empty answer.
  EXPECT_EQ(run("note the fillGradient[\"angle\"] of graphic 1").rfind("error", 0), 0u);
}

}  // namespace
