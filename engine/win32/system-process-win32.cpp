// Child processes: the shell command (the command interpreter run with its
// input and output on pipes in a console of its own, hidden while the engine
// hides consoles, everything it prints collected by a reader thread while the
// screen goes on waiting), and the programs of the open-process table,
// started with pipes that the engine polls, reaped once they have ended and
// their output has been read.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/notify.h"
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

constexpr DWORD kReadSize = 16384;
// Room for what a command prints between two looks at the pipe, so that it
// seldom has to wait for the engine.
constexpr DWORD kPipeSize = 65536;
// How long the reader waits for the process between looks at an empty pipe.
constexpr DWORD kPollMilliseconds = 100;
// How long the shell lets the screen run between looks at its reader.
constexpr double kShellPollSeconds = 0.25;
// A look at the reader after the screen's wait: long enough that a screen
// whose wait returns at once does not spin the processor.
constexpr DWORD kShellLookMilliseconds = 10;
// A killed child is waited for until it has really ended, as its exit code
// reads as still active until then; the bound only guards against a process
// that never ends, which is then left running in the table.
constexpr DWORD kKillGuard = 60000;
// The first system with elevation.
constexpr uint32_t kWindowsVista = 0x600;

// Closes a handle at the end of its scope unless it was closed already.
struct HandleHolder {
  HANDLE handle = nullptr;
  ~HandleHolder() { close(); }
  void close() {
    if (handle != nullptr) CloseHandle(handle);
    handle = nullptr;
  }
};

// A child's pipes: its output and error into one pipe that the engine reads,
// its input from one that the engine writes; either only when asked for. The
// child's ends inherit, the engine's do not.
struct ChildPipes {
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

  // Once the child has its ends, the engine lets go of them.
  void closeChildEnds() {
    output_write.close();
    error_write.close();
    input_read.close();
  }
};

// Starts the child in a console of its own, hidden while the engine hides
// consoles; only a piped child inherits handles.
bool CreateChild(KrWideText &line, ChildPipes &pipes, bool piped, PROCESS_INFORMATION &r_process) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW | (piped ? STARTF_USESTDHANDLES : 0);
  startup.hStdInput = pipes.input_read.handle;
  startup.hStdOutput = pipes.output_write.handle;
  startup.hStdError = pipes.error_write.handle;
  startup.wShowWindow = KrHideConsoleWindows ? SW_HIDE : SW_SHOWNORMAL;
  // The command line buffer is the holder's own copy, which CreateProcessW
  // may write to.
  return CreateProcessW(nullptr, const_cast<LPWSTR>(line.wide()), nullptr, nullptr, piped ? TRUE : FALSE,
                        CREATE_NEW_CONSOLE, nullptr, nullptr, &startup, &r_process) != 0;
}

bool ShellLine(__KrString *command, KrWideText &r_line) {
  __KrString *line;
  if (KrShellCommand == nullptr || !KrStringFormat(line, "%@ /C \"%@\"", KrShellCommand, command)) return false;
  bool ok = r_line.make(line);
  KrValueRelease(line);
  return ok;
}

// The shell call under way: only its notification may set KrShellDone, not
// one that a call before it left in the queue.
uintptr_t g_shell_call = 0;

void NoteShellDone(void *call) {
  if (reinterpret_cast<uintptr_t>(call) == g_shell_call) KrShellDone = true;
}

// The reader of a shell command's output: moves what the pipe holds into the
// memory stream on a thread of its own until the process has ended and the
// pipe is empty. It is stopped by its event and joined, never terminated, so
// that it cannot be cut off inside the stream's allocator.
struct ProcessReader {
  HandleHolder thread, stop, process;
  HANDLE pipe = nullptr;
  KrStream *sink = nullptr;
  uintptr_t call = 0;
  // Memory ran out for the output.
  bool failed = false;

  ~ProcessReader() { halt(); }

  bool stopped() const { return WaitForSingleObject(stop.handle, 0) == WAIT_OBJECT_0; }

  // Once it returns the thread touches nothing more.
  void halt() {
    if (thread.handle == nullptr) return;
    SetEvent(stop.handle);
    WaitForSingleObject(thread.handle, INFINITE);
  }
};

// Ends the entry's reader, when it has one.
void StopReader(KrOpenProcess &x_entry) {
  if (x_entry.reader_thread == nullptr) return;
  static_cast<ProcessReader *>(x_entry.reader_thread)->halt();
  x_entry.reader_thread = nullptr;
}

DWORD WINAPI KrProcessReaderThread(void *parameter) {
  ProcessReader &reader = *static_cast<ProcessReader *>(parameter);
  // On the stack: Wine fails pipe reads into C-heap memory.
  char buffer[kReadSize];
  bool ended = false;
  while (!reader.stopped()) {
    DWORD waiting = 0, count = 0;
    if (!PeekNamedPipe(reader.pipe, nullptr, 0, nullptr, &waiting, nullptr) ||
        (waiting != 0 &&
         (!ReadFile(reader.pipe, buffer, waiting < kReadSize ? waiting : kReadSize, &count, nullptr) ||
          count == 0))) {
      // The pipe has ended; the exit code comes once the process has too.
      HANDLE ends[] = {reader.process.handle, reader.stop.handle};
      WaitForMultipleObjects(2, ends, FALSE, INFINITE);
      break;
    }
    if (waiting != 0) {
      if (!reader.sink->write(buffer, count)) {
        reader.failed = true;
        break;
      }
      continue;
    }
    // What the process wrote before it ended is in the pipe by then: one
    // more look after the end finds it.
    if (ended) break;
    ended = WaitForSingleObject(reader.process.handle, 0) != WAIT_TIMEOUT;
    if (!ended) WaitForSingleObject(reader.stop.handle, kPollMilliseconds);
  }
  if (!reader.stopped()) KrNotifyPush(NoteShellDone, reinterpret_cast<void *>(reader.call), false, false, false);
  return 0;
}

KrStream *PipeStream(HandleHolder &x_handle);

// The shell call's entry, wherever the table has moved it.
bool FindShellEntry(const KrStream *output, uint16_t &r_index) {
  for (uint16_t i = 0; i < KrOpenProcessCount; ++i)
    if (KrOpenProcesses[i].write_stream == output) {
      r_index = i;
      return true;
    }
  return false;
}

// Appends the shell's entry, its output collected in a memory stream, and
// starts its reader.
bool StartShellEntry(ChildPipes &pipes, PROCESS_INFORMATION &process, ProcessReader &reader) {
  KrOpenProcess entry = {};
  entry.mode = kKrProcessModeNeither;
  entry.encoding = 1;
  HANDLE pipe = pipes.output_read.handle;
  entry.write_stream = KrMemoryStreamCreate();
  entry.read_stream = PipeStream(pipes.output_read);
  HANDLE self = GetCurrentProcess();
  if (entry.write_stream == nullptr || entry.read_stream == nullptr ||
      !KrNameCreateWithNativeChars("shell", 5, entry.name) ||
      !DuplicateHandle(self, process.hProcess, self, &reader.process.handle, SYNCHRONIZE, FALSE, 0) ||
      (reader.stop.handle = CreateEventW(nullptr, TRUE, FALSE, nullptr)) == nullptr) {
    if (entry.name != nullptr) KrValueRelease(entry.name);
    if (entry.read_stream != nullptr) entry.read_stream->close();
    if (entry.write_stream != nullptr) entry.write_stream->close();
    return false;
  }
  entry.process_id = process.dwProcessId;
  entry.process_handle = process.hProcess;
  entry.reader_thread = &reader;
  reader.pipe = pipe;
  reader.sink = entry.write_stream;
  reader.call = ++g_shell_call;
  KrStream *output = entry.write_stream;
  if (!KrOpenProcessesAppend(entry)) {
    KrValueRelease(entry.name);
    entry.read_stream->close();
    entry.write_stream->close();
    return false;
  }
  reader.thread.handle = CreateThread(nullptr, 0, KrProcessReaderThread, &reader, CREATE_SUSPENDED, nullptr);
  if (reader.thread.handle == nullptr) {
    uint16_t index;
    if (FindShellEntry(output, index)) KrOpenProcessesRemove(index);
    return false;
  }
  SetThreadPriority(reader.thread.handle, THREAD_PRIORITY_HIGHEST);
  ResumeThread(reader.thread.handle);
  return true;
}

// Ends the shell call's entry: its process (unless it has ended), its reader,
// its handle; answers what the process printed when it ended by itself.
bool EndShellEntry(ProcessReader &reader, bool aborted, __KrData *&r_output, int32_t &r_exit_code) {
  reader.halt();
  uint16_t index;
  if (!FindShellEntry(reader.sink, index)) return false;
  KrOpenProcess &entry = KrOpenProcesses[index];
  entry.reader_thread = nullptr;
  HANDLE process = static_cast<HANDLE>(entry.process_handle);
  DWORD code = 0;
  bool ok = !aborted && !reader.failed && process != nullptr &&
            WaitForSingleObject(process, 0) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
  if (process != nullptr) {
    if (!ok) TerminateProcess(process, 0);
    CloseHandle(process);
  }
  entry.process_handle = nullptr;
  entry.process_id = 0;
  entry.exit_code = static_cast<int32_t>(code);
  void *bytes = nullptr;
  uint32_t length = 0;
  if (ok) ok = KrMemoryStreamTakeBuffer32(entry.write_stream, bytes, length) == kKrIOStatusSuccess;
  if (ok) {
    ok = KrDataCreateWithBytes(bytes, length, r_output);
    std::free(bytes);
  }
  KrOpenProcessesRemove(index);
  r_exit_code = static_cast<int32_t>(code);
  return ok;
}

}  // namespace

// The command runs while the screen goes on waiting, so that the user
// interface stays alive and the user can abort it.
bool KrWin32SystemInterface::shell(__KrString *command, __KrData *&r_output, int32_t &r_exit_code) {
  ChildPipes pipes;
  PROCESS_INFORMATION process = {};
  KrWideText line;
  bool started = ShellLine(command, line) && pipes.make(true, true) && CreateChild(line, pipes, true, process);
  if (!started) setErrno(GetLastError());
  pipes.closeChildEnds();
  // A command that reads its input sees its end at once.
  pipes.input_write.close();
  ProcessReader reader;
  if (started) {
    CloseHandle(process.hThread);
    if (!StartShellEntry(pipes, process, reader)) {
      setErrno(GetLastError());
      TerminateProcess(process.hProcess, 0);
      CloseHandle(process.hProcess);
      started = false;
    }
  }
  if (!started) {
    pipes.output_read.close();
    if (KrExecErrors != nullptr) KrExecErrors->addWithValue(kKrExecErrorShellStart, 0, 0, command);
    return false;
  }
  KrShellDone = false;
  bool aborted = false;
  for (;;) {
    if (KrTheScreen->wait(kShellPollSeconds, false, false)) {
      aborted = true;
      break;
    }
    if (KrShellDone || WaitForSingleObject(reader.thread.handle, kShellLookMilliseconds) == WAIT_OBJECT_0) break;
  }
  if (aborted && KrExecErrors != nullptr) KrExecErrors->addWithValue(kKrExecErrorProcessWaitAborted, 0, 0, command);
  return EndShellEntry(reader, aborted, r_output, r_exit_code);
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
    // Through a stack buffer, as the reader thread does.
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

bool CommandLine(__KrString *name, __KrString *document, KrWideText &r_line) {
  if (document == nullptr || KrStringGetLength(document) == 0) return r_line.make(name);
  __KrString *line;
  if (!KrStringFormat(line, "%@ \"%@\"", name, document)) return false;
  bool ok = r_line.make(line);
  KrValueRelease(line);
  return ok;
}

bool StartElevated(KrWideText &line, ChildPipes &pipes, PROCESS_INFORMATION &r_process, bool &r_denied) {
  char16_t engine[MAX_PATH];
  if (GetModuleFileNameW(nullptr, reinterpret_cast<LPWSTR>(engine), MAX_PATH) == 0) return false;
  // The elevation prompt belongs to the default stack's window.
  KrStack *owner = KrDefaultStack.getObject();
  KrElevatedProcess elevated = {};
  if (!KrElevatedStart(engine, reinterpret_cast<const char16_t *>(line.wide()),
                       owner != nullptr ? owner->getWindow() : nullptr, elevated, r_denied))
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
  ChildPipes pipes;
  PROCESS_INFORMATION process = {};
  KrWideText line;
  bool denied = false;
  bool started = CommandLine(name, document, line);
  // Systems before Vista have no elevation to ask for.
  if (started && elevated && KrWindowsVersion >= kWindowsVista)
    started = StartElevated(line, pipes, process, denied);
  else if (started)
    started = pipes.make(reads, writes) && CreateChild(line, pipes, reads || writes, process);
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
    TerminateProcess(process.hProcess, 0);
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
    if (GetExitCodeProcess(process, &code)) entry.exit_code = static_cast<int32_t>(code);
    CloseHandle(process);
    entry.process_handle = nullptr;
    entry.process_id = 0;
    StopReader(entry);
  }
}

void KrWin32SystemInterface::closeProcess(uint16_t index) {
  if (index >= KrOpenProcessCount) return;
  KrOpenProcess &entry = KrOpenProcesses[index];
  StopReader(entry);
  if (entry.read_stream != nullptr) entry.read_stream->close();
  if (entry.write_stream != nullptr) entry.write_stream->close();
  entry.read_stream = nullptr;
  entry.write_stream = nullptr;
  entry.mode = kKrProcessModeNeither;
}

namespace {

// Ends the entry's process and its reader, keeps its exit code and lets go
// of its handle. A process that does not end within the guard keeps its
// entry, so that it still counts as running and the kill says it did not die.
void Terminate(KrOpenProcess &x_entry) {
  StopReader(x_entry);
  HANDLE process = static_cast<HANDLE>(x_entry.process_handle);
  TerminateProcess(process, 0);
  if (WaitForSingleObject(process, kKillGuard) != WAIT_OBJECT_0) return;
  DWORD code = 0;
  if (GetExitCodeProcess(process, &code)) x_entry.exit_code = static_cast<int32_t>(code);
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
    StopReader(entry);
    CloseHandle(static_cast<HANDLE>(entry.process_handle));
    entry.process_handle = nullptr;
    entry.process_id = 0;
  }
}
