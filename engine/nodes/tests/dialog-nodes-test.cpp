// answer and ask compiled and run in a handler. With no dialog stack to
// open, the dialog data the engine writes stays in dialogdata (its NUL
// characters shown as "^"), which shows what each clause parsed into; the
// parse errors of bad clauses are checked by number.
#include <gtest/gtest.h>

#include <string>

#include "engine/exec/dialogs.h"
#include "engine/nodes/dialog-nodes.h"
#include "engine/nodes/tests/window-nodes-fixture.h"
#include "engine/runtime/secure-mode.h"
#include "engine/script/variable.h"

namespace {

class DialogNodesTest : public KrStackNodesTest {
 protected:
  void SetUp() override {
    KrStackNodesTest::SetUp();
    ASSERT_TRUE(KrVariableCreate(Krdialogdata));
    KrInterfaceInstallNoSystemChoosers();
  }
  void TearDown() override {
    KrSecurityRestrictions = 0;
    KrVariableDestroy(Krdialogdata);
    Krdialogdata = nullptr;
    KrStackNodesTest::TearDown();
  }
  // "" when the lines ran, else the errors they reported.
  std::string run(const std::string &lines) {
    return runIn(lines) == kKrExecStatusNormal ? "" : "error: " + reported();
  }
  // What the lines noted last.
  std::string noted(const std::string &lines) {
    s_log.clear();
    const std::string outcome = run(lines);
    if (!outcome.empty()) return outcome;
    return s_log.empty() ? "<nothing noted>" : s_log.back();
  }
  // The dialog data the lines left, or what stopped them.
  std::string data(const std::string &lines) {
    const std::string outcome = run(lines);
    if (!outcome.empty()) return outcome;
    KrAutoValue<__KrString> text;
    KrExecContext context(nullptr, nullptr, nullptr);
    EXPECT_TRUE(context.convertToString(Krdialogdata->getValue(), text.out()));
    std::string shown;
    for (uint32_t index = 0; index < KrStringGetLength(text.get()); ++index) {
      const char16_t unit = KrStringGetCharAtIndex(text.get(), index);
      shown += unit == 0 ? '^' : char(unit);
    }
    return shown;
  }
};

struct Case {
  const char *statement;
  const char *data;
};

TEST_F(DialogNodesTest, EachFormWritesItsKindAndArguments) {
  const Case kCases[] = {
      {"answer \"q\"", "answer plain^^q^^false"},
      {"answer \"q\" with \"b1\" or \"b2\"", "answer plain^^q^b1\nb2^false"},
      {"answer warning \"q\" with (\"b\" & 1) and \"c\" titled \"T\"", "answer warning^T^q^b1\nc^false"},
      {"answer info \"q\" titled \"T\" as sheet", "answer information^T^q^^false"},
      {"answer program \"p\"", "answer program^^p^^false"},
      {"answer file \"p\"", "answer file^^p^^^"},
      {"answer files \"p\" with \"d\"", "answer files^^p^^d^"},
      {"answer file \"p\" of type \"TEXT\"", "answer file^^p^TEXT^^"},
      {"answer file \"p\" with \"d\" with filter \"Text,*.txt\"", "answer file^^p^Text,*.txt^d^"},
      {"answer file \"p\" with type \"A|png\" or type \"B|jpg\" or types \"C|gif\"",
       "answer file^^p^^^A|png\nB|jpg\nC|gif"},
      {"answer folder \"p\" with \"d\"", "answer folder^^p^d^"},
      {"answer directory \"p\"", "answer folder^^p^^"},
      {"answer color", "answer color^^"},
      {"answer color with \"255,0,0\" titled \"C\"", "answer color^C^255,0,0"},
      {"ask \"q\"", "ask plain^^q^^false"},
      {"ask question \"q\" with \"a\"", "ask question^^q^a^false"},
      {"ask error \"q\" with hint \"a\"", "ask error^^q^a^false"},
      {"ask password \"q\"", "ask password^^q^"},
      {"ask password clear \"q\" with \"x\" titled \"T\"", "ask clear^T^q^x"},
      {"ask file \"p\" with \"d\" with filter \"*.txt\"", "ask file^^p^*.txt^d^"},
      {"ask file \"p\" with type \"A|png\"", "ask file^^p^^^A|png"},
  };
  for (const Case &each : kCases) EXPECT_EQ(data(each.statement), each.data) << each.statement;
}

TEST_F(DialogNodesTest, TheReplyGoesIntoItAndACancelIntoTheResult) {
  // The data comes back as the reply: it holds it and nothing is cancelled.
  EXPECT_EQ(noted("answer \"q\"\n  note (it is empty) & \",\" & the result"), "false,");
  EXPECT_EQ(noted("answer effect\n  note (it is empty) & \",\" & the result"), "true,");
  // A print dialog's reply that is not empty is a cancel.
  EXPECT_EQ(noted("answer printer\n  note the result"), "Cancel");
  EXPECT_EQ(data("answer page setup"), "answer pagesetup");
}

TEST_F(DialogNodesTest, ADefaultPathWithASlashMustResolve) {
  // There is no system here to resolve it against: error 1 stops the
  // dialog, while a path without a slash goes on as it is.
  EXPECT_EQ(run("answer folder \"p\" with \"/tmp/a\"").substr(0, 9), "error: 1,");
  EXPECT_EQ(data("answer file \"p\" with \"a.txt\""), "answer file^^p^^a.txt^");
}

TEST_F(DialogNodesTest, SecureModeStopsFileDialogsWith679) {
  KrSecurityRestrictions = kKrSecurityDisk;
  const std::string outcome = run("answer file \"p\"");
  EXPECT_NE(outcome.find("679"), std::string::npos) << outcome;
}

TEST_F(DialogNodesTest, TheColorDialogColorsAreSixteenLines) {
  EXPECT_EQ(noted("set the colordialogcolors to \"255,0,0\" & return & return & \"#0000FF\"\n"
                "  note line 1 of the colordialogcolors & \"/\" & line 3 of the colordialogcolors"),
            "255,0,0/0,0,255");
  EXPECT_EQ(noted("set the colordialogcolors to empty\n  note line 1 of the colordialogcolors is empty"), "true");
}

TEST_F(DialogNodesTest, BadClausesFailAtParse) {
  const Case kCases[] = {
      {"answer page", "11"},
      {"answer page \"x\"", "11"},
      {"answer", "12"},
      {"answer \"q\" with", "12"},
      {"answer \"q\" as", "12"},
      {"answer \"q\" as modal", "12"},
      {"answer sheet \"q\"", "12"},
      {"answer file \"p\" of \"t\"", "12"},
      {"answer file \"p\" with type \"a\" or \"b\"", "12"},
      {"answer \"q\" titled", "13"},
      {"ask", "19"},
      {"ask password", "19"},
      {"ask \"q\" with", "20"},
      {"ask file \"p\" with filter", "20"},
      {"ask \"q\" titled", "13"},
  };
  for (const Case &each : kCases) {
    const std::string codes = errors(each.statement);
    EXPECT_EQ(codes.substr(codes.rfind(' ') + 1), each.data) << each.statement << ": " << codes;
  }
}

}  // namespace
