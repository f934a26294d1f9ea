// The installer build's portable hooks.
#include "engine/installer/mode.h"

void KrModePreStartup() {}

void KrModeGetStartupErrorMessage(__KrString *&r_title, __KrString *&r_text) {
  // The engine's result variable does not exist before engine start-up has
  // made it, which is when a start-up failure is reported.
  r_title = KrValueRetain(KrSTR("Initialization Error"));
  r_text = KrValueRetain(KrSTR("unknown reason"));
}
