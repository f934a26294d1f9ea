// The fixed parts of a program image's headers that both section finders
// read: in a loaded image and in an image file.
#pragma once

#include <cstdint>

constexpr uint16_t kKrPeDosSignature = 0x5A4D;     // "MZ"
constexpr uint32_t kKrPeNtSignature = 0x00004550;  // "PE\0\0"
constexpr uint32_t kKrPeDosNewHeaderOffset = 0x3C;  // e_lfanew
constexpr uint32_t kKrPeFileHeaderSize = 20;
constexpr uint32_t kKrPeSectionHeaderSize = 40;
constexpr uint32_t kKrPeSectionNameLength = 8;

// Little-endian fields, at any alignment.
inline uint16_t KrPeReadU16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t KrPeReadU32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
