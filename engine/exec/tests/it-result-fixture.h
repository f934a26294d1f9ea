// The base of tests whose operations leave their answers in "it" or in the
// result: the strings tests' context, running in a handler whose scope
// answers one "it" variable, and the engine's result variable.
#pragma once

#include <gtest/gtest.h>

#include "engine/exec/tests/it-scope.h"
#include "engine/exec/tests/strings-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/variable.h"

class KrItResultTest : public KrStringsTest {
 protected:
  void SetUp() override {
    KrStringsTest::SetUp();
    ASSERT_TRUE(KrVariableCreate(Krresult));
    saved_scope_ = KrTheExecHandlerScope.get();
    KrTheExecHandlerScope = &scope_;
    // The scope answers for any handler; the context only needs one to run.
    context.setHandler(reinterpret_cast<KrScriptHandler *>(&scope_));
  }
  void TearDown() override {
    KrTheExecHandlerScope = saved_scope_;
    KrVariableDestroy(Krresult);
    Krresult = nullptr;
    KrStringsTest::TearDown();
  }

  KrItScope scope_;
  KrExecHandlerScope *saved_scope_ = nullptr;
};
