// Single-instance relaunch over instance files. A running copy holds its
// file open for writing with read sharing only, so a finder can read it but
// not delete it; a file that can be deleted belongs to a copy that has
// ended, and goes. The command line travels as WM_COPYDATA to
// the running copy's hidden window, whose answer says whether it took it.
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/runtime/program.h"
#include "foundation/digest.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"

#include "engine/win32/relaunch.h"
#include "engine/win32/screen-win32.h"

#include <shlobj.h>

namespace {

// A running copy that does not answer is given about twelve days.
constexpr UINT kSendTimeout = 1073741824;
constexpr size_t kPathCapacity = 4096;

// Where instance files live below the user's application-data folder.
constexpr char kFolderName[] = "\\._Brindlex_.";

// The current folder, put back when the holder goes.
class CurrentFolderKeeper {
 public:
  CurrentFolderKeeper() {
    const DWORD length = GetCurrentDirectoryA(sizeof(m_path), m_path);
    m_kept = length > 0 && length < sizeof(m_path);
  }
  ~CurrentFolderKeeper() {
    if (m_kept) SetCurrentDirectoryA(m_path);
  }
  bool kept() const { return m_kept; }

 private:
  char m_path[MAX_PATH] = {};
  bool m_kept = false;
};

// The first 32 bytes of a record as the eight numbers of a file name.
void NameWords(const KrInstanceRecord &record, uint32_t r_words[8]) { std::memcpy(r_words, &record, 32); }

// The instance file of the record, or with the process id as "????????" the
// pattern that finds every file of the record's program and stack.
void FormatFileName(const KrInstanceRecord &record, bool pattern, char (&r_name)[96]) {
  uint32_t w[8];
  NameWords(record, w);
  char process[9];
  if (pattern)
    std::memcpy(process, "????????", 9);
  else
    std::snprintf(process, sizeof(process), "%08x", unsigned(record.process_id));
  std::snprintf(r_name, sizeof(r_name), "._%08x%08x%08x%08x%08x%08x%08x%08x_%s.pid", unsigned(w[0]), unsigned(w[1]),
                unsigned(w[2]), unsigned(w[3]), unsigned(w[4]), unsigned(w[5]), unsigned(w[6]), unsigned(w[7]),
                process);
}

// The user's local application-data folder, else the roaming one, with the
// instance folder's name after it.
bool InstanceFolder(char (&r_path)[MAX_PATH]) {
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, r_path)) &&
      FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, r_path)))
    return false;
  const size_t length = std::strlen(r_path);
  if (length + sizeof(kFolderName) > sizeof(r_path)) return false;
  std::memcpy(r_path + length, kFolderName, sizeof(kFolderName));
  return true;
}

// A record read from a file that holds what its name promises: the same
// program and stack as the search, the process of the name, and a window
// of that process to send to. Anything else is no announcement.
bool IsSoundRecord(const KrInstanceRecord &found, const KrInstanceRecord &wanted, const char *file_name) {
  if (std::memcmp(&found, &wanted, 32) != 0 || found.process_id == 0) return false;
  char expected[96];
  FormatFileName(found, false, expected);
  if (lstrcmpiA(expected, file_name) != 0) return false;
  HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(found.window));
  DWORD owner = 0;
  return window != nullptr && IsWindow(window) && GetWindowThreadProcessId(window, &owner) != 0 &&
         owner == found.process_id;
}

// The record of one instance file, when it is a live copy's.
bool ReadLiveRecord(const char *file_name, const KrInstanceRecord &wanted, KrInstanceRecord &r_found) {
  HANDLE file = CreateFileA(file_name, GENERIC_READ, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // One byte more than a record, so that a longer file is told apart.
  uint8_t bytes[sizeof(KrInstanceRecord) + 1];
  DWORD read = 0;
  const bool whole = ReadFile(file, bytes, sizeof(bytes), &read, nullptr) && read == sizeof(r_found);
  CloseHandle(file);
  if (whole) std::memcpy(&r_found, bytes, sizeof(r_found));
  if (!whole) return false;
  // A file its owner no longer holds open can go: the owner has gone.
  if (DeleteFileA(file_name)) return false;
  return IsSoundRecord(r_found, wanted, file_name);
}

bool Append(KrInstanceRecord *&x_records, uint32_t &x_count, uint32_t &x_capacity, const KrInstanceRecord &record) {
  if (x_count == x_capacity) {
    const uint32_t capacity = x_capacity == 0 ? 4 : x_capacity * 2;
    auto *grown = new (std::nothrow) KrInstanceRecord[capacity];
    if (grown == nullptr) return false;
    if (x_count != 0) std::memcpy(grown, x_records, x_count * sizeof(KrInstanceRecord));
    delete[] x_records;
    x_records = grown;
    x_capacity = capacity;
  }
  x_records[x_count++] = record;
  return true;
}

HANDLE ProcessHandleOf(const KrInstanceRecord &record) {
  return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(record.process));
}

// The one announcement of this process: its open file, and where it lies.
// No cleanup runs at exit: under Winelib a handler run after the program's
// end can cost the process its exit code. The system closes the file as the
// process ends, and the next search deletes it.
struct Announcement {
  HANDLE file = INVALID_HANDLE_VALUE;
  char folder[MAX_PATH] = {};
  char name[96] = {};
};
Announcement s_announcement;

void WithdrawAnnouncement() {
  if (s_announcement.file == INVALID_HANDLE_VALUE) return;
  CloseHandle(s_announcement.file);
  s_announcement.file = INVALID_HANDLE_VALUE;
  CurrentFolderKeeper keeper;
  if (SetCurrentDirectoryA(s_announcement.folder)) DeleteFileA(s_announcement.name);
}

// This start's command line, after the program name, as UTF-16 units.
struct CommandLineUnits {
  char16_t *units = nullptr;
  uint32_t count = 0;
  ~CommandLineUnits() { KrMemoryDeallocate(units); }
};

// Offers the command line to one running copy: true when it took it.
bool Offer(const KrInstanceRecord &running, const CommandLineUnits &line, HWND sender) {
  COPYDATASTRUCT data = {kKrRelaunchTag, DWORD(line.count * sizeof(char16_t)), line.units};
  DWORD_PTR answer = kKrRelaunchNotTaken;
  HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(running.window));
  if (SendMessageTimeoutW(window, WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&data),
                          SMTO_BLOCK, kSendTimeout, &answer) == 0 ||
      LRESULT(answer) == kKrRelaunchNotTaken)
    return false;
  HWND shown = reinterpret_cast<HWND>(answer);
  if (LRESULT(answer) != kKrRelaunchTakenQuietly && IsWindow(shown) && IsWindowVisible(shown)) SetForegroundWindow(shown);
  return true;
}

HWND OwnHiddenWindow() {
  KrWin32Screen *screen = KrWin32ScreenCurrent();
  return screen != nullptr ? screen->getHiddenWindow() : nullptr;
}

}  // namespace

bool KrInstanceFolderCreate(const char *folder) {
  if (folder == nullptr || folder[0] == '\0') return false;
  const size_t length = std::strlen(folder);
  if (length >= kPathCapacity) return false;
  CurrentFolderKeeper keeper;
  char prefix[kPathCapacity];
  // Each prefix through a backslash, then the whole path.
  for (size_t end = 0; end <= length; ++end) {
    if (end < length && folder[end] != '\\') continue;
    const size_t count = end < length ? end + 1 : length;
    std::memcpy(prefix, folder, count);
    prefix[count] = '\0';
    if (SetCurrentDirectoryA(prefix)) continue;
    if (!CreateDirectoryA(prefix, nullptr) || !SetCurrentDirectoryA(prefix)) return false;
  }
  return true;
}

bool KrInstanceRecordMake(__KrString *stack_name, KrInstanceRecord &r_record) {
  r_record = {};
  char path[kPathCapacity];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
  if (length == 0 || length >= sizeof(path)) return false;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  BY_HANDLE_FILE_INFORMATION information;
  if (file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &information)) {
    r_record.identity[0] = information.dwVolumeSerialNumber;
    r_record.identity[1] = information.nFileIndexHigh;
    r_record.identity[2] = information.nFileIndexLow;
    r_record.identity[3] = 0;
  } else {
    KrMd5Digest(path, length, reinterpret_cast<unsigned char *>(r_record.identity));
  }
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);

  char *name = nullptr;
  uint32_t name_length = 0;
  if (stack_name == nullptr || !KrStringConvertToNative(stack_name, name, name_length)) return false;
  KrMd5Digest(name, name_length, r_record.stack_digest);
  KrMemoryDeallocate(name);

  r_record.tick_count = GetTickCount();
  r_record.process_id = GetCurrentProcessId();
  r_record.window = reinterpret_cast<uintptr_t>(OwnHiddenWindow());
  r_record.process = 0;
  return true;
}

bool KrInstanceFind(const char *folder, const KrInstanceRecord &record, KrInstanceRecord *&r_records,
                    uint32_t &r_count) {
  r_records = nullptr;
  r_count = 0;
  CurrentFolderKeeper keeper;
  if (!keeper.kept() || folder == nullptr || !SetCurrentDirectoryA(folder)) return false;
  char pattern[96];
  FormatFileName(record, true, pattern);
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(pattern, &entry);
  if (search == INVALID_HANDLE_VALUE) return true;
  uint32_t capacity = 0;
  bool appended = true;
  do {
    KrInstanceRecord found;
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !ReadLiveRecord(entry.cFileName, record, found))
      continue;
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, found.process_id);
    if (process == nullptr) continue;
    found.process = reinterpret_cast<uintptr_t>(process);
    appended = Append(r_records, r_count, capacity, found);
    if (!appended) CloseHandle(process);
  } while (appended && FindNextFileA(search, &entry));
  FindClose(search);
  if (!appended) {
    KrInstanceRecordsFree(r_records, r_count);
    r_records = nullptr;
    r_count = 0;
  }
  return appended;
}

void KrInstanceRecordsFree(KrInstanceRecord *records, uint32_t count) {
  for (uint32_t index = 0; index < count; ++index)
    if (records[index].process != 0) CloseHandle(ProcessHandleOf(records[index]));
  delete[] records;
}

bool KrInstanceRegister(const char *folder, const KrInstanceRecord &record) {
  CurrentFolderKeeper keeper;
  if (!keeper.kept() || folder == nullptr || std::strlen(folder) >= sizeof(s_announcement.folder) ||
      !SetCurrentDirectoryA(folder))
    return false;
  // One announcement a process: a later one replaces the earlier.
  WithdrawAnnouncement();
  char name[96];
  FormatFileName(record, false, name);
  HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  KrInstanceRecord stored = record;
  stored.process = 0;
  DWORD written = 0;
  if (!WriteFile(file, &stored, sizeof(stored), &written, nullptr) || written != sizeof(stored)) {
    CloseHandle(file);
    DeleteFileA(name);
    return false;
  }
  s_announcement.file = file;
  std::strcpy(s_announcement.folder, folder);
  std::memcpy(s_announcement.name, name, sizeof(name));
  return true;
}

bool KrRelaunchForward(__KrString *stack_name) {
  char folder[MAX_PATH];
  if (!InstanceFolder(folder) || !KrInstanceFolderCreate(folder)) return false;
  KrInstanceRecord own;
  if (!KrInstanceRecordMake(stack_name, own)) return false;
  KrInstanceRecord *running = nullptr;
  uint32_t count = 0;
  if (!KrInstanceFind(folder, own, running, count)) return false;
  CommandLineUnits line;
  bool taken = KrCommandLine == nullptr || KrStringConvertToUnicode(KrCommandLine, line.units, line.count);
  if (!taken) KrErrorReset();
  if (taken) {
    taken = false;
    HWND sender = OwnHiddenWindow();
    for (uint32_t index = 0; index < count && !taken; ++index) taken = Offer(running[index], line, sender);
  }
  KrInstanceRecordsFree(running, count);
  if (taken) return true;
  KrInstanceRegister(folder, own);
  return false;
}
