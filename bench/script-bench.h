// What the benchmarks of whole scripts share: a handler compiled from script
// text into a bare handler list over the stand-in object model, or sent as a
// message to a button whose script it is in the object model, run beside the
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
#include "engine/objects/deletion-pool.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/script-services.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "engine/script/debug.h"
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

// Times a run beside the baselines, each of ours followed by one run of each
// baseline; the fastest of each counts. The run is a callable answering whether the program ran to its end.
template <typename Run>
void KrBenchBesideBaselines(benchmark::State &state, const Run &run, const char *lua, const char *python) {
  KrBenchStayOnThisProcessor();
  double ours_ns = 0, lua_ns = 0, python_ns = 0;
  for (auto _ : state) {
    const double start = KrBenchProcessorNanoseconds();
    if (!run()) {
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

// Times the handler run for the object beside the baselines, each of ours
// followed by one run of each baseline; the fastest of each counts.
inline void KrBenchHandlerBesideBaselines(benchmark::State &state, KrObject *object, KrScriptHandlerList *list,
                                          KrScriptHandler *handler, const char *lua, const char *python) {
  KrBenchBesideBaselines(
      state,
      [&] {
        KrExecContext context(object, list, handler);
        return handler->exec(context, nullptr) == kKrExecStatusNormal;
      },
      lua, python);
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

// A button on the card of a stack under the root object, with the engine's
// script services, debugger and a screen in place as they are in the engine:
// every statement asks the debugger whether it is following the scripts,
// every call and loop pass the screen whether the abort key is down. A
// handler of its script is run the way the engine sends a message, and its
// calls by name travel the button's message path.
class KrBenchObjectTree {
 public:
  KrBenchObjectTree() {
    m_ready = KrExecErrors != nullptr && KrDeletionPoolsInitialize();
    if (!m_ready) return;
    KrNamesInitialize();
    KrObjectsInstallScriptServices();
    KrTheScreen = &m_screen;
    KrBenchCheck(KrDebugInitialize());
    m_stack->setParent(m_root);
    m_card->setId(m_stack->newObjectId());
    m_stack->insertCard(m_card);
    m_button->setParent(m_card);
  }
  ~KrBenchObjectTree() {
    if (!m_ready) return;
    delete m_button;
    delete m_stack;
    delete m_root;
    KrDebugFinalize();
    KrTheScreen = KrHeadlessScreenGet();
    KrTheScriptObjectServices = nullptr;
    KrDefaultStack.clear();
    KrTarget.clear();
    KrDeletionPoolsFinalize();
    KrNamesFinalize();
  }
  KrBenchObjectTree(const KrBenchObjectTree &) = delete;
  KrBenchObjectTree &operator=(const KrBenchObjectTree &) = delete;

  // The button with the script; null when the tree could not be made.
  KrButton *buttonWithScript(const char *script) {
    __KrString *text;
    if (!m_ready || !KrStringCreateWithCString(script, text)) return nullptr;
    m_button->setScriptText(text);
    KrValueRelease(text);
    return m_button;
  }

 private:
  bool m_ready = false;
  KrScreen m_screen;
  KrDispatch *m_root = new KrDispatch;
  KrStack *m_stack = new KrStack;
  KrCard *m_card = new KrCard;
  KrButton *m_button = new KrButton;
};

// The message handler of the script of the tree's button, sent to it as the
// engine sends a message, timed beside the baselines. An error that no
// handler catches is written on standard error, as the engine does without
// a user interface.
inline void KrBenchRunInObject(benchmark::State &state, const char *script, const char *handler_name,
                               const char *lua, const char *python) {
  KrBenchObjectTree tree;
  KrButton *button = tree.buttonWithScript(script);
  __KrName *name = nullptr;
  if (button == nullptr || !KrNameCreateWithNativeChars(handler_name, uint32_t(strlen(handler_name)), name) ||
      button->findHandler(kKrScriptHandlerKindMessage, name) == nullptr) {
    KrValueRelease(name);
    state.SkipWithError("the script does not compile");
    return;
  }
  // The engine measures its scripts' recursion from its main loop's frame.
  const uint8_t user_interface = KrNoUserInterface;
  void *const stack_base = KrStackBase;
  KrNoUserInterface = 1;
  KrSetStackBase(__builtin_frame_address(0));
  KrBenchBesideBaselines(
      state, [&] { return button->message(name, nullptr, true, false, false) == kKrExecStatusNormal; }, lua,
      python);
  KrSetStackBase(stack_base);
  KrNoUserInterface = user_interface;
  KrValueRelease(name);
}
