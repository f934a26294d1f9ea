// The expression parser: the tree shapes that precedence and grouping give,
// where an expression ends, and the numbered errors with their positions,
// including nesting too deep to evaluate.
#include <cmath>
#include <cstdio>
#include <string>
#include <typeinfo>

#include "engine/runtime/engine-globals.h"
#include "engine/script/chunk.h"
#include "engine/script/comma-operator.h"
#include "engine/script/operator-private.h"
#include "engine/script/tests/expression-fixture.h"

namespace {

// Checks what the expression parser makes of a text, without evaluating anything. The fixture's
// parse() leaves the tree in m_root; Prefix writes it out recursively as text, with Text for the
// operands and the table of node types for the operators, and the result is compared with tables
// of shapes. Texts that must fail are checked through KrParseErrors, mostly by number, line and
// column of the first error. That list gathers errors across parses, so loops over failing texts
// clear it before each one.
struct NodeName {
  const std::type_info &type;
  const char *name;
};

// Rows are matched on the exact dynamic type, so an operator class needs its own row or it prints
// as "?". "is", "is not", "is in" and "is a" share one node type and all print as "is", so these
// shapes do not tell them apart.
const NodeName kNodeNames[] = {
    {typeid(KrPlusOperator), "+"},        {typeid(KrMinusOperator), "-"},
    {typeid(KrTimesOperator), "*"},       {typeid(KrOverOperator), "/"},
    {typeid(KrDivOperator), "div"},       {typeid(KrModOperator), "mod"},
    {typeid(KrWrapOperator), "wrap"},     {typeid(KrPowOperator), "^"},
    {typeid(KrConcatOperator), "&"},      {typeid(KrConcatSpaceOperator), "&&"},
    {typeid(KrLessThanOperator), "<"},    {typeid(KrLessOrEqualOperator), "<="},
    {typeid(KrGreaterThanOperator), ">"}, {typeid(KrGreaterOrEqualOperator), ">="},
    {typeid(KrEqualOperator), "="},       {typeid(KrNotEqualOperator), "<>"},
    {typeid(KrIsOperator), "is"},         {typeid(KrContainsOperator), "contains"},
    {typeid(KrBeginsWithOperator), "begins"}, {typeid(KrEndsWithOperator), "ends"},
    {typeid(KrAndOperator), "and"},       {typeid(KrOrOperator), "or"},
    {typeid(KrNotOperator), "not"},       {typeid(KrGroupingOperator), "group"},
    {typeid(KrCommaOperator), ","},
};

// A name and a string with the same characters print alike, so the tree text does not show which
// of the two a literal holds. A value of another type prints as "?" and makes the comparison fail.
std::string Text(__KrValue *value) {
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeName: return KrStringGetCString(KrNameGetString(static_cast<__KrName *>(value)));
    case kKrValueTypeCodeString: return KrStringGetCString(static_cast<__KrString *>(value));
    case kKrValueTypeCodeBoolean: return value == kKrTrue ? "true" : "false";
    case kKrValueTypeCodeNumber: {
      char buffer[32];
      std::snprintf(buffer, sizeof(buffer), "%g", KrNumberFetchAsReal(static_cast<__KrNumber *>(value)));
      return buffer;
    }
    default: return "?";
  }
}

// The tree in prefix form: operands as their text, operators as
// "(op left right)" with a missing left operand left out.
std::string Prefix(KrExpression *node) {
  if (node == nullptr) return "<none>";
  if (auto *literal = dynamic_cast<KrLiteral *>(node)) return Text(literal->getValue());
  if (auto *call = dynamic_cast<KrFunctionCallExpression *>(node)) {
    std::string text = "(call " + Text(call->getName());
    for (uint32_t i = 0; i < call->getArgumentCount(); i++) text += " " + Prefix(call->getArgument(i));
    return text + ")";
  }
  // What lies inside a chunk is not shown, so the shapes only test where it starts and ends among
  // the operators: char 2 of "abc" & 1 gives "(& chunk 1)".
  if (dynamic_cast<KrChunk *>(node) != nullptr) return "chunk";
  if (auto *property = dynamic_cast<KrProperty *>(node)) {
    if (property->getCustomName() != nullptr) return "(the " + Text(property->getCustomName()) + ")";
    return "(property " + std::to_string(property->getPropertyId()) + ")";
  }
  std::string name = "?";
  // Calls, chunks and properties have returned by now, so only operators should reach this lookup.
  for (const NodeName &row : kNodeNames) {
    if (row.type == typeid(*node)) name = row.name;
  }
  std::string text = "(" + name;
  if (node->getLeft() != nullptr) text += " " + Prefix(node->getLeft());
  return text + " " + Prefix(node->getRight()) + ")";
}

class ExpressionParseTest : public KrExpressionTest {
 protected:
  void TearDown() override {
    // The option is a program-wide setting that one test turns on. Resetting it here covers a test
    // that stops early too; left on, it would make undeclared words in later tests parse errors.
    KrExplicitVariables = 0;
    KrExpressionTest::TearDown();
  }
};

struct ShapeCase {
  const char *text;
  const char *tree;
};

// Parentheses stay in the tree as "group" nodes. Operators of equal rank group from the left, so
// 10 - 4 - 3 becomes (- (- 10 4) 3), which is 3 and not 9. Only ^ groups from the right: 2 ^ 3 ^ 2
// becomes (^ 2 (^ 3 2)).
const ShapeCase kShapes[] = {
    {"2 + 3 * 4", "(+ 2 (* 3 4))"},
    {"2 * 3 + 4", "(+ (* 2 3) 4)"},
    {"2 ^ 3 ^ 2", "(^ 2 (^ 3 2))"},
    {"2 * 3 ^ 2", "(* 2 (^ 3 2))"},
    {"10 - 4 - 3", "(- (- 10 4) 3)"},
    {"8 / 4 / 2", "(/ (/ 8 4) 2)"},
    {"7 mod 4 div 2 wrap 3", "(wrap (div (mod 7 4) 2) 3)"},
    {"(2 + 3) * 4", "(* (group (+ 2 3)) 4)"},
    {"2 * (3 + 4) - 1", "(- (* 2 (group (+ 3 4))) 1)"},
    {"((1))", "(group (group 1))"},
    {"-3 + 4", "(+ (- 3) 4)"},
    {"2 * -3", "(* 2 (- 3))"},
    {"(-3)", "(group (- 3))"},
    {"+ 5", "(+ 5)"},
    {"not true and false", "(and (not true) false)"},
    {"true or false and true", "(or true (and false true))"},
    {"1 < 2 = true", "(= (< 1 2) true)"},
    {"1 + 2 < 4", "(< (+ 1 2) 4)"},
    {"1 <> 2", "(<> 1 2)"},
    {"1 is not 2", "(is 1 2)"},
    // "is in" ranks with the comparisons, plain "is" below them.
    {"1 is in 2 = 3", "(= (is 1 2) 3)"},
    {"1 is 2 = 3", "(= (is 1 2) 3)"},
    {"1 = 2 is 3", "(is (= 1 2) 3)"},
    {"1 & 2 is in 3 & 4", "(is (& 1 2) (& 3 4))"},
    {"1 is a number and 2", "(and (is 1) 2)"},
    {"not 1 is not an integer", "(is (not 1))"},
    {"\"a\" & \"b\" && \"c\"", "(&& (& a b) c)"},
    {"\"a\" & 1 + 2", "(& a (+ 1 2))"},
    {"\"abc\" contains \"b\" or \"abc\" begins with \"a\"", "(or (contains abc b) (begins abc a))"},
    {"\"abc\" ends with \"c\"", "(ends abc c)"},
    {"1 >= 2 and 3 <= 4", "(and (>= 1 2) (<= 3 4))"},
    {"0x1F + 1e2", "(+ 0x1F 1e2)"},
    // The comma ranks with & and &&, so they group from the left.
    {"(1, 2 & 3)", "(group (& (, 1 2) 3))"},
    {"(1, 2 + 3, 4)", "(group (, (, 1 (+ 2 3)) 4))"},
    {"foo(1, 2 + 3)", "(call foo 1 (+ 2 3))"},
    {"foo()", "(call foo)"},
    // A custom property needs its object; without one it is a call.
    {"the foo of me", "(the foo)"},
    {"the foo", "(call foo)"},
    {"char 2 of \"abc\" & 1", "(& chunk 1)"},
    {"the last word of \"a b\"", "chunk"},
    // A comma or a close parenthesis at depth 0 belongs to the caller.
    {"1, 2", "1"},
    {"1 + 2) * 3", "(+ 1 2)"},
    {",", ""},
    {"1 + ,", "(+ 1 )"},
    // A statement ends at a semicolon.
    {"1 + 2; 3", "(+ 1 2)"},
};

TEST_F(ExpressionParseTest, PrecedenceAndGroupingGiveTheTreeShape) {
  for (const ShapeCase &c : kShapes) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(parse(c.text), kKrParseStatusNormal) << errors(*KrParseErrors);
    EXPECT_EQ(Prefix(m_root), c.tree);
    // A parse can return the normal status and still have left something in the list, so the list
    // is checked on its own.
    EXPECT_EQ(KrParseErrors->getCount(), 0u);
  }
}

// The parser has to leave the ending token unread for its caller, such as an argument list. After
// "1, 2" the tree is just 1, and the next token read from the same reader is the comma.
TEST_F(ExpressionParseTest, TheCallerGetsTheTokenThatEndedTheExpression) {
  const struct {
    const char *text;
    KrCharClass next;
  } kCases[] = {{"1, 2", kKrCharClassComma}, {"1 + 2) * 3", kKrCharClassCloseParen}, {",", kKrCharClassComma}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(parse(c.text), kKrParseStatusNormal);
    KrCharClass next;
    ASSERT_EQ(m_reader.next(next), kKrParseStatusNormal);
    EXPECT_EQ(next, c.next);
  }
}

TEST_F(ExpressionParseTest, WithTheCommaOptionCommasJoinItemsAtDepthZero) {
  // The last argument of parse() lets commas join at depth 0. The option also changes a leading
  // comma: without it "," is an empty expression, with it ", 1" is error 112.
  ASSERT_EQ(parse("1, 2 + 3", false, true), kKrParseStatusNormal) << errors(*KrParseErrors);
  EXPECT_EQ(Prefix(m_root), "(, 1 (+ 2 3))");
  EXPECT_EQ(parse(", 1", false, true), kKrParseStatusError);
  EXPECT_EQ(firstError(*KrParseErrors), "112,1,1");
}

// A sign or "not" belongs to the operand it stands before, and a group counts as one operand
// however much it holds. So "-2 * 3" stops after (- 2) and leaves "* 3" unread.
TEST_F(ExpressionParseTest, OneFactorStopsAfterTheFirstOperand) {
  const ShapeCase kCases[] = {
      {"2 + 3", "2"},
      {"-2 * 3", "(- 2)"},
      {"not true and false", "(not true)"},
      {"(2 + 3) * 4", "(group (+ 2 3))"},
  };
  for (const ShapeCase &c : kCases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(parse(c.text, true), kKrParseStatusNormal) << errors(*KrParseErrors);
    EXPECT_EQ(Prefix(m_root), c.tree);
  }
}

TEST_F(ExpressionParseTest, NumbersKeepTheirValueInTheirText) {
  ASSERT_EQ(parse("12.5"), kKrParseStatusNormal);
  auto *literal = dynamic_cast<KrLiteral *>(m_root);
  ASSERT_NE(literal, nullptr);
  double value = 0;
  // The literal holds a name with the characters "12.5", not a number value, and the cast relies
  // on that. The number is worked out from the text, and 12.5 is exact in binary, so comparing for
  // equality is sound.
  ASSERT_TRUE(KrStringGetNumericValue(KrNameGetString(static_cast<__KrName *>(literal->getValue())), value));
  EXPECT_EQ(value, 12.5);
}

// Counting from 1, + stands at column 4, the opening quote at 7 after two spaces, & at 12 and x at
// 14. An operator node records the place of its operator and not of its left operand, so the root
// is at 12. Since + binds tighter than &, it is the root's left operand.
TEST_F(ExpressionParseTest, NodesRecordWhereTheirTokenStarts) {
  ASSERT_EQ(parse("10 +  \"ab\" & x()"), kKrParseStatusNormal) << errors(*KrParseErrors);
  KrExpression *plus = m_root->getLeft();
  ASSERT_NE(plus, nullptr);
  const struct {
    KrExpression *node;
    uint16_t column;
  } kNodes[] = {{m_root, 12}, {plus, 4}, {plus->getLeft(), 1}, {plus->getRight(), 7}, {m_root->getRight(), 14}};
  for (const auto &c : kNodes) {
    EXPECT_EQ(c.node->getLine(), 1);
    EXPECT_EQ(c.node->getColumn(), c.column);
  }
}

// Only the first error is compared, though a failed parse may record more behind it. In "1 + * 2"
// the * at column 5 is what cannot be read, but the error carries column 3, that of the + before
// it.
struct ErrorCase {
  const char *text;
  const char *error;  // number,line,column of the first error recorded
};

// Columns are those of the token before the one the error was met at.
const ErrorCase kErrors[] = {
    {"", "114,1,1"},
    {"1 +", "114,1,1"},
    {"* 2", "112,1,1"},
    {"1 + * 2", "112,1,3"},
    {"- - 3", "112,1,1"},
    {"not - 3", "112,1,1"},
    {"1 not 2", "113,1,1"},
    {")", "114,1,1"},
    {"( )", "114,1,1"},
    {"(1 + 2", "116,1,4"},
    {"(1 2)", "119,1,2"},
    {"12abc", "118,1,1"},
    {"1 + 2abc", "118,1,3"},
    {"foo(1 2)", "126,1,5"},
    {"(1, , 2)", "112,1,3"},
    {"\"abc", "268,1,1"},
    {"the", "114,1,1"},
    {"1 is", "205,1,1"},
    {"1 is a", "204,1,3"},
    {"1 is a word", "204,1,6"},
    {"1 is an ascii", "204,1,6"},
    // A type word that is no word of the expression table.
    {"1 is point", "206,1,3"},
};

TEST_F(ExpressionParseTest, MalformedExpressionsRecordTheirErrorAtTheirPosition) {
  for (const ErrorCase &c : kErrors) {
    SCOPED_TRACE(c.text);
    KrParseErrors->clear();
    EXPECT_EQ(parse(c.text), kKrParseStatusError);
    EXPECT_EQ(firstError(*KrParseErrors), c.error) << errors(*KrParseErrors);
  }
}

TEST_F(ExpressionParseTest, AChunkThatDoesNotParseEndsTheTraceWith109) {
  EXPECT_EQ(parse("1 + line 1"), kKrParseStatusError);
  const std::string trace = errors(*KrParseErrors);
  // Takes the start of the last line, which is the outermost error. With a single line rfind finds
  // no newline, and adding 1 to npos wraps to 0, so the whole text is used.
  EXPECT_EQ(trace.substr(trace.rfind('\n') + 1, 4), "109,") << trace;
}

// The word fails where it stands as an operand, and the position is that of the + before it.
TEST_F(ExpressionParseTest, ExplicitVariablesRefuseUndeclaredWords) {
  KrExplicitVariables = 1;
  EXPECT_EQ(parse("1 + undeclared"), kKrParseStatusError);
  EXPECT_EQ(firstError(*KrParseErrors), "118,1,3");
}

// Deep nesting is refused with an error, not a crash or a stack overflow,
// whichever way the depth comes.
TEST_F(ExpressionParseTest, NestingTooDeepToEvaluateIsAnError) {
  // The + chain has no parentheses, yet its tree grows one level to the left with each operator,
  // so a limit on open parentheses alone would not stop it. The second text never closes its
  // groups; it must be refused for its depth without needing the end of the text.
  const std::string kCases[] = {
      std::string(100000, '(') + "1" + std::string(100000, ')'),
      std::string(100000, '(') + "1",
      [] {
        std::string chain = "1";
        for (int i = 0; i < 100000; i++) chain += "+1";
        return chain;
      }(),
      [] {
        // Powers group from the right, so here the depth grows on the right side, where each
        // operator waits for the whole rest of the text.
        std::string powers = "2";
        for (int i = 0; i < 100000; i++) powers += "^2";
        return powers;
      }(),
      [] {
        // Each call is an argument of the one before, so the depth comes through argument lists
        // rather than groups or operators.
        std::string calls;
        for (int i = 0; i < 100000; i++) calls += "f(";
        return calls + "1" + std::string(100000, ')');
      }(),
  };
  for (const std::string &text : kCases) {
    KrParseErrors->clear();
    EXPECT_EQ(parse(text.c_str()), kKrParseStatusError);
    // The status alone is not enough: a refusal must also leave an error that can be shown.
    EXPECT_NE(KrParseErrors->getCount(), 0u);
  }
}

// The counterpart to the test above: it keeps the depth limit from being set so low that ordinary
// long chains fail. The three texts go deep on the left, on the right and through groups in turn.
TEST_F(ExpressionParseTest, ModerateNestingParses) {
  std::string chain = "1";
  for (int i = 0; i < 500; i++) chain += "+1";
  EXPECT_EQ(parse(chain.c_str()), kKrParseStatusNormal) << errors(*KrParseErrors);
  std::string powers = "2";
  for (int i = 0; i < 500; i++) powers += "^1";
  EXPECT_EQ(parse(powers.c_str()), kKrParseStatusNormal) << errors(*KrParseErrors);
  const std::string groups = std::string(200, '(') + "1" + std::string(200, ')');
  EXPECT_EQ(parse(groups.c_str()), kKrParseStatusNormal) << errors(*KrParseErrors);
}

}  // namespace
