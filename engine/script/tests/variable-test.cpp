// Variables: a new variable is empty, whole-value stores keep a copy typed by
// its kind, and the global list finds names caselessly and adds at its head.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/runtime/system.h"
#include "engine/script/variable.h"
#include "foundation/tests/foundation-fixture.h"

// The runtime's system object; these tests make no "$" global, so nothing
// here reaches it.
KrSystemInterface *KrTheSystem = nullptr;

namespace {

__KrName *TestName(const char *text) {
  __KrName *name = nullptr;
  EXPECT_TRUE(KrNameCreateWithNativeChars(text, static_cast<uint32_t>(std::strlen(text)), name));
  return name;
}

class VariableTest : public KrFoundationTest {
 protected:
  void TearDown() override {
    KrVariableDestroyGlobals();
    KrFoundationTest::TearDown();
  }
};

TEST_F(VariableTest, ANewVariableIsEmptyAndAnonymousOnesHaveTheEmptyName) {
  KrVariable *variable = nullptr;
  ASSERT_TRUE(KrVariableCreate(variable));
  EXPECT_TRUE(variable->isUnset());
  EXPECT_EQ(variable->getName(), kKrEmptyName);
  EXPECT_EQ(variable->getNext(), nullptr);
  EXPECT_EQ(variable->flags.global, 0);
  EXPECT_EQ(variable->flags.environment, 0);
  EXPECT_EQ(variable->flags.unquotedLiteral, 0);
  KrVariableDestroy(variable);
}

TEST_F(VariableTest, SetValueStoresACopyTypedByItsKind) {
  KrAutoValue<__KrString> text(KrTestString("hello"));
  KrAutoValue<__KrNumber> number;
  ASSERT_TRUE(KrNumberCreateWithInteger(3, number.out()));
  KrAutoValue<__KrName> name(TestName("word"));
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(KrArrayCreateMutable(array.out()));
  KrAutoValue<__KrProperList> list;
  ASSERT_TRUE(KrProperListCreateMutable(list.out()));
  struct Case {
    __KrValue *value;
    uint32_t type;
  };
  const Case kCases[] = {
      {kKrNull, kKrExecValueTypeNone},        {kKrTrue, kKrExecValueTypeBoolean},
      {number.get(), kKrExecValueTypeNumber}, {name.get(), kKrExecValueTypeName},
      {text.get(), kKrExecValueTypeString},   {array.get(), kKrExecValueTypeArray},
      {list.get(), kKrExecValueTypeAny},
  };
  KrVariable *variable = nullptr;
  ASSERT_TRUE(KrVariableCreate(variable));
  for (const Case &c : kCases) {
    ASSERT_TRUE(variable->setValue(c.value));
    EXPECT_EQ(variable->getExecValue().type, c.type);
    EXPECT_TRUE(KrValueIsEqualTo(variable->getExecValue().valueref, c.value));
  }
  variable->clear();
  EXPECT_TRUE(variable->isUnset());
  EXPECT_EQ(variable->getExecValue().valueref, nullptr);
  KrVariableDestroy(variable);
}

TEST_F(VariableTest, AStoredMutableStringIsNotChangedThroughTheCallersValue) {
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(KrStringCreateMutable(0, text.out()));
  ASSERT_TRUE(KrStringAppendNativeChars(text.get(), "ab", 2));
  KrVariable *variable = nullptr;
  ASSERT_TRUE(KrVariableCreate(variable));
  ASSERT_TRUE(variable->setValue(text.get()));
  ASSERT_TRUE(KrStringAppendNativeChars(text.get(), "cd", 2));
  KrAutoValue<__KrString> expected(KrTestString("ab"));
  EXPECT_TRUE(KrValueIsEqualTo(variable->getExecValue().valueref, expected.get()));
  KrVariableDestroy(variable);
}

TEST_F(VariableTest, GlobalsAreFoundCaselesslyAndNewOnesGoAtTheHead) {
  KrAutoValue<__KrName> lower(TestName("counter"));
  KrAutoValue<__KrName> upper(TestName("COUNTER"));
  KrAutoValue<__KrName> other(TestName("other"));
  EXPECT_EQ(KrVariableFindGlobal(lower.get()), nullptr);
  KrVariable *first = nullptr;
  ASSERT_TRUE(KrVariableEnsureGlobal(lower.get(), first));
  EXPECT_EQ(first->flags.global, 1);
  EXPECT_EQ(first->flags.environment, 0);
  KrVariable *again = nullptr;
  ASSERT_TRUE(KrVariableEnsureGlobal(upper.get(), again));
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->getName(), lower.get());
  KrVariable *second = nullptr;
  ASSERT_TRUE(KrVariableEnsureGlobal(other.get(), second));
  EXPECT_EQ(KrGlobalVariables, second);
  EXPECT_EQ(second->getNext(), first);
  EXPECT_EQ(KrVariableFindGlobal(upper.get()), first);
  KrVariableDestroyGlobals();
  EXPECT_EQ(KrGlobalVariables, nullptr);
}

}  // namespace
