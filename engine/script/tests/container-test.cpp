// Containers: key paths of any length held inline and then on the heap, the
// keys retained and released, and the plain stores that end an unquoted
// literal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script/exec-context.h"
#include "engine/script/tests/variable-test-text.h"
#include "engine/script/variable.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// Each test works on one variable named "box" and on whatever keys it makes; both are given back
// in TearDown, so a test frees neither of them itself.
class ContainerTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    // Stores ask the debugger whether it watches them.
    KrTheVariableDebugger = KrScriptNoVariableDebugger();
    __KrName *name;
    ASSERT_TRUE(KrNameCreateWithNativeChars("box", 3, name));
    ASSERT_TRUE(KrVariableCreateWithName(name, variable));
    // The test gives up its own reference at once. The name must live on in the variable, since a
    // later test reads it back with getName().
    KrValueRelease(name);
  }
  void TearDown() override {
    // The variable goes before the keys because its nested arrays may still hold them; the base
    // fixture is torn down last.
    KrVariableDestroy(variable);
    for (__KrName *key : keys) KrValueRelease(key);
    KrFoundationTest::TearDown();
  }
  // Fresh keys "k0" ... so that their reference counts are the container's.
  void MakeKeys(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      std::string text = "k" + std::to_string(i);
      __KrName *key;
      ASSERT_TRUE(KrNameCreateWithNativeChars(text.c_str(), uint32_t(text.size()), key));
      keys.push_back(key);
    }
  }

  KrExecContext context{nullptr, nullptr, nullptr};
  KrVariable *variable = nullptr;
  std::vector<__KrName *> keys;
};

TEST_F(ContainerTest, PathsOfAnyLengthWorkAlikeAndReleaseTheirKeys) {
  MakeKeys(20);
  std::vector<uint32_t> counts;
  // The counts are taken before a container exists, so that each later difference comes from the
  // container or the variable's arrays.
  for (__KrName *key : keys) counts.push_back(KrValueGetRetainCount(key));
  // Runs of neighbouring lengths (5 to 8, then 14 and 15) check that growing by a single key keeps
  // the earlier keys and their order.
  for (uint32_t length : {1u, 5u, 6u, 7u, 8u, 14u, 15u, 20u}) {
    SCOPED_TRACE(length);
    // A leaf stored for a shorter path would sit where a longer path needs an array, so each
    // length starts with an empty variable.
    variable->clear();
    KrContainer container;
    container.setVariable(variable);
    for (uint32_t i = 0; i < length; ++i) ASSERT_TRUE(KrContainerAppendKey(container, keys[i]));
    KrKeyPath path = container.getPath();
    ASSERT_EQ(path.size, length);
    for (uint32_t i = 0; i < length; ++i) {
      EXPECT_EQ(KrArrayKeyGetName(path[i]), keys[i]);
      // Nothing is stored yet, so the one extra reference is the container's own.
      EXPECT_EQ(KrValueGetRetainCount(keys[i]), counts[i] + 1);
    }
    KrAutoValue<__KrString> text(KrTestString("leaf"));
    ASSERT_TRUE(container.setValue(*text));
    EXPECT_EQ(KrTestValueText(context, container.getValue()), "leaf");
    // The same element is read through the variable with a path built straight from the vector,
    // which shows that the store did not just stay within the container.
    EXPECT_EQ(KrTestValueText(context, variable->getValueAt(KrKeyPath(keys.data(), length), false)), "leaf");
    KrAutoValue<> copy;
    ASSERT_TRUE(container.copyValue(context, copy.out()));
    EXPECT_EQ(KrTestValueText(context, *copy), "leaf");
    // One key fewer names the array that holds the leaf.
    EXPECT_EQ(KrValueGetTypeCode(variable->getValueAt(KrKeyPath(keys.data(), length - 1), false)),
              kKrValueTypeCodeArray);
    ASSERT_TRUE(container.remove(context));
    EXPECT_EQ(variable->getValueAt(KrKeyPath(keys.data(), length), false), kKrEmptyString);
    container.clear();
    // The variable's nested arrays hold the keys too.
    variable->clear();
    EXPECT_EQ(container.getPath().size, 0u);
    EXPECT_EQ(container.getVariable(), nullptr);
    for (uint32_t i = 0; i < length; ++i) EXPECT_EQ(KrValueGetRetainCount(keys[i]), counts[i]);
  }
}

TEST_F(ContainerTest, PlainStoresEndTheUnquotedLiteral) {
  ASSERT_TRUE(variable->setValue(variable->getName()));
  // The flag is set by hand, since storing the name alone is not what the test relies on to mark
  // the variable as an unquoted literal.
  variable->flags.unquotedLiteral = 1;
  KrContainer container;
  container.setVariable(variable);
  ASSERT_TRUE(container.setEmpty());
  EXPECT_FALSE(variable->isUnquotedLiteral());
  EXPECT_EQ(KrTestValueText(context, variable->getValue()), "");

  ASSERT_TRUE(container.setNumber(1.5));
  EXPECT_EQ(variable->getExecValue().type, kKrExecValueTypeDouble);
  KrExecValue typed{};
  ASSERT_TRUE(container.evalTyped(context, typed));
  EXPECT_EQ(typed.type, kKrExecValueTypeDouble);
  EXPECT_EQ(typed.real, 1.5);

  MakeKeys(1);
  ASSERT_TRUE(KrContainerAppendKey(container, keys[0]));
  ASSERT_TRUE(container.setNumber(3));
  EXPECT_TRUE(variable->isArray());
  ASSERT_TRUE(container.evalTyped(context, typed));
  EXPECT_EQ(typed.type, kKrExecValueTypeAny);
  EXPECT_EQ(KrValueGetTypeCode(typed.valueref), kKrValueTypeCodeNumber);
  // An element comes back as a value reference of type Any, which the caller must release; the
  // double read earlier held no reference.
  KrExecValueRelease(typed);
}

TEST_F(ContainerTest, ModeStoresAndRangesGoToTheElement) {
  MakeKeys(2);
  KrContainer container;
  container.setVariable(variable);
  ASSERT_TRUE(KrContainerAppendKey(container, keys[0]));
  ASSERT_TRUE(KrContainerAppendKey(container, keys[1]));
  KrAutoValue<__KrString> word(KrTestString("word"));
  ASSERT_TRUE(container.setWithMode(context, *word, kKrStoreModeInto));
  ASSERT_TRUE(container.setWithMode(context, *word, kKrStoreModeBefore));
  KrExecValue number{};
  number.real = 2;
  number.type = kKrExecValueTypeDouble;
  ASSERT_TRUE(container.setTypedWithMode(context, number, kKrStoreModeAfter));
  EXPECT_EQ(KrTestValueText(context, container.getValue()), "wordword2");
  KrAutoValue<__KrString> dash(KrTestString("-"));
  // Offsets count from 0 and a length of 0 inserts: "wordword2" becomes "word-word2", and deleting
  // one character at 9 then drops the "2".
  ASSERT_TRUE(container.replaceRange(context, *dash, KrRange{4, 0}));
  ASSERT_TRUE(container.deleteRange(context, KrRange{9, 1}));
  EXPECT_EQ(KrTestValueText(context, container.getValue()), "word-word");
}

}  // namespace
