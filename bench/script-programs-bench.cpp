// Whole programs through the interpreter: a counted loop of ten million
// passes adding the counter to a variable, and the recursive fib(27), each
// read from script text and run as a handler in the script core with the
// node library's commands, beside the
// same programs in Lua 5.4 and python3 in the same run, with the ratios ours
// over theirs.
#include <benchmark/benchmark.h>

#include "bench/script-bench.h"
#include "engine/nodes/nodes.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/variable.h"

namespace {

const KrBenchFoundation s_started;
const bool s_lists = KrErrorListsCreate();
// The commands of the programs (put among them) are nodes of the node library.
const bool s_nodes = (KrNodesInstall(), true);
// Functions return their values through the result.
const bool s_result = KrVariableCreate(Krresult);

const char kScript[] =
    "on countLoop\n"
    "  put 0 into total\n"
    "  repeat with i = 1 to 10000000\n"
    "    put total + i into total\n"
    "  end repeat\n"
    "  if total is not 50000005000000 then throw \"wrong total\"\n"
    "end countLoop\n"
    "function fib n\n"
    "  if n < 2 then return n\n"
    "  return fib(n - 1) + fib(n - 2)\n"
    "end fib\n"
    "on fibRun\n"
    "  if fib(27) is not 196418 then throw \"wrong fib\"\n"
    "end fibRun\n";

// Both baselines run their programs as functions over local variables, the
// fastest form each language has.
const char kLuaLoop[] =
    "lua5.4 -e 'local function run() local total = 0 for i = 1, 10000000 do total = total + i end "
    "return total end local t = os.clock() run() print(os.clock() - t)'";
const char kPythonLoop[] =
    "python3 -c 'import time\ndef run():\n total = 0\n for i in range(1, 10000001):\n  total = total + i\n"
    " return total\nt = time.process_time()\nrun()\nprint(time.process_time() - t)'";

const char kLuaFib[] =
    "lua5.4 -e 'local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
    "local t = os.clock() fib(27) print(os.clock() - t)'";
const char kPythonFib[] =
    "python3 -c 'import time\ndef fib(n):\n if n < 2: return n\n return fib(n - 1) + fib(n - 2)\n"
    "t = time.process_time()\nfib(27)\nprint(time.process_time() - t)'";

void BM_CountedLoopAdding(benchmark::State &state) {
  KrBenchRunInScriptCore(state, kScript, "countLoop", kLuaLoop, kPythonLoop);
}
BENCHMARK(BM_CountedLoopAdding)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

void BM_RecursiveFib27(benchmark::State &state) {
  KrBenchRunInScriptCore(state, kScript, "fibRun", kLuaFib, kPythonFib);
}
BENCHMARK(BM_RecursiveFib27)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
