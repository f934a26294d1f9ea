// Call arguments and the comma operator: parsing an argument, its stored and
// bound values, evaluating its expression, and the errors of each.
#include <gtest/gtest.h>

#include <string>

#include "engine/script/comma-operator.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/parameter.h"
#include "engine/script/tests/script-hooks-stand-in.h"
#include "engine/script/tests/variable-test-text.h"
#include "engine/script/var-ref.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// An operand whose evaluation fails.
class FailingNode final : public KrExpression {
 public:
  // Sets the status but records no error and leaves the value alone, so a code found in the error
  // list afterwards was recorded by the code that evaluated this node.
  void eval(KrExecContext &context, KrExecValue &) override { context.setStatus(kKrExecStatusError); }
};

class ParameterTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTestInstallScriptHookStandIns();
    ASSERT_TRUE(KrErrorListsCreate());
  }
  void TearDown() override {
    KrErrorListsDelete();
    KrFoundationTest::TearDown();
  }
  std::string Evaluated(KrParameter &parameter) {
    KrAutoValue<> value;
    EXPECT_TRUE(parameter.eval(context, value.out()));
    return KrTestValueText(context, *value);
  }

  // Shared by all steps of a test. An error status stays until it is reset, so a step that follows
  // a failure has to set it back to normal first.
  KrExecContext context{nullptr, nullptr, nullptr};
};

TEST_F(ParameterTest, StoredValuesAreHeldTypedAndReadBack) {
  KrParameter parameter;
  // A parameter that was never given anything evaluates successfully, to empty text.
  EXPECT_EQ(Evaluated(parameter), "");
  parameter.setNumber(2.5);
  EXPECT_EQ(parameter.getExecValue().type, kKrExecValueTypeDouble);
  EXPECT_EQ(Evaluated(parameter), "2.5");
  EXPECT_EQ(KrTestValueText(context, parameter.getValue()), "2.5");
  // Reading the number as a value has changed what the slot holds, from a double to a value of any
  // type. The check for a double therefore has to come before the reads.
  EXPECT_EQ(parameter.getExecValue().type, kKrExecValueTypeAny);

  KrAutoValue<__KrString> text(KrTestString("held"));
  // Taken as a baseline, so the checks below depend on the difference and not on how many
  // references the string starts with.
  uint32_t count = KrValueGetRetainCount(*text);
  parameter.setValue(*text);
  EXPECT_EQ(parameter.getExecValue().type, kKrExecValueTypeString);
  EXPECT_EQ(KrValueGetRetainCount(*text), count + 1);
  KrExecValue slot{};
  // The slot needs a reference of its own, because setExecValue takes it over instead of adding
  // one.
  slot.valueref = KrValueRetain(*text);
  slot.type = kKrExecValueTypeString;
  parameter.setExecValue(slot);
  EXPECT_EQ(slot.type, kKrExecValueTypeNone);
  // The parameter held one reference (count + 1) and the slot added another (count + 2). Moving
  // the slot in releases the old one, which leaves count + 1, and the emptied slot has nothing
  // left to release.
  EXPECT_EQ(KrValueGetRetainCount(*text), count + 1);
  // Replaces the value with itself. The old value must not be released before the new one is
  // secured, or the string could be lost; "held" must still read back.
  ASSERT_TRUE(parameter.replaceExecValue(parameter.getExecValue()));
  EXPECT_EQ(Evaluated(parameter), "held");
  parameter.setRectangle(KrExecRectangle{1, 2, 3, 4});
  EXPECT_EQ(parameter.getExecValue().type, kKrExecValueTypeRectangle);
  // Storing a rectangle over the string releases the parameter's reference, so the count is back
  // at the baseline.
  EXPECT_EQ(KrValueGetRetainCount(*text), count);
  parameter.clear();
  EXPECT_EQ(parameter.getExecValue().type, kKrExecValueTypeNone);
}

TEST_F(ParameterTest, ABoundContainerIsReadInPlaceOfTheStoredValue) {
  KrVariable *variable = nullptr;
  ASSERT_TRUE(KrVariableCreate(variable));
  KrAutoValue<__KrString> text(KrTestString("from variable"));
  ASSERT_TRUE(variable->setValue(*text));
  KrContainer container;
  container.setVariable(variable);
  KrParameter parameter;
  // The stored 1 is there to be hidden: evaluation must give the variable's text while the
  // container is bound.
  parameter.setNumber(1);
  parameter.setContainer(&container);
  EXPECT_EQ(parameter.getContainer(), &container);
  EXPECT_EQ(Evaluated(parameter), "from variable");
  KrExecValue typed{};
  ASSERT_TRUE(parameter.evalTyped(context, typed));
  EXPECT_EQ(typed.type, kKrExecValueTypeAny);
  // evalTyped hands over a value that the caller has to release.
  KrExecValueRelease(typed);
  // Clearing drops the stored number along with the binding; otherwise the next evaluation would
  // give "1" instead of empty text.
  parameter.clear();
  EXPECT_EQ(parameter.getContainer(), nullptr);
  EXPECT_EQ(Evaluated(parameter), "");
  KrVariableDestroy(variable);
}

TEST_F(ParameterTest, ArgumentsEvaluateNowAndFailWithError380) {
  KrParameter none;
  KrAutoValue<__KrString> text;
  // A missing argument counts as empty text when a string is wanted, but there is no container to
  // fall back on, so evalContainer fails.
  ASSERT_TRUE(none.evalArgumentAsString(context, text.out()));
  EXPECT_EQ(KrTestValueText(context, *text), "");
  KrContainer container;
  EXPECT_FALSE(none.evalContainer(context, container));

  KrParameter literal;
  KrAutoValue<__KrString> word(KrTestString("word"));
  literal.setArgument(new (std::nothrow) KrLiteral(*word));
  ASSERT_TRUE(literal.evalArgumentAsString(context, text.out()));
  EXPECT_EQ(KrTestValueText(context, *text), "word");
  KrExecValue value{};
  ASSERT_TRUE(literal.evalAsExecValue(context, value));
  EXPECT_EQ(KrTestValueText(context, value.valueref), "word");
  KrExecValueRelease(value);

  KrParameter failing;
  failing.setArgument(new (std::nothrow) FailingNode);
  EXPECT_FALSE(failing.evalArgumentAsString(context, text.out()));
  EXPECT_TRUE(KrTestRecorded(*KrExecErrors, "380")) << KrTestErrors(*KrExecErrors);
  // Both the list and the status are reset, so that the second 380 can come only from
  // evalAsExecValue and not from the call before it.
  KrExecErrors->clear();
  context.setStatus(kKrExecStatusNormal);
  EXPECT_FALSE(failing.evalAsExecValue(context, value));
  EXPECT_TRUE(KrTestRecorded(*KrExecErrors, "380")) << KrTestErrors(*KrExecErrors);
}

TEST_F(ParameterTest, ParsingRecordsThePositionOrError265) {
  KrScriptPoint reader;
  KrAutoValue<__KrString> script(KrTestString("put \"a\" & \"b\", 2"));
  ASSERT_TRUE(reader.initForObjectText(*script, nullptr, nullptr));
  KrCharClass token_class;
  // Steps over the command word, since parse expects the reader to stand just before the argument.
  ASSERT_EQ(reader.next(token_class), kKrParseStatusNormal);  // put
  KrParameter parameter;
  ASSERT_EQ(parameter.parse(reader), kKrParseStatusNormal);
  EXPECT_EQ(parameter.getLine(), 1);
  EXPECT_EQ(parameter.getColumn(), 1);
  // The argument takes in the whole of "a" & "b" and stops short of the comma, leaving it for the
  // caller to read as the separator before the next argument.
  ASSERT_EQ(reader.next(token_class), kKrParseStatusNormal);
  EXPECT_EQ(token_class, kKrCharClassComma);
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(parameter.evalArgumentAsString(context, text.out()));
  EXPECT_EQ(KrTestValueText(context, *text), "ab");

  KrAutoValue<__KrString> empty(KrTestString("put"));
  // The reader is used again on a script that ends after the command word, so parse finds no
  // expression and records 265.
  ASSERT_TRUE(reader.initForObjectText(*empty, nullptr, nullptr));
  ASSERT_EQ(reader.next(token_class), kKrParseStatusNormal);
  KrParameter missing;
  EXPECT_EQ(missing.parse(reader), kKrParseStatusError);
  EXPECT_TRUE(KrTestRecorded(*KrParseErrors, "265")) << KrTestErrors(*KrParseErrors);
}

TEST_F(ParameterTest, ReferencesAmongTheArgumentsAreCounted) {
  KrVariable *variable = nullptr;
  ASSERT_TRUE(KrVariableCreate(variable));
  KrParameter first;
  KrParameter second;
  KrParameter third;
  // The count follows the chain from the parameter it is given. At the first count third has no
  // argument yet and second holds a literal, so the result is 1; giving third a variable reference
  // makes it 2. A null chain counts as 0.
  first.setNext(&second);
  second.setNext(&third);
  first.setArgument(variable->newVarRef());
  second.setArgument(new (std::nothrow) KrLiteral(kKrEmptyString));
  EXPECT_EQ(KrParameterCountReferences(&first), 1u);
  third.setArgument(variable->newVarRef());
  EXPECT_EQ(KrParameterCountReferences(&first), 2u);
  EXPECT_EQ(KrParameterCountReferences(nullptr), 0u);
  KrVariableDestroy(variable);
}

TEST_F(ParameterTest, TheCommaOperatorJoinsBothSidesAsText) {
  KrAutoValue<__KrString> left(KrTestString("a"));
  KrAutoValue<__KrNumber> right;
  ASSERT_TRUE(KrNumberCreateWithInteger(12, right.out()));
  struct Case {
    bool fail_left;
    bool fail_right;
    const char *result;  // or the error code
  };
  // The number 12 is turned into text and joined with a bare comma, without a space: "a,12". A
  // failure on the left is reported as 118 and one on the right as 119, so the code tells which
  // side failed.
  const Case kCases[] = {{false, false, "a,12"}, {true, false, "118"}, {false, true, "119"}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.result);
    // Context and error list outlive each case, so both are reset; otherwise the 118 of the second
    // case would still be there in the third.
    KrExecErrors->clear();
    context.setStatus(kKrExecStatusNormal);
    KrCommaOperator comma;
    EXPECT_EQ(comma.getRank(), kKrRankConcatenation);
    // The cast gives both arms of the conditional a common type, since FailingNode and KrLiteral
    // pointers do not convert to each other.
    comma.setLeft(c.fail_left ? static_cast<KrExpression *>(new (std::nothrow) FailingNode)
                              : new (std::nothrow) KrLiteral(*left));
    comma.setRight(c.fail_right ? static_cast<KrExpression *>(new (std::nothrow) FailingNode)
                                : new (std::nothrow) KrLiteral(*right));
    KrExecValue value{};
    comma.eval(context, value);
    if (c.fail_left || c.fail_right) {
      EXPECT_EQ(context.getStatus(), kKrExecStatusError);
      EXPECT_TRUE(KrTestRecorded(*KrExecErrors, c.result)) << KrTestErrors(*KrExecErrors);
    } else {
      // The result must be of string type although one operand is a number; valueref is read and
      // released after this check has passed.
      ASSERT_EQ(value.type, kKrExecValueTypeString);
      EXPECT_EQ(KrTestValueText(context, value.valueref), c.result);
      KrExecValueRelease(value);
    }
  }
}

}  // namespace
