// The one list of what the installer program installs before the engine
// starts: each layer's hook tables and services, filled in by the layers
// above it, the installer build and the Windows platform layer. A table or
// slot this list leaves empty is named by the start-up check.
#include "engine/installer/program/installer-wiring.h"

#include "engine/exec/dates.h"
#include "engine/exec/fonts-system.h"
#include "engine/exec/multimedia.h"
#include "engine/exec/net-hosts.h"
#include "engine/exec/interface-services.h"
#include "engine/exec/net-sockets.h"
#include "engine/exec/security-tls.h"
#include "engine/installer/image-section.h"
#include "engine/installer/installer-commands.h"
#include "engine/installer/mode.h"
#include "engine/installer/probe-commands-win32.h"
#include "engine/installer/project.h"
#include "engine/nodes/nodes.h"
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
#include "engine/runtime/program-services.h"
#include "engine/runtime/tooltip.h"
#include "engine/script/runtime-services.h"
#include "engine/script/statement-nodes.h"
#include "engine/win32/custom-printer-win32.h"
#include "engine/win32/elevation-helper.h"
#include "engine/win32/native-theme.h"
#include "engine/win32/printer-win32.h"
#include "engine/win32/system-interface-win32.h"

void KrInstallerProgramInstall() {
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
  KrNetworkInstallWin32();
  KrSocketsInstall();
  KrSocketsInstallWin32();
  KrTextInstallWin32();
  KrDatesInstallWin32();
  KrLocaleInstallWin32();
  KrMultimediaInstallWin32();
  KrSecurityInstallWin32();
  KrModeInstall();
  KrModeInstallConsole();
  KrProbeServicesInstall();
  KrInstallerCommandsInstall(KrImageFindSection);
  KrProjectInstallWin32();
  KrTheElevationHelperMain = KrElevationHelperMain;
  KrTheSystemInterfaceFactory = KrSystemInterfaceCreate;
  KrThePlatformThemeCreate = KrWin32ThemeCreate;
  KrThePlatformPrinterCreate = KrWin32PrinterCreate;
  KrCustomPrinterInstall();
}
