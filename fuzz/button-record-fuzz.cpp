// The button's control record over a memory stream (the record, its custom
// property sets and its per-card hilites): the input's first byte picks the
// file version; a record that reads answers its label and is written again
// in its version, whole and as one card's part.
#include "engine/objects/button.h"
#include "fuzz/control-record-fuzz.h"

namespace {

const uint32_t kVersions[] = {1300, 2000, 2300, 2400, 2700, 5500, 7000, 8100};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return KrFuzzControlRecord<KrButton>(data, size, kVersions, [](KrButton *control, uint32_t version) {
    if (control->getEffectiveLabel() == nullptr) __builtin_trap();
    for (uint32_t part : {0u, 1u}) KrFuzzSaveControlRecord(control, part, version);
  });
}
