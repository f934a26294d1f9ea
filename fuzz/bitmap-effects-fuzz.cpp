// The bitmap effects block of a control's record: blocks are read one after
// another from an object stream until one fails; each block read is written
// out again and must read back to the same record.
#include <cstring>

#include "engine/objects/object-stream.h"
#include "engine/render/bitmap-effects.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

// Two null records match, but a null never matches a record, even one with no flags set. Effects
// whose flag bit is clear are skipped, so their contents may differ freely.
bool SameRecord(const KrBitmapEffects *a, const KrBitmapEffects *b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->flags != b->flags) return false;
  for (uint32_t type = 0; type < kKrBitmapEffectTypeCount; ++type) {
    if ((a->flags & (1u << type)) == 0) continue;
    const KrBitmapEffect &x = a->effects[type], &y = b->effects[type];
    // For the colour overlay only the blend mode has to survive; a difference elsewhere in its
    // packed value is accepted.
    const bool overlay = type == kKrBitmapEffectTypeColorOverlay;
    if (x.color != y.color || (overlay ? KrBitmapEffectGetBlendMode(x) != KrBitmapEffectGetBlendMode(y)
                                       : x.packed != y.packed))
      return false;
    if (type <= kKrBitmapEffectTypeInnerShadow && (x.distance != y.distance || x.knockout != y.knockout))
      return false;
  }
  return true;
}

void CheckRoundTrip(const KrBitmapEffects *effects) {
  KrMemoryStream *stream = KrMemoryStreamCreate();
  if (stream == nullptr) __builtin_trap();
  {
    // The scope ends the writer before the stream is measured and rewound; the flush comes first
    // so that the length covers everything written.
    KrObjectOutputStream output(stream);
    if (KrBitmapEffectsWrite(effects, output) != kKrIOStatusSuccess || output.flush(true) != kKrIOStatusSuccess)
      __builtin_trap();
  }
  // The size computed for a record must equal the bytes really written, neither more nor less.
  if (KrStreamGetLength(stream) != KrBitmapEffectsGetStoredSize(effects)) __builtin_trap();
  if (KrStreamSeekTo(stream, 0) != kKrIOStatusSuccess) __builtin_trap();
  KrBitmapEffects *again = nullptr;
  {
    KrObjectInputStream input(stream, uint32_t(KrStreamGetLength(stream)), false);
    if (KrBitmapEffectsRead(again, input) != kKrIOStatusSuccess || !SameRecord(effects, again)) __builtin_trap();
  }
  KrBitmapEffectsFree(again);
  KrStreamClose(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Lengths are passed on as 32 bits, so a larger input would be cut short by the casts.
  if (size > UINT32_MAX) return 0;
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(data, static_cast<uint32_t>(size));
  if (stream == nullptr) __builtin_trap();
  // The same pointer goes into every read, so each block is read over the record before it and one
  // free at the end suffices.
  KrBitmapEffects *effects = nullptr;
  {
    KrObjectInputStream input(stream, static_cast<uint32_t>(size), false);
    while (KrBitmapEffectsRead(effects, input) == kKrIOStatusSuccess) CheckRoundTrip(effects);
  }
  KrBitmapEffectsFree(effects);
  KrStreamClose(stream);
  KrFuzzDropError();
  return 0;
}
