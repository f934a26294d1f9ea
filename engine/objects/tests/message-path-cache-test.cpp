// A call by name from a button's script reaches the same handler through the
// call's shortcut as through the whole walk, however the path changes
// between calls: each step changes something the walk passes before the
// stack's handler, and every call after it must hear the new answer.
#include <functional>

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
};

TEST_F(MessagePathCacheTest, EachChangeOfThePathIsHeardByTheNextCall) {
  KrCard *other_card = nullptr;
  struct Step {
    const char *what;
    std::function<void()> change;
    const char *log;
  };
  const Step steps[] = {
      {"unchanged", [] {}, "stack stack"},
      {"script of a passed object", [&] { setScript(group, GREET("group")); }, "group group"},
      {"script emptied again", [&] { setScript(group, nullptr); }, "stack stack"},
      {"front script inserted",
       [&] {
         setScript(front, GREET("front"));
         ASSERT_TRUE(KrScriptListAppend(KrFrontScripts, front));
       },
       "front front"},
      {"front script removed",
       [&] {
         KrFrontScripts->marked = 1;
         KrFrontBackScriptsPurge();
       },
       "stack stack"},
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
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(heard(2), step.log);
  }
}

TEST_F(MessagePathCacheTest, APassingHandlerContinuesTheWalkThroughTheShortcut) {
  setScript(card, "on greet\n  note \"card\"\n  pass greet\nend greet\n");
  EXPECT_EQ(heard(2), "card stack card stack");
}

// The first send walks the whole path, the second takes the shortcut: both
// leave the same errors and the same error object.
TEST_F(MessagePathCacheTest, AnErrorFarUpThePathIsReportedAsTheWalkReportsIt) {
  setScript(stack, "on greet\n  nosuch\nend greet\n");
  std::string errors[2];
  KrObject *error_objects[2];
  for (int round = 0; round < 2; ++round) {
    KrErrorObject.clear();
    EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusError);
    errors[round] = KrTestErrorListText(KrExecErrors);
    error_objects[round] = KrErrorObject.get();
    KrExecErrors->clear();
  }
  EXPECT_NE(errors[0], "");
  EXPECT_EQ(errors[1], errors[0]);
  EXPECT_NE(error_objects[0], nullptr);
  EXPECT_EQ(error_objects[1], error_objects[0]);
}

}  // namespace
