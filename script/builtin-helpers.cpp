// The native helpers that the built-in module's foreign handlers bind for
// compiled loops and for raising errors.
#include "foundation/error.h"
#include "script/instance.h"

bool KrScriptBuiltinRepeatCounted(uint32_t &x_count) {
  if (x_count == 0) return false;
  x_count -= 1;
  return true;
}

bool KrScriptBuiltinRepeatUpToCondition(double counter, double limit) { return counter <= limit; }

double KrScriptBuiltinRepeatUpToIterate(double counter, double step) { return counter + step; }

bool KrScriptBuiltinRepeatDownToCondition(double counter, double limit) { return counter >= limit; }

double KrScriptBuiltinRepeatDownToIterate(double counter, double step) { return counter + step; }

bool KrScriptBuiltinThrow(__KrString *reason) { return KrErrorThrowGeneric(reason); }
