// Child processes: the shell command (the command interpreter run with its
// input and output on pipes in a console of its own, hidden while the engine
// hides consoles, everything it prints collected until it ends), and the
// programs of the open-process table, started with pipes that the engine
// polls, reaped once they have ended and their output has been read.
#include <windows.h>

#include <cstring>
#include <new>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "engine/runtime/system-processes.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/win32/elevation-helper.h"
#include "engine/win32/handle-io-win32.h"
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

namespace {

// One end of a child's pipe as a file handle. Reads never block: they give
// what the pipe holds, nothing while it is empty, and end once the child's
// end is closed and the pipe drained. The size is what has been read plus
// what waits, so a stream is at its end when nothing more waits.
class PipeHandle final : public KrFileHandle {
 public:
  explicit PipeHandle(HANDLE handle) : m_handle(handle) {}

  bool read(void *buffer, uint32_t count, uint32_t &r_count) override {
    r_count = 0;
    const DWORD waiting = waitingBytes();
    if (waiting == 0 || count == 0) return true;
    // Through a stack buffer, as ReadWaiting does.
    char bytes[kReadSize];
    DWORD want = waiting < count ? waiting : count;
    if (want > kReadSize) want = kReadSize;
    uint32_t got = 0;
    if (!KrWin32HandleRead(m_handle, bytes, want, true, got)) return false;
    std::memcpy(buffer, bytes, got);
    m_position += got;
    r_count = got;
    return true;
  }

  bool write(const void *buffer, uint32_t count, uint32_t &r_count) override {
    return KrWin32HandleWrite(m_handle, buffer, count, r_count);
  }

  bool seek(int64_t, int32_t) override { return false; }
  bool tell(uint64_t &r_position) override {
    r_position = m_position;
    return true;
  }
  bool getSize(uint64_t &r_size) override {
    r_size = m_position + waitingBytes();
    return true;
  }
  bool truncate() override { return false; }
  bool flush() override { return true; }
  bool isPipe() override { return true; }
  void *getNative() override { return m_handle; }
  void close() override {
    CloseHandle(m_handle);
    delete this;
  }

 private:
  DWORD waitingBytes() {
    DWORD waiting = 0;
    return PeekNamedPipe(m_handle, nullptr, 0, nullptr, &waiting, nullptr) ? waiting : 0;
  }

  HANDLE m_handle;
  uint64_t m_position = 0;
};

KrStream *PipeStream(HandleHolder &x_handle) {
  if (x_handle.handle == nullptr) return nullptr;
  auto *pipe = new (std::nothrow) PipeHandle(x_handle.handle);
  if (pipe == nullptr) return nullptr;
  x_handle.handle = nullptr;
  KrStream *stream = KrFileStreamCreate(pipe);
  if (stream == nullptr) pipe->close();
  return stream;
}

// The pipes of an opened program: its output and error into one pipe that
// the engine reads, its input from one that the engine writes; either only
// when the mode asks for it.
struct ProcessPipes {
  HandleHolder output_read, output_write, error_write, input_read, input_write;

  bool make(bool reads, bool writes) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE self = GetCurrentProcess();
    if (reads && !(CreatePipe(&output_read.handle, &output_write.handle, &inherit, kPipeSize) &&
                   SetHandleInformation(output_read.handle, HANDLE_FLAG_INHERIT, 0) &&
                   DuplicateHandle(self, output_write.handle, self, &error_write.handle, 0, TRUE,
                                   DUPLICATE_SAME_ACCESS)))
      return false;
    return !writes || (CreatePipe(&input_read.handle, &input_write.handle, &inherit, 0) &&
                       SetHandleInformation(input_write.handle, HANDLE_FLAG_INHERIT, 0));
  }

  void closeChildEnds() {
    output_write.close();
    error_write.close();
    input_read.close();
  }
};

bool CommandLine(__KrString *name, __KrString *document, KrWideText &r_line) {
  if (document == nullptr || KrStringGetLength(document) == 0) return r_line.make(name);
  __KrString *line;
  if (!KrStringFormat(line, "%@ \"%@\"", name, document)) return false;
  bool ok = r_line.make(line);
  KrValueRelease(line);
  return ok;
}

bool StartPiped(KrWideText &line, ProcessPipes &pipes, bool piped, PROCESS_INFORMATION &r_process) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW | (piped ? STARTF_USESTDHANDLES : 0);
  startup.hStdInput = pipes.input_read.handle;
  startup.hStdOutput = pipes.output_write.handle;
  startup.hStdError = pipes.error_write.handle;
  startup.wShowWindow = KrHideConsoleWindows ? SW_HIDE : SW_SHOWNORMAL;
  return CreateProcessW(nullptr, const_cast<LPWSTR>(line.wide()), nullptr, nullptr, piped ? TRUE : FALSE,
                        CREATE_NEW_CONSOLE, nullptr, nullptr, &startup, &r_process) != 0;
}

bool StartElevated(KrWideText &line, ProcessPipes &pipes, PROCESS_INFORMATION &r_process, bool &r_denied) {
  char16_t engine[MAX_PATH];
  if (GetModuleFileNameW(nullptr, reinterpret_cast<LPWSTR>(engine), MAX_PATH) == 0) return false;
  KrElevatedProcess elevated = {};
  if (!KrElevatedStart(engine, reinterpret_cast<const char16_t *>(line.wide()), nullptr, elevated, r_denied))
    return false;
  pipes.output_read.handle = static_cast<HANDLE>(elevated.output_read);
  pipes.input_write.handle = static_cast<HANDLE>(elevated.input_write);
  r_process.hProcess = static_cast<HANDLE>(elevated.process);
  r_process.hThread = nullptr;
  r_process.dwProcessId = elevated.process_id;
  return true;
}

}  // namespace

bool KrWin32SystemInterface::startProcess(__KrString *name, __KrString *document, uint32_t mode, bool elevated) {
  const bool reads = KrProcessModeReads(mode), writes = KrProcessModeWrites(mode);
  ProcessPipes pipes;
  PROCESS_INFORMATION process = {};
  KrWideText line;
  bool denied = false;
  bool started = CommandLine(name, document, line);
  if (started && elevated)
    started = StartElevated(line, pipes, process, denied);
  else if (started)
    started = pipes.make(reads, writes) && StartPiped(line, pipes, reads || writes, process);
  if (!started) setErrno(GetLastError());
  pipes.closeChildEnds();
  if (!started) {
    KrSystemSetResult(denied ? "access denied" : "not opened");
    return false;
  }
  if (process.hThread != nullptr) CloseHandle(process.hThread);
  // An elevated start hands both pipes back whatever the mode.
  if (!reads) pipes.output_read.close();
  if (!writes) pipes.input_write.close();
  KrOpenProcess entry = {};
  entry.mode = mode;
  entry.encoding = 1;
  entry.process_id = process.dwProcessId;
  entry.process_handle = process.hProcess;
  entry.read_stream = PipeStream(pipes.output_read);
  entry.write_stream = PipeStream(pipes.input_write);
  if ((reads && entry.read_stream == nullptr) || (writes && entry.write_stream == nullptr) ||
      !KrNameCreate(name, entry.name) || !KrOpenProcessesAppend(entry)) {
    if (entry.name != nullptr) KrValueRelease(entry.name);
    if (entry.read_stream != nullptr) entry.read_stream->close();
    if (entry.write_stream != nullptr) entry.write_stream->close();
    TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    KrSystemSetResult("not opened");
    return false;
  }
  return true;
}

void KrWin32SystemInterface::checkProcesses() {
  for (uint16_t i = 0; i < KrOpenProcessCount; ++i) {
    KrOpenProcess &entry = KrOpenProcesses[i];
    if (entry.process_handle == nullptr) continue;
    HANDLE process = static_cast<HANDLE>(entry.process_handle);
    if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) continue;
    // Output still waiting keeps this process, and those after it, alive.
    if (!KrOpenProcessOutputDrained(entry)) return;
    DWORD code = 0;
    if (GetExitCodeProcess(process, &code)) entry.exit_code = code;
    CloseHandle(process);
    entry.process_handle = nullptr;
    entry.process_id = 0;
  }
}

void KrWin32SystemInterface::closeProcess(uint16_t index) {
  if (index >= KrOpenProcessCount) return;
  KrOpenProcess &entry = KrOpenProcesses[index];
  if (entry.read_stream != nullptr) entry.read_stream->close();
  if (entry.write_stream != nullptr) entry.write_stream->close();
  entry.read_stream = nullptr;
  entry.write_stream = nullptr;
  entry.mode = kKrProcessModeNeither;
}

namespace {

// Ends the entry's process, keeps its exit code and lets go of its handle.
void Terminate(KrOpenProcess &x_entry) {
  HANDLE process = static_cast<HANDLE>(x_entry.process_handle);
  TerminateProcess(process, 1);
  WaitForSingleObject(process, 1000);
  DWORD code = 0;
  if (GetExitCodeProcess(process, &code)) x_entry.exit_code = code;
  CloseHandle(process);
  x_entry.process_handle = nullptr;
  x_entry.process_id = 0;
}

}  // namespace

// Only the table's own processes are ended, whatever the signal.
void KrWin32SystemInterface::killProcess(int32_t process_id, int32_t) {
  if (process_id == 0) return;
  for (uint16_t i = 0; i < KrOpenProcessCount; ++i) {
    KrOpenProcess &entry = KrOpenProcesses[i];
    if (entry.process_id != static_cast<uint32_t>(process_id) || entry.process_handle == nullptr) continue;
    Terminate(entry);
    return;
  }
}

// At shutdown a child still joined to the engine by a pipe is ended, as it
// would wait on that pipe for ever; the others go on running, their handles
// let go.
void KrWin32SystemInterface::killAllProcesses() {
  for (uint16_t i = 0; i < KrOpenProcessCount; ++i) {
    KrOpenProcess &entry = KrOpenProcesses[i];
    if (entry.process_handle == nullptr) continue;
    if (entry.read_stream != nullptr || entry.write_stream != nullptr) {
      Terminate(entry);
      continue;
    }
    CloseHandle(static_cast<HANDLE>(entry.process_handle));
    entry.process_handle = nullptr;
    entry.process_id = 0;
  }
}
