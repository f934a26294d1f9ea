// The engine's life as the program entry drives it: start-up on the start
// fibre, one main-loop step at a time on the main-loop fibre, and shutdown,
// whose answer is the process exit code.
#pragma once

#include "engine/runtime/wiring.h"
#include "foundation/foundation.h"

struct KrLocale;
struct __KrArray;

bool KrEngineInitialize(int32_t argument_count, __KrString **arguments, __KrString **environment);
bool KrMainLoopStep();
int32_t KrEngineShutdown();

class KrScreen;
// The engine's own display, which it owns: made when the engine opens (the
// screen the program installed is put aside), replaced by a plain one for a
// program without a user interface, and deleted when the engine shuts down,
// when the installed screen stands in again.
void KrEngineReplaceDisplay(KrScreen *display);
void KrEngineDeleteDisplay();

// Start-up's parts: the globals to their defaults, the next "$n" global, and
// the function whose address names the engine's own module, which stores
// that module's path in KrEnginePath.
bool KrEngineDefineArgumentGlobal(__KrString *argument);
bool KrEnginePathCallback();

// Creates the engine's objects and opens the embedded project.
bool KrEngineOpen(int32_t argument_count, __KrString **arguments, __KrString **environment);

// The process environment ("name=value" entries, then null) as KrEnvironment
// and as "$name" globals; the first entry of a name wins.
bool KrEngineDefineEnvironmentGlobals(__KrString **entries);
// Stores value under name unless the array holds the name already and, when
// define, sets the global "$name" when the name is one word.
bool KrEngineDefineEnvironmentVariable(__KrArray *array, __KrString *name, __KrString *value, bool define);

// The bits of KrPendingUpdates: a redraw is needed, the deletion pool is to
// be drained.
constexpr uint32_t kKrPendingUpdateRedraw = 1;
constexpr uint32_t kKrPendingUpdateDeletionPool = 4;
// Runs the deferred work of the bits set in both mask and KrPendingUpdates,
// clearing each bit before its work runs.
void KrRunPendingUpdates(uint32_t mask);

// The platform's text engine, which the graphics library draws and measures
// text and lists font families with; each program installs its own, or
// KrGTextNoPlatform where it has none.
struct KrGTextPlatform;
extern KrServicePointer<const KrGTextPlatform> KrTheTextPlatform;
// Start-up hands the graphics library the installed text engine and starts
// both (false when they cannot start); shutdown stops them once nothing
// draws any more.
bool KrTextPlatformInitialize();
void KrTextPlatformFinalize();

// What start-up asks of the stack files, the root dispatcher and the
// platform layer. engine.cpp answers for them, as the engine does while it
// has no stacks or dispatcher, until they land.
void KrStackFileFontTableInitialize();
// Finds and loads a stack file named on the command line and opens its stack.
bool KrEngineOpenCommandLineStack(__KrString *argument);
// The locale of the user's default locale identifier, which the platform
// layer's hook gives (the default locale when it has none, or when the
// identifier names no locale).
bool KrSystemLocaleCreate(KrLocale *&r_locale);
extern KrHook<bool(uint32_t &r_id)> KrSystemUserLocaleIdHook;
// The answer without a platform layer: no identifier.
bool KrSystemNoUserLocaleId(uint32_t &r_id);
