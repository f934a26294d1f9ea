// The built-in modules the program carries: read and made usable at
// start-up, imported by name, their handlers and types bound by index to
// the one shim table, and calls going through the shims with each width.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/foreign.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "script/builtin-shims.h"
#include "script/foreign-handler.h"
#include "script/instance.h"
#include "script/registry.h"
#include "script/tests/vm-fixture.h"

namespace {

using namespace KrTestModule;

const bool s_registered = [] {
  KrScriptRegisterBuiltinModules();
  return true;
}();

__KrName *Name(const char *text) {
  KrAutoValue<__KrString> string;
  __KrName *name = nullptr;
  EXPECT_TRUE(KrStringCreateWithCString(text, string.out()) && KrNameCreate(*string, name));
  return name;
}

// A number, or the contents of a foreign value of type T.
template <typename T>
T Read(__KrValue *value) {
  if (KrValueGetTypeCode(value) == kKrValueTypeCodeNumber)
    return static_cast<T>(KrNumberFetchAsReal(static_cast<__KrNumber *>(value)));
  return *static_cast<T *>(KrForeignValueGetContentsPtr(static_cast<__KrForeignValue *>(value)));
}

__KrValue *Number(double value) {
  __KrNumber *number = nullptr;
  EXPECT_TRUE(KrNumberCreateWithReal(value, number));
  return number;
}

class BuiltinModulesTest : public KrFoundationTest {
 protected:
  void TearDown() override {
    ReleaseArguments();
    KrValueRelease(m_result);
    m_result = nullptr;
    if (m_instance != nullptr) KrScriptInstanceDrop(m_instance);
    KrFoundationTest::TearDown();
  }

  void ReleaseArguments() {
    for (__KrValue *&argument : m_arguments) {
      KrValueRelease(argument);
      argument = nullptr;
    }
  }

  KrScriptModule *Module(const char *name) {
    KrScriptModule *module = nullptr;
    KrAutoValue<__KrName> key(Name(name));
    EXPECT_TRUE(KrScriptFindLoadedModule(*key, module)) << name;
    return module;
  }

  // Calls the module's exported foreign handler with the arguments (taken
  // over), as the interpreter does; "" or the error's message.
  std::string Call(const char *module, const char *handler, std::initializer_list<__KrValue *> arguments) {
    ReleaseArguments();
    uint32_t count = 0;
    for (__KrValue *argument : arguments) m_arguments[count++] = argument;
    if (m_instance != nullptr) KrScriptInstanceDrop(m_instance);
    m_instance = nullptr;
    KrScriptDefinition *definition;
    KrAutoValue<__KrName> key(Name(handler));
    if (!KrScriptModuleNewInstance(Module(module), m_instance) ||
        !KrScriptModuleLookupDefinition(m_instance->module, *key, definition))
      return "no handler";
    KrValueRelease(m_result);
    m_result = nullptr;
    if (!KrScriptForeignCallDefinition(m_instance, definition, m_arguments, count, &m_result))
      return KrTestTakeErrorMessage();
    return "";
  }

  __KrValue *m_arguments[4] = {};
  __KrValue *m_result = nullptr;
  KrScriptInstance *m_instance = nullptr;
};

TEST_F(BuiltinModulesTest, AreUsableAfterStartUpAndFoundByName) {
  for (const char *name : {"__builtin__", "com.brindlex.foreign", "COM.BRINDLEX.ARITHMETIC"}) {
    KrScriptModule *module = Module(name);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(module->flags & kKrScriptModuleFlagUsable, 0u) << name;
    EXPECT_EQ(module->shims, kKrScriptBuiltinShims.data());
  }
}

// Every foreign handler the built-in images hold binds to a shim: no index
// of theirs names an entry the program lacks.
TEST_F(BuiltinModulesTest, BindEveryForeignHandlerToAShim) {
  for (const char *name : {"__builtin__", "com.brindlex.foreign", "com.brindlex.arithmetic"}) {
    KrScriptModule *module = Module(name);
    ASSERT_NE(module, nullptr);
    KrScriptInstance *instance;
    ASSERT_TRUE(KrScriptModuleNewInstance(module, instance));
    const KrScriptModuleRecord &record = module->record;
    for (uint32_t i = 0; i < record.definition_count; ++i) {
      if (record.definitions[i]->kind != kKrScriptDefinitionKindForeignHandler) continue;
      EXPECT_TRUE(KrScriptResolveForeignHandler(instance, record.definitions[i], nullptr))
          << name << " " << KrTestTakeErrorMessage();
      EXPECT_EQ(reinterpret_cast<KrScriptForeignHandlerDefinition *>(record.definitions[i])->callable.kind,
                kKrScriptForeignShim);
    }
    KrScriptInstanceDrop(instance);
  }
}

// A module read from a file imports the built-in modules' types and
// handlers by name and calls a library function through its shim.
TEST_F(BuiltinModulesTest, AreImportedAndCalledFromBytecode) {
  Builder b("com.example.UsesBuiltins");
  uint32_t builtin = b.Dependency("__builtin__");
  uint32_t arithmetic = b.Dependency("com.brindlex.arithmetic");
  uint32_t any = b.DefinedType(b.External(b.Import(builtin, kType, "Any"), "any"));
  uint32_t plus = b.External(b.Import(arithmetic, kHandler, "krarithmeticevalnumberplusnumber"), "plus");
  uint32_t sum = b.Handler(b.HandlerType({{kIn, any, "a"}, {kIn, any, "b"}}, any), {{any, "total"}},
                           {Op(6, {plus, 3, 0, 1, 2}), Op(5, {2})}, "sum");
  b.Export("sum", sum);
  KrScriptModule *module = KrTestLoad(b.Image());
  ASSERT_NE(module, nullptr);
  KrTestModuleHolder holder(module);
  ASSERT_TRUE(KrScriptEnsureModuleIsUsable(module)) << KrTestTakeErrorMessage();
  ASSERT_TRUE(KrScriptModuleNewInstance(module, m_instance));
  m_arguments[0] = Number(2.25);
  m_arguments[1] = Number(4);
  ASSERT_TRUE(KrScriptInstanceInvokeHandler(m_instance, KrNAME("sum"), m_arguments, 2, m_result))
      << KrTestTakeErrorMessage();
  EXPECT_EQ(Read<double>(m_result), 6.25);
}

// Each width of the shim table's calling form: a double result, a one-byte
// result with an inout uint, an undefined result that raises.
TEST_F(BuiltinModulesTest, CallsTheLoopAndThrowHelpersThroughTheirShims) {
  ASSERT_EQ(Call("__builtin__", "RepeatUpToIterate", {Number(1.5), Number(2)}), "");
  EXPECT_EQ(Read<double>(m_result), 3.5);
  ASSERT_EQ(Call("__builtin__", "RepeatDownToCondition", {Number(1), Number(2)}), "");
  EXPECT_FALSE(Read<bool>(m_result));

  ASSERT_EQ(Call("__builtin__", "RepeatCounted", {Number(3)}), "");
  EXPECT_TRUE(Read<bool>(m_result));
  EXPECT_EQ(Read<uint32_t>(m_arguments[0]), 2u);
  ASSERT_EQ(Call("__builtin__", "RepeatCounted", {Number(0)}), "");
  EXPECT_FALSE(Read<bool>(m_result));
  EXPECT_EQ(Read<uint32_t>(m_arguments[0]), 0u);

  EXPECT_EQ(Call("__builtin__", "Throw", {KrValueRetain(KrSTR("it broke"))}), "it broke");
}

TEST_F(BuiltinModulesTest, CallsArithmeticWithInoutAndOutArguments) {
  ASSERT_EQ(Call("com.brindlex.arithmetic", "KrArithmeticExecAddIntegerToInteger", {Number(5), Number(7)}), "");
  EXPECT_EQ(Read<int32_t>(m_arguments[1]), 12);
  ASSERT_EQ(Call("com.brindlex.arithmetic", "KrArithmeticEvalNumberTimesNumber",
                 {Number(2.5), Number(4), KrValueRetain(kKrNull)}),
            "");
  EXPECT_EQ(Read<double>(m_arguments[2]), 10.0);
  ASSERT_EQ(Call("com.brindlex.arithmetic", "KrArithmeticEvalRealIsLessThanReal",
                 {Number(1), Number(2), KrValueRetain(kKrNull)}),
            "");
  EXPECT_TRUE(Read<bool>(m_arguments[2]));
  // A value of another type after one that conformed is still refused.
  EXPECT_NE(Call("com.brindlex.arithmetic", "KrArithmeticEvalNumberTimesNumber",
                 {KrValueRetain(KrSTR("two")), Number(4), KrValueRetain(kKrNull)}),
            "");
  // The native function's error comes back as the call's.
  EXPECT_NE(Call("com.brindlex.arithmetic", "KrArithmeticEvalIntegerOverInteger",
                 {Number(1), Number(0), KrValueRetain(kKrNull)}),
            "");
}

// A handler without parameters or result gets no result storage from its
// shim call, and its types are resolved once, when it binds.
int s_empty_calls = 0;
void *s_empty_result = reinterpret_cast<void *>(1);
const KrScriptBuiltinShim kEmptyShims[] = {[](void *r_result, void **) {
  s_empty_calls += 1;
  s_empty_result = r_result;
}};

TEST_F(BuiltinModulesTest, CallsAShimWithoutResultStorageWhenThereIsNoResult) {
  Builder b("com.example.Empty");
  uint32_t undefined = b.ForeignType("1");
  b.Export("Finish", b.ForeignHandler(b.HandlerType({}, undefined, true), "0", "Finish"));
  KrScriptModule *module = KrTestLoad(b.Image());
  ASSERT_NE(module, nullptr);
  KrTestModuleHolder holder(module);
  // The real table resolves the type; the handler then binds in the test's.
  KrScriptAttachBuiltinModuleCallbacks(
      module, [] { return true; }, [] {}, kKrScriptBuiltinShims.data());
  ASSERT_TRUE(KrScriptEnsureModuleIsUsable(module)) << KrTestTakeErrorMessage();
  module->shims = kEmptyShims;
  ASSERT_TRUE(KrScriptModuleNewInstance(module, m_instance));
  KrScriptDefinition *definition = module->record.definitions[0];
  for (int call = 1; call <= 2; ++call) {
    ASSERT_TRUE(KrScriptForeignCallDefinition(m_instance, definition, nullptr, 0, &m_result))
        << KrTestTakeErrorMessage();
    EXPECT_EQ(s_empty_calls, call);
    EXPECT_EQ(s_empty_result, nullptr);
    EXPECT_EQ(m_result, kKrNull);
  }
  EXPECT_NE(reinterpret_cast<KrScriptForeignHandlerDefinition *>(definition)->callable.prepared, nullptr);
}

// An index whose native function the program lacks is refused at binding,
// for a handler and for a type alike, instead of calling nothing.
TEST_F(BuiltinModulesTest, RefusesIndexesWithoutANativeFunction) {
  Builder b("com.example.Unbuilt");
  uint32_t undefined = b.ForeignType("1");
  uint32_t signature = b.HandlerType({}, undefined, true);
  b.Export("Missing", b.ForeignHandler(signature, "531", "Missing"));
  KrScriptModule *module = KrTestLoad(b.Image());
  ASSERT_NE(module, nullptr);
  KrTestModuleHolder holder(module);
  KrScriptAttachBuiltinModuleCallbacks(
      module, [] { return true; }, [] {}, kKrScriptBuiltinShims.data());
  ASSERT_TRUE(KrScriptEnsureModuleIsUsable(module)) << KrTestTakeErrorMessage();
  ASSERT_TRUE(KrScriptModuleNewInstance(module, m_instance));
  KrScriptDefinition *definition = module->record.definitions[0];
  bool available = true;
  ASSERT_TRUE(KrScriptResolveForeignHandler(m_instance, definition, &available));
  EXPECT_FALSE(available);
  EXPECT_FALSE(KrScriptResolveForeignHandler(m_instance, definition, nullptr));
  EXPECT_NE(KrTestTakeErrorMessage(), "");

  Builder t("com.example.UnbuiltType");
  t.ForeignType("651");
  KrScriptModule *typed = KrTestLoad(t.Image());
  ASSERT_NE(typed, nullptr);
  KrTestModuleHolder typed_holder(typed);
  KrScriptAttachBuiltinModuleCallbacks(
      typed, [] { return true; }, [] {}, kKrScriptBuiltinShims.data());
  EXPECT_FALSE(KrScriptEnsureModuleIsUsable(typed));
  EXPECT_EQ(KrTestTakeErrorMessage(), "com.example.UnbuiltType not usable - unable to resolve foreign type '651'");
}

}  // namespace

// The arithmetic module's number operators and comparisons, which the
// interpreter runs on its registers once they are bound, answer what their
// foreign calls answer. Each program runs twice: calling the operation by
// its definition, and through its handler value, which keeps the foreign
// call. The programs chain a result into the next operation, keep it in a
// typed local, jump on it and give it the register of the call's own null
// result; the operands are integers, reals, NaN and a string.
class NumberOperationTest : public BuiltinModulesTest {
 protected:
  // Registers: 0 a, 1 b, 2 the local of type any, 3 the result of the
  // operation, 4 the call's own result, 5 the handler value.
  enum Program { kChained, kInLocal, kJumpedOn, kIntoTheResult, kJumpedOnFalse, kThroughJumps };

  static Bytes Apply(bool through_value, uint32_t operation, uint32_t left, uint32_t right, uint32_t out) {
    return through_value ? Op(7, {5, 4, left, right, out}) : Op(6, {operation, 4, left, right, out});
  }

  static void AddProgram(Builder &b, uint32_t signature, uint32_t any, uint32_t operation, Program program,
                         bool through_value, const char *name) {
    std::vector<Bytes> code;
    if (through_value) code.push_back(Op(8, {5, operation}));
    switch (program) {
      case kChained:
        code.push_back(Apply(through_value, operation, 0, 1, 3));
        code.push_back(Apply(through_value, operation, 3, 1, 3));
        code.push_back(Op(5, {3}));
        break;
      case kInLocal:
        code.push_back(Apply(through_value, operation, 0, 1, 2));
        code.push_back(Op(5, {2}));
        break;
      case kJumpedOn:
        code.push_back(Apply(through_value, operation, 0, 1, 3));
        code.push_back(Op(2, {3, Jump(5)}));  // over the next return
        code.push_back(Op(5, {0}));
        code.push_back(Op(5, {1}));
        break;
      case kIntoTheResult:  // the call's null result is written last
        code.push_back(Apply(through_value, operation, 0, 1, 4));
        code.push_back(Op(10, {3, 4}));  // a list of it, as null is no answer
        code.push_back(Op(5, {3}));
        break;
      case kJumpedOnFalse:
        code.push_back(Apply(through_value, operation, 0, 1, 3));
        code.push_back(Op(1, {3, Jump(5)}));  // over the next return
        code.push_back(Op(5, {0}));
        code.push_back(Op(5, {1}));
        break;
      case kThroughJumps:  // to the test and from it by way of plain jumps
        code.push_back(Apply(through_value, operation, 0, 1, 3));
        code.push_back(Op(0, {Jump(2)}));
        code.push_back(Op(1, {3, Jump(5)}));  // to the jump over the next return
        code.push_back(Op(5, {0}));
        code.push_back(Op(0, {Jump(2)}));
        code.push_back(Op(5, {1}));
        break;
    }
    const uint32_t start = b.CodeSize();
    for (const Bytes &instruction : code) b.Code(instruction);
    b.Export(name, b.HandlerAt(signature, {{any, "local"}}, start, b.CodeSize(), name));
  }

  // The any type of a module that imports the built-in and arithmetic
  // modules, and the arithmetic handlers of the names, in their order.
  static uint32_t ImportArithmetic(Builder &b, std::initializer_list<const char *> names,
                                   std::vector<uint32_t> &r_handlers) {
    uint32_t builtin = b.Dependency("__builtin__");
    uint32_t dependency = b.Dependency("com.brindlex.arithmetic");
    uint32_t any = b.DefinedType(b.External(b.Import(builtin, kType, "any"), "any"));
    for (const char *name : names)
      r_handlers.push_back(b.External(b.Import(dependency, kHandler, std::string("KrArithmeticEval") + name), name));
    return any;
  }

  // "" and the answer's description, or the error's message.
  std::string Run(const char *handler, __KrValue *left, __KrValue *right) {
    __KrValue *arguments[] = {left, right};
    __KrValue *result = nullptr;
    KrAutoValue<__KrName> name(Name(handler));
    if (!KrScriptInstanceInvokeHandler(m_instance, *name, arguments, 2, result))
      return "error: " + KrTestTakeErrorMessage();
    KrAutoValue<> held(result);
    std::string answer = std::to_string(KrValueGetTypeCode(result)) + " ";
    if (KrValueGetTypeCode(result) == kKrValueTypeCodeNumber) {
      auto *number = static_cast<__KrNumber *>(result);
      const double real = KrNumberFetchAsReal(number);
      char digits[32];
      std::snprintf(digits, sizeof digits, "%.17g", real);
      return answer + (KrNumberIsReal(number) ? "real " : "integer ") + digits;
    }
    KrAutoValue<__KrString> description;
    EXPECT_TRUE(KrValueCopyDescription(result, description.out()));
    char *text = nullptr;
    EXPECT_TRUE(KrStringConvertToCString(*description, text));
    answer += text != nullptr ? text : "";
    KrMemoryDelete(text);
    return answer;
  }
};

TEST_F(NumberOperationTest, AnswersAsTheForeignCallDoes) {
  const char *const kOperations[] = {
      "NumberPlusNumber",         "NumberMinusNumber",
      "NumberTimesNumber",        "NumberOverNumber",
      "NumberModNumber",          "NumberWrapNumber",
      "NumberIsGreaterThanNumber", "NumberIsGreaterThanOrEqualToNumber",
      "NumberIsLessThanNumber",   "NumberIsLessThanOrEqualToNumber",
      "EqualToNumber",            "NotEqualToNumber"};
  __KrNumber *integer, *negative, *zero;
  ASSERT_TRUE(KrNumberCreateWithInteger(7, integer) && KrNumberCreateWithInteger(-3, negative) &&
              KrNumberCreateWithInteger(0, zero));
  KrAutoValue<__KrValue> operands[] = {KrAutoValue<__KrValue>(integer), KrAutoValue<__KrValue>(negative),
                                       KrAutoValue<__KrValue>(zero),    KrAutoValue<__KrValue>(Number(2.5)),
                                       KrAutoValue<__KrValue>(Number(0.1)), KrAutoValue<__KrValue>(Number(NAN)),
                                       KrAutoValue<__KrValue>(KrValueRetain(KrSTR("two")))};
  KrScriptModule *arithmetic = Module("com.brindlex.arithmetic");
  ASSERT_NE(arithmetic, nullptr);
  for (const char *operation_name : kOperations) {
    const std::string imported = std::string("KrArithmeticEval") + operation_name;
    Builder b("com.example.Numbers");
    uint32_t builtin = b.Dependency("__builtin__");
    uint32_t dependency = b.Dependency("com.brindlex.arithmetic");
    uint32_t any = b.DefinedType(b.External(b.Import(builtin, kType, "any"), "any"));
    uint32_t operation = b.External(b.Import(dependency, kHandler, imported), "operation");
    uint32_t signature = b.HandlerType({{kIn, any, "a"}, {kIn, any, "b"}}, any);
    const char *names[][2] = {{"chained", "chainedValue"}, {"local", "localValue"},
                              {"jump", "jumpValue"},       {"same", "sameValue"},
                              {"unless", "unlessValue"},   {"jumps", "jumpsValue"}};
    for (Program program : {kChained, kInLocal, kJumpedOn, kIntoTheResult, kJumpedOnFalse, kThroughJumps})
      for (bool through_value : {false, true})
        AddProgram(b, signature, any, operation, program, through_value, names[program][through_value]);
    KrScriptModule *module = KrTestLoad(b.Image());
    ASSERT_NE(module, nullptr);
    KrTestModuleHolder holder(module);
    ASSERT_TRUE(KrScriptEnsureModuleIsUsable(module)) << KrTestTakeErrorMessage();
    if (m_instance != nullptr) KrScriptInstanceDrop(m_instance);
    ASSERT_TRUE(KrScriptModuleNewInstance(module, m_instance));
    for (const auto &left : operands)
      for (const auto &right : operands)
        for (const auto &name : names)
          EXPECT_EQ(Run(name[0], *left, *right), Run(name[1], *left, *right))
              << operation_name << " " << name[0];
    KrScriptDefinition *definition;
    KrAutoValue<__KrName> key(Name(imported.c_str()));
    ASSERT_TRUE(KrScriptModuleLookupDefinition(arithmetic, *key, definition));
    EXPECT_NE(reinterpret_cast<KrScriptForeignHandlerDefinition *>(definition)->number_operation,
              KrScriptNumberOperation::kNone)
        << operation_name;
    KrScriptInstanceDrop(m_instance);
    m_instance = nullptr;
  }
}

// Results kept unboxed cross calls and returns only where a number would
// pass unchanged; elsewhere the checks give the errors they always gave, and
// a value type that passed once, or code that ran unchecked in one handler,
// does not let another through. Each program
// again runs with the operation called directly and through its value.
TEST_F(NumberOperationTest, KeepsTheChecksOfCallsAndReturns) {
  Builder b("com.example.Calls");
  uint32_t builtin = b.Dependency("__builtin__");
  uint32_t dependency = b.Dependency("com.brindlex.arithmetic");
  uint32_t any = b.DefinedType(b.External(b.Import(builtin, kType, "any"), "any"));
  uint32_t number = b.DefinedType(b.External(b.Import(builtin, kType, "number"), "number"));
  uint32_t string = b.DefinedType(b.External(b.Import(builtin, kType, "string"), "string"));
  uint32_t minus = b.External(b.Import(dependency, kHandler, "KrArithmeticEvalNumberMinusNumber"), "minus");
  uint32_t plus = b.External(b.Import(dependency, kHandler, "KrArithmeticEvalNumberPlusNumber"), "plus");
  uint32_t less = b.External(b.Import(dependency, kHandler, "KrArithmeticEvalNumberIsLessThanNumber"), "less");
  uint32_t two = b.Value(IntegerValue(2));
  uint32_t takes_string = b.Handler(b.HandlerType({{kIn, string, "s"}}, any), {}, {Op(5, {0})}, "takesString");
  uint32_t gives_string = b.Handler(b.HandlerType({{kIn, any, "n"}}, string), {}, {Op(5, {0})}, "givesString");
  uint32_t takes_number = b.Handler(b.HandlerType({{kIn, number, "n"}}, number), {{number, "kept"}},
                                    {Op(4, {1, 0}), Op(5, {1})}, "takesNumber");
  b.Export("takesNumber", takes_number);
  b.Export("relay", b.Handler(b.HandlerType({{kIn, any, "a"}, {kIn, any, "b"}}, any), {},
                              {Op(6, {takes_number, 2, 0}), Op(6, {takes_number, 3, 1}), Op(5, {3})}, "relay"));
  uint32_t signature = b.HandlerType({{kIn, any, "a"}, {kIn, any, "b"}}, any);
  // Registers: 0 a, 1 b, 2 the local of type number, 3 the operation's
  // result, 4 a call's result, 5 the handler value.
  auto add = [&](const char *name, bool through_value, uint32_t operation, std::vector<Bytes> tail) {
    std::vector<Bytes> code;
    if (through_value) code.push_back(Op(8, {5, operation}));
    code.push_back(Apply(through_value, operation, 0, 1, 3));
    for (Bytes &instruction : tail) code.push_back(instruction);
    const uint32_t start = b.CodeSize();
    for (const Bytes &instruction : code) b.Code(instruction);
    b.Export(std::string(name) + (through_value ? "Value" : ""),
             b.HandlerAt(signature, {{number, "local"}}, start, b.CodeSize(), name));
  };
  for (bool through_value : {false, true}) {
    add("intoString", through_value, minus, {Op(6, {takes_string, 4, 3}), Op(5, {4})});
    add("truthIntoString", through_value, less, {Op(6, {takes_string, 4, 3}), Op(5, {4})});
    add("fromString", through_value, minus, {Op(6, {gives_string, 4, 3}), Op(5, {4})});
    add("intoNumber", through_value, plus, {Op(6, {takes_number, 4, 3}), Op(6, {takes_number, 4, 4}), Op(5, {4})});
    add("inLocal", through_value, minus, {Op(4, {2, 3}), Op(6, {minus, 4, 2, 1, 2}), Op(5, {2})});
  }
  // fib(n), recursing through frames that are reused. Registers: 0 n, 1
  // two, 2 the test, 3 one, 4 and 5 the halves, 6 the argument, 7 the calls'
  // results.
  uint32_t one = b.Value(IntegerValue(1));
  const uint32_t fib_start = b.CodeSize();
  const uint32_t fib = takes_number + 12;  // after relay and the ten programs above
  for (const Bytes &instruction :
       {Op(3, {1, two}), Op(6, {less, 7, 0, 1, 2}), Op(1, {2, Jump(5)}), Op(5, {0}), Op(3, {3, one}),
        Op(6, {minus, 7, 0, 3, 6}), Op(6, {fib, 4, 6}), Op(6, {minus, 7, 0, 1, 6}), Op(6, {fib, 5, 6}),
        Op(6, {plus, 7, 4, 5, 4}), Op(5, {4})})
    b.Code(instruction);
  ASSERT_EQ(b.HandlerAt(b.HandlerType({{kIn, any, "n"}}, any), {}, fib_start, b.CodeSize(), "fib"), fib);
  b.Export("fib", fib);
  // Two handlers that run the same code: an operation found to write only
  // temporaries in the first is still checked in the second, where its out
  // register is a typed local that the number does not fit. Registers: 0 a,
  // 1 b, 2 the sum, 3 the call's result.
  const uint32_t shared_start = b.CodeSize();
  b.Code(Op(6, {plus, 3, 0, 1, 2}));
  b.Code(Op(5, {2}));
  b.Export("loose", b.HandlerAt(signature, {}, shared_start, b.CodeSize(), "loose"));
  b.Export("typed", b.HandlerAt(signature, {{string, "text"}}, shared_start, b.CodeSize(), "typed"));
  KrScriptModule *module = KrTestLoad(b.Image());
  ASSERT_NE(module, nullptr);
  KrTestModuleHolder holder(module);
  ASSERT_TRUE(KrScriptEnsureModuleIsUsable(module)) << KrTestTakeErrorMessage();
  ASSERT_TRUE(KrScriptModuleNewInstance(module, m_instance));
  KrAutoValue<__KrValue> operands[] = {KrAutoValue<__KrValue>(Number(7.5)), KrAutoValue<__KrValue>(Number(2)),
                                       KrAutoValue<__KrValue>(KrValueRetain(KrSTR("two")))};
  for (const char *name : {"intoString", "truthIntoString", "fromString", "intoNumber", "inLocal"})
    for (const auto &left : operands)
      for (const auto &right : operands)
        EXPECT_EQ(Run(name, *left, *right), Run((std::string(name) + "Value").c_str(), *left, *right)) << name;
  EXPECT_EQ(Run("intoNumber", *operands[0], *operands[1]), "2 real 9.5");
  EXPECT_EQ(Run("intoString", *operands[0], *operands[1]).rfind("error: ", 0), 0u);

  KrAutoValue<__KrValue> fifteen(Number(15));
  __KrValue *argument = *fifteen;
  __KrValue *result = nullptr;
  ASSERT_TRUE(KrScriptInstanceInvokeHandler(m_instance, KrNAME("fib"), &argument, 1, result))
      << KrTestTakeErrorMessage();
  EXPECT_EQ(Read<double>(result), 610);
  KrValueRelease(result);

  // A value handed on from a call into a parameter that took numbers before.
  EXPECT_EQ(Run("relay", *operands[0], *operands[1]), "2 real 2");
  EXPECT_EQ(Run("relay", *operands[1], *operands[0]), "2 real 7.5");
  for (const std::string &error : {Run("relay", *operands[0], *operands[2]), Run("relay", *operands[2], *operands[1])})
    EXPECT_NE(error.find("passing to parameter n of com.example.Calls.takesNumber"), std::string::npos) << error;

  for (int pass = 0; pass < 2; ++pass) EXPECT_EQ(Run("loose", *operands[0], *operands[1]), "2 real 9.5");
  for (int pass = 0; pass < 2; ++pass) {
    const std::string typed = Run("typed", *operands[0], *operands[1]);
    EXPECT_NE(typed.find("text"), std::string::npos) << typed;
    EXPECT_EQ(typed.rfind("error: ", 0), 0u) << typed;
  }

  // A number passed into a parameter of type number, then the null value and
  // a string, which do not fit it.
  for (__KrValue *value : {*operands[0], kKrNull, *operands[2], *operands[1]}) {
    argument = value;
    result = nullptr;
    const bool ran = KrScriptInstanceInvokeHandler(m_instance, KrNAME("takesNumber"), &argument, 1, result);
    KrValueRelease(result);
    EXPECT_EQ(ran, value == *operands[0] || value == *operands[1]) << KrTestTakeErrorMessage();
    KrErrorReset();
  }
}

// A frame taken up again by the next call of the run keeps nothing of the
// last one: a register the earlier call left holding a real is empty, as it
// is in a new frame, and an operation reading it fails as the foreign call
// does.
TEST_F(NumberOperationTest, FindsTheRegistersOfAReusedFrameEmpty) {
  Builder b("com.example.Reused");
  uint32_t builtin = b.Dependency("__builtin__");
  uint32_t dependency = b.Dependency("com.brindlex.arithmetic");
  uint32_t any = b.DefinedType(b.External(b.Import(builtin, kType, "any"), "any"));
  uint32_t plus = b.External(b.Import(dependency, kHandler, "KrArithmeticEvalNumberPlusNumber"), "plus");
  uint32_t signature = b.HandlerType({{kIn, any, "a"}, {kIn, any, "b"}}, any);
  // Registers: 0 a, 1 b, 2 the call's result, 3 the sum.
  uint32_t sets = b.Handler(signature, {}, {Op(6, {plus, 2, 0, 1, 3}), Op(5, {3})}, "sets");
  uint32_t reads = b.Handler(signature, {}, {Op(6, {plus, 2, 3, 1, 3}), Op(5, {3})}, "reads");
  b.Export("reads", reads);
  b.Export("both", b.Handler(signature, {}, {Op(6, {sets, 2, 0, 1}), Op(6, {reads, 3, 0, 1}), Op(5, {3})}, "both"));
  KrScriptModule *module = KrTestLoad(b.Image());
  ASSERT_NE(module, nullptr);
  KrTestModuleHolder holder(module);
  ASSERT_TRUE(KrScriptEnsureModuleIsUsable(module)) << KrTestTakeErrorMessage();
  ASSERT_TRUE(KrScriptModuleNewInstance(module, m_instance));
  KrAutoValue<__KrValue> left(Number(7.5)), right(Number(2));
  for (const char *name : {"reads", "both"})
    EXPECT_EQ(Run(name, *left, *right).rfind("error: Variables must be assigned before being used", 0), 0u)
        << Run(name, *left, *right);
}

// A temporary that holds an operator's unboxed real and then a comparison's
// unboxed truth, or the other way round, takes the new answer on every run,
// once the operations run straight as well as on their first run.
TEST_F(NumberOperationTest, ReusesATemporaryForAnAnswerOfTheOtherKind) {
  Builder b("com.example.Kinds");
  std::vector<uint32_t> handlers;
  uint32_t any = ImportArithmetic(b, {"NumberPlusNumber", "NumberIsLessThanNumber"}, handlers);
  const uint32_t plus = handlers[0], less = handlers[1];
  uint32_t signature = b.HandlerType({{kIn, any, "a"}, {kIn, any, "b"}}, any);
  // Registers: 0 a, 1 b, 2 the shared temporary, 3 and 4 the calls' results,
  // 5 the handler value.
  const char *names[][2] = {{"truthAfterReal", "truthAfterRealValue"}, {"realAfterTruth", "realAfterTruthValue"}};
  for (bool through_value : {false, true}) {
    for (bool truth_last : {true, false}) {
      const uint32_t first = truth_last ? plus : less, second = truth_last ? less : plus;
      std::vector<Bytes> code;
      if (through_value) code.push_back(Op(8, {5, first}));
      code.push_back(Apply(through_value, first, 0, 1, 2));
      if (through_value) code.push_back(Op(8, {5, second}));
      // a < t after t := a + b; t := a + b after t := a < b.
      const uint32_t right = truth_last ? 2 : 1;
      code.push_back(through_value ? Op(7, {5, 3, 0, right, 2}) : Op(6, {second, 4, 0, right, 2}));
      code.push_back(Op(5, {2}));
      const uint32_t start = b.CodeSize();
      for (const Bytes &instruction : code) b.Code(instruction);
      const char *name = names[truth_last ? 0 : 1][through_value];
      b.Export(name, b.HandlerAt(signature, {}, start, b.CodeSize(), name));
    }
  }
  KrScriptModule *module = KrTestLoad(b.Image());
  ASSERT_NE(module, nullptr);
  KrTestModuleHolder holder(module);
  ASSERT_TRUE(KrScriptEnsureModuleIsUsable(module)) << KrTestTakeErrorMessage();
  ASSERT_TRUE(KrScriptModuleNewInstance(module, m_instance));
  KrAutoValue<__KrValue> left(Number(1)), right(Number(2));
  for (const auto &name : names)
    for (int pass = 0; pass < 3; ++pass)
      EXPECT_EQ(Run(name[0], *left, *right), Run(name[1], *left, *right)) << name[0] << " pass " << pass;
  EXPECT_EQ(Run("realAfterTruth", *left, *right), "2 real 3");
  EXPECT_EQ(Run("truthAfterReal", *left, *right), "15 <foreign c bool true>");
}
