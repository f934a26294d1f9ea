// The legacy global properties: settings kept for older stacks, and fixed
// answers whose setting does nothing.
#include "engine/exec/system-operations.h"

#include "engine/objects/group.h"
#include "engine/objects/stack-list.h"
#include "engine/runtime/engine-globals.h"
#include "foundation/error.h"

// Holds the values of some legacy settings and answers others with constants. The setters either
// ignore their value or force a fixed one, so older scripts can set these properties without an
// error. Text answers are retained, and the caller releases them.
int32_t KrQivRuntimeBehaviour = 0;
uint8_t KrScreenNoPixmaps = 0;
uint8_t KrScreenVcSharedMemory = 0;
uint8_t KrLockColormap = 0;
__KrString *KrVcPlayer = nullptr;

void KrEngineGetBufferMode(KrExecContext &, __KrString *&r_value) { r_value = KrValueRetain(KrSTR("millions")); }

void KrEngineGetColormap(KrExecContext &, __KrString *&r_value) { r_value = KrValueRetain(KrSTR("fixed")); }

void KrEngineGetMultiEffect(KrExecContext &, bool &r_value) { r_value = false; }

void KrEngineGetEditMenus(KrExecContext &, bool &r_value) { r_value = true; }

void KrEngineGetMenubar(KrExecContext &, __KrString *&r_value) {
  KrGroup *menubar = KrTheStackListHooks.get_menubar_group();
  if (menubar != nullptr && menubar->formatName(kKrNameFormLongName, 0, r_value)) return;
  // Reached without a menu bar group or when its name could not be made; the reset drops the error
  // of that second case, so the getter still answers empty.
  KrErrorReset();
  r_value = KrValueRetain(kKrEmptyString);
}

void KrEngineGetEmptyText(KrExecContext &, __KrString *&r_value) { r_value = KrValueRetain(kKrEmptyString); }

void KrEngineSetIgnoredText(KrExecContext &, __KrString *) {}

void KrEngineSetIgnoredBoolean(KrExecContext &, bool) {}

void KrEngineGetUserModify(KrExecContext &, bool &r_value) { r_value = KrUserModify != 0; }

// The value is ignored: setting false also makes the getter answer true.
void KrEngineSetUserModify(KrExecContext &, bool) { KrUserModify = 1; }
