// Carrying the installer's project and payload in a program image: each as a
// section whose data is a 32-bit little-endian length word that counts
// itself, then the bytes; the loader finds them by the section's name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The bytes one section carries: held in memory, or read from an open file
// from its start.
struct KrPeSectionSource {
  const char *name;
  const std::vector<uint8_t> *bytes;
  std::FILE *file;
  uint64_t length;
};

// Writes to `output` a copy of the image with each source in the section of
// its name. A section of that name among the image's last sections is
// dropped and added again at the end, with its file data when it ends the
// file; one elsewhere is overwritten in place, when the data fits its room,
// the rest of which is zeroed. The image's checksum is computed anew. The
// output must be open for reading too. False, with the reason, when the image is not one, is
// signed, has no room for the section headers, or when writing fails.
bool KrPeWriteWithSections(const std::vector<uint8_t> &image, const std::vector<KrPeSectionSource> &sources,
                           std::FILE *output, std::string &r_message);
