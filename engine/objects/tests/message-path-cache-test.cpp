// A call by name from a button's script reaches the same handler through the
// call's shortcut as through the whole walk, however the path changes
// between calls: each step changes something the walk passes before the
// stack's handler, or the button's own handler that the call runs at once,
// and every call after it must hear the new answer.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/objects/dispatch.h"
#include "engine/objects/external-handlers.h"
#include "engine/objects/tests/scripted-tree.h"

namespace {

// A greet handler that notes the word.
#define GREET(word) "on greet\n  note \"" word "\"\nend greet\n"

class MessagePathCacheTest : public KrScriptedTreeTest {
 protected:
  // The button's mouseUp calls greet, which the stack handles unless
  // something nearer does.
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    setScript(button, "on mouseUp\n  greet\nend mouseUp\n");
    setScript(stack, GREET("stack"));
  }
  // Who heard greet, once per send.
  std::string heard(int sends) {
    s_log.clear();
    for (int index = 0; index < sends; ++index) EXPECT_EQ(send(button, "mouseUp"), kKrExecStatusNormal);
    EXPECT_EQ(KrExecErrors->getCount(), 0);
    return log();
  }
  // A front script that handles greet, and its removal.
  void insertFront() {
    setScript(front, GREET("front"));
    ASSERT_TRUE(KrScriptListAppend(KrFrontScripts, front));
  }
  static void removeFront() {
    KrFrontScripts->marked = 1;
    KrFrontBackScriptsPurge();
  }
  // A change of the path, then what two sends heard.
  struct Step {
    const char *what;
    std::function<void()> change;
    const char *log;
  };
  void expectEachHeard(std::initializer_list<Step> steps) {
    for (const Step &step : steps) {
      SCOPED_TRACE(step.what);
      step.change();
      EXPECT_EQ(heard(2), step.log);
    }
  }
  // The errors and the error object of two sends that fail: the first walks
  // the whole path, the second takes the shortcut.
  struct Failure {
    std::string errors;
    KrObject *error_object;
  };
  std::vector<Failure> failTwice() {
    std::vector<Failure> failures;
    for (int round = 0; round < 2; ++round) {
      KrErrorObject.clear();
      EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusError);
      failures.push_back({KrTestErrorListText(KrExecErrors), KrErrorObject.get()});
      KrExecErrors->clear();
    }
    return failures;
  }
};

TEST_F(MessagePathCacheTest, EachChangeOfThePathIsHeardByTheNextCall) {
  KrCard *other_card = nullptr;
  expectEachHeard({
      {"unchanged", [] {}, "stack stack"},
      {"script of a passed object", [&] { setScript(group, GREET("group")); }, "group group"},
      {"script emptied again", [&] { setScript(group, nullptr); }, "stack stack"},
      {"front script inserted", [&] { insertFront(); }, "front front"},
      {"front script removed", [&] { removeFront(); }, "stack stack"},
      {"behaviour set on a passed object",
       [&] {
         setScript(behaviour, GREET("behaviour"));
         useBehaviour(group, 1);
       },
       "behaviour behaviour"},
      {"behaviour's script changed", [&] { setScript(behaviour, GREET("changed")); }, "changed changed"},
      {"behaviour object deleted",
       [&] {
         std::erase(objects, static_cast<KrObject *>(behaviour));
         delete behaviour;
         behaviour = nullptr;
       },
       "stack stack"},
      {"button moved to another card",
       [&] {
         other_card = add<KrCard>(nullptr, stack);
         setScript(other_card, GREET("other card"));
         button->setParent(other_card);
       },
       "other card other card"},
      {"card's handler removed", [&] { setScript(other_card, nullptr); }, "stack stack"},
      {"button back in the group", [&] { button->setParent(group); }, "stack stack"},
      {"group deleted",
       [&] {
         button->setParent(card);
         std::erase(objects, static_cast<KrObject *>(group));
         delete group;
         group = nullptr;
         setScript(card, GREET("card"));
       },
       "card card"},
  });
}

TEST_F(MessagePathCacheTest, APassingHandlerContinuesTheWalkThroughTheShortcut) {
  setScript(card, "on greet\n  note \"card\"\n  pass greet\nend greet\n");
  EXPECT_EQ(heard(2), "card stack card stack");
}

// Both sends leave the same errors and the same error object.
TEST_F(MessagePathCacheTest, AnErrorFarUpThePathIsReportedAsTheWalkReportsIt) {
  setScript(stack, "on greet\n  nosuch\nend greet\n");
  const std::vector<Failure> failures = failTwice();
  EXPECT_NE(failures[0].errors, "");
  EXPECT_EQ(failures[1].errors, failures[0].errors);
  EXPECT_NE(failures[0].error_object, nullptr);
  EXPECT_EQ(failures[1].error_object, failures[0].error_object);
}

// The button's script calls its own greet: the first send walks, the
// second runs the handler at once, and both hear what the walk would.
TEST_F(MessagePathCacheTest, ACallOfTheObjectsOwnHandlerHearsEveryChange) {
#define OWN(text) "on mouseUp\n  greet\nend mouseUp\n" text
  expectEachHeard({
      {"own handler", [&] { setScript(button, OWN(GREET("own"))); }, "own own"},
      {"own handler redefined", [&] { setScript(button, OWN(GREET("redefined"))); }, "redefined redefined"},
      // Compiled by a message of its own, so that its insertion is all that
      // changes next.
      {"front script compiled",
       [&] {
         setScript(front, GREET("front"));
         EXPECT_EQ(send(front, "greet"), kKrExecStatusNormal);
       },
       "redefined redefined"},
      {"front script inserted", [&] { ASSERT_TRUE(KrScriptListAppend(KrFrontScripts, front)); }, "front front"},
      {"front script removed", [&] { removeFront(); }, "redefined redefined"},
      {"own handler passes", [&] { setScript(button, OWN("on greet\n  note \"own\"\n  pass greet\nend greet\n")); },
       "own stack own stack"},
      {"behaviour with a before handler",
       [&] {
         setScript(button, OWN(GREET("own")));
         setScript(behaviour, "before greet\n  note \"before\"\nend greet\n");
         useBehaviour(button, 1);
       },
       "before own before own"},
      {"behaviour object deleted",
       [&] {
         std::erase(objects, static_cast<KrObject *>(behaviour));
         delete behaviour;
         behaviour = nullptr;
       },
       "own own"},
      {"own handler removed", [&] { setScript(button, OWN("")); }, "stack stack"},
  });
#undef OWN
}

// The button's script calls its own greet twice from one call, the second
// time through the shortcut; that time greet takes the target, the button,
// away and passes: a handler that deleted the target handled the call, and
// the stack hears only the first.
TEST_F(MessagePathCacheTest, AnOwnHandlerThatDeletesTheTargetHandledTheCall) {
  setScript(button,
            "on mouseUp\n  repeat with i = 1 to 2\n    greet i\n  end repeat\nend mouseUp\n"
            "on greet n\n  note \"own\"\n  if n is 2 then drop\n  pass greet\nend greet\n");
  // The stack's script compiled first, so that the first call's walk is
  // the one the second call's shortcut takes.
  EXPECT_EQ(send(stack, "greet"), kKrExecStatusNormal);
  EXPECT_EQ(heard(1), "own stack own");
}

// The button's greet calls itself through one call, then passes: each run
// passes the arguments it was called with, the inner run's call having
// ended before the outer run passes: one value, several, one text, and a
// variable.
// Twice, so that the calls of the second send take the shortcut.
TEST_F(MessagePathCacheTest, ARecursiveOwnHandlerPassesItsOwnArguments) {
  struct Case {
    const char *script;
    const char *stack;
    const char *heard;
  };
  const Case kCases[] = {
      {"on mouseUp\n  greet 2\nend mouseUp\non greet n\n  if n > 0 then greet n - 1\n  pass greet\nend greet\n",
       "on greet n\n  note \"stack\" & n\nend greet\n", "stack0 stack1 stack2 stack0 stack1 stack2"},
      {"on mouseUp\n  greet 2, \"y\"\nend mouseUp\n"
       "on greet n, w\n  if n > 0 then greet n - 1, \"x\"\n  pass greet\nend greet\n",
       "on greet n, w\n  note \"stack\" & n & w\nend greet\n", "stack0x stack1x stack2y stack0x stack1x stack2y"},
      {"on mouseUp\n  greet 2, 5, 6, 7, 8\nend mouseUp\n"
       "on greet n, a, b, c, d\n  if n > 0 then greet n - 1, 1, 2, 3, 4\n  pass greet\nend greet\n",
       "on greet n, a, b, c, d\n  note \"stack\" & n & \":\" & a & b & c & d\nend greet\n",
       "stack0:1234 stack1:1234 stack2:5678 stack0:1234 stack1:1234 stack2:5678"},
      // One text, which each run holds a reference to.
      {"on mouseUp\n  greet \"a\"\nend mouseUp\n"
       "on greet w\n  if w is not \"aaa\" then greet w & \"a\"\n  pass greet\nend greet\n",
       "on greet w\n  note \"stack\" & w\nend greet\n", "stackaaa stackaa stacka stackaaa stackaa stacka"},
      // The variable m travels by reference.
      {"on mouseUp\n  greet 2, 1\nend mouseUp\n"
       "on greet n, m\n  if n > 0 then greet m, m - 1\n  pass greet\nend greet\n",
       "on greet n, m\n  note \"stack\" & n & \":\" & m\nend greet\n",
       "stack0:-1 stack1:0 stack2:1 stack0:-1 stack1:0 stack2:1"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.script);
    setScript(button, test.script);
    setScript(stack, test.stack);
    EXPECT_EQ(heard(2), test.heard);
  }
}

// A stack's script calls its own greet, which passes: the rest of the path
// is the stack's, its externals, which the call through the shortcut finds
// in place, and then the libraries in use.
TEST_F(MessagePathCacheTest, APassFromAStacksOwnHandlerGoesOnAlongTheStacksPath) {
  KrStack *in_use[] = {library};
  KrStacksInUse = in_use;
  KrStacksInUseCount = 1;
  setScript(library, GREET("library"));
  setScript(stack, "on mouseUp\n  greet\nend mouseUp\non greet\n  note \"stack\"\n  pass greet\nend greet\n");
  // The first send compiles the library's script, which the second walks
  // past as it will be from then on.
  for (int round = 0; round < 2; ++round) EXPECT_EQ(send(stack, "mouseUp"), kKrExecStatusNormal);
  static int external;
  KrTheExternalHooks = {[](__KrString *) -> void * { return &external; }, [](void *) {},
                        [](void *, KrObject *, uint32_t, __KrName *name, KrParameter *) {
                          // The calls of note travel the path too.
                          if (KrTestText(KrNameGetString(name)) == "greet") s_log.push_back("external");
                          return kKrExecStatusNotHandled;
                        },
                        nullptr};
  auto *externals = new KrExternalHandlerList;
  KrAutoValue<__KrString> path(KrTestString("ext.dll"));
  ASSERT_TRUE(externals->loadExternal(path.get()));
  stack->setExternalHandlers(externals);
  EXPECT_EQ(send(stack, "mouseUp"), kKrExecStatusNormal);
  EXPECT_EQ(log(), "stack library stack library stack external library");
  stack->setExternalHandlers(nullptr);
  KrTheExternalHooks = KrObjectsNoExternals();
  KrStacksInUse = nullptr;
  KrStacksInUseCount = 0;
}

// An error in the object's own handler, run at once, is reported as the
// walk reports it: the same errors, the same error object.
TEST_F(MessagePathCacheTest, AnErrorInTheObjectsOwnHandlerIsReportedAsTheWalkReportsIt) {
  setScript(button, "on mouseUp\n  greet\nend mouseUp\non greet\n  note \"own\"\n  nosuch\nend greet\n");
  const std::vector<Failure> failures = failTwice();
  EXPECT_NE(failures[0].errors.find(",6,"), std::string::npos) << failures[0].errors;
  EXPECT_EQ(failures[1].errors, failures[0].errors);
  EXPECT_EQ(failures[0].error_object, button);
  EXPECT_EQ(failures[1].error_object, button);
}

}  // namespace
