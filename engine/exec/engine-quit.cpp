// quit: asked of the default stack's card first, which may refuse it; then
// the engine stops every handler and ends its main loop.
#include "engine/exec/engine-commands.h"
#include "engine/objects/card.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "engine/script/debug.h"

void KrEngineExecQuit(KrExecContext &, int32_t exit_code) {
  KrStack *stack = KrDefaultStack.getObject();
  if (stack != nullptr && !stack->isBeingDeleted()) {
    KrObjectHandle card(stack->getCurrentCard());
    if (KrObject *object = card.getObject()) {
      const KrExecStatus status = object->message(KrNameShutDownRequest, nullptr, true, false, false);
      if (status != kKrExecStatusPass && status != kKrExecStatusNotHandled) return;
      // The request's handlers may have deleted the card.
      if ((object = card.getObject()) != nullptr) object->message(KrNameShutDown, nullptr, true, false, false);
    }
  }
  KrExitCode = exit_code;
  KrQuitting = 1;
  // No further message of the running event is delivered, and every
  // running handler stops.
  KrMessagesBlocked = 1;
  KrExitAllRequested = 1;
  KrDebugQuit();
}
