// choose and edit: making a tool current, and asking for an object's script
// to be edited. Editing is the "editScript" message's: whatever editor the
// running stacks provide handles it, and without one nothing opens.
#include "engine/exec/interface-general-commands.h"
#include "engine/objects/object.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"

void KrInterfaceExecChooseTool(KrExecContext &context, __KrString *name, uint32_t tool_id) {
  KrExecContextChooseTool(context, name, tool_id);
}

// The position is a line of the script, as the editor takes it.
void KrInterfaceExecEditScript(KrExecContext &context, KrObject *object, __KrString *position) {
  uint32_t line = 0;
  if (position != nullptr && !context.convertToUInt32(position, line)) {
    context.throwError(kKrExecErrorEditPosition, position);
    return;
  }
  const uint8_t locked = KrLockMessages;
  KrLockMessages = 0;
  object->sendEditScript(position != nullptr ? &line : nullptr);
  KrLockMessages = locked;
}
