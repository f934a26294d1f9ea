// Scripts compiled and run with the node factories installed: the body of
// "function f" run, its value or the errors that stopped it.
#pragma once

#include <string>

#include "engine/nodes/nodes.h"
#include "engine/script/tests/handler-fixture.h"

class KrNodesScriptTest : public KrHandlerTest {
 protected:
  void SetUp() override {
    KrHandlerTest::SetUp();
    KrNodesInstall();
  }
  void TearDown() override {
    KrTheStatementFactory.createCommand = KrTestCreateCommand;
    KrTheStatementFactory.createFunction = nullptr;
    KrTheStatementFactory.createOperator = nullptr;
    KrHandlerTest::TearDown();
  }

  // The value of "function f" whose body is the lines, "parse: " and the
  // parse errors when it does not compile, or "error: " and the trace.
  std::string run(const std::string &lines) {
    KrExecErrors->clear();
    if (!compile(("function f\n" + lines + "\nend f").c_str())) return "parse: " + parseErrors();
    return value("f");
  }
};
