// What the strings domain's files share: the operation's own numbered error,
// beside the context's failure with none (KrExecContext::dropErrorAndFail).
#pragma once

#include "engine/script/exec-context.h"
#include "foundation/error.h"

// The operation's own numbered error.
inline bool KrStringsThrow(KrExecContext &context, uint16_t code) {
  KrErrorReset();
  context.throwError(code);
  return false;
}
