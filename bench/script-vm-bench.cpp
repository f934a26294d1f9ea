// The extension virtual machine on a counted loop of a million passes and
// the recursive fib(25), beside the same programs in Lua 5.4 (counters
// lua_ns and ratio_lua) and in the script interpreter (script_ns and
// ratio_script, the machine's time over the script's), each timed in turn
// with the machine; the script's runs are benchmarks of their own as well. Each program runs twice in the machine: its arithmetic
// and comparisons as native handler values passed in as arguments (a
// handler value call through the foundation each), and as compiled modules
// have them, imported from the built-in arithmetic module and called
// through their shims ("Builtin" in the name).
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
const bool s_machine = (KrScriptRegisterBuiltinModules(), KrScriptInitialize());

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
Bytes HandlerValuePrograms() {
  Builder b("com.example.bench.values");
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

// The instructions of a handler with their addresses, for jumps.
class Code {
 public:
  uint32_t Here() const { return m_size; }
  void Add(const Bytes &instruction) {
    m_code.push_back(instruction);
    m_size += static_cast<uint32_t>(instruction.size());
  }
  // A jump of the opcode over the operands before it, to a label; its
  // length does not depend on the displacement of a short jump.
  void AddJump(uint32_t opcode, std::initializer_list<uint32_t> before, uint32_t target) {
    std::vector<uint32_t> operands(before);
    operands.push_back(Jump(static_cast<int32_t>(target) - static_cast<int32_t>(m_size)));
    Add(OpOf(opcode, operands));
  }
  const std::vector<Bytes> &Instructions() const { return m_code; }

 private:
  static Bytes OpOf(uint32_t opcode, const std::vector<uint32_t> &operands) {
    Bytes out{static_cast<uint8_t>(operands.size() << 4 | opcode)};
    for (uint32_t operand : operands) Uint(out, operand);
    return out;
  }
  std::vector<Bytes> m_code;
  uint32_t m_size = 0;
};

uint32_t AddHandler(Builder &b, uint32_t signature, const Code &code, const char *name) {
  const uint32_t start = b.CodeSize();
  for (const Bytes &instruction : code.Instructions()) b.Code(instruction);
  return b.HandlerAt(signature, {}, start, b.CodeSize(), name);
}

// loop(n) sums 1 to n; fib(n) recurses.
Bytes BuiltinPrograms() {
  Builder b("com.example.bench");
  uint32_t builtin = b.Dependency("__builtin__");
  uint32_t arithmetic = b.Dependency("com.brindlex.arithmetic");
  uint32_t any = b.DefinedType(b.External(b.Import(builtin, kType, "any"), "any"));
  uint32_t plus = b.External(b.Import(arithmetic, kHandler, "KrArithmeticEvalNumberPlusNumber"), "plus");
  uint32_t minus = b.External(b.Import(arithmetic, kHandler, "KrArithmeticEvalNumberMinusNumber"), "minus");
  uint32_t less = b.External(b.Import(arithmetic, kHandler, "KrArithmeticEvalNumberIsLessThanNumber"), "less");
  uint32_t zero = b.Value(IntegerValue(0));
  uint32_t one = b.Value(IntegerValue(1));
  uint32_t two = b.Value(IntegerValue(2));
  uint32_t signature = b.HandlerType({{kIn, any, "n"}}, any);

  // Registers: 0 n, 1 total, 2 i, 3 one, 4 the test, 5 the calls' results.
  Code loop;
  loop.Add(Op(3, {1, zero}));
  loop.Add(Op(3, {2, one}));
  loop.Add(Op(3, {3, one}));
  const uint32_t test = loop.Here();
  loop.Add(Op(6, {less, 5, 0, 2, 4}));  // test := n < i
  const uint32_t branch = loop.Here();
  Code body;  // measured first for the branch over it
  body.Add(Op(6, {plus, 5, 1, 2, 1}));  // total := total + i
  body.Add(Op(6, {plus, 5, 2, 3, 2}));  // i := i + 1
  const uint32_t finish = branch + 3 + body.Here() + 2;
  loop.AddJump(2, {4}, finish);
  for (const Bytes &instruction : body.Instructions()) loop.Add(instruction);
  loop.AddJump(0, {}, test);
  loop.Add(Op(5, {1}));
  const uint32_t loop_definition = AddHandler(b, signature, loop, "loop");
  b.Export("loop", loop_definition);

  // Registers: 0 n, 1 two, 2 the test, 3 one, 4 and 5 the halves, 6 the
  // argument, 7 the calls' results.
  const uint32_t fib = loop_definition + 1;
  Code code;
  code.Add(Op(3, {1, two}));
  code.Add(Op(6, {less, 7, 0, 1, 2}));  // test := n < 2
  code.AddJump(1, {2}, code.Here() + 3 + 2);
  code.Add(Op(5, {0}));
  code.Add(Op(3, {3, one}));
  code.Add(Op(6, {minus, 7, 0, 3, 6}));
  code.Add(Op(6, {fib, 4, 6}));
  code.Add(Op(6, {minus, 7, 0, 1, 6}));
  code.Add(Op(6, {fib, 5, 6}));
  code.Add(Op(6, {plus, 7, 4, 5, 4}));
  code.Add(Op(5, {4}));
  b.Export("fib", AddHandler(b, signature, code, "fib"));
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

// The script's handler of the name, compiled once into a bare handler list
// over the stand-in objects, as the script's own benchmarks run it.
class ScriptProgram {
 public:
  explicit ScriptProgram(const char *handler_name) {
    KrTheScriptObjectServices = &m_objects;
    __KrString *text;
    __KrName *name = nullptr;
    if (KrExecErrors != nullptr && KrStringCreateWithCString(kScript, text)) {
      const bool compiled = m_list.parseString(reinterpret_cast<KrObject *>(&m_list), text);
      KrValueRelease(text);
      if (!compiled || !KrNameCreateWithNativeChars(handler_name, uint32_t(strlen(handler_name)), name) ||
          !m_list.findHandler(kKrScriptHandlerKindMessage, name, m_handler))
        m_handler = nullptr;
    }
    KrValueRelease(name);
  }
  ~ScriptProgram() { KrTheScriptObjectServices = nullptr; }
  ScriptProgram(const ScriptProgram &) = delete;
  ScriptProgram &operator=(const ScriptProgram &) = delete;

  // One run's processor time in nanoseconds; 0 when it cannot run.
  double time() {
    if (m_handler == nullptr) return 0;
    const double start = KrBenchProcessorNanoseconds();
    KrExecContext context(reinterpret_cast<KrObject *>(&m_list), &m_list, m_handler);
    if (m_handler->exec(context, nullptr) != kKrExecStatusNormal) return 0;
    return KrBenchProcessorNanoseconds() - start;
  }

 private:
  KrTestObjects m_objects;
  KrScriptHandlerList m_list;
  KrScriptHandler *m_handler = nullptr;
};

struct Program {
  const char *name;
  const char *builtin_name;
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
    {"BM_VmCountedLoop", "BM_VmCountedLoopBuiltin", "loop", {&kAdd, &kLess}, 1000000, 500000500000.0, kLuaLoop, "BM_ScriptCountedLoop",
     "countLoop", kPythonLoop},
    {"BM_VmRecursiveFib25", "BM_VmRecursiveFib25Builtin", "fib", {&kAdd, &kSubtract, &kLess}, 25, 75025, kLuaFib, "BM_ScriptRecursiveFib25", "fibRun",
     kPythonFib},
};

KrScriptInstance *InstanceOf(const Bytes &image) {
  KrAutoValue<__KrData> data;
  KrScriptModule *module;
  KrScriptInstance *instance = nullptr;
  if (KrDataCreateWithBytes(image.data(), static_cast<uint32_t>(image.size()), data.out()) &&
      KrScriptCreateModuleFromData(data.get(), module) && KrScriptEnsureModuleIsUsable(module) &&
      !KrScriptModuleNewInstance(module, instance))
    instance = nullptr;
  return instance;
}

KrScriptInstance *Instance(bool builtin) {
  static KrScriptInstance *s_values = InstanceOf(HandlerValuePrograms());
  static KrScriptInstance *s_builtin = InstanceOf(BuiltinPrograms());
  return builtin ? s_builtin : s_values;
}

void RunInMachine(benchmark::State &state, const Program &program, bool builtin) {
  KrScriptInstance *instance = Instance(builtin);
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
    if (builtin || !KrHandlerCreate(signature.get(), operation, nullptr, handler)) break;
    arguments.push_back(handler);
  }
  __KrName *name = nullptr;
  KrBenchStayOnThisProcessor();
  ScriptProgram script(program.script_handler);
  double vm_ns = 0, lua_ns = 0, script_ns = 0;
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
    KrBenchKeepFastest(script.time(), script_ns);
    state.ResumeTiming();
  }
  KrValueRelease(name);
  for (__KrValue *value : arguments) KrValueRelease(value);
  state.counters["vm_ns"] = vm_ns;
  state.counters["lua_ns"] = lua_ns;
  state.counters["ratio_lua"] = lua_ns > 0 ? vm_ns / lua_ns : 0;
  state.counters["script_ns"] = script_ns;
  state.counters["ratio_script"] = script_ns > 0 ? vm_ns / script_ns : 0;
}

template <typename Run>
void Register(const char *name, Run run) {
  benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();
}

const bool s_registered = [] {
  for (const Program &program : kPrograms) {
    Register(program.name, [&program](benchmark::State &state) { RunInMachine(state, program, false); });
    Register(program.builtin_name, [&program](benchmark::State &state) { RunInMachine(state, program, true); });
    Register(program.script_name, [&program](benchmark::State &state) {
      KrBenchRunInScriptCore(state, kScript, program.script_handler, program.lua, program.python);
    });
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
