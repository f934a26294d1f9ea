// What the runtime needs of the script core: the error lists, the variables
// that start-up and open make (the results, "msg", "each", "$n" and the
// environment's "$name" globals) and the debugger's hooks. The script core
// installs its answers at start-up; until then no error is recorded and every
// variable is none (null), so the runtime also runs without a script core.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

class KrVariable;

struct KrScriptServices {
  // The parse and execution error lists, made and deleted together.
  bool (*createErrorLists)();
  void (*deleteErrorLists)();
  // Records an execution error at a position, and empties the list.
  void (*addExecError)(uint16_t error, uint16_t line, uint16_t column);
  // Records the execution error of a secure-mode category (one bit of
  // KrSecurityCategory) that a statement was refused.
  void (*addSecurityError)(uint32_t category, uint16_t line, uint16_t column);
  void (*clearExecErrors)();
  // A variable of the name (none for null), its value (null empties it) and
  // its end. Setting or destroying none does nothing.
  bool (*createVariable)(__KrName *name, KrVariable *&r_variable);
  bool (*setVariable)(KrVariable *variable, __KrValue *value);
  void (*destroyVariable)(KrVariable *variable);
  // The global of the name, made when missing; and the end of every global.
  bool (*ensureGlobal)(__KrName *name, KrVariable *&r_variable);
  // Makes the variable the message box: its changes update the message box
  // (without a user interface, standard output). None is left alone.
  void (*markMessageBox)(KrVariable *variable);
  void (*destroyGlobals)();
  // The debugger's hooks, installed at open and removed at shutdown.
  bool (*openDebugger)();
  void (*closeDebugger)();
};

extern KrScriptServices KrTheScriptServices;

// The global of the name, made when missing, given the value.
inline bool KrScriptServicesSetGlobal(__KrName *name, __KrValue *value) {
  KrVariable *variable;
  return KrTheScriptServices.ensureGlobal(name, variable) && KrTheScriptServices.setVariable(variable, value);
}
// The answers without a script core.
extern const KrScriptServices kKrNoScriptServices;
