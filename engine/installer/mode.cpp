// The installer build's portable hooks.
#include "engine/installer/mode.h"

#include "engine/installer/project.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/script/variable.h"
#include "foundation/string.h"

namespace {

void GetStartupErrorMessage(__KrString *&r_title, __KrString *&r_text) {
  r_title = KrValueRetain(KrSTR("Initialization Error"));
  // What failed (the project loader, for one) has put its reason into the
  // result, when start-up got as far as making it; before that, start-up
  // keeps its own (a bad option's message).
  __KrValue *reason = Krresult != nullptr ? Krresult->getExecValue().valueref : nullptr;
  bool is_text = reason != nullptr && Krresult->getExecValue().type <= kKrExecValueTypeNumber &&
                 KrValueGetTypeCode(reason) == kKrValueTypeCodeString;
  if (is_text)
    r_text = KrValueRetain(static_cast<__KrString *>(reason));
  else if (KrStartupFailureReason != nullptr)
    r_text = KrValueRetain(KrStartupFailureReason);
  else
    r_text = KrValueRetain(KrSTR("unknown reason"));
}

}  // namespace

// Every other answer is the plain engine's: nothing to prepare before
// start-up, $0, the command arguments and the environment globals kept, no
// stacks opened from the command line, no array-stream state, and no
// command or function nodes beyond the engine's.
void KrModeInstall() {
  KrTheModeHooks.getStartupErrorMessage = GetStartupErrorMessage;
  KrTheModeHooks.loadProject = KrProjectLoad;
}
