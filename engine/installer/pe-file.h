// Program images as they lie in a file, not as the loader maps them: the
// headers and the section table read from the file's bytes, every offset
// checked against the bytes held, so that sections can be found by their
// file data and rewritten by the packer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/installer/pe-format.h"

// Where the fields the packer reads and writes lie in the file, and their
// values.
struct KrPeLayout {
  uint32_t file_header_offset;      // the COFF header after "PE\0\0"
  uint32_t optional_header_offset;
  uint32_t section_table_offset;
  uint16_t section_count;
  uint32_t section_alignment;
  uint32_t file_alignment;
  uint32_t size_of_image;
  uint32_t size_of_headers;
  uint32_t checksum_offset;
  // The attribute certificate table (a file offset, unlike the other
  // directories); size 0 when the image is not signed.
  uint32_t certificate_offset;
  uint32_t certificate_size;
  // The COFF symbol table and the string table after it, when the image
  // keeps them; offset 0 without one.
  uint32_t symbol_table_offset;
  uint32_t symbol_count;
};

struct KrPeSection {
  uint8_t name[kKrPeSectionNameLength];
  uint32_t virtual_size;
  uint32_t virtual_address;
  uint32_t raw_size;
  uint32_t raw_offset;
  uint32_t characteristics;
};

// Reads the headers of an image file of `size` bytes: false, with a reason
// for people, when they are no image's or do not fit the bytes. Every
// section's file data then lies within the bytes.
bool KrPeReadLayout(const uint8_t *bytes, size_t size, KrPeLayout &r_layout, const char *&r_reason);

// Entry `index` (below the layout's count) of the section table.
KrPeSection KrPeGetSection(const uint8_t *bytes, const KrPeLayout &layout, uint16_t index);
void KrPePutSection(uint8_t *bytes, const KrPeLayout &layout, uint16_t index, const KrPeSection &section);

// Whether the section's eight-byte name is exactly `name` (at most eight
// characters, padded with zero bytes).
bool KrPeSectionNameIs(const KrPeSection &section, const char *name);

// The index of the first section named exactly `name`; false when none is.
bool KrPeFindSection(const uint8_t *bytes, const KrPeLayout &layout, const char *name, uint16_t &r_index);

// The bytes of a section's data held in the file: its raw data, cut to its
// virtual size when it has one (the rest is alignment padding).
uint32_t KrPeSectionDataSize(const KrPeSection &section);

// The image checksum: the 16-bit little-endian words of the file summed with
// their carries folded back, its checksum field left out, plus the file's
// length. Bytes are added in file order, in pieces of any length.
class KrPeChecksum {
 public:
  explicit KrPeChecksum(uint32_t checksum_offset) : m_skip(checksum_offset) {}
  void add(const uint8_t *bytes, size_t length);
  uint32_t value() const;

 private:
  uint32_t m_skip;
  uint64_t m_sum = 0;
  uint64_t m_length = 0;
};

// The section named exactly `name` in the image file at `path`: the file
// offset and size of its data. False when the file cannot be read, is no
// image or has no such section.
bool KrImageFindSectionInFile(const char *path, const char *name, uint32_t &r_offset, uint32_t &r_size);
