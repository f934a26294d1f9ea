// The player's control record over a memory stream (the record and its
// custom property sets): the input's first byte picks the file version; a
// player that reads answers its selection and rate, and is written again in
// its version.
#include "engine/objects/player.h"
#include "fuzz/control-record-fuzz.h"

namespace {

const uint32_t kVersions[] = {1300, 2000, 2400, 2700, 5500, 6999, 7000, 8100};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return KrFuzzControlRecord<KrPlayer>(data, size, kVersions, [](KrPlayer *control, uint32_t version) {
    control->getFormattedRect();
    if (control->getStatus() != kKrPlayerStatusPaused || !control->isStopped()) __builtin_trap();
    KrFuzzSaveControlRecord(control, 0, version);
  });
}
