// The start-up services of components still to come, answering as an engine
// without them does.
#include "engine/runtime/engine.h"

#include "foundation/error.h"
#include "foundation/locale.h"

void KrStackFileFontTableInitialize() {}
bool KrEngineOpenCommandLineStack(__KrString *) { return false; }

KrHook<bool(uint32_t &r_id)> KrSystemUserLocaleIdHook;
KR_WIRING_SLOT(KrSystemUserLocaleIdHook);

bool KrSystemNoUserLocaleId(uint32_t &) { return false; }

bool KrSystemLocaleCreate(KrLocale *&r_locale) {
  uint32_t id;
  if (KrSystemUserLocaleIdHook(id)) {
    if (KrLocaleCreateWithWindowsLocaleId(id, r_locale)) return true;
    KrErrorReset();
  }
  r_locale = KrLocaleRetain(kKrDefaultLocale);
  return true;
}
