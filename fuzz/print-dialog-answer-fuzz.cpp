// A print or page-setup dialog's answer from elsewhere: every block it is
// split into lies inside the bytes.
#include <vector>

#include "engine/win32/printer-win32-data.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  if (input.size > UINT32_MAX) return 0;
  std::vector<uint8_t> bytes(input.data, input.data + input.size);
  KrWin32DialogBlock blocks[4];
  uint32_t count = 1 + input.choice % 4;
  if (!KrWin32DialogBlocksSplit(bytes.data(), uint32_t(bytes.size()), blocks, count)) return 0;
  const uint8_t *begin = bytes.data(), *end = begin + bytes.size();
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t *block = static_cast<const uint8_t *>(blocks[i].data);
    if (block < begin || block > end || blocks[i].length > size_t(end - block)) __builtin_trap();
  }
  return 0;
}
