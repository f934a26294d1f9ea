// What the runtime needs of the script core: the error lists, the variables
// that start-up and open make (the results, "msg", "each", "$n" and the
// environment's "$name" globals) and the debugger's hooks. The script core
// installs its answers at start-up; the runtime run without one has the
// answers of kKrNoScriptServices.
#pragma once

#include <cstdint>

#include "engine/runtime/wiring.h"
#include "foundation/foundation.h"

class KrVariable;

struct KrScriptServices {
  // The parse and execution error lists, made and deleted together.
  KrHook<bool()> createErrorLists;
  KrHook<void()> deleteErrorLists;
  // Records an execution error at a position, and empties the list.
  KrHook<void(uint16_t error, uint16_t line, uint16_t column)> addExecError;
  // Records the execution error of a secure-mode category (one bit of
  // KrSecurityCategory) that a statement was refused.
  KrHook<void(uint32_t category, uint16_t line, uint16_t column)> addSecurityError;
  KrHook<void()> clearExecErrors;
  // A variable of the name (none for null), its value (null empties it) and
  // its end. Setting or destroying none does nothing.
  KrHook<bool(__KrName *name, KrVariable *&r_variable)> createVariable;
  KrHook<bool(KrVariable *variable, __KrValue *value)> setVariable;
  KrHook<void(KrVariable *variable)> destroyVariable;
  // The global of the name, made when missing; and the end of every global.
  KrHook<bool(__KrName *name, KrVariable *&r_variable)> ensureGlobal;
  // Makes the variable the message box: its changes update the message box
  // (without a user interface, standard output). None is left alone.
  KrHook<void(KrVariable *variable)> markMessageBox;
  KrHook<void()> destroyGlobals;
  // The debugger's hooks, installed at open and removed at shutdown.
  KrHook<bool()> openDebugger;
  KrHook<void()> closeDebugger;
};
KR_HOOK_TABLE_MEMBERS(KrScriptServices, "createErrorLists", "deleteErrorLists", "addExecError", "addSecurityError",
                                        "clearExecErrors", "createVariable", "setVariable", "destroyVariable",
                                        "ensureGlobal", "markMessageBox", "destroyGlobals", "openDebugger",
                                        "closeDebugger");

extern KrScriptServices KrTheScriptServices;

// The global of the name, made when missing, given the value.
inline bool KrScriptServicesSetGlobal(__KrName *name, __KrValue *value) {
  KrVariable *variable;
  return KrTheScriptServices.ensureGlobal(name, variable) && KrTheScriptServices.setVariable(variable, value);
}
// The answers without a script core: no error is recorded and every variable
// is none (null).
extern const KrScriptServices kKrNoScriptServices;
