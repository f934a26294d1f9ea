// Evaluating parsed expressions in an execution context: the values of the
// arithmetic, comparison, text and logical operators, and the numbered
// errors, innermost first, at the position of the node that failed.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "engine/script/exec-context.h"
#include "engine/script/handler-list.h"
#include "engine/script/tests/expression-fixture.h"
#include "engine/script/var-ref.h"
#include "engine/script/variable.h"
#include "foundation/name.h"

namespace {

// Runs expression texts and trees through the evaluator and compares what comes back as text,
// mostly from tables of cases. The first fixture parses a text into the shared tree m_root,
// evaluates it as a string in an empty context and leaves errors in the program-wide KrExecErrors
// for the test to read. The second skips the parser and joins literal nodes by hand, since arrays
// have no literal form in script text. The third parses text again, but installs itself as the
// global handler scope so that a variable name can be resolved. Because the error lists outlive a
// single evaluation, a test that compares errors must clear them between cases.
class ExpressionEvalTest : public KrExpressionTest {
 protected:
  // The expression's value as text; false when parsing or evaluation failed.
  bool evaluate(const char *text, std::string &r_result) {
    // A text that does not parse is reported as a test failure here, not just by returning false.
    // Otherwise a mistyped row of the error table would look like the failed evaluation that its
    // test expects.
    if (parse(text) != kKrParseStatusNormal) {
      ADD_FAILURE() << "does not parse: " << text << "\n" << errors(*KrParseErrors);
      return false;
    }
    KrExecContext context(nullptr, nullptr, nullptr);
    KrExecValue value = {};
    // The return value and the context's status must tell the same story: false goes with the
    // error status, true with the normal one. Both are checked here, so every case of the tables
    // tests that agreement as well.
    if (!KrExpressionEvalAs(m_root, context, kKrExecValueTypeString, value)) {
      EXPECT_EQ(context.getStatus(), kKrExecStatusError);
      return false;
    }
    EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
    // The characters are copied into r_result before the value is released, because the pointer
    // belongs to the string that the value holds.
    r_result = KrStringGetCString(static_cast<__KrString *>(value.valueref));
    KrExecValueRelease(value);
    return true;
  }
};

// The value is compared as exact text, so the form of a number counts: a literal 1.50 gives
// "1.50", while 1.50 + 0 gives "1.5".
struct ValueCase {
  const char *text;
  const char *value;
};

// Expected values as python3 computes them (math.fmod for mod, trunc toward
// zero for div), printed in the default numberFormat.
const ValueCase kValues[] = {
    {"2 + 3 * 4", "14"},
    {"(2 + 3) * 4", "20"},
    {"2 ^ 3 ^ 2", "512"},
    {"10 - 4 - 3", "3"},
    {"1 / 4", "0.25"},
    {"7 div 2", "3"},
    {"-7 div 2", "-3"},
    {"7 mod 3", "1"},
    {"-7 mod 3", "-1"},
    {"5 wrap 3", "2"},
    {"3 wrap 3", "3"},
    {"0 wrap 3", "0"},
    {"-1 wrap 3", "-1"},
    {"-(2 + 3)", "-5"},
    {"2 * -3", "-6"},
    {"+ \"4\"", "4"},
    {"\"\" + 1", "1"},
    {"0x10 + 1", "17"},
    {"0.1 + 0.2 = 0.3", "true"},
    {"1 = 1.00000000000001", "false"},
    {"1e-20 = 2e-20", "true"},
    // Ordering by the same tolerance: numbers apart by less than it are
    // equal for < and > too, numbers apart by a little more are ordered,
    // at every scale.
    {"1 < 1 + 1e-15", "false"},
    {"1 + 1e-15 > 1", "false"},
    {"1 <= 1 + 1e-15 and 1 >= 1 + 1e-15", "true"},
    {"1 < 1.000000000000003", "true"},
    {"1.000000000000004 > 1", "true"},
    {"1 = 1.000000000000004", "false"},
    {"0 < 1e-16", "false"},
    {"0 < 3e-15", "true"},
    {"1e20 < 1e20 + 100000", "false"},
    {"1e20 < 1e20 + 300000", "true"},
    {"1e20 + 1000000 > 1e20", "true"},
    {"-1 > -1 - 1e-15", "false"},
    {"-1 > -1 - 4e-15", "true"},
    {"\"abc\" = \"ABC\"", "true"},
    {"\"abc\" <> \"abd\"", "true"},
    {"\"\" = 0", "false"},
    {"\"\" = \"\"", "true"},
    {"\"10\" < \"9\"", "false"},
    {"\"apple\" < \"banana\"", "true"},
    {"2 <= 2", "true"},
    {"3 > 2", "true"},
    {"2 >= 3", "false"},
    {"\"\" < 1", "true"},
    {"1 is 1.0", "true"},
    {"1 is not 2", "true"},
    {"\"ell\" is in \"hello\"", "true"},
    {"\"x\" is not in \"hello\"", "true"},
    {"\"b\" & \"c\" is in \"abcd\"", "true"},
    {"\"12\" is a number", "true"},
    {"\"1e3\" is an integer", "true"},
    {"\"3.0\" is an integer", "true"},
    {"3.5 is an integer", "false"},
    {"\"\" is a number", "false"},
    {"\"abc\" is not a number", "true"},
    {"\"TRUE\" is a boolean", "true"},
    {"\"yes\" is a boolean", "false"},
    {"\"\" is a boolean", "false"},
    {"1 is an array", "false"},
    {"2 + 2 is a number and 1 is 1", "true"},
    {"\"a\" & \"b\"", "ab"},
    {"char 2 of \"abc\"", "b"},
    {"word 2 of \"a b c\" & \"!\"", "b!"},
    {"item 1 + 1 of \"5,6\" * 2", "12"},
    {"(1 + 1, \"b\")", "2,b"},
    {"\"a\" && \"b\"", "a b"},
    {"1 & 2 + 3", "15"},
    {"\"hello\" contains \"ELL\"", "true"},
    {"\"hello\" contains \"\"", "false"},
    {"\"hello\" begins with \"he\"", "true"},
    {"\"hello\" ends with \"lo\"", "true"},
    {"\"hello\" ends with \"he\"", "false"},
    {"true and false", "false"},
    {"true or false", "true"},
    {"not true", "false"},
    {"not \"yes\"", "true"},
    {"\"TRUE\" and \"true\"", "true"},
    // The right operand is not evaluated when the left decides.
    {"false and (1 / 0)", "false"},
    {"\"TRUE\" or (1 / 0)", "true"},
    // A number keeps the text it is written as, and its number for
    // arithmetic and for comparing with numbers.
    {"1.50", "1.50"},
    {"0x1F", "0x1F"},
    {"\"abc\" & 1.50", "abc1.50"},
    {"1.50 contains \".5\"", "true"},
    {"1.50 + 0", "1.5"},
    {"(0x1F) * 2", "62"},
    {"1e1 < 11", "true"},
    {"10 < \"9\"", "false"},
    {"\"abc\" < 10", "false"},
    {"\"1.0\" = 1.00", "true"},
    // A number compared with a text that is none compares as the text it
    // was written as.
    {"0x1F < \"0x1G\"", "true"},
    {"1.0 is 1", "true"},
    {"2 * 3 + 1 < 10 and \"abc\" contains \"b\"", "true"},
};

// The list is not cleared between the rows, so the count of zero also holds for all the rows
// before. It backs up the short-circuit rows: evaluating the right side of "false and (1 / 0)"
// would record error 153.
TEST_F(ExpressionEvalTest, OperatorsGiveTheirValues) {
  for (const ValueCase &c : kValues) {
    SCOPED_TRACE(c.text);
    std::string result;
    ASSERT_TRUE(evaluate(c.text, result)) << errors(*KrExecErrors);
    EXPECT_EQ(result, c.value);
    EXPECT_EQ(KrExecErrors->getCount(), 0u);
  }
}

// One row lists the whole trace of a failure. In "1 + (2 / 0)" the division at column 8 records
// 153, the parentheses add 239 without a position, and the addition at column 3 adds 395 for its
// right operand.
struct ErrorCase {
  const char *text;
  const char *errors;  // number,line,column of every error, innermost first
};

// Many operators have one number for a failing left operand and another for the right: "abc" + 1
// gives 394, 1 + "abc" gives 395. A row for each side catches the two being swapped. The column is
// that of the operator, not of the bad operand.
const ErrorCase kErrors[] = {
    {"1 / 0", "153,1,3"},
    {"1 div 0", "153,1,3"},
    {"1 mod 0", "153,1,3"},
    {"0 ^ -1", "153,1,3"},
    {"10 ^ 400", "152,1,4"},
    {"(-1) ^ 0.5", "7,1,6"},
    {"1e308 * 10", "152,1,7"},
    {"\"abc\" + 1", "394,1,7"},
    {"1 + \"abc\"", "395,1,3"},
    {"\"abc\" * 2", "594,1,7"},
    {"\"x\" ^ 2", "400,1,5"},
    {"2 ^ \"x\"", "401,1,3"},
    {"1 + (2 / 0)", "153,1,8\n239,0,0\n395,1,3"},
    {"not (1 / 0)", "153,1,8\n239,0,0\n339,1,1"},
    {"(1 / 0) = 1", "153,1,4\n239,0,0\n198,1,9"},
    {"1 < (1 / 0)", "153,1,8\n239,0,0\n199,1,3"},
    {"true and (1 / 0)", "153,1,13\n239,0,0\n15,1,6"},
    {"(1 / 0) or true", "153,1,4\n239,0,0\n370,1,9"},
    {"(1 / 0) & \"a\"", "153,1,4\n239,0,0\n118,1,9"},
    {"\"a\" && (1 / 0)", "153,1,11\n239,0,0\n117,1,5"},
    {"(1 / 0) contains \"a\"", "153,1,4\n239,0,0\n120,1,9"},
    {"\"a\" begins with (1 / 0)", "153,1,20\n239,0,0\n648,1,5"},
    {"foo(1)", "219,1,1"},
    {"(1 / 0) is in \"a\"", "153,1,4\n239,0,0\n268,1,9"},
    {"\"a\" is in (1 / 0)", "153,1,14\n239,0,0\n269,1,5"},
    {"(1 / 0) is a number", "153,1,4\n239,0,0\n268,1,9"},
    {"1 is a color", "268,1,3"},
};

TEST_F(ExpressionEvalTest, FailuresRecordTheirErrorsInnermostFirst) {
  for (const ErrorCase &c : kErrors) {
    SCOPED_TRACE(c.text);
    // Each row is meant to fail, so without this the trace would still begin with the errors of
    // the rows before it.
    KrExecErrors->clear();
    std::string result;
    EXPECT_FALSE(evaluate(c.text, result));
    std::string trace;
    const std::string text = errors(*KrExecErrors);
    size_t start = 0;
    // Rebuilds the trace with only number, line and column on each line, so the table need not
    // spell out hints. An empty list skips the loop and leaves an empty trace, which then fails
    // the comparison.
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      // The last line has no newline after it, so it runs to the end of the text; start then
      // passes the size and the loop ends.
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      size_t commas = 0;
      for (size_t i = 0; i < line.size(); i++) {
        // The third comma starts the hint: a line "219,1,1,foo" is cut to "219,1,1". A line with
        // fewer commas stays whole.
        if (line[i] == ',' && ++commas == 3) {
          line.resize(i);
          break;
        }
      }
      trace += (trace.empty() ? "" : "\n") + line;
      start = end + 1;
    }
    EXPECT_EQ(trace, c.errors);
  }
}

// Addition groups from the left, so the first text gives a tree about 900 levels deep on its left
// side, and the second nests 900 grouping nodes. Both must stay within the depth the parser and
// evaluator accept; lowering that limit below 900 breaks this test.
TEST_F(ExpressionEvalTest, DeepButAllowedTreesEvaluate) {
  std::string chain = "0";
  for (int i = 0; i < 900; i++) chain += " + 1";
  std::string result;
  ASSERT_TRUE(evaluate(chain.c_str(), result)) << errors(*KrExecErrors);
  EXPECT_EQ(result, "900");
  const std::string groups = std::string(900, '(') + "1" + std::string(900, ')');
  ASSERT_TRUE(evaluate(groups.c_str(), result));
  EXPECT_EQ(result, "1");
}

// Arrays (and texts beyond the native character set) come into expressions
// only through variables; here they are literals of trees built by hand.
class HandBuiltTreeTest : public KrExpressionTest {
 protected:
  // An array of the keys and numbers given as "key=number" pairs.
  static __KrArray *Array(std::initializer_list<std::pair<const char *, double>> elements) {
    // The caller owns the array that is returned and normally hands it straight to Literal, which
    // gives that reference up. An empty list gives an empty array, not null.
    __KrArray *array = nullptr;
    EXPECT_TRUE(KrArrayCreateMutable(array));
    for (const auto &element : elements) {
      // Key and number are released at the end of each turn, so the array has to hold references
      // of its own to what was stored.
      KrAutoValue<__KrName> key;
      KrAutoValue<__KrNumber> number;
      EXPECT_TRUE(KrNameCreateWithNativeChars(element.first, uint32_t(std::strlen(element.first)), key.out()));
      EXPECT_TRUE(KrNumberCreateWithReal(element.second, number.out()));
      EXPECT_TRUE(KrArrayStoreValue(array, false, key.get(), number.get()));
    }
    return array;
  }

  // Takes over the caller's reference: the node keeps its own, so the one passed in is released at
  // once. Pass only a newly created value, never one that something else still counts on.
  static KrExpression *Literal(__KrValue *value) {
    KrExpression *node = new (std::nothrow) KrLiteral(value);
    KrValueRelease(value);
    return node;
  }

  static __KrValue *String(const char16_t *chars) {
    __KrString *string = nullptr;
    EXPECT_TRUE(KrStringCreateWithChars(chars, uint32_t(std::char_traits<char16_t>::length(chars)), string));
    return string;
  }

  // This literal holds a real number value, unlike a number parsed from script, whose literal
  // keeps the text it was written as.
  static __KrValue *Number(double number) {
    __KrNumber *value = nullptr;
    EXPECT_TRUE(KrNumberCreateWithReal(number, value));
    return value;
  }

  // left op right, with no left operand for a sign.
  void build(uint16_t id, KrExpression *left, KrExpression *right) {
    // The tree of the previous build goes first, so one test can build several in a row; the
    // fixture's TearDown deletes the last. The new operator then owns both operands.
    delete m_root;
    m_root = KrNewOperator(id);
    m_root->setLeft(left);
    m_root->setRight(right);
  }

  // The result as "key=number" pairs in key order, or "error" with the
  // errors' numbers.
  std::string evaluate() {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrExecValue value = {};
    KrExecErrors->clear();
    // Evaluates without asking for a type, unlike KrExpressionEvalAs, so an array or a boolean
    // comes back as what it is and its type can be checked.
    m_root->eval(context, value);
    if (context.hasError()) {
      std::string text = "error";
      const std::string list = errors(*KrExecErrors);
      // Only the number of the first, innermost error is kept: a list starting "311,0,0" gives
      // "error 311". If an error status came with an empty list, the result would be a bare
      // "error", which no test expects.
      if (!list.empty()) text += " " + list.substr(0, list.find(','));
      return text;
    }
    if (value.type == kKrExecValueTypeBool) return value.boolean ? "true" : "false";
    EXPECT_EQ(value.type, kKrExecValueTypeArray);
    // The map sorts the keys, so the expected texts do not depend on the order in which the array
    // is iterated.
    std::map<std::string, double> elements;
    uintptr_t iterator = 0;
    __KrName *key;
    __KrValue *element;
    // The numbers are read out here, before the release below, since keys and elements belong to
    // the array.
    while (KrArrayIterate(static_cast<__KrArray *>(value.valueref), iterator, key, element))
      elements[KrStringGetCString(KrNameGetString(key))] = KrNumberFetchAsReal(static_cast<__KrNumber *>(element));
    KrExecValueRelease(value);
    std::string text;
    for (const auto &element : elements) {
      char number[32];
      // %g drops trailing zeros, so 2.0 is written as "2" and the expected texts stay short.
      std::snprintf(number, sizeof(number), "%g", element.second);
      text += (text.empty() ? "" : " ") + element.first + "=" + number;
    }
    return text;
  }
};

// The number is applied to each element and the keys are kept: {a=1, b=2} + 1 gives a=2 b=3.
// Addition and multiplication take the array on either side, and a plus sign leaves it as it is.
TEST_F(HandBuiltTreeTest, ArraysCombineWithNumbersElementByElement) {
  build(kKrOperatorPlus, Literal(Array({{"a", 1}, {"b", 2}})), Literal(Number(1)));
  EXPECT_EQ(evaluate(), "a=2 b=3");
  build(kKrOperatorTimes, Literal(Number(3)), Literal(Array({{"a", 1}, {"b", 2}})));
  EXPECT_EQ(evaluate(), "a=3 b=6");
  build(kKrOperatorPlus, nullptr, Literal(Array({{"a", 1}})));
  EXPECT_EQ(evaluate(), "a=1");
  // An empty array has no element to work on, so the result is an empty array. The empty text
  // means success here; a failure would read "error".
  build(kKrOperatorMinus, Literal(Array({})), Literal(Number(1)));
  EXPECT_EQ(evaluate(), "");
}

// Keys pair up without regard to case: a with A gives 2 * 4 = 8, b with b gives 3 * 5 = 15, and c,
// found only on the left, keeps its 5. In the subtraction, b is found only on the right, which is
// error 311. A zero divisor in an element gives the same 153 as between plain numbers.
TEST_F(HandBuiltTreeTest, ArraysCombineKeyByKey) {
  build(kKrOperatorTimes, Literal(Array({{"a", 2}, {"b", 3}, {"c", 5}})), Literal(Array({{"A", 4}, {"b", 5}})));
  EXPECT_EQ(evaluate(), "a=8 b=15 c=5");
  build(kKrOperatorMinus, Literal(Array({{"a", 1}})), Literal(Array({{"b", 1}})));
  EXPECT_EQ(evaluate(), "error 311");
  build(kKrOperatorOver, Literal(Array({{"a", 1}})), Literal(Array({{"a", 0}})));
  EXPECT_EQ(evaluate(), "error 153");
}

TEST_F(HandBuiltTreeTest, ANumberWithAnArrayOnTheRightOnlyAddsAndMultiplies) {
  build(kKrOperatorMinus, Literal(Number(1)), Literal(Array({{"a", 1}})));
  EXPECT_EQ(evaluate(), "error 314");
  // A minus sign has no left operand, yet it fails with the same 314 as 1 minus an array, whereas
  // a plus sign accepts an array.
  build(kKrOperatorMinus, nullptr, Literal(Array({{"a", 1}})));
  EXPECT_EQ(evaluate(), "error 314");
  build(kKrOperatorDiv, Literal(Number(1)), Literal(Array({{"a", 1}})));
  EXPECT_EQ(evaluate(), "error 157");
}

// Neither the order nor the case of the keys matters, but every key and element must match. An
// array compared with a number is simply unequal and records no error, even when its one element
// has that value.
TEST_F(HandBuiltTreeTest, ArraysAreEqualWhenTheirKeysAndElementsAre) {
  build(kKrOperatorEqual, Literal(Array({{"a", 1}, {"b", 2}})), Literal(Array({{"B", 2}, {"A", 1}})));
  EXPECT_EQ(evaluate(), "true");
  build(kKrOperatorEqual, Literal(Array({{"a", 1}})), Literal(Array({{"a", 2}})));
  EXPECT_EQ(evaluate(), "false");
  build(kKrOperatorEqual, Literal(Array({{"a", 1}})), Literal(Number(1)));
  EXPECT_EQ(evaluate(), "false");
  build(kKrOperatorNotEqual, Literal(Array({{"a", 1}})), Literal(Array({{"a", 1}, {"b", 1}})));
  EXPECT_EQ(evaluate(), "true");
}

// A match must cover whole characters: an e followed by a combining acute
// accent is one character.
TEST_F(HandBuiltTreeTest, TextTestsMatchWholeGraphemeClusters) {
  const struct {
    uint16_t id;
    const char16_t *text;
    const char16_t *part;
    const char *result;
  } kCases[] = {
      {kKrOperatorContains, u"cafe\u0301s", u"cafe", "false"},
      {kKrOperatorContains, u"cafe\u0301s", u"caf", "true"},
      {kKrOperatorContains, u"cafe\u0301s", u"e\u0301", "true"},
      {kKrOperatorContains, u"cafe\u0301s", u"\u0301s", "false"},
      {kKrOperatorBegins, u"e\u0301t\u00e9", u"e", "false"},
      {kKrOperatorBegins, u"e\u0301t\u00e9", u"e\u0301", "true"},
      {kKrOperatorEnds, u"cafe\u0301", u"\u0301", "false"},
      {kKrOperatorEnds, u"cafe\u0301", u"fe\u0301", "true"},
      {kKrOperatorContains, u"a\r\nb", u"\n", "false"},
  };
  for (const auto &c : kCases) {
    build(c.id, Literal(String(c.text)), Literal(String(c.part)));
    EXPECT_EQ(evaluate(), c.result);
  }
}

// Script text that names a variable of its script: the handler list's scope
// answers for "v", and chunks of it and operators over them evaluate.
class ScriptVariableTest : public ExpressionEvalTest, public KrExecHandlerScope {
 protected:
  void SetUp() override {
    ExpressionEvalTest::SetUp();
    ASSERT_TRUE(KrVariableCreateWithName(KrNAME("v"), variable));
    KrAutoValue<__KrString> text(KrTestString("one two\nthree four five\nsix seven, eight"));
    ASSERT_TRUE(variable->setValue(*text));
    // The scope is a program-wide pointer, so the earlier one is kept for TearDown before this
    // object takes its place.
    m_scope = KrTheExecHandlerScope.get();
    KrTheExecHandlerScope = this;
  }
  void TearDown() override {
    // The earlier scope comes back before the variable is destroyed; this object is about to go,
    // and later lookups must not reach it.
    KrTheExecHandlerScope = m_scope;
    KrVariableDestroy(variable);
    ExpressionEvalTest::TearDown();
  }

  // These two find nothing, so "v" can only be resolved by findScriptVariable below, as a variable
  // of the script and not of a handler.
  KrVarRef *getIt(KrScriptHandler *) override { return nullptr; }
  bool findVariable(KrScriptHandler *, __KrName *, KrVarRef *&) override { return false; }
  bool findScriptVariable(KrScriptHandlerList *, __KrName *name, KrVarRef *&r_node) override {
    // The name is matched without regard to case. Each lookup makes a new reference node for the
    // parser, and a node that could not be made counts as not found.
    if (!KrNameIsEqualToCaseless(name, variable->getName())) return false;
    r_node = variable->newVarRef();
    return r_node != nullptr;
  }

  // Parses as script text of this handler list and evaluates in its context.
  std::string value(const char *text) {
    KrAutoValue<__KrString> string(KrTestString(text));
    KrScriptHandlerList *scope = &m_list;
    // The fixture's parse() passes no handler list, so it cannot serve here: a script variable is
    // looked up through the list, and the same list goes to the context below.
    EXPECT_TRUE(m_reader.initForObjectText(string.get(), nullptr, scope));
    delete m_root;
    // Reset after the delete, so that a parse that fails early cannot leave a dangling tree for
    // TearDown to delete again.
    m_root = nullptr;
    if (m_reader.parseExpression(false, false, m_root) != kKrParseStatusNormal) return "parse error";
    KrExecContext context(nullptr, scope, nullptr);
    KrExecValue result = {};
    // Failures come back as text, so a failing comparison shows the recorded errors next to the
    // expected value.
    if (!KrExpressionEvalAs(m_root, context, kKrExecValueTypeString, result)) return "error " + errors(*KrExecErrors);
    std::string text_value = KrStringGetCString(static_cast<__KrString *>(result.valueref));
    KrExecValueRelease(result);
    return text_value;
  }

  KrVariable *variable = nullptr;
  KrScriptHandlerList m_list;
  KrExecHandlerScope *m_scope = nullptr;
};

// The variable holds three lines of 2, 3 and 3 words, hence 8 words, and 3 lines + 1 = 4. "seven,"
// is one word with its comma, while item 2 of that line keeps its leading space. A chunk binds
// tighter than the operators around it, and a line past the end is empty, not an error.
TEST_F(ScriptVariableTest, ChunksOfANamedVariableEvaluate) {
  const ValueCase kCases[] = {
      {"word 2 of line 2 of v", "four"},
      {"line -1 of v", "six seven, eight"},
      {"item 2 of line 3 of v", " eight"},
      {"the number of words of v", "8"},
      {"the number of lines in v + 1", "4"},
      {"char 1 to 3 of word -1 of v & \"!\"", "eig!"},
      {"word 2 of line 2 of v is \"four\"", "true"},
      {"line 9 of v", ""},
  };
  for (const ValueCase &c : kCases) EXPECT_EQ(value(c.text), c.value) << c.text;
  // A count of a text kind needs its container.
  EXPECT_EQ(value("the number of words"), "parse error");
  // The rows above parse without errors, so the first one in the list comes from the count without
  // a container. The comma in "293," makes sure the whole number is compared; the position is left
  // open.
  EXPECT_EQ(firstError(*KrParseErrors).substr(0, 4), "293,");
}

}  // namespace
