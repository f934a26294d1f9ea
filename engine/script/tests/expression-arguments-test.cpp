// The call forms of function nodes through the expression parser: stand-in
// function nodes installed in the function factory parse with one reader
// each and add their own error number, as the real nodes do. The error
// lines of each form, the fall-back of a failed function word, the
// parameter list, the statistics numbers and the grouping node.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/script/chunk.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler-private.h"
#include "engine/script/operator-private.h"
#include "engine/script/parameter.h"
#include "engine/script/parse-errors.h"
#include "engine/script/tests/expression-fixture.h"

namespace {

// The stand-ins' own error number, recorded after a failed reader.
constexpr uint16_t kNodeError = 901;

enum class Form { kNone, kOne, kOptional, kUpToTwo, kOneOrTwo, kTwo, kTwoOrThree, kList, kObject, kOptionalObject };

// A function node of one form that keeps whatever its reader filled; its
// value is the sum of its numbers (the square root for sqrt). The nodes
// alive are counted, so that a failed parse shows what it left behind.
class FormNode final : public KrExpression {
 public:
  FormNode(Form form, bool root) : m_form(form), m_root(root) { s_alive++; }
  static inline int s_alive = 0;
  ~FormNode() override {
    s_alive--;
    releaseArguments(m_arguments, kMostArguments);
    delete m_chunk;
    KrParameterListDelete(m_chain);
  }

  KrParseStatus parse(KrScriptPoint &reader, bool after_the) override {
    KrExpression **slots = m_arguments;
    KrParseStatus status = kKrParseStatusError;
    switch (m_form) {
      case Form::kNone: status = parseNoParameterFunction(reader, after_the); break;
      case Form::kOne: status = parseOneArgument(reader, slots[0], after_the); break;
      case Form::kOptional: status = parseOptionalArgument(reader, slots[0], after_the); break;
      case Form::kUpToTwo: status = parseUpToTwoArguments(reader, slots[0], slots[1], after_the); break;
      case Form::kOneOrTwo: status = parseOneOrTwoArguments(reader, slots[0], slots[1], after_the); break;
      case Form::kTwo: {
        KrExpression *pair[2];
        status = parseTwoArguments(reader, pair);
        std::copy(pair, pair + 2, slots);
        break;
      }
      case Form::kTwoOrThree: {
        KrExpression *triple[3];
        status = parseTwoOrThreeArguments(reader, triple);
        std::copy(triple, triple + 3, slots);
        break;
      }
      case Form::kList: status = parseParameterList(reader, m_chain); break;
      case Form::kObject: status = parseObjectArgument(reader, after_the, true, m_chunk); break;
      case Form::kOptionalObject: status = parseObjectArgument(reader, after_the, false, m_chunk); break;
    }
    if (status == kKrParseStatusNormal) return status;
    // The parameterless reader records its own number.
    return m_form == Form::kNone ? status : KrParseFail(reader, kNodeError);
  }

  void eval(KrExecContext &context, KrExecValue &r_value) override {
    double sum = 0;
    if (m_form == Form::kList) {
      double *numbers;
      uint32_t count;
      if (!evalParametersAsNumbers(context, m_chain, numbers, count)) return;
      for (uint32_t i = 0; i < count; ++i) sum += numbers[i];
      KrMemoryDeleteArray(numbers);
    } else {
      for (KrExpression *argument : m_arguments) {
        double number;
        if (argument == nullptr) continue;
        if (!context.evalExprAsReal(argument, kNodeError, number)) return;
        sum += number;
      }
    }
    r_value.real = m_root ? std::sqrt(sum) : sum;
    r_value.type = kKrExecValueTypeDouble;
  }

  uint32_t countArguments() const {
    uint32_t count = 0;
    for (KrExpression *argument : m_arguments) count += argument != nullptr;
    for (KrParameter *parameter = m_chain; parameter != nullptr; parameter = parameter->getNext()) ++count;
    return count + (m_chunk != nullptr);
  }
  KrParameter *getChain() const { return m_chain; }

 private:
  const Form m_form;
  const bool m_root;
  KrExpression *m_arguments[kMostArguments] = {};
  KrChunk *m_chunk = nullptr;
  KrParameter *m_chain = nullptr;
};

// The stand-in factory: a form per function word, none for the others.
KrExpression *MakeFormNode(uint16_t id) {
  struct Row {
    uint16_t id;
    Form form;
  };
  const Row kRows[] = {
      {kKrFunctionMouseloc, Form::kNone},       {kKrFunctionTick, Form::kNone},
      {kKrFunctionAbs, Form::kOne},
      {kKrFunctionSqrt, Form::kOne},            {kKrFunctionRandom, Form::kOptional},
      {kKrFunctionFontnames, Form::kUpToTwo},   {kKrFunctionRound, Form::kOneOrTwo},
      {kKrFunctionAtan2, Form::kTwo},           {kKrFunctionOffset, Form::kTwoOrThree},
      {kKrFunctionSum, Form::kList},            {kKrFunctionMax, Form::kList},
      {kKrFunctionExistence, Form::kObject},    {kKrFunctionHilitedtext, Form::kOptionalObject},
  };
  for (const Row &row : kRows)
    if (row.id == id) return new (std::nothrow) FormNode(row.form, id == kKrFunctionSqrt);
  return nullptr;
}

class ExpressionArgumentsTest : public KrExpressionTest {
 protected:
  void SetUp() override {
    KrExpressionTest::SetUp();
    KrTheStatementFactory.createFunction = MakeFormNode;
  }
  void TearDown() override {
    KrTheStatementFactory.createFunction = nullptr;
    KrExplicitVariables = false;
    KrExpressionTest::TearDown();
  }

  // The numbers of the parse errors, in order, separated by spaces.
  static std::string codes() { return codesOf(*KrParseErrors); }
  static std::string codesOf(const KrErrorList &list) {
    const std::string text = errors(list);
    std::string result;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      if (!result.empty()) result += ' ';
      result += text.substr(start, text.find(',', start) - start);
      start = end + 1;
    }
    return result;
  }
  // The next token the expression left, "" at the end.
  std::string rest() {
    KrCharClass token_class;
    if (m_reader.next(token_class) != kKrParseStatusNormal) return "";
    return KrTestText(m_reader.getTokenString());
  }
  // The function node: the root, or the left operand of an operator after it.
  FormNode *node() const {
    if (FormNode *function = dynamic_cast<FormNode *>(m_root)) return function;
    return m_root != nullptr ? dynamic_cast<FormNode *>(m_root->getLeft()) : nullptr;
  }
};

TEST_F(ExpressionArgumentsTest, EachCallFormTakesItsArgumentsOrRecordsItsLines) {
  struct Case {
    const char *text;
    const char *codes;  // "" when it parses
    uint32_t arguments;
    const char *rest;
  };
  const Case kCases[] = {
      // Without parameters: the bare word after "the", else an empty pair.
      {"the mouseloc", "", 0, ""},
      {"mouseloc()", "", 0, ""},
      {"mouseloc", "124 141 110", 0, ""},
      {"mouseloc(1)", "141 110", 0, ""},
      {"the mouseloc()", "", 0, "("},
      // One argument: after "the" one factor after "of" or "on".
      {"the abs of 4 + 5", "", 1, ""},
      {"the abs on -2", "", 1, ""},
      {"abs(4 + 5)", "", 1, ""},
      {"the abs", "123 901 110", 0, ""},
      {"the abs x", "123 901 110", 0, ""},
      {"abs(1, 2)", "901 110", 0, ""},
      {"abs()", "901 110", 0, ""},
      {"abs 1", "124 901 110", 0, ""},
      {"abs(1 2)", "126 901 110", 0, ""},
      {"abs(1", "125 901 110", 0, ""},
      {"abs(", "114 122 901 110", 0, ""},
      {"abs(1, 2, 3, 4, 5, 6, 7, 8)", "125 901 110", 0, ""},
      // Optional and up to two: after "the" a whole expression or nothing.
      {"the random", "", 0, ""},
      {"the random of 4 + 5", "", 1, ""},
      {"random()", "", 0, ""},
      {"random(1, 2)", "901 110", 0, ""},
      {"the fontnames", "", 0, ""},
      {"fontnames(1, 2)", "", 2, ""},
      {"fontnames(1, 2, 3)", "901 110", 0, ""},
      {"round(1)", "", 1, ""},
      {"round(1, 2)", "", 2, ""},
      {"the round of 2", "", 1, ""},
      // Two or more: "the" changes nothing.
      {"the atan2(1, 2)", "", 2, ""},
      {"atan2(1, 2)", "", 2, ""},
      {"the atan2 of 1", "124 901 110", 0, ""},
      {"offset(1, 2, 3)", "", 3, ""},
      {"offset(1)", "901 110", 0, ""},
      // The parameter list has no limit and a trailing comma adds one.
      {"max(1, 2, 3, 4, 5, 6, 7, 8)", "", 8, ""},
      {"max(1, 2,)", "", 3, ""},
      {"max()", "", 0, ""},
      {"the max(1)", "", 1, ""},
      {"max 1", "124 901 110", 0, ""},
      {"max(1 2)", "126 901 110", 0, ""},
      {"max(1", "125 901 110", 0, ""},
      // One object: required or optional.
      {"selectedtext of field 1", "", 1, ""},
      {"the selectedtext", "", 0, ""},
      {"selectedtext()", "", 0, ""},
      {"selectedtext(field 2)", "", 1, ""},
      {"selectedtext", "124 901 110", 0, ""},
      {"exists(field 1)", "", 1, ""},
      {"exists(field 1", "125 901 110", 0, ""},
      {"the exists", "124 901 110", 0, ""},
      // A word with no node.
      {"the date", "110", 0, ""},
      {"date", "110", 0, ""},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.text);
    KrParseErrors->clear();
    const bool parsed = parse(test.text) == kKrParseStatusNormal;
    EXPECT_EQ(parsed, *test.codes == '\0');
    EXPECT_EQ(codes(), test.codes) << errors(*KrParseErrors);
    if (!parsed) continue;
    ASSERT_NE(node(), nullptr);
    EXPECT_EQ(node()->countArguments(), test.arguments);
    EXPECT_EQ(rest(), test.rest);
  }
}

// A failed object or parameter records the reader's line after the
// object's or the expression's own.
TEST_F(ExpressionArgumentsTest, AFailedObjectOrParameterAddsItsLineAfterTheirOwn) {
  struct Case {
    const char *text;
    const char *ending;
  };
  const Case kCases[] = {
      {"exists()", "142 901 110"},
      {"selectedtext of )", "142 901 110"},
      {"max(1, 2, +)", "265 122 901 110"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.text);
    KrParseErrors->clear();
    EXPECT_EQ(parse(test.text), kKrParseStatusError);
    EXPECT_EQ(FormNode::s_alive, 0);
    const std::string lines = codes();
    ASSERT_GT(lines.size(), strlen(test.ending)) << lines;
    EXPECT_EQ(lines.substr(lines.size() - strlen(test.ending)), test.ending) << lines;
  }
  // 265 stands at the parameter, without a hint.
  EXPECT_NE(("\n" + errors(*KrParseErrors)).find("\n265,1,11\n"), std::string::npos) << errors(*KrParseErrors);
}

// A node whose parse fails after filling some of its members is destroyed
// with whatever it holds: arguments, parameters or its object.
TEST_F(ExpressionArgumentsTest, AFailedNodeReleasesWhatItsParseFilled) {
  for (const char *text : {"max(tick(), tick(), +)", "abs(tick(), tick())",
                           "abs(tick(), tick(), tick(), tick(), tick(), tick(), tick(), tick())",
                           "round(tick(), tick() tick())", "exists(field tick()", "1 + the abs of (tick() +"}) {
    SCOPED_TRACE(text);
    KrParseErrors->clear();
    EXPECT_EQ(parse(text), kKrParseStatusError);
    delete m_root;
    m_root = nullptr;
    EXPECT_EQ(FormNode::s_alive, 0) << errors(*KrParseErrors);
  }
  ASSERT_EQ(parse("max(tick(), abs(tick()), )"), kKrParseStatusNormal) << errors(*KrParseErrors);
  EXPECT_EQ(FormNode::s_alive, 4);
  delete m_root;
  m_root = nullptr;
  EXPECT_EQ(FormNode::s_alive, 0);
}

TEST_F(ExpressionArgumentsTest, TheNodeStandsAtItsWord) {
  ASSERT_EQ(parse("1 +   abs(2)"), kKrParseStatusNormal);
  const FormNode *function = dynamic_cast<FormNode *>(m_root->getRight());
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(function->getLine(), 1);
  EXPECT_EQ(function->getColumn(), 7);
}

// With errors locked out a failed function word is read as a plain word:
// a literal of itself, or nothing under explicit variables. After "the" it
// fails all the same.
TEST_F(ExpressionArgumentsTest, AFailedWordFallsBackToAPlainWordWhileErrorsAreLocked) {
  KrErrorLock++;
  EXPECT_EQ(parse("abs + 1"), kKrParseStatusNormal);
  ASSERT_NE(m_root, nullptr);
  KrLiteral *word = dynamic_cast<KrLiteral *>(m_root->getLeft());
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(KrTestText(word->getKnownText()), "abs");
  EXPECT_EQ(parse("the abs"), kKrParseStatusError);
  KrExplicitVariables = true;
  EXPECT_EQ(parse("abs"), kKrParseStatusError);
  KrErrorLock--;
  EXPECT_EQ(KrParseErrors->getCount(), 0u);
  EXPECT_EQ(parse("abs"), kKrParseStatusError);
  EXPECT_EQ(codes(), "124 901 110");
}

TEST_F(ExpressionArgumentsTest, TheRequiredOperandAfterOfIsOneFactor) {
  ASSERT_EQ(parse("the sqrt of 4 + 5"), kKrParseStatusNormal);
  KrExecContext context(nullptr, nullptr, nullptr);
  KrExecValue value = {};
  ASSERT_TRUE(KrExpressionEvalAs(m_root, context, kKrExecValueTypeDouble, value));
  EXPECT_EQ(value.real, 7);
}

// Statistics numbers from the script: one text is split at commas, several
// parameters are one number each.
TEST_F(ExpressionArgumentsTest, StatisticsParametersGiveNumbers) {
  struct Case {
    const char *text;
    bool evaluates;
    double sum;
  };
  const Case kCases[] = {
      {"sum(1, 2, 3)", true, 6},
      {"sum(\"1,,3\")", true, 4},
      {"sum(\"1,2\" & \",3\")", true, 6},
      {"sum()", true, 0},
      {"sum(1, 2,)", true, 3},
      {"sum(\"\")", true, 0},
      {"sum(\"1,x\")", false, 0},
      {"sum(1, \"x\")", false, 0},
      {"sum(\"1,2\", 3)", false, 0},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.text);
    KrExecErrors->clear();
    ASSERT_EQ(parse(test.text), kKrParseStatusNormal) << errors(*KrParseErrors);
    KrExecContext context(nullptr, nullptr, nullptr);
    KrExecValue value = {};
    m_root->eval(context, value);
    EXPECT_EQ(!context.hasError(), test.evaluates);
    if (test.evaluates) {
      EXPECT_EQ(value.real, test.sum);
      EXPECT_EQ(KrExecErrors->getCount(), 0u);
    } else {
      EXPECT_EQ(firstError(*KrExecErrors).substr(0, 4), "220,") << errors(*KrExecErrors);
    }
  }
}

// An operand whose evaluation fails.
class FailingNode final : public KrExpression {
 public:
  void eval(KrExecContext &context, KrExecValue &) override { context.setStatus(kKrExecStatusError); }
};

// A literal holding any value, an array among them.
KrParameter *ValueParameter(__KrValue *value, KrParameter *next = nullptr) {
  KrParameter *parameter = new (std::nothrow) KrParameter;
  parameter->setArgument(new (std::nothrow) KrLiteral(value));
  parameter->setNext(next);
  return parameter;
}

// An array of the texts under the keys 1, 2, ...; the caller's reference.
__KrArray *NumberArray(std::initializer_list<const char *> elements) {
  KrAutoValue<__KrArray> array;
  EXPECT_TRUE(KrArrayCreateMutable(array.out()));
  uint32_t index = 0;
  for (const char *element : elements) {
    KrAutoValue<__KrString> key(KrTestString(std::to_string(++index).c_str()));
    KrAutoValue<__KrName> name;
    EXPECT_TRUE(KrNameCreate(key.get(), name.out()));
    KrAutoValue<__KrString> text(KrTestString(element));
    EXPECT_TRUE(KrArrayStoreValue(array.get(), false, name.get(), text.get()));
  }
  return array.take();
}

TEST_F(ExpressionArgumentsTest, OneArrayParameterGivesItsElements) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrArray> good(NumberArray({"2", "5", "", "0.5"}));
  KrParameter *chain = ValueParameter(good.get());
  double *numbers;
  uint32_t count;
  ASSERT_TRUE(KrExpression::evalParametersAsNumbers(context, chain, numbers, count));
  ASSERT_EQ(count, 4u);
  double sum = 0;
  for (uint32_t i = 0; i < count; ++i) sum += numbers[i];
  EXPECT_EQ(sum, 7.5);
  KrMemoryDeleteArray(numbers);
  KrParameterListDelete(chain);

  // An element that is no number, or an array among several parameters.
  KrAutoValue<__KrArray> bad(NumberArray({"2", "five"}));
  for (KrParameter *failing : {ValueParameter(bad.get()), ValueParameter(good.get(), ValueParameter(good.get()))}) {
    KrExecErrors->clear();
    context.setStatus(kKrExecStatusNormal);
    EXPECT_FALSE(KrExpression::evalParametersAsNumbers(context, failing, numbers, count));
    EXPECT_EQ(numbers, nullptr);
    EXPECT_EQ(codesOf(*KrExecErrors), "220");
    KrParameterListDelete(failing);
  }
}

TEST_F(ExpressionArgumentsTest, AFailingParameterThrows380Then220) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrString> one(KrTestString("1"));
  for (bool alone : {true, false}) {
    KrExecErrors->clear();
    context.setStatus(kKrExecStatusNormal);
    KrParameter *failing = new (std::nothrow) KrParameter;
    failing->setArgument(new (std::nothrow) FailingNode);
    KrParameter *chain = alone ? failing : ValueParameter(one.get(), failing);
    double *numbers;
    uint32_t count;
    EXPECT_FALSE(KrExpression::evalParametersAsNumbers(context, chain, numbers, count));
    EXPECT_EQ(codesOf(*KrExecErrors), "380 220");
    KrParameterListDelete(chain);
  }
}

// The grouping node hands on its operand's value as it is; a missing or
// failing operand throws 239 after the operand's own error.
TEST_F(ExpressionArgumentsTest, TheGroupKeepsItsOperandsTypeOrThrows239) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrString> text(KrTestString("0012"));
  KrGroupingOperator group;
  group.setRight(new (std::nothrow) KrLiteral(text.get()));
  KrExecValue value = {};
  group.eval(context, value);
  ASSERT_FALSE(context.hasError());
  ASSERT_TRUE(KrExecValueIsReference(value));
  EXPECT_EQ(KrValueGetTypeCode(value.valueref), kKrValueTypeCodeString);
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(value.valueref)), "0012");
  KrExecValueRelease(value);

  delete group.takeRight();
  value = {};
  group.eval(context, value);
  EXPECT_TRUE(context.hasError());
  EXPECT_EQ(codesOf(*KrExecErrors), "239");

  KrExecErrors->clear();
  context.setStatus(kKrExecStatusNormal);
  KrGroupingOperator failing;
  failing.setRight(new (std::nothrow) FailingNode);
  value = {};
  failing.evalForNumber(context, value);
  EXPECT_TRUE(context.hasError());
  EXPECT_EQ(value.type, kKrExecValueTypeNone);
  EXPECT_EQ(codesOf(*KrExecErrors), "239");
}

}  // namespace
