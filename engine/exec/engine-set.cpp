// set: the last step, storing the value through the property node.
#include "engine/exec/engine-commands.h"
#include "engine/script/exec-errors.h"
#include "engine/script/expression-nodes.h"

void KrEngineExecSetProperty(KrExecContext &context, KrProperty *property, __KrValue *value) {
  property->set(context, value);
  if (context.hasError()) context.throwError(kKrExecErrorSetFailed);
}
