// Starting a process with administrator rights: a second copy of the engine's
// executable, started through the shell's "runas" verb, starts the process and
// hands this process its pipes and its handle. The helper copy's body,
// KrElevationHelperMain, is what the program installs as the program entry's
// elevation helper.
#pragma once

#include <cstdint>

#include "engine/runtime/elevation-message.h"

// What an elevated start hands back, all valid in this process: the write end
// of the child's standard input, the read end of its standard output and
// standard error, its process handle and id.
struct KrElevatedProcess {
  void *input_write;
  void *output_read;
  void *process;
  uint32_t process_id;
};

// Runs command_line (zero-terminated UTF-16) with administrator rights and the
// environment of this process, through a helper started from engine_path (the
// engine's own executable) on the calling thread, which blocks meanwhile.
// owner_window owns the elevation prompt (may be null). On failure the
// thread's last system error is the cause, and r_access_denied tells whether
// the user refused the prompt.
bool KrElevatedStart(const char16_t *engine_path, const char16_t *command_line, void *owner_window,
                     KrElevatedProcess &r_process, bool &r_access_denied);

// The helper copy's body: runs instead of the engine and answers the exit
// code.
int32_t KrElevationHelperMain(void *instance, void *previous_instance, const char *command_line, int32_t show);
