// The button's control record over a memory stream (the record, its custom
// property sets and its per-card hilites): the input's first byte picks the
// file version; a record that reads answers its label and is written again
// in its version, whole and as one card's part.
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/button.h"
#include "engine/objects/control-record.h"
#include "engine/objects/deletion-pool.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

const uint32_t kVersions[] = {1300, 2000, 2300, 2400, 2700, 5500, 7000, 8100};

struct Started {
  Started() {
    if (!KrDeletionPoolsInitialize()) __builtin_trap();
    KrSwapByteOrder = 1;
  }
} s_objects;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  if (input.size > UINT32_MAX) return 0;
  const uint32_t version = kVersions[input.choice & 7];
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(input.data, static_cast<uint32_t>(input.size));
  if (stream == nullptr) __builtin_trap();
  KrButton *button = new KrButton;
  const KrIOStatus status = KrControlRecordLoad(button, stream, version);
  if (status != kKrIOStatusSuccess && status != kKrIOStatusError && status != kKrIOStatusEndOfData)
    __builtin_trap();
  if (status == kKrIOStatusSuccess) {
    if (button->getEffectiveLabel() == nullptr) __builtin_trap();
    for (uint32_t part : {0u, 1u}) {
      KrMemoryStream *output = KrMemoryStreamCreate();
      if (output == nullptr) __builtin_trap();
      KrControlRecordSave(button, output, part, false, version);
      KrStreamClose(output);
    }
  }
  delete button;
  KrStreamClose(stream);
  KrParentScriptFinalize();
  KrFuzzDropError();
  return 0;
}
