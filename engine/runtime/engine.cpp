// The engine's life while it has no objects, screen or scripts yet: start-up
// keeps nothing, the first main-loop step finds nothing open or pending and
// ends the run, and shutdown answers the exit code.
#include "engine/runtime/engine.h"

#include "engine/runtime/program.h"

bool KrEngineInitialize(int32_t, __KrString **, __KrString **) { return true; }

bool KrMainLoopStep() {
  // No stack is open, nothing is pending and no socket is open: quit.
  KrQuitting = 1;
  return true;
}

int32_t KrEngineShutdown() { return KrExitCode; }
