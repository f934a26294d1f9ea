// The clipboard readers over any bytes, as another program may have put them
// there: file lists, the HTML header and device-independent bitmaps.
#include <vector>

#include "engine/exec/clipboard-transfer.h"
#include "engine/runtime/system-interface.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

// Paths stay as they are, so that the join is exercised.
class SamePaths : public KrSystemInterface {
 public:
  bool pathFromNative(__KrString *native, __KrString *&r_path) override {
    r_path = KrValueRetain(native);
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  // A copy of exactly the input's size, so that a read past it is caught.
  std::vector<uint8_t> bytes(data, data + size);
  __KrData *input = nullptr;
  if (!KrDataCreateWithBytes(bytes.data(), uint32_t(size), input)) return 0;
  SamePaths system;
  __KrString *paths = KrClipboardDecodeFileList(input, system);
  if (paths != nullptr) KrValueRelease(paths);
  __KrData *html = KrClipboardDecodeHtml(input);
  if (html == nullptr || KrDataGetLength(html) > size) __builtin_trap();
  KrValueRelease(html);
  __KrData *file = KrClipboardDecodeBmp(input);
  if (file != nullptr) {
    if (KrDataGetLength(file) != size + 14) __builtin_trap();
    KrValueRelease(file);
  }
  KrValueRelease(input);
  return 0;
}
