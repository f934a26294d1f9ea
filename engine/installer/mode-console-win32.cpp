// Attaching to the parent's console. The attach function is looked up at run
// time, as systems without it still run the installer.
#include <windows.h>

#include "engine/installer/mode.h"
#include "engine/runtime/mode-hooks.h"

namespace {

void AttachConsole() {
  using AttachConsoleFunction = BOOL(WINAPI *)(DWORD);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return;
  FARPROC found = GetProcAddress(kernel, "AttachConsole");
  auto attach = reinterpret_cast<AttachConsoleFunction>(reinterpret_cast<void *>(found));
  if (attach != nullptr) attach(ATTACH_PARENT_PROCESS);
}

}  // namespace

void KrModeInstallConsole() { KrTheModeHooks.attachConsole = AttachConsole; }
