// Finding a section by name through the headers of a loaded image: the DOS
// header leads to the NT headers, which lead to the section table.
#include "engine/installer/image-section.h"

#include <cstring>

#include "engine/installer/pe-format.h"

namespace {

bool NameStartsWith(const uint8_t *section_name, const char *name) {
  for (size_t i = 0; i < kKrPeSectionNameLength && name[i] != '\0'; ++i) {
    if (section_name[i] != static_cast<uint8_t>(name[i])) return false;
  }
  return true;
}

}  // namespace

const uint8_t *KrImageFindSectionIn(const uint8_t *image_base, const char *name, uint32_t &r_size) {
  if (image_base == nullptr || KrPeReadU16(image_base) != kKrPeDosSignature) return nullptr;
  const uint8_t *nt = image_base + KrPeReadU32(image_base + kKrPeDosNewHeaderOffset);
  if (KrPeReadU32(nt) != kKrPeNtSignature) return nullptr;
  const uint8_t *file_header = nt + 4;
  const uint16_t section_count = KrPeReadU16(file_header + 2);
  const uint16_t optional_header_size = KrPeReadU16(file_header + 16);
  const uint8_t *section = file_header + kKrPeFileHeaderSize + optional_header_size;
  for (uint16_t i = 0; i < section_count; ++i, section += kKrPeSectionHeaderSize) {
    if (!NameStartsWith(section, name)) continue;
    // The loaded size is the virtual size; a section without one has only
    // its file data.
    uint32_t size = KrPeReadU32(section + 8);
    if (size == 0) size = KrPeReadU32(section + 16);
    r_size = size;
    return image_base + KrPeReadU32(section + 12);
  }
  return nullptr;
}
