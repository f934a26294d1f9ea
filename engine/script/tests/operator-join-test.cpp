// The joining operators out of memory: each records error 1 and abandons the
// running operation, whatever it joins.
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "engine/runtime/engine-globals.h"
#include "engine/script/comma-operator.h"
#include "engine/script/operator-private.h"
#include "engine/script/tests/expression-fixture.h"
#include "foundation/tests/capped-memory.h"

namespace {

class OperatorJoinTest : public KrExpressionTest {};

TEST_F(OperatorJoinTest, AJoinThatCannotBeMadeAbandonsTheOperation) {
  // 64 MiB for each side. The string and both operand values are made before memory is capped, so
  // a failure under the cap comes from evaluating the join and not from preparing it.
  const std::string half(64u << 20, 'a');
  KrAutoValue<__KrString> text;
  KrAutoValue<__KrData> bytes;
  ASSERT_TRUE(KrStringCreateWithNativeChars(half.data(), uint32_t(half.size()), text.out()));
  ASSERT_TRUE(KrDataCreateWithBytes(half.data(), uint32_t(half.size()), bytes.out()));
  struct Case {
    const char *name;
    std::function<KrExpression *()> make;
    __KrValue *operand;
  };
  // Concatenation appears twice, with text and with data operands, so that both kinds of value are
  // joined. The cases borrow the operands, which text and bytes keep alive throughout the loop.
  const Case kCases[] = {
      {"comma", []() -> KrExpression * { return new (std::nothrow) KrCommaOperator; }, text.get()},
      {"& of texts", []() -> KrExpression * { return new (std::nothrow) KrConcatOperator; }, text.get()},
      {"& of data", []() -> KrExpression * { return new (std::nothrow) KrConcatOperator; }, bytes.get()},
      {"&&", []() -> KrExpression * { return new (std::nothrow) KrConcatSpaceOperator; }, text.get()},
  };
  for (const Case &test : kCases) {
    std::unique_ptr<KrExpression> join(test.make());
    join->setLeft(new (std::nothrow) KrLiteral(test.operand));
    join->setRight(new (std::nothrow) KrLiteral(test.operand));
    // 0: failed with error 1 and abandoned; 1: made; 2: failed otherwise.
    const int outcome = KrTestRunWithCappedMemory(uint64_t{32} << 20, [&] {
      KrExecContext context(nullptr, nullptr, nullptr);
      KrExecValue value = {};
      // Cleared before evaluation, so a nonzero value afterwards was set by this join.
      KrAbortRequested = 0;
      join->eval(context, value);
      if (!context.hasError()) return 1;
      // The comma in "1," matters: without it a record starting with 118 would pass as error 1.
      return KrAbortRequested != 0 && KrTestExecErrors().rfind("1,", 0) == 0 ? 0 : 2;
    });
    EXPECT_EQ(outcome, 0) << test.name;
  }
}

}  // namespace
