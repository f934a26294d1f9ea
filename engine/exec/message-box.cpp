// Putting values into the message box.
#include "engine/exec/message-box.h"

#include "engine/runtime/engine-globals.h"
#include "engine/script/variable.h"

bool KrInterfaceExecPutIntoMessage(KrExecContext &context, uint32_t code, __KrValue *value) {
  KrStoreMode mode;
  switch (code) {
    case kKrMessageBoxPutInto:
    case kKrMessageBoxPutReplace:
      mode = kKrStoreModeInto;
      break;
    case kKrMessageBoxPutAfter:
      mode = kKrStoreModeAfter;
      break;
    case kKrMessageBoxPutBefore:
      mode = kKrStoreModeBefore;
      break;
    default:
      return false;
  }
  // Without the variable there is nowhere to store, and the put simply answers false.
  if (KrMessageBoxVariable == nullptr) return false;
  if (KrMessageBoxVariable->setWithMode(context, value, mode)) return true;
  // Clears the error the failed store may have left pending, so that the false answer alone
  // reports it and no later check finds it.
  KrErrorReset();
  return false;
}
