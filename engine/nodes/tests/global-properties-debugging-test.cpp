// The debugger's global properties read and set by scripts on real stacks:
// the tracer's settings, the trace stack, the running contexts and the one
// chosen among them, the breakpoint list, the log handler, the stacks in
// use; and the breakpoint command's message.
#include <string>
#include <vector>

#include "engine/exec/debugging.h"
#include "engine/exec/engine-scripts.h"
#include "engine/nodes/nodes.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/tests/stack-navigation-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/debug.h"
#include "foundation/memory.h"

namespace {

// A stack locked against script access by its password.
class LockedStack : public KrStack {
 public:
  bool isPasswordProtected() override { return true; }
  bool isUnlocked() override { return false; }
};

class DebuggingPropertiesTest : public KrNavigationTest {
 protected:
  void SetUp() override {
    KrNavigationTest::SetUp();
    KrNodesInstall();
    ASSERT_TRUE(KrNameCreateWithNativeChars("log", 3, KrLogMessage));
    home = stackOf("Home", "a");
    tools = stackOf("Tools", "b");
    KrDefaultStack.setObject(home);
  }
  void TearDown() override {
    KrTraceAbort = 0;
    KrTraceReturn = 1;
    KrTraceUntil = kKrTraceAtOnce;
    KrTraceDelay = kKrTraceDelayDefault;
    KrMessageTrace = 0;
    KrTraceStack.clear();
    KrTraceDoneTarget.clear();
    KrDebugContextIndex = 0xFFFF;
    KrDebugClearBreakpoints(nullptr);
    KrValueRelease(KrLogMessage);
    KrLogMessage = nullptr;
    KrMemoryDeleteArray(KrStacksInUse);
    KrStacksInUse = nullptr;
    KrStacksInUseCount = 0;
    KrDefaultStack.clear();
    KrTheStatementFactory = {};
    KrNavigationTest::TearDown();
  }

  // What the lines note when they run as the mouseUp handler of the card,
  // followed by the handlers given; "error: " and the first error when the
  // handler fails.
  std::string run(KrObject *object, const std::string &lines, const std::string &handlers = "") {
    s_log.clear();
    KrExecErrors->clear();
    setScript(object, ("on mouseUp\n" + lines + "\nend mouseUp\n" + handlers).c_str());
    if (send(object, "mouseUp", true) != kKrExecStatusNormal) {
      const std::string errors = KrTestErrorListText(KrExecErrors);
      return "error: " + errors.substr(0, errors.find(','));
    }
    return log();
  }
  std::string run(const std::string &lines, const std::string &handlers = "") {
    return run(cardNamed(home, 'a'), lines, handlers);
  }
  static std::string longId(KrObject *object) {
    KrAutoValue<__KrString> id;
    EXPECT_TRUE(object->formatName(kKrNameFormLongId, 0, id.out()));
    return KrTestText(*id);
  }

  KrStack *home;
  KrStack *tools;
};

struct Case {
  const char *lines;
  const char *noted;
};

TEST_F(DebuggingPropertiesTest, TheTracerStartsAtItsDefaults) {
  const Case kCases[] = {
      {"  note the traceabort", "false"},   {"  note the tracedelay", "500"},
      {"  note the tracereturn", "true"},   {"  note the traceuntil", "65535"},
      {"  note the messagemessages", "false"}, {"  note the tracestack", ""},
      {"  note the debugcontext", ""},      {"  note the logmessage", "log"},
      {"  note the breakpoints", ""},       {"  note the watchedvariables", ""},
      {"  note the stacksinuse", ""},       {"  note the libraries", ""},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.noted) << test.lines;
}

TEST_F(DebuggingPropertiesTest, SettingsReadBackAsSet) {
  const Case kCases[] = {
      {"  set the traceabort to true\n  note the traceabort", "true"},
      {"  set the tracedelay to 20\n  note the tracedelay", "20"},
      {"  set the tracedelay to 65536", "error: 453"},
      {"  set the tracereturn to false\n  note the tracereturn", "false"},
      {"  set the traceuntil to 3\n  note the traceuntil", "3"},
      {"  set the messagemessages to true\n  note the messagemessages", "true"},
      {"  set the logmessage to \"myLog\"\n  note the logmessage", "myLog"},
      {"  set the executioncontexts to 1", "error: 448"},
      {"  set the stacksinuse to \"Tools\"", "error: 448"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.noted) << test.lines;
  EXPECT_EQ(KrTraceAbort, 1);
  EXPECT_EQ(KrTraceDelay, 20);
  EXPECT_EQ(KrTraceUntil, 3u);
  EXPECT_EQ(KrMessageTrace, 1);
  EXPECT_EQ(KrTestText(KrNameGetString(KrLogMessage)), "myLog");
}

// The trace stack is found by name from the default stack and reads in its
// name form.
TEST_F(DebuggingPropertiesTest, TheTraceStackIsAStackByName) {
  EXPECT_EQ(run("  set the tracestack to \"Tools\"\n  note the tracestack"), "stack \"Tools\"");
  EXPECT_EQ(KrTraceStack.get(), tools);
  EXPECT_EQ(run("  set the tracestack to \"Nowhere\""), "error: 454");
  EXPECT_EQ(KrTraceStack.get(), tools);
  EXPECT_EQ(run("  set the tracestack to empty\n  note the tracestack"), "");
  EXPECT_EQ(KrTraceStack.get(), nullptr);
}

// Every running context from the bottom: the caller stopped at its call,
// the context asking at its statement, a behaviour's handler with the
// behaviour's long id.
TEST_F(DebuggingPropertiesTest, TheExecutionContextsFromTheBottom) {
  KrCard *page = cardNamed(home, 'a');
  EXPECT_EQ(run("  inner", "on inner\n  put the executioncontexts into x\n  note x\nend inner"),
            longId(page) + ",mouseUp,2\n" + longId(page) + ",inner,5");

  setScript(behaviour, "on mouseUp\n  put the executioncontexts into x\n  note x\nend mouseUp");
  useBehaviour(button, 1);
  s_log.clear();
  EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(log(), longId(button) + ",mouseUp,2," + longId(behaviour));
}

// The debug context is chosen by its number from the bottom, or by the
// object and line it stopped at; a number out of range chooses none, and an
// object and line that no context has changes nothing.
TEST_F(DebuggingPropertiesTest, ChoosingTheDebugContext) {
  const std::string page = longId(cardNamed(home, 'a'));
  const std::string caller = page + ",mouseUp,2";
  // One running context (the caller of inner) below the one asking.
  const std::string inner =
      "on inner\n  set the debugcontext to 1\n  put the debugcontext into x\n  note x\n"
      "  set the debugcontext to 2\n  put the debugcontext into x\n  note \"[\" & x & \"]\"\n"
      "  set the debugcontext to 0\n  put the debugcontext into x\n  note \"[\" & x & \"]\"\n"
      "  set the debugcontext to the long id of me & \",2\"\n  put the debugcontext into x\n  note x\n"
      "  set the debugcontext to the long id of me & \",40\"\n  put the debugcontext into x\n  note x\n"
      "end inner";
  EXPECT_EQ(run("  inner", inner), caller + " [] [] " + caller + " " + caller);
  EXPECT_EQ(KrDebugContextIndex, 0);
  // An object text that names nothing fails the set.
  KrDebugContextIndex = 0xFFFF;
  EXPECT_EQ(run("  set the debugcontext to \"nothing here,2\""), "error: 535");
  EXPECT_EQ(KrDebugContextIndex, 0xFFFF);
}

// A stack locked by its password shows no handler or line, and cannot be
// chosen by its object.
TEST_F(DebuggingPropertiesTest, LockedStacksAreProtected) {
  LockedStack *locked = make<LockedStack>();
  ASSERT_TRUE(locked->setNameFromCString("Locked"));
  locked->setParent(home);
  dispatcher->addStack(locked);
  KrCard *card = make<KrCard>();
  card->setId(locked->newObjectId());
  locked->insertCard(card);
  locked->setCard(card);
  const std::string id = longId(card);
  EXPECT_EQ(run(card, "  inner",
                "on inner\n  put the executioncontexts into x\n  note x\n  set the debugcontext to 1\n"
                "  put the debugcontext into x\n  note x\nend inner"),
            id + ",<protected>,0\n" + id + ",<protected>,0 " + id + ",<protected>,0");
  EXPECT_EQ(run(card, "  inner", "on inner\n  set the debugcontext to the long id of me & \",2\"\nend inner"),
            "error: 564");
}

// Breakpoint lines name their object by any reference and read back by its
// long name; lines that name nothing or no line are dropped.
TEST_F(DebuggingPropertiesTest, BreakpointsNameTheirObjects) {
  KrCard *page = cardNamed(home, 'a');
  KrAutoValue<__KrString> long_name;
  ASSERT_TRUE(page->formatName(kKrNameFormLongName, 0, long_name.out()));
  const std::string lines =
      "  put the long id of me & \",3\" & return & the long id of me & \",4,x > 1\" & return & \"button 99,5\" & "
      "return & the long id of me & \",0\" into t\n  set the breakpoints to t\n  put the breakpoints into x\n  note x";
  EXPECT_EQ(run(lines), KrTestText(*long_name) + ",3\n" + KrTestText(*long_name) + ",4,x > 1");
  EXPECT_EQ(KrBreakpointCount, 2);
}

// The breakpoint command gives the debugger the handler, line and column,
// after the actions waiting on a break have run; in a locked stack it does
// nothing.
TEST_F(DebuggingPropertiesTest, TheBreakpointCommandSendsTraceBreak) {
  // What the debugger's messages would go to, and what they say.
  struct Heard : KrFakeInterfaceServices {
    std::vector<std::string> heard;
    KrExecStatus send(KrObject *object, __KrName *message, __KrValue *const *arguments, uint32_t count) override {
      std::string text = KrTestText(KrNameGetString(message));
      for (uint32_t index = 0; index < count; ++index) text += "," + KrTestValueText(arguments[index]);
      heard.push_back(text);
      return kKrExecStatusNotHandled;
    }
  } services;
  std::vector<std::string> &heard = services.heard;
  int ran = 0;
  KrRunloopAction *action = nullptr;
  ASSERT_TRUE(screen.addRunloopAction([](void *count) { *static_cast<int *>(count) += 1; }, &ran, action));
  KrTheInterfaceServices = &services;
  KrExecContext context(button, nullptr, nullptr);
  KrDebuggingExecBreakpoint(context, 7, 3);
  EXPECT_EQ(ran, 1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], "traceBreak,,7,3,");
  screen.removeRunloopAction(action);

  LockedStack *locked = make<LockedStack>();
  locked->setParent(home);
  KrExecContext locked_context(locked, nullptr, nullptr);
  KrDebuggingExecBreakpoint(locked_context, 7, 3);
  EXPECT_EQ(heard.size(), 1u);
  delete locked;
  KrTheInterfaceServices = &interface;
}

}  // namespace
