// assert and quit on real objects: the messages they send and what a
// handler of those messages changes.
#include "engine/nodes/nodes.h"
#include "engine/script/handler-list.h"
#include "engine/objects/tests/stack-navigation-fixture.h"

namespace {

class GeneralCommandsObjectsTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrNodesInstall();
  }
  void TearDown() override {
    KrTheStatementFactory = {};
    KrDefaultStack.clear();
    KrQuitting = 0;
    KrExitCode = 0;
    KrExitAllRequested = 0;
    KrScriptedTreeTest::TearDown();
  }
};

// The button notes each assertError it hears with its four arguments.
constexpr char kAssertHandler[] =
    "on assertError pHandler, pLine, pColumn, pId\n"
    "  note pHandler & \",\" & pLine & \",\" & pColumn & \",\" & word 1 of pId\n"
    "end assertError\n";

TEST_F(GeneralCommandsObjectsTest, AFailedAssertionSendsAssertError) {
  struct Case {
    const char *assertion;
    bool fails;
  };
  const Case kCases[] = {
      {"assert 1 = 1", false},
      {"assert 1 = 2", true},
      {"assert true 1 = 2", true},
      {"assert false 1 = 2", false},
      {"assert false 1 = 1", true},
      {"assert success noSuchFunction()", true},
      {"assert success 1", false},
      {"assert failure noSuchFunction()", false},
      {"assert failure 1", true},
      // The form word alone is the constant.
      {"assert true", false},
      {"assert false", true},
  };
  for (const Case &test : kCases) {
    const std::string script = std::string("on mouseUp\n  ") + test.assertion + "\n  note \"after\"\nend mouseUp\n" +
                               kAssertHandler;
    setScript(button, script.c_str());
    s_log.clear();
    EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusNormal) << test.assertion;
    EXPECT_EQ(log(), test.fails ? "mouseUp,2,3,button after" : "after") << test.assertion;
    EXPECT_EQ(KrTestErrorListText(KrExecErrors), "") << test.assertion;
  }
}

// The plain form of an expression that does not evaluate is an error of
// the handler, not a failed assertion.
TEST_F(GeneralCommandsObjectsTest, AnAssertionThatDoesNotEvaluateFails) {
  setScript(button, (std::string("on mouseUp\n  assert noSuchFunction()\n  note \"after\"\nend mouseUp\n") +
                     kAssertHandler)
                        .c_str());
  EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusError);
  EXPECT_EQ(log(), "");
}

// A handler the engine sent a message to has no caller to run text in.
TEST_F(GeneralCommandsObjectsTest, DoInCallerNeedsACaller) {
  setScript(button, "on mouseUp\n  do \"note 1\" in caller\nend mouseUp");
  EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusError);
  EXPECT_EQ(KrTestErrorListText(KrExecErrors).substr(0, 8), "778,2,3\n");
  EXPECT_EQ(log(), "");
}

// debugdo runs in the context the debugger chose, the innermost running one
// when its choice is past the end.
TEST_F(GeneralCommandsObjectsTest, DebugDoRunsInTheChosenContext) {
  setScript(button, "on mouseUp\n  put 1 into x\n  inner\n  note x\nend mouseUp\n"
                    "on inner\n  debugdo \"put 2 into x\"\nend inner");
  KrDebugContextIndex = 0xFFFF;
  EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  // The running contexts were the caller's and inner's: inner's, the last.
  EXPECT_EQ(KrDebugContextIndex, 1);
  EXPECT_EQ(log(), "1");
  s_log.clear();
  KrDebugContextIndex = 0;
  EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(log(), "2");
  KrDebugContextIndex = 0xFFFF;
  // What the debugger's text does wrong does not stop the handler.
  setScript(button, "on mouseUp\n  debugdo \"put 1 / 0 into x\"\n  note \"after\"\nend mouseUp");
  s_log.clear();
  EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(log(), "after");
}

// Text of another script names the chosen context's locals as they are in
// that context's run, whatever the running handler's own locals hold.
TEST_F(GeneralCommandsObjectsTest, TextElsewhereReadsTheDebugContextsLocals) {
  setScript(button, "on mouseUp\n  put 5 into x\n  peek\nend mouseUp");
  setScript(card, "on peek\n  put 7 into y\n  do \"note y & x\"\nend peek");
  KrDebugContextIndex = 0;
  EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  KrDebugContextIndex = 0xFFFF;
  EXPECT_EQ(log(), "75");
}

// Quit asks the current card of the default stack, the one whose handler
// runs it here.
class QuitTest : public KrNavigationTest {
 protected:
  void SetUp() override {
    KrNavigationTest::SetUp();
    KrNodesInstall();
    quitter = stackOf("Quitter", "a");
  }
  void TearDown() override {
    KrTheStatementFactory = {};
    KrQuitting = 0;
    KrExitCode = 0;
    KrExitAllRequested = 0;
    KrMessagesBlocked = 0;
    KrNavigationTest::TearDown();
  }
  KrStack *quitter = nullptr;
};

constexpr char kQuitHandler[] = "on mouseUp\n  quit 3\n  note \"on\"\nend mouseUp\n";

TEST_F(QuitTest, AHandledShutDownRequestRefusesQuit) {
  setScript(quitter->getCards(), (std::string(kQuitHandler) +
                                  "on shutDownRequest\n  note \"asked\"\nend shutDownRequest\n"
                                  "on shutDown\n  note \"down\"\nend shutDown")
                                     .c_str());
  EXPECT_EQ(send(quitter->getCards(), "mouseUp", true), kKrExecStatusNormal);
  EXPECT_EQ(log(), "asked on");
  EXPECT_EQ(KrQuitting, 0);
}

TEST_F(QuitTest, APassedShutDownRequestQuits) {
  setScript(quitter->getCards(), (std::string(kQuitHandler) +
                                  "on shutDownRequest\n  note \"asked\"\n  pass shutDownRequest\nend shutDownRequest\n"
                                  "on shutDown\n  note \"down\"\nend shutDown")
                                     .c_str());
  send(quitter->getCards(), "mouseUp", true);
  // Every running handler stops, and no message reaches any object any more.
  EXPECT_EQ(log(), "asked down");
  EXPECT_EQ(KrQuitting, 1);
  EXPECT_EQ(KrExitCode, 3);
  EXPECT_EQ(KrMessagesBlocked, 1);
  EXPECT_EQ(send(quitter->getCards(), "shutDown", true), kKrExecStatusNotHandled);
}

// A quit without a code keeps the one a reported script failure left; a
// code of the script's own replaces it, 0 included.
TEST_F(QuitTest, OnlyACodeOfItsOwnReplacesAFailure) {
  struct Case {
    const char *quit;
    int32_t before;
    int32_t after;
  };
  const Case kCases[] = {
      {"quit", 0, 0},
      {"quit", kKrExitCodeScriptFailed, kKrExitCodeScriptFailed},
      {"quit 0", kKrExitCodeScriptFailed, 0},
      {"quit 7", kKrExitCodeScriptFailed, 7},
  };
  for (const Case &test : kCases) {
    setScript(quitter->getCards(), (std::string("on mouseUp\n  ") + test.quit + "\nend mouseUp").c_str());
    KrExitCode = test.before;
    KrMessagesBlocked = KrExitAllRequested = 0;
    send(quitter->getCards(), "mouseUp", true);
    EXPECT_EQ(KrExitCode, test.after) << test.quit << " after " << test.before;
  }
}

}  // namespace
