// The one list of what the plain engine installs: each layer's hook tables
// and services, filled in by the layers above it, and the plain answers for
// what a platform layer or a build flavour would give. A table or slot this
// list leaves empty is named by the wiring check.
#include "engine/plain/plain-engine.h"

#include "engine/exec/dates.h"
#include "engine/exec/dialogs.h"
#include "engine/exec/fonts-system.h"
#include "engine/exec/multimedia.h"
#include "engine/nodes/engine-wiring.h"
#include "engine/objects/audio-clip.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/external-handlers.h"
#include "engine/objects/object.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/player.h"
#include "engine/render/printer.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/system-interface.h"
#include "engine/runtime/system.h"
#include "engine/runtime/theme.h"
#include "graphics/text.h"

// What only a platform layer or a build flavour would give: the plain
// build's answers, no text engine, native theme (nor theme colours and
// fonts), printer (nor one for a document format), system object, user
// locale, font charsets, native views, external libraries, audio device,
// players, sound recorder, choosers, screen or other running instance to
// take a relaunch over. Drag and drop stays the engine's own: the drag board
// is kept inside the program and no drag starts from a window.
void KrPlainEngineInstallPlatform() {
  KrTheScreen = KrHeadlessScreenGet();
  KrTheModeHooks = KrObjectsPlainModeHooks();
  KrThePlatformThemeCreate = KrThemeCreateNone;
  KrThePlatformPrinterCreate = KrPrinterCreateNone;
  KrThePlatformScreenCreate = KrScreenCreatePlain;
  KrTheCustomPrinterFactory = KrNoCustomPrinters;
  KrTheSystem = KrSystemNone();
  KrTheSystemInterfaceFactory = KrSystemInterfaceCreateNone;
  KrSystemUserLocaleIdHook = KrSystemNoUserLocaleId;
  KrDatesReadPlatformLocaleHook = KrDatesReadNoPlatformLocale;
  KrTextFontCharsetHook = KrTextFontCharsetNone;
  KrTheTextPlatform = KrGTextNoPlatform();
  KrTheThemeHooks = KrObjectsThemeHooksNone();
  KrTheObjectModelHooks = KrObjectsNoNativeLayers();
  KrTheExternalHooks = KrObjectsNoExternals();
  KrTheAudioOutput = KrObjectsNoAudioOutput();
  KrThePlatformPlayerFactory = KrObjectsNoPlatformPlayers();
  KrTheRecorderPlatform = KrMultimediaNoRecorder();
  KrInterfaceInstallNoSystemChoosers();
  KrTheDispatchHooks.handle_relaunch = KrDispatchNoRelaunchHandOver;
}

void KrPlainEngineInstall() {
  KrEngineInstallLayers();
  KrPlainEngineInstallPlatform();
}
