// A program that runs the real program entry with stand-ins for the engine,
// the elevation helper, the build-flavour hooks and the extension virtual
// machine, and prints what the entry hands them, so that tests can check the
// entry's decisions from outside: arguments, environment, fibre rebuilds,
// exit codes.
//
// Words among the arguments steer the stand-ins: "fail-start" makes engine
// start-up fail, "-ui" turns the user interface off, "grow-stack" and
// "tiny-stack" change the stack-size setting on the first main-loop step.
// The environment variable KR_PROBE_FAIL_VM makes the virtual machine's
// start-up fail.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/runtime/engine.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/program-services.h"
#include "engine/runtime/program.h"

namespace {

bool s_grow_stack = false;
bool s_tiny_stack = false;
int s_steps = 0;

std::string Text(__KrString *string) {
  char *bytes = nullptr;
  uint32_t length = 0;
  if (!KrStringConvertToUTF8(string, bytes, length)) return "?";
  std::string text(bytes, length);
  KrMemoryDeallocate(bytes);
  return text;
}

int32_t ElevationHelperMain(void *, void *, const char *command_line, int32_t) {
  std::printf("elevation helper: %s\n", command_line);
  std::fflush(stdout);
  return 23;
}

}  // namespace

bool KrScriptInitialize() { return std::getenv("KR_PROBE_FAIL_VM") == nullptr; }
void KrScriptFinalize() { std::printf("virtual machine finalized\n"); }

bool KrEngineInitialize(int32_t count, __KrString **arguments, __KrString **environment) {
  std::printf("arguments %d\n", count);
  bool fail = false;
  for (int32_t i = 0; i < count; ++i) {
    const std::string argument = Text(arguments[i]);
    std::printf("argument %d: %s\n", i, i == 0 ? (argument.find('/') != std::string::npos ? "a path with slashes"
                                                                                          : "a path without slashes")
                                                 : argument.c_str());
    if (argument == "fail-start") fail = true;
    if (argument == "-ui") KrNoUserInterface = 1;
    if (argument == "grow-stack") s_grow_stack = true;
    if (argument == "tiny-stack") s_tiny_stack = true;
  }
  for (__KrString **entry = environment; *entry != nullptr; ++entry) {
    const std::string text = Text(*entry);
    if (text.rfind("KR_PROBE_MARK=", 0) == 0) std::printf("environment: %s\n", text.c_str());
  }
  std::printf("command line: %s\n", Text(KrCommandLine).c_str());
  std::fflush(stdout);
  return !fail;
}

bool KrMainLoopStep() {
  s_steps += 1;
  std::printf("step %d: reserve %u, recursion limit %u\n", s_steps, KrStackSizeInUse, KrRecursionLimit);
  if (s_steps == 1 && s_grow_stack) {
    KrStackSize = 16u << 20;
  } else if (s_steps == 1 && s_tiny_stack) {
    KrStackSize = 1000;
  } else {
    KrQuitting = 1;
  }
  std::fflush(stdout);
  return true;
}

int32_t KrEngineShutdown() {
  std::printf("shutdown after %d steps\n", s_steps);
  std::fflush(stdout);
  return 7;
}

// The build-flavour hooks are the plain engine's answers.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous_instance, LPSTR command_line, int show) {
  KrTheModeHooks = kKrDefaultModeHooks;
  KrTheElevationHelperMain = ElevationHelperMain;
  return KrProgramMain(instance, previous_instance, command_line, show);
}
