// choose, domenu, edit, find, include and require, mark, reset, resolve and
// sort compiled and run as scripts with the node factories: the parse
// error of each form at its position, and what runs without a stack
// (sorting text, choosing tools, the paint settings, include's errors).
#include <algorithm>

#include "engine/exec/interface-general-commands.h"
#include "engine/nodes/general-interface-commands.h"
#include "engine/nodes/nodes.h"
#include "engine/runtime/interface.h"
#include "engine/script/tests/handler-fixture.h"
#include "foundation/locale.h"

namespace {

// Compiles short scripts with the node factories installed, then checks either the parse error
// they record or what their handlers do when run. Parse checks go through commandParseError, which
// picks one entry out of the error list. Run checks go through value() and call(), and compare the
// returned text, the first line of the execution errors, or engine globals such as KrCurrentTool.
// Those globals outlive a test, so SetUp creates the locale and the variable behind "each", and
// TearDown releases them and puts the factory hooks and the tool back.
class GeneralInterfaceCommandsTest : public KrHandlerTest {
 protected:
  void SetUp() override {
    KrHandlerTest::SetUp();
    KrNodesInstall();
    KrAutoValue<__KrString> name(KrTestString("en_US"));
    ASSERT_TRUE(KrLocaleCreateWithName(name.get(), KrSystemLocale));
    ASSERT_TRUE(KrVariableCreate(KrEachVariable));
  }
  // Undoes SetUp before the base fixture takes itself down. The command hook goes back to the
  // fixture's KrTestCreateCommand and the other two to null, so a later test doesn't build nodes
  // by accident. The locale and the each variable are nulled as well as released, so no dangling
  // pointer stays in a global.
  void TearDown() override {
    KrTheStatementFactory.createCommand = KrTestCreateCommand;
    KrTheStatementFactory.createFunction = nullptr;
    KrTheStatementFactory.createOperator = nullptr;
    KrLocaleRelease(KrSystemLocale);
    KrSystemLocale = nullptr;
    KrVariableDestroy(KrEachVariable);
    KrEachVariable = nullptr;
    // The choose test leaves another tool behind; later tests start from tool 1 again.
    KrCurrentTool = 1;
    KrHandlerTest::TearDown();
  }

  // The command's own parse error when the statement is the only line of a
  // handler: the line before the handler's, after any of the expression or
  // chunk that failed inside it; "code,line,column".
  std::string commandParseError(const char *statement) {
    const std::string script = std::string("on test\n  ") + statement + "\nend test";
    // This has to be EXPECT: the ASSERT macros return without a value, which a function returning
    // a string cannot do.
    EXPECT_FALSE(compile(script.c_str())) << statement;
    std::vector<std::string> lines;
    const std::string errors = parseErrors();
    // Splits the list at line feeds. For the last line find gives npos, and the min turns that
    // into the size, so start ends up one past the text and the loop stops. Without it, npos + 1
    // would wrap to 0 and the split would start over for ever.
    for (size_t start = 0; start < errors.size();) {
      const size_t end = std::min(errors.find('\n', start), errors.size());
      lines.push_back(errors.substr(start, end - start));
      start = end + 1;
    }
    // Starts at 1 because the line wanted is the one before the handler's 166 entry; an entry at
    // index 0 has nothing before it.
    for (size_t index = 1; index < lines.size(); ++index) {
      if (lines[index].rfind("166,", 0) != 0) continue;
      const std::string &line = lines[index - 1];
      // Finds the third comma, to cut off whatever follows code, line and column: "33,2,1,word"
      // gives "33,2,1". An entry without a third comma gives npos, and substr then keeps the whole
      // line.
      const size_t comma = line.find(',', line.find(',', line.find(',') + 1) + 1);
      return line.substr(0, comma);
    }
    // With no 166 entry the whole list is returned, so the failing comparison prints everything
    // that was recorded.
    return errors;
  }
  // Keeps only the first entry of an error list, so tests need not spell out the entries that
  // follow it. Text without a line feed comes back whole.
  static std::string firstLine(const std::string &text) { return text.substr(0, text.find('\n')); }
};

TEST_F(GeneralInterfaceCommandsTest, EachFormThatDoesNotParseRecordsItsError) {
  struct Case {
    const char *statement;
    const char *error;
  };
  // The column is that of the word before the one where parsing gave up, or 1 when the command
  // word stands alone. In "  edit the script to me" the words start at 3, 8, 12, 19 and 22; "to"
  // is refused, so the error is at 12, on "script". A new row's column can be worked out the same
  // way.
  const Case kCases[] = {
      {"choose", "33,2,1"},
      {"choose the", "33,2,3"},
      {"choose (", "32,2,3"},
      {"domenu", "85,2,1"},
      {"edit", "94,2,1"},
      {"edit the", "94,2,3"},
      // Any property word may stand for the script.
      {"edit the name", "93,2,8"},
      {"edit the script", "93,2,8"},
      {"edit the script to me", "93,2,12"},
      {"edit the script of", "95,2,12"},
      {"edit the script of me at", "536,2,22"},
      {"find", "132,2,1"},
      {"find whole", "131,2,3"},
      {"find \"x\" in", "130,2,8"},
      {"include", "514,2,1"},
      {"require", "514,2,1"},
      {"mark", "232,2,1"},
      {"mark all", "232,2,3"},
      {"mark all the", "232,2,8"},
      {"mark where", "232,2,3"},
      {"mark cards", "231,2,3"},
      {"mark cards where", "230,2,8"},
      {"mark cards by", "233,2,8"},
      {"mark cards by seeking", "233,2,14"},
      {"mark cards by finding", "234,2,14"},
      {"mark cards by finding whole", "229,2,17"},
      {"mark cards by finding \"x\" in", "228,2,25"},
      {"mark cards with", "235,2,8"},
      {"mark (", "236,2,3"},
      {"unmark cards with", "235,2,10"},
      {"reset", "33,2,1"},
      {"reset the", "33,2,3"},
      {"reset everything", "349,2,3"},
      {"resolve", "534,2,1"},
      {"resolve \"x\"", "534,2,3"},
      {"resolve image", "534,2,3"},
      {"resolve image \"x\"", "535,2,11"},
      {"resolve image \"x\" relative", "535,2,17"},
      {"resolve image \"x\" relative me", "535,2,21"},
      {"resolve image id 3 relative to (", "535,2,31"},
      {"sort", "385,2,1"},
      {"sort descending numeric", "385,2,8"},
      {"sort lines by", "383,2,8"},
      {"sort cards by (", "383,2,14"},
      {"sort lines of (", "384,2,14"},
  };
  for (const Case &test : kCases) EXPECT_EQ(commandParseError(test.statement), test.error) << test.statement;
}

// Only compiles the statements, never runs them, so the cards, images and files they name need not
// exist.
TEST_F(GeneralInterfaceCommandsTest, EveryFormThatParsesCompiles) {
  const char *const kStatements[] = {
      "choose browse tool",
      "choose the regular polygon tool",
      "choose \"pencil\"",
      "domenu \"Back\"",
      "edit the script of me",
      "edit script of me at 12",
      "edit the name of me",
      "find \"x\"",
      "find whole \"x y\" in me",
      "find words \"x\"",
      "include \"a.krs\"",
      "mark all cards",
      "unmark all cards",
      "mark cards where 1 = 1",
      "mark cards by finding string \"x\" in me",
      "mark me",
      "reset the templateButton",
      "reset cursors",
      "resolve image id 3 relative to me",
      "resolve img \"x\" relative to me",
      "sort tText",
      "sort lines of tText descending numeric by each",
      "sort items of tText",
      "sort marked cards of me by 1",
      "sort cards by 1",
      "sort cards of me descending datetime by 1",
      "if true then sort tText else sort tText descending",
  };
  for (const char *statement : kStatements) {
    // The local declaration gives the sort forms a variable to parse as their container.
    const std::string script = std::string("on test\n  local tText\n  ") + statement + "\nend test";
    EXPECT_TRUE(compile(script.c_str())) << statement << ": " << parseErrors();
  }
}

// Sorting a variable alone sorts its lines as text, ascending, and puts
// them back; the other words change what is sorted and how.
TEST_F(GeneralInterfaceCommandsTest, SortingAContainerPutsItsSortedTextBack) {
  // One handler holds every variant and pHow picks the case. The sort works on the handler's own
  // pText, so the returned value shows what the command wrote back.
  ASSERT_TRUE(compile("function sorted pText, pHow\n"
                      "  switch pHow\n"
                      "    case \"plain\"\n"
                      "      sort pText\n"
                      "      break\n"
                      "    case \"descending\"\n"
                      "      sort lines of pText descending\n"
                      "      break\n"
                      "    case \"numeric\"\n"
                      "      sort pText numeric\n"
                      "      break\n"
                      "    case \"numeric descending\"\n"
                      "      sort pText descending numeric\n"
                      "      break\n"
                      "    case \"items\"\n"
                      "      sort items of pText\n"
                      "      break\n"
                      "    case \"binary\"\n"
                      "      sort pText binary\n"
                      "      break\n"
                      "    case \"by\"\n"
                      "      sort lines of pText numeric by 0 - each\n"
                      "      break\n"
                      "    case \"failing by\"\n"
                      "      sort pText numeric by 100 / (each - 7)\n"
                      "      break\n"
                      "  end switch\n"
                      "  return pText\n"
                      "end sorted\n"))
      << parseErrors();
  struct Case {
    const char *how;
    const char *text;
    const char *sorted;
  };
  // Equal keys keep their input order in both directions: "b A a B" descending gives "b B A a",
  // not a plain reversal of the ascending result. In a numeric sort a line that is no number comes
  // before the numbers, and one that starts with a number counts as that number, so "  12kg" sorts
  // as 12. For "by", the keys of 1, 3, 2 are -1, -3, -2, which turns the ascending order round.
  // For "failing by", 5 and 9 have the keys -50 and 50, while 7 divides by zero and stands as 7
  // between them.
  const Case kCases[] = {
      {"plain", "pear\nApple\nfig", "Apple\nfig\npear"},
      // Case is folded: lines differing only in it keep their order.
      {"plain", "b\nA\na\nB", "A\na\nb\nB"},
      {"descending", "b\nA\na\nB", "b\nB\nA\na"},
      // A text ending with the delimiter keeps it after the sorted lines.
      {"plain", "c\na\nb\n", "a\nb\nc\n"},
      {"plain", "", ""},
      {"plain", "one", "one"},
      {"numeric", "10\nabc\n2", "abc\n2\n10"},
      {"numeric descending", "10\nabc\n2", "10\n2\nabc"},
      {"numeric", "  12kg\n3", "3\n  12kg"},
      {"items", "c,a,b", "a,b,c"},
      // An empty last item sorts with the others.
      {"items", "c,a,", ",a,c"},
      // Bytes: capitals before small letters.
      {"binary", "a\nB\nb\nA", "A\nB\na\nb"},
      {"by", "1\n3\n2", "3\n2\n1"},
      // Where the key cannot be evaluated the line is its own key.
      {"failing by", "7\n5\n9", "5\n7\n9"},
  };
  for (const Case &test : kCases)
    EXPECT_EQ(value("sorted", {test.text, test.how}), test.sorted) << test.how << ": " << test.text;
}

TEST_F(GeneralInterfaceCommandsTest, SortingWhatIsNoContainerFails) {
  ASSERT_TRUE(compile("function sortLines\n  sort lines\n  return \"sorted\"\nend sortLines\n"
                      "function sortCards\n  sort cards by 1\n  return \"sorted\"\nend sortCards\n"))
      << parseErrors();
  EXPECT_EQ(firstLine(value("sortLines")), "error: 551,2,3");
  // Without this the first line would still be the error of the first call.
  KrExecErrors->clear();
  EXPECT_EQ(firstLine(value("sortCards")), "error: 551,6,3");
}

// The first word of a two-word tool name gives the tool.
TEST_F(GeneralInterfaceCommandsTest, ChooseTakesTheToolWordOrTheToolNamed) {
  ASSERT_TRUE(compile("command chooseIt pHow\n"
                      "  switch pHow\n"
                      "    case 1\n"
                      "      choose the regular polygon tool\n"
                      "      break\n"
                      "    case 2\n"
                      "      choose round rect\n"
                      "      break\n"
                      "    case 3\n"
                      "      choose \"pencil\"\n"
                      "      break\n"
                      "    case 4\n"
                      "      choose \"nonsense\"\n"
                      "      break\n"
                      "  end switch\n"
                      "end chooseIt\n"))
      << parseErrors();
  struct Case {
    const char *how;
    uint16_t tool;
  };
  // Tools 19 regular polygon, 20 rounded rectangle, 15 pencil.
  const Case kCases[] = {{"1", 19}, {"2", 20}, {"3", 15}};
  for (const Case &test : kCases) {
    EXPECT_EQ(call("chooseIt", {test.how}, false), kKrExecStatusNormal) << execErrors();
    EXPECT_EQ(KrCurrentTool, test.tool) << test.how;
  }
  // An unknown tool name fails and leaves the tool as it was: 15 is what the last row of the loop
  // chose, so this check has to follow the loop.
  EXPECT_EQ(call("chooseIt", {"4"}, false), kKrExecStatusError);
  EXPECT_EQ(firstLine(execErrors()), "61,13,7");
  EXPECT_EQ(KrCurrentTool, 15);
}

TEST_F(GeneralInterfaceCommandsTest, IncludeAndRequireAreRefused) {
  ASSERT_TRUE(compile("command includeIt\n  include \"lib.krs\"\nend includeIt\n"
                      "command requireIt\n  require \"lib.krs\"\nend requireIt\n"))
      << parseErrors();
  EXPECT_EQ(call("includeIt", {}, false), kKrExecStatusError);
  EXPECT_EQ(firstLine(execErrors()), "732,2,3,lib.krs");
  KrExecErrors->clear();
  EXPECT_EQ(call("requireIt", {}, false), kKrExecStatusError);
  EXPECT_EQ(firstLine(execErrors()), "735,5,3,lib.krs");
}

TEST_F(GeneralInterfaceCommandsTest, AMenuItemWithoutAScriptSaysSoInTheResult) {
  ASSERT_TRUE(compile("command menu pItem\n  domenu pItem\nend menu\n")) << parseErrors();
  std::string result;
  // An unknown item is not an error: the status stays normal and the script learns of it only
  // through the result.
  EXPECT_EQ(call("menu", {"Fly Away"}, false, &result), kKrExecStatusNormal) << execErrors();
  EXPECT_EQ(result, "doMenu \"Fly Away\" not implemented");
  // A built-in item, in any case, runs its script instead.
  testing::internal::CaptureStderr();
  call("menu", {"BACK"}, false, &result);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(result.find("not implemented"), std::string::npos) << result;
}

TEST_F(GeneralInterfaceCommandsTest, ResetPaintPutsThePaintSettingsBack) {
  ASSERT_TRUE(compile("command resetIt\n  reset the paint\nend resetIt\n")) << parseErrors();
  // These five are moved off their defaults first, so that the checks below can tell a reset from
  // a command that did nothing.
  KrBrush = 3;
  KrLineSize = 9;
  KrGrid = 1;
  KrPenColor = {1, 2, 3};
  KrBrushPattern = 140;
  EXPECT_EQ(call("resetIt", {}, false), kKrExecStatusNormal) << execErrors();
  EXPECT_EQ(KrBrush, 108u);
  EXPECT_EQ(KrSpray, 134u);
  EXPECT_EQ(KrEraser, 102u);
  EXPECT_EQ(KrLineSize, 1);
  EXPECT_EQ(KrGrid, 0);
  EXPECT_EQ(KrGridSize, 8);
  EXPECT_EQ(KrBrushPattern, 136u);
  // One comparison covers three channels: the sum is 0 only when red, green and blue are all 0,
  // which is black. The AND below gives 0xFFFF only when each channel has all those bits set,
  // which is white.
  EXPECT_EQ(KrPenColor.red + KrPenColor.green + KrPenColor.blue, 0);
  EXPECT_EQ(KrBrushColor.red & KrBrushColor.green & KrBrushColor.blue, 0xFFFF);
}

}  // namespace
