// Calls of a button's own handlers along the object model's message path,
// with the node library's commands and functions: the first send walks the
// path, the second runs the handler at once, and both see the same
// arguments, parameters, results and errors.
#include <initializer_list>
#include <string>

#include "engine/nodes/nodes.h"
#include "engine/runtime/program.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/script/exec-errors.h"

namespace {

class HandlerCallsPathTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    factory = KrTheStatementFactory;
    KrNodesInstall();
  }
  void TearDown() override {
    KrTheStatementFactory = factory;
    KrScriptedTreeTest::TearDown();
  }
  // What the button's mouseUp, the body, noted in two sends.
  std::string heard(const std::string &body, const std::string &handlers) {
    setScript(button, ("on mouseUp\n" + body + "\nend mouseUp\n" + handlers).c_str());
    s_log.clear();
    for (int round = 0; round < 2; ++round) EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusNormal);
    EXPECT_EQ(KrTestErrorListText(KrExecErrors), "");
    return log();
  }
  // The errors of two sends that fail, which must be the same; the first's.
  // A runaway recursion stops where the machine stack runs short, and the
  // two routes' frames need not be the same size (a sanitizer's are not):
  // there only the error and the frames of its outermost lines must agree.
  std::string failed(const std::string &body, const std::string &handlers, bool same_depth = true) {
    setScript(button, ("on mouseUp\n" + body + "\nend mouseUp\n" + handlers).c_str());
    std::string errors[2];
    for (std::string &error : errors) {
      EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusError);
      error = KrTestErrorListText(KrExecErrors);
      KrExecErrors->clear();
    }
    if (same_depth) {
      EXPECT_EQ(errors[1], errors[0]);
    } else {
      EXPECT_EQ(FirstLine(errors[1]), FirstLine(errors[0]));
      EXPECT_EQ(LastLines(errors[1], 4), LastLines(errors[0], 4));
    }
    return errors[0];
  }
  static std::string FirstLine(const std::string &text) { return text.substr(0, text.find('\n')); }
  static std::string LastLines(const std::string &text, int count) {
    size_t at = text.size();
    for (int line = 0; line < count && at != std::string::npos && at > 0; ++line) at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at);
  }

  // Bodies with the handlers they call, and what two sends of each noted.
  struct Noted {
    const char *what;
    const char *body;
    const char *handlers;
    const char *noted;
  };
  void expectNoted(std::initializer_list<Noted> cases) {
    for (const Noted &c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(heard(c.body, c.handlers), c.noted);
    }
  }

  KrStatementFactory factory;
};

TEST_F(HandlerCallsPathTest, ArgumentsParametersAndResultsAreTheWalksOwn) {
  expectNoted({
      {"recursion", "  note fib(15)",
       "function fib n\n  if n < 2 then return n\n  return fib(n - 1) + fib(n - 2)\nend fib\n", "610 610"},
      {"more arguments than parameters", "  note f(1, 2 + 1, \"x\")",
       "function f a\n  return paramCount() & \",\" & a & \",\" & param(3) & \",\" & the params\nend f\n",
       "3,1,x,f(\"1\",\"3\",\"x\") 3,1,x,f(\"1\",\"3\",\"x\")"},
      {"fewer arguments than parameters", "  note g(7)",
       "function g a, b, c\n  return a & \"/\" & b & \"/\" & c & \"/\" & paramCount()\nend g\n", "7///1 7///1"},
      {"text and number results", "  note h(true) & h(false) & h(false) + 1",
       "function h x\n  if x then return \"ten\"\n  return 10\nend h\n", "ten1011 ten1011"},
      {"by reference", "  put 1 into t\n  note inc(t) & \",\" & t",
       "function inc @v\n  add 1 to v\n  return v\nend inc\n", "2,2 2,2"},
      {"a command's result", "  twice 4\n  note the result & \",\" & it",
       "on twice n\n  return n * 2\nend twice\n", "8, 8,"},
  });
}

// The outer run of a handler reads its parameters after a recursive run
// through the same call has ended, and finds its own: by number, all at
// once, their count, more arguments than the handler names, one value, and
// a parameter by reference whose variable the inner run names anew.
TEST_F(HandlerCallsPathTest, AnOuterRunReadsItsOwnParametersAfterARecursiveCall) {
  expectNoted({
      {"param and paramCount", "  greet 2, \"a\", \"b\"",
       "on greet n\n  if n > 0 then greet n - 1, \"x\"\n"
       "  note n & param(2) & param(3) & paramCount()\nend greet\n",
       "0x2 1x2 2ab3 0x2 1x2 2ab3"},
      {"the params", "  greet 1, \"a\", \"b\"",
       "on greet n\n  if n > 0 then greet n - 1, \"x\"\n  note the params\nend greet\n",
       "greet \"0\",\"x\" greet \"1\",\"a\",\"b\" greet \"0\",\"x\" greet \"1\",\"a\",\"b\""},
      {"one value", "  greet 3",
       "on greet n\n  if n > 0 then greet n - 1\n  note param(1) & \":\" & paramCount()\nend greet\n",
       "0:1 1:1 2:1 3:1 0:1 1:1 2:1 3:1"},
      {"a function's one value", "  note f(3)",
       "function f n\n  if n > 0 then get f(n - 1)\n  return it & param(1) & the params\nend f\n",
       "0f(\"0\")1f(\"1\")2f(\"2\")3f(\"3\") 0f(\"0\")1f(\"1\")2f(\"2\")3f(\"3\")"},
      {"by reference", "  put 10 into t\n  greet 1, t\n  note \"t\" & t",
       "on greet n, @v\n  put 20 into u\n  if n > 0 then greet n - 1, u\n"
       "  add 1 to v\n  note n & \":\" & v & \":\" & param(2) & \":\" & u\nend greet\n",
       "0:21:21:20 1:11:11:21 t11 0:21:21:20 1:11:11:21 t11"},
  });
}

// What scripts read in the result, after g has left "stale" in it: inside a
// handler before and after its first if, after a handler, a return, a
// command that sets it, an error, a pass and a send.
TEST_F(HandlerCallsPathTest, EveryReaderOfTheResultSeesWhatTheLastWriterLeft) {
  struct Case {
    const char *what;
    const char *body;
    const char *handlers;
    const char *noted;
  };
  const char kStale[] = "function g\n  return \"stale\"\nend g\n";
  const Case kCases[] = {
      {"a function's body before its first return", "  note c(0 + 5)",
       "function c n\n  if n < 2 then return n\n  return \"[\" & the result & \"]\"\nend c\n", "[] []"},
      {"an if's part before its return", "  note c(0 + 1)",
       "function c n\n  if n < 2 then return \"[\" & the result & \"]\"\n  return n\nend c\n", "[] []"},
      {"an if's part with no return", "  note c(0 + 1)",
       "function c n\n  if n < 2 then note \"[\" & the result & \"]\"\n  return n\nend c\n", "[] 1 [] 1"},
      {"a function that ends without a return", "  get c(0 + 5)\n  note \"[\" & the result & \"]\"",
       "function c n\n  if n < 2 then return n\nend c\n", "[] []"},
      {"a command's returned number", "  c 0 + 1\n  note the result",
       "on c n\n  if n < 2 then return n\n  return 0\nend c\n", "1 1"},
      {"a command's body that ends", "  c 0 + 5\n  note \"[\" & the result & \"]\"",
       "on c n\n  if n < 2 then return n\nend c\n", "[] []"},
      {"a command that sets it", "  c 0 + 5\n  note the result",
       "on c n\n  if n < 2 then return n\n  put \"soon\" into d\n  convert d to seconds\nend c\n",
       "invalid date invalid date"},
      {"a caught error", "  try\n    c 0 + 5\n  catch e\n  end try\n  note \"[\" & the result & \"]\"",
       "on c n\n  if n < 2 then return n\n  put 1e308 * 10 into x\nend c\n", "[] []"},
      {"a pass", "  c 0 + 5\n  note \"[\" & the result & \"]\"", "on c n\n  if n < 2 then return n\n  pass c\nend c\n",
       "[g5] [g5]"},
      {"a send", "  send \"c 0 + 1\" to me\n  note the result", "on c n\n  if n < 2 then return n\nend c\n", "1 1"},
  };
  // Where a pass of c goes.
  setScript(group, "on c n\n  return \"g\" & n\nend c\n");
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(heard("  get g()\n" + std::string(c.body), std::string(kStale) + c.handlers), c.noted);
  }
}

TEST_F(HandlerCallsPathTest, ARedefinedHandlerIsCalledAtTheNextCall) {
  const char *body = "  note f()";
  EXPECT_EQ(heard(body, "function f\n  return \"first\"\nend f\n"), "first first");
  EXPECT_EQ(heard(body, "function f\n  return \"second\"\nend f\n"), "second second");
}

TEST_F(HandlerCallsPathTest, RunawayRecursionStopsWithItsError) {
  // The guard measures the machine stack from here, as the program's entry
  // has it measure from its own frame.
  KrSetStackBase(__builtin_frame_address(0));
  const std::string errors =
      failed("  note deep(1)", "function deep n\n  return deep(n + 1)\nend deep\n", false);
  KrSetStackBase(nullptr);
  EXPECT_NE(("\n" + errors).find("\n" + std::to_string(kKrExecErrorRecursionTooDeep) + ","), std::string::npos)
      << errors;
}

TEST_F(HandlerCallsPathTest, AnErrorInANestedCallReportsItsLine) {
  // The unknown command is on line 8 of the script.
  const std::string errors = failed("  note outer()",
                                    "function outer\n  return inner() + 1\nend outer\n"
                                    "function inner\n  nosuch\n  return 1\nend inner\n");
  EXPECT_NE(errors.find(",8,"), std::string::npos) << errors;
}

}  // namespace
