// include and require fail: they belong to a server build, which this
// engine is not.
#include "engine/exec/interface-include.h"
#include "engine/runtime/script-errors.h"
#include "engine/script/exec-context.h"

void KrEngineExecInclude(KrExecContext &context, __KrString *file, bool require) {
  context.throwError(require ? kKrExecErrorRequire : kKrExecErrorInclude, file);
}
