// The global variables: one list, searched caselessly, to which a global is
// added the first time its name is used. A "$" name reads its environment
// variable when it is made.
#include <cstring>

#include "engine/runtime/system.h"
#include "engine/script/variable-private.h"

KrVariable *KrGlobalVariables = nullptr;

namespace {

bool StartsWithDollar(__KrString *text) {
  return KrStringGetLength(text) > 0 && KrStringGetCharAtIndex(text, 0) == u'$';
}

bool CopyRestOfName(KrVariable *variable, __KrString *&r_rest) {
  __KrString *text = KrNameGetString(variable->name);
  return KrStringCopySubstring(text, KrRange{1, KrStringGetLength(text) - 1}, r_rest);
}

// "$0", "$1" ... and "$#" are the script's arguments, not the environment's.
bool ReachesEnvironment(KrVariable *variable) {
  if (!variable->flags.environment) return false;
  __KrString *text = KrNameGetString(variable->name);
  if (KrStringGetLength(text) < 2) return true;
  char16_t second = KrStringGetCharAtIndex(text, 1);
  return !((second >= u'0' && second <= u'9') || second == u'#');
}

// Starts a "$" global with the environment's value when the variable exists.
bool BindToEnvironment(KrVariable *variable) {
  variable->flags.environment = 1;
  if (!ReachesEnvironment(variable)) return true;
  KrAutoValue<__KrString> rest;
  if (!CopyRestOfName(variable, rest.out())) return false;
  KrAutoValue<__KrString> environment_value;
  // Unset, or no platform system object yet: the global stays empty.
  if (!KrTheSystem->getEnvironmentVariable(*rest, environment_value.out())) return true;
  return variable->setValue(*environment_value);
}

}  // namespace

__KrString *KrVariableCopyEnvironmentName(KrVariable *variable) {
  __KrString *rest;
  if (!ReachesEnvironment(variable)) return nullptr;
  if (!CopyRestOfName(variable, rest)) {
    KrErrorReset();
    return nullptr;
  }
  return rest;
}

KrVariable *KrVariableFindGlobal(__KrName *name) {
  for (KrVariable *variable = KrGlobalVariables; variable != nullptr; variable = variable->next) {
    if (KrNameIsEqualToCaseless(variable->name, name)) return variable;
  }
  return nullptr;
}

KrVariable *KrVariableFindGlobalByCString(const char *name) {
  KrAutoValue<__KrString> text;
  if (!KrStringCreateWithNativeChars(name, static_cast<uint32_t>(std::strlen(name)), text.out())) {
    KrErrorReset();
    return nullptr;
  }
  __KrName *known = KrNameLookupCaseless(*text);
  return known != nullptr ? KrVariableFindGlobal(known) : nullptr;
}

bool KrVariableEnsureGlobal(__KrName *name, KrVariable *&r_variable) {
  KrVariable *variable = KrVariableFindGlobal(name);
  if (variable == nullptr) {
    if (!KrVariableCreateWithName(name, variable)) return false;
    if (StartsWithDollar(KrNameGetString(name)) && !BindToEnvironment(variable)) {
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
