// The bitwise operators, the numeric functions and the arithmetic commands
// run in scripts: their values, their call forms, and the error numbers
// that each records first when a part fails.
#include <cstring>
#include <string>
#include <vector>

#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/runtime/display.h"

namespace {

class MathNodesTest : public KrNodesScriptTest {
 protected:
  // What a watch of tSum, then of i, hears while the lines run, which return 6.
  std::vector<std::vector<double>> heardOfTheLoopsLocals(const char *lines);
};

struct Case {
  const char *script;
  const char *expected;
};

TEST_F(MathNodesTest, BitwiseOperatorsComputeOverUnsignedIntegers) {
  const Case kCases[] = {
      {"return bitnot 0", "4294967295"},
      {"return 5 bitxor 3", "6"},
      {"return 12 bitand 10", "8"},
      {"return 12 bitor 3", "15"},
      {"return \"12\" bitand \" 10\"", "8"},
      {"return 4294967295 bitand 255", "255"},
      // bitand binds tighter than bitxor, which binds tighter than bitor.
      {"return 1 bitor 2 bitand 3", "3"},
      {"return 6 bitxor 3 bitand 1", "7"},
      {"return 1 bitor 6 bitxor 3", "5"},
      // bitnot binds as tightly as a sign.
      {"return bitnot 1 + 1", "4294967295"},
      {"return bitnot bitnot 7", "7"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.script), test.expected) << test.script;
}

TEST_F(MathNodesTest, BitwiseOperatorsRecordTheirOperandErrorsLeftFirst) {
  const Case kCases[] = {
      {"return \"x\" bitand 1", "error: 16"}, {"return 1 bitand \"x\"", "error: 17"},
      {"return \"x\" bitor 1", "error: 372"}, {"return 1 bitor \"x\"", "error: 373"},
      {"return \"x\" bitxor 1", "error: 630"}, {"return 1 bitxor \"x\"", "error: 631"},
      {"return bitnot \"x\"", "error: 340"},  {"return \"x\" bitand \"y\"", "error: 16 "},
      // An operand's own failure comes first in the trace.
      {"return (1/0) bitor 1", "error: 153 239 372"},
  };
  for (const Case &test : kCases) expectCodes(test.script, test.expected);
}

TEST_F(MathNodesTest, OneNumberFunctionsTakeBothCallForms) {
  const Case kCases[] = {
      {"return abs(-3)", "3"},
      {"return the abs of -2", "2"},
      {"return sqrt(16)", "4"},
      // After "of" the operand is one factor.
      {"return the sqrt of 16 + 1", "5"},
      {"return sqrt(16 + 9)", "5"},
      {"return trunc(-2.5)", "-2"},
      {"return floor(-2.5)", "-3"},
      {"return ceil(2.1) & ceiling(-2.1)", "3-2"},
      {"return exp(0) & exp1(0) & exp2(3) & exp10(2)", "108100"},
      {"return ln(1) & ln1(0) & log2(8) & log10(1000)", "0033"},
      {"return sin(0) & cos(0) & tan(0)", "010"},
      {"return acos(1) & asin(0) & atan(0)", "000"},
      {"return random(1)", "1"},
      {"return abs(\"-4\")", "4"},
      {"return abs(empty)", "0"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.script), test.expected) << test.script;
}

TEST_F(MathNodesTest, OneNumberFunctionsRecordTheirOwnNumbers) {
  struct Function {
    const char *name;
    const char *parse_error;
    const char *eval_error;
  };
  const Function kFunctions[] = {
      {"abs", "3", "3"},       {"acos", "5", "6"},      {"asin", "18", "26"},   {"atan", "23", "34"},
      {"ceil", "554", "861"},  {"ceiling", "554", "861"}, {"cos", "64", "129"},  {"exp", "120", "195"},
      {"exp1", "100", "184"},  {"exp2", "101", "186"}, {"exp10", "99", "182"},  {"floor", "553", "860"},
      {"ln", "215", "286"},    {"ln1", "214", "284"},  {"log10", "224", "291"}, {"log2", "225", "293"},
      {"random", "304", "469"}, {"sin", "382", "548"}, {"sqrt", "387", "554"},  {"tan", "415", "588"},
      {"trunc", "424", "602"},
  };
  for (const Function &function : kFunctions) {
    const std::string name = function.name;
    SCOPED_TRACE(name);
    expectCallFormParseErrors(name, function.parse_error);
    expectCodes("return " + name + "(\"x\")", std::string("error: ") + function.eval_error + " ");
  }
  // The math domain's own error stands alone before the statement's.
  expectCodes("return sqrt(-1)", "error: 7 511");
  expectCodes("return ln(0)", "error: 153 511");
  expectCodes("return random(0.4)", "error: 469 511");
}

TEST_F(MathNodesTest, TwoNumberFunctions) {
  const Case kCases[] = {
      {"return annuity(0, 5)", "5"},
      {"return compound(0.1, 2)", "1.21"},
      {"return atan2(0, 1)", "0"},
      {"return the atan2(0, 1)", "0"},
      {"return round(2.5) & round(-2.5)", "3-3"},
      {"return round(1.234, 2)", "1.23"},
      {"return the round of 2.4", "2"},
      {"return statround(2.5)", "2"},
      {"return the statround of 3.5", "4"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.script), test.expected) << test.script;
  const Case kErrors[] = {
      {"return annuity(\"x\", 1)", "error: 19"},
      {"return annuity(1, \"x\")", "error: 18"},
      {"return atan2(\"x\", 1)", "error: 31"},
      {"return atan2(1, \"x\")", "error: 32"},
      {"return compound(\"x\", 1)", "error: 113"},
      {"return compound(1, \"x\")", "error: 113"},
      {"return round(\"x\")", "error: 469"},
      {"return round(1, \"x\")", "error: 469"},
      {"return statround(\"x\", 1)", "error: 469"},
      {"put annuity(1)", "parse: 10 110"},
      {"put atan2(1, 2, 3)", "parse: 22 110"},
      {"put the compound of 1", "parse: 124 55 110"},
      {"put round()", "parse: 354 110"},
      {"put statround(1, 2, 3)", "parse: 354 110"},
      {"put the round into x", "parse: 123 354 110"},
  };
  for (const Case &test : kErrors) expectCodes(test.script, test.expected);
}

// The parse errors of the functions of two parameters stand at their word,
// those of one parameter at the reader.
TEST_F(MathNodesTest, ParseErrorsStandAtTheWordOrTheReader) {
  EXPECT_EQ(run("  put 1 into x\n  put x + annuity(1)").substr(0, 26), "parse: 10,3,11\n110,3,19,)\n");
  EXPECT_EQ(run("  put 1 into x\n  put x + abs(1, 2)").substr(0, 16), "parse: 3,3,18,)\n");
}

TEST_F(MathNodesTest, StatisticsFunctionsTakeAnyNumberOfParameters) {
  const Case kCases[] = {
      {"return sum()", "0"},
      {"return sum(1, 2, 3)", "6"},
      {"return sum(\"1,2,3\")", "6"},
      {"return sum(\"1,,3\")", "4"},
      {"return sum(1, 2,)", "3"},
      {"put 4 into a[1]\n put 5 into a[\"x\"]\n return sum(a)", "9"},
      {"return average(1, 2, 3) & avg(4) & mean(6, 8) & arithmeticmean(1)", "2471"},
      {"return median(3, 1, 2)", "2"},
      {"return max(1, 5, 2) & min(4, -1, 3)", "5-1"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.script), test.expected) << test.script;
  struct Function {
    const char *name;
    const char *parse_error;
    const char *eval_error;
  };
  const Function kFunctions[] = {
      {"average", "24", "36"},
      {"averagedeviation", "24", "36"},
      {"avgdev", "24", "36"},
      {"geometricmean", "526", "791"},
      {"harmonicmean", "527", "792"},
      {"max", "239", "306"},
      {"median", "243", "309"},
      {"min", "245", "316"},
      {"populationstandarddeviation", "528", "793"},
      {"popstddev", "528", "793"},
      {"populationvariance", "529", "794"},
      {"popvariance", "529", "794"},
      {"samplestandarddeviation", "400", "574"},
      {"stddev", "400", "574"},
      {"standarddeviation", "400", "574"},
      {"samplevariance", "530", "795"},
      {"variance", "530", "795"},
      {"sum", "408", "584"},
  };
  for (const Function &function : kFunctions) {
    const std::string name = function.name;
    SCOPED_TRACE(name);
    expectCodes("put the " + name + " of x", std::string("parse: 124 ") + function.parse_error + " 110");
    expectCodes("put " + name + "(1 +)", std::string("parse: ") + "114 265 122 " + function.parse_error + " 110");
    expectCodes("return " + name + "(1, \"a\", 3)", std::string("error: 220 ") + function.eval_error + " ");
    expectCodes("return " + name + "(\"1,a\")", std::string("error: 220 ") + function.eval_error + " ");
  }
}

TEST_F(MathNodesTest, BaseConvert) {
  EXPECT_EQ(run("return baseconvert(\"ff\", 16, 10)"), "255");
  const Case kErrors[] = {
      {"put baseconvert(1, 2)", "parse: 27 110"},
      {"put baseconvert(1, 2, 3, 4)", "parse: 27 110"},
      {"put the baseconvert of 1", "parse: 124 27 110"},
      // The destination base first, then the source base, then the value.
      {"return baseconvert(\"x\", \"a\", \"b\")", "error: 39 "},
      {"return baseconvert(\"x\", \"a\", 10)", "error: 41 "},
      {"return baseconvert(\"1\", 37, 10)", "error: 41 "},
      {"return baseconvert(\"1\", 10, 37)", "error: 39 "},
  };
  for (const Case &test : kErrors) expectCodes(test.script, test.expected);
}

TEST_F(MathNodesTest, ArithmeticCommandsChangeTheirDestination) {
  const Case kCases[] = {
      {"add 3 to v\n return v", "3"},
      {"put 2 into v\n add 3 to v\n return v", "5"},
      {"put 2 into v\n add 3 relative v\n return v", "5"},
      {"put 10 into v\n subtract 3 from v\n return v", "7"},
      {"put 7 into v\n multiply v by 3\n return v", "21"},
      {"put 7 into v\n divide v by 2\n return v", "3.5"},
      {"put 7 into v\n divide v into 2\n return v", "3.5"},
      {"put 2 into v\n add v * 2 to v\n return v", "6"},
      {"put 1 into v[\"a\"]\n add 2 to v[\"a\"]\n return v[\"a\"]", "3"},
      {"put \"x\" into k\n put 1 into v[k][2]\n add 2 to v[k][2]\n return v[\"x\"][2]", "3"},
      {"put \"1,2,3\" into v\n add 5 to item 2 of v\n return v", "1,7,3"},
      {"put \"4\" & return & \"5\" into v\n multiply line 2 of v by 2\n return line 2 of v", "10"},
      // A number applies to every element of an array.
      {"put 1 into v[1]\n put 2 into v[2]\n multiply v by 2\n return v[1] & v[2]", "24"},
      {"put 1 into v[1]\n put 2 into v[2]\n add 5 to v\n return v[1] & v[2]", "67"},
      {"put 8 into v[1]\n subtract 1 from v\n divide v by 7\n return v[1]", "1"},
      // Two arrays combine key by key; add keeps the operand's keys.
      {"put 1 into a[1]\n put 2 into a[2]\n put 3 into a[3]\n put 10 into v[1]\n put 20 into v[2]\n"
       " add a to v\n return v[1] & \",\" & v[2] & \",\" & v[3]",
       "11,22,3"},
      {"put 10 into v[1]\n put 20 into v[2]\n put 3 into v[3]\n put 1 into a[1]\n put 2 into a[2]\n"
       " subtract a from v\n return v[1] & \",\" & v[2] & \",\" & v[3]",
       "9,18,3"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.script), test.expected) << test.script;
}

TEST_F(MathNodesTest, ArithmeticCommandsRecordTheirOwnNumbers) {
  const Case kCases[] = {
      // Parse: the destination, the word between and the expression.
      {"add 1 v", "parse: 8"},
      {"add to v", "parse: 117 7"},
      {"add 1 to", "parse: 6"},
      {"subtract 1 to v", "parse: 406"},
      {"subtract from v", "parse: 117 405"},
      {"subtract 1 from", "parse: 404"},
      {"multiply v 2", "parse: 254"},
      {"multiply v by", "parse: 114 253"},
      {"multiply", "parse: 252"},
      {"divide v 2", "parse: 82"},
      {"divide v by", "parse: 114 81"},
      {"divide", "parse: 80"},
      // Exec: the operand, the destination, an array operand with a number
      // destination.
      {"add \"x\" to v", "error: 10"},
      {"put \"abc\" into v\n add 3 to v", "error: 9"},
      {"put 1 into a[1]\n put 2 into v\n add a to v", "error: 12"},
      {"subtract \"x\" from v", "error: 579"},
      {"put \"abc\" into v\n subtract 3 from v", "error: 578"},
      {"put 1 into a[1]\n subtract a from v", "error: 581"},
      {"multiply v by \"x\"", "error: 334"},
      {"put \"abc\" into v\n multiply v by 3", "error: 333"},
      {"put 1 into a[1]\n multiply v by a", "error: 336"},
      {"divide v by \"x\"", "error: 149"},
      {"put \"abc\" into v\n divide v by 3", "error: 148"},
      {"put 1 into a[1]\n divide v by a", "error: 151"},
      // The math domain's errors stand alone before the statement's.
      {"put 1 into v\n divide v by 0", "error: 153 "},
      {"put 1 into v[1]\n put \"x\" into v[2]\n multiply v by 2", "error: "},
      {"put 1 into a[1]\n put 1 into v[1]\n put 1 into v[2]\n add a to v", "error: 8 "},
      {"put 1 into a[3]\n put 1 into v[1]\n subtract a from v", "error: 311 "},
  };
  for (const Case &test : kCases) expectCodes(test.script, test.expected);
}

// A destination that holds a number is changed where it is; what comes of
// it, errors too, is what comes of the same number held as text.
TEST_F(MathNodesTest, ANumberChangedInPlaceGivesWhatItsTextGives) {
  const Case kCases[] = {
      {"add 3 to v\n add 0.5 to v\n return v", "5.5"},
      {"subtract 3 from v\n subtract v from v\n return v", "0"},
      {"multiply v by 3\n multiply v by v\n return v", "36"},
      {"divide v by 4\n return v", "0.5"},
      // The operand is taken from the destination and divides it.
      {"subtract 5 from v\n divide v by 2\n return v", "-1.5"},
      {"put 5 + 5 into w\n subtract v from w\n divide w by v\n return w", "4"},
      {"add v to v\n return v", "4"},
      {"divide v by 0", "error: 153 "},
      {"repeat 1100\n multiply v by 2\n end repeat", "error: 152 "},
      {"add \"x\" to v", "error: 10"},
      // A chunk of a variable holding a number is the chunk's text.
      {"put 10 + 2 into u\n add char 1 of u to v\n return v", "3"},
      {"put 10 + 2 into u\n add u to v\n return v", "14"},
  };
  for (const Case &test : kCases) {
    for (const char *start : {"put \"2\" into v\n", "put 1 + 1 into v\n"}) {
      SCOPED_TRACE(std::string(start) + test.script);
      if (test.expected[0] == 'e')
        expectCodes(std::string(start) + test.script, test.expected);
      else
        EXPECT_EQ(run(std::string(start) + test.script), test.expected);
    }
  }
}

// Hears every change of a watched global, as the debugger's watches do.
class WatchingDebugger final : public KrVariableDebugger {
 public:
  void messageBoxChanged(KrExecContext &, __KrString *) override {}
  KrSpan<const KrWatchedVariable> getWatchedVariables() override { return {&watch, 1}; }
  __KrName *getHandlerName(KrScriptHandler *) override { return kKrEmptyName; }
  bool isConditionTrue(KrExecContext &, __KrString *) override { return true; }
  void updateVariable(KrExecContext &, __KrName *, const KrExecValue &value) override {
    heard.push_back(value.type == kKrExecValueTypeDouble ? value.real : -1);
  }

  KrWatchedVariable watch = {};
  std::vector<double> heard;
};

// add, put and the repeat counter change a number in place, and put adds
// text in place, and a watch still hears each change.
TEST_F(MathNodesTest, AWatchedGlobalIsHeardForEveryChangeInPlace) {
  WatchingDebugger debugger;
  KrAutoValue<__KrName> name;
  ASSERT_TRUE(KrNameCreateWithNativeChars("gWatched", 8, name.out()));
  debugger.watch.variable = name.get();
  KrTheVariableDebugger = &debugger;
  const std::string value = run("global gWatched\n"
                                " put 1 + 1 into gWatched\n"
                                " add 3 to gWatched\n"
                                " repeat with gWatched = 1 to 2\n"
                                " end repeat\n"
                                " multiply gWatched by 4\n"
                                " put \"!\" after gWatched\n"
                                " return gWatched");
  KrTheVariableDebugger = KrScriptNoVariableDebugger();
  EXPECT_EQ(value, "8!");
  // The text is heard as the text it is, not a number.
  EXPECT_EQ(debugger.heard, (std::vector<double>{2, 5, 0, 1, 2, 8, -1}));
}

// add i to tSum, with both a handler's locals, is run on the two numbers
// where the locals hold them; whatever else they hold, or an overflow, goes
// the general way, and every outcome is what the same lines give globals.
TEST_F(MathNodesTest, TheLocalsFormGivesWhatGlobalsGive) {
  const Case kCases[] = {
      {"put 1 + 1 into v\n put 3 + 0 into w\n add w to v\n return v", "5"},
      {"put 1 + 1 into v\n add 0.5 to v\n return v", "2.5"},
      {"put 1 + 1 into v\n put \"3\" into w\n add w to v\n return v", "5"},
      {"put \"2\" into v\n put 3 + 0 into w\n add w to v\n return v", "5"},
      {"put 10 + 0 into v\n put 3 + 0 into w\n subtract w from v\n return v", "7"},
      {"put 3 + 0 into v\n multiply v by v\n return v", "9"},
      {"put 7 + 0 into v\n put 2 + 0 into w\n divide v by w\n return v", "3.5"},
      {"put 1 + 1 into v\n put \"x\" into w\n add w to v", "error: 10"},
      {"put 1 + 0 into v\n put 0 + 0 into w\n divide v by w\n return v", "error: 153 "},
      {"put 1e300 * 1e8 into v\n add v to v", "error: 152 "},
      {"put 1 into w[1]\n put 1 + 1 into v\n add w to v", "error: 12"},
  };
  for (const Case &test : kCases) {
    for (const char *start : {"", "global v, w\n put empty into v\n put empty into w\n"}) {
      SCOPED_TRACE(std::string(start) + test.script);
      expectCodes(std::string(start) + test.script, test.expected);
    }
  }
}

// put v + w into v, over a handler's locals, is computed on the two numbers
// where the locals hold them; text, empty, an array, an overflow or a sign
// go the general way, and every outcome is what the same lines give globals.
TEST_F(MathNodesTest, ThePutOfLocalsFormGivesWhatGlobalsGive) {
  const Case kCases[] = {
      {"put 1 + 1 into v\n put 3 + 0 into w\n put v + w into v\n return v", "5"},
      {"put 1 + 1 into v\n put v + 0.5 into v\n return v", "2.5"},
      {"put \"2\" into v\n put 3 + 0 into w\n put v + w into v\n return v", "5"},
      {"put 1 + 1 into v\n put \" 3 \" into w\n put v + w into v\n return v", "5"},
      {"put empty into v\n put 3 + 0 into w\n put v + w into v\n return v", "3"},
      {"put 10 + 0 into v\n put 4 + 0 into w\n put v - w into w\n put w * w into v\n put v / w into v\n return v",
       "6"},
      {"put \"x\" into v\n put 3 + 0 into w\n put w + w into v\n return v", "6"},
      {"put 2 + 0 into v\n put -v into v\n return v", "-2"},
      {"put 1 + 1 into v\n put \"x\" into w\n put v + w into v", "error: "},
      {"put 1 + 0 into v\n put 0 + 0 into w\n put v / w into v", "error: "},
      {"put 1e300 * 1e8 into v\n put v + v into v", "error: "},
      {"put 1 into w[1]\n put 1 + 1 into v\n put w + v into v\n return v[1]", "3"},
  };
  for (const Case &test : kCases) {
    std::vector<std::string> got;
    for (const char *start : {"", "global v, w\n put empty into v\n put empty into w\n"}) {
      SCOPED_TRACE(std::string(start) + test.script);
      got.push_back(codes(std::string(start) + test.script));
      EXPECT_EQ(got.back().substr(0, strlen(test.expected)), test.expected);
    }
    EXPECT_EQ(got[0], got[1]) << test.script;
  }
}

// A failure of the loop's put form, once the locals stop holding numbers,
// is reported at its own line, as is any error the body raises later.
TEST_F(MathNodesTest, AnErrorInsideTheLoopReportsItsLine) {
  const Case kCases[] = {
      {"put 0 into tSum\n repeat with i = 1 to 5\n put tSum + i into tSum\n if i = 2 then put \"x\" into tSum\n"
       " end repeat",
       ",4,"},
      {"put 0 into tSum\n repeat with i = 1 to 5\n add i to tSum\n if i = 3 then put tSum / 0 into tSum\n"
       " end repeat",
       ",5,"},
  };
  for (const Case &test : kCases) {
    const std::string got = run(test.script);
    ASSERT_EQ(got.rfind("error: ", 0), 0u) << got;
    const std::string first = got.substr(7, got.find('\n', 7) - 7);
    EXPECT_NE(first.find(test.expected), std::string::npos) << test.script << "\n  gave " << got;
  }
}

// Answers the abort key pressed from its fourth look on.
class AbortingScreen final : public KrScreen {
 public:
  bool checkAbortKey() override { return ++looks > 3; }
  int looks = 0;
};

// The abort key stops a long loop of either of the loop's own forms at the
// repeat's line, soon after it is pressed.
TEST_F(MathNodesTest, TheAbortKeyStopsALongLoop) {
  for (const char *body : {" add i to tSum\n", " put tSum + i into tSum\n", " add 1 to tSum\n"}) {
    AbortingScreen screen;
    KrTheScreen = &screen;
    const std::string got =
        codes(std::string("put 0 into tSum\n repeat with i = 1 to 100000000\n") + body + " end repeat\n return tSum");
    KrTheScreen = KrHeadlessScreenGet();
    EXPECT_EQ(got.substr(0, 10), "error: 488") << body << " gave " << got;
    EXPECT_EQ(screen.looks, 4) << body;
  }
}

// The loop's counter is read and stored in place while it holds a number;
// a body that gives it text, or steps it on, is followed from there.
TEST_F(MathNodesTest, ALoopCounterTheBodyChangesIsReadBack) {
  const Case kCases[] = {
      {"repeat with i = 1 to 5\n if i = 2 then put \"4\" into i\n put i after s\n end repeat\n return s & \":\" & i",
       "145:5"},
      {"repeat with i = 1 to 6\n add 1 to i\n put i after s\n end repeat\n return s & \":\" & i", "246:6"},
      {"repeat with i = 3 down to 1\n put i after s\n end repeat\n return s & \":\" & i", "321:1"},
      {"repeat with i = 1 to 10 step 3\n put i after s\n end repeat\n return s & \":\" & i", "14710:10"},
      {"repeat with i = 5 to 1 step -2\n put i after s\n end repeat\n return s & \":\" & i", "531:1"},
      {"repeat with i = 1 to 2\n put \"x\" into i\n end repeat", "error: "},
  };
  for (const Case &test : kCases) expectCodes(test.script, test.expected);
}

std::vector<std::vector<double>> MathNodesTest::heardOfTheLoopsLocals(const char *lines) {
  WatchingDebugger debugger;
  KrTheVariableDebugger = &debugger;
  std::vector<std::vector<double>> heard;
  for (const char *watched : {"tSum", "i"}) {
    KrAutoValue<__KrName> name;
    EXPECT_TRUE(KrNameCreateWithNativeChars(watched, uint32_t(strlen(watched)), name.out()));
    debugger.watch.variable = name.get();
    debugger.watch.namesObject = true;
    debugger.heard.clear();
    EXPECT_EQ(run(lines), "6");
    heard.push_back(debugger.heard);
  }
  KrTheVariableDebugger = KrScriptNoVariableDebugger();
  return heard;
}

// The loop's own forms still tell a watch of a handler's local each change.
TEST_F(MathNodesTest, AWatchedLocalIsHeardFromTheLoopsForms) {
  const auto heard =
      heardOfTheLoopsLocals("put 0 into tSum\n repeat with i = 1 to 3\n add i to tSum\n end repeat\n return tSum");
  // The 0 written in the script is stored as its text; the first add reads
  // it the general way, and the rest in place.
  EXPECT_EQ(heard[0], (std::vector<double>{-1, 1, 3, 6}));
  EXPECT_EQ(heard[1], (std::vector<double>{0, 1, 2, 3}));
}

// put tSum + i into tSum tells a watch of either local each change.
TEST_F(MathNodesTest, AWatchedLocalIsHeardFromThePutForm) {
  const auto heard = heardOfTheLoopsLocals(
      "put 0 into tSum\n repeat with i = 1 to 3\n put tSum + i into tSum\n end repeat\n return tSum");
  EXPECT_EQ(heard[0], (std::vector<double>{-1, 1, 3, 6}));
  EXPECT_EQ(heard[1], (std::vector<double>{0, 1, 2, 3}));
}

// Every kind of variable takes the result: a parameter, it, a global and a
// script-local.
TEST_F(MathNodesTest, ArithmeticCommandsStoreIntoEveryKindOfVariable) {
  ASSERT_TRUE(compile("local sTotal\n"
                      "function twice n\n"
                      "  multiply n by 2\n"
                      "  return n\n"
                      "end twice\n"
                      "function kinds\n"
                      "  global gTotal\n"
                      "  put 1 into gTotal\n"
                      "  add 2 to gTotal\n"
                      "  put 5 into sTotal\n"
                      "  subtract 1 from sTotal\n"
                      "  get 10\n"
                      "  divide it by 4\n"
                      "  return gTotal & \",\" & sTotal & \",\" & it\n"
                      "end kinds"))
      << parseErrors();
  EXPECT_EQ(value("twice", {"21"}), "42");
  EXPECT_EQ(value("kinds"), "3,4,2.5");
}

// A failing command leaves its destination as it was.
TEST_F(MathNodesTest, AFailedCommandLeavesTheDestination) {
  ASSERT_TRUE(compile("function f\n"
                      "  put 1 into v[1]\n"
                      "  put \"x\" into v[2]\n"
                      "  try\n"
                      "    multiply v by 2\n"
                      "  catch e\n"
                      "  end try\n"
                      "  put 5 into w\n"
                      "  try\n"
                      "    divide w by 0\n"
                      "  catch e\n"
                      "  end try\n"
                      "  return v[1] & v[2] & w\n"
                      "end f"))
      << parseErrors();
  EXPECT_EQ(value("f"), "1x5");
}

}  // namespace
