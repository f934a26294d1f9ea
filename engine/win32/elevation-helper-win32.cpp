// Both sides of the elevated start. The engine starts a copy of itself through
// "runas" and lets it duplicate handles into this process; the copy, already
// elevated, makes the child's pipes, takes the command line and environment
// from the input pipe, starts the child and hands over the pipe ends and the
// child's handle. The steps, as thread messages unless said otherwise:
//   1. helper to engine: kKrElevationMessage, the helper's thread id;
//   2. engine to helper: the null message, wParam go on (0) or give up (1);
//   3. helper to engine: kKrElevationMessage, the output pipe's read end and
//      the input pipe's write end, both already in the engine process;
//   4. engine to helper, through the input pipe: the command line and the
//      environment block, each after its u32 byte length;
//   5. helper to engine: kKrElevationMessage, the child's process id and its
//      process handle in the engine process.
// Neither side uses the foundation: the helper runs before it is started.
#include <windows.h>
#include <aclapi.h>
#include <shellapi.h>

#include <string>

#include "engine/win32/elevation-helper.h"

namespace {

// The engine's answer in step 2.
constexpr WPARAM kGoOn = 0;
constexpr WPARAM kGiveUp = 1;

// Only messages posted to the thread, none of its windows'.
const HWND kThreadMessages = reinterpret_cast<HWND>(-1);

// A kernel handle closed at the end of its scope.
struct Handle {
  HANDLE value = nullptr;
  Handle() = default;
  Handle(const Handle &) = delete;
  Handle &operator=(const Handle &) = delete;
  ~Handle() {
    if (value != nullptr && value != INVALID_HANDLE_VALUE) CloseHandle(value);
  }
  HANDLE release() {
    HANDLE held = value;
    value = nullptr;
    return held;
  }
};

// The system makes a thread's message queue on its first message call; the
// other side's posts fail until it exists.
void EnsureMessageQueue() {
  MSG message;
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
}

// Takes the next posted thread message in [first, last]; while there is none,
// waits until one is posted or `other` (the other side's process or thread) is
// signalled. A message posted just before the other side ended still counts.
bool WaitForPost(HANDLE other, UINT first, UINT last, MSG &r_message) {
  bool ended = false;
  for (;;) {
    if (PeekMessageW(&r_message, kThreadMessages, first, last, PM_REMOVE)) return true;
    if (ended) return false;
    DWORD woken = MsgWaitForMultipleObjects(1, &other, FALSE, INFINITE, QS_POSTMESSAGE);
    if (woken == WAIT_OBJECT_0) {
      ended = true;
    } else if (woken != WAIT_OBJECT_0 + 1) {
      return false;
    }
  }
}

// The helper's argument: the prefix and this thread's id in hexadecimal.
void FormatHelperArgument(DWORD thread_id, WCHAR (&r_argument)[kKrElevationHelperPrefixLength + 9]) {
  static const char kDigits[] = "0123456789abcdef";
  for (uint32_t i = 0; i < kKrElevationHelperPrefixLength; ++i) r_argument[i] = kKrElevationHelperPrefix[i];
  for (uint32_t i = 0; i < 8; ++i)
    r_argument[kKrElevationHelperPrefixLength + i] = kDigits[(thread_id >> (28 - 4 * i)) & 0xf];
  r_argument[kKrElevationHelperPrefixLength + 8] = 0;
}

// Engine side: the grant that lets the helper duplicate handles into this
// process, and its withdrawal.
class DuplicateGrant {
 public:
  DuplicateGrant() = default;
  DuplicateGrant(const DuplicateGrant &) = delete;
  DuplicateGrant &operator=(const DuplicateGrant &) = delete;
  ~DuplicateGrant() {
    if (m_granted)
      SetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                      m_previous_list, nullptr);
    if (m_new_list != nullptr) LocalFree(m_new_list);
    if (m_process_descriptor != nullptr) LocalFree(m_process_descriptor);
    if (m_helper_descriptor != nullptr) LocalFree(m_helper_descriptor);
  }

  // Grants the owner of `helper` the duplicate-handle right on this process;
  // the error code of the failing call, or 0.
  DWORD grant(HANDLE helper) {
    PSID owner = nullptr;
    DWORD error = GetSecurityInfo(helper, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                  nullptr, nullptr, &m_helper_descriptor);
    if (error != ERROR_SUCCESS) return error;
    error = GetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                            &m_previous_list, nullptr, &m_process_descriptor);
    if (error != ERROR_SUCCESS) return error;
    // No list at all already grants everyone everything; a list of one entry
    // would take that away.
    if (m_previous_list == nullptr) return ERROR_SUCCESS;
    EXPLICIT_ACCESSW entry = {};
    entry.grfAccessPermissions = PROCESS_DUP_HANDLE;
    entry.grfAccessMode = GRANT_ACCESS;
    entry.grfInheritance = NO_INHERITANCE;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
    entry.Trustee.ptstrName = static_cast<LPWSTR>(owner);
    error = SetEntriesInAclW(1, &entry, m_previous_list, &m_new_list);
    if (error != ERROR_SUCCESS) return error;
    error = SetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                            m_new_list, nullptr);
    m_granted = error == ERROR_SUCCESS;
    return error;
  }

 private:
  PSECURITY_DESCRIPTOR m_helper_descriptor = nullptr;
  PSECURITY_DESCRIPTOR m_process_descriptor = nullptr;
  PACL m_previous_list = nullptr;
  PACL m_new_list = nullptr;
  bool m_granted = false;
};

// Moves all `count` bytes through `transfer` (ReadFile or WriteFile): a pipe
// may take or give them in parts; a failed or empty transfer fails.
template <typename Byte, typename Transfer>
bool TransferWhole(Transfer transfer, HANDLE pipe, Byte *next, DWORD count) {
  while (count != 0) {
    DWORD done = 0;
    if (!transfer(pipe, next, count, &done, nullptr) || done == 0) return false;
    next += done;
    count -= done;
  }
  return true;
}

bool WriteWhole(HANDLE pipe, const void *bytes, DWORD count) {
  return TransferWhole(WriteFile, pipe, static_cast<const char *>(bytes), count);
}

bool ReadWhole(HANDLE pipe, void *bytes, DWORD count) {
  return TransferWhole(ReadFile, pipe, static_cast<char *>(bytes), count);
}

// Step 4: the command line and this process's environment, each after its
// u32 byte length.
bool WritePipeRecord(HANDLE pipe, const char16_t *command_line) {
  const uint32_t command_size = static_cast<uint32_t>((std::char_traits<char16_t>::length(command_line) + 1) * 2);
  WCHAR *environment = GetEnvironmentStringsW();
  if (environment == nullptr) return false;
  const WCHAR *end = environment;
  while (*end != 0) end += lstrlenW(end) + 1;
  const uint32_t environment_size = static_cast<uint32_t>((end - environment + 1) * 2);
  bool written = WriteWhole(pipe, &command_size, 4) && WriteWhole(pipe, command_line, command_size) &&
                 WriteWhole(pipe, &environment_size, 4) && WriteWhole(pipe, environment, environment_size);
  FreeEnvironmentStringsW(environment);
  return written;
}

// Engine side: the helper's own steps. Anyone may post to this thread, so a
// step whose contents do not check out is not the helper's: it is dropped
// and the wait goes on, until the helper's own step or its end.
DWORD ProcessIdOfThread(HANDLE thread);

// Step 1 names a thread of the helper's process.
bool IsHelperThread(HANDLE helper, const MSG &message) {
  Handle thread;
  thread.value = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(message.wParam));
  return message.lParam == 0 && thread.value != nullptr && ProcessIdOfThread(thread.value) == GetProcessId(helper);
}

// Step 3 hands over two pipe ends; the command line and the environment go
// into nothing else.
bool ArePipes(HANDLE, const MSG &message) {
  const HANDLE output = reinterpret_cast<HANDLE>(message.wParam), input = reinterpret_cast<HANDLE>(message.lParam);
  return output != input && GetFileType(output) == FILE_TYPE_PIPE && GetFileType(input) == FILE_TYPE_PIPE;
}

// Step 5 hands over the handle of the process with the id it gives.
bool IsChildProcess(HANDLE, const MSG &message) {
  return message.wParam != 0 && GetProcessId(reinterpret_cast<HANDLE>(message.lParam)) == message.wParam;
}

bool WaitForStep(HANDLE helper, bool (*checks)(HANDLE helper, const MSG &message), MSG &r_message) {
  while (WaitForPost(helper, kKrElevationMessage, kKrElevationMessage, r_message))
    if (checks(helper, r_message)) return true;
  return false;
}

// The engine's side of steps 1 to 5; false with the system error set.
bool ExchangeWithHelper(HANDLE helper, const char16_t *command_line, DWORD &r_helper_thread,
                        KrElevatedProcess &r_process) {
  MSG message;
  if (!WaitForStep(helper, IsHelperThread, message)) return false;
  r_helper_thread = static_cast<DWORD>(message.wParam);

  DuplicateGrant grant;
  DWORD error = grant.grant(helper);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return false;
  }
  if (!PostThreadMessageW(r_helper_thread, 0, kGoOn, 0)) return false;

  if (!WaitForStep(helper, ArePipes, message)) return false;
  Handle output_read, input_write;
  output_read.value = reinterpret_cast<HANDLE>(message.wParam);
  input_write.value = reinterpret_cast<HANDLE>(message.lParam);
  if (!WritePipeRecord(input_write.value, command_line)) return false;

  if (!WaitForStep(helper, IsChildProcess, message)) return false;
  r_process.process_id = static_cast<uint32_t>(message.wParam);
  r_process.process = reinterpret_cast<HANDLE>(message.lParam);
  r_process.input_write = input_write.release();
  r_process.output_read = output_read.release();
  return true;
}

// Helper side: closes a handle this process put into the engine process.
void CloseInEngine(HANDLE engine, HANDLE handle) {
  DuplicateHandle(engine, handle, nullptr, nullptr, 0, FALSE, DUPLICATE_CLOSE_SOURCE);
}

// Helper side: moves `x_handle` into the engine process, closing it here.
bool MoveToEngine(HANDLE engine, Handle &x_handle, HANDLE &r_moved) {
  const bool moved = DuplicateHandle(GetCurrentProcess(), x_handle.value, engine, &r_moved, 0, FALSE,
                                     DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE) != FALSE;
  // The source is closed even when the duplication fails.
  x_handle.value = nullptr;
  return moved;
}

// The engine's process id from its thread, through a function older systems
// lack.
DWORD ProcessIdOfThread(HANDLE thread) {
  using ProcessIdOfThreadFunction = DWORD(WINAPI *)(HANDLE);
  HMODULE kernel = GetModuleHandleW(L"Kernel32.dll");
  FARPROC found = kernel != nullptr ? GetProcAddress(kernel, "GetProcessIdOfThread") : nullptr;
  if (found == nullptr) return static_cast<DWORD>(-1);
  return reinterpret_cast<ProcessIdOfThreadFunction>(reinterpret_cast<void *>(found))(thread);
}

// Step 4's record parts live on the system heap: wine refuses pipe reads
// into the C heap.
bool ReadFromPipe(void *pipe, void *bytes, uint32_t count) { return ReadWhole(pipe, bytes, count); }

void *ResizeOnHeap(void *, void *block, size_t size) {
  return block == nullptr ? HeapAlloc(GetProcessHeap(), 0, size) : HeapReAlloc(GetProcessHeap(), 0, block, size);
}

void ReleaseOnHeap(void *, void *block) { HeapFree(GetProcessHeap(), 0, block); }

// The record, or none when the engine's bytes are not as it writes them.
struct RecordParts {
  KrElevationRecord record = {};
  ~RecordParts() {
    if (record.command_line != nullptr) HeapFree(GetProcessHeap(), 0, record.command_line);
    if (record.environment != nullptr) HeapFree(GetProcessHeap(), 0, record.environment);
  }
  bool read(HANDLE pipe) {
    const KrElevationRecordSource source = {pipe, ReadFromPipe, ResizeOnHeap, ReleaseOnHeap};
    return KrElevationReadRecord(source, record);
  }
};

// The helper's side of steps 3 to 5, once the engine said go on.
void StartChildForEngine(HANDLE engine, DWORD engine_thread_id) {
  SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle input_read, input_write, output_read, output_write, error_write;
  if (!CreatePipe(&input_read.value, &input_write.value, &inheritable, 0) ||
      !CreatePipe(&output_read.value, &output_write.value, &inheritable, 0) ||
      !DuplicateHandle(GetCurrentProcess(), output_write.value, GetCurrentProcess(), &error_write.value, 0, TRUE,
                       DUPLICATE_SAME_ACCESS) ||
      !SetHandleInformation(input_write.value, HANDLE_FLAG_INHERIT, 0) ||
      !SetHandleInformation(output_read.value, HANDLE_FLAG_INHERIT, 0))
    return;

  HANDLE engine_output_read = nullptr, engine_input_write = nullptr;
  const bool output_moved = MoveToEngine(engine, output_read, engine_output_read);
  const bool input_moved = MoveToEngine(engine, input_write, engine_input_write);
  if (!output_moved || !input_moved ||
      !PostThreadMessageW(engine_thread_id, kKrElevationMessage, reinterpret_cast<WPARAM>(engine_output_read),
                          reinterpret_cast<LPARAM>(engine_input_write))) {
    if (output_moved) CloseInEngine(engine, engine_output_read);
    if (input_moved) CloseInEngine(engine, engine_input_write);
    return;
  }

  RecordParts parts;
  if (!parts.read(input_read.value)) return;
  const KrElevationRecord &record = parts.record;

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  startup.hStdInput = input_read.value;
  startup.hStdOutput = output_write.value;
  startup.hStdError = error_write.value;
  PROCESS_INFORMATION child = {};
  if (!CreateProcessW(nullptr, reinterpret_cast<LPWSTR>(record.command_line), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_CONSOLE | CREATE_SUSPENDED, record.environment,
                      nullptr, &startup, &child))
    return;
  Handle child_process, child_thread;
  child_process.value = child.hProcess;
  child_thread.value = child.hThread;

  HANDLE engine_child = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), child.hProcess, engine, &engine_child, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    TerminateProcess(child.hProcess, 0);
    return;
  }
  if (!PostThreadMessageW(engine_thread_id, kKrElevationMessage, child.dwProcessId,
                          reinterpret_cast<LPARAM>(engine_child))) {
    CloseInEngine(engine, engine_child);
    TerminateProcess(child.hProcess, 0);
    return;
  }
  ResumeThread(child.hThread);
}

}  // namespace

bool KrElevatedStart(const char16_t *engine_path, const char16_t *command_line, void *owner_window,
                     KrElevatedProcess &r_process, bool &r_access_denied) {
  r_access_denied = false;
  if (engine_path == nullptr || command_line == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  EnsureMessageQueue();
  WCHAR argument[kKrElevationHelperPrefixLength + 9];
  FormatHelperArgument(GetCurrentThreadId(), argument);

  SHELLEXECUTEINFOW execute = {};
  execute.cbSize = sizeof execute;
  execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NO_CONSOLE;
  execute.hwnd = static_cast<HWND>(owner_window);
  execute.lpVerb = L"runas";
  execute.lpFile = reinterpret_cast<LPCWSTR>(engine_path);
  execute.lpParameters = argument;
  execute.nShow = SW_HIDE;
  const bool executed = ShellExecuteExW(&execute) != FALSE;
  const uintptr_t result = reinterpret_cast<uintptr_t>(execute.hInstApp);
  if (!executed || result < 32 || execute.hProcess == nullptr) {
    DWORD error = GetLastError();
    if (error == ERROR_SUCCESS) error = ERROR_GEN_FAILURE;
    // The refused prompt shows as the shell's access-denied result; newer
    // systems also report it as a cancelled operation.
    r_access_denied = result == SE_ERR_ACCESSDENIED || error == ERROR_CANCELLED;
    if (execute.hProcess != nullptr) CloseHandle(execute.hProcess);
    SetLastError(error);
    return false;
  }

  Handle helper;
  helper.value = execute.hProcess;
  DWORD helper_thread = 0;
  const bool started = ExchangeWithHelper(helper.value, command_line, helper_thread, r_process);
  if (!started) {
    const DWORD error = GetLastError();
    if (helper_thread != 0) PostThreadMessageW(helper_thread, 0, kGiveUp, 0);
    SetLastError(error);
  }
  return started;
}

int32_t KrElevationHelperMain(void *, void *, const char *command_line, int32_t) {
  uint32_t engine_thread_id;
  if (!KrElevationParseThreadId(command_line, engine_thread_id)) return 0;
  EnsureMessageQueue();
  if (!PostThreadMessageW(engine_thread_id, kKrElevationMessage, GetCurrentThreadId(), 0)) return 0;

  Handle engine_thread;
  engine_thread.value = OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, engine_thread_id);
  if (engine_thread.value == nullptr) return 0;
  MSG message;
  // Only the engine's go-on goes on; any other word is a refusal.
  if (!WaitForPost(engine_thread.value, 0, 0, message) || message.message != 0 || message.wParam != kGoOn ||
      message.lParam != 0)
    return 0;

  Handle engine;
  engine.value = OpenProcess(SYNCHRONIZE | PROCESS_DUP_HANDLE, FALSE, ProcessIdOfThread(engine_thread.value));
  if (engine.value == nullptr) return 0;
  StartChildForEngine(engine.value, engine_thread_id);
  return 0;
}
