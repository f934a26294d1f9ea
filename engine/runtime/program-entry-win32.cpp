// The program entry on Windows: elevation-helper detection, library start-up,
// the command line and environment as foundation strings, OLE and the
// text-services thread manager, and the engine run on fibres whose stack
// reserve follows the stack-size setting.
#include <windows.h>
#include <msctf.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/program-services.h"
#include "engine/runtime/program.h"
#include "foundation/system.h"

KrHook<int32_t(void *instance, void *previous_instance, const char *command_line, int32_t show)>
    KrTheElevationHelperMain;
KR_WIRING_SLOT(KrTheElevationHelperMain);

namespace {

constexpr DWORD kModuleNameLength = 261;

const char16_t *Units(const WCHAR *text) { return reinterpret_cast<const char16_t *>(text); }

// Swaps forward slashes and backslashes in one pass.
void SwapSlashes(WCHAR *text) {
  for (; *text != 0; ++text) {
    if (*text == L'/') {
      *text = L'\\';
    } else if (*text == L'\\') {
      *text = L'/';
    }
  }
}

void BackslashesToSlashes(WCHAR *text) {
  for (; *text != 0; ++text) {
    if (*text == L'\\') *text = L'/';
  }
}

// A private copy from the C heap: the foundation is not started yet.
WCHAR *CopyText(const WCHAR *text) {
  const size_t size = (static_cast<size_t>(lstrlenW(text)) + 1) * sizeof(WCHAR);
  WCHAR *copy = static_cast<WCHAR *>(std::malloc(size));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

void CALLBACK StartFiberMain(void *parameter) {
  KrStartupArgs *startup = static_cast<KrStartupArgs *>(parameter);
  KrErrnoLocation = &errno;
  startup->succeeded = KrEngineInitialize(startup->argument_count, startup->arguments, startup->environment) ? 1 : 0;
  SwitchToFiber(KrMainFiber);
}

void CALLBACK MainFiberMain(void *) {
  int base_marker = 0;
  KrSetStackBase(&base_marker);
  KrErrnoLocation = &errno;
  while (KrQuitting == 0) {
    KrMainLoopStep();
    if (KrStackSizeInUse != KrStackSize) break;
  }
  SwitchToFiber(KrMainFiber);
}

// The arguments: the module path first, then the command line split by the
// shell's rules; false when any string cannot be made.
bool MakeArguments(WCHAR *command_line, WCHAR *module_name, __KrString **&r_arguments, int32_t &r_count) {
  int split_count = 0;
  WCHAR **split = CommandLineToArgvW(command_line, &split_count);
  if (split == nullptr) split_count = 0;
  const uint32_t count = split_count > 0 ? static_cast<uint32_t>(split_count) : 1;
  __KrString **arguments;
  uint32_t allocated;
  bool made = KrMemoryNewArrayWithCount(count, arguments, allocated) &&
              KrStringCreateWithWString(Units(module_name), arguments[0]);
  for (uint32_t i = 1; made && i < count; ++i) made = KrStringCreateWithWString(Units(split[i]), arguments[i]);
  LocalFree(split);
  if (!made) return false;
  r_arguments = arguments;
  r_count = static_cast<int32_t>(count);
  return true;
}

// The environment entries, followed by one null element.
bool MakeEnvironment(__KrString **&r_environment) {
  __KrString **environment;
  uint32_t count;
  if (!KrMemoryNewArrayWithCount(1, environment, count)) return false;
  WCHAR *block = GetEnvironmentStringsW();
  bool made = true;
  for (const WCHAR *entry = block; made && entry != nullptr && *entry != 0; entry += lstrlenW(entry) + 1) {
    made = KrMemoryResizeArray(count + 1, environment, count) &&
           KrStringCreateWithWString(Units(entry), environment[count - 2]);
  }
  if (block != nullptr) FreeEnvironmentStringsW(block);
  r_environment = environment;
  return made;
}

// A fibre of the main loop with the largest reserve, at most the setting,
// that can be made; the setting follows what was made.
void *CreateMainLoopFiber() {
  if (KrStackSize < kKrSmallestStackReserve) KrStackSize = kKrSmallestStackReserve;
  for (;;) {
    void *fiber = CreateFiberEx(kKrFiberCommitSize, KrStackSize, 0, MainFiberMain, nullptr);
    if (fiber != nullptr) return fiber;
    if (KrStackSize < kKrStackReserveStep) std::exit(-1);
    KrStackSize -= kKrStackReserveStep;
  }
}

}  // namespace

int32_t KrProgramMain(void *instance, void *previous_instance, const char *command_line, int32_t show) {
  if (KrProgramIsElevationHelperCommandLine(command_line))
    return KrTheElevationHelperMain(instance, previous_instance, command_line, show);

  KrTheModeHooks.attachConsole();
  SetErrorMode(SEM_FAILCRITICALERRORS);
  KrTheModeHooks.preStartup();
  KrAppInstance = instance;

  WCHAR *command_copy = CopyText(GetCommandLineW());
  WCHAR module_name[kModuleNameLength] = {};
  GetModuleFileNameW(nullptr, module_name, kModuleNameLength);
  SwapSlashes(module_name);
  if (command_copy == nullptr) std::exit(-1);
  BackslashesToSlashes(command_copy);
  const char16_t *argument_text = KrProgramSkipProgramName(Units(command_copy));

  if (!KrInitialize() || !KrSInitialize() || !KrScriptInitialize()) std::exit(-1);

  if (!KrStringCreateWithWString(argument_text, KrCommandLine)) std::exit(-1);
  KrStartupArgs startup = {};
  if (!MakeArguments(command_copy, module_name, startup.arguments, startup.argument_count) ||
      !MakeEnvironment(startup.environment))
    std::exit(-1);
  std::free(command_copy);

  OleInitialize(nullptr);
  ITfThreadMgr *thread_manager = nullptr;
  if (FAILED(CoCreateInstance(CLSID_TF_ThreadMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ITfThreadMgr,
                              reinterpret_cast<void **>(&thread_manager))))
    thread_manager = nullptr;

  KrMainFiber = ConvertThreadToFiber(nullptr);
  void *start_fiber = CreateFiberEx(kKrFiberCommitSize, KrStackSizeInUse, 0, StartFiberMain, &startup);
  if (KrMainFiber == nullptr || start_fiber == nullptr) std::exit(-1);
  SwitchToFiber(start_fiber);
  DeleteFiber(start_fiber);
  if (startup.succeeded == 0) KrFatalStartupError();

  while (KrQuitting == 0) {
    void *fiber = CreateMainLoopFiber();
    KrStackSizeInUse = KrStackSize;
    if (KrStackSizeInUse - kKrRecursionHeadroom < KrRecursionLimit)
      KrSetRecursionLimit(KrStackSizeInUse - kKrRecursionHeadroom);
    SwitchToFiber(fiber);
    DeleteFiber(fiber);
  }

  int base_marker = 0;
  KrSetStackBase(&base_marker);
  KrErrnoLocation = &errno;
  int32_t exit_code = KrEngineShutdown();

  KrValueRelease(KrCommandLine);
  KrCommandLine = nullptr;
  KrScriptFinalize();
  KrFinalize();

  if (thread_manager != nullptr) thread_manager->Release();
  KrMemoryDeleteArray(startup.environment);
  KrMemoryDeleteArray(startup.arguments);
  return exit_code;
}

void KrFatalStartupError() {
  if (KrNoUserInterface && KrStartupFailureReason != nullptr) std::exit(-1);
  __KrString *title = nullptr;
  __KrString *text = nullptr;
  KrTheModeHooks.getStartupErrorMessage(title, text);
  if (KrNoUserInterface) {
    char *title_text = nullptr;
    char *message_text = nullptr;
    uint32_t title_length, message_length;
    if (KrStringConvertToSysString(title, title_text, title_length) &&
        KrStringConvertToSysString(text, message_text, message_length))
      std::fprintf(stderr, "ERROR: %s: %s\n", title_text, message_text);
    KrMemoryDeallocate(title_text);
    KrMemoryDeallocate(message_text);
  } else {
    __KrString *title_units = nullptr;
    __KrString *text_units = nullptr;
    if (KrStringUnicodeCopy(title, title_units) && KrStringUnicodeCopy(text, text_units))
      MessageBoxW(nullptr, reinterpret_cast<const WCHAR *>(KrStringGetCharPtr(text_units)),
                  reinterpret_cast<const WCHAR *>(KrStringGetCharPtr(title_units)), MB_OK);
  }
  std::exit(-1);
}
