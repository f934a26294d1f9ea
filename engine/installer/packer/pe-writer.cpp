// The section adder. New sections go after the image's last section, both in
// memory (the next section-aligned address) and in the file (after its last
// byte, so that a symbol table or other data at the end stays where its
// offsets say), and the image's size grows to cover them. Sections of the
// same names that an earlier packing appended are taken off first, so that
// packing a packed image again replaces what it carries.
#include "engine/installer/packer/pe-writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/installer/pe-file.h"

namespace {

constexpr uint32_t kInitializedReadOnlyData = 0x40000040;
constexpr uint32_t kSizeOfImageAt = 56;
constexpr uint32_t kSymbolSize = 18;
constexpr size_t kChunk = 65536;
// The loader reads the length word as signed: a negative one sends it to
// the side file.
constexpr uint64_t kMaxCarried = 0x7FFFFFFF;

uint64_t AlignUp(uint64_t value, uint32_t alignment) { return (value + alignment - 1) & ~uint64_t{alignment - 1}; }

void Put32(uint8_t *at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Get32(const uint8_t *at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

bool Fail(const std::string &message, std::string &r_message) {
  r_message = message;
  return false;
}

bool WriteOut(std::FILE *output, const void *bytes, size_t length, std::string &r_message) {
  if (length == 0 || std::fwrite(bytes, 1, length, output) == length) return true;
  return Fail(std::string("cannot write the image: ") + std::strerror(errno), r_message);
}

bool WriteZeros(std::FILE *output, uint64_t count, std::string &r_message) {
  static const uint8_t zeros[4096] = {};
  while (count > 0) {
    const size_t step = static_cast<size_t>(std::min<uint64_t>(count, sizeof zeros));
    if (!WriteOut(output, zeros, step, r_message)) return false;
    count -= step;
  }
  return true;
}

// The source's bytes into `output`, or into memory at `at` when it is null.
bool CopySource(const KrPeSectionSource &source, std::FILE *output, uint8_t *at, std::string &r_message) {
  if (source.bytes != nullptr) {
    if (at != nullptr) {
      std::memcpy(at, source.bytes->data(), source.length);
      return true;
    }
    return WriteOut(output, source.bytes->data(), source.length, r_message);
  }
  std::vector<uint8_t> chunk(kChunk);
  std::rewind(source.file);
  for (uint64_t left = source.length; left > 0;) {
    const size_t step = static_cast<size_t>(std::min<uint64_t>(left, kChunk));
    if (std::fread(chunk.data(), 1, step, source.file) != step)
      return Fail(std::string("cannot read back the ") + source.name + " data", r_message);
    if (at != nullptr) {
      std::memcpy(at, chunk.data(), step);
      at += step;
    } else if (!WriteOut(output, chunk.data(), step, r_message)) {
      return false;
    }
    left -= step;
  }
  return true;
}

bool IsSourceName(const KrPeSection &section, const std::vector<KrPeSectionSource> &sources) {
  return std::any_of(sources.begin(), sources.end(),
                     [&](const KrPeSectionSource &source) { return KrPeSectionNameIs(section, source.name); });
}

// Where the data of the sections kept and of the symbol table end in the
// file; the bytes after it belong to the sections taken off.
uint64_t KeptDataEnd(const std::vector<uint8_t> &image, const KrPeLayout &layout, uint16_t kept) {
  uint64_t end = layout.size_of_headers;
  for (uint16_t i = 0; i < kept; ++i) {
    const KrPeSection section = KrPeGetSection(image.data(), layout, i);
    if (section.raw_size != 0) end = std::max<uint64_t>(end, uint64_t{section.raw_offset} + section.raw_size);
  }
  if (layout.symbol_table_offset != 0) {
    uint64_t strings = uint64_t{layout.symbol_table_offset} + uint64_t{kSymbolSize} * layout.symbol_count;
    uint64_t symbols_end = strings + 4;
    if (strings + 4 <= image.size()) symbols_end = strings + std::max<uint32_t>(4, Get32(image.data() + strings));
    end = std::max(end, symbols_end);
  }
  return end;
}

// The checksum of the image as written, read back from the output, into its
// field.
bool WriteChecksum(std::FILE *output, uint32_t checksum_offset, std::string &r_message) {
  KrPeChecksum checksum(checksum_offset);
  std::vector<uint8_t> chunk(kChunk);
  if (std::fflush(output) != 0) return Fail(std::string("cannot write the image: ") + std::strerror(errno), r_message);
  std::rewind(output);
  size_t got;
  while ((got = std::fread(chunk.data(), 1, kChunk, output)) > 0) checksum.add(chunk.data(), got);
  uint8_t word[4];
  Put32(word, checksum.value());
  if (std::ferror(output) || fseeko(output, checksum_offset, SEEK_SET) != 0 || !WriteOut(output, word, 4, r_message) ||
      fseeko(output, 0, SEEK_END) != 0)
    return Fail(std::string("cannot write the image: ") + std::strerror(errno), r_message);
  return true;
}

}  // namespace

bool KrPeWriteWithSections(const std::vector<uint8_t> &original, const std::vector<KrPeSectionSource> &sources,
                           std::FILE *output, std::string &r_message) {
  std::vector<uint8_t> image = original;
  KrPeLayout layout;
  const char *reason;
  if (!KrPeReadLayout(image.data(), image.size(), layout, reason)) return Fail(reason, r_message);
  if (layout.certificate_size != 0)
    return Fail("the image is signed; pack the unsigned image and sign the result", r_message);
  for (const KrPeSectionSource &source : sources)
    if (source.length + 4 > kMaxCarried) return Fail(std::string("the ") + source.name + " data is 2 GiB or more", r_message);

  // The run of our sections that ends the table is taken off.
  uint16_t kept = layout.section_count;
  while (kept > 0 && IsSourceName(KrPeGetSection(image.data(), layout, kept - 1), sources)) --kept;

  // A section of the name among those kept is overwritten in place.
  std::vector<const KrPeSectionSource *> appended;
  for (const KrPeSectionSource &source : sources) {
    uint16_t index;
    if (!KrPeFindSection(image.data(), layout, source.name, index) || index >= kept) {
      appended.push_back(&source);
      continue;
    }
    const KrPeSection section = KrPeGetSection(image.data(), layout, index);
    if (source.length + 4 > KrPeSectionDataSize(section))
      return Fail(std::string("its ") + source.name + " section is too small for the data and is not the image's last",
                  r_message);
    uint8_t *room = image.data() + section.raw_offset;
    std::memset(room, 0, section.raw_size);
    Put32(room, static_cast<uint32_t>(source.length + 4));
    if (!CopySource(source, nullptr, room + 4, r_message)) return false;
  }

  const uint64_t count = uint64_t{kept} + appended.size();
  if (count > 0xFFFF) return Fail("its section table is full", r_message);
  // The headers hold the table; their size may claim more than the file has.
  uint64_t headers_room = std::min<uint64_t>(layout.size_of_headers, image.size());
  uint64_t memory_end = AlignUp(layout.size_of_headers, layout.section_alignment);
  for (uint16_t i = 0; i < kept; ++i) {
    const KrPeSection section = KrPeGetSection(image.data(), layout, i);
    if (section.raw_size != 0) headers_room = std::min<uint64_t>(headers_room, section.raw_offset);
    const uint32_t extent = section.virtual_size != 0 ? section.virtual_size : section.raw_size;
    memory_end = std::max(memory_end, AlignUp(uint64_t{section.virtual_address} + extent, layout.section_alignment));
  }
  if (uint64_t{layout.section_table_offset} + kKrPeSectionHeaderSize * count > headers_room)
    return Fail("its section table has no room for another section", r_message);

  // The data of the sections taken off is dropped when nothing else follows
  // it in the file.
  uint64_t file_end = image.size();
  const uint64_t kept_end = std::max(KeptDataEnd(image, layout, kept),
                                     uint64_t{layout.section_table_offset} + kKrPeSectionHeaderSize * count);
  uint64_t dropped_start = file_end, dropped_end = 0;
  for (uint16_t i = kept; i < layout.section_count; ++i) {
    const KrPeSection section = KrPeGetSection(image.data(), layout, i);
    if (section.raw_size == 0) continue;
    dropped_start = std::min<uint64_t>(dropped_start, section.raw_offset);
    dropped_end = std::max<uint64_t>(dropped_end, uint64_t{section.raw_offset} + section.raw_size);
  }
  if (dropped_end == file_end && dropped_start >= kept_end) file_end = dropped_start;

  uint64_t raw_at = AlignUp(file_end, layout.file_alignment);
  uint64_t address = memory_end;
  for (uint16_t i = kept; i < layout.section_count; ++i) KrPePutSection(image.data(), layout, i, KrPeSection{});
  for (size_t i = 0; i < appended.size(); ++i) {
    KrPeSection section = {};
    std::memcpy(section.name, appended[i]->name, std::strlen(appended[i]->name));
    const uint64_t carried = appended[i]->length + 4;
    const uint64_t raw_size = AlignUp(carried, layout.file_alignment);
    if (raw_at + raw_size > UINT32_MAX || address + carried > UINT32_MAX)
      return Fail("the image would reach 4 GiB", r_message);
    section.virtual_size = static_cast<uint32_t>(carried);
    section.virtual_address = static_cast<uint32_t>(address);
    section.raw_size = static_cast<uint32_t>(raw_size);
    section.raw_offset = static_cast<uint32_t>(raw_at);
    section.characteristics = kInitializedReadOnlyData;
    KrPePutSection(image.data(), layout, static_cast<uint16_t>(kept + i), section);
    raw_at += raw_size;
    address = AlignUp(address + carried, layout.section_alignment);
  }
  if (!appended.empty()) {
    if (address > UINT32_MAX) return Fail("the image would reach 4 GiB", r_message);
    Put32(image.data() + layout.optional_header_offset + kSizeOfImageAt, static_cast<uint32_t>(address));
  }
  const uint16_t new_count = static_cast<uint16_t>(count);
  image[layout.file_header_offset + 2] = static_cast<uint8_t>(new_count);
  image[layout.file_header_offset + 3] = static_cast<uint8_t>(new_count >> 8);

  if (!WriteOut(output, image.data(), static_cast<size_t>(file_end), r_message)) return false;
  uint64_t written = file_end;
  for (const KrPeSectionSource *source : appended) {
    const uint64_t carried = source->length + 4;
    const uint64_t start = AlignUp(written, layout.file_alignment);
    uint8_t word[4];
    Put32(word, static_cast<uint32_t>(carried));
    if (!WriteZeros(output, start - written, r_message) || !WriteOut(output, word, 4, r_message) ||
        !CopySource(*source, output, nullptr, r_message) ||
        !WriteZeros(output, AlignUp(carried, layout.file_alignment) - carried, r_message))
      return false;
    written = start + AlignUp(carried, layout.file_alignment);
  }
  return WriteChecksum(output, layout.checksum_offset, r_message);
}
