// One pass of the engine's main loop: quit when nothing keeps the engine
// alive, otherwise wait for work and tidy up after it.
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/net-sockets-hooks.h"
#include "engine/runtime/object-services.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "engine/runtime/system.h"

KrHeldObject KrTraceDoneTarget;

namespace {

// Work runs in this order: the deletion pool before the redraw.
constexpr uint32_t kUpdateOrder[] = {kKrPendingUpdateDeletionPool, kKrPendingUpdateRedraw};

// Iconified stacks, pending messages, open stacks and open sockets keep the
// engine alive: closing the last stack ends it. Without a user interface no
// one can close a stack, so there the program ends once its scripts are done.
bool NothingKeepsEngineAlive() {
  return KrIconifiedStackCount == 0 && KrTheScreen->getPendingMessageCount() == 0 &&
         (KrNoUserInterface != 0 || !KrTheObjectServices->hasOpenStacks()) && KrTheSocketHooks.count() == 0;
}

void SendShutDown() {
  KrObject *card = KrTheObjectServices->getDefaultCard();
  if (card != nullptr) KrTheObjectServices->message(card, KrNameShutDown);
}

// The debugger's "traceDone" goes once to the object it names, if it is still there.
void SendTraceDone() {
  if (KrTraceDoneTarget.isEmpty()) return;
  KrObject *target = KrTraceDoneTarget.get();
  if (target != nullptr) KrTheObjectServices->message(target, KrNameTraceDone);
  KrTraceDoneTarget.clear();
}

}  // namespace

void KrRunPendingUpdates(uint32_t mask) {
  for (uint32_t bit : kUpdateOrder) {
    if ((mask & KrPendingUpdates & bit) == 0) continue;
    KrPendingUpdates &= ~bit;
    KrTheObjectServices->runPendingUpdates(bit);
  }
}

bool KrMainLoopStep() {
  KrSetStackBase(__builtin_frame_address(0));
  if (NothingKeepsEngineAlive()) {
    SendShutDown();
    // Whatever the handler opened, the loop ends.
    KrQuitting = 1;
    return false;
  }
  KrTheScreen->wait(KrMaxWait, true, true);
  KrHandlerStateReset(true);
  if ((KrPendingUpdates & kKrPendingUpdateRedraw) != 0) KrRunPendingUpdates(kKrPendingUpdateRedraw);
  KrAbortRequested = 0;
  SendTraceDone();
  KrTheScreen->deliverSignals();
  KrTheSystem->setAlarm(0);
  KrTheObjectServices->finishMainLoopPass();
  return true;
}
