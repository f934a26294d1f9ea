// The graphic's control record over a memory stream (the record, its custom
// property sets and its extension block): the input's first byte picks the
// file version; a record that reads answers its points, is hit-tested and
// is written again in its version, whole and as one card's part.
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/control-record.h"
#include "engine/objects/deletion-pool.h"
#include "engine/objects/graphic.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"
#include "fuzz/fuzz-support.h"

#include <vector>

namespace {

const KrFuzzFoundation s_started;

const uint32_t kVersions[] = {1300, 1400, 2400, 2700, 5500, 7000, 8000, 8100};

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
  KrGraphic *graphic = new KrGraphic;
  const KrIOStatus status = KrControlRecordLoad(graphic, stream, version);
  if (status != kKrIOStatusSuccess && status != kKrIOStatusError && status != kKrIOStatusEndOfData)
    __builtin_trap();
  if (status == kKrIOStatusSuccess) {
    std::vector<KrPoint> points;
    if (!graphic->getEffectivePoints(points)) __builtin_trap();
    graphic->intersectsRect({1, 1, 1, 1});
    graphic->applyRect({0, 0, 7, 9});
    for (uint32_t part : {0u, 1u}) {
      KrMemoryStream *output = KrMemoryStreamCreate();
      if (output == nullptr) __builtin_trap();
      KrControlRecordSave(graphic, output, part, false, version);
      KrStreamClose(output);
    }
  }
  delete graphic;
  KrStreamClose(stream);
  KrParentScriptFinalize();
  KrFuzzDropError();
  return 0;
}
