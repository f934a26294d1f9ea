// The installer program started inside a test or benchmark program, as its
// entry starts it but on the calling thread: the program's own wiring, the
// engine opened with the Windows screen on the project in the side file
// beside the running program (".exe.dat", made at build time), and the
// stacks' windows driven by passes of the main loop.
#pragma once

#include <chrono>
#include <cstring>
#include <string>

#include <windows.h>

#include "engine/installer/program/installer-wiring.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/program.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/wiring.h"
#include "script/script.h"
#include "engine/script/variable.h"
#include "foundation/foundation.h"
#include "foundation/system.h"

// Starts the libraries and the engine with the program's wiring and the
// given arguments after the module path; false when any step failed.
inline bool KrInstallerStartInProcess(const char16_t *const *arguments, int32_t count) {
  KrInstallerProgramInstall();
  if (!KrWiringCheckAtStartUp() || !KrInitialize() || !KrSInitialize() || !KrScriptInitialize()) return false;
  WCHAR module_name[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, module_name, MAX_PATH);
  for (WCHAR *unit = module_name; *unit != 0; ++unit)
    if (*unit == L'\\') *unit = L'/';
  static __KrString *s_arguments[8] = {};
  static __KrString *s_environment[1] = {};
  if (count + 1 > int32_t(sizeof(s_arguments) / sizeof(s_arguments[0]))) return false;
  if (!KrStringCreateWithWString(reinterpret_cast<const char16_t *>(module_name), s_arguments[0])) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!KrStringCreateWithWString(arguments[i], s_arguments[i + 1])) return false;
  if (!KrStringCreateWithWString(u"", KrCommandLine)) return false;
  return KrEngineInitialize(count + 1, s_arguments, s_environment);
}

// A shown stack window with the title, or null.
inline HWND KrInstallerFindStackWindow(const wchar_t *title) {
  HWND window = FindWindowW(L"KrWinClassW", title);
  return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

// Runs passes of the main loop, each waiting at most 50 ms for what
// arrives, until `done` answers true or the seconds have passed; answers
// `done`'s last word.
template <typename Done>
bool KrInstallerPumpUntil(Done done, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  const double longest = KrMaxWait;
  KrMaxWait = 0.05;
  bool finished = done();
  while (!finished && std::chrono::steady_clock::now() < deadline && KrQuitting == 0) {
    KrMainLoopStep();
    finished = done();
  }
  KrMaxWait = longest;
  return finished;
}

// The text of the script global; empty when it holds no text.
inline std::string KrInstallerGlobalText(const char *name) {
  __KrName *key = nullptr;
  KrVariable *variable = nullptr;
  std::string text;
  if (!KrNameCreateWithNativeChars(name, uint32_t(strlen(name)), key)) return text;
  if (KrTheScriptServices.ensureGlobal(key, variable)) {
    __KrValue *value = variable->getValue();
    __KrString *string = nullptr;
    if (value != nullptr && KrValueGetTypeCode(value) == kKrValueTypeCodeString)
      string = static_cast<__KrString *>(value);
    else if (value != nullptr && KrValueGetTypeCode(value) == kKrValueTypeCodeName)
      string = KrNameGetString(static_cast<__KrName *>(value));
    char *bytes = nullptr;
    uint32_t length = 0;
    if (string != nullptr && KrStringConvertToUTF8(string, bytes, length)) text.assign(bytes, length);
    KrMemoryDeallocate(bytes);
  }
  KrValueRelease(key);
  return text;
}

// Puts the text into the script global; false when it could not.
inline bool KrInstallerSetGlobalText(const char *name, const char *text) {
  __KrName *key = nullptr;
  __KrString *value = nullptr;
  const bool set = KrNameCreateWithNativeChars(name, uint32_t(strlen(name)), key) &&
                   KrStringCreateWithCString(text, value) && KrScriptServicesSetGlobal(key, value);
  KrValueRelease(value);
  KrValueRelease(key);
  return set;
}
