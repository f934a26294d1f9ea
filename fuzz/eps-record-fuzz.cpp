// The EPS control's record over a memory stream (the record, its preview
// image and page offsets, its custom property sets): the input's first byte
// picks the file version; a record that reads has its document's
// structuring comments read again, is fitted to new rectangles and is
// written again in its version.
#include "engine/objects/eps.h"
#include "fuzz/control-record-fuzz.h"

namespace {

const uint32_t kVersions[] = {1300, 1400, 2400, 2700, 5500, 7000, 8000, 8100};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return KrFuzzControlRecord<KrEPS>(data, size, kVersions, [](KrEPS *control, uint32_t version) {
    control->setDocument(control->getPostScript());
    for (bool independent : {false, true}) {
      control->setFlag(independent, kKrEPSFlagIndependentScales);
      control->applyRect({0, 0, 7, 9});
      control->applyRect({0, 0, 0, 0});
    }
    for (uint32_t part : {0u, 1u}) KrFuzzSaveControlRecord(control, part, version);
  });
}
