// What the benchmarks of whole scripts share: a handler compiled from script
// text into a bare handler list over the stand-in object model, run beside the
// same program in Lua 5.4 and python3, which are started on the same
// processor and take turns with it. All are timed in processor time, so that
// a busy machine slows none of them more than the others; the counters give
// the baselines' times and the ratios ours / theirs.
#pragma once

#include <benchmark/benchmark.h>

#include <sched.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "bench/bench-support.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/handler-list.h"
#include "engine/script/handler.h"
#include "foundation/memory.h"
#include "foundation/string.h"
#include "engine/script/tests/script-objects-stand-in.h"

inline double KrBenchProcessorNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// One run of the program's own timing, in nanoseconds; 0 when it fails.
inline double KrBenchTimeProgram(const char *command) {
  FILE *pipe = popen(command, "r");
  if (pipe == nullptr) return 0;
  double seconds = 0;
  const bool read = std::fscanf(pipe, "%lf", &seconds) == 1;
  if (pclose(pipe) != 0 || !read) return 0;
  return seconds * 1e9;
}

// Keeps the program, and the baselines it starts, on the processor it runs
// on now: processors of a shared machine differ in speed from moment to
// moment, and all three are to meet the same one.
inline void KrBenchStayOnThisProcessor() {
  const int processor = sched_getcpu();
  if (processor < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(processor, &set);
  sched_setaffinity(0, sizeof(set), &set);
}

// Keeps the fastest of the runs that succeeded.
inline void KrBenchKeepFastest(double run, double &x_fastest) {
  if (run > 0 && (x_fastest == 0 || run < x_fastest)) x_fastest = run;
}

// Ends the benchmark with the execution errors that stopped the handler.
inline void KrBenchReportErrors(benchmark::State &state) {
  std::string message = "the handler failed:";
  __KrString *text = nullptr;
  char *chars = nullptr;
  if (KrExecErrors->copyAsString(text) && KrStringConvertToCString(text, chars)) message += chars;
  KrMemoryDeallocate(chars);
  KrValueRelease(text);
  for (char &c : message)
    if (c == '\n') c = ' ';
  state.SkipWithError(message.c_str());
}

// Times the handler run for the object beside the baselines, each of ours
// followed by one run of each baseline; the fastest of each counts.
inline void KrBenchHandlerBesideBaselines(benchmark::State &state, KrObject *object, KrScriptHandlerList *list,
                                          KrScriptHandler *handler, const char *lua, const char *python) {
  KrBenchStayOnThisProcessor();
  double ours_ns = 0, lua_ns = 0, python_ns = 0;
  for (auto _ : state) {
    const double start = KrBenchProcessorNanoseconds();
    KrExecContext context(object, list, handler);
    if (handler->exec(context, nullptr) != kKrExecStatusNormal) {
      KrBenchReportErrors(state);
      break;
    }
    KrBenchKeepFastest(KrBenchProcessorNanoseconds() - start, ours_ns);
    state.PauseTiming();
    KrBenchKeepFastest(KrBenchTimeProgram(lua), lua_ns);
    KrBenchKeepFastest(KrBenchTimeProgram(python), python_ns);
    state.ResumeTiming();
  }
  state.counters["ours_ns"] = ours_ns;
  state.counters["lua_ns"] = lua_ns;
  state.counters["python_ns"] = python_ns;
  state.counters["ratio_lua"] = lua_ns > 0 ? ours_ns / lua_ns : 0;
  state.counters["ratio_python"] = python_ns > 0 ? ours_ns / python_ns : 0;
}

// The handler of the script compiled into a bare handler list, whose calls
// the stand-in object model takes, timed beside the baselines. The program
// has made the error lists.
inline void KrBenchRunInScriptCore(benchmark::State &state, const char *script, const char *handler_name,
                                   const char *lua, const char *python) {
  static KrTestObjects objects;
  KrTheScriptObjectServices = &objects;
  KrScriptHandlerList list;
  __KrString *text;
  if (KrExecErrors == nullptr || !KrStringCreateWithCString(script, text)) {
    state.SkipWithError("no script");
    return;
  }
  const bool compiled = list.parseString(reinterpret_cast<KrObject *>(&list), text);
  KrValueRelease(text);
  __KrName *name = nullptr;
  KrScriptHandler *handler;
  if (!compiled || !KrNameCreateWithNativeChars(handler_name, uint32_t(strlen(handler_name)), name) ||
      !list.findHandler(kKrScriptHandlerKindMessage, name, handler)) {
    KrValueRelease(name);
    state.SkipWithError("the script does not compile");
    return;
  }
  KrValueRelease(name);
  KrBenchHandlerBesideBaselines(state, reinterpret_cast<KrObject *>(&list), &list, handler, lua, python);
  KrTheScriptObjectServices = nullptr;
}
