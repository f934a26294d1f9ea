// Binary patches: a new file rebuilt from a base and a patch holding control
// triples, diff bytes (added to base bytes) and extra bytes (copied).
#pragma once

#include "foundation/base.h"

// Reads a borrowed run of bytes in order; integers are big-endian.
class KrPatchReader {
 public:
  KrPatchReader(const uint8_t *bytes, uint32_t length) : m_bytes(bytes), m_length(length) {}
  virtual ~KrPatchReader() = default;

  virtual uint32_t length() { return m_length; }
  // False, consuming nothing, when fewer than `count` bytes remain.
  virtual bool read(void *r_destination, uint32_t count);
  virtual bool readInt32(int32_t &r_value);
  // The next `count` bytes in place, consumed; false as `read`.
  virtual bool borrow(uint32_t count, const uint8_t *&r_bytes);

 private:
  const uint8_t *m_bytes;
  uint32_t m_length;
  uint32_t m_position = 0;
};

// Where the rebuilt file goes; each operation answers its success.
class KrPatchWriter {
 public:
  virtual ~KrPatchWriter() = default;

  virtual bool rewind() = 0;
  virtual bool write(const void *bytes, uint32_t count) = 0;
  virtual bool writeInt32(int32_t value) = 0;
};

// A writer into a growing block of the foundation's allocator.
class KrPatchMemoryWriter : public KrPatchWriter {
 public:
  ~KrPatchMemoryWriter() override;

  bool rewind() override;
  bool write(const void *bytes, uint32_t count) override;
  bool writeInt32(int32_t value) override;

  const uint8_t *bytes() const { return m_bytes; }
  uint32_t length() const { return m_length; }

 private:
  uint8_t *m_bytes = nullptr;
  uint32_t m_length = 0;
  uint32_t m_capacity = 0;
  uint32_t m_position = 0;
};

class KrStream;

// A writer into an engine stream, which stays the caller's.
class KrPatchStreamWriter : public KrPatchWriter {
 public:
  explicit KrPatchStreamWriter(KrStream *stream) : m_stream(stream) {}

  bool rewind() override;
  bool write(const void *bytes, uint32_t count) override;
  // Big-endian, as every integer of the engine's files is.
  bool writeInt32(int32_t value) override;

 private:
  KrStream *m_stream;
};

// Rebuilds the new file and writes it with one write. The base and the
// patch's blocks are used in place; only the new file is allocated. Nothing is written
// unless the whole file was built; a malformed patch only answers false, and
// a working buffer that cannot be had also leaves the out-of-memory error.
bool KrBinaryPatchApply(KrPatchReader &patch, KrPatchReader &base, KrPatchWriter &writer);
