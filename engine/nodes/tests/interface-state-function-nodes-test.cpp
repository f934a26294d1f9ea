// The interface state functions from a stack's script: which call forms
// compile and which fail with which numbers, the errors of arguments that
// do not evaluate, and answers about the stack's own objects.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/exec/interface-object-refs.h"
#include "engine/nodes/interface-state-function-nodes.h"
#include "engine/nodes/tests/window-nodes-fixture.h"
#include "engine/objects/button.h"
#include "engine/objects/field.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/stack-list.h"

namespace {

// Runs the functions as script text and checks what comes back. The two compile tests hand whole
// statements to errors() and compare the parse error numbers, so nothing in them is evaluated. The
// evaluating tests go through value(), which turns either the logged answer or the reported error
// numbers into one string. SetUp lays out three controls on the first card of one stack, and the
// expected answers depend on those rectangles and on the order in which the controls are made.
// Stacks that a test opens are kept in a list, so that TearDown can take them out of the shared
// stack list again.
class InterfaceStateFunctionNodesTest : public KrStackNodesTest {
 protected:
  void SetUp() override {
    KrStackNodesTest::SetUp();
    KrInterfaceObjectRefsInstall();
    // Rectangles are x, y, width and height. The controls are placed so that the button (x 0 to
    // 10) overlaps the image (from 5,5) but not the field, which starts at x 50. Moving any of
    // them changes the expected answers.
    work->setRectangle({0, 0, 200, 100});
    KrCard *first = work->getCurrentCard();
    ok = control<KrButton>(work, "OK", first);
    ok->setRectangle({0, 0, 10, 10});
    // The field has to be made second, because a test expects a point inside it to answer "control
    // 2".
    notes = control<KrField>(work, "Notes", first);
    notes->setRectangle({50, 0, 40, 20});
    picture = control<KrImage>(work, "Picture", first);
    picture->setRectangle({5, 5, 10, 10});
  }
  void TearDown() override {
    // The top stack and the open stacks are globals that outlive the test, so they are reset
    // before the base fixture's own teardown. Only the stacks added by the test are removed here.
    KrTopStack.clear();
    for (KrStack *opened : opened_here) KrOpenStacks.remove(opened);
    KrStackNodesTest::TearDown();
  }

  // What "note" logged of the expression, or "error" and the numbers of
  // the errors the run reported, innermost first.
  std::string value(const std::string &expression) {
    s_log.clear();
    // "(nothing)" tells a run that logged no line from one that logged an empty answer, which
    // several cases expect.
    if (runIn("note " + expression) == kKrExecStatusNormal) return s_log.empty() ? "(nothing)" : s_log.back();
    std::string codes = "error";
    for (const QueueScreen::Queued &queued : screen.queued) {
      if (queued.message != "errorDialog") continue;
      std::istringstream lines(queued.first);
      // Each line of the queued text starts with its number, so the part before the first comma is
      // kept: "267,3,5" adds " 267". A line without a comma is kept whole.
      for (std::string line; std::getline(lines, line);) codes += " " + line.substr(0, line.find(','));
    }
    return codes;
  }

  KrButton *ok = nullptr;
  KrField *notes = nullptr;
  KrImage *picture = nullptr;
  // Filled only after KrOpenStacks has accepted the stack, so TearDown removes just what was
  // added.
  std::vector<KrStack *> opened_here;
};

TEST_F(InterfaceStateFunctionNodesTest, TheCallFormsThatCompile) {
  const char *const kExpressions[] = {
      "the mouseloc", "mouseloc()", "the clickh", "clickline()", "the optionkey", "ctrlkey()",
      "the screenrects", "the windows", "the selobjs", "the dropchunk", "the clipboard",
      "the mouse", "mouse()", "mouse(1)", "the topstack", "the topwindow of 2", "currentwindow(2)",
      "topstack()", "the flushevents of \"all\"", "flushevents(\"mouseUp\")", "the globalloc of \"1,2\"",
      "localloc(\"1,2\")", "the controlatloc of \"1,2\"", "controlatscreenloc(\"1,2\")",
      "exists(card \"zz\")", "the existence of button 1", "exists of card 1",
      "the selectedtext", "selectedtext()", "selectedtext of field 1", "the selection of field 1",
      "selectedchunk(field 1)", "the selectedlines", "selectedloc of field 1",
      "intersect(button 1, button 2)", "the intersect(button 1, image 1, \"opaque pixels\")",
      "within(button 1, \"1,2\")", "within(card 1, (\"1,\" & \"2\"))", "the within(button 1, the mouseloc)",
  };
  // Compiling alone is checked, so a card "zz" that does not exist is still a valid operand here.
  for (const char *expression : kExpressions)
    EXPECT_EQ(errors(std::string("put ") + expression + " into x"), "") << expression;
}

// The parse errors a form records, in order (after those of an object
// reference that does not parse), up to the expression parser's 110.
TEST_F(InterfaceStateFunctionNodesTest, TheCallFormsThatFail) {
  struct Case {
    const char *statement;
    const char *errors;
  };
  // An empty list: the statement fails, with numbers that are not the
  // function's.
  const Case kCases[] = {
      {"put mouseloc into x", "124 141 110"},
      {"put mouseloc(1) into x", "141 110"},
      {"get the clickh()", ""},
      {"put the mouse of 1 into x", ""},
      {"put mouse(1, 2) into x", "246 110"},
      {"put topstack(1, 2) into x", "421 110"},
      {"get the flushevents", "123 110"},
      {"put flushevents() into x", "135 110"},
      {"put globalloc(1, 2) into x", "149 110"},
      {"get the localloc", "123 110"},
      {"get the controlatloc", "123 522 110"},
      {"put exists() into x", "142 110"},
      {"put exists into x", "124 110"},
      {"put selectedtext(field 1 into x", "125 110"},
      {"put intersect button 1, button 2 into x", "124 110"},
      {"put intersect(button 1) into x", "202 110"},
      {"put intersect(button 1, button 2, 0, 1) into x", "125 110"},
      {"put intersect(button 1, button 2, 0 into x", "125 110"},
      {"put within(button 1) into x", "452 110"},
      {"put within(button 1, \"1,\" & \"2\") into x", "125 110"},
      {"put within button 1 into x", "124 110"},
  };
  for (const Case &test : kCases) {
    // The spaces at both ends make the search match whole numbers: " 41 110 " is not found in "
    // 141 110 ".
    const std::string got = " " + errors(test.statement) + " ";
    // Two spaces are what an empty error list leaves, so this requires a failure even of the cases
    // that name no numbers.
    EXPECT_NE(got, "  ") << test.statement;
    if (test.errors[0] != 0) {
      EXPECT_NE(got.find(std::string(" ") + test.errors + " "), std::string::npos) << test.statement << "\n  gave" << got;
    }
  }
}

TEST_F(InterfaceStateFunctionNodesTest, ArgumentsThatDoNotEvaluate) {
  struct Case {
    const char *expression;
    const char *error;
  };
  // These all compile and fail only when run. The number may stand anywhere in the trace, since
  // other errors can be reported around it.
  const Case kCases[] = {
      {"globalloc(\"a,b\")", "225"},
      {"localloc(\"x\")", "290"},
      {"mouse(\"x\")", "323"},
      {"topstack(\"x\")", "598"},
      {"controlatloc(\"x\")", "777"},
      {"controlatscreenloc(\"1\")", "777"},
      {"intersect(button \"OK\", button \"Missing\")", "267"},
      {"intersect(button \"Missing\", button \"OK\", \"pixels\")", "267"},
      {"intersect(button \"OK\", image 1, \"opaque\")", "748"},
      {"within(button \"Missing\", \"1,1\")", "627"},
      {"within(button \"OK\", \"x\")", "628"},
      {"the selectedtext of field \"Missing\"", "525"},
      {"selectedchunk(card \"zz\")", "525"},
      {"the selectedtext of image 1", "525"},
  };
  for (const Case &test : kCases) {
    // value() puts a space before each number but none after the last, so one is added to let the
    // last number match whole.
    const std::string got = value(test.expression) + " ";
    // Searching back from position 0 makes this a prefix test, so an ordinary answer such as
    // "true" fails here.
    EXPECT_EQ(got.rfind("error ", 0), 0u) << test.expression << "\n  gave " << got;
    EXPECT_NE(got.find(std::string(" ") + test.error + " "), std::string::npos) << test.expression << "\n  gave " << got;
  }
}

TEST_F(InterfaceStateFunctionNodesTest, AnswersAboutTheStacksObjects) {
  struct Case {
    const char *expression;
    const char *answer;
  };
  // The right and bottom edges lie outside a rectangle: the button is 10 wide, so x 5 is within
  // and x 10 is not, and on the 200 wide card 199 is the last x within. The point 60,10 falls in
  // the field, while 150,50 meets no control and answers empty.
  const Case kCases[] = {
      // A reference to nothing answers false without an error.
      {"exists(card \"zz\")", "false"},
      {"exists(card \"b\")", "true"},
      {"the existence of field \"Notes\"", "true"},
      {"exists(button \"Missing\" of card \"zz\")", "false"},
      {"intersect(button \"OK\", image \"Picture\")", "true"},
      {"intersect(button \"OK\", field \"Notes\", \"bounds\")", "false"},
      {"intersect(button \"OK\", image 1, 256)", "false"},
      {"within(button \"OK\", \"5,5\")", "true"},
      {"within(button \"OK\", \"10,5\")", "false"},
      {"within(card 1, \"199,99\")", "true"},
      {"within(card 1, \"200,99\")", "false"},
      {"controlatloc(\"60,10\")", "control 2"},
      {"the controlatloc of \"150,50\"", ""},
      // A button without a menu has no menuHistory line to answer.
      {"the selectedtext of button \"OK\"", ""},
      {"the selectedloc of button \"OK\"", ""},
      {"the selectedtext of field \"Notes\"", ""},
      {"the selectedtext", ""},
      {"the mouse", "up"},
      {"mouse(3)", "up"},
      {"the eventshiftkey", "up"},
      {"the commandkey is the controlkey", "true"},
      {"the clickh + the clickv", "0"},
      {"the waitdepth", "0"},
      {"the flushevents of \"MOUSEUP\"", ""},
      {"the dragsource & the dragdestination & the dropchunk", ""},
      {"the clipboard", "empty"},
      {"the mousecolor", "0,0,0"},
      {"the keysdown", ""},
  };
  // The whole string is compared, so a failed run, which gives "error" and numbers, cannot pass
  // for an empty answer.
  for (const Case &test : kCases) EXPECT_EQ(value(test.expression), test.answer) << test.expression;
}

// Both forms with a number name the n-th open stack from the top.
TEST_F(InterfaceStateFunctionNodesTest, TheTopStackAndTheOpenStacks) {
  // The fixture's own stacks are open behind them.
  KrStack *tools = stackOf("Tools", "t");
  for (KrStack *stack : {work, tools}) {
    ASSERT_TRUE(KrOpenStacks.add(stack));
    opened_here.push_back(stack);
  }
  KrOpenStacks.top(tools);
  // The order of the open stacks and the top stack are set separately, and both must name Tools
  // for the answers below to agree.
  KrTopStack.set(tools);
  EXPECT_EQ(value("the topstack of 2"), "stack \"Work\"");
  EXPECT_EQ(value("topstack(2)"), "stack \"Work\"");
  EXPECT_EQ(value("the currentwindow"), "stack \"Tools\"");
  EXPECT_EQ(value("the windows"), "Tools\nWork\nLibrary\nMain");
  // Counting starts at 1 with the topmost stack, so Work is 2 and Main is 4. A number past the
  // last open stack answers empty, not an error.
  EXPECT_EQ(value("topwindow(5)"), "");
}

}  // namespace
