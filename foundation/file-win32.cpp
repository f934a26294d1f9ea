// Files and folders through Windows: whole-file reads and replacing writes,
// deletion, folders and their entries, path types and the current folder.
// Every failure raises a file error carrying the system's own description.
#include "foundation/system-win32.h"

#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/file-private.h"
#include "foundation/file.h"
#include "foundation/memory.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"
#include "foundation/system-private.h"

namespace {

// Carries out whole-file and folder operations with Windows calls and reports failures as file
// errors. A path is turned into native form first, through NativePath or KrSFilePathToNative, so
// an invalid one fails before the file system is touched; names that the system gives back are
// made portable again. System failures travel as last-error codes to KrSFileRaiseSystemError,
// which adds the system's text. Later calls can overwrite that code, so KrSFileSetContents and
// KrSFileGetDirectoryEntries save it before they ask for anything more.
constexpr DWORD kReadChunk = 0xFFFFFFFF;

// The native, zero-terminated form of a portable path.
class NativePath {
 public:
  NativePath() = default;
  NativePath(const NativePath &) = delete;
  NativePath &operator=(const NativePath &) = delete;
  ~NativePath() { KrMemoryDeallocate(m_units); }

  // Call this once per object: a second call would replace m_units without freeing the first
  // units.
  bool Make(__KrString *path) {
    KrAutoValue<__KrString> native;
    return KrSFilePathToNative(path, native.out()) && KrStringConvertToWString(native.get(), m_units);
  }

  const WCHAR *get() const { return KrSWide(m_units); }

 private:
  char16_t *m_units = nullptr;
};

// Closes a handle when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE handle) : m_handle(handle) {}
  Handle(const Handle &) = delete;
  Handle &operator=(const Handle &) = delete;
  ~Handle() {
    // Only INVALID_HANDLE_VALUE, which CreateFileW returns on failure, counts as no handle; a null
    // handle would be passed to CloseHandle.
    if (IsValid()) CloseHandle(m_handle);
  }

  bool IsValid() const { return m_handle != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return m_handle; }
  // Closes now, so that a failure to close can be reported.
  bool Close() {
    HANDLE handle = m_handle;
    // The handle is forgotten before it is closed, so the destructor does not close it again even
    // when CloseHandle fails.
    m_handle = INVALID_HANDLE_VALUE;
    return CloseHandle(handle);
  }

 private:
  HANDLE m_handle;
};

// The system's text for a code, or "Unknown error" when it has none.
bool CreateSystemDescription(uint32_t code, __KrString *&r_description) {
  if (code != 0 && KrSErrorCopySystemMessage(code, r_description)) return true;
  // The fallback text is used only when the lookup failed without raising anything. With an error
  // pending the function fails and that error stands.
  return !KrErrorIsPending() && KrStringCopy(KrSTR("Unknown error"), r_description);
}

bool RaiseLastError(__KrString *path, __KrString *message) {
  return KrSFileRaiseSystemError(path, message, GetLastError());
}

// The portable form of a native name the system gave.
bool CreatePortable(const WCHAR *native, __KrString *&r_path) {
  KrAutoValue<__KrString> string;
  return KrStringCreateWithWString(KrSUnits(native), string.out()) && KrSFilePathFromNative(string.get(), r_path);
}

bool WriteAll(HANDLE file, const unsigned char *bytes, uint32_t count) {
  // WriteFile may take fewer bytes than asked, so the loop moves on by what was written: with 10
  // bytes left and 4 written, 6 remain. A write of zero bytes counts as a failure, as the loop
  // might otherwise never end.
  while (count > 0) {
    DWORD written;
    if (!WriteFile(file, bytes, count, &written, nullptr) || written == 0) return false;
    bytes += written;
    count -= written;
  }
  return true;
}

// Writes data into a temporary file that was just made and closes it; a
// failure to write or to close (a flush that did not reach the disk) is
// reported, never taken for success.
bool WriteTemporary(const WCHAR *temp_name, __KrString *temp_path, __KrData *data) {
  Handle file(CreateFileW(temp_name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return RaiseLastError(temp_path, KrSTR("Failed to open file '%{path}': %{description}"));
  // The file has to be closed before Replace runs: it is opened unshared, and Windows does not
  // move it while such a handle is open.
  if (!WriteAll(file.get(), KrDataGetBytePtr(data), KrDataGetLength(data)) || !file.Close())
    return RaiseLastError(temp_path, KrSTR("Failed to write to file '%{path}': %{description}"));
  return true;
}

// Moves the temporary file over the target, refusing a read-only target.
bool Replace(const WCHAR *temp_name, const WCHAR *target) {
  if (KrSIsReadOnly(target)) {
    // The caller takes its code from GetLastError, so a refusal made here has to set one itself.
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return MoveFileExW(temp_name, target, MOVEFILE_REPLACE_EXISTING);
}

// Folders: an entry name is kept unless it is "." or "..".
bool IsListed(const WCHAR *name) {
  // The tests run from left to right and stop at the terminator, so a short name is not read past
  // its end. A name of three dots is kept, because its third unit is not the terminator.
  return !(name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0)));
}

bool RaiseNotADirectory(__KrString *path) {
  return KrSFileRaiseError(path, KrSTR("Failed to get entries of directory %{path}: %{path} is not a directory"),
                           nullptr, ERROR_FILE_NOT_FOUND);
}

}  // namespace

bool KrSFileRaiseSystemError(__KrString *path, __KrString *message, uint32_t code) {
  KrAutoValue<__KrString> description;
  return CreateSystemDescription(code, description.out()) &&
         KrSFileRaiseError(path, message, description.get(), code);
}

bool KrSFileGetContents(__KrString *path, __KrData *&r_data) {
  NativePath native;
  if (!native.Make(path)) return false;
  Handle file(CreateFileW(native.get(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return RaiseLastError(path, KrSTR("Failed to open file '%{path}': %{description}"));
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size))
    return RaiseLastError(path, KrSTR("Failed to read from '%{path}'; GetFileSizeEx() failed: %{description}"));
  // Data counts its bytes in 32 bits, so a larger file cannot be read whole.
  if (size.QuadPart < 0 || static_cast<uint64_t>(size.QuadPart) > UINT32_MAX)
    return KrSFileRaiseSystemError(path, KrSTR("File '%{path}' is too large"), 0);
  uint32_t total = static_cast<uint32_t>(size.QuadPart);
  if (total == 0) return KrDataCreateWithBytes(nullptr, 0, r_data);
  void *buffer;
  if (!KrMemoryAllocate(total, buffer)) return false;
  uint32_t done = 0;
  while (done < total) {
    DWORD chunk = total - done < kReadChunk ? total - done : kReadChunk;
    DWORD got;
    if (!ReadFile(file.get(), static_cast<unsigned char *>(buffer) + done, chunk, &got, nullptr)) {
      KrMemoryDeallocate(buffer);
      return RaiseLastError(path, KrSTR("Failed to read from file '%{path}': %{description}"));
    }
    // A successful read of zero bytes means that the file ended before the size it reported; the
    // data then holds just the bytes read.
    if (got == 0) break;
    done += got;
  }
  if (done == 0) {
    KrMemoryDeallocate(buffer);
    return KrDataCreateWithBytes(nullptr, 0, r_data);
  }
  // On success the data owns the buffer; on failure it is still this function's to free.
  if (KrDataCreateWithBytesAndRelease(buffer, done, r_data)) return true;
  KrMemoryDeallocate(buffer);
  return false;
}

bool KrSFileSetContents(__KrString *path, __KrData *data) {
  NativePath native;
  if (!native.Make(path)) return false;
  WCHAR folder[MAX_PATH];
  DWORD length = GetTempPathW(MAX_PATH, folder);
  // GetTempFileNameW accepts a folder of at most MAX_PATH - 14 units, which is 246, to leave room
  // for the name it adds.
  if (length == 0 || length > MAX_PATH - 14)
    return RaiseLastError(kKrEmptyString,
                          KrSTR("Failed to create temporary file; GetTempPath() failed: %{description}"));
  WCHAR temp_name[MAX_PATH];
  // With 0 as its number this call picks an unused name and also creates the file, so each failure
  // after it must lead to the DeleteFileW below.
  if (GetTempFileNameW(folder, L"", 0, temp_name) == 0)
    return RaiseLastError(kKrEmptyString,
                          KrSTR("Failed to create temporary file; GetTempFileNameW() failed: %{description}"));
  KrAutoValue<__KrString> temp_path;
  bool replaced = CreatePortable(temp_name, temp_path.out()) && WriteTemporary(temp_name, temp_path.get(), data);
  if (replaced && !Replace(temp_name, native.get())) {
    // Saved before the description is made, which may change the last error.
    DWORD code = GetLastError();
    KrAutoValue<__KrString> description;
    if (CreateSystemDescription(code, description.out()))
      KrSFileRaiseError(path, KrSTR("Failed to rename file '%{temp_path}' to '%{path}': %{description}"),
                        description.get(), code, temp_path.get());
    replaced = false;
  }
  if (!replaced) DeleteFileW(temp_name);
  return replaced;
}

bool KrSFileDelete(__KrString *path) {
  NativePath native;
  if (!native.Make(path)) return false;
  return DeleteFileW(native.get()) || RaiseLastError(path, KrSTR("Failed to delete file %{path}: %{description}"));
}

bool KrSFileCreateDirectory(__KrString *path) {
  NativePath native;
  if (!native.Make(path)) return false;
  return CreateDirectoryW(native.get(), nullptr) ||
         RaiseLastError(path, KrSTR("Failed to create directory %{path}: %{description}"));
}

bool KrSFileDeleteDirectory(__KrString *path) {
  NativePath native;
  if (!native.Make(path)) return false;
  return RemoveDirectoryW(native.get()) ||
         RaiseLastError(path, KrSTR("Failed to delete directory %{path}: %{description}"));
}

bool KrSFileGetDirectoryEntries(__KrString *path, __KrProperList *&r_entries) {
  KrAutoValue<__KrString> folder;
  if (!KrSFilePathToNative(path, folder.out())) return false;
  // The path was accepted, so it has at least one unit and length - 1 cannot wrap. One closing
  // separator is removed: "a/b/" becomes "a\b", and the pattern is then "a\b\*" without a doubled
  // separator.
  uint32_t length = KrStringGetLength(folder.get());
  if (KrStringGetCharAtIndex(folder.get(), length - 1) == u'\\' &&
      !KrStringCopySubstringAndRelease(folder.take(), KrRange{0, length - 1}, folder.out()))
    return false;
  KrAutoValue<__KrString> pattern;
  char16_t *folder_units;
  char16_t *pattern_units;
  if (!KrStringFormat(pattern.out(), "%@\\*", folder.get())) return false;
  if (!KrStringConvertToWString(folder.get(), folder_units)) return false;
  if (!KrStringConvertToWString(pattern.get(), pattern_units)) {
    KrMemoryDeallocate(folder_units);
    return false;
  }
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(KrSWide(pattern_units), &found);
  // The search error is saved first because GetFileAttributesW can replace it. The attributes are
  // asked for only when the search failed, to tell a missing path, a file and a folder apart.
  DWORD error = GetLastError();
  DWORD attributes = search == INVALID_HANDLE_VALUE ? GetFileAttributesW(KrSWide(folder_units)) : 0;
  KrMemoryDeallocate(pattern_units);
  KrMemoryDeallocate(folder_units);
  if (search == INVALID_HANDLE_VALUE) {
    bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    bool is_folder = exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // An empty folder has no entries at all; a file in the folder's place is
    // told as such, whatever code the search failed with.
    if (error == ERROR_FILE_NOT_FOUND && is_folder) return KrProperListCopy(kKrEmptyProperList, r_entries);
    if ((exists && !is_folder) || error == ERROR_FILE_NOT_FOUND) return RaiseNotADirectory(path);
    return KrSFileRaiseSystemError(path, KrSTR("Failed to get entries of directory %{path}: %{description}"), error);
  }
  KrAutoValue<__KrProperList> entries;
  bool listed = KrProperListCreateMutable(entries.out());
  // FindFirstFileW has already filled found, so each pass handles the current entry before asking
  // for the next. listed turns false when a name cannot be made or added, and the search is closed
  // either way.
  while (listed) {
    if (IsListed(found.cFileName)) {
      KrAutoValue<__KrString> name;
      listed = CreatePortable(found.cFileName, name.out()) &&
               KrProperListPushElementOntoBack(entries.get(), name.get());
    }
    if (!FindNextFileW(search, &found)) break;
  }
  FindClose(search);
  return listed && KrProperListCopy(entries.get(), r_entries);
}

bool KrSFileGetType(__KrString *path, bool follow_links, KrSFileType &r_type) {
  NativePath native;
  if (!native.Make(path)) return false;
  DWORD attributes = GetFileAttributesW(native.get());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return RaiseLastError(path, KrSTR("Failed to get attributes from file '%{path}': %{description}"));
  // Any reparse point counts as a symbolic link when follow_links is false; otherwise the
  // directory attribute alone decides.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !follow_links) {
    r_type = kKrSFileTypeSymbolicLink;
  } else {
    r_type = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? kKrSFileTypeDirectory : kKrSFileTypeRegular;
  }
  return true;
}

bool KrSFileGetCurrentDirectory(__KrString *&r_path) {
  DWORD size = MAX_PATH + 1;
  for (;;) {
    WCHAR *buffer;
    if (!KrMemoryNewArray(size, buffer)) return false;
    DWORD length = GetCurrentDirectoryW(size, buffer);
    if (length == 0) {
      KrMemoryDeleteArray(buffer);
      return RaiseLastError(kKrEmptyString, KrSTR("Failed to get current working directory: %{description}"));
    }
    // On success the result is the length without the terminator and so below size; otherwise it
    // is the size needed with the terminator. A folder of 300 units gives 301 for the first buffer
    // of 261, then 300 for one of 301. The loop repeats because the current folder can change
    // between two calls.
    if (length < size) {
      KrAutoValue<__KrString> native;
      bool created = KrStringCreateWithChars(KrSUnits(buffer), length, native.out());
      KrMemoryDeleteArray(buffer);
      return created && KrSFilePathFromNative(native.get(), r_path);
    }
    KrMemoryDeleteArray(buffer);
    size = length;
  }
}
