// Run-loop actions: counted registration, the order they run in, and actions
// added and removed while the actions run.
#include <gtest/gtest.h>

#include "engine/runtime/headless-screen.h"
#include "engine/runtime/tests/display-fake.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

struct Action {
  std::string name;
  std::vector<std::string> *log;
  // What the action does to the others when it runs.
  KrRunloopAction *remove = nullptr;
  Action *add = nullptr;
  KrRunloopAction *added = nullptr;
};

void RunAction(void *context) {
  Action &action = *static_cast<Action *>(context);
  action.log->push_back(action.name);
  if (action.remove != nullptr) KrEngineRemoveRunloopAction(action.remove);
  action.remove = nullptr;
  if (action.add != nullptr) {
    EXPECT_TRUE(KrEngineAddRunloopAction(RunAction, action.add, action.added));
  }
  action.add = nullptr;
}

using RunloopTest = KrDisplayTest;

TEST_F(RunloopTest, CountsRegistrationsAndRunsNewestFirst) {
  std::vector<std::string> log;
  Action a{"a", &log};
  Action b{"b", &log};
  KrRunloopAction *first, *second, *again;
  ASSERT_TRUE(KrEngineAddRunloopAction(RunAction, &a, first));
  ASSERT_TRUE(KrEngineAddRunloopAction(RunAction, &b, second));
  ASSERT_TRUE(KrEngineAddRunloopAction(RunAction, &a, again));
  EXPECT_EQ(first, again);
  screen->runRunloopActions();
  KrEngineRemoveRunloopAction(first);
  screen->runRunloopActions();
  KrEngineRemoveRunloopAction(first);
  KrEngineRemoveRunloopAction(nullptr);
  screen->runRunloopActions();
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "b", "a", "b"}));
}

TEST_F(RunloopTest, ChangesDuringAPassTakeEffectSafely) {
  std::vector<std::string> log;
  Action a{"a", &log};
  Action b{"b", &log};
  Action c{"c", &log};
  Action d{"d", &log};
  KrRunloopAction *action_a, *action_b, *action_c;
  ASSERT_TRUE(KrEngineAddRunloopAction(RunAction, &a, action_a));
  ASSERT_TRUE(KrEngineAddRunloopAction(RunAction, &b, action_b));
  ASSERT_TRUE(KrEngineAddRunloopAction(RunAction, &c, action_c));
  // c runs first: it removes the next one, b, and itself, and adds d.
  c.remove = action_b;
  c.add = &d;
  screen->runRunloopActions();
  EXPECT_EQ(log, (std::vector<std::string>{"c", "a"}));
  KrEngineRemoveRunloopAction(action_c);
  log.clear();
  screen->runRunloopActions();
  EXPECT_EQ(log, (std::vector<std::string>{"d", "a"}));

  // An action removed and added again during the pass is a new one.
  KrRunloopAction *action_d = c.added;
  d.remove = action_d;
  d.add = &d;
  log.clear();
  screen->runRunloopActions();
  screen->runRunloopActions();
  EXPECT_EQ(log, (std::vector<std::string>{"d", "a", "d", "a"}));
}

TEST_F(RunloopTest, NeedsTheDisplay) {
  KrTheScreen = KrHeadlessScreenGet();
  KrRunloopAction *action = nullptr;
  EXPECT_FALSE(KrEngineAddRunloopAction(RunAction, nullptr, action));
  KrEngineRemoveRunloopAction(action);
}

}  // namespace
