// Retain and release written inline, for the few hot loops (the extension
// machine's registers) where a call per change of a reference count is a
// large share of the work. The last release still goes through
// KrValueRelease, which destroys the value.
#pragma once

#include "foundation/value.h"

[[gnu::always_inline]] inline __KrValue *KrValueRetainInline(__KrValue *value) {
  value->references += 1;
  return value;
}

[[gnu::always_inline]] inline void KrValueReleaseInline(__KrValue *value) {
  if (value == nullptr) return;
  if (value->references > 1)
    value->references -= 1;
  else
    KrValueRelease(value);
}
