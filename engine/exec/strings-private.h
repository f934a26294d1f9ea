// What the strings domain's files share: the two ways an operation fails.
#pragma once

#include "engine/script/exec-context.h"
#include "foundation/error.h"

// The context in the error state with no error of the operation's own, so
// that the calling node records its number; a foundation error pending from
// the failed step is dropped with it.
inline bool KrStringsFail(KrExecContext &context) {
  KrErrorReset();
  context.setStatus(kKrExecStatusError);
  return false;
}

// The operation's own numbered error.
inline bool KrStringsThrow(KrExecContext &context, uint16_t code) {
  KrErrorReset();
  context.throwError(code);
  return false;
}
