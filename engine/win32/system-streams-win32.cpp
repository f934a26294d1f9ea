// Files, devices and the standard streams as engine streams: a handle stream
// opened by UTF-16 path in the engine's modes, a file stream for provisional
// files, which can be kept, or a memory stream over a mapped view for files
// opened mapped to be read.
#include <windows.h>

#include <new>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "engine/win32/handle-io-win32.h"
#include "engine/win32/handle-stream-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/wide-text-win32.h"

namespace {

struct OpenMode {
  DWORD access;
  DWORD disposition;
};

// By mode: read an existing file, write (create or empty), read and write
// (open or create), append (open or create), read and write (create or
// empty), provisional (create only, with the right to delete it).
const OpenMode kOpenModes[] = {
    {GENERIC_READ, OPEN_EXISTING},
    {GENERIC_WRITE, CREATE_ALWAYS},
    {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS},
    {GENERIC_WRITE, OPEN_ALWAYS},
    {GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS},
    {GENERIC_WRITE | DELETE, CREATE_NEW},
};

// A file whose deletion is pending goes when its last handle closes, which
// the system does for a process that dies too; no one can open it meanwhile.
bool SetDeletePending(HANDLE handle, bool pending) {
  // Its one member is named like a function that windows.h defines away.
  FILE_DISPOSITION_INFO disposition = {static_cast<BOOLEAN>(pending)};
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
}

// A provisional file: written through a file stream, the one stream that
// can keep a file, and deleted when closed unless it was kept.
class ProvisionalFileHandle final : public KrFileHandle {
 public:
  explicit ProvisionalFileHandle(HANDLE handle) : m_handle(handle) {}

  bool read(void *buffer, uint32_t count, uint32_t &r_count) override {
    return KrWin32HandleRead(m_handle, buffer, count, false, r_count);
  }

  bool write(const void *buffer, uint32_t count, uint32_t &r_count) override {
    return KrWin32HandleWrite(m_handle, buffer, count, r_count);
  }

  bool seek(int64_t offset, int32_t origin) override { return KrWin32HandleSeek(m_handle, offset, origin); }
  bool tell(uint64_t &r_position) override { return KrWin32HandleTell(m_handle, r_position); }
  bool getSize(uint64_t &r_size) override { return KrWin32HandleGetSize(m_handle, r_size); }
  bool truncate() override { return SetEndOfFile(m_handle); }
  bool flush() override { return FlushFileBuffers(m_handle); }
  bool isPipe() override { return false; }
  void *getNative() override { return m_handle; }

  void close() override {
    CloseHandle(m_handle);
    delete this;
  }

  bool keep() override {
    if (!m_provisional || !SetDeletePending(m_handle, false)) return false;
    m_provisional = false;
    return true;
  }

 private:
  HANDLE m_handle;
  bool m_provisional = true;
};

// A file read through a view of its mapping, as a read-only memory stream;
// the view keeps the file open.
class KrWin32MappedFileStream final : public KrMemoryStream {
 public:
  KrWin32MappedFileStream(HANDLE mapping, void *view, uint64_t length)
      : KrMemoryStream(view, length), m_mapping(mapping) {}

  void close() override {
    UnmapViewOfFile(data_);
    CloseHandle(m_mapping);
    delete this;
  }

 private:
  HANDLE m_mapping;
};

// Null when the file cannot be mapped (an empty file cannot); the file is
// then read as it is. On success the file handle is closed.
KrStream *MapFile(HANDLE file) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size) || size.QuadPart == 0 || size.QuadPart > UINT32_MAX) return nullptr;
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping == nullptr) return nullptr;
  void *view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  KrStream *stream =
      view != nullptr ? new (std::nothrow) KrWin32MappedFileStream(mapping, view, size.QuadPart) : nullptr;
  if (stream == nullptr) {
    if (view != nullptr) UnmapViewOfFile(view);
    CloseHandle(mapping);
    return nullptr;
  }
  CloseHandle(file);
  return stream;
}

// Applies the serial settings and the time-outs: reads return at once with
// what has arrived, writes give up after 2 s.
const char *ConfigureSerialPort(HANDLE port) {
  DCB control = {};
  control.DCBlength = sizeof control;
  KrWideText settings;
  bool ok = GetCommState(port, &control) &&
            settings.make(KrSerialControlString != nullptr ? KrSerialControlString : KrSTR(kKrSerialControlDefault)) &&
            BuildCommDCBW(settings.wide(), &control) && SetCommState(port, &control);
  if (!ok) return "SetCommState error";
  COMMTIMEOUTS timeouts = {MAXDWORD, 0, 0, 0, 2000};
  return SetCommTimeouts(port, &timeouts) ? nullptr : "SetCommTimeouts error";
}

// "COM3:" names the device \\.\COM3.
bool DevicePath(__KrString *path, __KrString *&r_path) {
  uint32_t length = KrStringGetLength(path);
  if (KrStringBeginsWithCString(path, "COM", kKrStringOptionCompareCaseless) &&
      KrStringEndsWithCString(path, ":", kKrStringOptionCompareExact)) {
    KrRange name = {0, length - 1};
    return KrStringFormat(r_path, "\\\\.\\%*@", &name, path);
  }
  return KrStringCopy(path, r_path);
}

KrStream *ProvisionalStream(HANDLE handle) {
  auto *file = new (std::nothrow) ProvisionalFileHandle(handle);
  KrStream *stream = file != nullptr ? KrFileStreamCreate(file) : nullptr;
  if (stream == nullptr) {
    if (file != nullptr)
      file->close();
    else
      CloseHandle(handle);
  }
  return stream;
}

}  // namespace

bool KrWin32HandleRead(void *handle, void *buffer, uint32_t count, bool pipe, uint32_t &r_count) {
  DWORD got = 0;
  if (!ReadFile(handle, buffer, count, &got, nullptr)) {
    r_count = 0;
    return pipe && GetLastError() == ERROR_BROKEN_PIPE;
  }
  r_count = got;
  return true;
}

bool KrWin32HandleWrite(void *handle, const void *buffer, uint32_t count, uint32_t &r_count) {
  DWORD written = 0;
  bool ok = WriteFile(handle, buffer, count, &written, nullptr);
  r_count = written;
  return ok;
}

bool KrWin32HandleSeek(void *handle, int64_t offset, int32_t origin) {
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  const DWORD method = origin > 0 ? FILE_BEGIN : origin < 0 ? FILE_END : FILE_CURRENT;
  return SetFilePointerEx(handle, distance, nullptr, method);
}

bool KrWin32HandleTell(void *handle, uint64_t &r_position) {
  LARGE_INTEGER zero = {}, position;
  if (!SetFilePointerEx(handle, zero, &position, FILE_CURRENT)) return false;
  r_position = static_cast<uint64_t>(position.QuadPart);
  return true;
}

bool KrWin32HandleGetSize(void *handle, uint64_t &r_size) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle, &size)) return false;
  r_size = static_cast<uint64_t>(size.QuadPart);
  return true;
}

KrStream *KrWin32SystemInterface::openFile(__KrString *path, uint32_t mode) {
  return openFileOrDevice(path, mode, false);
}

KrStream *KrWin32SystemInterface::openFileMapped(__KrString *path, uint32_t mode) {
  return openFileOrDevice(path, mode, true);
}

KrStream *KrWin32SystemInterface::openFileOrDevice(__KrString *path, uint32_t mode, bool map) {
  if (mode >= sizeof kOpenModes / sizeof kOpenModes[0]) return nullptr;
  __KrString *native;
  if (!DevicePath(path, native)) return nullptr;
  bool device = KrStringBeginsWithCString(native, "\\\\.\\", kKrStringOptionCompareExact);
  bool serial = device && KrStringBeginsWithCString(native, "\\\\.\\COM", kKrStringOptionCompareCaseless);
  KrWideText wide;
  bool ok = wide.make(native);
  KrValueRelease(native);
  if (!ok) return nullptr;
  // Devices and provisional files are shared with no one; devices always
  // exist already.
  const bool provisional = mode == kKrSystemFileProvisional && !device;
  HANDLE handle = CreateFileW(wide.wide(), kOpenModes[mode].access,
                              device || provisional ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              device ? OPEN_EXISTING : kOpenModes[mode].disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    setErrno(GetLastError());
    return nullptr;
  }
  if (provisional && !SetDeletePending(handle, true)) {
    // A file system that cannot delete on close cannot hold one; the file
    // made goes at once.
    setErrno(GetLastError());
    CloseHandle(handle);
    DeleteFileW(wide.wide());
    return nullptr;
  }
  const char *failure = serial ? ConfigureSerialPort(handle) : nullptr;
  if (failure != nullptr) {
    setErrno(GetLastError());
    CloseHandle(handle);
    KrSystemSetResult(failure);
    return nullptr;
  }
  if (map && mode == kKrSystemFileRead) {
    KrStream *mapped = MapFile(handle);
    if (mapped != nullptr) return mapped;
  }
  if (provisional) return ProvisionalStream(handle);
  return KrWin32HandleStreamCreate(handle, false, true);
}

KrStream *KrWin32SystemInterface::openStandardStream(int32_t which) {
  HANDLE handle = GetStdHandle(static_cast<DWORD>(which));
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  // A standard stream is read as a pipe, never blocking, when it can be
  // asked what waits in it (or its writer has gone already); a file
  // redirected to it, a console or a pipe that cannot be asked is read as it
  // is. The handles belong to the process: closing the stream leaves them
  // open.
  const bool pipe = PeekNamedPipe(handle, nullptr, 0, nullptr, nullptr, nullptr) ||
                    GetLastError() == ERROR_BROKEN_PIPE;
  return KrWin32HandleStreamCreate(handle, pipe, false);
}
