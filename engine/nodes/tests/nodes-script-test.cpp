// Scripts compiled and run with the node factories installed: control
// structures, declarations and calls of the script's own handlers are the
// script core's nodes still, so such scripts run as before; a command
// still lacking its parse and run compiles to its node and says so when
// run.
#include <new>

#include "engine/nodes/command-nodes.h"
#include "engine/nodes/nodes.h"
#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/runtime/system.h"
#include "engine/script/tests/handler-fixture.h"

namespace {

class NodesScriptTest : public KrHandlerTest {
 protected:
  void SetUp() override {
    KrHandlerTest::SetUp();
    KrNodesInstall();
  }
};

const char kScript[] =
    "local sCalls\n"
    "function fib n\n"
    "  if n < 2 then return n\n"
    "  return fib(n - 1) + fib(n - 2)\n"
    "end fib\n"
    "function classify n\n"
    "  switch\n"
    "    case n < 0\n"
    "      return \"negative\"\n"
    "    case n = 0\n"
    "      return \"zero\"\n"
    "    default\n"
    "      return \"positive\"\n"
    "  end switch\n"
    "end classify\n"
    "function loop n\n"
    "  local i\n"
    "  repeat with i = 1 to n\n"
    "    if i = 3 then exit repeat\n"
    "  end repeat\n"
    "  return i\n"
    "end loop\n"
    "function guarded n\n"
    "  try\n"
    "    throw \"bad \" & n\n"
    "  catch e\n"
    "    return e\n"
    "  end try\n"
    "end guarded\n"
    "command answerWith n\n"
    "  return n * 2\n"
    "end answerWith\n"
    "function viaCommand n\n"
    "  global gDone\n"
    "  answerWith n\n"
    "  return \"called\"\n"
    "end viaCommand\n";

TEST_F(NodesScriptTest, ControlStructuresAndHandlerCallsStillRun) {
  ASSERT_TRUE(compile(kScript)) << parseErrors();
  struct Case {
    const char *function;
    const char *argument;
    const char *value;
  };
  const Case kCases[] = {
      {"fib", "10", "55"},
      {"classify", "-3", "negative"},
      {"classify", "0", "zero"},
      {"classify", "4", "positive"},
      {"loop", "10", "3"},
      {"loop", "2", "2"},
      {"guarded", "7", "bad 7"},
  };
  for (const Case &test : kCases) EXPECT_EQ(value(test.function, {test.argument}), test.value) << test.function;
  EXPECT_EQ(value("viaCommand", {"21"}), "called");
  std::string answer;
  EXPECT_EQ(call("answerWith", {"21"}, false, &answer), kKrExecStatusNormal);
  EXPECT_EQ(answer, "42");
}

// A handler local declared without a value reads as its own name; the first
// put of any kind replaces the name, and each call starts with it again.
TEST_F(KrNodesScriptTest, ADeclaredLocalHoldsItsNameUntilAssigned) {
  struct Case {
    const char *lines;
    const char *value;
  };
  const Case kCases[] = {
      {"  local zq\n  return zq", "zq"},
      {"  local zq\n  put \"a\" after zq\n  return zq", "a"},
      {"  local zq\n  put \"b\" before zq\n  return zq", "b"},
      {"  local zq\n  put empty into zq\n  return \"[\" & zq & \"]\"", "[]"},
      {"  local zq = 3\n  return zq", "3"},
      {"  local zq\n  return zq is empty", "false"},
      {"  local zq\n  add 1 to zq\n  return zq", "1"},
      {"  local zq\n  subtract 2 from zq\n  multiply zq by 3\n  return zq", "-6"},
      {"  local zq\n  repeat for each item i in \"a,b\"\n    put i after zq\n  end repeat\n  return zq", "ab"},
      // An undeclared variable is the same.
      {"  put \"a\" after zu\n  return zu", "a"},
      {"  put \"c\" into char 1 of zu\n  return zu", "c"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.value) << test.lines;
}

// A variable holding a number is read where it is by put, return, the
// operators and calls; what comes of it is what comes of the same number
// held as text, and a number written in the script keeps its text.
TEST_F(KrNodesScriptTest, ANumberReadInPlaceGivesWhatItsTextGives) {
  struct Case {
    const char *lines;
    const char *value;
  };
  const Case kCases[] = {
      {"  put v into w\n  add 1 to w\n  return v & \",\" & w", "2,3"},
      {"  return v", "2"},
      {"  put v into w\n  return w + 0.5", "2.5"},
      {"  return v < 3 and v > 1 and v = 2 and v <> 2.5", "true"},
      {"  return v = 2.0000000000000004", "true"},
      {"  return v * 1e300 > v * 1e299", "true"},
      {"  return twice(v) & \",\" & v", "4,2"},
      {"  put 1.50 into w\n  return w", "1.50"},
      {"  return 1.50", "1.50"},
      {"  put v into w\n  put 1.50 into v\n  return w & \",\" & v", "2,1.50"},
  };
  for (const Case &test : kCases) {
    for (const char *start : {"  put \"2\" into v\n", "  put 1 + 1 into v\n"}) {
      const std::string lines = std::string(start) + test.lines;
      KrExecErrors->clear();
      ASSERT_TRUE(compile(("function twice n\n  return n * 2\nend twice\nfunction f\n" + lines + "\nend f").c_str()))
          << parseErrors();
      EXPECT_EQ(value("f"), test.value) << lines;
    }
  }
}

// A command word gets its own node; one that parses as the base does (the
// beep word made a bare node here) says, run, that its run is missing.
TEST_F(NodesScriptTest, ACommandWithoutItsRunCompilesToItsNode) {
  static KrStatement *(*const nodes)(uint16_t) = KrTheStatementFactory.createCommand.get();
  KrTheStatementFactory.createCommand = [](uint16_t id) {
    return id == kKrCommandBeep ? new (std::nothrow) KrStatement : nodes(id);
  };
  ASSERT_TRUE(compile("on mouseUp\n  beep\nend mouseUp")) << parseErrors();
  testing::internal::CaptureStderr();
  call("mouseUp", {}, false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: exec method for statement not implemented properly\n");
}

// A handler word inside a body is a statement whose parse fails.
TEST_F(NodesScriptTest, AHandlerWordInsideABodyDoesNotCompile) {
  for (const char *word : {"on", "function", "command", "getprop", "setprop", "private"}) {
    const std::string script = std::string("on mouseUp\n  ") + word + " x\nend mouseUp";
    EXPECT_FALSE(compile(script.c_str())) << word;
  }
}

// The harness makes the predefined names, so a language one of them names
// converts; a charset that only the system object converts fails as an
// error of the script without a platform's system object.
TEST_F(KrNodesScriptTest, LanguageCodingsKnowTheirNamesAndFailCleanlyWithoutASystem) {
  ASSERT_EQ(KrTheSystem.get(), KrSystemNone());
  EXPECT_EQ(run("return uniDecode(uniEncode(\"abc\", \"utf8\"))"), "abc");
  EXPECT_EQ(run("return uniDecode(uniEncode(\"abc\", \"UTF8\"))"), "abc");
  for (const char *language : {"japanese", "russian", "ansi"}) {
    const std::string lines = std::string("return uniEncode(\"abc\", \"") + language + "\")";
    EXPECT_EQ(codes(lines).rfind("error: ", 0), 0u) << lines;
    EXPECT_EQ(codes("return uniDecode(uniEncode(\"abc\"), \"" + std::string(language) + "\")").rfind("error: ", 0), 0u);
  }
}

}  // namespace

// Colours convert from text the way the screen reads them once the nodes
// are installed: channels, "#" digits and names give one colour, and text
// that is none of them does not convert.
TEST_F(NodesScriptTest, ColoursConvertFromTheirTextForms) {
  KrExecContext context(nullptr, nullptr, nullptr);
  auto convert = [&](const char *text, KrColor &r_color) {
    KrAutoValue<__KrString> value;
    EXPECT_TRUE(KrStringCreateWithCString(text, value.out()));
    const bool converted = context.convertToColor(value.get(), r_color);
    context.setStatus(kKrExecStatusNormal);
    return converted;
  };
  KrColor channels, digits, named;
  ASSERT_TRUE(convert("255,0,0", channels));
  ASSERT_TRUE(convert("#ff0000", digits));
  ASSERT_TRUE(convert("red", named));
  EXPECT_EQ(channels.red, 0xFFFF);
  EXPECT_EQ(channels.green, 0);
  for (const KrColor &other : {digits, named}) {
    EXPECT_EQ(other.red, channels.red);
    EXPECT_EQ(other.green, channels.green);
    EXPECT_EQ(other.blue, channels.blue);
  }
  KrColor none;
  EXPECT_FALSE(convert("no such colour", none));
}
