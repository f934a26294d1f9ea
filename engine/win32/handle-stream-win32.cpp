// The stream over one Windows handle. Files are read in pieces until the
// count is reached or the file ends; pipes give only what waits in them, so
// that a script polling a pipe never blocks. A byte given back is what the
// next read returns first, and until then it still counts in the position.
#include "engine/win32/handle-stream-win32.h"

#include <windows.h>

#include <new>

#include "engine/runtime/system.h"
#include "engine/win32/handle-io-win32.h"

namespace {

// Large reads go to the system in pieces.
constexpr uint32_t kReadPiece = 4 << 20;

void StoreSystemError() { KrTheSystem->setErrno(static_cast<int32_t>(GetLastError())); }

// What ends a pipe rather than failing it: its writer has gone.
bool IsEnd(DWORD error) { return error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE; }

}  // namespace

KrStream *KrWin32HandleStreamCreate(void *handle, bool pipe, bool owned) {
  auto *stream = new (std::nothrow) KrWin32HandleStream(handle, pipe, owned);
  if (stream == nullptr && owned) CloseHandle(handle);
  return stream;
}

void KrWin32HandleStream::close() {
  if (m_owned && m_handle != nullptr) CloseHandle(m_handle);
  delete this;
}

bool KrWin32HandleStream::isEOF() { return m_end; }

bool KrWin32HandleStream::read(void *buffer, uint32_t count, uint32_t &r_count) {
  r_count = 0;
  if (m_handle == nullptr) {
    StoreSystemError();
    return false;
  }
  uint8_t *bytes = static_cast<uint8_t *>(buffer);
  return m_pipe ? readPipe(bytes, count, r_count) : readFile(bytes, count, r_count);
}

bool KrWin32HandleStream::readPipe(uint8_t *bytes, uint32_t count, uint32_t &r_count) {
  DWORD waiting = 0;
  if (!PeekNamedPipe(m_handle, nullptr, 0, nullptr, &waiting, nullptr)) {
    const DWORD error = GetLastError();
    m_end = IsEnd(error);
    if (!m_end) KrTheSystem->setErrno(static_cast<int32_t>(error));
    return false;
  }
  const uint64_t available = uint64_t{waiting} + (m_pending >= 0 ? 1 : 0);
  const uint32_t want = available < count ? static_cast<uint32_t>(available) : count;
  uint32_t got = 0;
  if (want > 0 && m_pending >= 0) {
    bytes[got++] = static_cast<uint8_t>(m_pending);
    m_pending = -1;
  }
  if (want > got) {
    DWORD piece = 0;
    if (!ReadFile(m_handle, bytes + got, want - got, &piece, nullptr)) {
      r_count = got;
      const DWORD error = GetLastError();
      m_end = error == ERROR_HANDLE_EOF;
      if (!m_end) KrTheSystem->setErrno(static_cast<int32_t>(error));
      return false;
    }
    got += piece;
  }
  r_count = got;
  m_end = false;
  return true;
}

bool KrWin32HandleStream::readFile(uint8_t *bytes, uint32_t count, uint32_t &r_count) {
  uint32_t got = 0;
  if (count != 0 && m_pending >= 0) {
    bytes[got++] = static_cast<uint8_t>(m_pending);
    m_pending = -1;
    DWORD piece = 0;
    if (count > 1 && !ReadFile(m_handle, bytes + got, count - got, &piece, nullptr)) {
      StoreSystemError();
      r_count = got + piece;
      return false;
    }
    got += piece;
  } else {
    while (got < count) {
      DWORD piece = 0;
      const uint32_t wanted = count - got < kReadPiece ? count - got : kReadPiece;
      if (!ReadFile(m_handle, bytes + got, wanted, &piece, nullptr)) {
        StoreSystemError();
        r_count = got;
        return false;
      }
      if (piece == 0) {
        // A file answers what it had.
        r_count = got;
        m_end = true;
        return true;
      }
      got += piece;
    }
  }
  r_count = got;
  m_end = got != count;
  return !m_end;
}

bool KrWin32HandleStream::write(const void *buffer, uint32_t count) {
  if (this == KrStandardInputStream) return true;
  if (!m_pipe && !settle()) return false;
  const uint8_t *bytes = static_cast<const uint8_t *>(buffer);
  for (uint32_t done = 0; done < count;) {
    DWORD piece = 0;
    if (!WriteFile(m_handle, bytes + done, count - done, &piece, nullptr)) {
      StoreSystemError();
      return false;
    }
    // A handle that takes nothing would have the loop spin.
    if (piece == 0) return false;
    done += piece;
  }
  return true;
}

bool KrWin32HandleStream::seek(int64_t offset, int32_t origin) {
  // The handle is one byte past a byte given back.
  if (origin == 0 && m_pending >= 0) offset -= 1;
  if (!KrWin32HandleSeek(m_handle, offset, origin)) {
    StoreSystemError();
    return false;
  }
  m_pending = -1;
  m_end = false;
  return true;
}

bool KrWin32HandleStream::truncate() {
  if (!settle()) return false;
  if (SetEndOfFile(m_handle)) return true;
  StoreSystemError();
  return false;
}

bool KrWin32HandleStream::sync() {
  if (m_pending >= 0) return settle();
  uint64_t position;
  return KrWin32HandleTell(m_handle, position) &&
         KrWin32HandleSeek(m_handle, static_cast<int64_t>(position), kKrStreamFromStart);
}

bool KrWin32HandleStream::flush() {
  if (FlushFileBuffers(m_handle)) return true;
  StoreSystemError();
  return false;
}

bool KrWin32HandleStream::putBack(uint8_t byte) {
  if (m_pending >= 0) return false;
  m_pending = byte;
  return true;
}

uint64_t KrWin32HandleStream::tell() {
  uint64_t at;
  if (!KrWin32HandleTell(m_handle, at)) return 0;
  return m_pending >= 0 && at != 0 ? at - 1 : at;
}

void *KrWin32HandleStream::getFilePointer() { return m_handle; }

uint64_t KrWin32HandleStream::getFileSize() {
  uint64_t size;
  return KrWin32HandleGetSize(m_handle, size) ? size : 0;
}

bool KrWin32HandleStream::takeBuffer(void *&, uint64_t &) { return false; }

// Moves the handle back over a byte given back, so that writing and
// truncating happen at the stream's position.
bool KrWin32HandleStream::settle() {
  if (m_pending < 0) return true;
  if (!KrWin32HandleSeek(m_handle, -1, kKrStreamFromCurrent)) {
    StoreSystemError();
    return false;
  }
  m_pending = -1;
  return true;
}
