// The entry's portable half: its globals and the command-line tests that need
// no operating system.
#include "engine/runtime/program.h"

#include <cstring>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"

void *KrAppInstance = nullptr;
__KrString *KrCommandLine = nullptr;
void *KrMainFiber = nullptr;
uint32_t KrStackSize = 8388608;
uint32_t KrStackSizeInUse = 8388608;
uint32_t KrRecursionLimit = 400000;
void *KrStackBase = nullptr;

int *KrErrnoLocation = nullptr;
int32_t KrQuitting = 0;
int32_t KrExitCode = 0;
uint8_t KrNoUserInterface = 0;

namespace {

bool IsWhiteSpace(char16_t unit) { return unit == u' ' || unit == u'\t'; }

}  // namespace

void KrProgramNoteScriptFailure() {
  if (KrExitCode == 0) KrExitCode = kKrExitCodeScriptFailed;
}

const char16_t *KrProgramSkipProgramName(const char16_t *command_line) {
  const char16_t *p = command_line;
  if (*p == u'"') {
    ++p;
    while (*p != 0 && *p != u'"') ++p;
  } else {
    while (*p != 0 && !IsWhiteSpace(*p)) ++p;
  }
  if (*p == 0) return p;
  ++p;
  while (IsWhiteSpace(*p)) ++p;
  return p;
}

bool KrProgramIsElevationHelperCommandLine(const char *command_line) {
  return command_line != nullptr && std::strncmp(command_line, "-elevated-slave", 15) == 0 &&
         std::strlen(command_line) == 23;
}

void KrMainLoopRun() {
  while (KrQuitting == 0 && KrStackSizeInUse == KrStackSize) KrMainLoopStep();
}
