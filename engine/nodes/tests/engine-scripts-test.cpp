// The scripts in use besides the message path: front and back scripts as
// lists and as hearers of messages, the library stacks started and
// stopped, cancelling pending messages, and include and require.
#include <string>

#include "engine/exec/engine-scripts.h"
#include "engine/nodes/nodes.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/script-lists.h"
#include "engine/objects/tests/stack-navigation-fixture.h"
#include "engine/plain/plain-engine.h"
#include "engine/script/exec-errors.h"
#include "foundation/memory.h"

namespace {

class EngineScriptsTest : public KrNavigationTest {
 protected:
  void SetUp() override {
    KrNavigationTest::SetUp();
    KrNodesInstall();
  }
  void TearDown() override {
    KrEngineExecRemoveAllScripts(*context, kKrScriptListFront);
    KrEngineExecRemoveAllScripts(*context, kKrScriptListBack);
    KrFrontBackScriptsPurge();
    KrMemoryDeleteArray(KrStacksInUse);
    KrStacksInUse = nullptr;
    KrStacksInUseCount = 0;
    KrDefaultStack.clear();
    KrTheStatementFactory = {};
    delete context;
    KrNavigationTest::TearDown();
  }

  std::string longId(KrObject *object) {
    KrAutoValue<__KrString> id;
    EXPECT_TRUE(object->formatName(kKrNameFormLongId, 0, id.out()));
    return KrTestText(*id);
  }
  std::string list(KrScriptListKind kind) {
    KrAutoValue<__KrString> text;
    if (kind == kKrScriptListFront)
      KrEngineEvalFrontScripts(*context, text.out());
    else
      KrEngineEvalBackScripts(*context, text.out());
    EXPECT_EQ(context->getStatus(), kKrExecStatusNormal);
    return KrTestText(*text);
  }
  std::string inUse() {
    KrAutoValue<__KrString> text;
    KrEngineGetStacksInUse(*context, text.out());
    return KrTestText(*text);
  }
  std::string errors() {
    std::string text = KrTestErrorListText(KrExecErrors);
    KrExecErrors->clear();
    return text;
  }

  KrExecContext *context = new KrExecContext(nullptr, nullptr, nullptr);
};

// The head is the entry inserted last; inserting again moves an entry to
// the head, and removing one that is not there changes nothing.
TEST_F(EngineScriptsTest, ScriptListsKeepOneEntryPerObjectLastInsertedFirst) {
  for (KrScriptListKind kind : {kKrScriptListFront, kKrScriptListBack}) {
    EXPECT_EQ(list(kind), "");
    KrEngineExecRemoveScript(*context, button, kind);
    KrEngineExecRemoveAllScripts(*context, kind);
    EXPECT_EQ(list(kind), "");
    KrEngineExecInsertScript(*context, button, kind);
    KrEngineExecInsertScript(*context, front, kind);
    EXPECT_EQ(list(kind), longId(front) + "\n" + longId(button));
    KrEngineExecInsertScript(*context, button, kind);
    EXPECT_EQ(list(kind), longId(button) + "\n" + longId(front));
    KrEngineExecRemoveScript(*context, behaviour, kind);
    KrEngineExecRemoveScript(*context, button, kind);
    EXPECT_EQ(list(kind), longId(front));
    // Removed entries stay in the ring until the purge, unseen.
    KrFrontBackScriptsPurge();
    EXPECT_EQ(list(kind), longId(front));
    KrEngineExecRemoveAllScripts(*context, kind);
    EXPECT_EQ(list(kind), "");
    EXPECT_EQ(context->getStatus(), kKrExecStatusNormal);
  }
  // The two lists are apart.
  KrEngineExecInsertScript(*context, button, kKrScriptListFront);
  EXPECT_EQ(list(kKrScriptListBack), "");
  EXPECT_EQ(errors(), "");
}

TEST_F(EngineScriptsTest, AScriptThatDoesNotCompileIsNotInserted) {
  setScript(front, "on mouseUp\n  if\nend mouseUp");
  context->setLineAndColumn(4, 2);
  KrEngineExecInsertScript(*context, front, kKrScriptListFront);
  EXPECT_EQ(context->getStatus(), kKrExecStatusError);
  EXPECT_EQ(errors().substr(0, 8), "265,4,2");
  context->setStatus(kKrExecStatusNormal);
  EXPECT_EQ(list(kKrScriptListFront), "");
}

// A front script hears the message before the target; a back script hears
// what the path leaves unhandled; the one inserted last hears it first.
TEST_F(EngineScriptsTest, InsertedScriptsHearMessages) {
  setScript(button, NOTE("button"));
  setScript(front, PASS("front"));
  setScript(behaviour, PASS("behaviour"));
  KrEngineExecInsertScript(*context, behaviour, kKrScriptListFront);
  KrEngineExecInsertScript(*context, front, kKrScriptListFront);
  EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusNormal) << errors();
  EXPECT_EQ(log(), "front behaviour button");

  s_log.clear();
  KrEngineExecRemoveAllScripts(*context, kKrScriptListFront);
  KrFrontBackScriptsPurge();
  setScript(second_behaviour, NOTE("back"));
  KrEngineExecInsertScript(*context, second_behaviour, kKrScriptListBack);
  EXPECT_EQ(send(card, "mouseUp", true), kKrExecStatusNormal) << errors();
  EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusNormal) << errors();
  EXPECT_EQ(log(), "back button");
}

// Through the engine's own wiring, as the programs install it: a front
// script inserted by a script hears a message sent to the button first,
// handles it or passes it on along the button's path, hears the calls that
// handlers make, and hears nothing once a script removed it.
TEST_F(EngineScriptsTest, AFrontScriptHandlesOrPassesUntilItIsRemoved) {
  KrPlainEngineInstall();
  KrTheHandlerProviders = {ClaimProvided, HandleProvided};
  setScript(button, "on mouseUp\n  note \"button\"\n  note greeting()\nend mouseUp\n");
  setScript(group, NOTE("group"));
  setScript(front, NOTE("front") "function greeting\n  return \"front greets\"\nend greeting\n");
  setScript(library, "on putInFront\n  insert script of the target into front\nend putInFront\n"
                     "on takeOut\n  remove script of the target from front\nend takeOut\n");
  const auto run = [&](KrObject *target, const char *message) {
    s_log.clear();
    EXPECT_EQ(send(target, message, true), kKrExecStatusNormal) << errors();
    return log();
  };
  EXPECT_EQ(run(front, "putInFront"), "");
  EXPECT_EQ(list(kKrScriptListFront), longId(front));
  EXPECT_EQ(run(button, "mouseUp"), "front");

  setScript(front, PASS("front") "function greeting\n  return \"front greets\"\nend greeting\n");
  EXPECT_EQ(run(button, "mouseUp"), "front button front greets");

  EXPECT_EQ(run(front, "takeOut"), "");
  EXPECT_EQ(list(kKrScriptListFront), "");
  s_log.clear();
  EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusError);
  EXPECT_EQ(log(), "button");
}

class LibraryStacksTest : public EngineScriptsTest {
 protected:
  void SetUp() override {
    EngineScriptsTest::SetUp();
    home = stackOf("Home", "a");
    tools = stackOf("Tools", "b");
    extras = stackOf("Extras", "c");
    KrDefaultStack.setObject(home);
    for (KrStack *stack : {tools, extras})
      setScript(stack, "on libraryStack\n  note \"start \" & the short name of me\nend libraryStack\n"
                       "on releaseStack\n  note \"stop \" & the short name of me\nend releaseStack\n"
                       "on hello\n  note \"asked \" & the short name of me\nend hello\n");
  }

  KrStack *home;
  KrStack *tools;
  KrStack *extras;
};

// Starting again moves a stack to the end of the stacks in use, whose list
// shows the last started first; every start and stop is heard, stopping a
// stack that is not in use too.
TEST_F(LibraryStacksTest, StartingAndStoppingLibraryStacks) {
  KrEngineExecStartUsingStack(*context, tools);
  KrEngineExecStartUsingStackByName(*context, KrSTR("Extras"));
  EXPECT_EQ(inUse(), "Extras\nTools");
  KrEngineExecStartUsingStack(*context, tools);
  EXPECT_EQ(inUse(), "Tools\nExtras");
  EXPECT_EQ(log(), "start Tools start Extras start Tools");
  EXPECT_EQ(KrStacksInUseCount, 2);

  s_log.clear();
  KrEngineExecStopUsingStackByName(*context, KrSTR("Tools"));
  EXPECT_EQ(inUse(), "Extras");
  KrEngineExecStopUsingStack(*context, tools);
  KrEngineExecStopUsingStack(*context, extras);
  EXPECT_EQ(inUse(), "");
  EXPECT_EQ(log(), "stop Tools stop Tools stop Extras");
  EXPECT_EQ(context->getStatus(), kKrExecStatusNormal);
  EXPECT_EQ(errors(), "");
}

// A library stack hears what the path leaves unhandled, the one started
// last first.
TEST_F(LibraryStacksTest, LibraryStacksHearUnhandledMessages) {
  KrEngineExecStartUsingStack(*context, extras);
  KrEngineExecStartUsingStack(*context, tools);
  s_log.clear();
  EXPECT_EQ(send(cardNamed(home, 'a'), "hello", true), kKrExecStatusNormal) << errors();
  EXPECT_EQ(log(), "asked Tools");
  s_log.clear();
  KrEngineExecStopUsingStack(*context, tools);
  s_log.clear();
  EXPECT_EQ(send(cardNamed(home, 'a'), "hello", true), kKrExecStatusNormal) << errors();
  EXPECT_EQ(log(), "asked Extras");
}

TEST_F(LibraryStacksTest, StacksThatCannotBeUsed) {
  struct Case {
    const char *name;
    const char *script;
    const char *error;
  };
  const Case kCases[] = {
      {"Nowhere", nullptr, "568,"},
      {"Tools", "on libraryStack\n  if\nend libraryStack", "845,"},
  };
  for (const Case &test : kCases) {
    if (test.script != nullptr) setScript(tools, test.script);
    KrAutoValue<__KrString> stack_name(KrTestString(test.name));
    KrEngineExecStartUsingStackByName(*context, *stack_name);
    EXPECT_EQ(context->getStatus(), kKrExecStatusError) << test.name;
    EXPECT_EQ(errors().substr(0, 4), test.error) << test.name;
    context->setStatus(kKrExecStatusNormal);
    EXPECT_EQ(inUse(), "") << test.name;
  }
  KrEngineExecStopUsingStackByName(*context, KrSTR("Nowhere"));
  EXPECT_EQ(errors().substr(0, 4), "568,");
}

// A library stack's handler that fails makes the start fail.
TEST_F(LibraryStacksTest, AFailingLibraryStackHandlerFailsTheStart) {
  setScript(tools, "on libraryStack\n  throw \"no\"\nend libraryStack");
  KrEngineExecStartUsingStack(*context, tools);
  EXPECT_EQ(context->getStatus(), kKrExecStatusError);
  EXPECT_EQ(inUse(), "Tools");
}

TEST_F(EngineScriptsTest, CancellingPendingMessages) {
  KrAutoValue<__KrName> message(name("later"));
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(screen.scheduleMessage(button, *message, 2000.0, nullptr));
  const uint32_t first = screen.getPendingMessage(0).id;
  for (uint32_t id : {0u, 0xFFFFFFu}) {
    KrEngineExecCancelMessage(*context, id);
    EXPECT_EQ(screen.getPendingMessageCount(), 2u) << id;
  }
  KrEngineExecCancelMessage(*context, first);
  ASSERT_EQ(screen.getPendingMessageCount(), 1u);
  EXPECT_NE(screen.getPendingMessage(0).id, first);
  EXPECT_EQ(context->getStatus(), kKrExecStatusNormal);
}

TEST_F(EngineScriptsTest, IncludeAndRequireAreNotOffered) {
  for (bool require : {false, true}) {
    KrEngineExecInclude(*context, KrSTR("page.lc"), require);
    EXPECT_EQ(context->getStatus(), kKrExecStatusError);
    EXPECT_EQ(errors().substr(0, 4), require ? "735," : "732,");
    context->setStatus(kKrExecStatusNormal);
  }
}

}  // namespace
