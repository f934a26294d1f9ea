// A Winelib program with the library exports: the binder finds library
// functions and type getters in the program's own image by name, through
// the system layer's real lookup, and calls them.
#include <windows.h>

#include <gtest/gtest.h>

#include "foundation/error.h"
#include "foundation/foreign.h"
#include "foundation/number.h"
#include "foundation/system.h"
#include "foundation/tests/system-win32-fixture.h"
#include "script/foreign-handler.h"
#include "script/instance.h"
#include "script/library/arithmetic.h"
#include "script/registry.h"
#include "script/script.h"
#include "script/tests/module-builder.h"

namespace {

using namespace KrTestModule;

// Brings the script layer up once for the whole program, not once per test. Googletest sets
// environments up in the order they were added and tears them down in reverse, so this one is
// finalized while the environments added before it are still up.
class ScriptEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(KrScriptInitialize()); }
  void TearDown() override { KrScriptFinalize(); }
};
// After the system layer's environment, whose libraries the machine uses.
::testing::Environment *const kScriptEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptEnvironment);

// Gives null both for an unknown symbol and for a name that could not be made into a string.
void *Lookup(const char *name) {
  KrAutoValue<__KrString> text;
  if (!KrStringCreateWithCString(name, text.out())) return nullptr;
  return KrSLibraryLookupSymbol(KrScriptGetSelfLibrary(), *text);
}

class ForeignExportsTest : public KrFoundationTest {};

TEST_F(ForeignExportsTest, FindsLibraryFunctionsAndTypeGettersByName) {
  EXPECT_EQ(Lookup("KrArithmeticExecAddIntegerToInteger"),
            reinterpret_cast<void *>(&KrArithmeticExecAddIntegerToInteger));
  EXPECT_EQ(Lookup("KrArithmeticEvalNumberPlusNumber"), reinterpret_cast<void *>(&KrArithmeticEvalNumberPlusNumber));
  // For a type getter the address found is that of the getter function, not of the type info it
  // returns.
  EXPECT_EQ(Lookup("KrForeignSInt32TypeInfo"), reinterpret_cast<void *>(&KrForeignSInt32TypeInfo));
  EXPECT_EQ(Lookup("KrAnyTypeInfo"), reinterpret_cast<void *>(&KrAnyTypeInfo));
  EXPECT_EQ(Lookup("KrNoSuchFunction"), nullptr);
}

// Carries one handler from module image to result: the binding string names the C function, the
// first call binds it, and 40 added to the inout 2 leaves 42.
TEST_F(ForeignExportsTest, BindsAndCallsAFunctionOfTheProgramByName) {
  Builder b("com.example.ByName");
  uint32_t none = b.ForeignType("KrNullTypeInfo");
  uint32_t sint = b.ForeignType("KrForeignSInt32TypeInfo");
  uint32_t signature = b.HandlerType({{kIn, sint, "value"}, {kInOut, sint, "target"}}, none, true);
  b.Export("add", b.ForeignHandler(signature, "c:KrArithmeticExecAddIntegerToInteger", "add"));
  KrAutoValue<__KrData> data;
  ASSERT_TRUE(KrDataCreateWithBytes(b.Image().data(), static_cast<uint32_t>(b.Image().size()), data.out()));
  KrScriptModule *module;
  ASSERT_TRUE(KrScriptCreateModuleFromData(*data, module));
  KrScriptInstance *instance = nullptr;
  ASSERT_TRUE(KrScriptEnsureModuleIsUsable(module));
  ASSERT_TRUE(KrScriptModuleNewInstance(module, instance));
  __KrNumber *value, *target;
  ASSERT_TRUE(KrNumberCreateWithInteger(40, value) && KrNumberCreateWithInteger(2, target));
  __KrValue *arguments[] = {value, target};
  // Types and definitions are numbered apart, so the handler is definition 0 although three types
  // were added before it.
  ASSERT_TRUE(KrScriptForeignCallDefinition(instance, module->record.definitions[0], arguments, 2, nullptr));
  // The slot that held the number 2 now holds a foreign value, whose contents are read as a C
  // integer.
  EXPECT_EQ(*static_cast<int32_t *>(KrForeignValueGetContentsPtr(static_cast<__KrForeignValue *>(arguments[1]))), 42);
  // Released through the array, not through value and target, because the call has put another
  // value in the second slot.
  for (__KrValue *argument : arguments) KrValueRelease(argument);
  KrScriptInstanceDrop(instance);
  KrScriptReleaseModule(module);
}

// The installer program has the same exports: loaded as a library, without
// running it.
TEST_F(ForeignExportsTest, TheInstallerProgramExportsThemToo) {
  // With this flag Windows maps the image without running its entry point or loading its imports,
  // so exports can be looked up but must not be called.
  HMODULE program = LoadLibraryExA(KR_INSTALLER_PROGRAM, nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(program, nullptr) << GetLastError();
  // Checked only for presence: the installer has its own copies of these functions, at other
  // addresses than this program's.
  for (const char *name : {"KrArithmeticEvalNumberPlusNumber", "KrArithmeticExecParseListOfStringAsListOfNumber",
                           "KrForeignSInt32TypeInfo", "KrAnyTypeInfo"})
    EXPECT_NE(reinterpret_cast<void *>(GetProcAddress(program, name)), nullptr) << name;
  EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(program, "KrNoSuchFunction")), nullptr);
  FreeLibrary(program);
}

}  // namespace
