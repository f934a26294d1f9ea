// A memory stream for the tests, and its bytes in hex for comparisons.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/runtime/stream.h"

class KrTestStream {
 public:
  KrTestStream() : m_stream(KrMemoryStreamCreate()) {}
  // A read-only stream over the given bytes.
  explicit KrTestStream(const std::vector<uint8_t> &bytes)
      : m_bytes(bytes), m_stream(KrMemoryStreamCreateWithData(m_bytes.data(), uint32_t(m_bytes.size()))) {}
  ~KrTestStream() { KrStreamClose(m_stream); }
  KrTestStream(const KrTestStream &) = delete;
  KrTestStream &operator=(const KrTestStream &) = delete;

  KrStream *get() const { return m_stream; }
  operator KrStream *() const { return m_stream; }

  // What was written so far, as "00 04 61".
  std::string hex() const {
    const uint8_t *bytes = static_cast<const uint8_t *>(m_stream->getFilePointer());
    uint64_t length = KrStreamGetLength(m_stream);
    std::string text;
    char digits[4];
    for (uint64_t i = 0; i < length; ++i) {
      std::snprintf(digits, sizeof digits, i == 0 ? "%02X" : " %02X", bytes[i]);
      text += digits;
    }
    return text;
  }

  // A fresh reading stream over what was written.
  std::vector<uint8_t> bytes() const {
    const uint8_t *start = static_cast<const uint8_t *>(m_stream->getFilePointer());
    return std::vector<uint8_t>(start, start + KrStreamGetLength(m_stream));
  }

 private:
  std::vector<uint8_t> m_bytes;
  KrStream *m_stream;
};

inline std::vector<uint8_t> KrTestHexBytes(const char *hex) {
  std::vector<uint8_t> bytes;
  unsigned value;
  int used;
  while (std::sscanf(hex, " %2x%n", &value, &used) == 1) {
    bytes.push_back(static_cast<uint8_t>(value));
    hex += used;
  }
  return bytes;
}
