// The whole plain engine opened as a program opens it, with a top-level
// main stack "Main" of one card open in it: the base of the tests that run
// the engine's main loop.
#pragma once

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

class KrPlainEngineTest : public KrFoundationTest {
 protected:
  // Every table afresh, no project to load, and the fixture's clock.
  void install() {
    KrPlainEngineInstall();
    KrTheModeHooks.loadProject = [](KrDispatch *) { return int32_t(0); };
    KrTheSystem = &clock;
  }
  void open(uint8_t headless) {
    ASSERT_TRUE(KrEngineResetGlobals());
    KrNoUserInterface = headless;
    KrNamesInitialize();
    KrAutoValue<__KrString> program(KrTestString("C:/setup.exe"));
    __KrString *arguments[] = {program.get()};
    __KrString *environment[] = {nullptr};
    ASSERT_TRUE(KrEngineOpen(1, arguments, environment));
    // Opened as the project's main stack is.
    stack = new KrStack;
    ASSERT_TRUE(stack->setNameFromCString("Main"));
    stack->setParent(KrTheDispatcher);
    KrTheDispatcher->addStack(stack);
    stack->insertCard(new KrCard);
    KrStaticDefaultStack.setObject(stack);
    ASSERT_EQ(stack->openWindow(stack->getRectangle(), kKrStackModeTopLevel, nullptr, 0, 0), kKrExecStatusNormal);
    ASSERT_FALSE(KrOpenStacks.isEmpty());
  }
  void uninstall() {
    KrNoUserInterface = 0;
    KrQuitting = 0;
    KrTheSystem = KrSystemNone();
  }

  KrFakeClock clock;
  KrStack *stack = nullptr;
};
