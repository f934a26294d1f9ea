// The general commands get, put, do, set, wait and convert run in scripts
// compiled with the node factories, and each parse error of theirs is
// recorded at the token that caused it.

#include "engine/exec/tests/time-zone.h"
#include "engine/nodes/nodes.h"
#include "engine/runtime/display.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/secure-mode.h"
#include "engine/script/runtime-services.h"
#include "engine/runtime/tests/display-fake.h"
#include "engine/script/tests/handler-fixture.h"

namespace {

class GeneralCommandsTest : public KrHandlerTest {
 protected:
  void SetUp() override {
    KrHandlerTest::SetUp();
    KrNodesInstall();
    ASSERT_TRUE(KrMessageBoxVariable->setValue(kKrEmptyString));
  }
  void TearDown() override {
    KrTheStatementFactory.createCommand = KrTestCreateCommand;
    KrTheStatementFactory.createFunction = nullptr;
    KrTheStatementFactory.createOperator = nullptr;
    KrHandlerTest::TearDown();
  }

  // The function's value when the script compiles.
  std::string run(const char *script, const char *function = "f") {
    KrExecErrors->clear();
    if (!compile(script)) return "parse: " + parseErrors();
    return value(function);
  }
  // Runs the lines as a command handler: what it left in the message box
  // and the result, or the error trace.
  std::string runCommand(const std::string &lines) {
    KrExecErrors->clear();
    if (!compile(("on mouseUp\n" + lines + "\nend mouseUp").c_str())) return "parse: " + parseErrors();
    if (call("mouseUp", {}, false) != kKrExecStatusNormal) return "error: " + execErrors();
    return messageBox() + "/" + result();
  }
  static std::string messageBox() {
    KrAutoValue<__KrString> text;
    KrExecContext context(nullptr, nullptr, nullptr);
    EXPECT_TRUE(context.convertToString(KrMessageBoxVariable->getValue(), text.out()));
    return KrTestText(*text);
  }
};

struct ScriptCase {
  const char *script;
  const char *value;
};

TEST_F(GeneralCommandsTest, GetStoresIntoIt) {
  const ScriptCase kCases[] = {
      {"function f\n  get 3 + 4\n  return it\nend f", "7"},
      {"function f\n  put \"a,b\" into x\n  get item 2 of x\n  return it & it\nend f", "bb"},
      // A failed value leaves it alone and fails with 223 at the get.
  };
  for (const ScriptCase &test : kCases) EXPECT_EQ(run(test.script), test.value) << test.script;
}

TEST_F(GeneralCommandsTest, PutGoesIntoDestinationsAndTheMessageBox) {
  const ScriptCase kCases[] = {
      {"function f\n  put 1 into x\n  put 2 after x\n  put 0 before x\n  return x\nend f", "012"},
      {"function f\n  put \"abc\" into x\n  put \"X\" into char 2 of x\n  return x\nend f", "aXc"},
      {"function f\n  put \"a\" into x\n  if x is \"a\" then put \"b\" into x else put \"c\" into x\n  return x\nend f",
       "b"},
      // The message box words, alone or doubled.
      {"function f\n  put 1 into msg\n  put 2 after message box\n  put 0 before msg\n  return msg\nend f", "012"},
  };
  for (const ScriptCase &test : kCases) EXPECT_EQ(run(test.script), test.value) << test.script;
}

// Text written in the script and put after or before a whole variable goes
// to the variable where it is; what it gives is what the same text gives
// when it is computed, whatever the variable held.
TEST_F(GeneralCommandsTest, PutTextBesideAVariableGivesWhatComputedTextGives) {
  const char *const kStarts[] = {"", "put 1 + 1 into v\n", "put \"ab\" into v\n", "put \"q\" into v[1]\n",
                                 "local v = \"init\"\n", "put v into w\n"};
  for (const char *start : kStarts) {
    for (const char *form : {"after", "before"}) {
      SCOPED_TRACE(std::string(start) + form);
      const std::string body = std::string("function f\n") + start + "  put \"x\" " + form + " v\n" + "  put 5 " +
                               form + " v\n" + "  put \"yz\" " + form + " v\n  return v\nend f";
      const std::string computed = std::string("function f\n") + start + "  put \"x\" & empty " + form +
                                   " v\n" + "  put 5 & empty " + form + " v\n" + "  put \"y\" & \"z\" " + form +
                                   " v\n  return v\nend f";
      const std::string expected = run(computed.c_str());
      EXPECT_EQ(run(body.c_str()), expected);
      EXPECT_EQ(expected.find("error"), std::string::npos) << expected;
    }
  }
}

// Without a destination the value replaces what the message box holds.
TEST_F(GeneralCommandsTest, PutWithNoDestinationReplacesTheMessageBox) {
  ASSERT_TRUE(compile("on mouseUp\n  put \"first\"\n  put \"second\"\nend mouseUp")) << parseErrors();
  EXPECT_EQ(call("mouseUp", {}, false), kKrExecStatusNormal) << execErrors();
  EXPECT_EQ(messageBox(), "second");
  // unicode reads the value's bytes as UTF-16 code units, little-endian; an
  // odd last byte is dropped.
  ASSERT_TRUE(compile("on mouseUp\n  put unicode \"hi!\"\nend mouseUp")) << parseErrors();
  EXPECT_EQ(call("mouseUp", {}, false), kKrExecStatusNormal) << execErrors();
  KrAutoValue<__KrString> units;
  KrExecContext context(nullptr, nullptr, nullptr);
  ASSERT_TRUE(context.convertToString(KrMessageBoxVariable->getValue(), units.out()));
  ASSERT_EQ(KrStringGetLength(*units), 1u);
  EXPECT_EQ(KrStringGetCharAtIndex(*units, 0), u'\x6968');
}

// The server output forms have no stream to go to; a cookie is taken and
// ignored.
TEST_F(GeneralCommandsTest, PutOutputFormsFailAndCookiesAreIgnored) {
  for (const char *form : {"header", "new header", "content", "markup", "binary", "unicode content"}) {
    const std::string script = std::string("on mouseUp\n  put ") + form + " \"x\"\nend mouseUp";
    ASSERT_TRUE(compile(script.c_str())) << form << ": " << parseErrors();
    KrExecErrors->clear();
    EXPECT_EQ(call("mouseUp", {}, false), kKrExecStatusError) << form;
    EXPECT_EQ(execErrors().substr(0, 8), "467,2,3\n") << form;
  }
  ASSERT_TRUE(compile("on mouseUp\n  put secure httponly cookie \"n\" for \"/\" on \"example.org\" with \"v\" until 5\n"
                      "  put cookie \"n\" \"v\"\nend mouseUp"))
      << parseErrors();
  EXPECT_EQ(call("mouseUp", {}, false), kKrExecStatusNormal) << execErrors();
  EXPECT_EQ(messageBox(), "");
}

TEST_F(GeneralCommandsTest, DoRunsStatementsInThisContext) {
  const ScriptCase kCases[] = {
      // The text sees and sets the handler's variables.
      {"function f\n  put 2 into x\n  do \"put x * 5 into y\"\n  return y\nend f", "10"},
      {"function f\n  put \"put 1 into a\" & return & \"put 2 after a\" into s\n  do s\n  return a\nend f", "12"},
      // Settings the text changes last only for it.
      {"function f\n  do \"set the itemdel to\" && quote & \";\" & quote\n  return item 2 of \"a;b,c\"\nend f", "c"},
      // In the caller: the handler that called this one.
      {"function f\n  put 1 into x\n  inner\n  return x\nend f\non inner\n  do \"put 7 into x\" in caller\nend inner",
       "7"},
  };
  for (const ScriptCase &test : kCases) EXPECT_EQ(run(test.script), test.value) << test.script;
}

// No browser and no other language are here: the browser form fails, the
// language form says so in the result, and secure mode refuses it.
TEST_F(GeneralCommandsTest, DoFailsWhereNothingCanRunTheText) {
  const ScriptCase kCases[] = {
      // No browser: the do fails without a number of its own.
      {"  do \"put 1\" in browser", "error: 241,2,3,mouseUp\n573,0,0,mouseUp"},
      // No other language: the result says so.
      {"  do \"x = 1\" as \"vbscript\"", "/alternate language not found"},
      // A text that does not compile.
      {"  do \"put 1 +\"", "error: 161,2,3,put 1 +\n241,2,3,mouseUp\n573,0,0,mouseUp"},
  };
  for (const ScriptCase &test : kCases) EXPECT_EQ(runCommand(test.script), test.value) << test.script;
  // Secure mode refuses other languages.
  const KrScriptServices services = KrTheScriptServices;
  KrScriptInstallRuntimeServices();
  KrSecurityEnterSecureMode();
  EXPECT_EQ(runCommand("  do \"x = 1\" as \"vbscript\"").substr(0, 15), "error: 697,2,3\n");
  KrSecurityRestrictions = 0;
  KrSecureMode = 0;
  KrTheScriptServices = services;
}

TEST_F(GeneralCommandsTest, SetChangesTheContextsSettings) {
  const ScriptCase kCases[] = {
      {"function f\n  set the itemdelimiter to \";\"\n  return item 2 of \"a;b;c\"\nend f", "b"},
      {"function f\n  set itemdel to \"/\"\n  return item 3 of \"a/b/c\"\nend f", "c"},
      {"function f\n  set the linedel to \"|\"\n  return line 2 of \"a|b\"\nend f", "b"},
      {"function f\n  set the casesensitive to true\n  return \"A\" is \"a\"\nend f", "false"},
      {"function f\n  set the casesensitive to false\n  return \"A\" is \"a\"\nend f", "true"},
  };
  for (const ScriptCase &test : kCases) EXPECT_EQ(run(test.script), test.value) << test.script;
}

TEST_F(GeneralCommandsTest, SetFailsWithAPropertyOrValueItCannotTake) {
  const ScriptCase kCases[] = {
      {"function f\n  set the casesensitive to \"maybe\"\nend f", "error: 535,2,3\n241"},
      // A global property without a row: the property's own error first.
      {"function f\n  set the privatecolors to 1\nend f", "error: 448,2,11\n535,2,3"},
  };
  for (const ScriptCase &test : kCases) {
    const std::string got = run(test.script);
    EXPECT_EQ(got.substr(0, strlen(test.value)), test.value) << test.script << "\n" << got;
  }
}

// wait sleeps in the screen's wait loop, by a clock that moves only as the
// loop sleeps.
class WaitCommandTest : public GeneralCommandsTest {
 protected:
  void SetUp() override {
    GeneralCommandsTest::SetUp();
    KrTheSystem = &clock;
    KrEventQueueInitialize();
    screen = new KrScreen;
    KrTheScreen = screen;
  }
  void TearDown() override {
    KrTheScreen = nullptr;
    delete screen;
    KrEventQueueFinalize();
    KrTheSystem = KrSystemNone();
    GeneralCommandsTest::TearDown();
  }
  // Seconds the script's wait slept.
  double slept(const char *body) {
    const std::string script = std::string("on mouseUp\n  ") + body + "\nend mouseUp";
    EXPECT_TRUE(compile(script.c_str())) << body << ": " << parseErrors();
    clock.polls.clear();
    const double before = clock.now;
    EXPECT_EQ(call("mouseUp", {}, false), kKrExecStatusNormal) << body << ": " << execErrors();
    return clock.now - before;
  }

  KrFakeClock clock;
  KrScreen *screen = nullptr;
};

TEST_F(WaitCommandTest, WaitsForTheTimeInItsUnit) {
  struct Case {
    const char *body;
    double seconds;
  };
  const Case kCases[] = {
      {"wait 30 ticks", 0.5},
      {"wait 30", 0.5},
      {"wait for 2 seconds", 2.0},
      {"wait 1 sec with messages", 1.0},
      {"wait 2 milliseconds", 0.002},
      {"wait for 250 millisecs with messages", 0.25},
      // Nothing to wait for: up to the longest wait, ending at the first event.
      {"wait for messages", 60.0},
      {"wait messages", 60.0},
      {"wait until true", 0.0},
      {"wait while false", 0.0},
  };
  for (const Case &test : kCases) EXPECT_NEAR(slept(test.body), test.seconds, 1e-9) << test.body;
}

TEST_F(WaitCommandTest, AConditionThatIsNoBooleanFails) {
  ASSERT_TRUE(compile("on mouseUp\n  wait until \"soon\" with messages\nend mouseUp")) << parseErrors();
  EXPECT_EQ(call("mouseUp", {}, false), kKrExecStatusError);
  EXPECT_EQ(execErrors().substr(0, 8), "625,2,3\n");
}

// convert reads and writes dates in universal time here, so that its
// answers do not depend on the machine's zone.
class ConvertCommandTest : public GeneralCommandsTest {
 protected:
  KrTestTimeZone zone{"UTC"};
};

TEST_F(ConvertCommandTest, ConvertsAContainerOrIntoIt) {
  const ScriptCase kCases[] = {
      {"function f\n  put 86400 into d\n  convert d to dateitems\n  return d\nend f", "1970,1,2,0,0,0,6"},
      {"function f\n  put \"2024,1,32,0,0,0,0\" into d\n  convert d from dateitems to long date\n  return d\nend f",
       "Thursday, February 1, 2024"},
      {"function f\n  put \"3/14/24\" into d\n  convert d to seconds\n  return d\nend f", "1710374400"},
      {"function f\n  convert \"Mon, 1 Jan 2024 10:00:00 +0100\" to long time\n  return it\nend f", "9:00:00 AM"},
      {"function f\n  convert 0 to internet date\n  return it\nend f", "Thu, 1 Jan 1970 00:00:00 +0000"},
      {"function f\n  convert \"1/1/2024\" to abbreviated date and time\n  return it\nend f", "Mon, Jan 1, 2024 12:00 AM"},
      {"function f\n  convert \"12:30 PM\" from time to english time\n  return it\nend f", "12:30 PM"},
      {"function f\n  put \"3/14/99\" into d\n  convert d to dateitems\n  return d\nend f", "1999,3,14,0,0,0,1"},
  };
  for (const ScriptCase &test : kCases) EXPECT_EQ(run(test.script), test.value) << test.script;
}

// A text that is no date in the forms given stays as it is, and the result
// says why; one that converts empties the result, even when it is written
// as seconds, which also go into the result.
TEST_F(ConvertCommandTest, WhatIsNoDateStaysAsItIs) {
  const ScriptCase kCases[] = {
      {"  put \"soon\" into d\n  convert d to seconds\n  put d", "soon/invalid date"},
      {"  convert \"9:61\" from time to seconds\n  put it", "9:61/invalid date"},
      {"  convert \"2024,1,1,0,0,0\" from dateitems to seconds\n  put it", "2024,1,1,0,0,0/invalid date"},
      {"  convert -1 to dateitems\n  put it", "-1/invalid date"},
      {"  convert 0 to seconds\n  put it", "0/"},
      {"  convert \"x\" to seconds\n  convert 60 to seconds\n  put it", "60/"},
  };
  for (const ScriptCase &test : kCases) EXPECT_EQ(runCommand(test.script), test.value) << test.script;
}

// Each parse error of these commands, recorded with the token where it is
// found as its hint (after any error of the expression parser's own).
TEST_F(GeneralCommandsTest, ParseErrorsNameTheirToken) {
  struct Case {
    const char *body;
    const char *code;
    const char *hint;
  };
  const Case kCases[] = {
      {"get", "147", ""},
      {"put", "301", ""},
      {"put 1 onto", "300", ""},
      {"put 1 over x", "302", "over"},
      {"put secure 1", "302", "1"},
      {"put unicode header 1", "302", "header"},
      {"do", "83", ""},
      {"do 1 as", "84", ""},
      {"do 1 in", "481", ""},
      {"do 1 then", "481", "then"},
      {"set", "373", ""},
      {"set the itemdel 1", "375", "1"},
      {"set the itemdel to", "372", ""},
      {"wait", "450", ""},
      {"wait until", "449", ""},
      {"wait 1 with", "449", ""},
      {"wait 1 with more", "449", "more"},
      {"assert", "538", ""},
      {"convert", "59", ""},
      {"convert x", "62", ""},
      {"convert x to", "60", ""},
      {"convert x to and", "58", "and"},
      {"convert x to long date and", "60", ""},
      {"convert x to soon", "61", "soon"},
      {"convert x to long", "60", ""},
      {"convert x from date", "62", ""},
      {"convert x from date from", "62", "from"},
  };
  for (const Case &test : kCases) {
    const std::string script = std::string("on mouseUp\n  ") + test.body + "\nend mouseUp";
    KrParseErrors->clear();
    EXPECT_FALSE(compile(script.c_str())) << test.body;
    // The first line of the code: code, line, column and hint.
    const std::string errors = "\n" + parseErrors() + "\n";
    const size_t at = errors.find(std::string("\n") + test.code + ",2,");
    ASSERT_NE(at, std::string::npos) << test.body << "\n" << errors;
    const std::string line = errors.substr(at + 1, errors.find('\n', at + 1) - at - 1);
    const size_t hint = line.find(',', line.find(',', line.find(',') + 1) + 1);
    EXPECT_EQ(hint == std::string::npos ? "" : line.substr(hint + 1), test.hint) << test.body << "\n" << errors;
  }
}

// return for value or error belongs to message handlers and functions; the
// other kinds of handler refuse it with 573.
TEST_F(GeneralCommandsTest, ReturnForValueOnlyInMessageHandlersAndFunctions) {
  for (const char *kind : {"on", "function", "command"})
    for (const char *form : {"value", "error"}) {
      const std::string script = std::string(kind) + " p\n  return 1 for " + form + "\nend p";
      EXPECT_TRUE(compile(script.c_str())) << script << "\n" << parseErrors();
    }
  for (const char *kind : {"getprop", "setprop", "before", "after"}) {
    const std::string script = std::string(kind) + " p\n  return 1 for value\nend p";
    KrParseErrors->clear();
    EXPECT_FALSE(compile(script.c_str())) << script;
    EXPECT_EQ(parseErrors().substr(0, 4), "573,") << script;
  }
  EXPECT_EQ(run("function f\n  g\n  return it\nend f\non g\n  return 5 for value\nend g"), "5");
}

// What does not parse after a form word is read again as the plain
// assertion of the whole, and quit takes what follows it or nothing.
TEST_F(GeneralCommandsTest, AssertAndQuitReadBack) {
  for (const char *body : {"assert true", "assert false", "assert success 1 + 1", "quit",
                           "quit 3", "quit now and then"}) {
    const std::string script = std::string("on mouseUp\n  ") + body + "\nend mouseUp";
    EXPECT_TRUE(compile(script.c_str())) << body << ": " << parseErrors();
  }
}

}  // namespace
