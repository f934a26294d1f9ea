// A running handler's "it" for tests of operations that leave their answer
// there: the scope answers one variable for every handler.
#pragma once

#include <gtest/gtest.h>

#include <new>

#include "engine/script/exec-context.h"
#include "engine/script/var-ref.h"
#include "engine/script/variable.h"

class KrItScope final : public KrExecHandlerScope {
 public:
  KrItScope() {
    EXPECT_TRUE(KrVariableCreate(variable));
    it = new (std::nothrow) KrVarRef(variable);
  }
  ~KrItScope() {
    delete it;
    KrVariableDestroy(variable);
  }
  KrVarRef *getIt(KrScriptHandler *) override { return it; }
  bool findVariable(KrScriptHandler *, __KrName *, KrVarRef *&) override { return false; }
  bool findScriptVariable(KrScriptHandlerList *, __KrName *, KrVarRef *&) override { return false; }

  KrVariable *variable = nullptr;
  KrVarRef *it = nullptr;
};
