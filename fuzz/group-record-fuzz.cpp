// The group's control record with its children over a memory stream: the
// input's first byte picks the file version (the first format's 1000
// included); a record that reads is written again in its version, and a
// copy of the group is made, as the clipboard does.
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/control-record.h"
#include "engine/objects/deletion-pool.h"
#include "engine/objects/group.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

const uint32_t kVersions[] = {1000, 1300, 2400, 2700, 5500, 7000, 8000, 8100};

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
  KrGroup *group = new KrGroup;
  const KrIOStatus status = KrControlRecordLoad(group, stream, version);
  if (status != kKrIOStatusSuccess && status != kKrIOStatusError && status != kKrIOStatusEndOfData)
    __builtin_trap();
  if (status == kKrIOStatusSuccess) {
    KrMemoryStream *output = KrMemoryStreamCreate();
    if (output == nullptr) __builtin_trap();
    KrControlRecordSave(group, output, 0, false, version);
    KrStreamClose(output);
    delete group->clone(false, 0, false);
  }
  delete group;
  KrStreamClose(stream);
  KrParentScriptFinalize();
  KrFuzzDropError();
  return 0;
}
