// Finding the archive inside the image's payload section: a length word that
// counts itself, the archive, then zero padding.
#include "engine/installer/payload-private.h"

namespace {
// Shorter than a length word and an end record: no payload.
constexpr uint32_t kMinimumCarrierLength = 17;
}

bool KrPayloadSectionGetArchive(const void *section, size_t section_size, const uint8_t *&r_data, uint32_t &r_size) {
  if (section == nullptr || section_size < 4) return false;
  const uint8_t *bytes = static_cast<const uint8_t *>(section);
  uint32_t length = KrPayloadReadU32(bytes);
  // A word claiming more than the section holds would send reads past it.
  if (length < kMinimumCarrierLength || length > section_size) return false;
  r_data = bytes + 4;
  r_size = length - 4;
  return true;
}
