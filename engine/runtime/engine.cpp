// The start-up services of components still to come, answering as an engine
// without them does.
#include "engine/runtime/engine.h"

#include "foundation/locale.h"

void KrFontsInitialize() {}
void KrStackFileFontTableInitialize() {}
bool KrEngineOpenCommandLineStack(__KrString *) { return false; }

bool KrSystemLocaleCreate(KrLocale *&r_locale) {
  r_locale = KrLocaleRetain(kKrDefaultLocale);
  return true;
}
