// The start-up services of components still to come, answering as an engine
// without them does.
#include "engine/runtime/engine.h"

#include "foundation/error.h"
#include "foundation/locale.h"

void KrFontsInitialize() {}
void KrStackFileFontTableInitialize() {}
bool KrEngineOpenCommandLineStack(__KrString *) { return false; }

uint32_t (*KrSystemUserLocaleIdHook)() = nullptr;

bool KrSystemLocaleCreate(KrLocale *&r_locale) {
  if (KrSystemUserLocaleIdHook != nullptr) {
    if (KrLocaleCreateWithWindowsLocaleId(KrSystemUserLocaleIdHook(), r_locale)) return true;
    KrErrorReset();
  }
  r_locale = KrLocaleRetain(kKrDefaultLocale);
  return true;
}
