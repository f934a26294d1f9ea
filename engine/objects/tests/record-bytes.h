// Bytes of records for the record tests: big-endian numbers, counted native
// text as records before 7000 hold it, and what a memory stream was given.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/runtime/stream.h"

inline std::string KrTestBE16(uint32_t value) { return {char(value >> 8), char(value)}; }
inline std::string KrTestBE32(uint32_t value) { return KrTestBE16(value >> 16) + KrTestBE16(value); }

// The count takes in a closing zero byte, and an empty text is a count of 0.
inline std::string KrTestCounted(const std::string &text) {
  return text.empty() ? KrTestBE16(0) : KrTestBE16(uint32_t(text.size() + 1)) + text + std::string(1, '\0');
}

// The stream's bytes; the stream is closed.
inline std::string KrTestTakeBytes(KrStream *stream) {
  void *buffer = nullptr;
  uint64_t length = 0;
  EXPECT_EQ(KrMemoryStreamTakeBuffer(stream, buffer, length), kKrIOStatusSuccess);
  std::string bytes(static_cast<const char *>(buffer), size_t(length));
  std::free(buffer);
  return bytes;
}
