// lock and unlock error dialogs and messages. The error-dialog lock keeps
// the object whose script took it, which then hears the errors; both locks
// last until the engine is idle again, when the handler state is reset.
#include "engine/exec/engine-commands.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"

void KrEngineExecLockErrors(KrExecContext &context) {
  KrLockErrorDialogs = 1;
  KrErrorDialogsLocker.set(context.getObject());
}

void KrEngineExecUnlockErrors(KrExecContext &) { KrLockErrorDialogs = 0; }

void KrEngineExecLockMessages(KrExecContext &) { KrLockMessages = 1; }

void KrEngineExecUnlockMessages(KrExecContext &) { KrLockMessages = 0; }
