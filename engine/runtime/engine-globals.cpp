// The engine's global settings and state, each with its start-up default.
#include "engine/runtime/engine-globals.h"

#include "engine/runtime/cstring.h"
#include "engine/runtime/engine-shutdown.h"

uint32_t KrIdleRate = 200;
uint32_t KrMoveInterval = 20;
uint32_t KrMoveSpeed = 200;
double KrMaxWait = 60.0;
uint8_t KrLockMessages = 0;
uint32_t KrWaitDepth = 0;
uint32_t KrSignalCounts[2] = {0, 0};
uint32_t KrPendingUpdates = 0;

KrColor KrPenColor = {0, 0, 0};
KrColor KrBrushColor = {0, 0, 0};
KrColor KrSelectionHandleColor = {0, 0, 0};
KrColor KrHiliteColor = {0, 0, 0x8080};
KrColor KrAccentColor = {0, 0, 0};

KrServicePointer<KrScreen> KrTheScreen;
KR_WIRING_SLOT(KrTheScreen);
KrDispatch *KrTheDispatcher = nullptr;

#define KR_DEFINE_ENGINE_VALUE_GLOBAL(type, global, value) type global = value;
KR_ENGINE_VALUE_GLOBALS(KR_DEFINE_ENGINE_VALUE_GLOBAL)
#undef KR_DEFINE_ENGINE_VALUE_GLOBAL
#define KR_DEFINE_ENGINE_PAINT_GLOBAL(type, global, start_up, reset) type global = start_up;
KR_ENGINE_PAINT_GLOBALS(KR_DEFINE_ENGINE_PAINT_GLOBAL)
#undef KR_DEFINE_ENGINE_PAINT_GLOBAL
#define KR_DEFINE_ENGINE_STRING_GLOBAL(global, text) __KrString *global = nullptr;
KR_ENGINE_STRING_GLOBALS(KR_DEFINE_ENGINE_STRING_GLOBAL)
#undef KR_DEFINE_ENGINE_STRING_GLOBAL

KrCStringView KrTrueText;
KrCStringView KrFalseText;
KrLocale *KrBasicLocale = nullptr;
KrLocale *KrSystemLocale = nullptr;
__KrString **KrCommandLineArgs = nullptr;
int16_t KrCommandLineArgCount = 0;
char *KrDisplayName = nullptr;
__KrString *KrStartupFailureReason = nullptr;
__KrName *KrLogMessage = nullptr;
uint32_t KrErrorLock = 0;
KrHook<void()> KrTheDomainCachesRelease;
KR_WIRING_SLOT(KrTheDomainCachesRelease);
KrEngineShutdownHooks KrTheEngineShutdownHooks;
KR_WIRING_TABLE(KrTheEngineShutdownHooks, KrEngineShutdownHooks);
uint8_t KrExitAllRequested = 0;
uint8_t KrMessagesBlocked = 0;
KrExecContext *KrDispatchContext = nullptr;
KrVariable *Krresult = nullptr;
KrVariable *Krurlresult = nullptr;
KrVariable *Krdialogdata = nullptr;
KrVariable *KrMessageBoxVariable = nullptr;
KrVariable *KrEachVariable = nullptr;
__KrArray *KrEnvironment = nullptr;
__KrString *KrCommandName = nullptr;
__KrArray *KrCommandArguments = nullptr;
