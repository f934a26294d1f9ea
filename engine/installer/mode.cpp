// The installer build's portable hooks.
#include "engine/installer/mode.h"

#include "engine/installer/mode-private.h"
#include "engine/installer/payload-commands.h"
#include "engine/installer/project.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/program.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/variable.h"
#include "foundation/string.h"

namespace {

void GetStartupErrorMessage(__KrString *&r_title, __KrString *&r_text) {
  r_title = KrValueRetain(KrSTR("Initialization Error"));
  // What failed (the project loader, for one) has put its reason into the
  // result, when start-up got as far as making it; before that, start-up
  // keeps its own (a bad option's message). An empty text says nothing: a
  // capsule the reader could not decode leaves the result as start-up
  // cleared it.
  __KrValue *reason = Krresult != nullptr ? Krresult->getExecValue().valueref : nullptr;
  bool is_text = reason != nullptr && Krresult->getExecValue().type <= kKrExecValueTypeNumber &&
                 KrValueGetTypeCode(reason) == kKrValueTypeCodeString &&
                 !KrStringIsEmpty(static_cast<__KrString *>(reason));
  if (is_text)
    r_text = KrValueRetain(static_cast<__KrString *>(reason));
  else if (KrStartupFailureReason != nullptr)
    r_text = KrValueRetain(KrStartupFailureReason);
  else
    r_text = KrValueRetain(KrSTR("unknown reason"));
}

// The environment function's answer.
void GetEnvironment(__KrString *&r_environment) {
  r_environment = KrValueRetain(KrNoUserInterface != 0 ? KrSTR("installer command line") : KrSTR("installer"));
}

// The installer keeps its resources beside its executable: the folder the
// system names "resources"; none before the platform's system is set up,
// or when it cannot say.
bool GetResourcesFolder(__KrString *&r_path) {
  __KrString *path;
  KrSystemGetResourcesFolder(true, path);
  if (KrStringIsEmpty(path)) {
    KrValueRelease(path);
    return false;
  }
  r_path = path;
  return true;
}

// The installer runs no other scripting language through do.
bool DoAsUnsupported(KrExecContext &context) {
  context.throwError(kKrExecErrorDoAsUnsupported);
  return false;
}

}  // namespace

// At shutdown the payload's staging folder goes. Every other answer is the
// plain engine's: windows on the local display reached through the screen,
// nothing to prepare before start-up, $0, the command arguments and the
// environment globals kept, no stacks opened from the command line, no
// array-stream state, no command or function nodes beyond the engine's, no
// krEncrypt, no restricted name let through, no window events fed to the
// random generator and no answers for dialogs.
void KrModeInstall() {
  KrModeHooks hooks = KrObjectsPlainModeHooks();
  hooks.getStartupErrorMessage = GetStartupErrorMessage;
  hooks.loadProject = KrProjectLoad;
  hooks.getEnvironment = GetEnvironment;
  hooks.getResourcesFolder = GetResourcesFolder;
  hooks.doAsUnsupported = DoAsUnsupported;
  hooks.finalize = KrPayloadStateFinalize;
  KrModeInstallStackAnswers(hooks);
  KrTheModeHooks = hooks;
}
