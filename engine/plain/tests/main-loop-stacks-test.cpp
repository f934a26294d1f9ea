// The whole plain engine's main loop with a real stack: with a user
// interface an open stack keeps the loop going until it closes; without one
// the loop ends once the scripts are done, the stack still open, as no one
// could close it.
#include <gtest/gtest.h>

#include "engine/objects/dispatch.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack.h"
#include "engine/plain/plain-engine.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/program.h"
#include "engine/runtime/tests/display-fake.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

class MainLoopStacksTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrPlainEngineInstall();
    KrTheModeHooks.loadProject = [](KrDispatch *) { return int32_t(0); };
    KrTheSystem = &clock;
  }
  // Each test installs the whole plain engine afresh.
  void TearDown() override {
    KrNoUserInterface = 0;
    KrQuitting = 0;
    KrTheSystem = KrSystemNone();
    KrFoundationTest::TearDown();
  }
  void Open(uint8_t headless) {
    ASSERT_TRUE(KrEngineResetGlobals());
    KrNoUserInterface = headless;
    KrNamesInitialize();
    KrAutoValue<__KrString> program(KrTestString("C:/setup.exe"));
    __KrString *arguments[] = {program.get()};
    __KrString *environment[] = {nullptr};
    ASSERT_TRUE(KrEngineOpen(1, arguments, environment));
    // A top-level stack with a card, opened as the project's main stack is.
    stack = new KrStack;
    stack->setParent(KrTheDispatcher);
    KrTheDispatcher->addStack(stack);
    stack->insertCard(new KrCard);
    KrStaticDefaultStack.setObject(stack);
    ASSERT_EQ(stack->openWindow(stack->getRectangle(), kKrStackModeTopLevel, nullptr, 0, 0), kKrExecStatusNormal);
    ASSERT_FALSE(KrOpenStacks.isEmpty());
  }

  KrFakeClock clock;
  KrStack *stack = nullptr;
};

TEST_F(MainLoopStacksTest, AnOpenStackKeepsAWindowedLoopGoingUntilItCloses) {
  Open(0);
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
  Open(1);
  EXPECT_FALSE(KrMainLoopStep());
  EXPECT_EQ(KrQuitting, 1);
  EXPECT_FALSE(KrOpenStacks.isEmpty());
  EXPECT_EQ(KrEngineShutdown(), 0);
}

}  // namespace
