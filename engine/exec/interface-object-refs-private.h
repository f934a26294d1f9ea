// What the files of the object references share: filling the out reference
// with what a lookup found, or raising the level's error.
#pragma once

#include "engine/exec/interface-object-refs.h"
#include "engine/script/exec-context.h"

class KrObject;

// The reference {object, part}, or the error when the object is none.
inline void KrObjectRefFound(KrExecContext &context, KrObject *object, uint32_t part, uint16_t error,
                             KrChunkObjectRef &r_ref) {
  if (object == nullptr) {
    r_ref = {nullptr, 0};
    context.throwError(error);
    return;
  }
  r_ref = {object, part};
}
