// The one list of what the plain engine installs: each layer's hook tables
// and services, filled in by the layers above it, and the plain answers for
// what a platform layer or a build flavour would give. A table or slot this
// list leaves empty is named by the wiring check.
#include "engine/plain/plain-engine.h"

#include "engine/exec/dates.h"
#include "engine/exec/fonts-system.h"
#include "engine/nodes/engine-wiring.h"
#include "engine/objects/external-handlers.h"
#include "engine/objects/object.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/render/printer.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/system-interface.h"
#include "engine/runtime/theme.h"

// What only a platform layer or a build flavour would give: the plain
// build's answers, no native theme (nor theme colours and fonts), printer
// (nor one for a document format), system object, user locale, font
// charsets, native views or external libraries.
void KrPlainEngineInstallPlatform() {
  KrTheModeHooks = KrObjectsPlainModeHooks();
  KrThePlatformThemeCreate = KrThemeCreateNone;
  KrThePlatformPrinterCreate = KrPrinterCreateNone;
  KrTheCustomPrinterFactory = KrNoCustomPrinters;
  KrTheSystemInterfaceFactory = KrSystemInterfaceCreateNone;
  KrSystemUserLocaleIdHook = KrSystemNoUserLocaleId;
  KrDatesReadPlatformLocaleHook = KrDatesReadNoPlatformLocale;
  KrTextFontCharsetHook = KrTextFontCharsetNone;
  KrTheThemeHooks = KrObjectsThemeHooksNone();
  KrTheObjectModelHooks = KrObjectsNoNativeLayers();
  KrTheExternalHooks = KrObjectsNoExternals();
}

void KrPlainEngineInstall() {
  KrEngineInstallLayers();
  KrPlainEngineInstallPlatform();
}
