// A button's properties set and read by a stack's script: every row of the
// button's table answers, values come back in their normal forms, and bad
// values stop the script with the property errors.
#include <gtest/gtest.h>

#include <string>

#include "engine/nodes/tests/window-nodes-fixture.h"
#include "engine/objects/button.h"

namespace {

// Runs script lines that set and read the properties of one button, and compares what they note
// with the expected text. The button is made afresh for each test on the work stack's current
// card, and scripts reach it as button 1 or by its name. Both reading and setting go through
// run(), so an error shows up in the returned text in place of a value. Within a test the cases
// share that button, so each runs on the state the earlier ones left.
class ButtonPropertiesScriptTest : public KrStackNodesTest {
 protected:
  void SetUp() override {
    KrStackNodesTest::SetUp();
    button = control<KrButton>(work, "OK", work->getCurrentCard());
    button->setRectangle({0, 0, 60, 20});
  }

  // What "note" logged of the expression, or "error" and the numbers of
  // the errors the run reported.
  std::string value(const std::string &expression) { return run("note " + expression); }
  std::string run(const std::string &lines) { return noted(lines); }

  KrButton *button = nullptr;
};

TEST_F(ButtonPropertiesScriptTest, EveryRowSetsAndReadsBack) {
  // The set text is pasted into the script as source, so strings carry their own quotes, while
  // reads is the bare text noted: "\"Continue\"" goes in and "Continue" comes back.
  struct Case {
    const char *property;
    const char *set;
    const char *reads;
  };
  const Case kCases[] = {
      {"label", "\"Continue\"", "Continue"},
      {"title", "\"Go on\"", "Go on"},
      {"style", "\"checkbox\"", "checkbox"},
      {"style", "\"opaque\"", "opaque"},
      {"autoArm", "true", "true"},
      {"autoHilite", "false", "false"},
      {"armBorder", "false", "false"},
      {"armFill", "true", "true"},
      {"hiliteBorder", "false", "false"},
      {"hiliteFill", "false", "false"},
      {"showHilite", "true", "true"},
      {"armed", "true", "true"},
      {"sharedHilite", "false", "false"},
      {"showName", "false", "false"},
      {"labelWidth", "24", "24"},
      {"family", "4", "4"},
      {"visited", "true", "true"},
      {"menuLines", "8", "8"},
      {"menuMouseButton", "2", "2"},
      {"menuMode", "\"option\"", "option"},
      {"menuName", "\"Fonts\"", "Fonts"},
      {"acceleratorText", "\"Ctrl+O\"", "Ctrl+O"},
      {"accelKey", "\"o\"", "o"},
      {"acceleratorKey", "\"f12\"", "f12"},
      {"acceleratorModifiers", "\"control\"", "control"},
      {"mnemonic", "3", "3"},
      {"iconGravity", "\"center\"", "center"},
      {"icon", "1004", "1004"},
      {"armedIcon", "1005", "1005"},
      {"disabledIcon", "1006", "1006"},
      {"hiliteIcon", "1007", "1007"},
      {"visitedIcon", "1008", "1008"},
      {"hoverIcon", "1009", "1009"},
      {"hilite", "true", "true"},
      {"default", "true", "true"},
  };
  for (const Case &c : kCases) {
    const std::string word = c.property;
    // A set notes nothing, so an empty result means that the line ran without an error. The read
    // that follows is a separate run, which shows that the value was stored on the button.
    EXPECT_EQ(run("set the " + word + " of button 1 to " + c.set), "") << word;
    EXPECT_EQ(value("the " + word + " of button 1"), c.reads) << word;
  }
  // Read only, so it has no row in the table. The width is 0 here because the stack is closed.
  EXPECT_EQ(value("the formattedWidth of button \"OK\""), "0") << "closed";
}

TEST_F(ButtonPropertiesScriptTest, BadValuesStopTheScript) {
  // Each value is a string that its property cannot take: a word for a boolean or a number, or a
  // name outside the known choices.
  const char *const kCases[][2] = {
      {"autoArm", "\"often\""}, {"style", "\"round\""}, {"menuMode", "\"sideways\""},
      {"labelWidth", "\"wide\""}, {"hilite", "\"maybe\""}, {"iconGravity", "\"middle\""},
  };
  for (const auto &c : kCases) {
    const std::string word = c[0];
    // Read beforehand so that the test need not know the default. The same text afterwards shows
    // that the failed set changed nothing.
    const std::string before = value("the " + word + " of button 1");
    // Looks only for the word "error", so the test does not depend on which numbers are reported.
    EXPECT_NE(run("set the " + word + " of button 1 to " + c[1]).find("error"), std::string::npos) << word;
    EXPECT_EQ(value("the " + word + " of button 1"), before) << word;
  }
  // 3 would do as a width, so the error comes from setting the property at all and not from the
  // value.
  EXPECT_NE(run("set the formattedWidth of button 1 to 3").find("error"), std::string::npos) << "read only";
}

}  // namespace
