// The message and script commands run from scripts: send and call to their
// targets (now and through the pending-message queue), send script,
// dispatch, start using and library, insert and remove script, cancel, log
// and start editing; and the parse errors of each.
#include <string>

#include "engine/exec/engine-scripts.h"
#include "engine/exec/interface-group-editing.h"
#include "engine/nodes/message-command-nodes.h"
#include "engine/nodes/nodes.h"
#include "engine/nodes/tests/parsed-statement.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/group.h"
#include "engine/objects/script-lists.h"
#include "engine/objects/tests/stack-navigation-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"
#include "engine/script/runtime-services.h"
#include "foundation/memory.h"

namespace {

// Whether the outcome of a run is a failure with a line that begins with
// the text ("error: " for execution errors, "parse: " for parse errors).
// The fixture's providers answer only for their own names, as the
// engine's would.
bool HandleOwnNames(KrExecContext &context, __KrName *name, KrParameter *arguments, KrExecStatus &r_status) {
  return ClaimProvided(name) && HandleProvided(context, name, arguments, r_status);
}

bool Failed(const std::string &outcome, const char *kind, const std::string &line) {
  if (outcome.compare(0, 7, kind) != 0) return false;
  return ("\n" + outcome.substr(7)).find("\n" + line) != std::string::npos;
}

class MessageCommandsTest : public KrNavigationTest, public KrParsedStatement {
 protected:
  void SetUp() override {
    KrNavigationTest::SetUp();
    KrNodesInstall();
    KrTheHandlerProviders = {ClaimProvided, HandleOwnNames};
    home = stackOf("Home", "ab");
    tools = stackOf("Tools", "c");
    KrDefaultStack.setObject(home);
    KrSystemResultHook = [](__KrString *id) { EXPECT_TRUE(Krresult->setValue(id)); };
    setScript(tools,
              "on hello a, b\n  note \"hello \" & a & b\n  where\nend hello\n"
              "on libraryStack\n  note \"start \" & the short name of me\nend libraryStack\n");
  }
  void TearDown() override {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrEngineExecRemoveAllScripts(context, kKrScriptListFront);
    KrEngineExecRemoveAllScripts(context, kKrScriptListBack);
    KrFrontBackScriptsPurge();
    KrMemoryDeleteArray(KrStacksInUse);
    KrStacksInUse = nullptr;
    KrStacksInUseCount = 0;
    for (KrStack *each : {home, tools}) {
      screen.cancelMessages(each, nullptr, nullptr);
      screen.cancelMessages(each->getCards(), nullptr, nullptr);
    }
    KrDefaultStack.clear();
    KrSecurityRestrictions = 0;
    KrSystemResultHook = nullptr;
    KrTheStatementFactory = {};
    KrNavigationTest::TearDown();
  }

  // Runs the lines as the mouseUp of card a of Home, with more handlers
  // after it: the log, or "error: " and the trace of the first error.
  std::string click(const std::string &lines, const std::string &more = "") {
    KrCard *card = cardNamed(home, 'a');
    s_log.clear();
    KrExecErrors->clear();
    KrParseErrors->clear();
    setScript(card, ("on mouseUp\n" + lines + "\nend mouseUp\n" + more).c_str());
    const KrExecStatus status = send(card, "mouseUp", true);
    const std::string errors = parse(lines, more);
    if (!errors.empty()) return "parse: " + errors;
    if (status == kKrExecStatusError) return "error: " + KrTestErrorListText(KrExecErrors);
    return log();
  }
  // The parse errors of the lines as the body of a handler, empty when it
  // compiles.
  std::string parse(const std::string &lines, const std::string &more = "") {
    KrParseErrors->clear();
    KrAutoValue<__KrString> text(KrTestString(("on mouseUp\n" + lines + "\nend mouseUp\n" + more).c_str()));
    KrScriptHandlerList handlers;
    const bool parsed = handlers.parseString(cardNamed(home, 'a'), *text);
    std::string errors = KrTestErrorListText(KrParseErrors);
    KrParseErrors->clear();
    EXPECT_EQ(parsed, errors.empty()) << lines;
    return errors;
  }
  std::string result() {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(context.convertToString(Krresult->getValue(), text.out()));
    return KrTestText(*text);
  }

  KrStack *home;
  KrStack *tools;
};

// send makes the receiver the target and its stack the default stack; call
// changes neither; "of" and "on" name the target as "to" does.
TEST_F(MessageCommandsTest, SendAndCallReachTheirTargets) {
  struct Case {
    const char *lines;
    const char *logged;
  };
  const Case kCases[] = {
      {"  send \"hello 1, 2\" to stack \"Tools\"\n  where", "hello 12 Tools Home"},
      {"  call \"hello 3, 4\" of stack \"Tools\"\n  where", "hello 34 Home Home"},
      {"  send \"hello 5\" on stack \"Tools\"", "hello 5 Tools"},
      // No target: the handler's own object.
      {"  send \"greet 6\"", "greet 6"},
      {"  call \"greet 7\"", "greet 7"},
      // A message nobody handles runs as a statement in the receiver.
      {"  send \"note 8\" to stack \"Tools\"", "8"},
      // send script runs the text in the receiver.
      {"  send script \"hello 9\" & return & \"note 10\" to stack \"Tools\"", "hello 9 Home 10"},
  };
  const std::string greet = "on greet a\n  note \"greet \" & a\nend greet\n";
  for (const Case &test : kCases) EXPECT_EQ(click(test.lines, greet), test.logged) << test.lines;
}

TEST_F(MessageCommandsTest, SendAndCallFailures) {
  struct Case {
    const char *lines;
    const char *trace;  // its first line's beginning
  };
  const Case kCases[] = {
      {"  send \"hello\" to stack \"Nowhere\"", "532,2,3"},
      {"  send \"hello\" to stack \"Tools\" in (1 / 0) seconds", "530,2,3"},
      // A send that fails in the receiver fails the sender; the receiver's
      // lines are those of the text it runs, the sender's its script's.
      {"  send \"noSuchCommand 1\" to stack \"Tools\"", "573,1,1,noSuchCommand"},
      {"  send script \"note 1\" & return & return & \"  noSuchCommand\" to stack \"Tools\"", "573,3,3,noSuchCommand"},
  };
  for (const Case &test : kCases) {
    const std::string outcome = click(test.lines);
    EXPECT_TRUE(Failed(outcome, "error: ", test.trace)) << test.lines << "\n" << outcome;
  }
}

// A timed send queues the message with its arguments evaluated now and
// leaves its id in the result; the queue delivers it when it falls due,
// and cancel takes it out before.
TEST_F(MessageCommandsTest, TimedSendsGoThroughThePendingQueue) {
  struct Case {
    const char *clause;
    double seconds;
  };
  const Case kCases[] = {
      {"in 2 seconds", 2.0},   {"in 2 secs", 2.0},  {"in 3000 milliseconds", 3.0},
      {"in 30 millisecs", 0.03}, {"in 120 ticks", 2.0}, {"in 60", 1.0},
  };
  for (const Case &test : kCases) {
    ASSERT_EQ(screen.getPendingMessageCount(), 0u);
    EXPECT_EQ(click(std::string("  put 7 into x\n  send \"hello x\" to stack \"Tools\" ") + test.clause), "")
        << test.clause;
    ASSERT_EQ(screen.getPendingMessageCount(), 1u) << test.clause;
    const KrPendingMessage &pending = screen.getPendingMessage(0);
    EXPECT_NEAR(pending.due_time, clock.now + test.seconds, 1e-9) << test.clause;
    EXPECT_EQ(result(), std::to_string(pending.id)) << test.clause;
    s_log.clear();
    double now = clock.now + test.seconds;
    double next = 0;
    clock.now = now;
    screen.handlePendingMessages(now, next, true);
    EXPECT_EQ(log(), "hello 7 Tools") << test.clause;
    EXPECT_EQ(screen.getPendingMessageCount(), 0u);
  }

  EXPECT_EQ(click("  send \"hello\" to stack \"Tools\" in 5 seconds\n  put the result into id\n  cancel 0\n"
                  "  note the result is id\n  cancel id"),
            "true");
  EXPECT_EQ(screen.getPendingMessageCount(), 0u);
  EXPECT_TRUE(Failed(click("  cancel \"x\""), "error: ", "58,2,3"));
}

// dispatch leaves the outcome in it and passes variables by reference when
// the handler declares them so.
TEST_F(MessageCommandsTest, DispatchReachesTheHandlerOfItsKind) {
  setScript(tools,
            "on bump @a, b\n  add b to a\nend bump\n"
            "function twice a\n  note \"twice \" & a\n  return a * 2\nend twice\n"
            "on twice\n  note \"command twice\"\nend twice\n");
  struct Case {
    const char *lines;
    const char *logged;
  };
  const Case kCases[] = {
      {"  put 1 into x\n  dispatch \"bump\" to stack \"Tools\" with x, 4\n  note x && it", "5 handled"},
      {"  dispatch function \"twice\" to stack \"Tools\" with 3\n  note it", "twice 3 handled"},
      {"  dispatch command \"twice\" to stack \"Tools\"\n  note it", "command twice handled"},
      {"  dispatch on \"twice\" to stack \"Tools\"\n  note it", "command twice handled"},
      {"  dispatch \"nobody\" to stack \"Tools\"\n  note it", "unhandled"},
      // Without a target the message goes to the handler's own object.
      {"  dispatch \"greet\"\n  note it", "greet handled"},
  };
  const std::string greet = "on greet\n  note \"greet\"\nend greet\n";
  for (const Case &test : kCases) EXPECT_EQ(click(test.lines, greet), test.logged) << test.lines;
  EXPECT_TRUE(Failed(click("  dispatch \"bump\" to stack \"Nowhere\""), "error: ", "676,2,3"));
}

TEST_F(MessageCommandsTest, StartUsingMakesAStackALibrary) {
  struct Case {
    const char *lines;
    const char *logged;
  };
  const Case kCases[] = {
      {"  start using stack \"Tools\"", "start Tools"},
      {"  start using \"Tools\"", "start Tools"},
      {"  library stack \"Tools\"", "start Tools"},
      {"  library \"Tools\"", "start Tools"},
  };
  for (const Case &test : kCases) {
    EXPECT_EQ(click(test.lines), test.logged) << test.lines;
    EXPECT_EQ(KrStacksInUseCount, 1) << test.lines;
    KrExecContext context(nullptr, nullptr, nullptr);
    KrEngineExecStopUsingStack(context, tools);
  }
  // The stack in use hears what the path of another stack leaves unhandled.
  EXPECT_EQ(click("  start using this stack"), "");
  EXPECT_EQ(KrStacksInUseCount, 1);
  EXPECT_EQ(KrStacksInUse[0], home);
  setScript(home, "on greet\n  note \"home\"\nend greet");
  s_log.clear();
  EXPECT_EQ(send(tools->getCards(), "greet", true), kKrExecStatusNormal);
  EXPECT_EQ(log(), "home");
}

TEST_F(MessageCommandsTest, StartFailures) {
  setScript(cardNamed(home, 'b'), "");
  struct Case {
    const char *lines;
    const char *trace;
  };
  const Case kCases[] = {
      {"  start using stack \"Nowhere\"", "568,2,3"},
      {"  start using card \"b\"", "568,2,3"},
      {"  start using \"Nowhere\"", "568,"},
      {"  start session", "749,2,3"},
      {"  start editing card \"b\"", "570,2,3"},
      {"  start player \"none\"", "568,2,3"},
  };
  for (const Case &test : kCases) {
    const std::string outcome = click(test.lines);
    EXPECT_TRUE(Failed(outcome, "error: ", test.trace)) << test.lines << "\n" << outcome;
  }
  // With the disk restricted, the path is not even evaluated.
  const KrScriptServices services = KrTheScriptServices;
  KrScriptInstallRuntimeServices();
  KrSecurityRestrictions = kKrSecurityDisk;
  std::string outcome = click("  start using font file (1 / 0)");
  // The first error is the refusal, before anything the path would raise.
  EXPECT_EQ(outcome.substr(0, 14), "error: 679,2,3") << outcome;
  KrSecurityRestrictions = 0;
  KrTheScriptServices = services;
  outcome = click("  start using font file (1 / 0) globally");
  EXPECT_TRUE(Failed(outcome, "error: ", "798,2,3")) << outcome;
}

// A group of a stack that can be changed is edited as its background; one
// of a stack that cannot refuses with 569.
TEST_F(MessageCommandsTest, StartEditingAGroup) {
  KrGroup *backdrop = control<KrGroup>(home, "Backdrop", cardNamed(home, 'a'));
  home->open();
  EXPECT_EQ(click("  start editing group \"Backdrop\""), "");
  EXPECT_EQ(home->getEditedBackground(), backdrop);
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecStopEditingGroup(context, backdrop);
  EXPECT_FALSE(home->hasEditedBackground());
  home->setFlag(true, kKrStackFlagCantModify);
  EXPECT_TRUE(Failed(click("  start editing group \"Backdrop\""), "error: ", "569,2,3"));
  EXPECT_FALSE(home->hasEditedBackground());
  home->setFlag(false, kKrStackFlagCantModify);
  KrDefaultStack.setObject(home);
  EXPECT_EQ(click("  start editing group \"Backdrop\""), "");
  KrInterfaceExecStopEditingDefaultStack(context);
  EXPECT_FALSE(home->hasEditedBackground());
  home->close();
}

TEST_F(MessageCommandsTest, InsertedAndRemovedScriptsHearMessagesOrNot) {
  setScript(tools, "on mouseUp\n  note \"tools\"\n  pass mouseUp\nend mouseUp\n");
  setScript(cardNamed(home, 'b'), "on mouseUp\n  note \"back\"\nend mouseUp\n");
  KrCard *b = cardNamed(home, 'b');
  const auto heard = [&](const char *lines) {
    EXPECT_EQ(click(lines).substr(0, 7) == "error: ", false) << lines;
    s_log.clear();
    setScript(home, "on mouseDown\n  note \"home\"\nend mouseDown\n");
    send(b, "mouseDown", true);
    send(home, "mouseUp", true);
    return log();
  };
  EXPECT_EQ(heard("  insert the script of stack \"Tools\" into front"), "home tools");
  EXPECT_EQ(heard("  remove the script of stack \"Tools\" from front"), "home");
  EXPECT_EQ(heard("  insert script of stack \"Tools\" into back"), "home tools");
  EXPECT_EQ(heard("  remove script stack \"Tools\" from back"), "home");
  EXPECT_EQ(heard("  insert script of stack \"Tools\" into front\n  remove all from front"), "home");
  EXPECT_TRUE(Failed(click("  insert script of stack \"Nowhere\" into front"), "error: ", "265,2,3"));
  EXPECT_TRUE(Failed(click("  remove script of stack \"Nowhere\" from front"), "error: ", "483,2,3"));
}

// log calls the handler that logMessage names, as a command call; while it
// names none nothing is evaluated, and a log nobody hears is dropped.
TEST_F(MessageCommandsTest, LogCallsTheLogMessageHandler) {
  const std::string handler = "on journal a, b\n  note \"logged \" & a & b\n  return \"r\" for value\nend journal\n";
  // The engine's own name stays aside meanwhile.
  KrAutoValue<__KrName> saved(KrLogMessage);
  KrLogMessage = name("journal");
  EXPECT_EQ(click("  log 1, 2\n  note it", handler), "logged 12 r");
  EXPECT_EQ(click("  log\n  note \"after\"", "on journal\n  note \"bare\"\nend journal\n"), "bare after");
  // A private handler of the running script is found too.
  EXPECT_EQ(click("  log 3", "private command journal a\n  note \"private \" & a\nend journal\n"), "private 3");
  EXPECT_EQ(click("  log 4\n  note \"after\""), "after");
  KrValueRelease(KrLogMessage);
  KrLogMessage = KrValueRetain(kKrEmptyName);
  EXPECT_EQ(click("  log 1 / 0\n  note \"after\"", handler), "after");
  KrValueRelease(KrLogMessage);
  KrLogMessage = saved.take();
}

TEST_F(MessageCommandsTest, RemoveGroupFromCard) {
  control<KrGroup>(home, "Backdrop", cardNamed(home, 'a'));
  EXPECT_TRUE(Failed(click("  remove card \"a\" from card \"a\""), "error: ", "484,2,3"));
  EXPECT_TRUE(Failed(click("  remove group \"Backdrop\" from stack \"Tools\""), "error: ", "485,2,3"));
  EXPECT_EQ(click("  remove group \"Backdrop\" from card \"a\""), "");
  // Gone from the card, the group is no longer found through it.
  EXPECT_TRUE(Failed(click("  remove group \"Backdrop\" from card \"a\""), "error: ", "483,2,3"));
}

TEST_F(MessageCommandsTest, ParseErrors) {
  struct Case {
    const char *line;
    const char *error;
  };
  const Case kCases[] = {
      {"send", "369,"},
      {"send \"x\" to", "371,"},
      {"send \"x\" to program", "371,"},
      {"send \"x\" to program \"p\" with", "370,"},
      {"send script \"x\" to stack \"Tools\" in 2", "582,"},
      {"send \"x\" to stack \"Tools\" in", "392,"},
      {"call", "369,"},
      {"dispatch", "478,"},
      {"dispatch \"x\" to", "480,"},
      {"dispatch \"x\" with", "479,"},
      {"start", "390,"},
      {"start talking", "389,"},
      {"start using", "388,"},
      {"start using font \"x\"", "388,"},
      {"start editing", "388,"},
      {"library", "388,"},
      {"insert", "201,"},
      {"insert script stack \"Tools\"", "201,"},
      {"insert script of", "198,"},
      {"insert script of stack \"Tools\"", "199,"},
      {"insert script of stack \"Tools\" into", "200,"},
      {"insert script of stack \"Tools\" into middle", "200,"},
      {"remove script of", "315,"},
      {"remove script of stack \"Tools\"", "316,"},
      {"remove all", "316,"},
      {"remove all from", "317,"},
      {"remove group \"g\" from", "315,"},
      {"cancel", "30,"},
      {"log 1,", "395,"},
  };
  for (const Case &test : kCases) {
    const std::string errors = parse(std::string("  ") + test.line);
    EXPECT_TRUE(Failed("parse: " + errors, "parse: ", test.error)) << test.line << "\n" << errors;
  }
}

// What the parses read: send script only when a script follows, the time
// clause only after a target, and the reply of a send to a program.
TEST_F(MessageCommandsTest, ParsedForms) {
  struct Case {
    const char *statement;
    bool send_script;
    bool to_program;
    bool with_reply;
  };
  const Case kCases[] = {
      {"send script \"beep\" to me", true, false, true},
      // What follows script does not parse alone: script begins the message.
      {"send script of me to me", false, false, true},
      {"send \"x\" to program \"p\"", false, true, true},
      {"send \"x\" to process \"p\" with reply", false, true, true},
      {"send \"x\" to application \"p\" with \"abcdefgh\" without reply waiting", false, true, false},
      {"call \"x\" to program \"p\" without waiting", false, true, false},
  };
  for (const Case &test : kCases) {
    const KrCallCommand *node = parsed<KrCallCommand>(test.statement);
    ASSERT_NE(node, nullptr) << test.statement;
    EXPECT_EQ(node->isSendScript(), test.send_script) << test.statement;
    EXPECT_EQ(node->isToProgram(), test.to_program) << test.statement;
    EXPECT_EQ(node->waitsForReply(), test.with_reply) << test.statement;
  }
  const KrDispatchCommand *dispatch = parsed<KrDispatchCommand>("dispatch function \"f\" with 1, 2");
  ASSERT_NE(dispatch, nullptr);
  EXPECT_TRUE(dispatch->isFunction());
  EXPECT_EQ(dispatch->getArgumentCount(), 2u);
  const KrLibraryCommand *start = parsed<KrLibraryCommand>("start using font file \"a.ttf\" globally");
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->isGlobally());
  EXPECT_EQ(start->getMode(), kKrStartModeLibrary);
  EXPECT_EQ(click("  send \"hello 1\" to stack \"Tools\" in 2\n  note the result is empty"), "false");
  // Without a target "in" is no time clause: the message goes now, and "in"
  // is left for a command of its own.
  const std::string outcome = click("  send \"greet\" in 2", "on greet\n  note \"greet\"\nend greet\n");
  EXPECT_EQ(s_log, std::vector<std::string>{"greet"});
  EXPECT_TRUE(Failed(outcome, "error: ", "573,2,16,in")) << outcome;
  EXPECT_EQ(screen.getPendingMessageCount(), 1u);
}

}  // namespace
