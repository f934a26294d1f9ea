// What the engine functions' files share: the empty answer, and the failure
// of an operation whose foundation call ran out of memory.
#pragma once

#include "engine/script/exec-context.h"
#include "foundation/error.h"

// Drops the pending foundation error and leaves the context in the error
// state, so that the calling node records its own number.
inline bool KrEngineFunctionsFail(KrExecContext &context) {
  KrErrorReset();
  context.setStatus(kKrExecStatusError);
  return false;
}

// The empty string, for the functions that answer it when there is nothing
// to tell.
inline bool KrEngineFunctionsEmpty(__KrString *&r_string) {
  r_string = KrValueRetain(kKrEmptyString);
  return true;
}
