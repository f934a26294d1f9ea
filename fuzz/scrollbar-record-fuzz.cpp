// The scrollbar's control record over a memory stream (the record and its
// custom property sets): the input's first byte picks the file version; a
// record that reads keeps its value within a range it can format, and is
// written again in its version.
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/control-record.h"
#include "engine/objects/deletion-pool.h"
#include "engine/objects/scrollbar.h"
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
  KrScrollbar *scrollbar = new KrScrollbar;
  const KrIOStatus status = KrControlRecordLoad(scrollbar, stream, version);
  if (status != kKrIOStatusSuccess && status != kKrIOStatusError && status != kKrIOStatusEndOfData)
    __builtin_trap();
  if (status == kKrIOStatusSuccess) {
    KrRectangle thumb;
    scrollbar->getThumbRect(thumb, scrollbar->getThumbPosition());
    scrollbar->moveThumb(scrollbar->getThumbPosition(), nullptr);
    KrValueRelease(scrollbar->formatValue(scrollbar->getThumbPosition()));
    KrMemoryStream *output = KrMemoryStreamCreate();
    if (output == nullptr) __builtin_trap();
    KrControlRecordSave(scrollbar, output, 0, false, version);
    KrStreamClose(output);
  }
  delete scrollbar;
  KrStreamClose(stream);
  KrParentScriptFinalize();
  KrFuzzDropError();
  return 0;
}
