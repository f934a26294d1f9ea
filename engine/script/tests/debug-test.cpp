// The debugger hooks: which statements send "trace" and "traceBreak", the
// error report and its guard, the nested run while the debugger holds the
// engine, the message box, and the breakpoint and watch lists as text.
#include "engine/script/debug.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/runtime/display.h"
#include "engine/runtime/program.h"
#include "engine/runtime/tests/interface-fake.h"

namespace {

// Stands in for the engine behind the debugger. Tests fill the maps to say which names and objects
// exist, and read break_notes to count the calls to the break listeners.
class FakeDebugServices : public KrDebugServices {
 public:
  std::map<KrScriptHandler *, __KrName *> handler_names;
  KrObject *behaviour = nullptr;
  // Object references by their text.
  std::map<std::string, KrObject *> references;
  int break_notes = 0;

  __KrName *getHandlerName(KrScriptHandler *handler) override {
    auto found = handler_names.find(handler);
    // A handler that was not registered has a null name, not an empty one.
    return found == handler_names.end() ? nullptr : found->second;
  }
  KrObject *getBehaviourObject(KrParentScriptUse *) override { return behaviour; }
  bool resolveObject(KrExecContext &context, __KrString *reference, KrObject *&r_object) override {
    auto found = references.find(KrTestText(reference));
    if (found == references.end()) {
      // Failing also sets the context's error status, as a real failed lookup would. The list
      // tests rely on this to show that a bad line in a breakpoint or watch list leaves no error
      // behind.
      context.setStatus(kKrExecStatusError);
      return false;
    }
    r_object = found->second;
    return true;
  }
  void notifyBreakListeners() override { break_notes += 1; }
};

// Keeps the debug output in a vector, so that a test can tell text sent there from text sent to
// standard output.
class DebugOutputSystem : public KrFakeClock {
 public:
  std::vector<std::string> output;
  void writeDebugOutput(__KrString *text) override { output.push_back(KrTestText(text)); }
};

class DebugTest : public KrInterfaceTest {
 protected:
  FakeDebugServices debug;
  DebugOutputSystem system;
  // The handler is just a distinct address here: the fake compares it as a map key and does not
  // read through it.
  KrScriptHandler *const handler = reinterpret_cast<KrScriptHandler *>(&debug);
  KrObject *button = nullptr;
  // Holds the references behind the plain pointers that Name() hands out, until TearDown deletes
  // the holders.
  std::vector<KrAutoValue<__KrName> *> names;

  void SetUp() override {
    KrInterfaceTest::SetUp();
    ASSERT_TRUE(KrDebugInitialize());
    KrTheDebugServices = &debug;
    KrTheSystem = &system;
    button = Make("button \"OK\"");
    // The key must match the text of the object exactly, quotes included, because the fake looks
    // references up by their whole text.
    debug.references["button \"OK\""] = button;
    debug.handler_names[handler] = Name("mouseUp");
  }
  void TearDown() override {
    // The debugger is shut down while its services are still in place; after that the globals
    // which the tests change are put back, so that an error lock or exit request left by one test
    // does not reach the next.
    KrDebugFinalize();
    KrTheDebugServices = nullptr;
    KrTheSystem = KrSystemNone();
    KrErrorLock = 0;
    KrExitAllRequested = 0;
    KrLockMessages = 0;
    KrNoUserInterface = 0;
    // Deleting a holder releases its name. This comes after the debugger has ended, as its lists
    // may refer to names.
    for (auto *name : names) delete name;
    KrInterfaceTest::TearDown();
  }

  __KrName *Name(const char *text) {
    auto *name = new KrAutoValue<__KrName>;
    EXPECT_TRUE(KrNameCreateAndRelease(KrTestString(text), name->out()));
    // The fixture owns the result, so callers pass it on without releasing it.
    names.push_back(name);
    return name->get();
  }
  // A list set from text, and read back as text.
  static void Set(void (*set)(KrExecContext &, __KrString *), KrExecContext &context, const char *text) {
    // The string is released on return, so a setter has to keep by itself whatever it needs from
    // the text.
    KrAutoValue<__KrString> string(KrTestString(text));
    set(context, *string);
  }
  static std::string Get(bool (*get)(__KrString *&)) {
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(get(text.out()));
    return KrTestText(*text);
  }
  void SetBreakpoints(KrExecContext &context, const char *text) { Set(KrDebugSetBreakpoints, context, text); }
  std::string Breakpoints() { return Get(KrDebugGetBreakpoints); }
  void SetWatches(KrExecContext &context, const char *text) { Set(KrDebugSetWatchedVariables, context, text); }
  std::string Watches() { return Get(KrDebugGetWatchedVariables); }
  // The messages sent, without the state restored around them.
  std::vector<std::string> Sends() {
    std::vector<std::string> sends;
    // Searching backwards from position 0 can match just at the start, so a call that merely
    // contains "send " further on is not counted.
    for (const std::string &call : services.calls)
      if (call.rfind("send ", 0) == 0) sends.push_back(call);
    return sends;
  }
  // The debugger's script takes the message and says go on at once.
  void HandleAndContinue() {
    services.on_send = [](KrObject *, const std::string &, const std::vector<std::string> &) {
      // Setting the flag before the handler returns means the nested run finds its end condition
      // already met and does not wait.
      KrTraceReturn = 1;
      return kKrExecStatusNormal;
    };
  }
};

TEST_F(DebugTest, TraceSendsAtOnceOrAtItsDepthAndEndsUnlessTheDebuggerKeepsIt) {
  struct Case {
    uint32_t until;
    bool sends;
  };
  // The value 0 matches the depth at which this test runs, with no nested run in progress, while 3
  // names a depth it does not reach. So the first two cases send and the third stays silent.
  const Case kCases[] = {{kKrTraceAtOnce, true}, {0, true}, {3, false}};
  for (const Case &test : kCases) {
    services.calls.clear();
    // Set again for each case, because a message that nobody keeps turns tracing off.
    KrTracing = 1;
    KrTraceUntil = test.until;
    KrExecContext context(button, nullptr, handler);
    KrDebugCheckLine(context, 7, 3);
    EXPECT_EQ(Sends().size(), test.sends ? 1u : 0u) << test.until;
    if (!test.sends) continue;
    EXPECT_EQ(Sends()[0], "send button \"OK\" trace [mouseUp] [7] [3] []");
    // No handler is installed, so the message goes unhandled: the step is used up and the state
    // falls back to its defaults instead of tracing on.
    EXPECT_EQ(KrTraceUntil, kKrTraceAtOnce);
    EXPECT_EQ(KrTracing, 0);
  }
}

TEST_F(DebugTest, MessageHandlerIsNeverTraced) {
  // The exclusion goes by the handler's name alone; the tracing state below would otherwise send
  // at once.
  debug.handler_names[handler] = Name("Message");
  KrTracing = 1;
  KrTraceUntil = kKrTraceAtOnce;
  KrExecContext context(button, nullptr, handler);
  KrDebugCheckLine(context, 1, 1);
  EXPECT_TRUE(Sends().empty());
}

TEST_F(DebugTest, BreakpointsReadQuotedCommasAndSkipBadLines) {
  KrObject *stack = Make("stack \"a,b\"");
  debug.references["stack \"a,b\""] = stack;
  KrExecContext context(button, nullptr, handler);
  // Of the seven lines the first two are kept. The others fall out for a line number of 0, a
  // number that is not one, an object that does not resolve, an empty line and a line without a
  // comma. The comma inside "a,b" belongs to the object's name because it is quoted.
  SetBreakpoints(context,
                 "button \"OK\",12,stop here\n"
                 "stack \"a,b\",3\n"
                 "button \"OK\",0,zero\n"
                 "button \"OK\",x\n"
                 "field \"gone\",5\n"
                 "\n"
                 "no comma");
  EXPECT_EQ(KrBreakpointCount, 2);
  EXPECT_EQ(Breakpoints(), "button \"OK\",12,stop here\nstack \"a,b\",3");
  // The lookup of the missing field set the error status in the fake, so this holds just because
  // the setter puts the status back.
  EXPECT_FALSE(context.hasError());
  // Breakpoints by themselves make the debugger active; tracing is not on here.
  EXPECT_TRUE(KrDebugIsActive());

  Kill(stack);
  // The text leaves out a breakpoint whose object is gone, although its entry stays in the list
  // until it is cleared.
  EXPECT_EQ(Breakpoints(), "button \"OK\",12,stop here");
  KrDebugClearBreakpoints(button);
  // Clearing by object removes the button's entry; the one left is that of the deleted stack. A
  // null object then clears the whole list.
  EXPECT_EQ(KrBreakpointCount, 1);
  KrDebugClearBreakpoints(nullptr);
  EXPECT_EQ(KrBreakpointCount, 0);
  EXPECT_FALSE(KrDebugIsActive());
}

TEST_F(DebugTest, BreakpointOnTheLineOfTheRunningObjectOrBehaviourSendsTraceBreak) {
  KrObject *behaviour = Make("behaviour");
  debug.references["behaviour"] = behaviour;
  KrExecContext context(button, nullptr, handler);
  SetBreakpoints(context, "button \"OK\",4,look\nbehaviour,4");
  KrDebugCheckLine(context, 3, 1);
  KrDebugCheckLine(context, 4, 2);
  EXPECT_EQ(Sends(), std::vector<std::string>{"send button \"OK\" traceBreak [mouseUp] [4] [2] [look]"});

  services.calls.clear();
  debug.behaviour = behaviour;
  // Any non-null pointer will do, as the fake ignores it and answers the behaviour set above.
  context.setParentScriptUse(reinterpret_cast<KrParentScriptUse *>(&debug));
  KrDebugCheckLine(context, 4, 9);
  // With a behaviour in use its breakpoint matches in place of the button's, which is why the info
  // is empty and not "look". The message still goes to the button.
  EXPECT_EQ(Sends(), std::vector<std::string>{"send button \"OK\" traceBreak [mouseUp] [4] [9] []"});
}

// The debugger's script may clear the breakpoints from its handler.
TEST_F(DebugTest, BreakpointsClearedByTheDebuggerEndTheWalk) {
  KrExecContext context(button, nullptr, handler);
  // Both breakpoints lie on the same line, so the walk would send twice if it went on after the
  // first message.
  SetBreakpoints(context, "button \"OK\",4,first\nbutton \"OK\",4,second");
  services.on_send = [](KrObject *, const std::string &, const std::vector<std::string> &) {
    // This empties the list while the walk is still in it. The walk has to look at the list again
    // after each send and not trust a count or position taken before.
    KrDebugClearBreakpoints(nullptr);
    return kKrExecStatusNotHandled;
  };
  KrDebugCheckLine(context, 4, 1);
  EXPECT_EQ(Sends().size(), 1u);
}

TEST_F(DebugTest, BreakCommandNotifiesTheListenersAndSendsAnEmptyInfo) {
  KrExecContext context(button, nullptr, handler);
  KrDebugBreak(context, 2, 5);
  EXPECT_EQ(debug.break_notes, 1);
  // The last argument, which carries a breakpoint's info, is empty because a break command has
  // none.
  EXPECT_EQ(Sends(), std::vector<std::string>{"send button \"OK\" traceBreak [mouseUp] [2] [5] []"});
}

TEST_F(DebugTest, ErrorReportCarriesTheErrorsAndIsNotSentTwice) {
  std::vector<std::string> reports;
  // Starts as true, so that the false expected below can come just from the inner call.
  bool nested = true;
  services.on_send = [&](KrObject *, const std::string &, const std::vector<std::string> &arguments) {
    reports.push_back(arguments[3]);
    KrExecContext inner(button, nullptr, handler);
    // A report from within the report must be turned away. Its code 99 would otherwise show up as
    // a second entry in reports.
    nested = KrDebugReportError(inner, 1, 1, 99);
    return kKrExecStatusNotHandled;
  };
  KrExecContext context(button, nullptr, handler);
  EXPECT_FALSE(KrDebugReportError(context, 6, 2, 219));
  EXPECT_EQ(reports, std::vector<std::string>{"219,6,2\n353,6,2,button \"OK\""});
  EXPECT_FALSE(nested);
  EXPECT_EQ(debug.break_notes, 1);
  // An unhandled report leaves the errors locked and the list empty, so the same failure is not
  // recorded again as handlers unwind; the reporting guard itself is lowered.
  EXPECT_EQ(KrErrorLock, 1u);
  EXPECT_EQ(KrExecErrors->getCount(), 0);
  EXPECT_EQ(KrDebugReporting, 0);
}

TEST_F(DebugTest, HandledMessageRunsWithTheDebuggersResultAndTracesOnWithATraceStack) {
  KrObject *debugger = Make("debugger");
  // The trace stack names the debugger's own object, which the run makes the debug object and
  // which decides below that tracing goes on.
  KrTraceStack.set(debugger);
  KrLockMessages = 1;
  std::string result_name;
  // Both start at 1, the opposite of what is expected during the send, so a handler that did not
  // run would fail the test.
  uint8_t check_seen = 1, lock_seen = 1;
  KrObject *debug_object = nullptr;
  services.on_send = [&](KrObject *, const std::string &, const std::vector<std::string> &) {
    result_name = KrTestText(KrNameGetString(Krresult->getName()));
    check_seen = KrCheckRecursion;
    lock_seen = KrLockMessages;
    debug_object = KrDebugObject;
    // The interrupted context is on the stack while the debugger's script runs, and is taken off
    // again afterwards.
    EXPECT_EQ(KrExecutionContextCount, 1);
    KrTraceReturn = 1;
    return kKrExecStatusNormal;
  };
  KrVariable *result = Krresult;
  KrExecContext context(button, nullptr, handler);
  KrDebugBreak(context, 1, 1);
  EXPECT_EQ(result_name, "Krdebugresult");
  EXPECT_EQ(check_seen, 0);
  EXPECT_EQ(lock_seen, 0);
  EXPECT_EQ(debug_object, debugger);
  // The script's own result variable is swapped out for the message and put back, so the debugger
  // cannot overwrite the result of the handler it interrupts. The recursion check, the message
  // lock and the debug object are restored likewise.
  EXPECT_EQ(Krresult, result);
  EXPECT_EQ(KrCheckRecursion, 1);
  EXPECT_EQ(KrLockMessages, 1);
  EXPECT_EQ(KrDebugObject, nullptr);
  EXPECT_EQ(KrExecutionContextCount, 0);
  // With a trace stack still set, the engine goes on tracing, and the object that was interrupted
  // becomes the target for the done message.
  EXPECT_EQ(KrTracing, 1);
  EXPECT_EQ(KrTraceDoneTarget.get(), button);
  EXPECT_EQ(objects.calls, (std::vector<std::string>{"push pool off", "pop pool off"}));
}

TEST_F(DebugTest, HandledMessageWithoutADisplayDoesNotWaitForever) {
  services.on_send = [](KrObject *, const std::string &, const std::vector<std::string> &) {
    // The handler takes the message without setting KrTraceReturn. There is no screen to wait in,
    // so the run must end by itself; reaching the check below is the main point of the test.
    return kKrExecStatusNormal;
  };
  KrExecContext context(button, nullptr, handler);
  KrDebugBreak(context, 1, 1);
  EXPECT_EQ(KrTracing, 0);
}

TEST_F(DebugTest, NestedRunWaitsInTheDisplayUntilTheDebuggerSaysGoOn) {
  KrScreen screen;
  KrTheScreen = &screen;
  int waits = 0;
  services.on_send = [](KrObject *, const std::string &, const std::vector<std::string> &) {
    return kKrExecStatusNormal;
  };
  KrBusyCursorOn = 0;
  // Each wait polls the sockets; the third poll lets the script go on.
  struct CountingClock : DebugOutputSystem {
    int *waits;
    bool pollSockets(double timeout, int32_t descriptor) override {
      // Counts first and compares afterwards, so the flag is set during the third poll and the
      // first two must have left the run waiting.
      if (++*waits == 3) KrTraceReturn = 1;
      return DebugOutputSystem::pollSockets(timeout, descriptor);
    }
  } clock;
  clock.waits = &waits;
  KrTheSystem = &clock;
  KrExecContext context(button, nullptr, handler);
  KrDebugBreak(context, 1, 1);
  // Screen and clock are local to the test, so the globals must stop pointing at them before it
  // ends.
  KrTheScreen = nullptr;
  KrTheSystem = &system;
  // A lower bound and not an exact count, since the run may poll again before it looks at the
  // flag.
  EXPECT_GE(waits, 3);
}

TEST_F(DebugTest, AbortStopsEveryHandlerAfterTheStateIsRestored) {
  services.on_send = [](KrObject *, const std::string &, const std::vector<std::string> &) {
    // The abort flag marks how the run ends, while the return flag is what ends it, so both are
    // set.
    KrTraceAbort = KrTraceReturn = 1;
    return kKrExecStatusNormal;
  };
  KrExecContext context(button, nullptr, handler);
  EXPECT_FALSE(KrDebugReportError(context, 1, 1, 5));
  EXPECT_EQ(KrExitAllRequested, 1);
  // The request is used up once it has become an exit from all handlers; left set, it would abort
  // the next run too.
  EXPECT_EQ(KrTraceAbort, 0);
}

TEST_F(DebugTest, QuitWhileTheDebuggerHoldsTheEngineAbortsIt) {
  KrObject *debugger = Make("debugger");
  KrTraceStack.set(debugger);
  services.on_send = [](KrObject *, const std::string &, const std::vector<std::string> &) {
    // The script does not set KrTraceReturn here; quitting has to end the run by itself. It also
    // empties the trace stack, so that, unlike after an ordinary return, tracing stays off.
    KrDebugQuit();
    return kKrExecStatusNormal;
  };
  KrExecContext context(button, nullptr, handler);
  KrDebugBreak(context, 1, 1);
  EXPECT_EQ(KrTraceStack.get(), nullptr);
  EXPECT_EQ(KrExitAllRequested, 1);
  EXPECT_EQ(KrTracing, 0);
}

TEST_F(DebugTest, ContinuedErrorIsTriedAgain) {
  HandleAndContinue();
  KrExecContext context(button, nullptr, handler);
  // True asks the caller to run the failed step again; the unhandled and the aborted report answer
  // false.
  EXPECT_TRUE(KrDebugReportError(context, 1, 1, 5));
  EXPECT_EQ(KrExitAllRequested, 0);
}

TEST_F(DebugTest, FullContextStackStillSends) {
  KrExecContext context(button, nullptr, handler);
  // Makes the context stack look full, so there is no room to push the interrupted context. The
  // message must go out all the same and the count must stay as it was, with no pop for a push
  // that did not happen.
  KrExecutionContextCount = kKrMaxExecutionContexts;
  KrDebugBreak(context, 1, 1);
  EXPECT_EQ(Sends().size(), 1u);
  EXPECT_EQ(KrExecutionContextCount, kKrMaxExecutionContexts);
  // TearDown does not reset this count, so the test does.
  KrExecutionContextCount = 0;
}

TEST_F(DebugTest, UpdateVariableAndHandlerDoneSendTheirArguments) {
  KrExecContext context(button, nullptr, handler);
  context.setLineAndColumn(9, 1);
  KrExecValue value = {};
  value.type = kKrExecValueTypeInteger;
  value.sint = 42;
  KrDebugUpdateVariableTyped(context, Name("total"), value);
  KrDebugHandlerDone(context);
  // The line comes from the context (9) and the integer is sent as text. The done message has no
  // arguments and goes to the context's object, as no other target was set.
  EXPECT_EQ(Sends(), (std::vector<std::string>{"send button \"OK\" updateVariable [9] [total] [42]",
                                                      "send button \"OK\" traceDone"}));
}

TEST_F(DebugTest, MessageBoxTextGoesToTheDebugOutputOrStandardOutputWhenUnhandled) {
  KrFakeObject default_card{"default card"};
  objects.default_card = &default_card;
  KrLockMessages = 1;
  uint8_t lock_seen = 1;
  services.on_send = [&](KrObject *, const std::string &, const std::vector<std::string> &) {
    lock_seen = KrLockMessages;
    // Passing the message on counts as not handling it, so the text is still written out.
    return kKrExecStatusPass;
  };
  KrAutoValue<__KrString> text(KrTestString("hello"));
  KrExecContext context(button, nullptr, handler);
  context.setLineAndColumn(3, 1);
  KrDebugMessageBoxChanged(context, *text);
  EXPECT_EQ(lock_seen, 0);
  EXPECT_EQ(KrLockMessages, 1);
  // With a user interface the text goes to the debug output unchanged, without a line end.
  EXPECT_EQ(system.output, std::vector<std::string>{"hello"});

  // Without a user interface the text goes to standard output. "hello" gets a line end, while
  // "line\n" has one already and is not given a second.
  KrNoUserInterface = 1;
  KrExecContext no_object(nullptr, nullptr, nullptr);
  testing::internal::CaptureStdout();
  KrDebugMessageBoxChanged(no_object, *text);
  KrAutoValue<__KrString> ended(KrTestString("line\n"));
  KrDebugMessageBoxChanged(no_object, *ended);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello\nline\n");
  EXPECT_EQ(Sends(), (std::vector<std::string>{"send button \"OK\" msgchanged [mouseUp] [3]",
                                                      "send default card msgchanged [] [0]",
                                                      "send default card msgchanged [] [0]"}));

  services.on_send = [](KrObject *, const std::string &, const std::vector<std::string> &) {
    return kKrExecStatusNormal;
  };
  testing::internal::CaptureStdout();
  KrDebugMessageBoxChanged(no_object, *text);
  // Once a script handles the message, nothing is written.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(DebugTest, WatchesNeedAnObjectUnlessTheyWatchAGlobal) {
  KrObject *field = Make("field 1");
  debug.references["field 1"] = field;
  KrExecContext context(button, nullptr, handler);
  // Each line gives object, handler, variable and condition. Three are kept: the full one, the one
  // without object and handler, which watches a global, and "field 1,,z", which has no condition.
  // A handler without an object and an object that does not resolve are dropped.
  SetWatches(context,
             "button \"OK\",mouseUp,total,total > 3\n"
             ",,gCount,\n"
             ",handler,x\n"
             "missing,mouseUp,y,\n"
             "field 1,,z");
  EXPECT_EQ(KrWatchCount, 3);
  // The text has all four fields, so "field 1,,z" comes back with a comma added at the end.
  EXPECT_EQ(Watches(), "button \"OK\",mouseUp,total,total > 3\n,,gCount,\nfield 1,,z,");
  EXPECT_FALSE(context.hasError());

  Kill(field);
  KrSpan<const KrWatchedVariable> view = KrTheVariableDebugger->getWatchedVariables();
  ASSERT_EQ(view.size, 3u);
  EXPECT_TRUE(view[0].namesObject);
  EXPECT_EQ(view[0].object, button);
  EXPECT_FALSE(view[1].namesObject);
  EXPECT_EQ(view[1].handler, nullptr);
  EXPECT_TRUE(view[2].namesObject);
  // The entry of the deleted field keeps namesObject but has a null object. That tells it from the
  // watch on a global, which names no object at all; the text form can no longer show the
  // difference.
  EXPECT_EQ(view[2].object, nullptr);
  EXPECT_EQ(Watches(), "button \"OK\",mouseUp,total,total > 3\n,,gCount,\n,,z,");

  KrDebugClearWatchedVariables();
  EXPECT_EQ(Watches(), "");
  EXPECT_EQ(KrTheVariableDebugger->getWatchedVariables().size, 0u);
}

// A store asks the watches only while some are set, and a watched
// variable is reported for every kind of store: a whole value, one changed
// in place, a number.
TEST_F(DebugTest, StoresReportToTheWatchesWhileTheyAreSet) {
  KrVariable *count;
  ASSERT_TRUE(KrVariableCreateWithName(Name("gCount"), count));
  // A watch without an object is meant for a global, so the variable must carry this flag to match
  // it.
  count->flags.global = 1;
  KrExecContext context(button, nullptr, handler);
  context.setLineAndColumn(4, 1);
  KrAutoValue<__KrString> text(KrTestString("x"));
  auto store = [&] {
    ASSERT_TRUE(count->setWithMode(context, *text, kKrStoreModeInto));
    ASSERT_TRUE(count->setWithMode(context, *text, kKrStoreModeAfter));
    // Appends in place, so "x" becomes "xx"; the number then replaces the text. Each round starts
    // by storing into the variable, so the 5 left by the round before does not matter.
    count->storeNumber(context, 5);
  };
  store();
  EXPECT_FALSE(KrTheVariableDebugger->mayWatch());
  EXPECT_TRUE(Sends().empty());

  SetWatches(context, ",,gCount,");
  EXPECT_TRUE(KrTheVariableDebugger->mayWatch());
  store();
  EXPECT_EQ(Sends(), (std::vector<std::string>{"send button \"OK\" updateVariable [4] [gCount] [x]",
                                               "send button \"OK\" updateVariable [4] [gCount] [xx]",
                                               "send button \"OK\" updateVariable [4] [gCount] [5]"}));
  KrDebugClearWatchedVariables();
  EXPECT_FALSE(KrTheVariableDebugger->mayWatch());
  // Drops the three messages from the watched round, so that the last check sees just what the
  // final round sends.
  services.calls.clear();
  store();
  EXPECT_TRUE(Sends().empty());
  KrVariableDestroy(count);
}

TEST_F(DebugTest, ScriptCoreReachesTheHooks) {
  // The script core reaches the debugger through these two interfaces, which the fixture's
  // initialisation puts in place. Tracing alone is enough to make it active.
  EXPECT_FALSE(KrTheExecDebugger->isActive());
  KrTracing = 1;
  EXPECT_TRUE(KrTheExecDebugger->isActive());
  KrTracing = 0;
  KrExecContext context(button, nullptr, handler);
  // No script answers the message, so the error is not tried again.
  EXPECT_FALSE(KrTheExecDebugger->reportError(context, 1, 1, 7));
  EXPECT_EQ(KrNameIsEqualToCaseless(KrTheVariableDebugger->getHandlerName(handler), Name("mouseup")), true);
  // Without a handler the interface answers the empty name and not null, so callers can use the
  // result without a check.
  EXPECT_EQ(KrTheVariableDebugger->getHandlerName(nullptr), kKrEmptyName);
}

}  // namespace
