// The engine's life as the program entry drives it: start-up on the start
// fibre, one main-loop step at a time on the main-loop fibre, and shutdown,
// whose answer is the process exit code.
#pragma once

#include "foundation/foundation.h"

struct KrLocale;

bool KrEngineInitialize(int32_t argument_count, __KrString **arguments, __KrString **environment);
bool KrMainLoopStep();
int32_t KrEngineShutdown();

// Start-up's parts: the globals to their defaults, the next "$n" global, and
// the function whose address names the engine's own module, which stores
// that module's path in KrEnginePath.
bool KrEngineDefineArgumentGlobal(__KrString *argument);
bool KrEnginePathCallback();

// Creates the engine's objects and opens the embedded project.
bool KrEngineOpen(int32_t argument_count, __KrString **arguments, __KrString **environment);

// What start-up asks of the fonts, the stack files, the root dispatcher, the
// platform layer and the build flavour. engine.cpp answers for them, as the
// engine does while it has no fonts, stacks or dispatcher, until they land.
void KrFontsInitialize();
void KrStackFileFontTableInitialize();
// Finds and loads a stack file named on the command line and opens its stack.
bool KrEngineOpenCommandLineStack(__KrString *argument);
// The locale of the user's default locale identifier.
bool KrSystemLocaleCreate(KrLocale *&r_locale);
bool KrModeExposesArgumentZero();
bool KrModeOpensCommandLineStacks();
