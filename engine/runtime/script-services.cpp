// The runtime's answers without a script core: nothing is recorded and every
// variable is none.
#include "engine/runtime/script-services.h"

namespace {

// Answers the hooks that report success by a flag: nothing is made, yet a caller that tests the
// result carries on.
bool Made() { return true; }
void Nothing() {}
void DropError(uint16_t, uint16_t, uint16_t) {}
void DropSecurityError(uint32_t, uint16_t, uint16_t) {}
// The null has to be written, since KrScriptServicesSetGlobal passes an uninitialised pointer and
// hands it straight to setVariable; SetNothing accepts it, so that call answers true with nothing
// stored.
bool NoVariable(__KrName *, KrVariable *&r_variable) {
  r_variable = nullptr;
  return true;
}
bool SetNothing(KrVariable *, __KrValue *) { return true; }
void DestroyNothing(KrVariable *) {}
void MarkNothing(KrVariable *) {}

}  // namespace

// Designated initialisers must keep the order in which KrScriptServices declares its hooks.
const KrScriptServices kKrNoScriptServices = {
    .createErrorLists = Made,
    .deleteErrorLists = Nothing,
    .addExecError = DropError,
    .addSecurityError = DropSecurityError,
    .clearExecErrors = Nothing,
    .createVariable = NoVariable,
    .setVariable = SetNothing,
    .destroyVariable = DestroyNothing,
    .ensureGlobal = NoVariable,
    .markMessageBox = MarkNothing,
    .destroyGlobals = Nothing,
    .openDebugger = Made,
    .closeDebugger = Nothing,
};

KrScriptServices KrTheScriptServices;
KR_WIRING_TABLE(KrTheScriptServices, KrScriptServices);
