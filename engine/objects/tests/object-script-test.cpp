// Object scripts over the scripted tree: compiling on demand and the handler
// bits, a script that does not compile (reported once, not retried), the
// handler queries, and statements and expressions run in an object's context,
// their failures reported or not.
#include "engine/objects/tests/scripted-tree.h"

namespace {

// Gives objects of the scripted tree a script or loose statements, runs them, and judges the
// outcome from what is left behind. A script is compiled either directly by parseScript or on
// demand when a message is sent. Scripts report through note, which adds one entry to s_log, and
// log() joins the entries with spaces. KrTarget and the two error lists are global, so tests set
// them first, clear them between cases and check that a run restores or empties them.
class ObjectScriptTest : public KrScriptedTreeTest {
 protected:
  // Converts through a context built from three nulls, so the result does not depend on the object
  // under test or on its context's status.
  static std::string text(__KrValue *value) {
    KrAutoValue<__KrString> string;
    KrExecContext context(nullptr, nullptr, nullptr);
    EXPECT_TRUE(context.convertToString(value, string.out()));
    return KrTestText(string.get());
  }
};

TEST_F(ObjectScriptTest, CompilingRecordsTheFrequentMessagesTheScriptHears) {
  struct Case {
    const char *script;
    uint8_t bits;
  };
  // A private handler and a function set no bit even when named after a frequent message. Before
  // and after handlers count like on handlers, so the last row collects three bits from three
  // kinds of handler.
  const Case kCases[] = {
      {"", 0},
      {"on idle\nend idle\non mouseStillDown\nend mouseStillDown\n",
       kKrObjectHandlesIdle | kKrObjectHandlesMouseStillDown},
      {"private on mouseWithin\nend mouseWithin\nfunction resizeControl\nend resizeControl\n", 0},
      {"before openControl\nend openControl\nafter closeControl\nend closeControl\n"
       "on preOpenControl\nend preOpenControl\n",
       kKrObjectHandlesOpenControl | kKrObjectHandlesCloseControl | kKrObjectHandlesPreOpenControl},
  };
  // One button serves every row, so each new script must also undo the former one: the idle row
  // leaves one pending message, and the row after it expects none.
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.script);
    setScript(button, test.script);
    EXPECT_TRUE(button->parseScript(true, false));
    EXPECT_EQ(button->getHandlerBits(), test.bits);
    // An empty script succeeds without producing a compiled script, so a null compiled script does
    // not by itself mean failure.
    EXPECT_EQ(button->getCompiledScript() != nullptr, test.script[0] != '\0');
    // An open object with an idle handler hears idle from its compilation on.
    EXPECT_EQ(screen.getPendingMessageCount(), (test.bits & kKrObjectHandlesIdle) != 0 ? 1u : 0u);
  }
  // An object outside any tree compiles nothing.
  KrButton *loose = add<KrButton>(nullptr, nullptr);
  // The script has an idle handler, yet its bits stay 0 and parseScript still answers true: true
  // means that nothing failed, not that something was compiled.
  setScript(loose, "on idle\nend idle\n");
  EXPECT_TRUE(loose->parseScript(true, false));
  EXPECT_EQ(loose->getCompiledScript(), nullptr);
  EXPECT_EQ(loose->getHandlerBits(), 0);
}

TEST_F(ObjectScriptTest, AScriptThatDoesNotCompileIsReportedOnceAndNotTriedAgain) {
  // The handler opens as mouseUp but ends as mouseDown, which is what stops the compilation; its
  // note must never reach the log.
  setScript(button, "on mouseUp\n  note \"never\"\nend mouseDown\n");
  // The card hears both messages: the error report of the button's script, and then the mouseUp
  // that the button could not handle and that travels on up.
  setScript(card, "on scriptParsingError pErrors\n  note pErrors\nend scriptParsingError\n" NOTE("card"));
  EXPECT_EQ(send(button, "mouseUp"), kKrExecStatusNormal);
  ASSERT_EQ(s_log.size(), 2u);
  EXPECT_EQ(s_log[0].substr(0, 4), "167,");
  // Entries read code, line, column and text. A later entry with position 0,0 carries the button's
  // long id, which tells the listener whose script failed.
  EXPECT_NE(s_log[0].find("\n1,0,0,button id "), std::string::npos) << s_log[0];
  EXPECT_EQ(s_log[1], "card");
  // This bit is what remembers the failure. It is needed because a null compiled script alone
  // would look the same as a script not yet compiled.
  EXPECT_NE(button->getHandlerBits() & kKrObjectScriptFailed, 0);
  EXPECT_EQ(button->getCompiledScript(), nullptr);
  EXPECT_EQ(KrParseErrors->getCount(), 0);

  s_log.clear();
  EXPECT_EQ(send(button, "mouseUp"), kKrExecStatusNormal);
  EXPECT_EQ(log(), "card");
  // Asked again, the remembered failure is still answered with false, but the log does not grow.
  EXPECT_FALSE(button->parseScript(true, false));
  EXPECT_EQ(log(), "card");
  // Forced, it is compiled and reported again; a new script starts afresh.
  EXPECT_FALSE(button->parseScript(false, true));
  EXPECT_EQ(log(), "card");
  // The new script compiles and its handler takes mouseUp, so the card is not reached this time
  // and only "button" is added.
  setScript(button, NOTE("button"));
  EXPECT_EQ(send(button, "mouseUp"), kKrExecStatusNormal);
  EXPECT_EQ(log(), "card button");
}

TEST_F(ObjectScriptTest, HandlerQueriesSeePrivateBeforeAndBehaviourHandlers) {
  // A private mouseUp is invisible to hasHandler, which asks on behalf of message sending, while
  // findHandler still returns it. The kind must match too: double is found as a function and not
  // as a message.
  setScript(button, "private on mouseUp\nend mouseUp\nfunction double x\n  return x * 2\nend double\n");
  KrAutoValue<__KrName> mouse_up(name("mouseUp")), mouse_down(name("mouseDown")), double_name(name("double"));
  EXPECT_FALSE(button->hasHandler(mouse_up.get()));
  EXPECT_NE(button->findHandler(kKrScriptHandlerKindMessage, mouse_up.get()), nullptr);
  EXPECT_TRUE(button->hasHandlerOfKind(kKrScriptHandlerKindFunction, double_name.get()));
  EXPECT_FALSE(button->hasHandlerOfKind(kKrScriptHandlerKindMessage, double_name.get()));
  setScript(behaviour, "before mouseUp\nend mouseUp\non mouseDown\nend mouseDown\n");
  // The behaviour's handlers now count as the button's: its before handler answers for mouseUp in
  // spite of the private one, and mouseDown is found although the button's own script lacks it.
  useBehaviour(button, 1);
  EXPECT_TRUE(button->hasHandler(mouse_up.get()));
  EXPECT_TRUE(button->hasHandler(mouse_down.get()));
}

TEST_F(ObjectScriptTest, StatementsRunInTheObjectAndFailQuietlyWhenTheyDoNotCompile) {
  // The target is set to an object other than the button, so that the later checks can tell a
  // restored target from one left on the button.
  KrTarget.assign(card, 0);
  // The two failures differ in stage: "end if" does not compile, while "nosuch" compiles and fails
  // only when it runs.
  KrAutoValue<__KrString> good(KrTestString("note \"ran\"\nnote \"twice\"")), bad(KrTestString("end if")),
      failing(KrTestString("nosuch"));
  EXPECT_EQ(button->executeStatements(good.get(), nullptr, false), kKrExecStatusNormal);
  EXPECT_EQ(log(), "ran twice");
  EXPECT_EQ(KrTarget.getObject(), card);

  // After a compile failure both global lists are empty, so the returned status is the caller's
  // only sign of it.
  EXPECT_EQ(button->executeStatements(bad.get(), nullptr, false), kKrExecStatusError);
  EXPECT_EQ(KrParseErrors->getCount(), 0);
  EXPECT_EQ(KrExecErrors->getCount(), 0);

  EXPECT_EQ(button->executeStatements(failing.get(), nullptr, false), kKrExecStatusError);
  EXPECT_NE(KrExecErrors->getCount(), 0);
  KrExecErrors->clear();
  // With true as the last argument the same execution error leaves no entries; with false, as
  // above, they stay for the caller to read and clear.
  EXPECT_EQ(button->executeStatements(failing.get(), nullptr, true), kKrExecStatusError);
  EXPECT_EQ(KrExecErrors->getCount(), 0);
  EXPECT_EQ(KrTarget.getObject(), card);
}

// A failure in statements is at their own line, as the author wrote them.
TEST_F(ObjectScriptTest, StatementsFailAtTheirOwnLines) {
  struct Case {
    const char *statements;
    const char *entry;
  };
  const Case kCases[] = {
      {"nosuch", "573,1,1,nosuch\n"},
      {"note 1\n\n  nosuch", "573,3,3,nosuch\n"},
  };
  for (const Case &row : kCases) {
    SCOPED_TRACE(row.statements);
    KrExecErrors->clear();
    KrAutoValue<__KrString> statements(KrTestString(row.statements));
    EXPECT_EQ(button->executeStatements(statements.get(), nullptr, false), kKrExecStatusError);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // list begins with the entry and leaves later entries open.
    EXPECT_EQ(KrTestErrorListText(KrExecErrors).rfind(row.entry, 0), 0u) << KrTestErrorListText(KrExecErrors);
  }
  KrExecErrors->clear();
}

// Reports on standard error; the mode and the exit code go back as they were.
class ObjectScriptReportTest : public ObjectScriptTest {
 protected:
  void TearDown() override {
    KrNoUserInterface = 0;
    KrExitCode = 0;
    ObjectScriptTest::TearDown();
  }
  // The first line of a report, after the program's name.
  static std::string firstLine(const std::string &text) {
    // Skips up to the first colon and space, or nothing if there is none, and keeps the line's
    // newline: "prog: text\nmore" gives "text\n".
    const size_t start = text.find(": ") == std::string::npos ? 0 : text.find(": ") + 2;
    return text.substr(start, text.find('\n') + 1 - start);
  }
};

// The ids come from the order in which the scripted tree is built, so a change to that tree
// changes this text and the entries below that spell out ids.
const char kButtonName[] = "button \"OK\" of group id 1003 of card id 1002 of stack \"Main\"";

// A compile error that no handler takes up is written with a user interface
// as without one, and the exit code says that a script failed.
TEST_F(ObjectScriptReportTest, ACompileErrorNoHandlerTakesIsWrittenWithOrWithoutAUserInterface) {
  for (const uint8_t headless : {0, 1}) {
    SCOPED_TRACE(headless);
    KrNoUserInterface = headless;
    KrExitCode = 0;
    // Setting the script anew in each round matters: a script already known to have failed would
    // not be reported again. The reported column 3 is where the if stands, though the token named
    // is then.
    setScript(button, "on mouseUp\n  if then note 1\nend mouseUp\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(button->parseScript(true, false));
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(firstLine(written),
              std::string("Script parsing error at line 2, column 3 in ") + kButtonName + "\n");
    EXPECT_NE(written.find("\n184,2,3,then\n"), std::string::npos) << written;
    EXPECT_EQ(KrExitCode, kKrExitCodeScriptFailed);
  }
}

// Statements of no script report their own failure: a compile error as a
// script's, with the compiler's line and message, and an execution error as
// one that no handler caught; the lines are the statements' own, those of a
// handler they called its script's.
TEST_F(ObjectScriptReportTest, StatementsOfNoScriptReportWhatStoppedThem) {
  struct Case {
    const char *statements;
    uint8_t headless;
    bool ran;
    const char *written;
    const char *entries;
    size_t queued;
  };
  const Case kCases[] = {
      {"note \"ran\"", 1, true, "", "", 0},
      {"if then", 1, false, "Script parsing error at line 1, column 1", "\n184,1,1,then\n", 0},
      {"if then", 0, false, "Script parsing error at line 1, column 1", "\n184,1,1,then\n", 0},
      {"-- first\n\n  if then", 1, false, "Script parsing error at line 3, column 3", "\n184,3,3,then\n", 0},
      {"nosuch", 1, false, "Script execution error at line 1, column 1", "\n573,1,1,nosuch\n", 0},
      {"-- first\n\n  nosuch", 1, false, "Script execution error at line 3, column 3", "\n573,3,3,nosuch\n", 0},
      {"-- first\nfails", 1, false, "Script execution error at line 3, column 3",
       "\n241,3,3,fails\n353,0,0,button id 1004 of group id 1003 of card id 1002 of stack \"Main\"\n573,2,1,fails\n241,2,1,message\n", 0},
      {"nosuch", 0, false, "", "", 1},
  };
  setScript(button, "on fails\n  -- second\n  nosuch\nend fails\n");
  for (const Case &row : kCases) {
    SCOPED_TRACE(testing::Message() << row.statements << " headless " << int(row.headless));
    KrNoUserInterface = row.headless;
    KrExitCode = 0;
    screen.queued.clear();
    KrAutoValue<__KrString> statements(KrTestString(row.statements));
    testing::internal::CaptureStderr();
    EXPECT_EQ(button->executeReportingErrors(statements.get()), row.ran);
    const std::string written = testing::internal::GetCapturedStderr();
    if (row.written[0] == '\0')
      EXPECT_EQ(written, "");
    else
      EXPECT_EQ(firstLine(written), std::string(row.written) + " in " + kButtonName + "\n");
    // An empty entries text is found in any string, so for those rows only the checks on written
    // and queued say something.
    EXPECT_NE(written.find(row.entries), std::string::npos) << written;
    EXPECT_EQ(screen.queued.size(), row.queued);
    // The exit code follows the written report: the queued error leaves it alone.
    EXPECT_EQ(KrExitCode == kKrExitCodeScriptFailed, row.written[0] != '\0');
    EXPECT_EQ(KrParseErrors->getCount(), 0);
  }
  EXPECT_EQ(log(), "ran");
}

TEST_F(ObjectScriptTest, ExpressionsEvaluateInTheObjectOrSayTheyCouldNot) {
  struct Case {
    const char *expression;
    bool evaluates;
    const char *value;
  };
  // A failed evaluation still yields a value, the message text, so a caller has to look at the
  // context's status to tell it from a result.
  const Case kCases[] = {
      {"2*3", true, "6"},
      {"\"a\" & \"b\"", true, "ab"},
      {"1+", false, "Error parsing expression\n"},
  };
  KrTarget.assign(card, 0);
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.expression);
    KrAutoValue<__KrString> expression(KrTestString(test.expression));
    KrExecContext context(card, nullptr, nullptr);
    KrAutoValue<> value;
    button->evalExpression(context, expression.get(), value.out());
    EXPECT_EQ(text(value.get()), test.value);
    EXPECT_EQ(context.getStatus(), test.evaluates ? kKrExecStatusNormal : kKrExecStatusError);
    // Evaluation borrows the target, the context's handler list and the button's running count,
    // and must give back all three, on failure as well.
    EXPECT_EQ(KrTarget.getObject(), card);
    EXPECT_EQ(context.getHandlerList(), nullptr);
    EXPECT_EQ(button->getRunningHandlerCount(), 0);
    KrParseErrors->clear();
  }
}

TEST_F(ObjectScriptTest, EditScriptCarriesTheLongIdAndThePosition) {
  setScript(card, "on editScript pId, pWhere\n  note pId & \"@\" & pWhere\nend editScript\n");
  const uint32_t position = 12;
  // A null position still sends the message, with nothing after the "@" that the handler adds; the
  // position 12 arrives as "@12".
  button->sendEditScript(&position);
  button->sendEditScript(nullptr);
  ASSERT_EQ(s_log.size(), 2u);
  EXPECT_EQ(s_log[0].substr(0, 10), "button id ");
  EXPECT_EQ(s_log[0].substr(s_log[0].size() - 3), "@12");
  EXPECT_EQ(s_log[1].back(), '@');
}

}  // namespace
