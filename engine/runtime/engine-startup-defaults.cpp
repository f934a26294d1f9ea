// Putting the engine's globals to their defaults at start-up: the tables of
// engine-globals.h, the globals kept beside them, and what the handles held.
#include <cstring>
#include <initializer_list>

#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/program.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/secure-mode.h"
#include "foundation/locale.h"

namespace {

// Both tables expand to plain assignments, so a row added to either is reset without an edit here.
// Paint rows take their third column, not the fourth that "reset paint" uses: KrLineSize becomes 0
// rather than 1, KrGridSize 4 rather than 8.
void ResetValueGlobals() {
#define KR_RESET_ENGINE_VALUE_GLOBAL(type, global, value) global = value;
  KR_ENGINE_VALUE_GLOBALS(KR_RESET_ENGINE_VALUE_GLOBAL)
#undef KR_RESET_ENGINE_VALUE_GLOBAL
#define KR_RESET_ENGINE_PAINT_GLOBAL(type, global, start_up, reset) global = start_up;
  KR_ENGINE_PAINT_GLOBALS(KR_RESET_ENGINE_PAINT_GLOBAL)
#undef KR_RESET_ENGINE_PAINT_GLOBAL
}

// The globals defined with the display and the pending messages, the event
// queue's input state, and those of the program entry and secure mode.
void ResetOtherGlobals() {
  KrIdleRate = 200;
  KrMoveInterval = 20;
  KrMoveSpeed = 200;
  KrMaxWait = 60.0;
  KrLockMessages = 0;
  KrMessagesBlocked = 0;
  KrDispatchContext = nullptr;
  KrWaitDepth = 0;
  KrSignalCounts[0] = KrSignalCounts[1] = 0;
  KrPendingUpdates = 0;
  KrHiliteColor = KrColor{0, 0, 0x8080};
  KrAccentColor = KrColor{0, 0, 0};
  KrWindowBoundingRect = KrRectangle{0, 0, 0, 0};
  KrEventTime = 0;
  KrModifierState = KrButtonState = 0;
  KrMouseX = KrMouseY = KrClickX = KrClickY = 0;
  KrSetRecursionLimit(400000);
  KrQuitting = 0;
  KrExitCode = 0;
  KrNoUserInterface = 0;
  // KrEngineOpen may raise these two again from KrNOFILES, so the reset has to run before it; run
  // afterwards, it would clear them.
  KrSecureMode = 0;
  KrSecurityRestrictions = 0;
}

// Clearing the global between release and creation keeps it from pointing at the released string
// if creation fails. The length leaves out the terminator but keeps trailing spaces, so "raw " has
// 4 characters.
bool ResetString(__KrString *&x_global, const char *text) {
  KrValueRelease(x_global);
  x_global = nullptr;
  return KrStringCreateWithNativeChars(text, static_cast<uint32_t>(std::strlen(text)), x_global);
}

// Each pointer is cleared once its value is released, because KrEngineOpen and KrEngineShutdown
// release many of the same globals again.
void ReleaseHandles() {
  KrLocaleRelease(KrBasicLocale);
  KrLocaleRelease(KrSystemLocale);
  KrBasicLocale = KrSystemLocale = nullptr;
  // The elements go before the array that holds them; with the count at 0, the same loop in
  // KrEngineShutdown then has nothing to release.
  for (int16_t i = 0; i < KrCommandLineArgCount; ++i) KrValueRelease(KrCommandLineArgs[i]);
  KrMemoryDeleteArray(KrCommandLineArgs);
  KrCommandLineArgs = nullptr;
  KrCommandLineArgCount = 0;
  KrMemoryDeallocate(KrDisplayName);
  KrDisplayName = nullptr;
  KrValueRelease(KrStartupFailureReason);
  KrStartupFailureReason = nullptr;
  for (KrVariable **result : {&Krresult, &Krurlresult, &Krdialogdata}) {
    KrTheScriptServices.destroyVariable(*result);
    *result = nullptr;
  }
  // The list owns these two.
  KrMessageBoxVariable = KrEachVariable = nullptr;
  KrTheScriptServices.destroyGlobals();
  for (__KrArray **array : {&KrEnvironment, &KrCommandArguments}) {
    KrValueRelease(*array);
    *array = nullptr;
  }
  KrValueRelease(KrCommandName);
  KrCommandName = nullptr;
  KrValueRelease(KrLogMessage);
  KrLogMessage = nullptr;
}

}  // namespace

bool KrEngineResetGlobals() {
  KrTheDomainCachesRelease();
  ResetValueGlobals();
  ResetOtherGlobals();
  ReleaseHandles();
// The return leaves KrEngineResetGlobals itself: after a failure, later rows keep their old
// strings and KrLogMessage stays null.
#define KR_RESET_ENGINE_STRING_GLOBAL(global, text) \
  if (!ResetString(global, text)) return false;
  KR_ENGINE_STRING_GLOBALS(KR_RESET_ENGINE_STRING_GLOBAL)
#undef KR_RESET_ENGINE_STRING_GLOBAL
  return KrNameCreateWithNativeChars("log", 3, KrLogMessage);
}
