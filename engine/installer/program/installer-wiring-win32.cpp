// The one list of what the installer program installs before the engine
// starts: each layer's hook tables and services, filled in by the layers
// above it, the installer build and the Windows platform layer. A table or
// slot this list leaves empty is named by the start-up check.
#include "engine/installer/program/installer-wiring.h"

#include "engine/exec/clipboard.h"
#include "engine/exec/dates.h"
#include "engine/exec/dialogs.h"
#include "engine/exec/drag-board.h"
#include "engine/exec/fonts-system.h"
#include "engine/exec/multimedia.h"
#include "engine/exec/net-hosts.h"
#include "engine/exec/net-sockets.h"
#include "engine/exec/security-tls.h"
#include "engine/installer/image-section.h"
#include "engine/installer/installer-commands.h"
#include "engine/installer/mode.h"
#include "engine/installer/probe-commands-win32.h"
#include "engine/installer/project.h"
#include "engine/nodes/engine-wiring.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/external-handlers.h"
#include "engine/objects/object.h"
#include "engine/objects/tooltip-stack.h"
#include "engine/render/printer.h"
#include "engine/render/visual-effects.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/program-services.h"
#include "engine/runtime/system.h"
#include "engine/win32/common-dialogs-win32.h"
#include "engine/win32/custom-printer-win32.h"
#include "engine/win32/elevation-helper.h"
#include "engine/win32/native-layer-win32.h"
#include "engine/win32/native-theme.h"
#include "engine/win32/printer-win32.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/system-look.h"
#include "engine/win32/platform-fonts.h"
#include "graphics/text-directwrite.h"
#include "script/registry.h"

namespace {

// The answer and ask commands' choosers: the system's file, folder and
// colour dialogs. A cancel, or a dialog that failed, leaves no paths.
void ChooseFile(__KrString *title, __KrString *prompt, __KrString *filter, __KrString *const *types,
                uint32_t type_count, __KrString *initial, uint32_t options, __KrString *&r_paths,
                __KrString *&r_type) {
  __KrString *second = nullptr;
  if ((options & kKrSystemDialogFolder) != 0)
    KrWin32AnswerFolder(title, prompt, initial, options, r_paths, second);
  else if (filter != nullptr || type_count == 0)
    KrWin32AnswerFile(title, prompt, filter, initial, options, r_paths, second);
  else
    KrWin32AnswerFileWithTypes(title, prompt, types, type_count, initial, options, r_paths, second);
  r_type = nullptr;
  if (r_paths != nullptr)
    r_type = second;
  else if (second != nullptr)
    KrValueRelease(second);
}

void InstallWin32Choosers() {
  static_assert(kKrWin32CustomColorCount == kKrCustomColorCount);
  static_assert(uint32_t(kKrWin32DialogSave) == kKrSystemDialogSave &&
                uint32_t(kKrWin32DialogSeveral) == kKrSystemDialogSeveralFiles &&
                uint32_t(kKrWin32DialogFolder) == kKrSystemDialogFolder);
  KrTheSystemDialogs.has_chooser = [](KrSystemChooser) { return true; };
  KrTheSystemDialogs.choose_file = ChooseFile;
  KrTheSystemDialogs.choose_color = [](__KrString *, KrColor initial, KrColor &r_color) {
    bool chosen = false;
    KrWin32AnswerColor(initial, chosen, r_color);
    return chosen;
  };
  KrTheSystemDialogs.get_custom_colors = [](KrColor r_colors[kKrCustomColorCount]) {
    uint32_t count;
    KrWin32GetCustomColors(r_colors, count);
  };
  KrTheSystemDialogs.set_custom_colors = KrWin32SetCustomColors;
}

}  // namespace

void KrInstallerProgramInstall() {
  KrEngineInstallLayers();
  // Copy, cut and paste reach the Windows clipboard, and drags the
  // system's drag and drop.
  KrClipboardInstallWin32();
  KrDragBoardInstallWin32();
  // The controls' tips show in the tooltip window.
  KrObjectsInstallTooltipStack();
  KrNetworkInstallWin32();
  KrSocketsInstallWin32();
  KrTextInstallWin32();
  KrDatesInstallWin32();
  KrLocaleInstallWin32();
  KrMultimediaInstallWin32();
  KrTheRecorderPlatform = {KrPlatformStartRecording,   KrPlatformStopRecording,  KrPlatformPauseRecording,
                           KrPlatformResumeRecording,  KrPlatformGetRecordLoudness, KrPlatformListRecordFormats,
                           KrPlatformListRecordCompressionTypes, KrPlatformAnswerEffect, KrPlatformAnswerRecord};
  KrSecurityInstallWin32();
  KrModeInstall();
  KrModeInstallConsole();
  KrProbeServicesInstall();
  KrInstallerCommandsInstall(KrImageFindSection);
  KrProjectInstallWin32();
  KrTheElevationHelperMain = KrElevationHelperMain;
  // The engine's own system object until start-up makes the platform's.
  KrTheSystem = KrSystemNone();
  KrTheSystemInterfaceFactory = KrSystemInterfaceCreate;
  // Text is drawn, measured and its fonts listed through DirectWrite, in
  // the GDI fonts of the Windows font list.
  KrTheTextPlatform = KrGTextDirectWritePlatform();
  KrThePlatformFontTableHooks = KrWin32PlatformFonts();
  KrThePlatformThemeCreate = KrWin32ThemeCreate;
  KrTheDrawingServices.draw_theme_part = KrWin32ThemeDrawMark;
  KrThePlatformPrinterCreate = KrWin32PrinterCreate;
  KrCustomPrinterInstall();
  // The Windows screen with a user interface; until the engine opens, and
  // without one, the headless screen. Visual effects draw on its windows.
  KrThePlatformScreenCreate = KrScreenCreatePlatform;
  KrTheScreen = KrHeadlessScreenGet();
  KrTheStackWindowUpdateHooks = KrWin32StackWindowUpdateHooks();
  KrSecurityAddEventEntropy = KrSecurityNoEventEntropy;
  // Objects take their theme colours and fonts from the system's look.
  KrTheThemeHooks = KrWin32ThemeHooks();
  // Objects' native views live in container windows inside stack windows.
  KrTheObjectModelHooks = KrWin32NativeLayers();
  // What the Windows layer does not give yet: external libraries.
  KrTheExternalHooks = KrObjectsNoExternals();
  // answer file, ask file, answer folder and answer color show the system's
  // dialogs while the file and colour selector settings are on.
  InstallWin32Choosers();
  // Extension virtual machine: the built-in modules it reads as it starts.
  KrScriptRegisterBuiltinModules();
}
