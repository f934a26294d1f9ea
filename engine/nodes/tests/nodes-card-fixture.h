// A tree of objects for scripts run with the engine's nodes installed as
// the program installs them: a stack "Home", the default stack, showing its
// card `page`; a test adds its controls and cards to them.
#pragma once

#include "engine/nodes/nodes.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/script/chunk-object-hooks.h"
#include "engine/script/exec-context.h"

class KrNodesCardTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    KrNodesInstall();
    home = makeStack("Home");
    page = makeCard(home);
    home->setCard(page);
    KrDefaultStack.setObject(home);
  }
  void TearDown() override {
    KrTheStatementFactory = {};
    KrTheChunkObjectHooks = {};
    KrTheChunkObjectPut = nullptr;
    KrCardTest::TearDown();
  }

  KrTestStack *home = nullptr;
  KrCard *page = nullptr;
};
