// The built-in modules the program carries: read and made usable at
// start-up, imported by name, their handlers and types bound by index to
// the one shim table, and calls going through the shims with each width.
#include <gtest/gtest.h>

#include <string>

#include "foundation/foreign.h"
#include "foundation/name.h"
#include "foundation/number.h"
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
