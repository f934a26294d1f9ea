// Variables: a new variable is empty, and whole-value stores keep a copy typed
// by its kind.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/script/variable.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

__KrName *TestName(const char *text) {
  __KrName *name = nullptr;
  EXPECT_TRUE(KrNameCreateWithNativeChars(text, static_cast<uint32_t>(std::strlen(text)), name));
  return name;
}

class VariableTest : public KrFoundationTest {};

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

}  // namespace
