// The one list of what the plain engine installs: each layer's hook tables
// and services, filled in by the layers above it, and the plain answers for
// what a platform layer or a build flavour would give. A table or slot this
// list leaves empty is named by the wiring check.
#include "engine/plain/plain-engine.h"

#include "engine/exec/dates.h"
#include "engine/exec/fonts-system.h"
#include "engine/exec/interface-services.h"
#include "engine/exec/net-sockets.h"
#include "engine/nodes/nodes.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/runtime-services.h"
#include "engine/objects/script-services.h"
#include "engine/render/card-drawing.h"
#include "engine/render/control-drawing.h"
#include "engine/render/layer-redraw.h"
#include "engine/render/object-drawing.h"
#include "engine/render/object-snapshot-drawing.h"
#include "engine/render/printer.h"
#include "engine/render/screen-lock.h"
#include "engine/render/stack-drawing.h"
#include "engine/render/stack-view-hooks.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/system-interface.h"
#include "engine/runtime/theme.h"
#include "engine/runtime/tooltip.h"
#include "engine/script/runtime-services.h"
#include "engine/script/statement-nodes.h"

// What only a platform layer or a build flavour would give: the plain
// build's answers, no native theme, printer, system object, user locale or
// font charsets.
void KrPlainEngineInstallPlatform() {
  KrTheModeHooks = KrObjectsPlainModeHooks();
  KrThePlatformThemeCreate = KrThemeCreateNone;
  KrThePlatformPrinterCreate = KrPrinterCreateNone;
  KrTheSystemInterfaceFactory = KrSystemInterfaceCreateNone;
  KrSystemUserLocaleIdHook = KrSystemNoUserLocaleId;
  KrDatesReadPlatformLocaleHook = KrDatesReadNoPlatformLocale;
  KrTextFontCharsetHook = KrTextFontCharsetNone;
}

void KrPlainEngineInstall() {
  KrScriptInstallRuntimeServices();
  KrObjectsInstallRuntimeServices();
  KrObjectsInstallLibraryMappings();
  KrObjectsInstallDefaultStackFile();
  KrObjectsInstallScriptServices();
  KrInterfaceInstallServices();
  KrTheTooltip = KrTooltipNone();
  KrRenderInstallObjectDrawing();
  KrRenderInstallControlDrawing();
  KrRenderInstallCardDrawing();
  KrRenderInstallStackDrawing();
  KrRenderInstallStackView();
  KrRenderInstallLayerRedraw();
  KrRenderInstallScreenLock();
  KrRenderInstallObjectSnapshots();
  KrRenderInstallPrinter();
  KrNodesInstall();
  // No library of handlers is loaded: extension modules are not read yet.
  KrTheHandlerProviders = kKrNoHandlerProviders;
  KrSocketsInstall();
  KrPlainEngineInstallPlatform();
}
