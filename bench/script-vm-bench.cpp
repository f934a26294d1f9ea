// The extension virtual machine on a counted loop of a million passes and
// the recursive fib(25), beside the same programs in Lua 5.4 (counters
// lua_ns and ratio_lua) and, as benchmarks of their own in the same run, in
// the script interpreter (their ours_ns over the machine's vm_ns is the
// script's ratio). Until foreign handlers are bound the machine's
// arithmetic comes from native handler values passed in as arguments, so
// each addition or comparison is a handler value call through the
// foundation.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/script-bench.h"
#include "engine/plain/plain-engine.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/variable.h"
#include "foundation/error.h"
#include "foundation/handler.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/system.h"
#include "foundation/typeinfo.h"
#include "script/instance.h"
#include "script/registry.h"
#include "script/script.h"
#include "script/tests/module-builder.h"

// The system layer finds libraries only on Windows; the module's one foreign
// type is looked up here.
bool KrSLibraryCreateWithAddress(const void *, __KrSLibrary *&r_library) {
  r_library = nullptr;
  return true;
}

bool KrSLibraryCreateWithPath(__KrString *, __KrSLibrary *&) { return false; }

void *KrSLibraryLookupSymbol(__KrSLibrary *, __KrString *name) {
  return KrStringIsEqualToCString(name, "KrAnyTypeInfo", kKrStringOptionCompareExact)
             ? reinterpret_cast<void *>(&KrAnyTypeInfo)
             : nullptr;
}

namespace {

using namespace KrTestModule;

const KrBenchFoundation s_started;
const bool s_lists = KrErrorListsCreate();
const bool s_wired = (KrPlainEngineInstall(), true);
const bool s_result = KrVariableCreate(Krresult);
const bool s_machine = KrScriptInitialize();

// Native arithmetic on two numbers, as handler values.
template <typename Operation>
bool Arithmetic(__KrValue **arguments, uint32_t count, __KrValue *&r_result, Operation operation) {
  if (count != 2) return false;
  const double left = KrNumberFetchAsReal(static_cast<__KrNumber *>(arguments[0]));
  const double right = KrNumberFetchAsReal(static_cast<__KrNumber *>(arguments[1]));
  return operation(left, right, r_result);
}

bool Number(double value, __KrValue *&r_result) {
  __KrNumber *number;
  if (value == static_cast<int32_t>(value) ? !KrNumberCreateWithInteger(static_cast<int32_t>(value), number)
                                           : !KrNumberCreateWithReal(value, number))
    return false;
  r_result = number;
  return true;
}

const KrHandlerCallbacks kAdd = {0, nullptr,
                                 [](void *, __KrValue **arguments, uint32_t count, __KrValue *&r_result) {
                                   return Arithmetic(arguments, count, r_result, [](double a, double b, __KrValue *&r) {
                                     return Number(a + b, r);
                                   });
                                 },
                                 nullptr, nullptr};
const KrHandlerCallbacks kSubtract = {0, nullptr,
                                      [](void *, __KrValue **arguments, uint32_t count, __KrValue *&r_result) {
                                        return Arithmetic(arguments, count, r_result,
                                                          [](double a, double b, __KrValue *&r) {
                                                            return Number(a - b, r);
                                                          });
                                      },
                                      nullptr, nullptr};
const KrHandlerCallbacks kLess = {0, nullptr,
                                  [](void *, __KrValue **arguments, uint32_t count, __KrValue *&r_result) {
                                    return Arithmetic(arguments, count, r_result, [](double a, double b, __KrValue *&r) {
                                      r = KrValueRetain(a < b ? kKrTrue : kKrFalse);
                                      return true;
                                    });
                                  },
                                  nullptr, nullptr};

// loop(n, add, less) sums 1 to n; fib(n, add, subtract, less) recurses.
Bytes Programs() {
  Builder b("com.example.bench");
  uint32_t any = b.ForeignType("KrAnyTypeInfo");
  uint32_t zero = b.Value(IntegerValue(0));
  uint32_t one = b.Value(IntegerValue(1));
  uint32_t two = b.Value(IntegerValue(2));
  uint32_t loop_signature = b.HandlerType({{kIn, any, "n"}, {kIn, any, "add"}, {kIn, any, "less"}}, any);
  // Registers: 3 total, 4 i, 5 one, 6 the test.
  b.Export("loop", b.Handler(loop_signature, {},
                             {Op(3, {3, zero}), Op(3, {4, one}), Op(3, {5, one}),
                              Op(7, {2, 6, 0, 4}),          // at 9: test := n < i
                              Op(2, {6, Jump(15)}),          // at 14: to the return when true
                              Op(7, {1, 3, 3, 4}),           // at 17: total := total + i
                              Op(7, {1, 4, 4, 5}),           // at 22: i := i + 1
                              Op(0, {Jump(-18)}),            // at 27: back to the test
                              Op(5, {3})},                   // at 29
                             "loop"));
  uint32_t fib_signature =
      b.HandlerType({{kIn, any, "n"}, {kIn, any, "add"}, {kIn, any, "subtract"}, {kIn, any, "less"}}, any);
  // Registers: 4 two, 5 the test, 6 one, 7 and 8 the halves, 9 the argument.
  const uint32_t fib = 1;  // the second definition
  b.Export("fib", b.Handler(fib_signature, {},
                            {Op(3, {4, two}),             // +0
                             Op(7, {3, 5, 0, 4}),         // +3: test := n < 2
                             Op(1, {5, Jump(5)}),         // +8: to the recursion when false
                             Op(5, {0}),                  // +11
                             Op(3, {6, one}),             // +13
                             Op(7, {2, 9, 0, 6}),         // n - 1
                             Op(6, {fib, 7, 9, 1, 2, 3}),
                             Op(7, {2, 9, 0, 4}),         // n - 2
                             Op(6, {fib, 8, 9, 1, 2, 3}),
                             Op(7, {1, 7, 7, 8}),
                             Op(5, {7})},
                            "fib"));
  return b.Image();
}

const char kScript[] =
    "on countLoop\n"
    "  put 0 into total\n"
    "  repeat with i = 1 to 1000000\n"
    "    put total + i into total\n"
    "  end repeat\n"
    "  if total is not 500000500000 then throw \"wrong total\"\n"
    "end countLoop\n"
    "function fib n\n"
    "  if n < 2 then return n\n"
    "  return fib(n - 1) + fib(n - 2)\n"
    "end fib\n"
    "on fibRun\n"
    "  if fib(25) is not 75025 then throw \"wrong fib\"\n"
    "end fibRun\n";

const char kLuaLoop[] =
    "lua5.4 -e 'local function run() local total = 0 for i = 1, 1000000 do total = total + i end "
    "return total end local t = os.clock() run() print(os.clock() - t)'";
const char kLuaFib[] =
    "lua5.4 -e 'local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
    "local t = os.clock() fib(25) print(os.clock() - t)'";
const char kPythonLoop[] =
    "python3 -c 'import time\ndef run():\n total = 0\n for i in range(1, 1000001):\n  total = total + i\n"
    " return total\nt = time.process_time()\nrun()\nprint(time.process_time() - t)'";
const char kPythonFib[] =
    "python3 -c 'import time\ndef fib(n):\n if n < 2: return n\n return fib(n - 1) + fib(n - 2)\n"
    "t = time.process_time()\nfib(25)\nprint(time.process_time() - t)'";

struct Program {
  const char *name;
  const char *handler;
  std::vector<const KrHandlerCallbacks *> operations;
  int32_t argument;
  double expected;
  const char *lua;
  const char *script_name;
  const char *script_handler;
  const char *python;
};
const Program kPrograms[] = {
    {"BM_VmCountedLoop", "loop", {&kAdd, &kLess}, 1000000, 500000500000.0, kLuaLoop, "BM_ScriptCountedLoop",
     "countLoop", kPythonLoop},
    {"BM_VmRecursiveFib25", "fib", {&kAdd, &kSubtract, &kLess}, 25, 75025, kLuaFib, "BM_ScriptRecursiveFib25", "fibRun",
     kPythonFib},
};

KrScriptInstance *Instance() {
  static KrScriptInstance *s_instance = [] {
    const Bytes image = Programs();
    KrAutoValue<__KrData> data;
    KrScriptModule *module;
    KrScriptInstance *instance = nullptr;
    if (KrDataCreateWithBytes(image.data(), static_cast<uint32_t>(image.size()), data.out()) &&
        KrScriptCreateModuleFromData(data.get(), module) && KrScriptEnsureModuleIsUsable(module) &&
        !KrScriptModuleNewInstance(module, instance))
      instance = nullptr;
    return instance;
  }();
  return s_instance;
}

void RunInMachine(benchmark::State &state, const Program &program) {
  KrScriptInstance *instance = Instance();
  if (!s_machine || instance == nullptr) {
    state.SkipWithError("the machine did not start");
    return;
  }
  KrAutoValue<__KrTypeInfo> signature;
  KrHandlerTypeFieldInfo parameters[] = {{KrAnyTypeInfo(), kKrHandlerTypeFieldModeIn},
                                         {KrAnyTypeInfo(), kKrHandlerTypeFieldModeIn}};
  std::vector<__KrValue *> arguments;
  __KrNumber *argument;
  if (!KrHandlerTypeInfoCreate(parameters, 2, KrAnyTypeInfo(), signature.out()) ||
      !KrNumberCreateWithInteger(program.argument, argument)) {
    state.SkipWithError("no arguments");
    return;
  }
  arguments.push_back(argument);
  for (const KrHandlerCallbacks *operation : program.operations) {
    __KrHandler *handler;
    if (!KrHandlerCreate(signature.get(), operation, nullptr, handler)) break;
    arguments.push_back(handler);
  }
  __KrName *name = nullptr;
  KrBenchStayOnThisProcessor();
  double vm_ns = 0, lua_ns = 0;
  if (!KrNameCreateWithNativeChars(program.handler, uint32_t(strlen(program.handler)), name))
    state.SkipWithError("no name");
  for (auto _ : state) {
    if (name == nullptr) break;
    const double start = KrBenchProcessorNanoseconds();
    __KrValue *result = nullptr;
    const bool ran = KrScriptInstanceInvokeHandler(instance, name, arguments.data(),
                                                   static_cast<uint32_t>(arguments.size()), result);
    const bool right = ran && KrNumberFetchAsReal(static_cast<__KrNumber *>(result)) == program.expected;
    KrValueRelease(result);
    if (!right) {
      KrErrorReset();
      state.SkipWithError("the machine's answer is wrong");
      break;
    }
    KrBenchKeepFastest(KrBenchProcessorNanoseconds() - start, vm_ns);
    state.PauseTiming();
    KrBenchKeepFastest(KrBenchTimeProgram(program.lua), lua_ns);
    state.ResumeTiming();
  }
  KrValueRelease(name);
  for (__KrValue *value : arguments) KrValueRelease(value);
  state.counters["vm_ns"] = vm_ns;
  state.counters["lua_ns"] = lua_ns;
  state.counters["ratio_lua"] = lua_ns > 0 ? vm_ns / lua_ns : 0;
}

template <typename Run>
void Register(const char *name, Run run) {
  benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();
}

const bool s_registered = [] {
  for (const Program &program : kPrograms) {
    Register(program.name, [&program](benchmark::State &state) { RunInMachine(state, program); });
    Register(program.script_name, [&program](benchmark::State &state) {
      KrBenchRunInScriptCore(state, kScript, program.script_handler, program.lua, program.python);
    });
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
