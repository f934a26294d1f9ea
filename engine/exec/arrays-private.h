// What the arrays domain's files share: the operation's numbered error, and
// the walk over an array's entries.
#pragma once

#include <memory>

#include "engine/exec/strings-private.h"
#include "engine/script/exec-context.h"

// A value reference that a container of the standard library can hold and
// move: released once when its holder goes.
struct KrArraysReleaser {
  template <typename T>
  void operator()(T *value) const {
    KrValueRelease(value);
  }
};
template <typename T>
using KrArraysHeld = std::unique_ptr<T, KrArraysReleaser>;

// An operation's numbered error is the strings domain's.
inline bool KrArraysThrow(KrExecContext &context, uint16_t code) { return KrStringsThrow(context, code); }

// Calls visit(key, value) for each entry in iteration order, stopping at the
// first false; keys and values are borrowed.
template <typename Visit>
bool KrArraysEachEntry(__KrArray *array, Visit &&visit) {
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *value;
  while (KrArrayIterate(array, iterator, key, value))
    if (!visit(key, value)) return false;
  return true;
}
