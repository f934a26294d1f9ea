// The base object record reader over a memory stream: the input's first byte
// picks the file version, whether a font table comes first and whether the
// object is a control (a button, a magnifier or a colour palette); a record
// that reads is written again in its version.
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/deletion-pool.h"
#include "engine/objects/font-table.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/engine-globals.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

const uint32_t kVersions[] = {1300, 2400, 2700, 5500, 7000, 8000, 8100, 8100};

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
  KrMemoryStream *stream = KrFuzzInputStream(input);
  KrObject *object;
  if ((input.choice & 0x20) != 0)
    object = (input.choice & 0x40) != 0 ? static_cast<KrObject *>(new KrColorPalette)
                                        : static_cast<KrObject *>(new KrMagnifier);
  else
    object = (input.choice & 0x10) != 0 ? static_cast<KrObject *>(new KrButton)
                                        : static_cast<KrObject *>(new KrAudioClip);
  KrIOStatus status = kKrIOStatusSuccess;
  if ((input.choice & 8) != 0) status = KrStackFileFontTableLoad(stream, version);
  if (status == kKrIOStatusSuccess) status = object->load(stream, version);
  if (status != kKrIOStatusSuccess && status != kKrIOStatusError) __builtin_trap();
  if (status == kKrIOStatusSuccess)
    KrFuzzWriteAgain([&](KrMemoryStream *output) { object->save(output, 0, false, version); });
  delete object;
  KrStreamClose(stream);
  KrStackFileFontTableClear();
  KrParentScriptFinalize();
  KrFuzzDropError();
  return 0;
}
