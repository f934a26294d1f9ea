// The graphic's control record over a memory stream (the record, its custom
// property sets and its extension block): the input's first byte picks the
// file version; a record that reads answers its points, is hit-tested and
// is written again in its version, whole and as one card's part.
#include <vector>

#include "engine/objects/graphic.h"
#include "fuzz/control-record-fuzz.h"

namespace {

const uint32_t kVersions[] = {1300, 1400, 2400, 2700, 5500, 7000, 8000, 8100};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return KrFuzzControlRecord<KrGraphic>(data, size, kVersions, [](KrGraphic *control, uint32_t version) {
    std::vector<KrPoint> points;
    if (!control->getEffectivePoints(points)) __builtin_trap();
    control->intersectsRect({1, 1, 1, 1});
    control->applyRect({0, 0, 7, 9});
    for (uint32_t part : {0u, 1u}) KrFuzzSaveControlRecord(control, part, version);
  });
}
