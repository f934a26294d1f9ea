// The interpreter's own overhead: an empty counted repeat loop of ten
// million passes, a million calls of an empty handler and the recursive
// fib(27), each read from script text and run as a handler, beside the same
// work in Lua 5.4 and python3 run in the same benchmark run. The empty calls
// are timed twice: in the script core alone, over the stand-in object model,
// and in a button's script, where each call travels the object model's
// message path, as fib's calls do. All are timed in processor time, so that a busy machine slows none of
// them more than the others; the counters give the baselines' times and the
// ratios ours / theirs.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/script-bench.h"
#include "engine/plain/plain-engine.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/error-list.h"
#include "engine/script/handler-list.h"
#include "engine/script/handler.h"
#include "engine/script/tests/script-objects-stand-in.h"
#include "engine/script/variable.h"

namespace {

const KrBenchFoundation s_started;
const bool s_wired = (KrPlainEngineInstall(), true);
const bool s_lists = KrErrorListsCreate();
// Functions return their values through the result, as in the engine.
const bool s_result = KrVariableCreate(Krresult);

const char kScript[] =
    "on loop\n  repeat 10000000\n  end repeat\nend loop\n"
    "on calls\n  repeat 1000000\n    empty\n  end repeat\nend calls\n"
    "on empty\nend empty\n"
    "function fib n\n  if n < 2 then return n\n  return fib(n - 1) + fib(n - 2)\nend fib\n"
    "on fibRun\n  if fib(27) is not 196418 then throw \"wrong fib\"\nend fibRun\n";

__KrName *NameOf(const char *text) {
  __KrName *name;
  return KrNameCreateWithNativeChars(text, uint32_t(strlen(text)), name) ? name : nullptr;
}

// The handler of the script of the tree's button, whose calls go along the
// button's message path.
void RunInObject(benchmark::State &state, const char *handler_name, const char *lua, const char *python) {
  KrBenchObjectTree tree;
  KrButton *button = tree.buttonWithScript(kScript);
  KrAutoValue<__KrName> name(NameOf(handler_name));
  KrScriptHandler *handler =
      button != nullptr && name ? button->findHandler(kKrScriptHandlerKindMessage, name.get()) : nullptr;
  if (handler != nullptr)
    KrBenchHandlerBesideBaselines(state, button, handler->getHandlerList(), handler, lua, python);
  else
    state.SkipWithError("the script does not compile");
}

const char kLuaCalls[] =
    "lua5.4 -e 'local function empty() end local t = os.clock() for i = 1, 1000000 do empty() end "
    "print(os.clock() - t)'";
const char kPythonCalls[] =
    "python3 -c 'import time\ndef empty(): pass\nt = time.process_time()\nfor i in range(1000000): empty()\n"
    "print(time.process_time() - t)'";

void BM_EmptyRepeatLoop(benchmark::State &state) {
  KrBenchRunInScriptCore(state, kScript, "loop",
                  "lua5.4 -e 'local t = os.clock() for i = 1, 10000000 do end print(os.clock() - t)'",
                  "python3 -c 'import time\nt = time.process_time()\nfor i in range(10000000): pass\n"
                  "print(time.process_time() - t)'");
}
BENCHMARK(BM_EmptyRepeatLoop)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

void BM_EmptyHandlerCalls(benchmark::State &state) { KrBenchRunInScriptCore(state, kScript, "calls", kLuaCalls, kPythonCalls); }
BENCHMARK(BM_EmptyHandlerCalls)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

void BM_EmptyHandlerCallsInAnObject(benchmark::State &state) {
  RunInObject(state, "calls", kLuaCalls, kPythonCalls);
}
BENCHMARK(BM_EmptyHandlerCallsInAnObject)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

// The recursive fib(27) of the script programs' benchmark, each call a
// function call along the button's message path, as a user's script makes it.
void BM_RecursiveFib27InAnObject(benchmark::State &state) {
  RunInObject(state, "fibRun",
              "lua5.4 -e 'local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
              "local t = os.clock() fib(27) print(os.clock() - t)'",
              "python3 -c 'import time\ndef fib(n):\n if n < 2: return n\n return fib(n - 1) + fib(n - 2)\n"
              "t = time.process_time()\nfib(27)\nprint(time.process_time() - t)'");
}
BENCHMARK(BM_RecursiveFib27InAnObject)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
