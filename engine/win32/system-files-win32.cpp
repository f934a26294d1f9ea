// Files and folders on Windows: making, removing and moving them, their
// existence and permissions, drives, special folders and folder listings.
#include <shlobj.h>

#include "engine/runtime/path.h"
#include "engine/runtime/system.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/wide-text-win32.h"

namespace {

struct SpecialFolder {
  const char *name;
  int shell_folder;
};

const SpecialFolder KrSpecialFolders[] = {
    {"desktop", CSIDL_DESKTOP}, {"fonts", CSIDL_FONTS},   {"documents", CSIDL_PERSONAL}, {"start", CSIDL_STARTMENU},
    {"system", CSIDL_WINDOWS},  {"home", CSIDL_PROFILE}, {"support", CSIDL_APPDATA},
};

// Seconds between 1601-01-01 and 1970-01-01.
constexpr uint64_t kUnixEpochInFileTime = 11644473600ull;

uint32_t FileTimeToSeconds(const FILETIME &time) {
  uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  uint64_t seconds = ticks / 10000000ull;
  return seconds > kUnixEpochInFileTime ? static_cast<uint32_t>(seconds - kUnixEpochInFileTime) : 0;
}

// The attributes of the entry a path names; a trailing slash goes first,
// except on a drive root such as "C:\".
bool ReadAttributes(__KrString *path, DWORD &r_attributes) {
  uint32_t length = KrStringGetLength(path);
  if (length == 0) return false;
  char16_t last = KrStringGetCharAtIndex(path, length - 1);
  bool is_root = length == 3 && KrStringGetCharAtIndex(path, 1) == u':';
  __KrString *trimmed;
  bool ok = (last == u'\\' || last == u'/') && !is_root ? KrStringCopySubstring(path, {0, length - 1}, trimmed)
                                                        : KrStringCopy(path, trimmed);
  if (!ok) return false;
  KrWideText wide;
  ok = wide.make(trimmed);
  KrValueRelease(trimmed);
  if (!ok) return false;
  r_attributes = GetFileAttributesW(wide.wide());
  return r_attributes != INVALID_FILE_ATTRIBUTES;
}

// A rename within a volume, which asks no flush of anyone; only a move to
// another volume, made as a copy, waits until the copy is on the disk before
// the original goes.
bool Move(__KrString *old_path, __KrString *new_path, DWORD flags = 0) {
  KrWideText wide_old, wide_new;
  if (!wide_old.make(old_path) || !wide_new.make(new_path)) return false;
  if (MoveFileExW(wide_old.wide(), wide_new.wide(), flags)) return true;
  return GetLastError() == ERROR_NOT_SAME_DEVICE &&
         MoveFileExW(wide_old.wide(), wide_new.wide(), flags | MOVEFILE_WRITE_THROUGH | MOVEFILE_COPY_ALLOWED);
}

// A folder's long form when it has one, else the folder as it is.
bool LongFormOrSelf(KrWin32SystemInterface &system, __KrString *folder, __KrString *&r_path) {
  __KrString *long_path;
  if (system.getLongFilePath(folder, long_path)) {
    KrValueRelease(folder);
    r_path = long_path;
  } else {
    r_path = folder;
  }
  return true;
}

bool ShellFolder(int id, __KrString *&r_path) {
  WCHAR buffer[MAX_PATH];
  if (!SHGetSpecialFolderPathW(nullptr, buffer, id, FALSE)) return false;
  return KrStringCreateWithWString(reinterpret_cast<const char16_t *>(buffer), r_path);
}

bool ShellFolderId(__KrString *name, int &r_id) {
  uint32_t length = KrStringGetLength(name);
  int id = 0;
  uint32_t digits = 0;
  while (digits < length && digits < 9) {
    char16_t unit = KrStringGetCharAtIndex(name, digits);
    if (unit < u'0' || unit > u'9') break;
    id = id * 10 + (unit - u'0');
    digits++;
  }
  if (length > 0 && digits == length) {
    r_id = id;
    return true;
  }
  for (const SpecialFolder &folder : KrSpecialFolders) {
    if (KrStringIsEqualToCString(name, folder.name, kKrStringOptionCompareCaseless)) {
      r_id = folder.shell_folder;
      return true;
    }
  }
  return false;
}

}  // namespace

bool KrWin32SystemInterface::createFolder(__KrString *path) {
  KrWideText wide;
  return wide.make(path) && CreateDirectoryW(wide.wide(), nullptr);
}

bool KrWin32SystemInterface::deleteFolder(__KrString *path) {
  KrWideText wide;
  return wide.make(path) && RemoveDirectoryW(wide.wide());
}

bool KrWin32SystemInterface::deleteFile(__KrString *path) {
  KrWideText wide;
  return wide.make(path) && DeleteFileW(wide.wide());
}

bool KrWin32SystemInterface::renameFileOrFolder(__KrString *old_path, __KrString *new_path) {
  return Move(old_path, new_path);
}

// Windows replaces neither a folder nor a read-only file so, nor one whose
// handles do not share its deletion (a running program, say).
bool KrWin32SystemInterface::replaceFile(__KrString *path, __KrString *target) {
  return Move(path, target, MOVEFILE_REPLACE_EXISTING);
}

bool KrWin32SystemInterface::backupFile(__KrString *path, __KrString *backup_path) { return Move(path, backup_path); }

bool KrWin32SystemInterface::unbackupFile(__KrString *backup_path, __KrString *path) {
  __KrString *resolved[2] = {nullptr, nullptr};
  __KrString *native[2] = {nullptr, nullptr};
  __KrString *paths[2] = {backup_path, path};
  bool ok = true;
  for (int i = 0; ok && i < 2; i++) ok = KrPathResolve(paths[i], resolved[i]) && pathToNative(resolved[i], native[i]);
  ok = ok && renameFileOrFolder(native[0], native[1]);
  for (int i = 0; i < 2; i++) {
    if (resolved[i] != nullptr) KrValueRelease(resolved[i]);
    if (native[i] != nullptr) KrValueRelease(native[i]);
  }
  return ok;
}

bool KrWin32SystemInterface::getSpecialFolder(__KrString *name, __KrString *&r_path) {
  __KrString *folder = nullptr;
  int id;
  __KrString *engine_folder;
  if (KrStringIsEqualToCString(name, "temporary", kKrStringOptionCompareCaseless)) {
    KrWin32ReadText([](LPWSTR buffer, DWORD capacity) { return GetTempPathW(capacity, buffer); }, folder);
  } else if (KrStringIsEqualToCString(name, "engine", kKrStringOptionCompareCaseless) ||
             KrStringIsEqualToCString(name, "resources", kKrStringOptionCompareCaseless)) {
    if (KrPathEngineFolderHook != nullptr && KrPathEngineFolderHook(engine_folder)) {
      if (!pathToNative(engine_folder, folder)) folder = nullptr;
      KrValueRelease(engine_folder);
    }
  } else if (ShellFolderId(name, id)) {
    ShellFolder(id, folder);
  }
  if (folder == nullptr) {
    r_path = KrValueRetain(kKrEmptyString);
    return true;
  }
  return LongFormOrSelf(*this, folder, r_path);
}

double KrWin32SystemInterface::getFreeDiskSpace() {
  DWORD sectors_per_cluster, bytes_per_sector, free_clusters, clusters;
  if (!GetDiskFreeSpaceW(nullptr, &sectors_per_cluster, &bytes_per_sector, &free_clusters, &clusters)) return 0.0;
  return static_cast<double>(sectors_per_cluster) * bytes_per_sector * free_clusters;
}

bool KrWin32SystemInterface::listDriverNames(__KrString *&r_names) {
  r_names = KrValueRetain(kKrEmptyString);
  return true;
}

bool KrWin32SystemInterface::listDrives(__KrString *&r_drives) {
  WCHAR roots[4 * 26 + 1];
  DWORD count = GetLogicalDriveStringsW(sizeof roots / sizeof roots[0], roots);
  if (count == 0 || count > sizeof roots / sizeof roots[0]) return false;
  __KrString *drives;
  if (!KrStringCreateMutable(0, drives)) return false;
  bool ok = true;
  // Each root is "C:\" and a terminator; the list drops the backslash.
  for (const WCHAR *root = roots; ok && *root != 0; root += lstrlenW(root) + 1) {
    if (root != roots) ok = KrStringAppendChars(drives, u"\n", 1);
    ok = ok && KrStringAppendChars(drives, reinterpret_cast<const char16_t *>(root), 2);
  }
  if (!ok) {
    KrValueRelease(drives);
    return false;
  }
  return KrStringCopyAndRelease(drives, r_drives);
}

bool KrWin32SystemInterface::fileExists(__KrString *path) {
  DWORD attributes;
  return ReadAttributes(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool KrWin32SystemInterface::folderExists(__KrString *path) {
  DWORD attributes;
  return ReadAttributes(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool KrWin32SystemInterface::isReadOnly(__KrString *path) {
  DWORD attributes;
  return ReadAttributes(path, attributes) &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0;
}

bool KrWin32SystemInterface::changePermissions(__KrString *path, uint16_t permissions) {
  KrWideText wide;
  if (!wide.make(path)) return false;
  DWORD attributes = GetFileAttributesW(wide.wide());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if ((permissions & 0222) != 0) {
    attributes &= ~FILE_ATTRIBUTE_READONLY;
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
  } else {
    attributes = (attributes | FILE_ATTRIBUTE_READONLY) & ~FILE_ATTRIBUTE_NORMAL;
  }
  return SetFileAttributesW(wide.wide(), attributes);
}

bool KrWin32SystemInterface::getTemporaryFileName(__KrString *&r_path) {
  static uint32_t s_counter = 0;
  __KrString *folder = nullptr, *engine_folder = nullptr;
  bool ok = KrWin32ReadText([](LPWSTR buffer, DWORD capacity) { return GetTempPathW(capacity, buffer); }, folder) &&
            LongFormOrSelf(*this, folder, folder) && pathFromNative(folder, engine_folder);
  if (folder != nullptr) KrValueRelease(folder);
  // A name that no entry of the folder has yet: the process id and a count.
  __KrString *candidate = nullptr;
  while (ok && candidate == nullptr) {
    ok = KrStringFormat(candidate, "%@/tmp%x%x", engine_folder, GetCurrentProcessId(), ++s_counter);
    __KrString *native = nullptr;
    KrWideText wide;
    ok = ok && pathToNative(candidate, native) && wide.make(native);
    if (native != nullptr) KrValueRelease(native);
    if (ok && GetFileAttributesW(wide.wide()) != INVALID_FILE_ATTRIBUTES) {
      KrValueRelease(candidate);
      candidate = nullptr;
    }
  }
  if (engine_folder != nullptr) KrValueRelease(engine_folder);
  if (ok) {
    r_path = candidate;
  } else {
    if (candidate != nullptr) KrValueRelease(candidate);
    r_path = KrValueRetain(kKrEmptyString);
  }
  return true;
}

bool KrWin32SystemInterface::listFolderEntries(__KrString *folder, KrSystemFolderEntryCallback callback,
                                               void *context) {
  __KrString *base = nullptr;
  if (folder == nullptr ? !getCurrentFolder(base) : !KrStringCopy(folder, base)) return false;
  __KrString *pattern;
  bool ok = KrStringFormat(pattern,
                           KrStringEndsWithCString(base, "\\", kKrStringOptionCompareExact) ? "%@*" : "%@\\*", base);
  KrValueRelease(base);
  if (!ok) return false;
  KrWideText wide;
  ok = wide.make(pattern);
  KrValueRelease(pattern);
  if (!ok) return false;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wide.wide(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    if (lstrcmpW(found.cFileName, L".") == 0) continue;
    KrSystemFolderEntry entry = {};
    if (!KrStringCreateWithWString(reinterpret_cast<const char16_t *>(found.cFileName), entry.name)) {
      ok = false;
      break;
    }
    entry.data_size = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    entry.creation_time = FileTimeToSeconds(found.ftCreationTime);
    entry.modification_time = FileTimeToSeconds(found.ftLastWriteTime);
    entry.access_time = FileTimeToSeconds(found.ftLastAccessTime);
    entry.permissions = (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0555 : 0777;
    entry.is_folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    callback(context, entry);
    KrValueRelease(entry.name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return ok;
}
