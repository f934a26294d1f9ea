// The scrollbar's control record over a memory stream (the record and its
// custom property sets): the input's first byte picks the file version; a
// record that reads keeps its value within a range it can format, and is
// written again in its version.
#include "engine/objects/scrollbar.h"
#include "fuzz/control-record-fuzz.h"

namespace {

const uint32_t kVersions[] = {1300, 2000, 2300, 2400, 2700, 5500, 7000, 8100};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return KrFuzzControlRecord<KrScrollbar>(data, size, kVersions, [](KrScrollbar *control, uint32_t version) {
    KrRectangle thumb;
    control->getThumbRect(thumb, control->getThumbPosition());
    control->moveThumb(control->getThumbPosition(), nullptr);
    KrValueRelease(control->formatValue(control->getThumbPosition()));
    KrFuzzSaveControlRecord(control, 0, version);
  });
}
