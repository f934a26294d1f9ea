// The running program's own image, as Windows has loaded it.
#include <windows.h>

#include "engine/installer/image-section.h"

const uint8_t *KrImageFindSection(const char *name, uint32_t &r_size) {
  return KrImageFindSectionIn(reinterpret_cast<const uint8_t *>(GetModuleHandleW(nullptr)), name, r_size);
}
