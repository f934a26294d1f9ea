// The font-link table's value reader over any bytes: nothing past the given
// count is read, whatever terminators are missing, and every face kept ends
// before the bytes do.
#include <cstring>
#include <vector>

#include "engine/win32/printed-text.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  // A copy of exactly the input's size, so that a read past it is caught.
  std::vector<uint8_t> bytes(data, data + size);
  KrPrintFontLink *link = nullptr;
  if (!KrPrintFontLinkParse("Face", bytes.data(), uint32_t(size), link)) {
    KrFuzzDropError();
    return 0;
  }
  for (uint32_t i = 0; i < link->link_count; ++i)
    if (std::strlen(link->links[i]) >= size) __builtin_trap();
  KrPrintFontLinkFree(link);
  return 0;
}
