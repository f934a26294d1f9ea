// Scripts compiled and run with the node factories installed, and the plain
// engine's answers for the platform: the body of "function f" run, its value
// or the errors that stopped it.
#pragma once

#include <string>

#include "engine/nodes/nodes.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack-menu.h"
#include "engine/objects/tests/drawing-stand-in.h"
#include "engine/plain/plain-engine.h"
#include "engine/runtime/system.h"
#include "engine/script/tests/handler-fixture.h"

class KrNodesScriptTest : public KrHandlerTest {
 protected:
  void SetUp() override {
    KrHandlerTest::SetUp();
    KrPlainEngineInstallPlatform();
    KrTestInstallDrawingStandIns();
    KrNodesInstall();
    // The menubar property reads the object model's menu bar in force.
    KrTheStackListHooks.get_menubar_group = KrStackGetMenubarInForce;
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
  // The error numbers of a failed run ("error: " or "parse: " and one
  // "code,line,column" a line), separated by spaces; the value otherwise.
  std::string codes(const std::string &lines) {
    const std::string got = run(lines);
    const bool failed = got.rfind("error: ", 0) == 0 || got.rfind("parse: ", 0) == 0;
    if (!failed) return got;
    return got.substr(0, 7) + codesOf(got.substr(7));
  }
  // The numbers of an error list's lines, separated by spaces.
  static std::string codesOf(const std::string &errors) {
    std::string codes;
    for (size_t start = 0; start < errors.size();) {
      size_t end = errors.find('\n', start);
      if (end == std::string::npos) end = errors.size();
      const std::string line = errors.substr(start, end - start);
      if (!line.empty()) codes += (codes.empty() ? "" : " ") + line.substr(0, line.find(','));
      start = end + 1;
    }
    return codes;
  }
  // The failure's codes begin with the expected ones.
  void expectCodes(const std::string &lines, const std::string &expected) {
    const std::string got = codes(lines);
    EXPECT_EQ(got.substr(0, expected.size()), expected) << lines << "\n  gave " << got;
  }
  // The call forms of a function of one operand that do not parse: the word
  // at the end of its line is 123 alone, then the expression's; any other
  // failure is the call form's error, then the function's own.
  void expectCallFormParseErrors(const std::string &name, const std::string &parse_error) {
    expectCodes("put " + name, "parse: 123 110");
    expectCodes("put the " + name, "parse: 123 110");
    expectCodes("put " + name + " into x", "parse: 124 " + parse_error + " 110");
    expectCodes("put " + name + "(1, 2)", "parse: " + parse_error + " 110");
    expectCodes("put the " + name + " into x", "parse: 123 " + parse_error + " 110");
  }
};

// The same, with a system object of the test's own installed for each test.
template <typename System>
class KrNodesSystemTest : public KrNodesScriptTest {
 protected:
  void SetUp() override {
    KrNodesScriptTest::SetUp();
    KrTheSystem = &m_system;
  }
  void TearDown() override {
    KrTheSystem = KrSystemNone();
    KrNodesScriptTest::TearDown();
  }

  System m_system;
};
