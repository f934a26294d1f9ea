// Foreign handler definitions of real modules: bound on first use by their
// binding strings (shim indexes, C functions of the program or of a
// library, each library opened once per module), called with the virtual
// machine's errors, and fetched as values without raising when this system
// cannot provide them.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/foreign.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "script/foreign-handler.h"
#include "script/instance.h"
#include "script/library/arithmetic.h"
#include "script/registry.h"
#include "script/tests/vm-fixture.h"

namespace {

using namespace KrTestModule;

// Type indexes in the order Start adds the types, so the two must change together. Start adds a
// sixth type, taking and returning a 32-bit integer, which has no name here and is written
// kPlusSignature + 1.
enum : uint32_t { kNullType, kSInt32Type, kNumberType, kAddSignature, kPlusSignature };

// Kept outside the fixture because the loader is a plain function; SetUp resets it for each test.
int s_loads = 0;

// A loader that hands out a stand-in library and counts its loads; the
// stand-in lookup reads the program's symbol table whatever the library.
bool CountingLoader(KrScriptModule *, __KrString *, __KrSLibrary *&r_library) {
  s_loads += 1;
  // The shared true value serves as the library, retained because the reference is handed out to
  // the caller. This works only with a lookup that ignores the library it is given.
  r_library = static_cast<__KrSLibrary *>(KrValueRetain(kKrTrue));
  return true;
}

void DoubleShim(void *result, void **arguments) {
  *static_cast<int32_t *>(result) = *static_cast<int32_t *>(arguments[0]) * 2;
}
// Two entries, so that the binding "1" is a valid index other than zero.
const KrScriptBuiltinShim kShims[] = {DoubleShim, DoubleShim};

// One foreign handler for Start to define: its exported name, the index of its signature type and
// its binding string.
struct Handler {
  const char *name;
  uint32_t signature;
  const char *binding;
};

// SetUp fills the symbol table, then a test calls Start once to get a module and an instance, and
// reaches its handlers by their position in Start's list through Definition and Add.
class ForeignHandlerTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTestSelfSymbols()["KrNullTypeInfo"] = reinterpret_cast<void *>(&KrNullTypeInfo);
    KrTestSelfSymbols()["KrForeignSInt32TypeInfo"] = reinterpret_cast<void *>(&KrForeignSInt32TypeInfo);
    KrTestSelfSymbols()["KrNumberTypeInfo"] = reinterpret_cast<void *>(&KrNumberTypeInfo);
    KrTestSelfSymbols()["KrArithmeticExecAddIntegerToInteger"] =
        reinterpret_cast<void *>(&KrArithmeticExecAddIntegerToInteger);
    KrTestSelfSymbols()["KrArithmeticEvalNumberPlusNumber"] =
        reinterpret_cast<void *>(&KrArithmeticEvalNumberPlusNumber);
    // A symbol whose name is a number shows whether a numeric binding is looked up by name or
    // taken as a shim index.
    KrTestSelfSymbols()["531"] = reinterpret_cast<void *>(&KrArithmeticExecAddIntegerToInteger);
    s_loads = 0;
  }
  void TearDown() override {
    // Removes a test's loader so that it does not carry over into the next test.
    KrScriptSetLibraryLoader(nullptr);
    // Either pointer is still null if Start stopped early. The instance goes before the module it
    // was made from.
    if (m_instance != nullptr) KrScriptInstanceDrop(m_instance);
    if (m_module != nullptr) KrScriptReleaseModule(m_module);
    KrFoundationTest::TearDown();
  }

  // A usable module of the handlers, with the shim table when asked.
  // Extra definitions see the foreign handlers' definition indexes.
  using Extra = std::function<void(Builder &b, const std::vector<uint32_t> &foreign)>;
  // Builds the image, loads it, attaches the shims if there are any, makes the module usable and
  // creates the instance. No foreign handler is bound here; that waits for a call, a fetch or a
  // resolve.
  void Start(std::initializer_list<Handler> handlers, const KrScriptBuiltinShim *shims = nullptr,
             const Extra &extra = nullptr) {
    Builder b("com.example.Foreign");
    b.ForeignType("KrNullTypeInfo");
    b.ForeignType("KrForeignSInt32TypeInfo");
    b.ForeignType("KrNumberTypeInfo");
    b.HandlerType({{kIn, kSInt32Type, "value"}, {kInOut, kSInt32Type, "target"}}, kNullType, true);
    b.HandlerType({{kIn, kNumberType, "left"}, {kIn, kNumberType, "right"}, {kOut, kNumberType, "sum"}}, kNullType,
                  true);
    b.HandlerType({{kIn, kSInt32Type, "value"}}, kSInt32Type, true);
    for (const Handler &handler : handlers) {
      // The index is kept because definitions added by extra share the same numbering.
      m_definitions.push_back(b.ForeignHandler(handler.signature, handler.binding, handler.name));
      b.Export(handler.name, m_definitions.back());
    }
    // Runs after the handlers are defined, so that it can refer to their indexes, and before the
    // image is taken.
    if (extra) extra(b, m_definitions);
    m_module = KrTestLoad(b.Image());
    ASSERT_NE(m_module, nullptr) << KrTestTakeErrorMessage();
    // The two callbacks do nothing; they are passed along with the shim table, which is what the
    // tests need.
    if (shims != nullptr)
      KrScriptAttachBuiltinModuleCallbacks(
          m_module, [] { return true; }, [] {}, shims);
    ASSERT_TRUE(KrScriptEnsureModuleIsUsable(m_module)) << KrTestTakeErrorMessage();
    ASSERT_TRUE(KrScriptModuleNewInstance(m_module, m_instance));
  }
  KrScriptDefinition *Definition(size_t index) { return m_module->record.definitions[m_definitions[index]]; }

  // Adds value to target through the handler; "" or the error's message.
  std::string Add(size_t handler, int32_t value, int32_t target, int32_t *r_target = nullptr) {
    KrAutoValue<__KrNumber> one, two;
    EXPECT_TRUE(KrNumberCreateWithInteger(value, one.out()));
    EXPECT_TRUE(KrNumberCreateWithInteger(target, two.out()));
    // The array holds references of its own, since the call may replace a slot; one and two keep
    // theirs.
    __KrValue *arguments[] = {KrValueRetain(*one), KrValueRetain(*two)};
    bool ok = KrScriptForeignCallDefinition(m_instance, Definition(handler), arguments, 2, nullptr);
    // On success the second slot holds a new foreign integer. On failure r_target is left alone.
    if (ok && r_target != nullptr)
      *r_target = *static_cast<int32_t *>(KrForeignValueGetContentsPtr(static_cast<__KrForeignValue *>(arguments[1])));
    for (__KrValue *argument : arguments) KrValueRelease(argument);
    return ok ? "" : KrTestTakeErrorMessage();
  }

  KrScriptModule *m_module = nullptr;
  KrScriptInstance *m_instance = nullptr;
  std::vector<uint32_t> m_definitions;
};

TEST_F(ForeignHandlerTest, BindsCFunctionsOfTheProgramOnFirstCall) {
  Start({{"add", kAddSignature, "KrArithmeticExecAddIntegerToInteger?ui"},
         {"plus", kPlusSignature, "c:>KrArithmeticEvalNumberPlusNumber!cdecl"},
         {"number", kAddSignature, "531"}});
  // The general definition is viewed as a foreign handler definition to watch its callable change
  // from unbound to C across the first call.
  auto *add = reinterpret_cast<KrScriptForeignHandlerDefinition *>(Definition(0));
  EXPECT_EQ(add->callable.kind, kKrScriptForeignUnbound);
  int32_t target = 0;
  EXPECT_EQ(Add(0, 1, 5, &target), "");
  EXPECT_EQ(target, 6);
  EXPECT_EQ(add->callable.kind, kKrScriptForeignC);
  EXPECT_TRUE(add->ui_thread);
  // One more than the largest 32-bit integer: the error comes from the C function itself, through
  // a handler that is already bound.
  EXPECT_EQ(Add(0, 1, 2147483647), "integer overflow");

  KrAutoValue<__KrNumber> two, three;
  ASSERT_TRUE(KrNumberCreateWithInteger(2, two.out()));
  ASSERT_TRUE(KrNumberCreateWithInteger(3, three.out()));
  // The third slot is the out parameter: empty before the call, and holding the sum afterwards.
  __KrValue *arguments[] = {KrValueRetain(*two), KrValueRetain(*three), nullptr};
  ASSERT_TRUE(KrScriptForeignCallDefinition(m_instance, Definition(1), arguments, 3, nullptr));
  EXPECT_EQ(KrNumberFetchAsReal(static_cast<__KrNumber *>(arguments[2])), 5.0);
  for (__KrValue *argument : arguments) KrValueRelease(argument);

  // Without a shim table a number is a symbol's name like any other.
  EXPECT_EQ(Add(2, 2, 3, &target), "");
  EXPECT_EQ(target, 5);
  EXPECT_EQ(Add(0, 1, 2), "");
  __KrValue *one_argument[] = {KrValueRetain(*two)};
  // One argument for a signature of two. The message names the handler by module name and handler
  // name.
  EXPECT_FALSE(KrScriptForeignCallDefinition(m_instance, Definition(0), one_argument, 1, nullptr));
  EXPECT_EQ(KrTestTakeErrorMessage(), "Wrong number of arguments passed to handler com.example.Foreign.add");
  KrValueRelease(one_argument[0]);
}

TEST_F(ForeignHandlerTest, ShimIndexesBindInBuiltinModules) {
  // The signature is the unnamed sixth type. Because a shim table is attached, "1" picks the
  // second shim, which doubles 21 to 42.
  Start({{"twice", kPlusSignature + 1, "1"}}, kShims);
  KrAutoValue<__KrNumber> value;
  ASSERT_TRUE(KrNumberCreateWithInteger(21, value.out()));
  __KrValue *arguments[] = {KrValueRetain(*value)};
  __KrValue *result = nullptr;
  ASSERT_TRUE(KrScriptForeignCallDefinition(m_instance, Definition(0), arguments, 1, &result));
  EXPECT_EQ(*static_cast<int32_t *>(KrForeignValueGetContentsPtr(static_cast<__KrForeignValue *>(result))), 42);
  EXPECT_EQ(reinterpret_cast<KrScriptForeignHandlerDefinition *>(Definition(0))->callable.kind, kKrScriptForeignShim);
  KrValueRelease(result);
  KrValueRelease(arguments[0]);
}

// What this system cannot provide is not available to a test and an error
// to a call; a binding the grammar refuses is an error to both.
TEST_F(ForeignHandlerTest, UnavailableAndRefusedBindings) {
  struct Case {
    const char *binding;
    bool refused;  // raises even when only asked
    const char *message;
  };
  // An empty message accepts any error text. The refused rows that name "nolibrary" expect the
  // grammar's message, not the loader's, so the string is checked before any library is opened.
  // "lua:print" does parse, and is refused only when the handler is resolved.
  const Case kCases[] = {
      {"nolibrary>KrArithmeticExecAddIntegerToInteger", false, "unable to load foreign library"},
      {"NoSuchSymbol", false, "Unable to bind foreign handler com.example.Foreign.h"},
      {"objc:NSView.-frame", false, "objc binding not supported on this platform"},
      {"java:a.B>f(II)V!static", false, ""},
      {"<builtin>", false, "Unable to bind foreign handler com.example.Foreign.h"},
      {"lua:print", true, "unknown language"},
      {"nolibrary>bar!fastest", true, "unknown calling convention"},
      {"nolibrary>", true, "no function specified in binding string"},
      {"bar?worker", true, "unknown thread affinity specified in binding string"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.binding);
    Start({{"h", kAddSignature, c.binding}});
    // Starts true so that the check below passes only if the resolver writes false.
    bool available = true;
    // The return value tells whether an error was raised, not whether the handler can be used: an
    // unavailable handler still gives true.
    EXPECT_EQ(KrScriptResolveForeignHandler(m_instance, Definition(0), &available), !c.refused);
    if (c.refused) {
      EXPECT_EQ(KrTestTakeErrorMessage(), c.message);
    } else {
      EXPECT_FALSE(available);
      EXPECT_FALSE(KrErrorIsPending());
    }
    // Calls the same definition after it was asked about: having been found unavailable quietly
    // must not keep the call from raising.
    std::string message = Add(0, 1, 2);
    if (*c.message != '\0')
      EXPECT_EQ(message, c.message);
    else
      EXPECT_NE(message, "");
    // Each row builds its own module. The pointers are cleared so that TearDown does not release
    // them again, and the indexes so that Definition(0) means the next row's handler.
    KrScriptInstanceDrop(m_instance);
    KrScriptReleaseModule(m_module);
    m_instance = nullptr;
    m_module = nullptr;
    m_definitions.clear();
  }
}

// Bytecode calls foreign handlers and fetches them as values; a handler this
// system cannot provide is fetched as nothing.
TEST_F(ForeignHandlerTest, TheInterpreterCallsAndFetchesForeignHandlers) {
  // The fetching handlers return an optional of this type, so its getter has to be in the table
  // before Start makes the module usable.
  KrTestSelfSymbols()["KrAnyTypeInfo"] = reinterpret_cast<void *>(&KrAnyTypeInfo);
  Start({{"plus", kPlusSignature, "KrArithmeticEvalNumberPlusNumber"}, {"missing", kAddSignature, "nolib>f"}}, nullptr,
        [](Builder &b, const std::vector<uint32_t> &foreign) {
          // These types follow the six that Start adds, so they are used by their returned
          // indexes, not through the enum.
          uint32_t any = b.ForeignType("KrAnyTypeInfo");
          uint32_t maybe = b.OptionalType(any);
          uint32_t sum = b.HandlerType({{kIn, kNumberType, "a"}, {kIn, kNumberType, "b"}}, kNumberType);
          uint32_t fetch = b.HandlerType({}, maybe);
          // sum(a, b): plus(a, b, r2) into r3, return r2.
          b.Export("sum", b.Handler(sum, {}, {Op(6, {foreign[0], 3, 0, 1, 2}), Op(5, {2})}, "sum"));
          // Fetches the foreign handler into register 0 and returns it, without calling it.
          b.Export("fetchPlus", b.Handler(fetch, {}, {Op(8, {0, foreign[0]}), Op(5, {0})}, "fetchPlus"));
          b.Export("fetchMissing", b.Handler(fetch, {}, {Op(8, {0, foreign[1]}), Op(5, {0})}, "fetchMissing"));
        });
  KrAutoValue<__KrNumber> two, three;
  ASSERT_TRUE(KrNumberCreateWithInteger(2, two.out()));
  ASSERT_TRUE(KrNumberCreateWithInteger(3, three.out()));
  __KrValue *arguments[] = {*two, *three};
  KrAutoValue<> result;
  ASSERT_TRUE(KrScriptInstanceInvokeHandler(m_instance, KrNAME("sum"), arguments, 2, result.out()))
      << KrTestTakeErrorMessage();
  EXPECT_EQ(KrNumberFetchAsReal(static_cast<__KrNumber *>(*result)), 5.0);

  ASSERT_TRUE(KrScriptInstanceInvokeHandler(m_instance, KrNAME("fetchMissing"), nullptr, 0, result.out()))
      << KrTestTakeErrorMessage();
  // Fetching the unavailable handler does not fail the invocation; the null passes through the
  // optional result type.
  EXPECT_EQ(*result, kKrNull);

  ASSERT_TRUE(KrScriptInstanceInvokeHandler(m_instance, KrNAME("fetchPlus"), nullptr, 0, result.out()))
      << KrTestTakeErrorMessage();
  ASSERT_EQ(KrValueGetTypeCode(*result), kKrValueTypeCodeHandler);
  // The fetched value is called with no bytecode in between, and the out slot receives 2 + 2.
  // Every entry is retained to match the releases at the end.
  __KrValue *values[] = {KrValueRetain(*two), KrValueRetain(*two), nullptr};
  KrAutoValue<> nothing;
  ASSERT_TRUE(KrHandlerInvoke(static_cast<__KrHandler *>(*result), values, 3, nothing.out()))
      << KrTestTakeErrorMessage();
  EXPECT_EQ(KrNumberFetchAsReal(static_cast<__KrNumber *>(values[2])), 4.0);
  for (__KrValue *value : values) KrValueRelease(value);
}

// Each library name is loaded once per module, compared exactly.
TEST_F(ForeignHandlerTest, LibrariesAreOpenedOncePerModule) {
  KrScriptSetLibraryLoader(CountingLoader);
  Start({{"a", kAddSignature, "libside>KrArithmeticExecAddIntegerToInteger"},
         {"b", kAddSignature, "libside>531"},
         {"c", kAddSignature, "LIBSIDE>531"}});
  EXPECT_EQ(Add(0, 1, 1), "");
  EXPECT_EQ(Add(1, 1, 1), "");
  // The first handler loaded "libside" and the second reused it, though it binds another symbol;
  // "LIBSIDE" then brings the count to 2.
  EXPECT_EQ(s_loads, 1);
  EXPECT_EQ(Add(2, 1, 1), "");
  EXPECT_EQ(s_loads, 2);
  // A bound handler asks for nothing again.
  EXPECT_EQ(Add(0, 1, 1), "");
  EXPECT_EQ(s_loads, 2);
}

}  // namespace
