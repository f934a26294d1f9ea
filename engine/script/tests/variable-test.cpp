// Variables: a new variable is empty, whole-value stores keep a copy typed by
// its kind, stores and reads under key paths, appends, prepends and range
// replacements of text and data, "$" globals and the environment, and the
// change hooks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/runtime/system-interface.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-context.h"
#include "engine/script/tests/variable-test-text.h"
#include "engine/script/variable.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// The caller owns the returned reference: tests put it in a KrAutoValue, and the store fixture
// keeps it in its key list. The strlen length leaves the terminating zero out of the name.
__KrName *TestName(const char *text) {
  __KrName *name = nullptr;
  EXPECT_TRUE(KrNameCreateWithNativeChars(text, static_cast<uint32_t>(std::strlen(text)), name));
  return name;
}

// Tests on this fixture create and destroy their variables themselves, and need neither a context
// nor key names.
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
  // One variable takes these values in turn, so each row after the first also shows that the type
  // and value of the row before are replaced. The property list has no type code of its own here
  // and is expected as kKrExecValueTypeAny.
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
    // Equality is checked by content, not by pointer, because the variable may hold a copy instead
    // of the caller's object.
    EXPECT_TRUE(KrValueIsEqualTo(variable->getExecValue().valueref, c.value));
  }
  // The variable still holds the list from the last row, so clearing has to reset the type and
  // drop the reference too.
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
  // The caller's string grows to "abcd" after the store. If the variable shared that object, the
  // comparison below would see "abcd" instead of "ab".
  ASSERT_TRUE(KrStringAppendNativeChars(text.get(), "cd", 2));
  KrAutoValue<__KrString> expected(KrTestString("ab"));
  EXPECT_TRUE(KrValueIsEqualTo(variable->getExecValue().valueref, expected.get()));
  KrVariableDestroy(variable);
}

// The system object of these tests reads and writes the real process
// environment.
class EnvironmentSystem : public KrSystemInterface {
 public:
  // Returns false and leaves r_value untouched when the name is not set; the && keeps a null
  // pointer from reaching the string constructor. A name set to empty text still counts as
  // present.
  bool getEnvironmentVariable(__KrString *name, __KrString *&r_value) override {
    const char *value = std::getenv(KrStringGetCString(name));
    return value != nullptr && KrStringCreateWithCString(value, r_value);
  }
  // A null value means removal, which is how removing a "$" global reaches the process. The final
  // 1 makes setenv overwrite an existing entry.
  void setEnvironmentVariable(__KrString *name, __KrString *value) override {
    if (value == nullptr)
      unsetenv(KrStringGetCString(name));
    else
      setenv(KrStringGetCString(name), KrStringGetCString(value), 1);
  }
};

// Checks that the value is data before reading it as such, so a text result fails here even if its
// characters match. The length is passed explicitly, so a zero byte would not cut the result
// short.
std::string Bytes(__KrValue *value) {
  EXPECT_EQ(KrValueGetTypeCode(value), kKrValueTypeCodeData);
  __KrData *data = static_cast<__KrData *>(value);
  return std::string(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data));
}

// Takes the bytes up to the first zero, so it suits printable test data. The caller owns the
// returned reference.
__KrData *TestData(const char *bytes) {
  __KrData *data = nullptr;
  EXPECT_TRUE(KrDataCreateWithBytes(bytes, static_cast<uint32_t>(std::strlen(bytes)), data));
  return data;
}

// A variable, a context and key names for one test.
class VariableStoreTest : public KrFoundationTest {
 protected:
  void SetUp() override { ASSERT_TRUE(KrVariableCreateWithName(Key("v"), variable)); }
  void TearDown() override {
    // The variable goes first, while the name it was created with and the keys used on it are
    // still held by the list below.
    KrVariableDestroy(variable);
    for (__KrName *key : keys) KrValueRelease(key);
    KrFoundationTest::TearDown();
  }
  // The list owns the reference and the result is borrowed: it stays valid until TearDown and must
  // not be released by the test. Growth of the vector moves the pointers, not the names, so
  // earlier results stay usable.
  __KrName *Key(const char *text) {
    keys.push_back(TestName(text));
    return keys.back();
  }
  // Reads through getValue, which can turn an inline scalar into a value object, so check the
  // stored type before calling this. A variable holding an array gives empty text.
  std::string Value() { return KrTestValueText(context, variable->getValue()); }

  // Without an object or a handler this context matches no watch that asks for a running handler;
  // a test that needs one builds its own context.
  KrExecContext context{nullptr, nullptr, nullptr};
  KrVariable *variable = nullptr;
  std::vector<__KrName *> keys;
};

TEST_F(VariableStoreTest, StoringUnderAKeyReplacesTextByAnArrayOfOneElement) {
  KrAutoValue<__KrString> text(KrTestString("plain"));
  KrAutoValue<__KrString> element(KrTestString("inner"));
  ASSERT_TRUE(variable->setValue(*text));
  // The path makes two levels: the variable holds an array with "a", whose element is an array
  // with "b". The count below is therefore 1, and the old text "plain" is gone rather than kept as
  // an element.
  __KrName *path[] = {Key("a"), Key("b")};
  ASSERT_TRUE(variable->setWithModeAt(context, *element, KrKeyPath(path, 2), kKrStoreModeInto));
  ASSERT_TRUE(variable->isArray());
  EXPECT_EQ(KrArrayGetCount(static_cast<__KrArray *>(variable->getValue())), 1u);
  EXPECT_EQ(KrTestValueText(context, variable->getValueAt(KrKeyPath(path, 2), false)), "inner");
  // Keys compare caselessly unless the context is case sensitive.
  __KrName *upper[] = {Key("A"), Key("B")};
  EXPECT_EQ(KrTestValueText(context, variable->getValueAt(KrKeyPath(upper, 2), false)), "inner");
  KrAutoValue<> copy;
  // The case rule comes from the context for copyValueAt, while getValueAt above takes it as its
  // false argument. With case sensitivity on, "A" misses "a"; the copy still succeeds and reads as
  // empty text.
  context.setCaseSensitive(true);
  ASSERT_TRUE(variable->copyValueAt(context, KrKeyPath(upper, 2), copy.out()));
  EXPECT_EQ(KrTestValueText(context, *copy), "");
}

TEST_F(VariableStoreTest, KeysOnAVariableWithoutAnArrayReadEmptyAndRemoveNothing) {
  KrAutoValue<__KrString> text(KrTestString("kept"));
  ASSERT_TRUE(variable->setValue(*text));
  __KrName *path[] = {Key("missing")};
  // This is a pointer comparison: a missing key gives the shared empty string itself, not null and
  // not a new empty string.
  EXPECT_EQ(variable->getValueAt(KrKeyPath(path, 1), false), kKrEmptyString);
  EXPECT_TRUE(variable->removeAt(context, KrKeyPath(path, 1)));
  EXPECT_EQ(Value(), "kept");
  // From here the variable holds an array, so the next read covers a key missing from a real
  // array, where the one above had plain text to look in.
  ASSERT_TRUE(variable->storeAt(KrKeyPath(path, 1), false, *text));
  __KrName *other[] = {Key("other")};
  EXPECT_EQ(variable->getValueAt(KrKeyPath(other, 1), false), kKrEmptyString);
  // Removing the last element leaves an empty array in place. It takes remove without a path,
  // further down, to make the variable unset.
  ASSERT_TRUE(variable->removeAt(context, KrKeyPath(path, 1)));
  EXPECT_TRUE(variable->isArray());
  EXPECT_EQ(KrArrayGetCount(static_cast<__KrArray *>(variable->getValue())), 0u);
  ASSERT_TRUE(variable->remove(context));
  EXPECT_TRUE(variable->isUnset());
}

TEST_F(VariableStoreTest, AStoredArrayIsNotChangedByLaterStoresIntoTheVariable) {
  __KrName *path[] = {Key("k")};
  KrAutoValue<__KrString> one(KrTestString("1"));
  KrAutoValue<__KrString> two(KrTestString("2"));
  ASSERT_TRUE(variable->storeAt(KrKeyPath(path, 1), false, *one));
  KrAutoValue<> snapshot;
  // The copy is taken between the two stores to the same key. It has to keep "1" while the
  // variable moves on to "2", so a store must not write into an array that a reader still holds.
  ASSERT_TRUE(variable->copyValue(snapshot.out()));
  ASSERT_TRUE(variable->storeAt(KrKeyPath(path, 1), false, *two));
  __KrValue *old_element = nullptr;
  ASSERT_TRUE(KrArrayFetchValue(static_cast<__KrArray *>(*snapshot), false, path[0], old_element));
  EXPECT_EQ(KrTestValueText(context, old_element), "1");
  EXPECT_EQ(KrTestValueText(context, variable->getValueAt(KrKeyPath(path, 1), false)), "2");
}

TEST_F(VariableStoreTest, AValueStoredIntoItselfIsACopyOfWhatItWas) {
  KrAutoValue<__KrString> text(KrTestString("ab"));
  ASSERT_TRUE(variable->setValue(*text));
  // The argument is the variable's own text, so the append must not read from a buffer it is
  // growing. The text goes from "ab" to "abab" here, and the prepend below doubles it again to
  // "abababab".
  ASSERT_TRUE(variable->appendOrPrepend(context, variable->getValue(), kKrStoreModeAfter));
  ASSERT_TRUE(variable->appendOrPrepend(context, variable->getValue(), kKrStoreModeBefore));
  EXPECT_EQ(Value(), "abababab");

  __KrName *inner[] = {Key("k")};
  __KrName *self[] = {Key("self"), Key("k")};
  ASSERT_TRUE(variable->storeAt(KrKeyPath(inner, 1), false, *text));
  // The path length of 1 uses just the "self" key. This store gives {k: ab, self: {k: ab}}, and
  // the next gives {k: ab, self: {k: ab, self: {k: ab}}}. Storing the array by reference would
  // instead make it contain itself.
  ASSERT_TRUE(variable->storeAt(KrKeyPath(self, 1), false, variable->getValue()));
  ASSERT_TRUE(variable->storeAt(KrKeyPath(self, 1), false, variable->getValue()));
  EXPECT_EQ(Value(), "");
  EXPECT_EQ(KrTestValueText(context, variable->getValueAt(KrKeyPath(self, 2), false)), "ab");
  // Follows self, self, k to reach the innermost copy. The array under "self" then counts 2
  // elements, "k" and the nested "self", as the variable did before the second store.
  __KrName *deep[] = {self[0], self[0], inner[0]};
  EXPECT_EQ(KrTestValueText(context, variable->getValueAt(KrKeyPath(deep, 3), false)), "ab");
  EXPECT_EQ(KrArrayGetCount(static_cast<__KrArray *>(variable->getValueAt(KrKeyPath(self, 1), false))), 2u);
}

TEST_F(VariableStoreTest, AppendsAndPrependsOfTextAndData) {
  struct Case {
    const char *start;  // null: no value; a leading '#' marks data
    const char *added;
    KrStoreMode mode;
    bool data_result;
    const char *expected;
  };
  // In these rows the kind of the result follows the added piece, not the start: "ab" plus data
  // "cd" gives data, while data "ab" plus text "cd" gives text. With no start, both modes simply
  // store the piece.
  const Case kCases[] = {
      {nullptr, "tail", kKrStoreModeBefore, false, "tail"},
      {nullptr, "#raw", kKrStoreModeAfter, true, "raw"},
      {"ab", "cd", kKrStoreModeAfter, false, "abcd"},
      {"ab", "cd", kKrStoreModeBefore, false, "cdab"},
      {"ab", "#cd", kKrStoreModeAfter, true, "abcd"},
      {"ab", "#cd", kKrStoreModeBefore, true, "cdab"},
      {"#ab", "cd", kKrStoreModeAfter, false, "abcd"},
      {"#ab", "#cd", kKrStoreModeBefore, true, "cdab"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.start ? c.start : "(none)") + " + " + c.added);
    // The rows share one variable, so it must be unset before a row whose start is null; otherwise
    // the piece would be joined to the result of the row before.
    variable->clear();
    if (c.start != nullptr) {
      // Adding 1 skips the '#' marker. Both branches are cast to the base type because the
      // conditional needs one common pointer type.
      KrAutoValue<> start(c.start[0] == '#' ? static_cast<__KrValue *>(TestData(c.start + 1))
                                            : static_cast<__KrValue *>(KrTestString(c.start)));
      ASSERT_TRUE(variable->setValue(*start));
    }
    KrAutoValue<> added(c.added[0] == '#' ? static_cast<__KrValue *>(TestData(c.added + 1))
                                          : static_cast<__KrValue *>(KrTestString(c.added)));
    ASSERT_TRUE(variable->setWithMode(context, *added, c.mode));
    if (c.data_result)
      EXPECT_EQ(Bytes(variable->getValue()), c.expected);
    else
      EXPECT_EQ(Value(), c.expected);
  }
}

// The first append makes the variable a text or data of its own; later
// ones change that one in place, and a copy read out in between keeps what
// it read.
TEST_F(VariableStoreTest, AppendsChangeTheVariablesOwnTextOrDataInPlace) {
  for (const bool data : {false, true}) {
    SCOPED_TRACE(data ? "data" : "text");
    variable->clear();
    KrAutoValue<> piece(data ? static_cast<__KrValue *>(TestData("ab")) : static_cast<__KrValue *>(KrTestString("ab")));
    ASSERT_TRUE(variable->setWithMode(context, *piece, kKrStoreModeAfter));
    // Taken after the first append, since that is the one that creates the variable's own object.
    // The pointer is borrowed and serves for comparing identity.
    __KrValue *own = variable->getValue();
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(variable->setWithMode(context, *piece, kKrStoreModeAfter));
    EXPECT_EQ(variable->getValue(), own);
    // Reading a copy must neither tie it to later changes nor make the variable switch to a new
    // object. After the prepend the copy still has 101 pieces, the variable has 102, and its
    // pointer is unchanged.
    KrAutoValue<> copy;
    ASSERT_TRUE(variable->copyValue(copy.out()));
    ASSERT_TRUE(variable->setWithMode(context, *piece, kKrStoreModeBefore));
    EXPECT_EQ(variable->getValue(), own);
    std::string expected;
    for (int i = 0; i < 101; ++i) expected += "ab";
    EXPECT_EQ(data ? Bytes(copy.get()) : KrTestValueText(context, copy.get()), expected);
    EXPECT_EQ(data ? Bytes(variable->getValue()) : Value(), "ab" + expected);
  }
}

TEST_F(VariableStoreTest, DataAppendedToUnicodeTextStaysText) {
  // The second unit does not fit in one byte, so this text cannot be joined as bytes. That is the
  // exception to the rule that added data turns text into data: here each data byte becomes one
  // character.
  const char16_t units[] = {u'a', 0x4E2D};
  KrAutoValue<__KrString> unicode;
  ASSERT_TRUE(KrStringCreateWithChars(units, 2, unicode.out()));
  ASSERT_TRUE(variable->setValue(*unicode));
  KrAutoValue<__KrData> data(TestData("xy"));
  ASSERT_TRUE(variable->appendOrPrepend(context, *data, kKrStoreModeAfter));
  __KrValue *result = variable->getValue();
  ASSERT_EQ(KrValueGetTypeCode(result), kKrValueTypeCodeString);
  const char16_t expected[] = {u'a', 0x4E2D, u'x', u'y'};
  KrAutoValue<__KrString> wanted;
  ASSERT_TRUE(KrStringCreateWithChars(expected, 4, wanted.out()));
  EXPECT_TRUE(KrStringIsEqualTo(static_cast<__KrString *>(result), *wanted, kKrStringOptionCompareExact));
}

TEST_F(VariableStoreTest, AppendsUnderAKeyChangeOnlyThatElement) {
  __KrName *path[] = {Key("x"), Key("y")};
  __KrName *other[] = {Key("x"), Key("z")};
  KrAutoValue<__KrString> first(KrTestString("one"));
  KrAutoValue<__KrString> more(KrTestString("+two"));
  ASSERT_TRUE(variable->storeAt(KrKeyPath(other, 2), false, *first));
  // "y" does not exist yet, so the append creates it with "+two", and the prepend then makes
  // "one+two". The sibling "z" is read afterwards to show that it still has "one".
  ASSERT_TRUE(variable->appendOrPrependAt(context, *more, KrKeyPath(path, 2), kKrStoreModeAfter));
  ASSERT_TRUE(variable->appendOrPrependAt(context, *first, KrKeyPath(path, 2), kKrStoreModeBefore));
  EXPECT_EQ(KrTestValueText(context, variable->getValueAt(KrKeyPath(path, 2), false)), "one+two");
  EXPECT_EQ(KrTestValueText(context, variable->getValueAt(KrKeyPath(other, 2), false)), "one");
  KrAutoValue<__KrData> data(TestData("!"));
  ASSERT_TRUE(variable->appendOrPrependAt(context, *data, KrKeyPath(other, 2), kKrStoreModeAfter));
  EXPECT_EQ(Bytes(variable->getValueAt(KrKeyPath(other, 2), false)), "one!");
}

TEST_F(VariableStoreTest, RangesAreReplacedAndDeletedInTextAndData) {
  KrAutoValue<__KrString> text(KrTestString("abcdef"));
  KrAutoValue<__KrString> middle(KrTestString("XY"));
  ASSERT_TRUE(variable->setValue(*text));
  // A range is an offset and a length, not two offsets: {1, 3} takes "bcd" out of "abcdef" and
  // leaves "aXYef". Deleting {0, 2} then drops "aX".
  ASSERT_TRUE(variable->replaceRange(context, *middle, KrRange{1, 3}));
  EXPECT_EQ(Value(), "aXYef");
  ASSERT_TRUE(variable->deleteRange(context, KrRange{0, 2}));
  EXPECT_EQ(Value(), "Yef");

  KrAutoValue<__KrData> bytes(TestData("012345"));
  KrAutoValue<__KrData> patch(TestData("--"));
  ASSERT_TRUE(variable->setValue(*bytes));
  // The replacement may be longer than the range: {2, 1} swaps the single byte "2" for two dashes,
  // giving "01--345". Deleting {0, 3} then removes "01-".
  ASSERT_TRUE(variable->replaceRange(context, *patch, KrRange{2, 1}));
  EXPECT_EQ(Bytes(variable->getValue()), "01--345");
  ASSERT_TRUE(variable->deleteRange(context, KrRange{0, 3}));
  EXPECT_EQ(Bytes(variable->getValue()), "-345");

  __KrName *path[] = {Key("e")};
  // The caller's text is still "abcdef", because the earlier edits worked on the variable's copy.
  // Replacing {4, 2} gives "abcdXY", and deleting {0, 1} gives "bcdXY".
  ASSERT_TRUE(variable->storeAt(KrKeyPath(path, 1), false, *text));
  ASSERT_TRUE(variable->replaceRangeAt(context, *middle, KrRange{4, 2}, KrKeyPath(path, 1)));
  ASSERT_TRUE(variable->deleteRangeAt(context, KrRange{0, 1}, KrKeyPath(path, 1)));
  EXPECT_EQ(KrTestValueText(context, variable->getValueAt(KrKeyPath(path, 1), false)), "bcdXY");
}

TEST_F(VariableStoreTest, TypedStoresKeepInlineScalarsUntilTheValueIsRead) {
  KrExecValue number{};
  number.real = 2.5;
  number.type = kKrExecValueTypeDouble;
  // An empty key path addresses the variable itself. The store takes the value over and leaves the
  // caller's struct typed as none, so there is nothing to release afterwards.
  ASSERT_TRUE(variable->setTypedWithModeAt(context, number, KrKeyPath(), kKrStoreModeInto));
  EXPECT_EQ(number.type, kKrExecValueTypeNone);
  EXPECT_EQ(variable->getExecValue().type, kKrExecValueTypeDouble);
  // This read changes the stored form: the inline double becomes a value object typed as any. The
  // check for the double type must therefore come before it.
  EXPECT_EQ(Value(), "2.5");
  EXPECT_EQ(variable->getExecValue().type, kKrExecValueTypeAny);

  KrExecValue integer{};
  integer.sint = -7;
  integer.type = kKrExecValueTypeInteger;
  __KrName *path[] = {Key("n")};
  ASSERT_TRUE(variable->setTypedWithModeAt(context, integer, KrKeyPath(path, 1), kKrStoreModeInto));
  KrExecValue element{};
  // Array elements are value objects, so the integer stored inline comes back typed as any. The
  // result holds a reference that the caller must release.
  ASSERT_TRUE(variable->evalTypedAt(context, KrKeyPath(path, 1), element));
  EXPECT_EQ(element.type, kKrExecValueTypeAny);
  EXPECT_EQ(KrTestValueText(context, element.valueref), "-7");
  KrExecValueRelease(element);

  KrExecValue suffix{};
  suffix.uint = 3;
  suffix.type = kKrExecValueTypeUnsigned;
  // Appending works on text even when both sides are numbers: -7 followed by 3 gives "-73", not a
  // sum.
  ASSERT_TRUE(variable->setTypedWithModeAt(context, suffix, KrKeyPath(path, 1), kKrStoreModeAfter));
  EXPECT_EQ(KrTestValueText(context, variable->getValueAt(KrKeyPath(path, 1), false)), "-73");

  KrExecValue text{};
  // The new string is not put in a KrAutoValue because the store below takes over its reference;
  // releasing it here as well would release it twice.
  text.valueref = KrTestString("t");
  text.type = kKrExecValueTypeString;
  ASSERT_TRUE(variable->takeExecValueWithMode(context, text, kKrStoreModeInto));
  EXPECT_EQ(variable->getExecValue().type, kKrExecValueTypeString);
  EXPECT_EQ(Value(), "t");
}

TEST_F(VariableStoreTest, EndingAnUnquotedLiteralDropsOnlyItsOwnName) {
  // An unquoted literal is a variable whose value is its own name. The test builds that state by
  // hand, with the name as value and the flag set.
  ASSERT_TRUE(variable->setValue(variable->getName()));
  variable->flags.unquotedLiteral = 1;
  EXPECT_EQ(Value(), "v");
  variable->endUnquotedLiteral();
  EXPECT_TRUE(variable->isUnset());
  EXPECT_FALSE(variable->isUnquotedLiteral());

  KrAutoValue<__KrString> other(KrTestString("changed"));
  ASSERT_TRUE(variable->setValue(*other));
  variable->flags.unquotedLiteral = 1;
  // The flag alone does not decide: the value now differs from the name, so ending the literal
  // keeps it.
  variable->endUnquotedLiteral();
  EXPECT_EQ(Value(), "changed");
}

TEST_F(VariableStoreTest, PlainSettersMakeNativeTextAndInlineNumbers) {
  ASSERT_TRUE(variable->setNativeString("abc", 2));
  EXPECT_EQ(Value(), "ab");
  EXPECT_EQ(variable->getExecValue().type, kKrExecValueTypeString);
  char *buffer = nullptr;
  // takeNativeChars becomes the owner of the buffer, so it must come from the engine's allocator
  // and not be freed here. Three bytes are copied without a terminator, which is why the length is
  // passed again.
  ASSERT_TRUE(KrMemoryAllocateCopy("xyz", 3, reinterpret_cast<void *&>(buffer)));
  ASSERT_TRUE(variable->takeNativeChars(buffer, 3));
  EXPECT_EQ(Value(), "xyz");
  variable->setNumber(4);
  EXPECT_EQ(variable->getExecValue().type, kKrExecValueTypeDouble);
  EXPECT_EQ(Value(), "4");
  KrAutoValue<__KrString> empty(KrTestString(""));
  ASSERT_TRUE(variable->setValue(*empty));
  EXPECT_TRUE(variable->isEmpty());
  ASSERT_TRUE(variable->setValue(kKrEmptyName));
  EXPECT_TRUE(variable->isEmpty());
  // Empty and unset are different states: empty text and the empty name count as empty, a cleared
  // variable does not.
  variable->clear();
  EXPECT_FALSE(variable->isEmpty());
}

TEST_F(VariableStoreTest, ADeferredVariableRunsItsCallbackOnce) {
  struct Counter {
    int calls = 0;
  } counter;
  KrDeferredVariable *deferred = nullptr;
  // The lambda captures nothing so that it can convert to a plain function pointer; the counter
  // reaches it through the untyped context argument and must live until the callback has run.
  ASSERT_TRUE(KrVariableCreateDeferred(
      Key("late"),
      [](void *context, KrVariable *target) -> uint8_t {
        static_cast<Counter *>(context)->calls += 1;
        target->setNumber(9);
        return kKrExecStatusNormal;
      },
      &counter, deferred));
  EXPECT_EQ(deferred->flags.deferred, 1);
  EXPECT_EQ(KrVariableForceDeferred(deferred), kKrExecStatusNormal);
  EXPECT_EQ(deferred->flags.deferred, 0);
  EXPECT_EQ(counter.calls, 1);
  // The number can be read straight from the struct because setNumber stores it as an inline
  // double.
  EXPECT_EQ(deferred->getExecValue().real, 9);
  KrVariableDestroy(deferred);
}

class EnvironmentGlobalTest : public VariableStoreTest {
 protected:
  void SetUp() override {
    VariableStoreTest::SetUp();
    saved_system = KrTheSystem.get();
    KrTheSystem = &system;
    // Both names are put in a known state before a test first asks for their globals, since that
    // is when the environment value is read. An entry inherited from the shell would otherwise
    // change the result.
    setenv("KR_VARS_PROBE", "from environment", 1);
    unsetenv("KR_VARS_ABSENT");
  }
  void TearDown() override {
    // The globals go while this fixture's system object is still installed and the key names are
    // still held; the base TearDown releases those names last.
    KrVariableDestroyGlobals();
    KrTheSystem = saved_system;
    unsetenv("KR_VARS_PROBE");
    unsetenv("KR_VARS_ABSENT");
    VariableStoreTest::TearDown();
  }

  EnvironmentSystem system;
  KrSystemInterface *saved_system = nullptr;
};

TEST_F(EnvironmentGlobalTest, ADollarGlobalReadsWritesAndRemovesItsEnvironmentVariable) {
  KrVariable *global = nullptr;
  ASSERT_TRUE(KrVariableEnsureGlobal(Key("$KR_VARS_PROBE"), global));
  EXPECT_EQ(KrTestValueText(context, global->getValue()), "from environment");
  EXPECT_EQ(global->flags.environment, 1);
  KrAutoValue<__KrString> text(KrTestString("from script"));
  ASSERT_TRUE(global->setWithMode(context, *text, kKrStoreModeInto));
  EXPECT_STREQ(std::getenv("KR_VARS_PROBE"), "from script");
  // The whole new value is written out, not just the added piece, so the environment gets both
  // copies of the text.
  ASSERT_TRUE(global->setWithMode(context, *text, kKrStoreModeBefore));
  EXPECT_STREQ(std::getenv("KR_VARS_PROBE"), "from scriptfrom script");
  ASSERT_TRUE(global->remove(context));
  EXPECT_EQ(std::getenv("KR_VARS_PROBE"), nullptr);

  KrVariable *absent = nullptr;
  ASSERT_TRUE(KrVariableEnsureGlobal(Key("$KR_VARS_ABSENT"), absent));
  EXPECT_TRUE(absent->isUnset());
  // The flag marks the link to the environment, not the presence of a value, so a name that is not
  // set there has it as well.
  EXPECT_EQ(absent->flags.environment, 1);
  // Finding ignores case and gives the same variable. Unlike KrVariableEnsureGlobal it creates
  // nothing, so an unknown name gives null.
  EXPECT_EQ(KrVariableFindGlobalByCString("$kr_vars_absent"), absent);
  EXPECT_EQ(KrVariableFindGlobalByCString("$KR_VARS_NEVER_NAMED_ANYWHERE"), nullptr);
}

TEST_F(EnvironmentGlobalTest, ArgumentGlobalsNeverTouchTheEnvironment) {
  for (const char *name : {"$1", "$#"}) {
    SCOPED_TRACE(name);
    // Adding 1 skips the "$". The process really gets variables called "1" and "#", so a global
    // that did read or write the environment would show up in the checks below.
    setenv(name + 1, "outside", 1);
    KrVariable *global = nullptr;
    ASSERT_TRUE(KrVariableEnsureGlobal(Key(name), global));
    EXPECT_TRUE(global->isUnset());
    KrAutoValue<__KrString> text(KrTestString("inside"));
    ASSERT_TRUE(global->setWithMode(context, *text, kKrStoreModeInto));
    EXPECT_STREQ(std::getenv(name + 1), "outside");
    ASSERT_TRUE(global->remove(context));
    EXPECT_STREQ(std::getenv(name + 1), "outside");
    // The fixture's TearDown does not know these names, so they are removed here, before the next
    // round and the next test.
    unsetenv(name + 1);
  }
}

// Records what the hooks tell the debugger.
class RecordingDebugger : public KrVariableDebugger {
 public:
  void messageBoxChanged(KrExecContext &context, __KrString *text) override {
    message_box.push_back(KrStringGetCString(text));
  }
  // The span points into the vector's own storage, so it holds only until a test changes the list
  // of watches.
  KrSpan<const KrWatchedVariable> getWatchedVariables() override { return KrSpan<const KrWatchedVariable>(watches.data(), watches.size()); }
  __KrName *getHandlerName(KrScriptHandler *) override { return handler_name; }
  // The error status is set on purpose, even for a true condition: the store that asks has to put
  // the context's status back, which the condition test checks.
  bool isConditionTrue(KrExecContext &context, __KrString *condition) override {
    context.setStatus(kKrExecStatusError);
    return KrStringIsEqualToCString(condition, "true", kKrStringOptionCompareCaseless);
  }
  void updateVariable(KrExecContext &, __KrName *name, const KrExecValue &) override {
    updates.push_back(KrStringGetCString(KrNameGetString(name)));
  }

  std::vector<std::string> message_box;
  std::vector<KrWatchedVariable> watches;
  std::vector<std::string> updates;
  __KrName *handler_name = nullptr;
};

class ChangeHookTest : public VariableStoreTest {
 protected:
  void SetUp() override {
    VariableStoreTest::SetUp();
    KrTheVariableDebugger = &debugger;
  }
  void TearDown() override {
    // The global pointer is cleared before the debugger, a member of this fixture, is destroyed.
    KrTheVariableDebugger = nullptr;
    VariableStoreTest::TearDown();
  }
  RecordingDebugger debugger;
};

TEST_F(ChangeHookTest, TheMessageBoxVariableReportsItsTextOnHookedStoresOnly) {
  variable->flags.messageBox = 1;
  KrAutoValue<__KrString> text(KrTestString("hello"));
  // A plain setValue runs no hook, so the list stays empty. The two setWithMode calls below report
  // the full text after each store, hence "hellohello" for the append.
  ASSERT_TRUE(variable->setValue(*text));
  EXPECT_TRUE(debugger.message_box.empty());
  ASSERT_TRUE(variable->setWithMode(context, *text, kKrStoreModeInto));
  ASSERT_TRUE(variable->setWithMode(context, *text, kKrStoreModeAfter));
  EXPECT_EQ(debugger.message_box, (std::vector<std::string>{"hello", "hellohello"}));
}

TEST_F(ChangeHookTest, TheFirstMatchingWatchReportsAndLaterOnesAreNotTried) {
  int object_marker = 0;
  // The address of a local serves as a distinct pointer to compare with; there is no object behind
  // it, so nothing may look inside.
  KrObject *object = reinterpret_cast<KrObject *>(&object_marker);
  __KrName *name = variable->getName();
  // A watch that names nothing matches globals only.
  debugger.watches.push_back({false, nullptr, nullptr, name, nullptr});
  KrAutoValue<__KrString> text(KrTestString("x"));
  ASSERT_TRUE(variable->setWithMode(context, *text, kKrStoreModeInto));
  EXPECT_TRUE(debugger.updates.empty());
  // The watch and the store stay the same and only this flag changes, so the update counted below
  // comes from the variable being global.
  variable->flags.global = 1;
  ASSERT_TRUE(variable->setWithMode(context, *text, kKrStoreModeInto));
  EXPECT_EQ(debugger.updates.size(), 1u);

  // A watch on another object is passed over; one whose object is gone matches.
  debugger.updates.clear();
  variable->flags.global = 0;
  // The leading true separates a watch whose object is gone from one that named no object, as both
  // hold a null pointer. This context has no object, so the first entry is passed over and the
  // second gives the one update.
  debugger.watches = {{true, object, nullptr, name, nullptr}, {true, nullptr, nullptr, name, nullptr}};
  ASSERT_TRUE(variable->setWithMode(context, *text, kKrStoreModeInto));
  EXPECT_EQ(debugger.updates.size(), 1u);

  // The handler must be the context's; without a handler nothing matches.
  debugger.updates.clear();
  debugger.handler_name = Key("mouseUp");
  debugger.watches = {{false, nullptr, Key("MOUSEUP"), name, nullptr}};
  ASSERT_TRUE(variable->setWithMode(context, *text, kKrStoreModeInto));
  EXPECT_TRUE(debugger.updates.empty());
  // The debugger gives "mouseUp" for whichever handler it is asked about, so what differs from the
  // store above is that the context has a handler. The watch says "MOUSEUP", so the names match
  // without regard to case.
  KrExecContext in_handler(object, nullptr, reinterpret_cast<KrScriptHandler *>(&object_marker));
  ASSERT_TRUE(variable->setWithMode(in_handler, *text, kKrStoreModeInto));
  EXPECT_EQ(debugger.updates.size(), 1u);
  // With an empty path storeAt replaces the whole value but runs no hook, so the count stays at 1.
  ASSERT_TRUE(variable->storeAt(KrKeyPath(), false, *text));
  EXPECT_EQ(debugger.updates.size(), 1u);
}

TEST_F(ChangeHookTest, AFalseConditionReportsNothingAndStopsTheSearch) {
  variable->flags.global = 1;
  __KrName *name = variable->getName();
  KrAutoValue<__KrString> no(KrTestString("false"));
  KrAutoValue<__KrString> yes(KrTestString("true"));
  // The second watch has no condition and would report if the search went on, so an empty list of
  // updates proves that the false condition ended it. The conditions are raw pointers kept alive
  // by the two strings above.
  debugger.watches = {{false, nullptr, nullptr, name, *no}, {false, nullptr, nullptr, name, nullptr}};
  KrAutoValue<__KrString> text(KrTestString("x"));
  ASSERT_TRUE(variable->setWithMode(context, *text, kKrStoreModeInto));
  EXPECT_TRUE(debugger.updates.empty());
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  // With a true condition the first watch reports and the search ends there, which gives one
  // update although both watches match.
  debugger.watches[0].condition = *yes;
  ASSERT_TRUE(variable->setWithMode(context, *text, kKrStoreModeInto));
  EXPECT_EQ(debugger.updates.size(), 1u);
}

}  // namespace
