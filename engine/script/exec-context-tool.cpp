// The choose command's change of tool, with the error for an unknown tool.
#include "engine/runtime/interface.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"

void KrExecContextChooseTool(KrExecContext &context, __KrString *name, uint32_t index) {
  if (!KrInterfaceChooseTool(context.getObject(), name, index)) context.throwError(kKrExecErrorUnknownTool);
}
