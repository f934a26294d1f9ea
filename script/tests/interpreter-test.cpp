// Running handlers: calls by name with in, out and inout arguments, the
// checks of values against declared types, groups, handler values, module
// variables and properties, and errors unwound with their source positions.
#include <gtest/gtest.h>

#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper-list.h"
#include "script/instance.h"
#include "script/registry.h"
#include "script/tests/vm-fixture.h"

namespace {

using namespace KrTestModule;

// The types every test module starts with, at these indexes.
// Handlers that may answer nothing return the optional any.
enum : uint32_t { kAnyType, kNumberType, kStringType, kListType, kBooleanType, kMaybeType, kFirstFreeType };

// Starts a module image with the shared types. They must be added in the order of the enum above,
// since handler types refer to them by index: KrNumberTypeInfo is added second and so is index 1,
// kNumberType. The optional any comes last as index 5, so the first type a test adds itself lands
// at 6, kFirstFreeType. The foreign type names resolve through the symbols that SetUp registers.
Builder Typed(const char *name, uint32_t kind = 0) {
  Builder b(name, kind);
  b.ForeignType("KrAnyTypeInfo");
  b.ForeignType("KrNumberTypeInfo");
  b.ForeignType("KrStringTypeInfo");
  b.ForeignType("KrProperListTypeInfo");
  b.ForeignType("KrBooleanTypeInfo");
  b.OptionalType(kAnyType);
  return b;
}

// Gives the caller a reference of its own, which the tests put in a KrAutoValue or in an argument
// slot. If creation fails, the failure is recorded and null comes back.
__KrNumber *Number(int32_t value) {
  __KrNumber *number = nullptr;
  EXPECT_TRUE(KrNumberCreateWithInteger(value, number));
  return number;
}

// EXPECT_EQ records a mismatch but lets the function run on, so the type code is tested again
// before the cast. A value that is not a number answers -1, so a -1 in a failure report may mean a
// wrong type rather than a wrong sum.
int32_t IntegerOf(__KrValue *value) {
  EXPECT_EQ(KrValueGetTypeCode(value), kKrValueTypeCodeNumber);
  return KrValueGetTypeCode(value) == kKrValueTypeCodeNumber ? KrNumberFetchAsInteger(static_cast<__KrNumber *>(value))
                                                             : -1;
}

// Carries a test from image to result: Start loads a Builder's image and keeps its module and
// instance, Call runs a handler by name and turns a failure into text, and TearDown gives back
// what Start kept. Tests therefore don't drop instances or modules themselves.
class InterpreterTest : public KrFoundationTest {
 protected:
  // Maps the names used in Typed to the addresses of the type functions. This has to happen before
  // a module is made usable, or its foreign types would have nothing to resolve to.
  void SetUp() override {
    KrTestSelfSymbols()["KrAnyTypeInfo"] = reinterpret_cast<void *>(&KrAnyTypeInfo);
    KrTestSelfSymbols()["KrNumberTypeInfo"] = reinterpret_cast<void *>(&KrNumberTypeInfo);
    KrTestSelfSymbols()["KrStringTypeInfo"] = reinterpret_cast<void *>(&KrStringTypeInfo);
    KrTestSelfSymbols()["KrProperListTypeInfo"] = reinterpret_cast<void *>(&KrProperListTypeInfo);
    KrTestSelfSymbols()["KrBooleanTypeInfo"] = reinterpret_cast<void *>(&KrBooleanTypeInfo);
  }
  // Instances go first because they run on their modules. Modules are then released newest first,
  // so a module that imports another goes before the one it depends on.
  void TearDown() override {
    for (KrScriptInstance *instance : m_instances) KrScriptInstanceDrop(instance);
    for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it) KrScriptReleaseModule(*it);
    KrFoundationTest::TearDown();
  }
  // The usable module's instance, kept until the test ends.
  KrScriptInstance *Start(const Builder &b) {
    // The checks here are EXPECT rather than ASSERT because gtest's ASSERT macros can't be used in
    // a function that returns a value. Callers test the returned instance for null instead.
    KrScriptModule *module = KrTestLoad(b.Image());
    EXPECT_NE(module, nullptr) << KrTestTakeErrorMessage();
    if (module == nullptr) return nullptr;
    // Recorded before the module is made usable, so that TearDown releases it even when that step
    // fails.
    m_modules.push_back(module);
    EXPECT_TRUE(KrScriptEnsureModuleIsUsable(module)) << KrTestTakeErrorMessage();
    KrScriptInstance *instance = nullptr;
    EXPECT_TRUE(KrScriptModuleNewInstance(module, instance));
    if (instance != nullptr) m_instances.push_back(instance);
    return instance;
  }
  // Calls the handler; "" and the result on success, else the error's message.
  std::string Call(KrScriptInstance *instance, const char *name, std::vector<__KrValue *> arguments,
                   KrAutoValue<> *r_result = nullptr) {
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(KrStringCreateWithCString(name, text.out()));
    KrAutoValue<__KrName> handler;
    EXPECT_TRUE(KrNameCreate(text.get(), handler.out()));
    __KrValue *result = nullptr;
    // The handler works directly on the vector's storage, so out and inout results overwrite the
    // slots of this function's own copy. The vector the test passed in is left as it was.
    bool ok = KrScriptInstanceInvokeHandler(instance, handler.get(), arguments.data(),
                                            static_cast<uint32_t>(arguments.size()), result);
    // The result is a reference owned by this call: it moves into the caller's holder, replacing
    // what was there, or is released when nobody asked for it. After a failure that leaves result
    // null, the holder ends up null too.
    if (r_result != nullptr) r_result->reset(result);
    else KrValueRelease(result);
    // Copied after the call so that tests can read out and inout values. These are bare pointers
    // with no reference added: a test that passed owned references for inout slots must release
    // what it finds here.
    m_arguments = arguments;
    return ok ? "" : KrTestTakeErrorMessage();
  }
  std::vector<__KrValue *> m_arguments;  // as the last call left them

 private:
  std::vector<KrScriptModule *> m_modules;
  std::vector<KrScriptInstance *> m_instances;
};

TEST_F(InterpreterTest, CallsHandlersWithInOutAndInoutArguments) {
  Builder b = Typed("com.example.Args");
  // The first constant gets index 0, which is the second operand of the load in answer: Op(3, {0,
  // 0}) puts constant 0, the 42, in register 0, and Op(5, {0}) returns that register.
  b.Value(IntegerValue(42));
  uint32_t none = b.HandlerType({}, kMaybeType);
  b.Export("answer", b.Handler(none, {}, {Op(3, {0, 0}), Op(5, {0})}, "answer"));
  // swap(inout a, inout b, out c): c := a, a := b, b := c; returns nothing.
  uint32_t swap = b.HandlerType({{kInOut, kNumberType, "a"}, {kInOut, kNumberType, "b"}, {kOut, kNumberType, "c"}},
                                kMaybeType);
  // Parameters take the first registers in order, so a, b and c are 0, 1 and 2, and Op(4) copies
  // its second register to its first. With a = 1 and b = 2: c becomes 1, a becomes 2, b becomes 1.
  // Op(5) without a register returns null.
  b.Export("swap", b.Handler(swap, {}, {Op(4, {2, 0}), Op(4, {0, 1}), Op(4, {1, 2}), Op(5, {})}, "swap"));
  uint32_t forgetful = b.HandlerType({{kOut, kNumberType, "result"}}, kMaybeType);
  // Returns without assigning its out parameter, which is an error at the return even though the
  // body itself did nothing wrong.
  b.Export("forget", b.Handler(forgetful, {}, {Op(5, {})}, "forget"));
  KrScriptInstance *instance = Start(b);
  ASSERT_NE(instance, nullptr);

  KrAutoValue<> result;
  // Exported as answer and called as ANSWER: handler names match whatever their case.
  EXPECT_EQ(Call(instance, "ANSWER", {}, &result), "");
  EXPECT_EQ(IntegerOf(result.get()), 42);

  KrAutoValue<__KrNumber> one(Number(1)), two(Number(2));
  // The inout slots are overwritten by the call, so they get references of their own and the
  // holders keep theirs. The out slot starts null. After the call the three slots hold 2, 1 and 1,
  // which the loop below releases.
  std::vector<__KrValue *> swapped = {KrValueRetain(one.get()), KrValueRetain(two.get()), nullptr};
  EXPECT_EQ(Call(instance, "swap", swapped, &result), "");
  EXPECT_EQ(result.get(), kKrNull);
  EXPECT_EQ(IntegerOf(m_arguments[0]), 2);
  EXPECT_EQ(IntegerOf(m_arguments[1]), 1);
  EXPECT_EQ(IntegerOf(m_arguments[2]), 1);
  for (__KrValue *value : m_arguments) KrValueRelease(value);

  std::vector<__KrValue *> empty = {nullptr};
  EXPECT_EQ(Call(instance, "forget", empty),
            "Variables must be assigned before being used - variable result in com.example.Args.forget");
  // A failed call leaves the out slot as it was, so there is nothing to release.
  EXPECT_EQ(m_arguments[0], nullptr);
  EXPECT_EQ(Call(instance, "answer", {one.get()}),
            "Wrong number of arguments passed to handler com.example.Args.answer");
  EXPECT_EQ(Call(instance, "nope", {}), "No handler nope in module com.example.Args");
  // rfind with position 0 matches just at the start, so this tests a prefix and leaves the type's
  // description and the parameter's name open. The full text is checked in the next test.
  EXPECT_EQ(Call(instance, "swap", {KrSTR("x"), one.get(), nullptr}).rfind(
                "Value is not of correct type for passing as argument - expected type ", 0),
            0u);
}

TEST_F(InterpreterTest, ReportsArgumentTypeErrorsWithEveryPlaceholderFilled) {
  Builder b = Typed("com.example.Typed");
  uint32_t takes = b.HandlerType({{kIn, kNumberType, "count"}}, kMaybeType);
  b.Export("take", b.Handler(takes, {}, {Op(5, {})}, "take"));
  KrScriptInstance *instance = Start(b);
  ASSERT_NE(instance, nullptr);
  __KrValue *arguments[] = {KrSTR("seven")};
  __KrValue *result = nullptr;
  // Invoked directly rather than through Call, which keeps just the message, because the error's
  // domain is checked as well.
  ASSERT_FALSE(KrScriptInstanceInvokeHandler(instance, KrNAME("take"), arguments, 1, result));
  __KrError *error;
  ASSERT_TRUE(KrErrorCatch(error));
  // Catching the error hands it over to the test, and the holder releases it at the end of the
  // scope, even when a later ASSERT returns early.
  KrAutoValue<__KrError> held(error);
  KrAutoValue<__KrString> type;
  // The expected text is built from the type's own description, so the test doesn't depend on how
  // a type is printed.
  ASSERT_TRUE(KrValueCopyDescription(KrNumberTypeInfo(), type.out()));
  EXPECT_EQ(KrTestText(KrErrorGetMessage(error)),
            "Value is not of correct type for passing as argument - expected type " + KrTestText(type.get()) +
                " for passing to parameter count of com.example.Typed.take");
  EXPECT_EQ(KrTestText(KrNameGetString(KrErrorGetDomain(error))), "runtime");
}

TEST_F(InterpreterTest, ChecksReturnedValuesAgainstTheCallersRegister) {
  Builder b = Typed("com.example.Returns");
  uint32_t none = b.HandlerType({}, kMaybeType);
  // Its declared return type is the optional any, so returning null is valid here. Whether null is
  // acceptable then depends on the register the caller puts it in.
  uint32_t nothing = b.Handler(none, {}, {Op(5, {})}, "nothing");
  uint32_t number_signature = b.HandlerType({}, kNumberType);
  b.Value(StringValue("text"));
  // Declared to return a number but returns the string constant, so the check at its own return
  // has to fail.
  uint32_t wrong = b.Handler(number_signature, {}, {Op(3, {0, 0}), Op(5, {0})}, "wrong");
  // Register 0 is a number local, register 1 a temporary.
  b.Export("intoLocal", b.Handler(none, {{kNumberType, "total"}}, {Op(6, {nothing, 0}), Op(5, {})}, "intoLocal"));
  // Locals come before temporaries. With one local, register 1 is the first temporary and has no
  // declared type, so it takes the null that the number local in intoLocal refuses.
  b.Export("intoTemporary", b.Handler(none, {{kNumberType, "total"}}, {Op(6, {nothing, 1}), Op(5, {1})},
                                      "intoTemporary"));
  // This handler has no locals, so register 0 is a temporary and could hold any value. The error
  // comes from the called handler's return, which is why the message names wrong and not
  // wrongReturn.
  b.Export("wrongReturn", b.Handler(none, {}, {Op(6, {wrong, 0}), Op(5, {})}, "wrongReturn"));
  KrScriptInstance *instance = Start(b);
  ASSERT_NE(instance, nullptr);
  KrAutoValue<__KrString> number;
  ASSERT_TRUE(KrValueCopyDescription(KrNumberTypeInfo(), number.out()));
  EXPECT_EQ(Call(instance, "intoLocal", {}),
            "Value is not of correct type for assignment to variable - expected type " + KrTestText(number.get()) +
                " for assigning to variable total in com.example.Returns.intoLocal");
  KrAutoValue<> result;
  EXPECT_EQ(Call(instance, "intoTemporary", {}, &result), "");
  EXPECT_EQ(result.get(), kKrNull);
  EXPECT_EQ(Call(instance, "wrongReturn", {}),
            "Value is not of correct type for return - expected type " + KrTestText(number.get()) +
                " when returning from com.example.Returns.wrong");
}

TEST_F(InterpreterTest, ChoosesTheOneBestHandlerOfAGroup) {
  Builder b = Typed("com.example.Groups");
  b.Value(IntegerValue(1));
  b.Value(IntegerValue(2));
  uint32_t on_string = b.HandlerType({{kIn, kStringType, "s"}}, kMaybeType);
  uint32_t on_list = b.HandlerType({{kIn, kListType, "l"}}, kMaybeType);
  uint32_t on_any = b.HandlerType({{kIn, kAnyType, "x"}}, kMaybeType);
  // The argument sits in register 0, so the answer is loaded into register 1. This one answers
  // constant 0, the number 1, and withList answers constant 1, the number 2, which tells the test
  // which of them ran.
  uint32_t with_string = b.Handler(on_string, {}, {Op(3, {1, 0}), Op(5, {1})}, "withString");
  uint32_t with_list = b.Handler(on_list, {}, {Op(3, {1, 1}), Op(5, {1})}, "withList");
  uint32_t any_one = b.Handler(on_any, {}, {Op(5, {0})}, "anyOne");
  uint32_t any_two = b.Handler(on_any, {}, {Op(5, {0})}, "anyTwo");
  uint32_t pair = b.Group({with_string, with_list}, "");
  // Both handlers take any, so neither is a closer match than the other for a given argument.
  uint32_t tie = b.Group({any_one, any_two}, "");
  // Op(6) names what to call, then the result register, then the argument registers: here the
  // group, 1 and 0. The parameter is of type any, so the choice in the group must rest on the type
  // of the value at run time.
  b.Export("pick", b.Handler(on_any, {}, {Op(6, {pair, 1, 0}), Op(5, {1})}, "pick"));
  b.Export("tied", b.Handler(on_any, {}, {Op(6, {tie, 1, 0}), Op(5, {1})}, "tied"));
  KrScriptInstance *instance = Start(b);
  ASSERT_NE(instance, nullptr);

  KrAutoValue<> result;
  EXPECT_EQ(Call(instance, "pick", {KrSTR("s")}, &result), "");
  EXPECT_EQ(IntegerOf(result.get()), 1);
  EXPECT_EQ(Call(instance, "pick", {kKrEmptyProperList}, &result), "");
  EXPECT_EQ(IntegerOf(result.get()), 2);
  KrAutoValue<__KrNumber> number(Number(3));
  KrAutoValue<__KrString> type;
  // The message lists the types of the actual values, so the description is taken from the number
  // itself and not from a declared parameter type.
  ASSERT_TRUE(KrValueCopyDescription(KrValueGetTypeInfo(number.get()), type.out()));
  EXPECT_EQ(Call(instance, "pick", {number.get()}),
            "No matching handler for arguments with types (" + KrTestText(type.get()) +
                ") - possible handlers (withString,withList)");
  // A tie is reported just like no match at all: both handlers would accept the number, but no
  // single best one exists.
  EXPECT_EQ(Call(instance, "tied", {number.get()}),
            "No matching handler for arguments with types (" + KrTestText(type.get()) +
                ") - possible handlers (anyOne,anyTwo)");
}

TEST_F(InterpreterTest, BuildsListsAndArraysAndTestsBooleans) {
  Builder b = Typed("com.example.Build");
  uint32_t key_lower = b.Value(StringValue("key"));
  uint32_t key_upper = b.Value(StringValue("KEY"));
  uint32_t first = b.Value(IntegerValue(1));
  uint32_t second = b.Value(IntegerValue(2));
  uint32_t yes = b.Value(TrueValue());
  uint32_t none = b.HandlerType({}, kMaybeType);
  // Op(11) takes the target register and then pairs of key and value registers: register 0 with 1,
  // and 2 with 3. The keys differ only in case, so the second pair replaces the first and the
  // array has one element, 2.
  b.Export("array", b.Handler(none, {},
                              {Op(3, {0, key_lower}), Op(3, {1, first}), Op(3, {2, key_upper}), Op(3, {3, second}),
                               Op(11, {4, 0, 1, 2, 3}), Op(5, {4})},
                              "array"));
  // Op(10) takes the target and then the elements. Registers 1, 0 and 1 hold 2, 1 and 2, so the
  // list is 2, 1, 2: a register may be used more than once.
  b.Export("list", b.Handler(none, {}, {Op(3, {0, first}), Op(3, {1, second}), Op(10, {2, 1, 0, 1}), Op(5, {2})},
                             "list"));
  // Uses the number 1 as a key as well as a value. A key must be a string already, as numbers are
  // not converted.
  b.Export("badKey", b.Handler(none, {}, {Op(3, {0, first}), Op(11, {1, 0, 0}), Op(5, {1})}, "badKey"));
  // Jumps over the load of 1 when the test is true, so answers 2.
  b.Export("branch", b.Handler(none, {},
                               {Op(3, {0, yes}), Op(3, {1, second}), Op(2, {0, Jump(6)}), Op(3, {1, first}),
                                Op(5, {1})},
                               "branch"));
  // The jump distance doesn't matter, because testing a number fails before a jump could be taken.
  b.Export("notBoolean", b.Handler(none, {}, {Op(3, {0, first}), Op(1, {0, Jump(0)}), Op(5, {})}, "notBoolean"));
  // A typed local starts unassigned, unlike a module variable of the same type, which starts at
  // the type's default.
  b.Export("unassigned", b.Handler(none, {{kNumberType, "later"}}, {Op(5, {0})}, "unassigned"));
  KrScriptInstance *instance = Start(b);
  ASSERT_NE(instance, nullptr);

  KrAutoValue<> result;
  ASSERT_EQ(Call(instance, "array", {}, &result), "");
  ASSERT_EQ(KrValueGetTypeCode(result.get()), kKrValueTypeCodeArray);
  auto *array = static_cast<__KrArray *>(result.get());
  EXPECT_EQ(KrArrayGetCount(array), 1u);
  __KrValue *element;
  // The element still belongs to the array, so it is read while result holds the array and is not
  // released here.
  ASSERT_TRUE(KrArrayFetchValue(array, false, KrNAME("key"), element));
  EXPECT_EQ(IntegerOf(element), 2);

  ASSERT_EQ(Call(instance, "list", {}, &result), "");
  auto *list = static_cast<__KrProperList *>(result.get());
  ASSERT_EQ(KrProperListGetLength(list), 3u);
  EXPECT_EQ(IntegerOf(KrProperListFetchElementAtIndex(list, 0)), 2);
  EXPECT_EQ(IntegerOf(KrProperListFetchElementAtIndex(list, 2)), 2);

  EXPECT_EQ(Call(instance, "badKey", {}), "Value is not a string");
  // Jump distances count from the start of the jump instruction. The test takes 3 units of code
  // and the load after it another 3, so Jump(6) lands on the return while register 1 still holds
  // 2.
  ASSERT_EQ(Call(instance, "branch", {}, &result), "");
  EXPECT_EQ(IntegerOf(result.get()), 2);
  EXPECT_EQ(Call(instance, "notBoolean", {}), "Value is not a boolean");
  EXPECT_EQ(Call(instance, "unassigned", {}),
            "Variables must be assigned before being used - variable later in com.example.Build.unassigned");
}

TEST_F(InterpreterTest, ReadsAndWritesVariablesAndProperties) {
  Builder b = Typed("com.example.Props");
  uint32_t total = b.Variable(kNumberType, "total");
  uint32_t level = b.Variable(kNumberType, "level");
  uint32_t none = b.HandlerType({}, kMaybeType);
  uint32_t getter = b.Handler(none, {}, {Op(8, {0, total}), Op(5, {0})}, "getTotal");
  // A property's getter and setter are given as definition index plus one, which leaves 0 free to
  // mean none. Level reads and writes its variable directly through the same definition.
  b.Export("Level", b.Property(level + 1, level + 1, "Level"));
  // Here the getter is a handler, and the 0 for the setter makes the property read-only.
  b.Export("Total", b.Property(getter + 1, 0, "Total"));
  uint32_t setter_signature = b.HandlerType({{kIn, kNumberType, "value"}}, kMaybeType);
  b.Export("setLevel", b.Handler(setter_signature, {}, {Op(9, {0, level}), Op(5, {})}, "setLevel"));
  // Loads a string into an untyped temporary, which succeeds. The type is checked when Op(9)
  // stores the register in the number variable.
  b.Export("storeText", b.Handler(none, {}, {Op(3, {0, b.Value(StringValue("t"))}), Op(9, {0, level}), Op(5, {})},
                                  "storeText"));
  KrScriptInstance *instance = Start(b);
  ASSERT_NE(instance, nullptr);

  __KrValue *value = nullptr;
  // A number variable starts at its type's default.
  ASSERT_TRUE(KrScriptInstanceReadProperty(instance, KrNAME("level"), value));
  EXPECT_EQ(IntegerOf(value), 0);
  // Reading a property hands over a reference, so each successful read is paired with a release
  // before value is used again.
  KrValueRelease(value);
  KrAutoValue<__KrNumber> seven(Number(7));
  ASSERT_TRUE(KrScriptInstanceWriteProperty(instance, KrNAME("LEVEL"), seven.get()));
  ASSERT_TRUE(KrScriptInstanceReadProperty(instance, KrNAME("Level"), value));
  EXPECT_EQ(IntegerOf(value), 7);
  KrValueRelease(value);

  EXPECT_FALSE(KrScriptInstanceWriteProperty(instance, KrNAME("total"), seven.get()));
  EXPECT_EQ(KrTestTakeErrorMessage(), "Cannot set read-only property com.example.Props.total");
  // The refused write changed nothing: the getter handler still finds total at its default of 0.
  ASSERT_TRUE(KrScriptInstanceReadProperty(instance, KrNAME("Total"), value));
  EXPECT_EQ(IntegerOf(value), 0);
  KrValueRelease(value);
  EXPECT_FALSE(KrScriptInstanceReadProperty(instance, KrNAME("missing"), value));
  EXPECT_EQ(KrTestTakeErrorMessage(), "No property missing in module com.example.Props");
  EXPECT_FALSE(KrScriptInstanceWriteProperty(instance, KrNAME("Level"), KrSTR("text")));
  EXPECT_EQ(KrTestTakeErrorMessage().rfind("Value is not of correct type for setting property - expected type ", 0),
            0u);
  EXPECT_EQ(Call(instance, "setLevel", {seven.get()}), "");
  EXPECT_EQ(Call(instance, "storeText", {}).rfind("Value is not of correct type for assignment to variable", 0), 0u);
}

TEST_F(InterpreterTest, ReportsAPropertyReadBeforeItWasSet) {
  Builder b = Typed("com.example.Unset");
  // A variable of type any has no default, so starts unassigned.
  uint32_t stored = b.Variable(kAnyType, "stored");
  // The variable serves as both getter and setter, so the write below is what ends the unassigned
  // state that the first read meets.
  b.Export("Stored", b.Property(stored + 1, stored + 1, "Stored"));
  KrScriptInstance *instance = Start(b);
  ASSERT_NE(instance, nullptr);
  __KrValue *value = nullptr;
  EXPECT_FALSE(KrScriptInstanceReadProperty(instance, KrNAME("stored"), value));
  EXPECT_EQ(KrTestTakeErrorMessage(), "Properties must be set before begin used - property com.example.Unset.Stored");
  ASSERT_TRUE(KrScriptInstanceWriteProperty(instance, KrNAME("stored"), kKrTrue));
  ASSERT_TRUE(KrScriptInstanceReadProperty(instance, KrNAME("stored"), value));
  EXPECT_EQ(value, kKrTrue);
  KrValueRelease(value);
}

TEST_F(InterpreterTest, CallsAcrossModulesInTheSharedInstance) {
  // Kind 2 is used for the modules that others import here. They run in one shared instance, so a
  // variable set through an importing module can be seen from the instance that Start returns.
  Builder lib = Typed("com.example.Counter", 2);
  uint32_t count = lib.Variable(kAnyType, "count");
  uint32_t in_any = lib.HandlerType({{kIn, kAnyType, "value"}}, kMaybeType);
  lib.Export("remember", lib.Handler(in_any, {}, {Op(9, {0, count}), Op(8, {1, count}), Op(5, {1})}, "remember"));
  lib.Export("recall", lib.Handler(lib.HandlerType({}, kMaybeType), {}, {Op(8, {0, count}), Op(5, {0})}, "recall"));
  // The library is started before its user, because the user refers to it by module name alone.
  KrScriptInstance *shared = Start(lib);
  ASSERT_NE(shared, nullptr);

  Builder user = Typed("com.example.User");
  uint32_t dependency = user.Dependency("com.example.Counter");
  // The import says where the handler comes from, and the external definition gives it an index in
  // this module. Op(6) in keep can then call it just like a handler of its own.
  uint32_t remember = user.External(user.Import(dependency, kHandler, "remember"), "remember");
  uint32_t in_any_user = user.HandlerType({{kIn, kAnyType, "value"}}, kMaybeType);
  user.Export("keep", user.Handler(in_any_user, {}, {Op(6, {remember, 1, 0}), Op(5, {1})}, "keep"));
  KrScriptInstance *instance = Start(user);
  ASSERT_NE(instance, nullptr);
  KrAutoValue<> result;
  EXPECT_EQ(Call(instance, "keep", {KrSTR("kept")}, &result), "");
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(result.get())), "kept");
  // Asks the library's own instance what it remembers. Finding the string that went in through
  // keep shows that the call across modules did not run in a separate instance.
  EXPECT_EQ(Call(shared, "recall", {}, &result), "");
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(result.get())), "kept");
}

// A plain global, because a lambda converted to a callback pointer can't capture anything.
bool s_native_called = false;
const KrHandlerCallbacks kNativeCallbacks = {
    0, nullptr,
    [](void *, __KrValue **arguments, uint32_t count, __KrValue *&r_result) {
      s_native_called = true;
      // Doubles its inout number and answers true.
      int32_t value = KrNumberFetchAsInteger(static_cast<__KrNumber *>(arguments[0]));
      // The slot owns its reference, so the old number is released before the new one takes its
      // place. Its value was read first, since this release may be the last one.
      KrValueRelease(arguments[0]);
      arguments[0] = Number(value * 2);
      // The caller takes over the result's reference, so even a constant such as true is retained.
      r_result = KrValueRetain(kKrTrue);
      return count == 1;
    },
    nullptr, nullptr};

TEST_F(InterpreterTest, CallsHandlerValuesOfEitherOrigin) {
  Builder b = Typed("com.example.Values");
  uint32_t in_any = b.HandlerType({{kIn, kAnyType, "value"}}, kMaybeType);
  uint32_t echo = b.Handler(in_any, {}, {Op(5, {0})}, "echo");
  uint32_t two = b.HandlerType({{kIn, kAnyType, "f"}, {kIn, kAnyType, "x"}}, kMaybeType);
  // Fetching a handler's definition with Op(8), as one would a variable, yields the handler as a
  // value.
  b.Export("echoValue", b.Handler(b.HandlerType({}, kMaybeType), {}, {Op(8, {0, echo}), Op(5, {0})}, "echoValue"));
  // Op(7) takes the register holding the handler, then the result register, then the arguments. It
  // calls the value in register 0 with register 1 and stores the answer in register 2.
  b.Export("apply", b.Handler(two, {}, {Op(7, {0, 2, 1}), Op(5, {2})}, "apply"));
  // Returns the result together with register 1 after the call, so the test can see whether an
  // inout change got back into the caller's register.
  b.Export("applyInOut", b.Handler(two, {}, {Op(7, {0, 2, 1}), Op(10, {3, 2, 1}), Op(5, {3})}, "applyInOut"));
  KrScriptInstance *instance = Start(b);
  ASSERT_NE(instance, nullptr);

  // Counted before a handler value exists, as the baseline for the checks after the first fetch
  // and at the end.
  const uint32_t references = instance->object.references;
  KrAutoValue<> handler;
  ASSERT_EQ(Call(instance, "echoValue", {}, &handler), "");
  // The value holds its instance until it goes.
  EXPECT_EQ(instance->object.references, references + 1);
  ASSERT_EQ(KrValueGetTypeCode(handler.get()), kKrValueTypeCodeHandler);
  KrAutoValue<__KrString> description;
  ASSERT_TRUE(KrValueCopyDescription(handler.get(), description.out()));
  EXPECT_NE(KrTestText(description.get()).find("com.example.Values.echo()"), std::string::npos);
  KrAutoValue<> again;
  ASSERT_EQ(Call(instance, "echoValue", {}, &again), "");
  // While a handler's value is alive, fetching it again gives the same object, so handler values
  // can be compared by pointer.
  EXPECT_EQ(again.get(), handler.get());

  KrAutoValue<> result;
  EXPECT_EQ(Call(instance, "apply", {handler.get(), KrSTR("through")}, &result), "");
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(result.get())), "through");
  // Called from outside through the foundation.
  __KrValue *arguments[] = {KrValueRetain(KrSTR("outside"))};
  __KrValue *outside = nullptr;
  ASSERT_TRUE(KrHandlerInvoke(static_cast<__KrHandler *>(handler.get()), arguments, 1, outside));
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(outside)), "outside");
  KrValueRelease(outside);
  // An in argument stays with the caller, so the reference taken for it is given back here.
  KrValueRelease(arguments[0]);

  EXPECT_EQ(Call(instance, "apply", {KrSTR("no handler"), KrSTR("x")}), "Value is not a handler");

  KrHandlerTypeFieldInfo parameter = {KrNumberTypeInfo(), kKrHandlerTypeFieldModeInOut};
  KrAutoValue<__KrTypeInfo> signature;
  ASSERT_TRUE(KrHandlerTypeInfoCreate(&parameter, 1, KrBooleanTypeInfo(), signature.out()));
  KrAutoValue<__KrHandler> native;
  ASSERT_TRUE(KrHandlerCreate(signature.get(), &kNativeCallbacks, nullptr, native.out()));
  KrAutoValue<__KrNumber> twenty_one(Number(21));
  // The native handler doubles 21 in place and answers true, so the list is true, 42. Script code
  // calls it with the same instruction as a handler from a module.
  EXPECT_EQ(Call(instance, "applyInOut", {native.get(), twenty_one.get()}, &result), "");
  EXPECT_TRUE(s_native_called);
  auto *pair = static_cast<__KrProperList *>(result.get());
  ASSERT_EQ(KrProperListGetLength(pair), 2u);
  EXPECT_EQ(KrProperListFetchElementAtIndex(pair, 0), kKrTrue);
  EXPECT_EQ(IntegerOf(KrProperListFetchElementAtIndex(pair, 1)), 42);

  // Both holders refer to the same value, so both must let go before it is destroyed and gives up
  // its hold on the instance.
  handler.reset();
  again.reset();
  EXPECT_EQ(instance->object.references, references);
  EXPECT_EQ(instance->handler_value_count, 0u);
}

TEST_F(InterpreterTest, UnwindsAnErrorWithOnePositionPerFrame) {
  Builder b = Typed("com.example.Deep");
  uint32_t none = b.HandlerType({}, kMaybeType);
  uint32_t file = b.SourceFile("deep.bxb");
  // innermost reads an empty register at its second instruction.
  uint32_t start = b.CodeSize();
  // Op(12) with no registers does nothing and takes one unit of code, so the failing return sits
  // at start + 1, which is row 11. Register 3 is a temporary without a name, hence the empty
  // variable name in the message below.
  uint32_t innermost = b.Handler(none, {}, {Op(12, {}), Op(5, {3})}, "innermost");
  b.Position(start, file, 10);
  b.Position(start + 1, file, 11);
  start = b.CodeSize();
  uint32_t middle = b.Handler(none, {}, {Op(12, {}), Op(6, {innermost, 0}), Op(5, {0})}, "middle");
  b.Position(start, file, 20);
  b.Position(start + 1, file, 21);
  // The call at start + 1 takes 3 units, so the return begins at start + 4. Row 22 must not show
  // up in the error: a frame reports the call it was in, row 21, and not the instruction that
  // would run next.
  b.Position(start + 4, file, 22);
  start = b.CodeSize();
  b.Export("outer", b.Handler(none, {}, {Op(6, {middle, 0}), Op(5, {0})}, "outer"));
  // One position at the start covers the whole handler, as it holds until another one follows.
  b.Position(start, file, 30);
  KrScriptInstance *instance = Start(b);
  ASSERT_NE(instance, nullptr);

  __KrValue *result = nullptr;
  ASSERT_FALSE(KrScriptInstanceInvokeHandler(instance, KrNAME("outer"), nullptr, 0, result));
  __KrError *error;
  ASSERT_TRUE(KrErrorCatch(error));
  KrAutoValue<__KrError> held(error);
  EXPECT_EQ(KrTestText(KrErrorGetMessage(error)),
            "Variables must be assigned before being used - variable  in com.example.Deep.innermost");
  ASSERT_EQ(KrErrorGetDepth(error), 3u);
  // Level 0 is the innermost frame, where the error arose, and the callers follow outwards.
  const uint32_t lines[] = {11, 21, 30};
  for (uint32_t level = 0; level < 3; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(KrErrorGetRowAtLevel(error, level), lines[level]);
    EXPECT_EQ(KrErrorGetColumnAtLevel(error, level), 1u);
    EXPECT_EQ(KrTestText(KrNameGetString(static_cast<__KrName *>(KrErrorGetTargetAtLevel(error, level)))), "deep.bxb");
  }
}

// The counter's address also serves as the host pointer in the test below, as a value that the
// before hook can recognise.
int s_before_calls = 0;
int s_after_calls = 0;

TEST_F(InterpreterTest, RunsWidgetHooksAroundOutermostCallsOnly) {
  // The hooks are global rather than per instance, so the test clears them again at its end to
  // keep them out of other tests. What the before hook returns is passed to the after hook as its
  // token.
  KrScriptSetWidgetCallHooks(
      [](KrScriptInstance *, void *host, __KrValue **, uint32_t) -> __KrValue * {
        EXPECT_EQ(host, &s_before_calls);
        ++s_before_calls;
        return KrValueRetain(kKrTrue);
      },
      [](KrScriptInstance *, void *, __KrValue *token) {
        EXPECT_EQ(token, kKrTrue);
        ++s_after_calls;
      });
  Builder b = Typed("com.example.Gadget", 3);
  uint32_t none = b.HandlerType({}, kMaybeType);
  // Called from within OnPaint. If hooks ran for nested calls as well, both counters would reach 2
  // instead of 1.
  uint32_t inner = b.Handler(none, {}, {Op(5, {})}, "inner");
  b.Export("OnPaint", b.Handler(none, {}, {Op(6, {inner, 0}), Op(5, {})}, "OnPaint"));
  KrScriptInstance *instance = Start(b);
  ASSERT_NE(instance, nullptr);
  // Set before the first call, because the before hook receives this pointer and compares it.
  KrScriptInstanceSetHostPointer(instance, &s_before_calls);
  EXPECT_EQ(Call(instance, "onpaint", {}), "");
  EXPECT_EQ(s_before_calls, 1);
  EXPECT_EQ(s_after_calls, 1);
  KrScriptSetWidgetCallHooks(nullptr, nullptr);
}

KrScriptModule *s_module_seen = nullptr;
// Notes which module is current while a native handler runs, as seen from inside a call made by
// script code.
const KrHandlerCallbacks kWitnessCallbacks = {
    0, nullptr,
    [](void *, __KrValue **, uint32_t, __KrValue *&r_result) {
      s_module_seen = KrScriptGetCurrentModule();
      r_result = KrValueRetain(kKrNull);
      return true;
    },
    nullptr, nullptr};

TEST_F(InterpreterTest, ResetsRegistersCallsForeignHandlersAndTracksTheCurrentModule) {
  Builder b = Typed("com.example.Misc");
  uint32_t none = b.HandlerType({}, kMaybeType);
  uint32_t seven = b.Value(IntegerValue(7));
  // A number local reset is 0 again; a temporary reset is empty.
  b.Export("resetLocal", b.Handler(none, {{kNumberType, "n"}}, {Op(3, {0, seven}), Op(12, {0}), Op(5, {0})},
                                   "resetLocal"));
  // Register 0 is the local n, so register 1 is a temporary. It has no type to take a default
  // from, and returning it after the reset is an error.
  b.Export("resetTemporary", b.Handler(none, {{kNumberType, "n"}}, {Op(3, {1, seven}), Op(12, {1}), Op(5, {1})},
                                       "resetTemporary"));
  // The module loads and starts although this handler can't be bound. The failure appears when
  // callForeign actually calls it.
  uint32_t say = b.ForeignHandler(b.HandlerType({}, kMaybeType, true), "c:puts", "say");
  b.Export("callForeign", b.Handler(none, {}, {Op(6, {say, 0}), Op(5, {})}, "callForeign"));
  b.Export("say", say);
  uint32_t takes = b.HandlerType({{kIn, kAnyType, "f"}}, kMaybeType);
  b.Export("witness", b.Handler(takes, {}, {Op(7, {0, 1}), Op(5, {})}, "witness"));
  KrScriptInstance *instance = Start(b);
  ASSERT_NE(instance, nullptr);

  KrAutoValue<> result;
  EXPECT_EQ(Call(instance, "resetLocal", {}, &result), "");
  EXPECT_EQ(IntegerOf(result.get()), 0);
  EXPECT_EQ(Call(instance, "resetTemporary", {}),
            "Variables must be assigned before being used - variable  in com.example.Misc.resetTemporary");
  EXPECT_EQ(Call(instance, "callForeign", {}), "Unable to bind foreign handler com.example.Misc.say");
  // A foreign handler is no public handler to call by name.
  EXPECT_EQ(Call(instance, "say", {}), "No handler say in module com.example.Misc");
  __KrValue *missing = nullptr;
  // Where Call reports an error for a missing handler, this form succeeds and answers null.
  ASSERT_TRUE(KrScriptInstanceInvokeHandlerIfPresent(instance, KrNAME("absent"), nullptr, 0, missing));
  EXPECT_EQ(missing, kKrNull);
  KrValueRelease(missing);

  KrHandlerTypeFieldInfo parameter = {KrAnyTypeInfo(), kKrHandlerTypeFieldModeIn};
  KrAutoValue<__KrTypeInfo> signature;
  // The count of 0 makes this a handler without parameters, matching Op(7, {0, 1}), which passes
  // none. The parameter record is there just to have an address to give.
  ASSERT_TRUE(KrHandlerTypeInfoCreate(&parameter, 0, KrAnyTypeInfo(), signature.out()));
  KrAutoValue<__KrHandler> witness;
  ASSERT_TRUE(KrHandlerCreate(signature.get(), &kWitnessCallbacks, nullptr, witness.out()));
  // No module is current outside a call. The same check after the call shows that the previous
  // state is restored and not left at the last module run.
  EXPECT_EQ(KrScriptGetCurrentModule(), nullptr);
  EXPECT_EQ(Call(instance, "witness", {witness.get()}), "");
  EXPECT_EQ(s_module_seen, KrScriptInstanceModule(instance));
  EXPECT_EQ(KrScriptGetCurrentModule(), nullptr);
}

TEST_F(InterpreterTest, ChoosesAmongGroupHandlersOfAnotherModule) {
  Builder lib = Typed("com.example.Shapes", 2);
  uint32_t on_string = lib.HandlerType({{kIn, kStringType, "s"}}, kMaybeType);
  uint32_t on_number = lib.HandlerType({{kIn, kNumberType, "n"}}, kMaybeType);
  uint32_t text = lib.Value(StringValue("text"));
  uint32_t number = lib.Value(StringValue("number"));
  // The two handlers are told apart by their answers: each loads its own string into register 1,
  // next to the argument in register 0.
  uint32_t a = lib.Handler(on_string, {}, {Op(3, {1, text}), Op(5, {1})}, "describeText");
  uint32_t c = lib.Handler(on_number, {}, {Op(3, {1, number}), Op(5, {1})}, "describeNumber");
  // The group is exported under one name, so the importing module needs to know neither of its
  // handlers.
  lib.Export("describe", lib.Group({a, c}, "describe"));
  // The instance isn't needed here, but the module has to be loaded before Drawer can import from
  // it. The fixture keeps it until the test ends.
  Start(lib);

  Builder user = Typed("com.example.Drawer");
  // Imported as a group rather than a handler, so the choice is left open until a call supplies
  // its arguments.
  uint32_t describe = user.External(user.Import(user.Dependency("com.example.Shapes"), kGroup, "describe"), "describe");
  uint32_t in_any = user.HandlerType({{kIn, kAnyType, "x"}}, kMaybeType);
  // The argument is of type any, so one call instruction reaches describeText for a string and
  // describeNumber for a number.
  user.Export("show", user.Handler(in_any, {}, {Op(6, {describe, 1, 0}), Op(5, {1})}, "show"));
  KrScriptInstance *instance = Start(user);
  ASSERT_NE(instance, nullptr);
  KrAutoValue<> result;
  EXPECT_EQ(Call(instance, "show", {KrSTR("s")}, &result), "");
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(result.get())), "text");
  KrAutoValue<__KrNumber> four(Number(4));
  EXPECT_EQ(Call(instance, "show", {four.get()}, &result), "");
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(result.get())), "number");
}

}  // namespace
