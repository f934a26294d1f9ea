// The installer build's portable hooks.
#include "engine/installer/mode.h"

#include "engine/runtime/engine-globals.h"
#include "engine/script/variable.h"
#include "foundation/string.h"

void KrModePreStartup() {}

void KrModeGetStartupErrorMessage(__KrString *&r_title, __KrString *&r_text) {
  r_title = KrValueRetain(KrSTR("Initialization Error"));
  // What failed (the project loader, for one) has put its reason into the
  // result, when start-up got as far as making it.
  __KrValue *reason = Krresult != nullptr ? Krresult->getExecValue().valueref : nullptr;
  bool is_text = reason != nullptr && Krresult->getExecValue().type <= kKrExecValueTypeNumber &&
                 KrValueGetTypeCode(reason) == kKrValueTypeCodeString;
  r_text = KrValueRetain(is_text ? static_cast<__KrString *>(reason) : KrSTR("unknown reason"));
}

bool KrModeArrayStreamFlag() { return false; }
bool KrModeGetArrayStreamState() { return false; }
void KrModeSetArrayStreamState(bool) {}
