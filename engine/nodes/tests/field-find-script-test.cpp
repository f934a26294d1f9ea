// Scripts that find text in the fields of a stack's cards and sort the
// lines and items of a field: a find goes on after the text it found last,
// to the next field and the next card, and round to the first card again.
#include <string>

#include "engine/exec/tests/card-text-field.h"
#include "engine/nodes/nodes.h"
#include "engine/objects/tests/stack-navigation-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/script/variable.h"

namespace {

const char kStackScript[] =
    "on sortNumeric\n  sort lines of field \"One\" numeric\nend sortNumeric\n"
    "on sortDown\n  sort lines of field \"One\" descending\nend sortDown\n"
    "on sortByKey\n  sort lines of field \"One\" numeric by item 2 of each\nend sortByKey\n"
    "on sortItems\n  sort items of field \"One\" descending text\nend sortItems\n"
    "function wipe pLine\n  put \"new\" into field \"One\"\n  return pLine\nend wipe\n"
    "on sortWiping\n  sort lines of field \"One\" by wipe(each)\nend sortWiping\n";

class FieldFindScriptTest : public KrNavigationTest {
 protected:
  void SetUp() override {
    KrNavigationTest::SetUp();
    factory = KrTheStatementFactory;
    KrNodesInstall();
    ASSERT_TRUE(KrVariableCreate(KrEachVariable));
    work = stackOf("Work", "ab");
    KrCard *second = cardNamed(work, 'b');
    for (KrTestCardTextField *&made : fields) {
      made = control<KrTestCardTextField>(work, &made == &fields[0] ? "One" : "Two", work->getCards());
      second->appendControl(made);
    }
    a = cardNamed(work, 'a')->getId();
    b = second->getId();
  }
  void TearDown() override {
    KrFoundField.clear();
    KrVariableDestroy(KrEachVariable);
    KrEachVariable = nullptr;
    KrTheStatementFactory = factory;
    KrNavigationTest::TearDown();
  }
  // Runs the command from a handler of the stack and answers the result,
  // the card then shown and where the text was found: the field's name and
  // the found range as start+length.
  std::string run(const std::string &command) {
    s_log.clear();
    setScript(work, ("on t\n  " + command + "\n  note the result\nend t\n").c_str());
    EXPECT_EQ(send(work, "t"), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
    std::string answer = log() + "|" + nameOf(work->getCurrentCard());
    KrField *found = KrFoundField.getObject();
    int32_t start = 0, end = 0;
    if (found != nullptr && found->getFoundRange(false, false, start, end))
      answer += " " + nameOf(found) + " " + std::to_string(start) + "+" + std::to_string(end - start);
    return answer;
  }

  KrStatementFactory factory;
  KrStack *work;
  KrTestCardTextField *fields[2];
  uint32_t a, b;
};

TEST_F(FieldFindScriptTest, FindGoesOnThroughTheFieldsAndCardsAndRoundAgain) {
  fields[0]->put(a, "box max\nmaxim");
  fields[1]->put(a, "x-ray");
  fields[0]->put(b, "");
  fields[1]->put(b, "taxi x");
  struct Step {
    const char *command, *answer;
  };
  const Step kSteps[] = {
      // Only a word that starts with the text is found, to its end.
      {"find \"x\"", "|a Two 0+1"},
      {"find \"x\"", "|b Two 5+1"},
      {"find \"x\"", "|a Two 0+1"},
      // A find that finds nothing lets go of the found text.
      {"find \"zzz\"", "not found|a"},
      {"find \"max\"", "|a One 4+3"},
      {"find \"max\"", "|a One 8+5"},
      {"find \"max\"", "not found|a"},
      {"find whole \"max\"", "|a One 4+3"},
      {"find \"zzz\"", "not found|a"},
      {"find string \"ox\"", "|a One 1+2"},
      {"find chars \"ax\"", "|a One 5+2"},
      // A find in one field starts at its top and moves the box there.
      {"find \"ray\" in field \"Two\"", "|a Two 2+3"},
  };
  for (const Step &step : kSteps) {
    SCOPED_TRACE(step.command);
    EXPECT_EQ(run(step.command), step.answer);
  }
}

// In an open stack the field shows what it found: the insertion point goes
// into the found word.
TEST_F(FieldFindScriptTest, AnOpenStackShowsTheFoundText) {
  fields[0]->put(a, "box max\nmaxim");
  fields[1]->put(a, "x-ray");
  work->open();
  EXPECT_EQ(run("find \"maxim\""), "|a One 8+5");
  int32_t start = 0, end = 0;
  ASSERT_TRUE(fields[0]->getSelectionRange(false, start, end, true, false));
  EXPECT_GE(start, 8);
  EXPECT_LE(start, 13);
  EXPECT_EQ(end, start);
  work->close();
}

TEST_F(FieldFindScriptTest, SortOrdersTheLinesOrItemsOfAField) {
  struct Case {
    const char *handler;
    const char *text;
    const char *sorted;
  };
  const Case kCases[] = {
      {"sortNumeric", "10\n9\nnone\n100\n", "none\n9\n10\n100\n"},
      {"sortDown", "b\nC\na", "C\nb\na"},
      {"sortByKey", "x,3\ny,1\nz,2", "y,1\nz,2\nx,3"},
      {"sortItems", "a,c,b", "c,b,a"},
  };
  for (const Case &each : kCases) {
    SCOPED_TRACE(each.handler);
    fields[0]->put(a, each.text);
    fields[0]->put(b, "b\na");
    setScript(work, kStackScript);
    EXPECT_EQ(send(work, each.handler), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
    EXPECT_EQ(fields[0]->textOn(a), each.sorted);
    EXPECT_EQ(fields[0]->textOn(b), "b\na");
  }
}

// A key that changes the text being sorted leaves the sort nothing to
// relink: the sort fails and the new text stays.
TEST_F(FieldFindScriptTest, ASortWhoseKeyChangesTheTextFails) {
  fields[0]->put(a, "b\na\nc");
  setScript(work, kStackScript);
  EXPECT_EQ(send(work, "sortWiping"), kKrExecStatusError);
  std::string reported;
  for (const QueueScreen::Queued &queued : screen.queued)
    if (queued.message == "errorDialog") reported = queued.first.substr(0, queued.first.find(','));
  EXPECT_EQ(reported, "551");
  EXPECT_EQ(fields[0]->textOn(a), "new");
}

}  // namespace
