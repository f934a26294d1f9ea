// A bounded view of big-endian bytes for the HyperCard reader: every read
// is checked against the view's length, and a field outside it reads as 0.
#pragma once

#include <cstdint>
#include <string>

struct KrHyperCardBytes {
  const uint8_t *bytes = nullptr;
  uint32_t length = 0;

  bool has(uint64_t at, uint64_t count) const { return at <= length && count <= length - at; }
  uint8_t u8(uint64_t at) const { return has(at, 1) ? bytes[at] : 0; }
  uint16_t u16(uint64_t at) const {
    return has(at, 2) ? static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]) : 0;
  }
  int16_t s16(uint64_t at) const { return static_cast<int16_t>(u16(at)); }
  uint32_t u32(uint64_t at) const {
    return has(at, 4) ? static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
                            bytes[at + 3]
                      : 0;
  }
  // The bytes from at for count, or an empty view when they do not fit.
  KrHyperCardBytes sub(uint64_t at, uint64_t count) const {
    if (!has(at, count)) return {};
    return {bytes + at, static_cast<uint32_t>(count)};
  }
  // The bytes from at to the end (none past it).
  KrHyperCardBytes from(uint64_t at) const { return at <= length ? sub(at, length - at) : KrHyperCardBytes{}; }
  // A zero-terminated text from at; r_next is the byte after its zero.
  // False when no zero ends it inside the view.
  bool text(uint64_t at, std::string &r_text, uint64_t &r_next) const {
    for (uint64_t end = at; end < length; ++end) {
      if (bytes[end] != 0) continue;
      r_text.assign(reinterpret_cast<const char *>(bytes + at), end - at);
      r_next = end + 1;
      return true;
    }
    return false;
  }
};

// A four-character code as its big-endian word.
constexpr uint32_t KrHyperCardCode(const char (&code)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8 | static_cast<uint8_t>(code[3]);
}
