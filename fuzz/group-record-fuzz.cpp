// The group's control record with its children over a memory stream: the
// input's first byte picks the file version (the first format's 1000
// included); a record that reads is written again in its version, and a
// copy of the group is made, as the clipboard does.
#include "engine/objects/group.h"
#include "fuzz/control-record-fuzz.h"

namespace {

const uint32_t kVersions[] = {1000, 1300, 2400, 2700, 5500, 7000, 8000, 8100};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return KrFuzzControlRecord<KrGroup>(data, size, kVersions, [](KrGroup *control, uint32_t version) {
    KrFuzzSaveControlRecord(control, 0, version);
    delete control->clone(false, 0, false);
  });
}
