// The engine functions as scripts call them: what the running handler was
// given, the variables it sees, what the engine and the language are, the
// result and the command line, and the call forms each accepts.
#include <sstream>
#include <string>
#include <vector>

#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "foundation/array.h"

namespace {

// Compiles small handlers, or runs loose script lines, and checks the text that comes back. A
// failure comes back as text too, "parse: " or "error: " followed by an error list, which
// firstCode and codes cut down to error numbers. The predefined names are set up before each test.
// The command line's two globals are cleared after each one, while the encryption hook is put back
// by the test that replaces it.
class EngineFunctionsTest : public KrNodesScriptTest {
 protected:
  void SetUp() override {
    KrNodesScriptTest::SetUp();
    KrNamesInitialize();
  }
  void TearDown() override {
    KrNamesFinalize();
    // TheCommandLine leaves values in both globals. They are released and set to null here, so
    // that WhatTheEngineIs finds an empty command name and no arguments in whatever order the
    // tests run.
    KrValueRelease(KrCommandName);
    KrValueRelease(KrCommandArguments);
    KrCommandName = nullptr;
    KrCommandArguments = nullptr;
    KrNodesScriptTest::TearDown();
  }

  // The error numbers of an error list's text, one a line.
  static std::vector<std::string> codes(const std::string &errors) {
    std::vector<std::string> numbers;
    std::istringstream lines(errors);
    // The number is what stands before the first comma, so 862,1,9 gives 862; a line without a
    // comma is kept whole.
    for (std::string line; std::getline(lines, line);) numbers.push_back(line.substr(0, line.find(',')));
    return numbers;
  }
  // The first number of a failed run's trace ("parse: " or "error: ").
  static std::string firstCode(const std::string &got) {
    // Text without ": " gives an empty string, so a run that unexpectedly succeeds with a plain
    // answer fails the comparison with a number.
    const size_t start = got.find(": ");
    if (start == std::string::npos) return "";
    const std::vector<std::string> numbers = codes(got.substr(start + 2));
    return numbers.empty() ? "" : numbers.front();
  }
  static std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> found;
    std::istringstream stream(text);
    // Empty text gives an empty list, and a final newline adds no empty entry.
    for (std::string line; std::getline(stream, line);) found.push_back(line);
    return found;
  }
  // Compares whole entries, so a longer word that merely contains the one sought does not count.
  static bool contains(const std::vector<std::string> &words, const char *word) {
    for (const std::string &each : words)
      if (each == word) return true;
    return false;
  }
};

TEST_F(EngineFunctionsTest, WhatTheHandlerWasGiven) {
  // myCmd hands its params back through the global gSeen, which viaCommand then returns. twoArgs
  // ends with a bar so that empty answers from its last calls still show in the text.
  ASSERT_TRUE(compile("global gSeen\n"
                      "command myCmd a, b\n"
                      "  put the params into gSeen\n"
                      "end myCmd\n"
                      "function noArgs\n"
                      "  return the params\n"
                      "end noArgs\n"
                      "function twoArgs a, b\n"
                      "  return params() & \"|\" & the paramcount & \"|\" & param(0) & \"|\" & param(2) & \"|\" & \\\n"
                      "    the param of 1 & \"|\" & param(3) & \"|\" & param(-1) & \"|\"\n"
                      "end twoArgs\n"
                      "function viaCommand\n"
                      "  myCmd \"x\", 42\n"
                      "  return gSeen\n"
                      "end viaCommand\n"
                      "function viaFunction n\n"
                      "  return twoArgs(n - 1, \"b\", n * 2)\n"
                      "end viaFunction\n"
                      "function counted\n"
                      "  return paramCount()\n"
                      "end counted\n"))
      << parseErrors();
  // The params spell out the call itself: a function's arguments stand in brackets, a command's
  // follow a space, and each is quoted, so that 42 reads as "42".
  EXPECT_EQ(value("noArgs"), "noArgs()");
  // Between the bars stand the params, the count 2, param(0), which is the handler's name, then
  // param(2) and param 1. A number past the last argument, or below zero, gives empty and not an
  // error, which leaves the three bars at the end.
  EXPECT_EQ(value("twoArgs", {"one", "two words"}), "twoArgs(\"one\",\"two words\")|2|twoArgs|two words|one|||");
  EXPECT_EQ(value("viaCommand"), "myCmd \"x\",\"42\"");
  EXPECT_EQ(value("counted", {"a", "b", "c"}), "3");
  // Called from a handler, with arguments computed as numbers: the params
  // and param() see each of them, the one past the parameters too.
  EXPECT_EQ(value("viaFunction", {"5"}), "twoArgs(\"4\",\"b\",\"10\")|3|twoArgs|b|4|10||");
  // More arguments than declared parameters count too.
  EXPECT_EQ(value("noArgs", {"a", "b"}), "noArgs(\"a\",\"b\")");
}

TEST_F(EngineFunctionsTest, TheVariablesAHandlerSees) {
  // The localnames give three lines: the parameters, the handler's locals and the script's locals.
  // The variablenames after the bar repeat them and add a fourth for the globals, with the
  // handler's gInner ahead of the script's gDeclared.
  ASSERT_TRUE(compile("local sOne, sTwo\n"
                      "global gDeclared\n"
                      "function names p, q\n"
                      "  local x, y\n"
                      "  global gInner\n"
                      "  put 1 into x\n"
                      "  return the localnames & \"|\" & the variablenames\n"
                      "end names\n"))
      << parseErrors();
  // Every handler has its it among its locals.
  EXPECT_EQ(value("names"), "p,q\nit,x,y\nsOne,sTwo|p,q\nit,x,y\nsOne,sTwo\ngInner,gDeclared");
}

TEST_F(EngineFunctionsTest, GlobalNamesListTheGlobalsThatHoldAValue) {
  ASSERT_TRUE(compile("global gFirst, gSecond, gUnset\n"
                      "function listed\n"
                      "  put 1 into gFirst\n"
                      "  put \"two\" into gSecond\n"
                      "  return the globalnames\n"
                      "end listed\n"))
      << parseErrors();
  const std::string got = value("listed");
  // The list is searched and not compared whole, so other globals that hold a value do not upset
  // the test.
  EXPECT_NE(got.find("gFirst,gSecond"), std::string::npos) << got;
  EXPECT_EQ(got.find("gUnset"), std::string::npos) << got;
}

TEST_F(EngineFunctionsTest, WhatTheEngineIs) {
  struct Case {
    const char *expression;
    const char *value;
  };
  // The command line entries are empty because this test sets neither KrCommandName nor
  // KrCommandArguments; TheCommandLine covers them filled in.
  const Case kCases[] = {
      {"the version", "9.6.0"},
      {"version()", "9.6.0"},
      {"the platform", "Win32"},
      {"the machine", "x86_64"},
      {"processor()", "x86_64"},
      {"the environment", "installer"},
      {"the interrupt", "false"},
      {"the pendingmessages", ""},
      {"the cmdname", ""},
      {"the commandname", ""},
      {"the commandarguments of 1", ""},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(std::string("  return ") + test.expression), test.value) << test.expression;
  // The build number changes, so it is only required to be a number above zero.
  const std::string build = run("  return the buildnumber");
  EXPECT_GT(std::stoi(build), 0) << build;
  EXPECT_EQ(run("  return the syserror is a number"), "true");
  // Gives 1 whatever the build is, provided that the property takes no part of the arithmetic
  // after it as its own.
  EXPECT_EQ(run("  return the buildnumber + 1 - the buildnumber"), "1");
}

TEST_F(EngineFunctionsTest, TheWordsTheLanguageKnows) {
  // The order check at the end compares bytes, which puts _internal ahead of the words that begin
  // with a small letter.
  const std::vector<std::string> commands = lines(run("  return the commandnames"));
  for (const char *word : {"put", "if", "repeat", "switch", "try", "global", "local", "_internal"})
    EXPECT_TRUE(contains(commands, word)) << word;
  EXPECT_FALSE(contains(commands, "abs"));
  const std::vector<std::string> constants = lines(run("  return the constantnames"));
  // An exact count: adding or removing a constant means changing it here. The first and last words
  // depend on the table's order as well.
  EXPECT_EQ(constants.size(), 49u);
  EXPECT_EQ(constants.front(), "arrow");
  EXPECT_EQ(constants.back(), "zero");
  EXPECT_TRUE(contains(constants, "scrollbarfactor"));
  const std::vector<std::string> functions = lines(run("  return the functionnames"));
  for (const char *word : {"abs", "param", "uuid", "within", "cmdargs", "commandarguments"})
    EXPECT_TRUE(contains(functions, word)) << word;
  // A word belongs to the list of its kind: name is a property and no function, as abs is a
  // function and neither a command nor a property.
  EXPECT_FALSE(contains(functions, "name"));
  const std::vector<std::string> properties = lines(run("  return the propertynames"));
  for (const char *word : {"name", "text", "itemdelimiter"}) EXPECT_TRUE(contains(properties, word)) << word;
  EXPECT_FALSE(contains(properties, "abs"));
  // Each list is in the order of its sorted table.
  for (const std::vector<std::string> *list : {&commands, &constants, &functions, &properties})
    EXPECT_TRUE(std::is_sorted(list->begin(), list->end()));
}

TEST_F(EngineFunctionsTest, TheResultIsACopyOfTheLastResult) {
  // Storing the result in x does not disturb it, so result() read afterwards gives the same text
  // again.
  ASSERT_TRUE(compile("command setIt\n"
                      "  return \"from the command\"\n"
                      "end setIt\n"
                      "function readIt\n"
                      "  setIt\n"
                      "  put the result into x\n"
                      "  return x & \"|\" & result()\n"
                      "end readIt\n"))
      << parseErrors();
  EXPECT_EQ(value("readIt"), "from the command|from the command");
}

TEST_F(EngineFunctionsTest, TheCommandLine) {
  // The created string goes straight into the global, and TearDown releases it.
  ASSERT_TRUE(KrStringCreateWithCString("C:\\setup.exe", KrCommandName));
  KrAutoValue<__KrString> first, second;
  ASSERT_TRUE(KrStringCreateWithCString("-ui", first.out()));
  ASSERT_TRUE(KrStringCreateWithCString("target dir", second.out()));
  // The keys are names made from the numbers 1 and 2, which is how a script's a[1] and
  // commandArguments(1) find the values.
  KrAutoValue<__KrName> one, two;
  ASSERT_TRUE(KrNameCreateWithIndex(1, one.out()));
  ASSERT_TRUE(KrNameCreateWithIndex(2, two.out()));
  __KrName *keys[] = {one.get(), two.get()};
  __KrValue *values[] = {first.get(), second.get()};
  ASSERT_TRUE(KrArrayCreate(true, keys, values, 2, KrCommandArguments));
  EXPECT_EQ(run("  return the cmdname"), "C:\\setup.exe");
  // A number past the last argument gives empty, shown by the closing bar, whereas 0 and text that
  // is no number are errors, both 862.
  EXPECT_EQ(run("  return commandArguments(1) & \"|\" & (the cmdargs of 2) & \"|\" & commandarguments(3) & \"|\""),
            "-ui|target dir||");
  // Without a number the function gives the whole array.
  EXPECT_EQ(run("  put the commandarguments into a\n  return a[1] & \"|\" & a[2]"), "-ui|target dir");
  EXPECT_EQ(firstCode(run("  return the commandarguments of 0")), "862");
  EXPECT_EQ(firstCode(run("  return commandarguments(\"x\")")), "862");
}

TEST_F(EngineFunctionsTest, TheValueOfText) {
  EXPECT_EQ(run("  return value(\"1 + 2\")"), "3");
  // The property form takes only the quoted text: 2 * 3 is evaluated to 6 and the 1 is added after
  // that.
  EXPECT_EQ(run("  return the value of \"2 * 3\" + 1"), "7");
  EXPECT_EQ(run("  return value(\"\") & \"|\""), "|");
  // The text sees the handler's variables.
  EXPECT_EQ(run("  put 5 into n\n  return value(\"n * 2\")"), "10");
  // The text is parsed only when the function runs, so its bad syntax is reported as the
  // function's own 618.
  EXPECT_EQ(firstCode(run("  return value(\"1 +\")")), "618");
}

// The name-based answers are python3's uuid.uuid3 and uuid.uuid5 of the DNS
// namespace and the name abc.
TEST_F(EngineFunctionsTest, Uuids) {
  // The namespace is given in capitals and the answers are in small letters, so its case does not
  // matter. Braces around it do, as the 787 below shows.
  const std::string dns = "put \"6BA7B810-9DAD-11D1-80B4-00C04FD430C8\" into ns\n";
  EXPECT_EQ(run(dns + "  return uuid(\"MD5\", ns, \"abc\")"), "5bd670ce-29c8-3369-a8a1-10ce44c7259e");
  EXPECT_EQ(run(dns + "  return uuid(\"sha1\", ns, \"abc\")"), "6cb8e707-0fc5-5f55-88d4-d4fed43e64a8");
  for (const char *call : {"uuid()", "uuid(\"random\")"}) {
    const std::string random = run(std::string("  return ") + call);
    // Stops here on a wrong length, because the lines below index into the text.
    ASSERT_EQ(random.size(), 36u) << call;
    // Character 14 is the version digit, 4 for a random UUID. Character 19 carries the variant
    // bits, which allow only 8, 9, a or b.
    EXPECT_EQ(random[14], '4') << random;
    EXPECT_NE(std::string("89ab").find(random[19]), std::string::npos) << random;
  }
  // Whether a namespace and name belong to the kind is decided when the script runs: random
  // refuses them and md5 requires them, both with 784. A call with two or four arguments does not
  // even parse, which CallFormsThatDoNotParse checks as 524.
  EXPECT_EQ(firstCode(run(dns + "  return uuid(\"random\", ns, \"abc\")")), "784");
  EXPECT_EQ(firstCode(run("  return uuid(\"md5\")")), "784");
  EXPECT_EQ(firstCode(run("  return uuid(\"sha256\")")), "785");
  EXPECT_EQ(firstCode(run("  return uuid(\"md5\", \"{6ba7b810-9dad-11d1-80b4-00c04fd430c8}\", \"abc\")")), "787");
}

// The build flavour does the work; the plain engine has none, and the
// function then fails without a message of its own.
TEST_F(EngineFunctionsTest, KrencryptIsTheBuildFlavoursWork) {
  const std::string refused = run("  return krencrypt(\"secret\")");
  ASSERT_EQ(refused.rfind("error: ", 0), 0u) << refused;
  EXPECT_FALSE(contains(codes(refused.substr(7)), "180")) << refused;
  // The replacement puts angle brackets round what it is given. The answer <secret> therefore
  // shows that "sec" & "ret" was joined before the call and that the hook's text is what the
  // script gets.
  KrTheModeHooks.encryptValue = [](__KrString *text, __KrString *&r_text) {
    return KrStringCreateWithCString(("<" + KrTestText(text) + ">").c_str(), r_text);
  };
  EXPECT_EQ(run("  return krencrypt(\"sec\" & \"ret\")"), "<secret>");
  // The hooks are shared by the whole program, so the plain engine's own goes back for the tests
  // that follow. The check above is an EXPECT, which lets the test go on to this line even when it
  // fails.
  KrTheModeHooks.encryptValue = KrObjectsPlainModeHooks().encryptValue;
}

TEST_F(EngineFunctionsTest, FailuresOfTheArguments) {
  // The call parses, since its argument is a good expression; that "one" is no number comes out
  // only when it runs.
  EXPECT_EQ(firstCode(run("  return param(\"one\")")), "381");
}

TEST_F(EngineFunctionsTest, CallFormsThatDoNotParse) {
  struct Case {
    const char *expression;
    std::vector<std::string> codes;  // every one among the parse errors
  };
  // An empty list asks only that the form does not parse. Where two numbers are given, as for
  // param(1 +), both the broken argument and the call around it report an error.
  const Case kCases[] = {
      {"the me", {"242"}},
      // The word me is the whole call: brackets after it are not its own.
      {"me()", {}},
      {"version(1)", {"141"}},
      {"the param", {"123"}},
      {"the krencrypt", {"123"}},
      {"krencrypt()", {"96"}},
      {"param()", {"266"}},
      {"param(1, 2)", {"266"}},
      {"param(1 +)", {"122", "266"}},
      {"commandarguments(1, 2)", {"122"}},
      {"the owner", {"124"}},
      {"owner(field)", {"142"}},
      {"uuid(\"md5\", \"ns\")", {"524"}},
      {"uuid(1, 2, 3, 4)", {"524"}},
      {"the uuid", {"124", "524"}},
      {"value", {"124"}},
      {"value(", {"440"}},
      {"value(\"1\", )", {"441"}},
      {"value(\"1\" 2)", {"125"}},
      {"value(\"1\", me 2)", {"125"}},
      {"the value", {"123", "440"}},
      {"frontscripts(1)", {"141"}},
      {"the backscripts()", {}},
  };
  for (const Case &test : kCases) {
    const std::string got = run(std::string("  return ") + test.expression);
    // The 7 characters of "parse: " have to be there before they are cut off; an ASSERT ends the
    // test at the first form that parses after all.
    ASSERT_EQ(got.rfind("parse: ", 0), 0u) << test.expression << ": " << got;
    const std::vector<std::string> numbers = codes(got.substr(7));
    // The numbers may stand anywhere in the list and among others; only the two checks at the end
    // of the test insist on the first place.
    for (const std::string &code : test.codes) EXPECT_TRUE(contains(numbers, code.c_str())) << test.expression << ": " << got;
  }
  // The forms that do parse.
  for (const char *expression :
       {"uuid()", "uuid(\"random\")", "uuid(\"sha1\", x, \"name\")", "value(x)", "value(x, me)",
        "the value of x & 1", "the frontscripts", "backscripts()", "me", "target", "the target", "target()",
        "the param of 1", "param(1)", "the commandarguments", "commandarguments()"})
    EXPECT_TRUE(compile((std::string("function f x\n  get ") + expression + "\nend f").c_str()))
        << expression << ": " << parseErrors();
  // The forms of me and param whose own error is the first.
  EXPECT_EQ(firstCode(run("  return the me")), "242");
  EXPECT_EQ(firstCode(run("  return the param")), "123");
}

}  // namespace
