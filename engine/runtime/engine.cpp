// The engine's life while it has no objects, screen or scripts yet: opening
// makes nothing, the first main-loop step finds nothing open or pending and
// ends the run, and shutdown answers the exit code. The start-up services of
// components still to come answer as an engine without them does.
#include "engine/runtime/engine.h"

#include "engine/runtime/program.h"
#include "foundation/locale.h"

bool KrEngineOpen(int32_t, __KrString **, __KrString **) { return true; }

bool KrMainLoopStep() {
  // No stack is open, nothing is pending and no socket is open: quit.
  KrQuitting = 1;
  return true;
}

int32_t KrEngineShutdown() { return KrExitCode; }

void KrFontsInitialize() {}
void KrStackFileFontTableInitialize() {}
bool KrEngineOpenCommandLineStack(__KrString *) { return false; }

bool KrSystemLocaleCreate(KrLocale *&r_locale) {
  r_locale = KrLocaleRetain(kKrDefaultLocale);
  return true;
}

// The installer build's answers.
bool KrModeExposesArgumentZero() { return true; }
bool KrModeOpensCommandLineStacks() { return false; }
