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
  // A block of `count` bytes, still the writer's, in which the new file may
  // be built before it is written from there; null when the writer lends
  // none. Lending writes nothing.
  virtual uint8_t *lend(uint32_t count) { return nullptr; }
};

// A writer into a growing block of the foundation's allocator.
class KrPatchMemoryWriter : public KrPatchWriter {
 public:
  ~KrPatchMemoryWriter() override;

  bool rewind() override;
  bool write(const void *bytes, uint32_t count) override;
  bool writeInt32(int32_t value) override;
  // The room after the end, so that the new file is built where it is to
  // stay; none when written bytes follow the position, which a failed
  // patch would otherwise have overwritten.
  uint8_t *lend(uint32_t count) override;

  const uint8_t *bytes() const { return m_bytes; }
  uint32_t length() const { return m_length; }

 private:
  // Room for the bytes up to `end`; false when it cannot be had.
  bool reserve(uint64_t end);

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
// patch's blocks are used in place; the new file is built in the block the
// writer lends, or else in one allocated for the call. Nothing is written
// unless the whole file was built; a malformed patch only answers false, and
// a working buffer that cannot be had also leaves the out-of-memory error.
bool KrBinaryPatchApply(KrPatchReader &patch, KrPatchReader &base, KrPatchWriter &writer);
