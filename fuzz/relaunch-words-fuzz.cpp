// The relaunch request's word split over any bytes: every word lies inside
// the units the bytes hold and no word is empty.
#include <cstring>
#include <vector>

#include "engine/win32/relaunch-words.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

struct Heard {
  uint32_t units;
  uint32_t total;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  // A copy of exactly the input's size, so that a read past it is caught.
  std::vector<uint8_t> bytes(data, data + size);
  Heard heard = {uint32_t(size / 2), 0};
  KrRelaunchSplitWords(
      bytes.data(), uint32_t(size),
      [](const char16_t *units, uint32_t count, void *context) {
        auto *heard = static_cast<Heard *>(context);
        if (count == 0 || count > heard->units) __builtin_trap();
        heard->total += count;
        if (heard->total > heard->units) __builtin_trap();
        return true;
      },
      &heard);
  return 0;
}
