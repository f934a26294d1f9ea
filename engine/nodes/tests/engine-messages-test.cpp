// Message sending from scripts on real objects: splitting a message text,
// send, call, send script, send in time and dispatch, and value() in an
// object's script. The handlers reach the operations through providers:
// "splitText text", "sendTo text, object", "callTo text, object", "scriptTo
// text, object", "later text, delay, unit" and "dispatchTo name, object",
// where the object is "front" or, by default, the running handler's own;
// "unsetVar name" and "cutRuns name, start, end, ..." delete the variable of that
// name or runs of its value.
#include "engine/exec/engine-commands.h"
#include "engine/exec/engine-messages.h"
#include "engine/exec/interface-object-refs.h"
#include "engine/nodes/nodes.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/system.h"
#include "engine/script/parameter.h"
#include "engine/script/var-ref.h"

namespace {

KrObject *s_front = nullptr;

std::string Text(KrExecContext &context, __KrValue *value) {
  KrAutoValue<__KrString> text;
  EXPECT_TRUE(context.convertToString(value, text.out()));
  return KrTestText(*text);
}

// The argument's value as text, empty when there is none.
std::string Argument(KrExecContext &context, KrParameter *argument) {
  if (argument == nullptr) return "";
  KrAutoValue<> value;
  EXPECT_TRUE(argument->eval(context, value.out()));
  return Text(context, *value);
}

constexpr const char *kProvided[] = {"splitText", "sendTo", "callTo", "scriptTo", "later", "dispatchTo", "unsetVar", "cutRuns", "lockMsgs"};

bool ClaimMessages(__KrName *name) {
  for (const char *word : kProvided)
    if (KrTestText(KrNameGetString(name)) == word) return true;
  return ClaimProvided(name);
}

bool HandleMessages(KrExecContext &context, __KrName *name, KrParameter *arguments, KrExecStatus &r_status) {
  const std::string word = KrTestText(KrNameGetString(name));
  if (ClaimProvided(name)) return HandleProvided(context, name, arguments, r_status);
  KrAutoValue<__KrString> text(KrTestString(Argument(context, arguments).c_str()));
  KrParameter *second = arguments != nullptr ? arguments->getNext() : nullptr;
  const std::string object = Argument(context, second);
  KrChunkObjectRef target = {object == "front" ? s_front : context.getObject(), 0};
  if (word == "lockMsgs") {
    KrEngineExecLockMessages(context);
  } else if (word == "splitText") {
    KrAutoValue<__KrName> message;
    KrParameter *chain;
    EXPECT_TRUE(KrEngineSplitMessage(context, *text, message.out(), chain));
    std::string logged = KrTestText(KrNameGetString(*message)) + ":";
    uint32_t count = 0;
    for (KrParameter *each = chain; each != nullptr; each = each->getNext(), ++count)
      logged += (count == 0 ? "" : "|") + Text(context, each->getValue());
    s_log.push_back(logged + ":" + std::to_string(count));
    KrParameterListDelete(chain);
  } else if (word == "unsetVar" || word == "cutRuns") {
    KrAutoValue<__KrName> variable_name;
    KrVarRef *variable = nullptr;
    EXPECT_TRUE(KrNameCreate(*text, variable_name.out()) && context.findVariable(*variable_name, variable));
    if (word == "unsetVar") {
      KrEngineExecDeleteVariable(context, variable);
    } else {
      std::vector<KrVariableChunkRef> chunks;
      for (KrParameter *each = second; each != nullptr && each->getNext() != nullptr;
           each = each->getNext()->getNext())
        chunks.push_back({variable, uint32_t(std::stoul(Argument(context, each))),
                          uint32_t(std::stoul(Argument(context, each->getNext())))});
      KrEngineExecDeleteVariableChunks(context, chunks.data(), uint32_t(chunks.size()));
    }
    // The reference is the finder's new node.
    delete variable;
  } else if (word == "sendTo") {
    KrEngineExecSendMessage(context, *text, &target);
  } else if (word == "callTo") {
    KrEngineExecCallMessage(context, *text, second != nullptr ? &target : nullptr);
  } else if (word == "scriptTo") {
    KrEngineExecSendScript(context, *text, &target);
  } else if (word == "later") {
    const double delay = std::stod(Argument(context, second));
    const uint32_t unit = uint32_t(std::stoul(Argument(context, second->getNext())));
    KrChunkObjectRef self = {context.getObject(), 0};
    KrSystemResultHook = [](__KrString *id) { EXPECT_TRUE(Krresult->setValue(id)); };
    KrEngineExecSendInTime(context, *text, self, delay, unit);
    KrSystemResultHook = nullptr;
  } else {
    KrAutoValue<__KrName> message;
    EXPECT_TRUE(KrNameCreate(*text, message.out()));
    KrEngineExecDispatch(context, kKrScriptHandlerKindMessage, *message, &target, nullptr);
  }
  r_status = context.hasError() ? kKrExecStatusError : kKrExecStatusNormal;
  return true;
}

class EngineMessagesTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrNodesInstall();
    KrTheHandlerProviders = {ClaimMessages, HandleMessages};
    s_front = front;
  }
  void TearDown() override {
    KrTheStatementFactory = {};
    KrDefaultStack.clear();
    KrLockMessages = 0;
    KrExitAllRequested = 0;
    KrMessagesBlocked = 0;
    s_front = nullptr;
    KrScriptedTreeTest::TearDown();
  }
  // Runs the lines as the button's mouseUp: the log, or the error trace.
  std::string click(const std::string &lines, const std::string &more = "") {
    setScript(button, ("on mouseUp\n" + lines + "\nend mouseUp\n" + more).c_str());
    s_log.clear();
    KrExecErrors->clear();
    if (send(button, "mouseUp", true) == kKrExecStatusError) return "error: " + KrTestErrorListText(KrExecErrors);
    return log();
  }
};

TEST_F(EngineMessagesTest, AMessageTextSplitsIntoItsNameAndEvaluatedArguments) {
  struct Case {
    const char *text;
    const char *logged;
  };
  const Case kCases[] = {
      // A quoted comma does not cut; a piece is evaluated in the sender's
      // variables.
      {"myHandler 1+1, x, \"a,b\"", "myHandler:2|5|a,b:3"},
      {"myHandler ", "myHandler::1"},
      {"myHandler", "myHandler::0"},
      {"m 1,,", "m:1||:3"},
      {"m\t3*3", "m:9:1"},
      {"m\n4", "m:4:1"},
      // A piece that does not evaluate passes as its own text.
      {"m 1+, (2", "m:1+| (2:2"},
      // Leading white space leaves the name empty.
      {" x", ":5:1"},
  };
  for (const Case &test : kCases) {
    std::string quoted;
    for (const char *c = test.text; *c != 0; ++c) {
      if (*c == '"')
        quoted += "\" & quote & \"";
      else if (*c == '\t')
        quoted += "\" & tab & \"";
      else if (*c == '\n')
        quoted += "\" & return & \"";
      else
        quoted += *c;
    }
    EXPECT_EQ(click("  put 5 into x\n  splitText \"" + quoted + "\""), test.logged) << test.text;
  }
  // Failed pieces leave no errors behind.
  EXPECT_EQ(KrTestErrorListText(KrExecErrors), "");
  EXPECT_EQ(KrTestErrorListText(KrParseErrors), "");
}

TEST_F(EngineMessagesTest, SendMakesTheReceiverTheTargetAndCallDoesNot) {
  setScript(front, "on hello a, b\n  where\n  note a & b\nend hello");
  // The sender is in stack Main; the receiver in stack Library.
  EXPECT_EQ(click("  sendTo \"hello 1, 2\", \"front\"\n  where"), "Library 12 Main");
  EXPECT_EQ(click("  callTo \"hello 3, 4\", \"front\"\n  where"), "Main 34 Main");
}

TEST_F(EngineMessagesTest, AnUnhandledMessageRunsAsAStatementInTheReceiver) {
  // "note" is no handler anywhere: it runs as the statement "note 2,x".
  EXPECT_EQ(click("  sendTo \"note 1+1, x\""), "2");
  EXPECT_EQ(click("  callTo \"note 3\""), "3");
  // Nor does it while messages are blocked.
  KrExecContext context(button, nullptr, nullptr);
  KrAutoValue<__KrString> text(KrTestString("note 4"));
  s_log.clear();
  KrMessagesBlocked = 1;
  KrEngineExecSendMessage(context, *text, nullptr);
  KrMessagesBlocked = 0;
  EXPECT_EQ(log(), "");
  KrEngineExecSendMessage(context, *text, nullptr);
  EXPECT_EQ(log(), "4");
  // A statement that fails is the send's failure.
  EXPECT_EQ(click("  sendTo \"noSuchCommand 1\"\n  note \"after\"").substr(0, 7), "error: ");
}

TEST_F(EngineMessagesTest, SendFailsWith529IntoAPrivateHandlerOrAFailingOne) {
  const std::string private_handler = "private command secret\n  note \"private\"\nend secret\n";
  std::string outcome = click("  sendTo \"secret\"\n  note \"after\"", private_handler);
  EXPECT_EQ(outcome.substr(0, 21), "error: 529,2,3,secret") << outcome;
  setScript(front, "on broken\n  put 1 / 0 into x\nend broken");
  outcome = click("  sendTo \"broken\", \"front\"\n  note \"after\"");
  // The handler's own error comes first, the send's after it.
  EXPECT_EQ(outcome.substr(0, 11), "error: 153,") << outcome;
  EXPECT_NE(outcome.find("\n529,2,3,broken"), std::string::npos) << outcome;
}

// An explicit send goes through locked messages, and the lock is back after.
TEST_F(EngineMessagesTest, SendLiftsTheMessageLockForItsDuration) {
  setScript(front, "on hello\n  note \"heard\"\nend hello");
  KrLockMessages = 1;
  EXPECT_EQ(click("  sendTo \"hello\", \"front\""), "");
  KrLockMessages = 0;
  setScript(button, "on mouseUp\n  lockMsgs\n  sendTo \"hello\", \"front\"\n  note \"after\"\nend mouseUp");
  s_log.clear();
  EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(log(), "heard after");
  EXPECT_EQ(KrLockMessages, 1);
}

TEST_F(EngineMessagesTest, SendScriptRunsTheTextInTheReceiver) {
  // The receiver's handlers are the ones the text reaches; the default
  // stack stays the sender's.
  setScript(front, "on inFront\n  note \"front\"\nend inFront");
  EXPECT_EQ(click("  scriptTo \"inFront\" & return & \"note 1+2\" & return & \"where\", \"front\""),
            "front 3 Main");
  EXPECT_EQ(click("  scriptTo \"noSuchCommand\", \"front\"\n  note \"after\"").substr(0, 7), "error: ");
}

TEST_F(EngineMessagesTest, SendInTimeQueuesTheMessageWithItsArgumentsNow) {
  // Ticks, milliseconds and seconds give the same due time.
  const char *const kForms[] = {"  later \"hello x\", 120, 237", "  later \"hello x\", 2000, 129",
                                "  later \"hello x\", 2, 192"};
  for (const char *form : kForms) {
    const uint32_t before = screen.getPendingMessageCount();
    EXPECT_EQ(click(std::string("  put 7 into x\n") + form), "") << form;
    KrExecContext context(nullptr, nullptr, nullptr);
    EXPECT_EQ(Text(context, Krresult->getValue()), std::to_string(screen.getPendingMessage(before).id));
    ASSERT_EQ(screen.getPendingMessageCount(), before + 1);
    const KrPendingMessage &pending = screen.getPendingMessage(before);
    EXPECT_DOUBLE_EQ(pending.due_time, clock.now + 2.0) << form;
    EXPECT_EQ(KrTestText(KrNameGetString(pending.message)), "hello");
    EXPECT_EQ(Argument(context, pending.parameters), "7");
  }
}

TEST_F(EngineMessagesTest, SendInTimeRefusesPastTheQueueLimit) {
  KrAutoValue<__KrName> filler(name("filler"));
  while (screen.getPendingMessageCount() <= kKrMaxPendingMessages)
    ASSERT_TRUE(screen.scheduleMessage(card, *filler, clock.now + 100.0, nullptr));
  const std::string outcome = click("  later \"hello\", 1, 192\n  note \"after\"");
  EXPECT_EQ(outcome.substr(0, 20), "error: 807,2,3,hello") << outcome;
}

TEST_F(EngineMessagesTest, DispatchSetsItToTheOutcome) {
  struct Case {
    const char *front_script;
    const char *logged;
  };
  const Case kCases[] = {
      {"on hello\n  note \"ran\"\nend hello", "ran handled Main"},
      {"on hello\n  exit hello\nend hello", "handled Main"},
      {"on hello\n  pass hello\nend hello", "passed Main"},
      {"", "unhandled Main"},
  };
  for (const Case &test : kCases) {
    setScript(front, test.front_script);
    EXPECT_EQ(click("  dispatchTo \"hello\", \"front\"\n  note it\n  where"), test.logged) << test.front_script;
  }
  setScript(front, "on hello\n  put 1 / 0 into x\nend hello");
  const std::string outcome = click("  dispatchTo \"hello\", \"front\"\n  note \"after\"");
  EXPECT_EQ(outcome.substr(0, 11), "error: 153,") << outcome;
  EXPECT_NE(outcome.find("\n675,2,3,hello"), std::string::npos) << outcome;
  // exit to top stops the dispatching handler too.
  setScript(front, "on hello\n  exit to top\nend hello");
  EXPECT_EQ(click("  dispatchTo \"hello\", \"front\"\n  note it"), "");
}

// The receiver is the target and its stack the default stack meanwhile; a
// handler that moves the default stack elsewhere keeps its choice.
TEST_F(EngineMessagesTest, DispatchMovesTheTargetAndDefaultStackForItsDuration) {
  setScript(front, "on hello\n  where\nend hello");
  EXPECT_EQ(click("  dispatchTo \"hello\", \"front\"\n  where"), "Library Main");
  EXPECT_EQ(KrTarget.getObject(), nullptr);
}

TEST_F(EngineMessagesTest, ValueEvaluatesInTheContextOrInAnObjectsScript) {
  setScript(front, "function secret\n  return 42\nend secret");
  KrExecContext context(button, nullptr, nullptr);
  struct Case {
    const char *text;
    bool in_front;
    const char *value;  // null: fails with 618
  };
  const Case kCases[] = {
      {"1 + 2", false, "3"},
      {"", false, ""},
      {"", true, ""},
      {"secret()", true, "42"},
      {"secret() + 1", true, "43"},
      {"1 +", false, nullptr},
      {"1 +", true, nullptr},
  };
  for (const Case &test : kCases) {
    KrExecErrors->clear();
    context.setStatus(kKrExecStatusNormal);
    KrAutoValue<__KrString> text(KrTestString(test.text));
    KrAutoValue<> value;
    if (test.in_front)
      KrEngineEvalValueWithObject(context, *text, KrChunkObjectRef{front, 0}, value.out());
    else
      KrEngineEvalValue(context, *text, value.out());
    if (test.value == nullptr) {
      EXPECT_TRUE(context.hasError()) << test.text;
      EXPECT_EQ(value.get(), nullptr);
      EXPECT_EQ(KrTestErrorListText(KrExecErrors).substr(0, 8), "618,0,0,") << test.text;
      continue;
    }
    EXPECT_FALSE(context.hasError()) << test.text << KrTestErrorListText(KrExecErrors);
    EXPECT_EQ(Text(context, *value), test.value) << test.text;
  }
}

TEST_F(EngineMessagesTest, DeletingRunsOfAVariableTakesEachFromTheValueAsItIsThen) {
  struct Case {
    const char *runs;
    const char *left;
  };
  const Case kCases[] = {
      {"1, 3", "adef"},
      // The second run is counted in what the first left.
      {"0, 1, 0, 1", "cdef"},
      // An end before the start deletes nothing.
      {"4, 2", "abcdef"},
      {"0, 6", ""},
  };
  for (const Case &test : kCases)
    EXPECT_EQ(click(std::string("  put \"abcdef\" into x\n  cutRuns \"x\", ") + test.runs + "\n  note x & \"|\""),
              std::string(test.left) + "|")
        << test.runs;
}

TEST_F(EngineMessagesTest, DeleteVariableEmptiesIt) {
  EXPECT_EQ(click("  put 5 into x\n  unsetVar \"x\"\n  note x & \"|\""), "|");
}

TEST_F(EngineMessagesTest, EchoWritesTheMessageBoxOrStopsTheMessages) {
  KrExecContext context(button, nullptr, nullptr);
  KrAutoValue<__KrString> text(KrTestString("out"));
  // With nowhere to write, no further message is delivered; the statement
  // itself does not fail.
  ASSERT_EQ(KrMessageBoxVariable, nullptr);
  KrEngineExecEcho(context, *text);
  EXPECT_FALSE(context.hasError());
  EXPECT_EQ(KrMessagesBlocked, 1);
  setScript(front, "on hello\n  note 1\nend hello");
  EXPECT_EQ(send(front, "hello", true), kKrExecStatusNotHandled);
  EXPECT_EQ(log(), "");
  KrMessagesBlocked = 0;

  ASSERT_TRUE(KrVariableCreate(KrMessageBoxVariable));
  KrEngineExecEcho(context, *text);
  EXPECT_EQ(KrMessagesBlocked, 0);
  EXPECT_EQ(Text(context, KrMessageBoxVariable->getValue()), "out");
  KrVariableDestroy(KrMessageBoxVariable);
  KrMessageBoxVariable = nullptr;
}

// A handler that fails makes its object the error object, until it is gone.
TEST_F(EngineMessagesTest, TheErrorObjectRootIsTheObjectThatFailedLast) {
  setScript(front, "on broken\n  put 1 / 0 into x\nend broken");
  EXPECT_EQ(send(front, "broken", true), kKrExecStatusError);
  KrExecContext context(button, nullptr, nullptr);
  KrChunkObjectRef ref = {nullptr, 0};
  KrEngineEvalErrorObject(context, ref);
  EXPECT_FALSE(context.hasError());
  EXPECT_EQ(ref.object, front);
  KrErrorObject.clear();
  KrExecErrors->clear();
  KrEngineEvalErrorObject(context, ref);
  EXPECT_TRUE(context.hasError());
  EXPECT_EQ(KrTestErrorListText(KrExecErrors).substr(0, 3), "92,");
}

TEST_F(EngineMessagesTest, LocksAndReturnsSetTheirGlobals) {
  KrExecContext context(button, nullptr, nullptr);
  KrEngineExecLockErrors(context);
  EXPECT_EQ(KrLockErrorDialogs, 1);
  EXPECT_EQ(KrErrorDialogsLocker.get(), button);
  KrEngineExecUnlockErrors(context);
  EXPECT_EQ(KrLockErrorDialogs, 0);
  KrEngineExecLockMessages(context);
  EXPECT_EQ(send(front, "mouseUp", true), kKrExecStatusNotHandled);
  EXPECT_EQ(KrLockMessages, 1);
  KrEngineExecUnlockMessages(context);
  EXPECT_EQ(KrLockMessages, 0);
  KrErrorDialogsLocker.clear();

  struct Case {
    void (*operation)(KrExecContext &, __KrValue *);
    uint32_t mode;
  };
  const Case kCases[] = {
      {KrEngineExecReturnValue, 0}, {KrEngineExecReturnForValue, 1}, {KrEngineExecReturnForError, 2}};
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> text(KrTestString("r"));
    test.operation(context, *text);
    EXPECT_EQ(KrReturnMode, test.mode);
    EXPECT_EQ(Text(context, Krresult->getValue()), "r");
  }
  KrReturnMode = 0;
}

}  // namespace
