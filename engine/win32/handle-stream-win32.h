// The stream over one Windows handle that files, devices, serial ports and
// the standard streams are read and written through. The handle is the
// plain pointer it is, so that includers need no Windows header.
#pragma once

#include <cstdint>

#include "engine/runtime/stream.h"

class KrWin32HandleStream final : public KrStream {
 public:
  // In pipe mode reads give what waits and never block. A stream that does
  // not own its handle (a standard handle of the process) leaves it open.
  KrWin32HandleStream(void *handle, bool pipe, bool owned) : m_handle(handle), m_pipe(pipe), m_owned(owned) {}

  void close() override;
  bool isEOF() override;
  bool read(void *buffer, uint32_t count, uint32_t &r_count) override;
  bool write(const void *buffer, uint32_t count) override;
  bool seek(int64_t offset, int32_t origin) override;
  bool truncate() override;
  bool sync() override;
  bool flush() override;
  bool putBack(uint8_t byte) override;
  uint64_t tell() override;
  void *getFilePointer() override;
  uint64_t getFileSize() override;
  bool takeBuffer(void *&r_buffer, uint64_t &r_length) override;

 private:
  bool readPipe(uint8_t *bytes, uint32_t count, uint32_t &r_count);
  bool readFile(uint8_t *bytes, uint32_t count, uint32_t &r_count);
  bool settle();

  void *m_handle;
  // The byte given back, -1 when none.
  int32_t m_pending = -1;
  bool m_pipe;
  bool m_end = false;
  bool m_owned;
};

// Null when memory runs out; an owned handle is then closed.
KrStream *KrWin32HandleStreamCreate(void *handle, bool pipe, bool owned);
