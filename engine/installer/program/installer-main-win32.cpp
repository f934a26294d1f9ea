// The installer program's Windows entry: it fills in every hook table and
// service of the engine's layers (installer-wiring-win32.cpp), checks that
// none was left empty, and then everything happens in the program entry of
// the engine runtime.
#include <windows.h>

#include "engine/installer/program/installer-wiring.h"
#include "engine/runtime/program.h"
#include "engine/runtime/wiring.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous_instance, LPSTR command_line, int show) {
  KrInstallerProgramInstall();
  if (!KrWiringCheckAtStartUp()) return 255;
  return KrProgramMain(instance, previous_instance, command_line, show);
}
