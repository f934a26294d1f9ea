// Whole programs through the interpreter: a counted loop of ten million
// passes adding the counter to a variable (by put and by add), the recursive
// fib(27), a keyed array storing and reading a million numeric keys and a
// variable a million single characters long made one append at a time. Each
// is read from script text and run as a handler in the script core with the
// node library's commands, and again in a button's script of the object
// model, sent as the engine sends a message, beside the same program in Lua 5.4 and python3 in
// the same run, with the ratios ours over theirs.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/script-bench.h"
#include "engine/plain/plain-engine.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/variable.h"

namespace {

const KrBenchFoundation s_started;
const bool s_lists = KrErrorListsCreate();
// The plain engine's wiring: the commands of the programs (put among them)
// are nodes of the node library.
const bool s_wired = (KrPlainEngineInstall(), true);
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
    "on addLoop\n"
    "  put 0 into tSum\n"
    "  repeat with i = 1 to 10000000\n"
    "    add i to tSum\n"
    "  end repeat\n"
    "  if tSum is not 50000005000000 then throw \"wrong sum\"\n"
    "end addLoop\n"
    "on arrayKeys\n"
    "  repeat with i = 1 to 1000000\n"
    "    put i into tArray[i]\n"
    "  end repeat\n"
    "  put 0 into tSum\n"
    "  repeat with i = 1 to 1000000\n"
    "    add tArray[i] to tSum\n"
    "  end repeat\n"
    "  if tSum is not 500000500000 then throw \"wrong array sum\"\n"
    "end arrayKeys\n"
    "on appendChars\n"
    "  put empty into tText\n"
    "  repeat 1000000\n"
    "    put \"x\" after tText\n"
    "  end repeat\n"
    "  if the number of chars of tText is not 1000000 then throw \"wrong length\"\n"
    "end appendChars\n"
    "function fib n\n"
    "  if n < 2 then return n\n"
    "  return fib(n - 1) + fib(n - 2)\n"
    "end fib\n"
    "on fibRun\n"
    "  if fib(27) is not 196418 then throw \"wrong fib\"\n"
    "end fibRun\n"
    "private function privateFib n\n"
    "  if n < 2 then return n\n"
    "  return privateFib(n - 1) + privateFib(n - 2)\n"
    "end privateFib\n"
    "on privateFibRun\n"
    "  if privateFib(27) is not 196418 then throw \"wrong fib\"\n"
    "end privateFibRun\n";

// Both baselines run their programs as functions over local variables, the
// fastest form each language has.
const char kLuaLoop[] =
    "lua5.4 -e 'local function run() local total = 0 for i = 1, 10000000 do total = total + i end "
    "return total end local t = os.clock() run() print(os.clock() - t)'";
const char kPythonLoop[] =
    "python3 -c 'import time\ndef run():\n total = 0\n for i in range(1, 10000001):\n  total = total + i\n"
    " return total\nt = time.process_time()\nrun()\nprint(time.process_time() - t)'";

const char kLuaArray[] =
    "lua5.4 -e 'local function run() local t = {} for i = 1, 1000000 do t[i] = i end local s = 0 "
    "for i = 1, 1000000 do s = s + t[i] end return s end local c = os.clock() run() print(os.clock() - c)'";
const char kPythonArray[] =
    "python3 -c 'import time\ndef run():\n t = {}\n for i in range(1, 1000001):\n  t[i] = i\n s = 0\n"
    " for i in range(1, 1000001):\n  s = s + t[i]\n return s\nc = time.process_time()\nrun()\n"
    "print(time.process_time() - c)'";

// Lua's strings are immutable, so its own way of building one is a buffer
// joined at the end; python3 appends to a string held once in place.
const char kLuaAppend[] =
    "lua5.4 -e 'local function run() local t = {} for i = 1, 1000000 do t[#t + 1] = \"x\" end "
    "return table.concat(t) end local c = os.clock() run() print(os.clock() - c)'";
const char kPythonAppend[] =
    "python3 -c 'import time\ndef run():\n s = \"\"\n for i in range(1000000):\n  s += \"x\"\n return s\n"
    "c = time.process_time()\nrun()\nprint(time.process_time() - c)'";

const char kLuaFib[] =
    "lua5.4 -e 'local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
    "local t = os.clock() fib(27) print(os.clock() - t)'";
const char kPythonFib[] =
    "python3 -c 'import time\ndef fib(n):\n if n < 2: return n\n return fib(n - 1) + fib(n - 2)\n"
    "t = time.process_time()\nfib(27)\nprint(time.process_time() - t)'";

// Each program: its benchmark's name, its handler and the two baselines.
struct Program {
  const char *name;
  const char *handler;
  const char *lua;
  const char *python;
};
const Program kPrograms[] = {
    {"BM_CountedLoopAdding", "countLoop", kLuaLoop, kPythonLoop},
    {"BM_CountedLoopAddCommand", "addLoop", kLuaLoop, kPythonLoop},
    {"BM_RecursiveFib27", "fibRun", kLuaFib, kPythonFib},
    {"BM_RecursivePrivateFib27", "privateFibRun", kLuaFib, kPythonFib},
    {"BM_ArrayNumericKeys", "arrayKeys", kLuaArray, kPythonArray},
    {"BM_AppendOneChar", "appendChars", kLuaAppend, kPythonAppend},
};

// Each program twice: in the script core over the stand-in object model, and
// in a button's script sent the message as the engine sends it, where every
// call by name travels the object model's message path as an installer's
// scripts do.
struct Path {
  const char *suffix;
  void (*run)(benchmark::State &, const char *, const char *, const char *, const char *);
};
const Path kPaths[] = {{"", KrBenchRunInScriptCore}, {"InAnObject", KrBenchRunInObject}};

const bool s_registered = [] {
  for (const Program &program : kPrograms) {
    for (const Path &path : kPaths) {
      benchmark::RegisterBenchmark((std::string(program.name) + path.suffix).c_str(),
                                   [&program, &path](benchmark::State &state) {
                                     path.run(state, kScript, program.handler, program.lua, program.python);
                                   })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(5)
          ->MeasureProcessCPUTime();
    }
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
