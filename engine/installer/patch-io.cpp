// The binary patch's reader over bytes in memory and its writers into memory
// and into an engine stream.
#include <cstring>

#include "engine/installer/binary-patch.h"
#include "engine/objects/io.h"
#include "engine/runtime/stream.h"
#include "foundation/error.h"
#include "foundation/memory.h"

// Moves patch bytes through a cursor: the reader hands out or copies pieces of a memory block, and
// the writers append to a growing buffer or pass everything to a stream. Reads all go through
// borrow, which compares by subtraction so that a huge count cannot wrap, and which leaves the
// position alone when it fails.
bool KrPatchReader::borrow(uint32_t count, const uint8_t *&r_bytes) {
  if (count > m_length - m_position) return false;
  r_bytes = m_bytes + m_position;
  m_position += count;
  return true;
}

bool KrPatchReader::read(void *r_destination, uint32_t count) {
  const uint8_t *bytes;
  if (!borrow(count, bytes)) return false;
  if (count != 0) std::memcpy(r_destination, bytes, count);
  return true;
}

// Most significant byte first, as writeInt32 writes it: 00 00 01 02 gives 258. The first byte is
// widened before its shift because it can reach the sign bit of an int.
bool KrPatchReader::readInt32(int32_t &r_value) {
  uint8_t bytes[4];
  if (!read(bytes, 4)) return false;
  r_value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]);
  return true;
}

KrPatchMemoryWriter::~KrPatchMemoryWriter() { KrMemoryDeallocate(m_bytes); }

// m_length stays, so later writes overwrite the old bytes and lend refuses until the position is
// back at the end.
bool KrPatchMemoryWriter::rewind() {
  m_position = 0;
  return true;
}

// Grows to double or to the end asked for, whichever is larger: from 100, an end of 150 gives 200
// and one of 250 gives 250. The members change only on success.
bool KrPatchMemoryWriter::reserve(uint64_t end) {
  if (end > 0xFFFFFFFF) return false;
  if (end > m_capacity) {
    uint64_t capacity = end > uint64_t{m_capacity} * 2 ? end : uint64_t{m_capacity} * 2;
    if (capacity > 0xFFFFFFFF) capacity = end;
    void *block;
    if (!KrMemoryReallocate(m_bytes, capacity, block)) return false;
    m_bytes = static_cast<uint8_t *>(block);
    m_capacity = static_cast<uint32_t>(capacity);
  }
  return true;
}

// Room that cannot be had is no failure: the applier then uses a block of
// its own, so the growth's pending error is dropped.
uint8_t *KrPatchMemoryWriter::lend(uint32_t count) {
  // Before the end, lent room would overlay bytes already written.
  if (m_position != m_length) return nullptr;
  if (!reserve(uint64_t{m_position} + count)) {
    __KrError *error;
    if (KrErrorCatch(error)) KrValueRelease(error);
    return nullptr;
  }
  return m_bytes + m_position;
}

bool KrPatchMemoryWriter::write(const void *bytes, uint32_t count) {
  uint64_t end = uint64_t{m_position} + count;
  if (!reserve(end)) return false;
  // Bytes built in the lent room are already in place.
  if (count != 0 && bytes != m_bytes + m_position) std::memcpy(m_bytes + m_position, bytes, count);
  m_position = static_cast<uint32_t>(end);
  // Lending does not count as writing; the length grows only here, and never shrinks.
  if (m_position > m_length) m_length = m_position;
  return true;
}

bool KrPatchMemoryWriter::writeInt32(int32_t value) {
  uint32_t word = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(word >> 24), static_cast<uint8_t>(word >> 16),
                            static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
  return write(bytes, 4);
}

bool KrPatchStreamWriter::rewind() { return KrStreamSeekTo(m_stream, 0) == kKrIOStatusSuccess; }

bool KrPatchStreamWriter::write(const void *bytes, uint32_t count) {
  return KrIOWriteBytes(bytes, count, 1, m_stream) == kKrIOStatusSuccess;
}

bool KrPatchStreamWriter::writeInt32(int32_t value) { return KrIOWriteInt32(value, m_stream) == kKrIOStatusSuccess; }
