// Reading a program image's headers from its file: the DOS header leads to
// the NT headers, whose optional header (of the 32-bit or the 64-bit form)
// gives the alignments and directories, and then the section table. Each
// field is read only after the bytes holding it are known to be there, and
// each section's file data is checked to lie inside the file, so that what
// is read here can be copied and rewritten without further checks.
#include "engine/installer/pe-file.h"

#include <cstring>

#include "engine/installer/file-map.h"
#include "engine/installer/pe-format.h"

namespace {

constexpr uint32_t kDosHeaderSize = 64;
constexpr uint16_t kMagic32 = 0x10B;
constexpr uint16_t kMagic64 = 0x20B;
constexpr uint32_t kCertificateDirectory = 4;
constexpr uint32_t kMaxFileAlignment = 65536;

// Offsets in the optional header; the directories start later in the 64-bit
// form, whose image base is 8 bytes wide.
constexpr uint32_t kSectionAlignmentAt = 32;
constexpr uint32_t kFileAlignmentAt = 36;
constexpr uint32_t kSizeOfImageAt = 56;
constexpr uint32_t kSizeOfHeadersAt = 60;
constexpr uint32_t kChecksumAt = 64;
constexpr uint32_t kDirectoryCountAt32 = 92;
constexpr uint32_t kDirectoryCountAt64 = 108;

void WriteU32(uint8_t *p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool IsPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

bool Refuse(const char *reason, const char *&r_reason) {
  r_reason = reason;
  return false;
}

}  // namespace

bool KrPeReadLayout(const uint8_t *bytes, size_t size, KrPeLayout &r_layout, const char *&r_reason) {
  if (size < kDosHeaderSize || KrPeReadU16(bytes) != kKrPeDosSignature) return Refuse("not a program image", r_reason);
  const uint64_t nt = KrPeReadU32(bytes + kKrPeDosNewHeaderOffset);
  if (nt + 4 + kKrPeFileHeaderSize > size || KrPeReadU32(bytes + nt) != kKrPeNtSignature)
    return Refuse("not a program image", r_reason);
  KrPeLayout layout = {};
  layout.file_header_offset = static_cast<uint32_t>(nt + 4);
  const uint8_t *file_header = bytes + layout.file_header_offset;
  layout.section_count = KrPeReadU16(file_header + 2);
  layout.symbol_table_offset = KrPeReadU32(file_header + 8);
  layout.symbol_count = KrPeReadU32(file_header + 12);
  const uint16_t optional_size = KrPeReadU16(file_header + 16);
  layout.optional_header_offset = layout.file_header_offset + kKrPeFileHeaderSize;
  const uint64_t table = uint64_t{layout.optional_header_offset} + optional_size;
  if (table + uint64_t{kKrPeSectionHeaderSize} * layout.section_count > size)
    return Refuse("its section table runs past the end of the file", r_reason);
  layout.section_table_offset = static_cast<uint32_t>(table);

  const uint8_t *optional = bytes + layout.optional_header_offset;
  if (optional_size < 2) return Refuse("it has no optional header", r_reason);
  const uint16_t magic = KrPeReadU16(optional);
  if (magic != kMagic32 && magic != kMagic64) return Refuse("its optional header is of an unknown kind", r_reason);
  const uint32_t count_at = magic == kMagic64 ? kDirectoryCountAt64 : kDirectoryCountAt32;
  if (optional_size < count_at + 4) return Refuse("its optional header is cut short", r_reason);
  layout.section_alignment = KrPeReadU32(optional + kSectionAlignmentAt);
  layout.file_alignment = KrPeReadU32(optional + kFileAlignmentAt);
  layout.size_of_image = KrPeReadU32(optional + kSizeOfImageAt);
  layout.size_of_headers = KrPeReadU32(optional + kSizeOfHeadersAt);
  layout.checksum_offset = layout.optional_header_offset + kChecksumAt;
  // A file alignment above 64 KiB is no image's, and would pad a section
  // added to it with as much as gigabytes.
  if (!IsPowerOfTwo(layout.file_alignment) || !IsPowerOfTwo(layout.section_alignment) ||
      layout.section_alignment < layout.file_alignment || layout.file_alignment > kMaxFileAlignment)
    return Refuse("its alignments are not powers of two of the sizes images use", r_reason);
  const uint32_t directory_count = KrPeReadU32(optional + count_at);
  const uint64_t certificate = uint64_t{count_at} + 4 + 8 * kCertificateDirectory;
  if (directory_count > kCertificateDirectory && certificate + 8 <= optional_size) {
    layout.certificate_offset = KrPeReadU32(optional + certificate);
    layout.certificate_size = KrPeReadU32(optional + certificate + 4);
  }

  for (uint16_t i = 0; i < layout.section_count; ++i) {
    const KrPeSection section = KrPeGetSection(bytes, layout, i);
    if (section.raw_size != 0 && uint64_t{section.raw_offset} + section.raw_size > size)
      return Refuse("a section's data runs past the end of the file", r_reason);
  }
  r_layout = layout;
  return true;
}

KrPeSection KrPeGetSection(const uint8_t *bytes, const KrPeLayout &layout, uint16_t index) {
  const uint8_t *entry = bytes + layout.section_table_offset + kKrPeSectionHeaderSize * index;
  KrPeSection section;
  std::memcpy(section.name, entry, kKrPeSectionNameLength);
  section.virtual_size = KrPeReadU32(entry + 8);
  section.virtual_address = KrPeReadU32(entry + 12);
  section.raw_size = KrPeReadU32(entry + 16);
  section.raw_offset = KrPeReadU32(entry + 20);
  section.characteristics = KrPeReadU32(entry + 36);
  return section;
}

void KrPePutSection(uint8_t *bytes, const KrPeLayout &layout, uint16_t index, const KrPeSection &section) {
  uint8_t *entry = bytes + layout.section_table_offset + kKrPeSectionHeaderSize * index;
  std::memset(entry, 0, kKrPeSectionHeaderSize);
  std::memcpy(entry, section.name, kKrPeSectionNameLength);
  WriteU32(entry + 8, section.virtual_size);
  WriteU32(entry + 12, section.virtual_address);
  WriteU32(entry + 16, section.raw_size);
  WriteU32(entry + 20, section.raw_offset);
  WriteU32(entry + 36, section.characteristics);
}

bool KrPeSectionNameIs(const KrPeSection &section, const char *name) {
  uint8_t padded[kKrPeSectionNameLength] = {};
  const size_t length = std::strlen(name);
  if (length > kKrPeSectionNameLength) return false;
  std::memcpy(padded, name, length);
  return std::memcmp(section.name, padded, kKrPeSectionNameLength) == 0;
}

bool KrPeFindSection(const uint8_t *bytes, const KrPeLayout &layout, const char *name, uint16_t &r_index) {
  for (uint16_t i = 0; i < layout.section_count; ++i) {
    if (!KrPeSectionNameIs(KrPeGetSection(bytes, layout, i), name)) continue;
    r_index = i;
    return true;
  }
  return false;
}

uint32_t KrPeSectionDataSize(const KrPeSection &section) {
  if (section.virtual_size != 0 && section.virtual_size < section.raw_size) return section.virtual_size;
  return section.raw_size;
}

void KrPeChecksum::add(const uint8_t *bytes, size_t length) {
  for (size_t i = 0; i < length; ++i, ++m_length) {
    // The checksum field's four bytes count as zero.
    if (m_length >= m_skip && m_length < uint64_t{m_skip} + 4) continue;
    m_sum += (m_length & 1) != 0 ? uint32_t{bytes[i]} << 8 : bytes[i];
    if ((m_length & 1) != 0) m_sum = (m_sum & 0xFFFF) + (m_sum >> 16);
  }
}

uint32_t KrPeChecksum::value() const {
  uint64_t sum = (m_sum & 0xFFFF) + (m_sum >> 16);
  sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>((sum & 0xFFFF) + m_length);
}

bool KrImageFindSectionInFile(const char *path, const char *name, uint32_t &r_offset, uint32_t &r_size) {
  KrFileMapping *mapping = nullptr;
  const uint8_t *bytes = nullptr;
  uint32_t size = 0;
  if (!KrFileMapReadOnly(path, mapping, bytes, size)) return false;
  KrPeLayout layout;
  const char *reason;
  uint16_t index;
  const bool found = KrPeReadLayout(bytes, size, layout, reason) && KrPeFindSection(bytes, layout, name, index);
  if (found) {
    const KrPeSection section = KrPeGetSection(bytes, layout, index);
    r_offset = section.raw_offset;
    r_size = KrPeSectionDataSize(section);
  }
  KrFileUnmap(mapping);
  return found;
}
