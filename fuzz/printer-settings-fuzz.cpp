// printerSettings blocks of any bytes: a block is refused or gives a name
// without zero bytes and a device mode that holds its own size and extra.
#include <cstring>
#include <vector>

#include "engine/win32/printer-win32-data.h"
#include "foundation/memory.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

uint32_t Little16(const uint8_t *at) { return uint32_t{at[0]} | uint32_t{at[1]} << 8; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  char *name;
  void *dev_mode;
  uint32_t dev_mode_size;
  if (!KrWin32PrinterSettingsUnpack(bytes.data(), uint32_t(size), name, dev_mode, dev_mode_size)) {
    KrFuzzDropError();
    return 0;
  }
  const uint8_t *mode = static_cast<const uint8_t *>(dev_mode);
  if (std::strlen(name) == 0 || dev_mode_size < kKrWin32DevModeHeaderSize ||
      Little16(mode + kKrWin32DevModeSizeOffset) + Little16(mode + kKrWin32DevModeExtraOffset) != dev_mode_size)
    __builtin_trap();
  KrMemoryDeallocate(name);
  KrMemoryDeallocate(dev_mode);
  return 0;
}
