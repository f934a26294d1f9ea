// The system functions and "there is" over a stack "Work" of cards a to e
// with a field and a button: whether objects exist, the selected button of
// a family, and text measured in a control's font.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/nodes/tests/window-nodes-fixture.h"
#include "engine/objects/button.h"
#include "engine/objects/field.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/variable.h"

namespace {

class SystemFunctionObjectsTest : public KrStackNodesTest {
 protected:
  void SetUp() override {
    KrStackNodesTest::SetUp();
    control<KrField>(work, "notes", cardNamed(work, 'a'));
    control<KrButton>(work, "go", cardNamed(work, 'a'));
    ASSERT_TRUE(KrVariableCreate(Krdialogdata));
  }
  void TearDown() override {
    KrVariableDestroy(Krdialogdata);
    Krdialogdata = nullptr;
    KrStackNodesTest::TearDown();
  }

  // The expression's value, kept in the dialog data, or "error" and the
  // first reported line.
  std::string answer(const std::string &expression) {
    if (runIn("set the dialogdata to " + expression) != kKrExecStatusNormal) return "error " + reported();
    KrAutoValue<__KrString> text;
    KrExecContext context(nullptr, nullptr, nullptr);
    EXPECT_TRUE(context.convertToString(Krdialogdata->getValue(), text.out()));
    return KrTestText(text.get());
  }
};

TEST_F(SystemFunctionObjectsTest, ThereIsAnObject) {
  struct Case {
    const char *expression;
    const char *value;
  };
  const Case kCases[] = {
      {"there is a card \"b\"", "true"},
      {"there is a card \"z\"", "false"},
      {"there is no card \"z\"", "true"},
      {"there is not a card 3", "false"},
      {"there is a stack \"Work\" && there is no stack \"Elsewhere\"", "true true"},
      {"there is a field \"notes\" and there is a button \"go\"", "true"},
      {"there is a button \"notes\"", "false"},
      {"there is a field \"notes\" of card \"b\"", "false"},
      {"there is a card 9 of stack \"Elsewhere\"", "false"},
  };
  for (const Case &test : kCases) EXPECT_EQ(answer(test.expression), test.value) << test.expression;
}

TEST_F(SystemFunctionObjectsTest, SelectedButtonsAndMeasures) {
  EXPECT_EQ(answer("the selectedbutton of family 1"), "");
  EXPECT_EQ(answer("the selectedbutton of background family 1 of card \"b\""), "");
  EXPECT_EQ(answer("the selectedbutton of family 1 of stack \"Work\""), "");
  EXPECT_EQ(answer("the selectedbutton of family \"x\"").substr(0, 9), "error 526");
  EXPECT_EQ(answer("the selectedbutton of family 1 of card \"z\"").substr(0, 6), "error ");
  // Width, then width and height, then the four sides.
  struct Case {
    const char *expression;
    long commas;
  };
  const Case kCases[] = {
      {"measuretext(\"Hello\", field \"notes\")", 0},
      {"measuretext(\"Hello\", button \"go\", \"size\")", 1},
      {"measureunicodetext(\"Hello\", field \"notes\", \"bounds\")", 3},
  };
  for (const Case &test : kCases) {
    const std::string got = answer(test.expression);
    EXPECT_EQ(std::count(got.begin(), got.end(), ','), test.commas) << test.expression << " gave " << got;
    EXPECT_EQ(got.find("error"), std::string::npos) << test.expression << " gave " << got;
  }
  EXPECT_EQ(answer("measuretext(\"Hello\", field \"missing\")").substr(0, 6), "error ");
  EXPECT_EQ(answer("the textheightsum of field \"missing\"").substr(0, 6), "error ");
}

}  // namespace
