// Running handlers read from script text: parameters and locals, every
// control structure with its statuses, handlers calling handlers, and the
// errors that no handler catches, with their numbers, lines and columns.
#include "engine/script/debug.h"
#include "engine/runtime/display.h"
#include "engine/runtime/program.h"
#include "engine/script/tests/handler-fixture.h"

namespace {

class HandlerExecTest : public KrHandlerTest {};

struct Case {
  const char *script;  // defines the function f
  std::vector<const char *> arguments;
  const char *value;
};

const Case kCases[] = {
    // Parameters and locals.
    {"function f a, b\n  log\n  return a & \"/\" & b & \"/\" & msg\nend f", {"1"}, "1//1:f,1,"},
    {"function f a\n  log\n  return msg\nend f", {"1", "2", "3"}, "3:f,1,2,3,"},
    {"function f\n  return undeclared\nend f", {}, "undeclared"},
    {"function f\n  put 5 into x\n  return x\nend f", {}, "5"},
    // A local declared without a value holds its own name until assigned.
    {"function f\n  local x\n  return \"[\" & x & \"]\"\nend f", {}, "[x]"},
    {"function f\n  local x, y = 2\n  put y after x\n  return x & y\nend f", {}, "22"},
    {"function f it\n  get 7\n  return it\nend f", {"1"}, "7"},
    {"function f\n  constant k = 3\n  return k\nend f", {}, "3"},
    {"local sCount = 4\nfunction f\n  put sCount + 1 into sCount\n  return sCount\nend f", {}, "5"},
    // if.
    {"function f a\n  if a then return \"yes\" else return \"no\"\nend f", {"true"}, "yes"},
    {"function f a\n  if a then return \"yes\" else return \"no\"\nend f", {"false"}, "no"},
    {"function f a\n  if a then put 1 into r\n  put 2 after r\n  return r\nend f", {"false"}, "2"},
    {"function f a\n  if a is 1 then\n    return 1\n  else if a is 2 then\n    return 2\n  else\n"
     "    return 3\n  end if\nend f",
     {"2"},
     "2"},
    {"function f a\n  if a\n  then put 1 into r\n  else put 2 into r\n  return r\nend f", {"true"}, "1"},
    // Conditions comparing numbers at hand, within the tolerance, and others
    // evaluated in full.
    {"function f\n  put 0.1 + 0.2 into x\n  if x = 0.3 then put \"=\" into r\n  if x <> 0.3 then put \"!\" after r\n"
     "  if x <= 0.3 then put \"<=\" after r\n  if x < 0.3 then put \"<\" after r\n"
     "  if 1 > x then put \">\" after r else put \"?\" after r\n  if x >= 1 then put \"?\" after r else put \".\" after r\n"
     "  return r\nend f",
     {},
     "=<=>."},
    {"function f\n  put \"abc\" into t\n  put 10 into n\n  if t < \"b\" then put \"t\" into r\n"
     "  if \"10\" > 9 then put \"s\" after r\n  if n = \"1e1\" then put \"n\" after r\n  if n is 10 then put \"i\" after r\n"
     "  return r\nend f",
     {},
     "tsni"},
    {"function f a\n  if a < 1 then\n    put \"small\" into r\n    put \"!\" after r\n  else\n    put \"big\" into r\n  end if\n"
     "  return r\nend f",
     {"0"},
     "small!"},
    // repeat.
    {"function f\n  repeat 3 times and more words\n    put \"x\" after r\n  end repeat\n  return r\nend f",
     {},
     "xxx"},
    {"function f\n  repeat for 0 times\n    put \"x\" after r\n  end repeat\n  return \"[\" & r & \"]\"\nend f",
     {},
     "[r]"},
    {"function f\n  repeat \"abc\"\n    put \"x\" after r\n  end repeat\n  return \"[\" & r & \"]\"\nend f",
     {},
     "[r]"},
    {"function f\n  repeat\n    put \"x\" after r\n    if r is \"xxxx\" then exit repeat\n  end repeat\n"
     "  return r\nend f",
     {},
     "xxxx"},
    {"function f\n  put 0 into i\n  repeat while i < 3\n    put i + 1 into i\n  end repeat\n  return i\nend f",
     {},
     "3"},
    {"function f\n  put 5 into i\n  repeat until i > 3\n    put 0 into i\n  end repeat\n  return i\nend f",
     {},
     "5"},
    {"function f\n  repeat with i = 1 to 10 step 2\n    put i & \" \" after r\n  end repeat\n  return r & i\nend f",
     {},
     "1 3 5 7 9 11 11"},
    {"function f\n  repeat with i = 10 down to 1\n    put i & \" \" after r\n  end repeat\n  return r & i\nend f",
     {},
     "10 9 8 7 6 5 4 3 2 1 1"},
    {"function f\n  repeat with i = 5 to 3\n    put \"x\" after r\n  end repeat\n  return r & i\nend f", {}, "r4"},
    {"function f\n  repeat with i = 1 to 5\n    if i is 2 then next repeat\n    put i after r\n  end repeat\n"
     "  return r\nend f",
     {},
     "1345"},
    {"function f\n  repeat for each word w in \"alpha beta  gamma\"\n    put \"<\" & w & \">\" after r\n"
     "  end repeat\n  return r & w\nend f",
     {},
     "<alpha><beta><gamma>gamma"},
    {"function f\n  repeat for each item w in \"a,b,,c\"\n    put w & \";\" after r\n  end repeat\n  return r\nend f",
     {},
     "a;b;;c;"},
    {"function f\n  repeat for each line w in \"\"\n    put \"x\" after r\n  end repeat\n"
     "  return \"[\" & r & w & \"]\"\nend f",
     {},
     "[r]"},
    {"function f\n  repeat for each char c in \"abc\"\n    put c before r\n  end repeat\n  return r\nend f", {}, "cba"},
    {"function f\n  put \"x\" into a[3]\n  put \"y\" into a[1]\n  put \"z\" into a[2]\n"
     "  repeat for each element e in a\n    put e after r\n  end repeat\n  return r\nend f",
     {},
     "yzx"},
    {"function f\n  repeat for each byte b in \"hi\"\n    put b & \".\" after r\n  end repeat\n  return r\nend f",
     {},
     "h.i."},
    // switch.
    {"function f a\n  switch a\n  case 1\n    put \"one\" after r\n  case 2\n    put \"two\" after r\n"
     "    break\n  case 3\n    put \"three\" after r\n  end switch\n  return r\nend f",
     {"1"},
     "onetwo"},
    {"function f a\n  switch\n  case a > 5\n    return \"big\"\n  case a > 1\n    return \"middle\"\n"
     "  end switch\n  return \"small\"\nend f",
     {"3"},
     "middle"},
    {"function f a\n  switch a\n  default\n    put \"d\" after r\n  case 1\n    put \"one\" after r\n"
     "  end switch\n  return r\nend f",
     {"9"},
     "done"},
    {"function f\n  repeat 3\n    put \"x\" after r\n    switch r\n    case \"xx\"\n      exit repeat\n"
     "    end switch\n  end repeat\n  return r\nend f",
     {},
     "xx"},
    {"function f\n  switch 1\n  case 1\n    repeat 5\n      put \"x\" after r\n      break\n    end repeat\n"
     "    put \"after\" after r\n  end switch\n  return r\nend f",
     {},
     "x"},
    // try, throw.
    {"function f\n  try\n    throw \"oops\"\n  catch e\n    return \"caught \" & e\n  end try\nend f", {}, "caught oops"},
    {"function f\n  try\n    put \"a\" after r\n  finally\n    put \"b\" after r\n  end try\n  return r\nend f", {}, "ab"},
    {"function f\n  try\n    throw \"x\"\n  finally\n    put \"f\" after r\n  catch e\n    put e after r\n"
     "  end try\n  return r\nend f",
     {},
     "xf"},
    {"function f\n  repeat 2\n    try\n      put \"t\" after r\n      next repeat\n    finally\n"
     "      put \"f\" after r\n    end try\n    put \"never\" after r\n  end repeat\n  return r\nend f",
     {},
     "tftf"},
    {"function f\n  try\n  finally\n    put \"f\" after r\n  end try\n  return \"[\" & r & \"]\"\nend f", {}, "[r]"},
    // Arithmetic on numbers at hand, put, passed and returned, and a result
    // too large that stops the put with the operator's error.
    {"function f a\n  put a + 0 into x\n  put x - 1 into y\n  put -y into z\n  return g(x * 2, y / 4) & z & (x div 2)\nend f\n"
     "function g p, q\n  return p & \",\" & q & \",\"\nend g",
     {"5"},
     "10,1,-42"},
    {"function f\n  put 1e308 into x\n  put x * 10 into y\n  return y\nend f", {},
     "error: 152,3,9\n300,3,3\n241,3,3,f\n219,0,0,f"},
    // Calls of other handlers.
    {"function f a\n  if a < 2 then return 1\n  return a * f(a - 1)\nend f", {"5"}, "120"},
    {"function f\n  put 1 into x\n  g x\n  return x & it\nend f\non g @y\n  put 2 into y\n  return 3 for value\nend g",
     {},
     "23"},
    {"function f\n  put 1 into x\n  g x\n  return x\nend f\non g y\n  put 2 into y\nend g", {}, "1"},
    // A by-value parameter is a variable of its own, whoever reads it.
    {"function f\n  put 1 + 1 into x\n  return g(x) & x\nend f\nfunction g y\n  put y + 3 into y\n  return y\nend g",
     {},
     "52"},
    // Variables passed by reference, as few as a call mostly has and more.
    {"function f\n  put 1 into a\n  put 2 into b\n  put 3 into c\n  put 4 into d\n  put 5 into e\n"
     "  g a, b, c, d\n  h a, b, c, d, e\n  return a & b & c & d & e\nend f\n"
     "on g @p, @q, @r, @s\n  put p + 10 into p\n  put q + 10 into q\n  put r + 10 into r\n"
     "  put s + 10 into s\nend g\n"
     "on h @p, @q, @r, @s, @t\n  g p, q, r, s\n  put t + 10 into t\nend h",
     {},
     "2122232415"},
    {"function f\n  return g(2)\nend f\nfunction g y\n  h y\n  return y + 1\nend g\non h @z\n"
     "  put z * 10 into z\nend h",
     {},
     "21"},
    {"function f\n  return g() & g(7)\nend f\nfunction g y\n  put y + 4 into y\n  return y < 5 and y > 3\nend g",
     {},
     "truefalse"},
    {"function f\n  return h(1,) & h() & h(\"a\", \"b\")\nend f\nfunction h\n  log\n  return msg\nend h", {},
     "2:h,1,,0:h,2:h,a,b,"},
    {"function f\n  return p(4)\nend f\nprivate function p x\n  return x * x\nend p", {}, "16"},
    // Returned arithmetic on operands that must be evaluated: calls, a
    // text reading as a number, an array.
    {"function f\n  return g(2) + g(3)\nend f\nfunction g y\n  return y * 10\nend g", {}, "50"},
    {"function f\n  return g(\" 4\") - 1\nend f\nfunction g y\n  return y & \"\"\nend g", {}, "3"},
    {"function f\n  put 2 into a[1]\n  put h(a) into b\n  return b[1]\nend f\nfunction h x\n  return x * 3\nend h", {},
     "6"},
    // A returned text keeps its own form, a returned number is a number to
    // the caller, and a text that reads as a number works as one.
    {"function f\n  return g(\"01\") & \",\" & g(1.50) & \",\" & g(1.50 + 0) & \",\" & (g(2) + 1) & \",\" & "
     "(g(\" 4\") * 2)\nend f\nfunction g y\n  return y\nend g",
     {},
     "01,1.50,1.5,3,8"},
    // Arguments computed into slots: fewer than the parameters leave the rest
    // empty, more are still there for the handler's params.
    {"function f\n  return g(3 - 1) & \"|\" & g(3 - 2, 2 + 2, 9 - 3)\nend f\nfunction g a, b\n  log\n"
     "  return a & \"/\" & b & \"/\" & msg\nend g",
     {},
     "2//1:g,2,|1/4/3:g,1,4,6,"},
    {"function f\n  g\n  return \"after\"\nend f\non g\n  exit g\n  return \"never\"\nend g", {}, "after"},
    {"function f\n  return g()\nend f\nfunction g\n  return \"e\" for error\nend g", {}, ""},
    // A chunk of a variable is a value, which a reference parameter cannot take.
    {"function f\n  put \"a,b,c\" into t\n  g item 2 of t\n  put it after r\n  g char 1 to 3 of t\n"
     "  return r & it & h(item 1 to -2 of t) & t\nend f\non g y\n  put \"<\" & y & \">\" into y\n"
     "  return y for value\nend g\nfunction h y\n  return y\nend h",
     {},
     "<b><a,b>a,ba,b,c"},
    {"function f\n  put \"a,b\" into t\n  g item 2 of t\nend f\non g @y\nend g", {},
     "error: 242,4,1,g\n573,3,3,g\n241,3,3,f\n219,0,0,f"},
};

TEST_F(HandlerExecTest, HandlersRunTheirControlStructures) {
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.script);
    KrExecErrors->clear();
    ASSERT_TRUE(compile(test.script)) << parseErrors();
    EXPECT_EQ(value("f", test.arguments), test.value);
  }
}

TEST_F(HandlerExecTest, ARecursiveHandlerKeepsEachActivationsVariables) {
  ASSERT_TRUE(compile(
      "function f n\n  local mine\n  put n into mine\n  if n > 0 then get f(n - 1)\n"
      "  return mine & \",\" & it\nend f"));
  EXPECT_EQ(value("f", {"3"}), "3,2,1,0,");
}

// What a handler leaves in the result, whatever the result held before the
// call: the number or text a return gave, or empty when the body ends, stops
// or fails without one, whichever way its first if went. The caller reads
// the result of its call of c after g has set it.
TEST_F(HandlerExecTest, AHandlerLeavesTheResultItsReturnSetOrEmpty) {
  const char kCaller[] =
      "function f a\n  put g() into x\n  try\n    put c(a) into r\n  catch e\n    put \"error\" into r\n"
      "  end try\n  put g() into x\n  try\n    put \"[\" & c(0 + a) & \"]\" after r\n  catch e\n"
      "    put \"[error]\" after r\n  end try\n  return r\nend f\n"
      "function g\n  return \"stale\"\nend g\n";
  struct ResultCase {
    const char *script;  // defines the function c
    const char *argument;
    const char *value;  // both calls of c, by a text and then by a number
  };
  const ResultCase kResultCases[] = {
      {"function c a\n  if a < 2 then return a\n  return a * 2\nend c", "1", "1[1]"},
      {"function c a\n  if a < 2 then return a\n  return a * 2\nend c", "5", "10[10]"},
      {"function c a\n  if a < 2 then return a\nend c", "5", "[]"},
      {"function c a\n  if a < 2 then return a\n  if a < 3 then return a & \"!\"\nend c", "2", "2![2!]"},
      {"function c a\n  if a < 2 then put a into x\nend c", "1", "[]"},
      {"function c a\n  if a < 2 then return a + 0.5 else return \"b\"\nend c", "1", "1.5[1.5]"},
      {"function c a\n  if a < 2 then exit c\n  return a\nend c", "1", "[]"},
      {"function c a\n  if a > 2 then return a\n  put 1e308 * 10 into x\nend c", "1", "error[error]"},
      {"function c a\n  if a < 2 then return a\n  return b\nend c", "7", "b[b]"},
  };
  for (const ResultCase &test : kResultCases) {
    SCOPED_TRACE(std::string(test.script) + " / " + test.argument);
    KrExecErrors->clear();
    ASSERT_TRUE(compile((std::string(kCaller) + test.script).c_str())) << parseErrors();
    EXPECT_EQ(value("f", {test.argument}), test.value);
  }
}

// Each depth of recursion keeps its records for the next activation at that
// depth: none sees what an earlier one bound, whatever the count of its
// arguments (more than the parameters, fewer, more than before), and a
// by-reference parameter reaches its caller's variable at every depth.
TEST_F(HandlerExecTest, ActivationsAtEveryDepthStartFromNothing) {
  ASSERT_TRUE(compile(
      "function f n, a, b, c, d, e\n"
      "  local mine\n"
      "  log\n"
      "  put msg & \"/\" & a & e into mine\n"
      "  if n > 0 then get f(n - 1, \"x\", , \"y\")\n"
      "  return mine & \"|\" & it\n"
      "end f\n"
      "function total n\n"
      "  put 0 into acc\n"
      "  addUp acc, n\n"
      "  return acc\n"
      "end total\n"
      "on addUp @acc, n\n"
      "  put acc + n into acc\n"
      "  if n > 0 then addUp acc, n - 1\n"
      "end addUp")) << parseErrors();
  EXPECT_EQ(value("f", {"2", "p", "q", "r", "s", "t", "u", "v"}),
            "8:f,2,p,q,r,s,t,u,v,/pt|4:f,1,x,,y,/x|4:f,0,x,,y,/x|");
  EXPECT_EQ(value("f", {"1"}), "1:f,1,/|4:f,0,x,,y,/x|");
  EXPECT_EQ(value("f", {"3", "a", "b", "c", "d", "e", "f", "g", "h", "i"}),
            "10:f,3,a,b,c,d,e,f,g,h,i,/ae|4:f,2,x,,y,/x|4:f,1,x,,y,/x|4:f,0,x,,y,/x|");
  EXPECT_EQ(value("total", {"4"}), "10");
  EXPECT_EQ(value("total", {"2"}), "3");
}

TEST_F(HandlerExecTest, UncaughtErrorsAreRecordedWithNumberLineAndColumn) {
  struct ErrorCase {
    const char *script;
    const char *errors;
  };
  const ErrorCase kErrorCases[] = {
      // A command no handler takes: 573 at the call, 241 for the handler; the
  // test's own call of f adds 219 at line 0.
      {"function f\n  nowhere 1\nend f", "573,2,3,nowhere\n241,2,3,f\n219,0,0,f"},
      // Each control structure left adds its own line.
      {"function f\n  repeat 2\n    if true then\n      nowhere\n    end if\n  end repeat\nend f",
       "573,4,7,nowhere\n253,4,7\n490,3,5\n241,2,3,f\n219,0,0,f"},
      {"function f\n  exit repeat\nend f", "241,2,3,f\n219,0,0,f"},
      {"function f\n  return g()\nend f\nfunction g\n  nowhere\nend g",
       "573,5,3,nowhere\n241,5,3,g\n219,2,10,g\n511,2,10\n241,2,3,f\n219,0,0,f"},
      {"function f\n  g\nend f\non g x\n  pass g\nend g", "573,2,3,g\n241,2,3,f\n219,0,0,f"},
      {"function f\n  g\nend f\non g @x\nend g", "242,3,1,g\n573,2,3,g\n241,2,3,f\n219,0,0,f"},
      // An argument that is a value, not a variable, for a parameter by
      // reference.
      {"function f\n  g 1 + 1\nend f\non g @x\nend g", "242,3,1,g\n573,2,3,g\n241,2,3,f\n219,0,0,f"},
      {"function f\n  return g(1 + 1)\nend f\nfunction g @x\nend g",
       "242,3,1,g\n219,2,10,g\n511,2,10\n241,2,3,f\n219,0,0,f"},
      // An error two calls down, inside an argument of arithmetic: each
      // level adds the line and column of its call.
      {"function f\n  return 1 + g(2 - 1)\nend f\nfunction g n\n  if n < 2 then return h(n - 1)\n  return n\n"
       "end g\nfunction h n\n  put n into x\n  nowhere x\nend h",
       "573,10,3,nowhere\n241,10,3,h\n219,5,24,h\n511,5,24\n253,5,17\n241,5,3,g\n219,2,14,g\n395,2,12\n511,2,14\n"
       "241,2,3,f\n219,0,0,f"},
      // Returned arithmetic on an evaluated operand that is no number.
      {"function f\n  return g() + 1\nend f\nfunction g\n  return \"abc\"\nend g",
       "394,2,14\n511,2,10\n241,2,3,f\n219,0,0,f"},
      // The same return in the part of an if decided on two numbers.
      {"function f\n  if 1 < 2 then return g() + 1\nend f\nfunction g\n  return \"abc\"\nend g",
       "394,2,28\n511,2,24\n253,2,17\n241,2,3,f\n219,0,0,f"},
      // A thrown text freezes the list: no level adds to it.
      {"function f\n  throw \"mine\"\nend f", "mine"},
  };
  for (const ErrorCase &test : kErrorCases) {
    SCOPED_TRACE(test.script);
    KrExecErrors->clear();
    ASSERT_TRUE(compile(test.script)) << parseErrors();
    EXPECT_EQ(call("f", {}, true), kKrExecStatusError);
    EXPECT_EQ(execErrors(), test.errors);
  }
}

TEST_F(HandlerExecTest, ACaughtErrorGivesTheTraceUpToTheTry) {
  ASSERT_TRUE(compile(
      "function f\n  try\n    if true then\n      nowhere\n    end if\n  catch e\n    return e\n  end try\nend f"));
  EXPECT_EQ(value("f"), "573,4,7,nowhere\n253,4,7");
  EXPECT_EQ(execErrors(), "");
  // Pass in the catch list throws the caught text on.
  ASSERT_TRUE(compile("function f\n  try\n    throw \"t\"\n  catch e\n    pass f\n  end try\nend f"));
  EXPECT_EQ(call("f", {}, true), kKrExecStatusError);
  EXPECT_EQ(execErrors(), "t\n603,2,3\n241,2,3,f\n219,0,0,f");
}

TEST_F(HandlerExecTest, PropertyHandlersBindTheKeyOnlyWhenTheyDeclareIt) {
  ASSERT_TRUE(compile(
      "setprop plain pValue\n  return pValue\nend plain\nsetprop keyed[pKey] pValue\n"
      "  return pKey & \"=\" & pValue\nend keyed"));
  KrScriptHandler *handler;
  KrAutoValue<__KrName> name;
  for (const char *which : {"plain", "keyed"}) {
    ASSERT_TRUE(KrNameCreateWithNativeChars(which, uint32_t(strlen(which)), name.out()));
    ASSERT_TRUE(m_list->findHandler(kKrScriptHandlerKindSetprop, name.get(), handler));
    KrParameter key, new_value;
    KrAutoValue<__KrString> text(KrTestString("k"));
    key.setValue(text.get());
    text.reset(KrTestString("v"));
    new_value.setValue(text.get());
    key.setNext(&new_value);
    KrExecContext context(KrTestObjectOf(m_list), m_list, handler);
    EXPECT_EQ(handler->exec(context, &key), kKrExecStatusNormal);
    key.setNext(nullptr);
    EXPECT_EQ(result(), std::string(which) == "plain" ? "v" : "k=v");
  }
}

TEST_F(HandlerExecTest, ExitToTopStopsEveryHandlerButAFunctionCallStillRuns) {
  ASSERT_TRUE(compile(
      "on f\n  put \"a\" into msg\n  g\n  put \"never\" into msg\nend f\n"
      "on g\n  exit to top\nend g\nfunction h\n  return \"ran\"\nend h"));
  EXPECT_EQ(call("f", {}, false), kKrExecStatusNormal);
  KrAutoValue<__KrString> text;
  KrExecContext context(nullptr, nullptr, nullptr);
  ASSERT_TRUE(context.convertToString(KrMessageBoxVariable->getValue(), text.out()));
  EXPECT_EQ(KrTestText(text.get()), "a");
  EXPECT_EQ(KrExitAllRequested, 1);
  EXPECT_EQ(value("h"), "ran");
  EXPECT_EQ(KrExitAllRequested, 0);
}

TEST_F(HandlerExecTest, DeepRecursionStopsWithError2AndCallsPastTheContextStackStillRun) {
  ASSERT_TRUE(compile(
      "function countdown n\n  if n is 0 then return 0\n  return countdown(n - 1) + 1\nend countdown\n"
      "function endless n\n  return endless(n + 1)\nend endless"));
  char base;
  void *const saved_base = KrStackBase;
  const uint32_t saved_limit = KrRecursionLimit;
  KrSetStackBase(&base);
  // Room for 120 levels even with a sanitizer's larger frames.
  KrSetRecursionLimit(2000000);
  EXPECT_EQ(value("countdown", {"120"}), "120");
  EXPECT_EQ(KrExecutionContextCount, 0);
  KrSetRecursionLimit(400000);
  EXPECT_EQ(call("endless", {"1"}, true), kKrExecStatusError);
  const std::string trace = execErrors();
  // The guard's error at the innermost handler, then each level's lines.
  EXPECT_EQ(trace.substr(0, 6), "2,0,0\n") << trace.substr(0, 200);
  EXPECT_EQ(trace.substr(6, 50), "219,6,10,endless\n511,6,10\n241,6,3,endless\n219,6,10");
  EXPECT_EQ(KrExecutionContextCount, 0);
  KrSetStackBase(saved_base);
  KrSetRecursionLimit(saved_limit);
}

// Answers the abort key pressed from its fourth look on.
class AbortingScreen final : public KrScreen {
 public:
  bool checkAbortKey() override { return ++looks > 3; }
  int looks = 0;
};

// Calls share their looks at the abort key, and a recursion that never
// ends, with no loop in it to look, still stops at a call a few calls after
// the key is pressed, long before the recursion guard would stop it.
TEST_F(HandlerExecTest, TheAbortKeyStopsARunawayRecursionAtACall) {
  ASSERT_TRUE(compile("function endless n\n  return endless(n + 1)\nend endless"));
  char base;
  void *const saved_base = KrStackBase;
  const uint32_t saved_limit = KrRecursionLimit;
  KrSetStackBase(&base);
  KrSetRecursionLimit(4000000);
  KrScreen *const saved_screen = KrTheScreen.get();
  AbortingScreen screen;
  KrTheScreen = &screen;
  EXPECT_EQ(call("endless", {"1"}, true), kKrExecStatusError);
  KrTheScreen = saved_screen;
  KrSetStackBase(saved_base);
  KrSetRecursionLimit(saved_limit);
  const std::string trace = execErrors();
  EXPECT_EQ(trace.substr(0, 9), "240,2,10\n") << trace.substr(0, 200);
  EXPECT_EQ(screen.looks, 4);
  EXPECT_EQ(KrExecutionContextCount, 0);
}

// Follows the scripts: the lines it was asked about and the errors it was
// told of, taking the first error for another try.
class TracingDebugger final : public KrExecDebugger {
 public:
  TracingDebugger() { setActive(true); }
  bool reportError(KrExecContext &, uint16_t line, uint16_t column, uint16_t code) override {
    reports += std::to_string(code) + "@" + std::to_string(line) + ":" + std::to_string(column) + ";";
    return retries-- > 0;
  }
  void checkLine(KrExecContext &, uint16_t line, uint16_t) override { lines += std::to_string(line) + ","; }
  int retries = 1;
  std::string reports;
  std::string lines;
};

TEST_F(HandlerExecTest, TheDebuggerSeesEveryLineAndMayRunAFailedStatementAgain) {
  TracingDebugger debugger;
  KrTheExecDebugger = &debugger;
  ASSERT_TRUE(compile("function f\n  put 1 into x\n  nowhere\nend f"));
  EXPECT_EQ(call("f", {}, true), kKrExecStatusError);
  EXPECT_EQ(debugger.lines, "1,2,3,");
  EXPECT_EQ(debugger.reports, "241@3:3;241@3:3;");
  EXPECT_EQ(execErrors(), "573,3,3,nowhere\n573,3,3,nowhere\n241,3,3,f\n219,0,0,f");

  // Errors inside a try are the try's to take.
  debugger = TracingDebugger{};
  KrExecErrors->clear();
  ASSERT_TRUE(compile("function f\n  try\n    nowhere\n  catch e\n  end try\n  return \"ok\"\nend f"));
  EXPECT_EQ(value("f"), "ok");
  EXPECT_EQ(debugger.reports, "");
  EXPECT_EQ(debugger.lines, "1,2,3,6,7,");

  // A return ending the function, in an if's part and in the body, is a
  // line of its own; one that fails is offered again.
  debugger = TracingDebugger{};
  KrExecErrors->clear();
  ASSERT_TRUE(compile("function f n\n  if n < 2 then return n\n  return n + g()\nend f\n"
                      "function g\n  return \"abc\"\nend g"));
  EXPECT_EQ(value("f", {"1"}), "1");
  EXPECT_EQ(debugger.lines, "1,2,2,4,");
  debugger = TracingDebugger{};
  EXPECT_EQ(call("f", {"2"}, true), kKrExecStatusError);
  EXPECT_EQ(debugger.lines, "1,2,3,5,6,7,5,6,7,");
  EXPECT_EQ(debugger.reports, "241@3:3;241@3:3;");
  KrTheExecDebugger = KrScriptNoExecDebugger();
}

// "do" here declares the local "late" (starting as "v") in the running
// handler, as text run by the do command may, and shows its value.
class DeclareLate final : public KrStatement {
 public:
  KrExecStatus exec(KrExecContext &context) override {
    KrScriptHandler *handler = context.getHandler();
    KrAutoValue<__KrString> start(KrTestString("v"));
    EXPECT_TRUE(handler->addLocal(KrNAME("late"), start.get()));
    KrVariable *late = handler->getLocalVariable(uint16_t(handler->getLocalCount() - 1));
    EXPECT_NE(late, nullptr);
    if (late != nullptr) KrMessageBoxVariable->setValue(late->getValue());
    return context.getStatus();
  }
};

KrStatement *CreateWithDeclareLate(uint16_t id) {
  return id == kKrCommandDo ? new (std::nothrow) DeclareLate : KrTestCreateCommand(id);
}

TEST_F(HandlerExecTest, LocalsDeclaredWhileAHandlerRunsGoWithItsActivation) {
  KrTheStatementFactory.createCommand = CreateWithDeclareLate;
  struct LateCase {
    const char *script;
    const char *value;
  };
  const LateCase kLateCases[] = {
      // Before any local of the activation is reached, and after.
      {"function f\n  do\n  return msg\nend f", "v"},
      {"function f\n  get 1\n  do\n  return msg & it\nend f", "v1"},
      {"function f n\n  local mine\n  put n into mine\n  if n > 0 then get f(n - 1)\n  do\n"
       "  return mine & msg & it\nend f",
       "2v1v0v"},
  };
  for (const LateCase &test : kLateCases) {
    SCOPED_TRACE(test.script);
    ASSERT_TRUE(compile(test.script)) << parseErrors();
    KrScriptHandler *f;
    ASSERT_TRUE(m_list->findHandler(kKrScriptHandlerKindFunction, KrNAME("f"), f));
    const uint16_t declared = f->getLocalCount();
    for (int run = 0; run < 2; ++run) {
      EXPECT_EQ(value("f", {"2"}), test.value);
      EXPECT_EQ(f->getLocalCount(), declared);
    }
  }
  KrTheStatementFactory.createCommand = KrTestCreateCommand;
}

TEST_F(HandlerExecTest, TextOutsideScriptTagsGoesToTheMessageBox) {
  KrAutoValue<__KrString> text(KrTestString("<p>hello</p>"));
  KrTextStatement statement(text.get());
  KrExecContext context(nullptr, nullptr, nullptr);
  EXPECT_EQ(statement.exec(context), kKrExecStatusNormal);
  KrAutoValue<__KrString> shown;
  ASSERT_TRUE(context.convertToString(KrMessageBoxVariable->getValue(), shown.out()));
  EXPECT_EQ(KrTestText(shown.get()), "<p>hello</p>");
  EXPECT_EQ(statement.countStatements(), 1u);
}

}  // namespace
