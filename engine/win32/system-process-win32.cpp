// The shell command: the command interpreter run with its input and output
// on pipes in a console of its own (hidden while the engine hides consoles),
// everything it prints collected until it ends.
#include <windows.h>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/script-errors.h"
#include "engine/script/error-list.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/wide-text-win32.h"
#include "foundation/data.h"

namespace {

// The error recorded when the command interpreter cannot be started.
constexpr DWORD kReadSize = 16384;
// Room for what a command prints between two looks at the pipe, so that it
// seldom has to wait for the engine.
constexpr DWORD kPipeSize = 65536;
// How long to wait for the process between looks at an empty pipe.
constexpr DWORD kPollMilliseconds = 100;

// Closes a handle at the end of its scope unless it was closed already.
struct HandleHolder {
  HANDLE handle = nullptr;
  ~HandleHolder() { close(); }
  void close() {
    if (handle != nullptr) CloseHandle(handle);
    handle = nullptr;
  }
};

// The child's ends inherit; the engine's ends do not. Standard error is a
// copy of standard output, so both arrive in one pipe.
struct ShellPipes {
  HandleHolder output_read, output_write, error_write, input_read, input_write;

  bool make() {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE self = GetCurrentProcess();
    return CreatePipe(&output_read.handle, &output_write.handle, &inherit, kPipeSize) &&
           CreatePipe(&input_read.handle, &input_write.handle, &inherit, 0) &&
           SetHandleInformation(output_read.handle, HANDLE_FLAG_INHERIT, 0) &&
           SetHandleInformation(input_write.handle, HANDLE_FLAG_INHERIT, 0) &&
           DuplicateHandle(self, output_write.handle, self, &error_write.handle, 0, TRUE, DUPLICATE_SAME_ACCESS);
  }

  // Once the child has its ends, the engine lets go of them. The input is
  // closed too, so a command that reads it sees its end at once.
  void closeChildEnds() {
    output_write.close();
    error_write.close();
    input_read.close();
    input_write.close();
  }
};

bool Start(__KrString *command, ShellPipes &pipes, PROCESS_INFORMATION &r_process) {
  __KrString *line;
  if (KrShellCommand == nullptr || !KrStringFormat(line, "%@ /C \"%@\"", KrShellCommand, command)) return false;
  KrWideText wide;
  bool ok = wide.make(line);
  KrValueRelease(line);
  if (!ok) return false;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.hStdInput = pipes.input_read.handle;
  startup.hStdOutput = pipes.output_write.handle;
  startup.hStdError = pipes.error_write.handle;
  startup.wShowWindow = KrHideConsoleWindows ? SW_HIDE : SW_SHOWNORMAL;
  // The command line buffer is the holder's own copy, which CreateProcessW
  // may write to.
  return CreateProcessW(nullptr, const_cast<LPWSTR>(wide.wide()), nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE,
                        nullptr, nullptr, &startup, &r_process) != 0;
}

enum class PipeRead { kNothing, kSome, kEnded, kFailed };

// Reads what waits in the pipe into the data. The bytes go through a stack
// buffer: Wine fails pipe reads into C-heap memory.
PipeRead ReadWaiting(HANDLE pipe, __KrData *output) {
  DWORD waiting = 0;
  if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr)) return PipeRead::kEnded;
  if (waiting == 0) return PipeRead::kNothing;
  char buffer[kReadSize];
  DWORD count = 0;
  if (!ReadFile(pipe, buffer, waiting < kReadSize ? waiting : kReadSize, &count, nullptr) || count == 0)
    return PipeRead::kEnded;
  return KrDataAppendBytes(output, buffer, count) ? PipeRead::kSome : PipeRead::kFailed;
}

// Everything the process prints until it has ended and the pipe is empty, or
// until the pipe ends; false when memory runs out.
bool Collect(HANDLE pipe, HANDLE process, __KrData *output) {
  bool ended = false;
  for (;;) {
    PipeRead read = ReadWaiting(pipe, output);
    if (read == PipeRead::kFailed) return false;
    if (read == PipeRead::kEnded || (read == PipeRead::kNothing && ended)) return true;
    if (read == PipeRead::kNothing) ended = WaitForSingleObject(process, kPollMilliseconds) != WAIT_TIMEOUT;
  }
}

}  // namespace

bool KrWin32SystemInterface::shell(__KrString *command, __KrData *&r_output, int32_t &r_exit_code) {
  ShellPipes pipes;
  PROCESS_INFORMATION process = {};
  bool started = pipes.make() && Start(command, pipes, process);
  if (!started) setErrno(GetLastError());
  pipes.closeChildEnds();
  if (!started) {
    if (KrExecErrors != nullptr) KrExecErrors->addWithValue(kKrExecErrorShellStart, 0, 0, command);
    return false;
  }
  CloseHandle(process.hThread);
  HandleHolder process_handle = {process.hProcess};
  __KrData *output;
  if (!KrDataCreateMutable(0, output)) return false;
  bool ok = Collect(pipes.output_read.handle, process.hProcess, output);
  // The pipe may end while the process is still on its way out.
  DWORD exit_code = 0;
  ok = ok && WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
       GetExitCodeProcess(process.hProcess, &exit_code) && KrDataCopyAndRelease(output, r_output);
  if (!ok) {
    KrValueRelease(output);
    return false;
  }
  r_exit_code = static_cast<int32_t>(exit_code);
  return true;
}
