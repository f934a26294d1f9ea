// Stacks navigated by scripts run through the installed nodes: the base of
// the node tests that build small stacks and run handlers in them. It
// installs the nodes over the statement factory and puts back what the tests
// changed of the engine-wide state.
#pragma once

#include "engine/exec/interface-general-commands.h"
#include "engine/nodes/nodes.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/tests/stack-navigation-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/chunk-resolve-hooks.h"

class KrNodesNavigationTest : public KrNavigationTest {
 protected:
  void SetUp() override {
    KrNavigationTest::SetUp();
    factory = KrTheStatementFactory;
    KrNodesInstall();
  }
  void TearDown() override {
    KrTheStatementFactory = factory;
    KrTheChunkResolveHooks = {};
    KrDefaultStack.clear();
    KrTheSelection.clear(false);
    KrInterfaceDeleteTemplates();
    KrNavigationTest::TearDown();
  }

  KrStatementFactory factory;
};
