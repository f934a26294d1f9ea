// The internal statement's lookup over stand-in tables: the build flavour's
// rows before the engine's, exact words, a second word put back when a row
// does not take it, the line's end after the command, and a failing command
// failing the statement.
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

}  // namespace
