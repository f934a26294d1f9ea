// The internal statement's lookup over stand-in tables: the build flavour's
// rows before the engine's, exact words, a second word put back when a row
// does not take it, the line's end after the command, and a failing command
// failing the statement. The engine's own vectorpath getbbox, and define and
// undefine, which parse and do nothing.
#include <cstring>

#include "engine/nodes/internal-commands.h"
#include "engine/nodes/tests/nodes-script-fixture.h"

namespace {

std::string s_ran;

// Notes its word when run and answers the status it was made with.
template <char kWord, KrExecStatus kStatus = kKrExecStatusNormal>
class Marker final : public KrStatement {
 public:
  KrParseStatus parse(KrScriptPoint &reader) override {
    initPosition(reader);
    return kKrParseStatusNormal;
  }
  KrExecStatus exec(KrExecContext &context) override {
    s_ran += kWord;
    return kStatus;
  }
};

template <typename Statement>
KrStatement *Make() {
  return new (std::nothrow) Statement;
}

const KrInternalCommandRow kFlavourRows[] = {
    {"pair", "one", Make<Marker<'1'>>},
    {"pair", nullptr, Make<Marker<'p'>>},
    {"fails", nullptr, Make<Marker<'f', kKrExecStatusNotHandled>>},
    {nullptr, nullptr, nullptr},
};

class InternalCommandTest : public KrNodesScriptTest {
 protected:
  void SetUp() override {
    KrNodesScriptTest::SetUp();
    KrTheFlavourInternalCommands = kFlavourRows;
    s_ran.clear();
  }
  void TearDown() override {
    KrTheFlavourInternalCommands = nullptr;
    KrNodesScriptTest::TearDown();
  }
};

TEST_F(InternalCommandTest, TheFlavourRowsAreTriedInOrderWithExactWords) {
  struct Case {
    const char *line;
    const char *outcome;
    const char *ran;
  };
  const Case kCases[] = {
      {"_internal pair one", "", "1"},
      {"_internal pair", "", "p"},
      // The row wanting "one" puts the word back for the next row, whose
      // command leaves it on the line.
      {"_internal pair two", "parse: 496", ""},
      {"_internal Pair one", "parse: 494", ""},
      {"_internal nothing", "parse: 494", ""},
      {"_internal \"pair\"", "parse: 494", ""},
      {"_internal pair one; return 5", "5", "1"},
      {"_internal fails", "error: ", "f"},
  };
  for (const Case &test : kCases) {
    s_ran.clear();
    const std::string outcome = run(test.line);
    EXPECT_EQ(outcome.substr(0, std::strlen(test.outcome)), test.outcome) << test.line << "\n" << outcome;
    EXPECT_EQ(s_ran, test.ran) << test.line;
  }
  // Without the flavour's rows only the engine's own are searched.
  KrTheFlavourInternalCommands = nullptr;
  EXPECT_EQ(run("_internal pair one").substr(0, 10), "parse: 494");
}

TEST_F(InternalCommandTest, VectorPathGetBBoxPutsTheBoundsIntoTheResult) {
  struct Case {
    const char *lines;
    const char *outcome;
  } const kCases[] = {
      {"_internal vectorpath getbbox \"M0,0L10,20\"\nreturn the result",
       "0.0000000000,0.0000000000,10.0000000000,20.0000000000"},
      // Commas belong to the expression.
      {"_internal vectorpath getbbox \"m10 10\", \"20 20\"\nreturn the result",
       "10.0000000000,10.0000000000,30.0000000000,30.0000000000"},
      {"_internal vectorpath getbbox \"M-1.5 2h3\"\nreturn the result",
       "-1.5000000000,2.0000000000,1.5000000000,2.0000000000"},
      {"_internal vectorpath getbbox", "parse: 114 301"},
      {"_internal vectorpath getbbox \"M0 0\" extra", "parse: 496"},
      {"_internal vectorpath", "parse: 494"},
      {"_internal Vectorpath getbbox \"M0 0\"", "parse: 494"},
      // Instructions that do not draw a path fail the statement.
      {"_internal vectorpath getbbox \"L10 10\"", "error: "},
  };
  KrTheFlavourInternalCommands = nullptr;
  for (const Case &c : kCases) {
    const std::string outcome = codes(c.lines);
    EXPECT_EQ(outcome.substr(0, std::strlen(c.outcome)), c.outcome) << c.lines << "\n" << outcome;
  }
}

TEST_F(InternalCommandTest, DefineAndUndefineParseAndDoNothing) {
  struct Case {
    const char *lines;
    const char *outcome;
  } const kCases[] = {
      {"define myProp of button 1\nreturn \"ran\"", "ran"},
      {"undefine myProp on card field \"f\"\nreturn \"ran\"", "ran"},
      {"define myProp this card\nreturn \"ran\"", "ran"},
      // "the" is an expression word, and so are properties.
      {"define the myProp of button 1", "parse: 76"},
      {"define \"myProp\" of button 1", "parse: 76"},
      {"undefine", "parse: 76"},
      {"define myProp of", "parse: 41 75"},
      {"undefine myProp", "parse: 41 75"},
  };
  for (const Case &c : kCases) {
    const std::string outcome = codes(c.lines);
    EXPECT_EQ(outcome.substr(0, std::strlen(c.outcome)), c.outcome) << c.lines << "\n" << outcome;
  }
}

}  // namespace
