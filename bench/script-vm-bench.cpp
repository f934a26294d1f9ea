// The extension virtual machine on a counted loop of a million passes and
// the recursive fib(25), beside the same programs in Lua 5.4 (counters
// lua_ns and ratio_lua) and, as benchmarks of their own in the same run, in
// the script interpreter (their ours_ns over the machine's vm_ns is the
// script's ratio). The machine's arithmetic and comparisons are those of the
// built-in arithmetic module, as compiled modules import them: foreign
// handlers called through their shims.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/script-bench.h"
#include "engine/plain/plain-engine.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/variable.h"
#include "foundation/error.h"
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
Bytes Programs() {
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

struct Program {
  const char *name;
  const char *handler;
  int32_t argument;
  double expected;
  const char *lua;
  const char *script_name;
  const char *script_handler;
  const char *python;
};
const Program kPrograms[] = {
    {"BM_VmCountedLoop", "loop", 1000000, 500000500000.0, kLuaLoop, "BM_ScriptCountedLoop",
     "countLoop", kPythonLoop},
    {"BM_VmRecursiveFib25", "fib", 25, 75025, kLuaFib, "BM_ScriptRecursiveFib25", "fibRun",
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
  std::vector<__KrValue *> arguments;
  __KrNumber *argument;
  if (!KrNumberCreateWithInteger(program.argument, argument)) {
    state.SkipWithError("no arguments");
    return;
  }
  arguments.push_back(argument);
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
