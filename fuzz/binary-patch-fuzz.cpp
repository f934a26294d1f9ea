// The binary patch applier: the input's first two bytes (little-endian) give
// the base's length, the base follows and the patch is the rest.
#include "engine/installer/binary-patch.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2 || size > UINT32_MAX) return 0;
  size_t base_length = data[0] | data[1] << 8;
  if (base_length > size - 2) base_length = size - 2;
  KrPatchReader base(data + 2, static_cast<uint32_t>(base_length));
  KrPatchReader patch(data + 2 + base_length, static_cast<uint32_t>(size - 2 - base_length));
  KrPatchMemoryWriter writer;
  (void)KrBinaryPatchApply(patch, base, writer);
  KrFuzzDropError();
  return 0;
}
