// Program images as files: the headers and section table read, every
// section looked up and checksummed, and the packer's section writer run
// over whatever the reader accepts.
#include <cstdio>
#include <vector>

#include "engine/installer/packer/pe-writer.h"
#include "engine/installer/pe-file.h"
#include "fuzz/fuzz-support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  KrPeLayout layout;
  const char *reason;
  if (!KrPeReadLayout(data, size, layout, reason)) return 0;
  uint32_t total = 0;
  for (uint16_t i = 0; i < layout.section_count; ++i) {
    const KrPeSection section = KrPeGetSection(data, layout, i);
    const uint32_t length = KrPeSectionDataSize(section);
    // Every byte the reader vouches for must lie within the input.
    for (uint32_t at = 0; at < length; at += 4096) total += data[section.raw_offset + at];
  }
  uint16_t index;
  KrPeFindSection(data, layout, ".payload", index);
  KrPeChecksum checksum(layout.checksum_offset);
  checksum.add(data, size);

  const std::vector<uint8_t> image(data, data + size);
  const std::vector<uint8_t> project(100 + total % 7, 0x50);
  const std::vector<uint8_t> payload(5000, 0x51);
  const std::vector<KrPeSectionSource> sources = {{".project", &project, nullptr, project.size()},
                                                  {".payload", &payload, nullptr, payload.size()}};
  std::FILE *output = std::tmpfile();
  if (output == nullptr) return 0;
  std::string message;
  KrPeWriteWithSections(image, sources, output, message);
  std::fclose(output);
  return 0;
}
