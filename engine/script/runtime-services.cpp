// The script core behind the runtime's script services: its error lists,
// variables and debugger hooks.
#include "engine/script/runtime-services.h"

#include <cassert>

#include "engine/runtime/script-services.h"
#include "engine/runtime/secure-mode.h"
#include "engine/script/debug.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/variable.h"

namespace {

void AddExecError(uint16_t error, uint16_t line, uint16_t column) {
  // While no error list exists the error is dropped silently, so callers may report at any time.
  if (KrExecErrors != nullptr) KrExecErrors->add(error, line, column);
}

// The error of each category a statement can be refused for.
void AddSecurityError(uint32_t category, uint16_t line, uint16_t column) {
  struct Row {
    uint32_t category;
    KrExecError error;
  };
  static constexpr Row kRows[] = {
      {kKrSecurityDisk, kKrExecErrorSecureDisk},
      {kKrSecurityNetwork, kKrExecErrorSecureNetwork},
      {kKrSecurityProcess, kKrExecErrorSecureProcess},
      {kKrSecurityPrinting, kKrExecErrorSecurePrinting},
      {kKrSecurityPrivacy, kKrExecErrorSecurePrivacy},
      {kKrSecurityApplescript, kKrExecErrorSecureAppleScript},
      {kKrSecurityDoAlternate, kKrExecErrorSecureDoAlternate},
  };
  // Categories are compared whole, not as bits of a mask, and the first match ends the search.
  for (const Row &row : kRows)
    if (row.category == category) return AddExecError(row.error, line, column);
  // A new category needs a row above: without one a debug build stops here, and a build with
  // NDEBUG returns with no error recorded.
  assert(!"a secure-mode category without an error");
}

void ClearExecErrors() {
  if (KrExecErrors != nullptr) KrExecErrors->clear();
}

bool CreateVariable(__KrName *name, KrVariable *&r_variable) {
  return name == nullptr ? KrVariableCreate(r_variable) : KrVariableCreateWithName(name, r_variable);
}

bool SetVariable(KrVariable *variable, __KrValue *value) {
  // A missing variable counts as success, so false can only come from setValue.
  if (variable == nullptr) return true;
  // A null value is never passed to setValue; it clears the variable instead.
  if (value != nullptr) return variable->setValue(value);
  variable->clear();
  return true;
}

void MarkMessageBox(KrVariable *variable) {
  if (variable != nullptr) variable->flags.messageBox = 1;
}

}  // namespace

// The assignment replaces the whole service table, so it has to run before the runtime calls
// through any of these hooks. C++ requires the designators to follow the declaration order of the
// struct's members, and a hook left out of the list does not keep its earlier value.
void KrScriptInstallRuntimeServices() {
  KrTheScriptServices = {
      .createErrorLists = KrErrorListsCreate,
      .deleteErrorLists = KrErrorListsDelete,
      .addExecError = AddExecError,
      .addSecurityError = AddSecurityError,
      .clearExecErrors = ClearExecErrors,
      .createVariable = CreateVariable,
      .setVariable = SetVariable,
      .destroyVariable = KrVariableDestroy,
      .ensureGlobal = KrVariableEnsureGlobal,
      .markMessageBox = MarkMessageBox,
      .destroyGlobals = KrVariableDestroyGlobals,
      .openDebugger = KrDebugInitialize,
      .closeDebugger = KrDebugFinalize,
  };
}
