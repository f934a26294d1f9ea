// Finding a section by name through the headers of a loaded image: the DOS
// header leads to the NT headers, which lead to the section table.
#include "engine/installer/image-section.h"

#include <cstring>

namespace {

constexpr uint16_t kDosSignature = 0x5A4D;        // "MZ"
constexpr uint32_t kNtSignature = 0x00004550;     // "PE\0\0"
constexpr size_t kDosNewHeaderOffset = 0x3C;      // e_lfanew
constexpr size_t kFileHeaderSize = 20;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kSectionNameLength = 8;

uint16_t ReadU16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

bool NameStartsWith(const uint8_t *section_name, const char *name) {
  for (size_t i = 0; i < kSectionNameLength && name[i] != '\0'; ++i) {
    if (section_name[i] != static_cast<uint8_t>(name[i])) return false;
  }
  return true;
}

}  // namespace

const uint8_t *KrImageFindSectionIn(const uint8_t *image_base, const char *name, uint32_t &r_size) {
  if (image_base == nullptr || ReadU16(image_base) != kDosSignature) return nullptr;
  const uint8_t *nt = image_base + ReadU32(image_base + kDosNewHeaderOffset);
  if (ReadU32(nt) != kNtSignature) return nullptr;
  const uint8_t *file_header = nt + 4;
  const uint16_t section_count = ReadU16(file_header + 2);
  const uint16_t optional_header_size = ReadU16(file_header + 16);
  const uint8_t *section = file_header + kFileHeaderSize + optional_header_size;
  for (uint16_t i = 0; i < section_count; ++i, section += kSectionHeaderSize) {
    if (!NameStartsWith(section, name)) continue;
    // The loaded size is the virtual size; a section without one has only
    // its file data.
    uint32_t size = ReadU32(section + 8);
    if (size == 0) size = ReadU32(section + 16);
    r_size = size;
    return image_base + ReadU32(section + 12);
  }
  return nullptr;
}
