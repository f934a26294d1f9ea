// The probe commands' system services over Windows. Processes that cannot be
// opened or read are passed over: the lists are snapshots, and a process may
// end between its listing and its opening.
#include "engine/installer/probe-commands-win32.h"

#include <psapi.h>

#include "engine/win32/tray-icon-win32.h"
#include "engine/win32/wide-text-win32.h"
#include "foundation/memory.h"

namespace {

constexpr DWORD kProcessRights = PROCESS_QUERY_INFORMATION | PROCESS_VM_READ;

const KrProbeServices kWin32ProbeServices = {KrProcessListUsingModule, KrProcessHasModule, KrRegistryCanDeleteKey,
                                             KrFileCanDelete, KrTrayShowBalloon};

// An array that a listing call fills, grown by a step of elements until the
// call leaves part of it unused; the elements filled are in r_count. The
// call answers false on failure, else the bytes it filled or needed.
template <typename T, typename Call>
bool ListAll(uint32_t step, Call call, T *&r_elements, uint32_t &r_count) {
  T *elements = nullptr;
  uint32_t capacity = 0;
  for (;;) {
    if (!KrMemoryResizeArray(capacity + step, elements, capacity)) break;
    DWORD bytes = 0;
    if (!call(elements, DWORD(capacity * sizeof(T)), bytes)) break;
    if (bytes < capacity * sizeof(T)) {
      r_elements = elements;
      r_count = bytes / sizeof(T);
      return true;
    }
  }
  KrMemoryDeleteArray(elements);
  return false;
}

struct ProcessHandle {
  explicit ProcessHandle(uint32_t id) : handle(OpenProcess(kProcessRights, FALSE, id)) {}
  ~ProcessHandle() {
    if (handle != nullptr) CloseHandle(handle);
  }
  HANDLE handle;
};

}  // namespace

void KrProbeServicesInstall() { KrTheProbeServices = kWin32ProbeServices; }

bool KrProcessListUsingModule(KrProcessVisitor visit, void *context) {
  DWORD *ids = nullptr;
  uint32_t count = 0;
  auto enumerate = [](DWORD *elements, DWORD size, DWORD &r_bytes) {
    return K32EnumProcesses(elements, size, &r_bytes) != FALSE;
  };
  if (!ListAll(1024, enumerate, ids, count)) return false;
  bool answer = true;
  for (uint32_t i = 0; i < count && answer; ++i) {
    ProcessHandle process(ids[i]);
    // Room for one module handle gives the process's executable.
    HMODULE module;
    DWORD needed;
    KrAutoValue<__KrString> path;
    if (process.handle == nullptr || !K32EnumProcessModules(process.handle, &module, sizeof(module), &needed) ||
        !KrProcessGetImagePath(process.handle, module, path.out()))
      continue;
    KrAutoValue<__KrString> description;
    KrFileGetDescription(path.get(), description.out());
    answer = visit(context, ids[i], path.get(), description.get());
  }
  KrMemoryDeleteArray(ids);
  return answer;
}

bool KrProcessHasModule(uint32_t process_id, KrModuleVisitor visit, void *context) {
  ProcessHandle process(process_id);
  if (process.handle == nullptr) return true;
  HMODULE *modules = nullptr;
  uint32_t count = 0;
  auto enumerate = [&process](HMODULE *elements, DWORD size, DWORD &r_bytes) {
    return K32EnumProcessModules(process.handle, elements, size, &r_bytes) != FALSE;
  };
  if (!ListAll(1024, enumerate, modules, count)) return true;
  bool answer = true;
  for (uint32_t i = 0; i < count && answer; ++i) {
    KrAutoValue<__KrString> path;
    if (KrProcessGetImagePath(process.handle, modules[i], path.out())) answer = visit(context, path.get());
  }
  KrMemoryDeleteArray(modules);
  return answer;
}

// The call answers the buffer's size when the path did not fit.
bool KrProcessGetImagePath(HANDLE process, HMODULE module, __KrString *&r_path) {
  for (DWORD capacity = 256;; capacity += 256) {
    char16_t *units;
    if (!KrMemoryNewArray(capacity, units)) return false;
    const DWORD length = K32GetModuleFileNameExW(process, module, reinterpret_cast<LPWSTR>(units), capacity);
    const bool made = length != 0 && length < capacity && KrStringCreateWithChars(units, length, r_path);
    KrMemoryDeleteArray(units);
    if (length != capacity) return made;
  }
}

bool KrFileGetDescription(__KrString *path, __KrString *&r_description) {
  r_description = KrValueRetain(kKrEmptyString);
  KrWideText file;
  if (!file.make(path)) return false;
  DWORD ignored;
  const DWORD size = GetFileVersionInfoSizeW(file.wide(), &ignored);
  void *block;
  if (size == 0 || !KrMemoryAllocate(size, block)) return false;
  void *value = nullptr;
  UINT length = 0;
  bool found = GetFileVersionInfoW(file.wide(), 0, size, block) &&
               VerQueryValueW(block, Wide(u"\\StringFileInfo\\040904b0\\FileDescription"), &value, &length) &&
               value != nullptr;
  if (found) {
    // The length counts characters, the terminator among them when there is one.
    const auto *units = static_cast<const char16_t *>(value);
    uint32_t count = 0;
    while (count < length && units[count] != 0) count++;
    __KrString *description;
    found = KrStringCreateWithChars(units, count, description);
    if (found) {
      KrValueRelease(r_description);
      r_description = description;
    }
  }
  KrMemoryDeallocate(block);
  return found;
}

bool KrRegistryCanDeleteKey(__KrString *key) {
  static const struct {
    const char *prefix;
    HKEY root;
  } kRoots[] = {
      {"HKCU\\", HKEY_CURRENT_USER},
      {"HKCR\\", HKEY_CLASSES_ROOT},
      {"HKLM\\", HKEY_LOCAL_MACHINE},
  };
  constexpr uint32_t kPrefixLength = 5;
  for (const auto &row : kRoots) {
    if (!KrStringBeginsWithCString(key, row.prefix, kKrStringOptionCompareCaseless)) continue;
    KrAutoValue<__KrString> rest;
    KrWideText subkey;
    if (!KrStringCopySubstring(key, {kPrefixLength, KrStringGetLength(key) - kPrefixLength}, rest.out()) ||
        !subkey.make(rest.get()))
      return false;
    HKEY opened;
    const LONG status = RegOpenKeyExW(row.root, subkey.wide(), 0, DELETE, &opened);
    if (status == ERROR_SUCCESS) RegCloseKey(opened);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
  }
  return false;
}

bool KrFileCanDelete(__KrString *path) {
  KrWideText file;
  if (!file.make(path)) return false;
  HANDLE handle = CreateFileW(file.wide(), DELETE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

namespace {

// The string's first units that fit the field, then a terminator.
template <size_t kSize>
void CopyCut(__KrString *text, WCHAR (&r_field)[kSize]) {
  uint32_t count = 0;
  if (text != nullptr) {
    count = KrStringGetLength(text);
    if (count > kSize - 1) count = kSize - 1;
    KrStringGetChars(text, {0, count}, reinterpret_cast<char16_t *>(r_field));
  }
  r_field[count] = 0;
}

}  // namespace

NOTIFYICONDATAW KrTrayBalloonData(HWND window, __KrString *title, __KrString *text) {
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof(data);
  data.hWnd = window;
  data.uID = kKrTrayIconId;
  data.uFlags = NIF_INFO;
  data.dwInfoFlags = NIIF_INFO;
  CopyCut(title, data.szInfoTitle);
  CopyCut(text, data.szInfo);
  return data;
}

void KrTrayShowBalloon(__KrString *title, __KrString *text) {
  HWND window = KrWin32TrayIconWindow();
  if (window == nullptr) return;
  NOTIFYICONDATAW data = KrTrayBalloonData(window, title, text);
  Shell_NotifyIconW(NIM_MODIFY, &data);
}
