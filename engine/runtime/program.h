// The program's entry and its fibres: the globals they keep and the record
// handed to the start fibre. Handles are kept as plain pointers so that the
// portable side can read them.
#pragma once

#include <cstdint>

#include "engine/runtime/engine-globals.h"
#include "foundation/foundation.h"

// The record the start fibre receives; it lives in the entry's frame.
struct KrStartupArgs {
  int32_t argument_count;
  // One string per argument: 0 is the module path, then the parsed arguments.
  __KrString **arguments;
  // One string per environment entry ("name=value"), then a null element.
  __KrString **environment;
  uint8_t succeeded;
};

constexpr uint32_t kKrFiberCommitSize = 65536;
constexpr uint32_t kKrSmallestStackReserve = 65536;
constexpr uint32_t kKrStackReserveStep = 1048576;
constexpr uint32_t kKrRecursionHeadroom = 65536;

extern void *KrAppInstance;
extern __KrString *KrCommandLine;
extern void *KrMainFiber;
// The main-loop fibre's requested reserve (the stack-size setting) and the
// reserve of the fibre that exists now.
extern uint32_t KrStackSize;
extern uint32_t KrStackSizeInUse;
// Stack that script recursion may use, never more than the reserve less the
// headroom. Set through KrSetRecursionLimit.
extern uint32_t KrRecursionLimit;
// Near the base of the running fibre's stack; recursion depth is measured
// from it. Set through KrSetStackBase.
extern void *KrStackBase;
// The frame addresses within the recursion limit of the base, worked out
// when the base or the limit is set, so that every handler run compares its
// frame with them alone. Without a base they hold every address.
struct KrStackBounds {
  uintptr_t floor;
  uintptr_t ceiling;
};
extern KrStackBounds KrRecursionBounds;
void KrSetStackBase(void *base);
void KrSetRecursionLimit(uint32_t limit);
// Whether the running fibre's stack has grown past the recursion limit
// (never while the recursion check is off or no base is known). Every
// handler run asks, so it is inline.
inline bool KrRecursionTooDeep() {
  if (KrCheckRecursion == 0) return false;
  const char here = 0;
  const uintptr_t at = reinterpret_cast<uintptr_t>(&here);
  return at < KrRecursionBounds.floor || at > KrRecursionBounds.ceiling;
}
extern int *KrErrnoLocation;
extern int32_t KrQuitting;
extern int32_t KrExitCode;
extern uint8_t KrNoUserInterface;

// The exit code of a program whose script failed (an execution error no
// handler caught, or a script that did not compile) with nothing to show it
// but standard error, unless the script quits with a code of its own.
constexpr int32_t kKrExitCodeScriptFailed = 1;
// Such a failure: the exit code becomes kKrExitCodeScriptFailed unless one
// is set already. A quit without a code keeps it.
void KrProgramNoteScriptFailure();

// The entry proper: decides between the elevation helper and the engine, runs
// the engine on its fibres and answers the exit code.
int32_t KrProgramMain(void *instance, void *previous_instance, const char *command_line, int32_t show);

// The main-loop fibre's loop without a fibre switch.
void KrMainLoopRun();

// Reports a failed start-up and ends the process with exit code -1; without
// a user interface a failure start-up has already written is not repeated.
[[noreturn]] void KrFatalStartupError();

// Where the program's arguments begin in a command line: after the program
// name (quoted or up to the first white space) and the white space after it.
const char16_t *KrProgramSkipProgramName(const char16_t *command_line);

// The elevation helper's command line: "-elevated-slave" and 8 more characters.
bool KrProgramIsElevationHelperCommandLine(const char *command_line);
