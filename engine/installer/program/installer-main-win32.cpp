// The installer program's Windows entry: everything happens in the program
// entry of the engine runtime.
#include <windows.h>

#include "engine/runtime/program.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous_instance, LPSTR command_line, int show) {
  return KrProgramMain(instance, previous_instance, command_line, show);
}
