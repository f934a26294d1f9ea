// The whole plain engine's main loop with a real stack: with a user
// interface an open stack keeps the loop going until it closes; without one
// the loop ends once the scripts are done, the stack still open, as no one
// could close it.
#include "engine/plain/tests/plain-engine-fixture.h"

namespace {

class MainLoopStacksTest : public KrPlainEngineTest {
 protected:
  void SetUp() override { install(); }
  // Each test installs the whole plain engine afresh.
  void TearDown() override {
    uninstall();
    KrFoundationTest::TearDown();
  }
};

TEST_F(MainLoopStacksTest, AnOpenStackKeepsAWindowedLoopGoingUntilItCloses) {
  open(0);
  const double start = clock.now;
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_TRUE(KrMainLoopStep()) << pass;
    EXPECT_EQ(KrQuitting, 0) << pass;
  }
  EXPECT_GE(clock.now - start, 3 * KrMaxWait) << "each pass waits for input";
  stack->close();
  EXPECT_TRUE(KrOpenStacks.isEmpty());
  EXPECT_FALSE(KrMainLoopStep());
  EXPECT_EQ(KrQuitting, 1);
  EXPECT_EQ(KrEngineShutdown(), 0);
}

TEST_F(MainLoopStacksTest, WithoutUserInterfaceTheLoopEndsWithTheStackOpen) {
  open(1);
  EXPECT_FALSE(KrMainLoopStep());
  EXPECT_EQ(KrQuitting, 1);
  EXPECT_FALSE(KrOpenStacks.isEmpty());
  EXPECT_EQ(KrEngineShutdown(), 0);
}

}  // namespace
