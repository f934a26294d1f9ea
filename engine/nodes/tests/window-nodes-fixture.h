// Statements run from the script of a stack "Work" of named cards, with the
// node factories installed: the numbers of the parse errors a statement
// gives, and the first line of the errors a run reported.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/nodes/nodes.h"
#include "engine/objects/tests/stack-navigation-fixture.h"
#include "engine/runtime/interface.h"
#include "engine/script/handler-list.h"

class KrStackNodesTest : public KrNavigationTest {
 protected:
  void SetUp() override {
    KrNavigationTest::SetUp();
    factory = KrTheStatementFactory;
    KrNodesInstall();
    work = stackOf("Work", "abcde");
    KrDefaultStack.setObject(work);
  }
  void TearDown() override {
    KrDefaultStack.clear();
    KrTheStatementFactory = factory;
    KrNavigationTest::TearDown();
  }

  // The numbers of the parse errors of the statement as a handler's body,
  // without those of the handler around it; empty when it compiles.
  std::string errors(const std::string &lines) {
    KrParseErrors->clear();
    KrScriptHandlerList list;
    KrAutoValue<__KrString> text(KrTestString(("on t\n  " + lines + "\nend t\n").c_str()));
    if (list.parseString(work, text.get())) return "";
    std::istringstream listed(KrTestErrorListText(KrParseErrors));
    std::string line, codes;
    while (std::getline(listed, line)) {
      const std::string code = line.substr(0, line.find(','));
      if (code != "165" && code != "166") codes += (codes.empty() ? "" : " ") + code;
    }
    return codes;
  }
  // Runs the lines as the handler "t" of the stack's script.
  KrExecStatus runIn(const std::string &lines) {
    KrExecErrors->clear();
    setScript(work, ("on t\n  " + lines + "\nend t\n").c_str());
    screen.queued.clear();
    return send(work, "t");
  }
  // What "note" logged last in a run of the lines (empty for nothing), or
  // "error" and the numbers of the errors the run reported; and what it
  // logged of an expression.
  std::string run(const std::string &lines) {
    s_log.clear();
    if (runIn(lines) == kKrExecStatusNormal) return s_log.empty() ? "" : s_log.back();
    std::string codes = "error";
    for (const QueueScreen::Queued &queued : screen.queued) {
      if (queued.message != "errorDialog") continue;
      std::istringstream lines_of(queued.first);
      for (std::string line; std::getline(lines_of, line);) codes += " " + line.substr(0, line.find(','));
    }
    return codes;
  }
  std::string value(const std::string &expression) { return run("note " + expression); }
  // The first line of the errors the last run reported.
  std::string reported() const {
    for (const QueueScreen::Queued &queued : screen.queued)
      if (queued.message == "errorDialog") return queued.first.substr(0, queued.first.find('\n'));
    return "";
  }

  KrStatementFactory factory;
  KrStack *work = nullptr;
};
