// The global variables: one list, searched caselessly, to which a global is
// added the first time its name is used. A "$" name reads its environment
// variable when it is made.
#include "engine/runtime/system.h"
#include "engine/script/variable.h"

KrVariable *KrGlobalVariables = nullptr;

namespace {

// Starts a "$" global with the environment's value when the variable exists.
bool BindToEnvironment(KrVariable *variable) {
  __KrString *text = KrNameGetString(variable->name);
  KrAutoValue<__KrString> rest;
  if (!KrStringCopySubstring(text, KrRange{1, KrStringGetLength(text) - 1}, rest.out())) return false;
  variable->flags.environment = 1;
  KrAutoValue<__KrString> environment_value;
  if (!KrTheSystem->getEnvironmentVariable(*rest, environment_value.out())) return true;
  return variable->setValue(*environment_value);
}

}  // namespace

KrVariable *KrVariableFindGlobal(__KrName *name) {
  for (KrVariable *variable = KrGlobalVariables; variable != nullptr; variable = variable->next) {
    if (KrNameIsEqualToCaseless(variable->name, name)) return variable;
  }
  return nullptr;
}

bool KrVariableEnsureGlobal(__KrName *name, KrVariable *&r_variable) {
  KrVariable *variable = KrVariableFindGlobal(name);
  if (variable == nullptr) {
    if (!KrVariableCreateWithName(name, variable)) return false;
    __KrString *text = KrNameGetString(name);
    if (KrStringGetLength(text) > 0 && KrStringGetCharAtIndex(text, 0) == u'$' && !BindToEnvironment(variable)) {
      KrVariableDestroy(variable);
      return false;
    }
    variable->flags.global = 1;
    variable->next = KrGlobalVariables;
    KrGlobalVariables = variable;
  }
  r_variable = variable;
  return true;
}

void KrVariableDestroyGlobals() {
  while (KrGlobalVariables != nullptr) {
    KrVariable *variable = KrGlobalVariables;
    KrGlobalVariables = variable->next;
    KrVariableDestroy(variable);
  }
}
