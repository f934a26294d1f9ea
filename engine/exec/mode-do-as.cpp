// The do form marked unsupported when it was parsed: this build runs no
// scripting language but its own through it.
#include "engine/exec/mode-do-as.h"

#include "engine/runtime/script-errors.h"
#include "engine/script/exec-context.h"

bool KrModeDoAsUnsupported(KrExecContext &context) {
  context.throwError(kKrExecErrorDoAsUnsupported);
  return false;
}
