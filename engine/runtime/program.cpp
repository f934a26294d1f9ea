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
KrStackBounds KrRecursionBounds = {0, UINTPTR_MAX};

int *KrErrnoLocation = nullptr;
int32_t KrQuitting = 0;
int32_t KrExitCode = 0;
uint8_t KrNoUserInterface = 0;

namespace {

// A frame further than the limit from the base, on either side, is too deep;
// the bounds stop at the ends of the address space.
void UpdateRecursionBounds() {
  if (KrStackBase == nullptr) {
    KrRecursionBounds = {0, UINTPTR_MAX};
    return;
  }
  const uintptr_t base = reinterpret_cast<uintptr_t>(KrStackBase);
  const uintptr_t limit = KrRecursionLimit;
  KrRecursionBounds.floor = base > limit ? base - limit : 0;
  KrRecursionBounds.ceiling = UINTPTR_MAX - base > limit ? base + limit : UINTPTR_MAX;
}

bool IsWhiteSpace(char16_t unit) { return unit == u' ' || unit == u'\t'; }

}  // namespace

void KrSetStackBase(void *base) {
  KrStackBase = base;
  UpdateRecursionBounds();
}

void KrSetRecursionLimit(uint32_t limit) {
  KrRecursionLimit = limit;
  UpdateRecursionBounds();
}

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
