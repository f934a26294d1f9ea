// What the control record targets share: the object model started as stack
// files are read (deletion pools, big-endian records), the control's record
// read from the input in the file version its first byte picks, and the
// record written back. A load may fail, never crash; a control that loads is
// handed to the target's own checks.
#pragma once

#include "engine/objects/behaviour-registry.h"
#include "engine/objects/control-record.h"
#include "engine/objects/deletion-pool.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"
#include "fuzz/fuzz-support.h"

// The control's record written again in the version, as the part (0 the
// whole record, 1 one card's part).
inline void KrFuzzSaveControlRecord(KrControl *control, uint32_t part, uint32_t version) {
  KrFuzzWriteAgain([&](KrMemoryStream *output) { KrControlRecordSave(control, output, part, false, version); });
}

template <typename Control, typename Checks>
int KrFuzzControlRecord(const uint8_t *data, size_t size, const uint32_t (&versions)[8], Checks checks) {
  static const KrFuzzFoundation s_started;
  static const bool s_objects = [] {
    if (!KrDeletionPoolsInitialize()) __builtin_trap();
    KrSwapByteOrder = 1;
    return true;
  }();
  (void)s_started;
  (void)s_objects;
  const KrFuzzInput input(data, size);
  if (input.size > UINT32_MAX) return 0;
  const uint32_t version = versions[input.choice & 7];
  KrMemoryStream *stream = KrFuzzInputStream(input);
  Control *control = new Control;
  const KrIOStatus status = KrControlRecordLoad(control, stream, version);
  if (status != kKrIOStatusSuccess && status != kKrIOStatusError && status != kKrIOStatusEndOfData)
    __builtin_trap();
  if (status == kKrIOStatusSuccess) checks(control, version);
  delete control;
  KrStreamClose(stream);
  KrParentScriptFinalize();
  KrFuzzDropError();
  return 0;
}
