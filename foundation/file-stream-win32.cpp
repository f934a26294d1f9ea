// Streams over C library FILEs: streams on files opened through Windows, and
// the process's standard input, output and error. Every write appends.
#include "foundation/system-win32.h"

#include <winternl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "foundation/error.h"
#include "foundation/file-private.h"
#include "foundation/file.h"
#include "foundation/memory.h"
#include "foundation/string.h"

// Winelib's bridge from a Windows handle to the descriptor of the C library
// underneath; the descriptor belongs to the caller.
extern "C" NTSTATUS CDECL wine_server_handle_to_fd(HANDLE handle, unsigned int access, int *unix_fd,
                                                   unsigned int *options);

namespace {

// A file stream owns its FILE and the Windows handle it came from, which
// keeps the file unshared while the stream lives; a standard stream has no
// handle and leaves its FILE open.
struct FileStreamState {
  FILE *file;
  HANDLE handle;
};

FileStreamState &StateOf(__KrStream *stream) { return *static_cast<FileStreamState *>(KrStreamGetState(stream)); }

bool RaiseEndOfFile() { return KrErrorCreateAndThrow(kKrSStreamEndOfFileErrorTypeInfo, nullptr); }

bool DestroyFileStream(__KrStream *stream) {
  FileStreamState &state = StateOf(stream);
  if (state.file != nullptr) {
    if (state.handle != nullptr) {
      fclose(state.file);
    } else {
      fflush(state.file);
    }
  }
  if (state.handle != nullptr) CloseHandle(state.handle);
  state.file = nullptr;
  state.handle = nullptr;
  return true;
}

bool IsFinishedFileStream(__KrStream *stream, bool &r_finished) {
  r_finished = feof(StateOf(stream).file) != 0;
  return true;
}

// What stopped a transfer short: an interrupted call is retried; any other
// error is cleared and raised; no error at all means the end of the file.
enum class Stop { kRetry, kRaised, kEnd };

Stop CheckStop(FILE *file, __KrString *message) {
  if (!ferror(file)) return Stop::kEnd;
  int error = errno;
  clearerr(file);
  if (error == EINTR) return Stop::kRetry;
  KrSStreamRaiseError(message, error);
  return Stop::kRaised;
}

bool ReadFileStream(__KrStream *stream, void *r_buffer, uint64_t count) {
  FILE *file = StateOf(stream).file;
  if (count == 0) return true;
  if (count > SIZE_MAX) return KrErrorThrowOutOfMemory();
  void *bytes;
  if (!KrMemoryAllocate(static_cast<size_t>(count), bytes)) return false;
  size_t done = 0;
  errno = 0;
  while (done < count) {
    size_t got = fread(static_cast<unsigned char *>(bytes) + done, 1, static_cast<size_t>(count) - done, file);
    done += got;
    if (done == count || got != 0) continue;
    Stop stop = CheckStop(file, KrSTR("Failed to read from stream: %{description}"));
    if (stop == Stop::kRetry) continue;
    KrMemoryDeallocate(bytes);
    if (stop == Stop::kEnd) RaiseEndOfFile();
    return false;
  }
  std::memcpy(r_buffer, bytes, static_cast<size_t>(count));
  KrMemoryDeallocate(bytes);
  return true;
}

// A write that could go no further with no error from the C library.
bool WriteStopped(FILE *file) {
  __KrString *message = KrSTR("Failed to write to stream: %{description}");
  Stop stop = CheckStop(file, message);
  if (stop == Stop::kEnd) KrSStreamRaiseError(message, errno);
  return stop == Stop::kRetry;
}

// Each write is flushed, so that a failure shows at the write that caused it
// and not unreported when the stream closes.
bool WriteFileStream(__KrStream *stream, const void *bytes, uint64_t count) {
  FILE *file = StateOf(stream).file;
  fseeko(file, 0, SEEK_END);
  const unsigned char *at = static_cast<const unsigned char *>(bytes);
  errno = 0;
  while (count > 0) {
    size_t put = fwrite(at, 1, count > SIZE_MAX ? SIZE_MAX : static_cast<size_t>(count), file);
    at += put;
    count -= put;
    if (count != 0 && put == 0 && !WriteStopped(file)) return false;
  }
  while (fflush(file) != 0) {
    if (!WriteStopped(file)) return false;
  }
  return true;
}

bool TellFileStream(__KrStream *stream, uint64_t &r_position) {
  errno = 0;
  off_t position = ftello(StateOf(stream).file);
  if (position == -1) return KrSStreamRaiseError(KrSTR("Failed to get position in stream: %{description}"), errno);
  r_position = static_cast<uint64_t>(position);
  return true;
}

bool SeekFileStream(__KrStream *stream, uint64_t position) {
  if (position > INT64_MAX) return KrSStreamRaiseError(KrSTR("Failed to seek in stream: %{description}"), EINVAL);
  errno = 0;
  if (fseeko(StateOf(stream).file, static_cast<off_t>(position), SEEK_SET) != 0)
    return KrSStreamRaiseError(KrSTR("Failed to seek in stream: %{description}"), errno);
  return true;
}

const KrStreamCallbacks kFileStreamCallbacks = {
    DestroyFileStream, IsFinishedFileStream, nullptr, ReadFileStream, nullptr, WriteFileStream,
    nullptr,           nullptr,              nullptr, TellFileStream, SeekFileStream,
};

bool CreateFileStream(FILE *file, HANDLE handle, __KrStream *&r_stream) {
  if (!KrStreamCreate(&kFileStreamCallbacks, sizeof(FileStreamState), r_stream)) return false;
  StateOf(r_stream) = FileStreamState{file, handle};
  return true;
}

// How each combination of the read and write bits opens its file.
struct OpenRow {
  DWORD access;
  unsigned int descriptor_access;
  DWORD creation;         // without the append and create-new bits
  DWORD append_creation;  // with the append bit
  const char *c_mode;
  const char *append_c_mode;
};

const OpenRow kOpenRows[] = {
    {GENERIC_READ, FILE_READ_DATA, OPEN_EXISTING, OPEN_EXISTING, "r", "r"},
    {GENERIC_WRITE, FILE_WRITE_DATA, CREATE_ALWAYS, OPEN_ALWAYS, "wb", "ab"},
    {GENERIC_READ | GENERIC_WRITE, FILE_READ_DATA | FILE_WRITE_DATA, OPEN_ALWAYS, OPEN_ALWAYS, "rb+", "ab+"},
};

__KrStream *s_standard[3] = {};

bool GetStandard(uint32_t index, FILE *file, __KrStream *&r_stream) {
  __KrStream *&slot = s_standard[index];
  if (slot == nullptr || StateOf(slot).file != file) {
    setvbuf(file, nullptr, _IONBF, 0);
    KrValueRelease(slot);
    slot = nullptr;
    if (!CreateFileStream(file, nullptr, slot)) return false;
  }
  r_stream = KrValueRetain(slot);
  return true;
}

}  // namespace

void KrSStandardStreamsClear() {
  for (__KrStream *&slot : s_standard) {
    KrValueRelease(slot);
    slot = nullptr;
  }
}

bool KrSStreamGetStandardInput(__KrStream *&r_stream) { return GetStandard(0, stdin, r_stream); }
bool KrSStreamGetStandardOutput(__KrStream *&r_stream) { return GetStandard(1, stdout, r_stream); }
bool KrSStreamGetStandardError(__KrStream *&r_stream) { return GetStandard(2, stderr, r_stream); }

bool KrSFileCreateStream(__KrString *path, uint32_t mode, __KrStream *&r_stream) {
  uint32_t direction = mode & (kKrSFileOpenModeRead | kKrSFileOpenModeWrite);
  if (direction == 0) return false;
  const OpenRow &row = kOpenRows[direction - 1];
  bool append = (mode & kKrSFileOpenModeAppend) != 0 && direction != kKrSFileOpenModeRead;
  DWORD creation = append ? row.append_creation : row.creation;
  if ((mode & kKrSFileOpenModeCreateNew) != 0 && direction != kKrSFileOpenModeRead) creation = CREATE_NEW;

  KrAutoValue<__KrString> native;
  char16_t *units;
  if (!KrSFilePathToNative(path, native.out()) || !KrStringConvertToWString(native.get(), units)) return false;
  HANDLE handle = INVALID_HANDLE_VALUE;
  if ((row.access & GENERIC_WRITE) != 0 && KrSIsReadOnly(KrSWide(units))) {
    SetLastError(ERROR_ACCESS_DENIED);
  } else {
    handle = CreateFileW(KrSWide(units), row.access, 0, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  DWORD error = GetLastError();
  KrMemoryDeallocate(units);
  __KrString *message = KrSTR("Failed to open file '%{path}': %{description}");
  if (handle == INVALID_HANDLE_VALUE) return KrSFileRaiseSystemError(path, message, error);

  int descriptor;
  NTSTATUS status = wine_server_handle_to_fd(handle, row.descriptor_access, &descriptor, nullptr);
  if (status != 0) {
    CloseHandle(handle);
    return KrSFileRaiseSystemError(path, message, RtlNtStatusToDosError(status));
  }
  FILE *file = fdopen(descriptor, append ? row.append_c_mode : row.c_mode);
  if (file == nullptr) {
    int error = errno;
    close(descriptor);
    CloseHandle(handle);
    return KrSFileRaiseErrnoError(path, message, error);
  }
  if (CreateFileStream(file, handle, r_stream)) return true;
  fclose(file);
  CloseHandle(handle);
  return false;
}
