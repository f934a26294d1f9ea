// Stand-ins for what the layers above the runtime install, for tests that
// run the runtime without them: no script core, no objects or interface
// behind them, the plain build's answers (no object maker among them), no
// printer, tooltip, sockets, native theme or user locale, no library
// mappings or default stack file, no domain state to let go of and nothing
// for shutdown to close. A test puts its own entries in afterwards.
#pragma once

#include <cmath>

#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine-shutdown.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/exec-status.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/net-sockets-hooks.h"
#include "engine/runtime/object-services.h"
#include "engine/runtime/path.h"
#include "engine/runtime/printer-hooks.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/system.h"
#include "engine/runtime/theme.h"
#include "engine/runtime/tooltip.h"
#include "graphics/text.h"

// An object model with no objects in it: nothing is found, named or sent to,
// and no parameter record can be made.
class KrNoObjectModel : public KrObjectServices {
 public:
  KrObjectProxy *retainProxy(KrObject *) override { return nullptr; }
  void releaseProxy(KrObjectProxy *) override {}
  KrObject *getObject(KrObjectProxy *) override { return nullptr; }
  uint32_t getType(KrObject *) override { return 0; }
  bool getLongName(KrObject *, __KrString *&) override { return false; }
  void getRectangle(KrObject *, int16_t &r_x, int16_t &r_y, uint16_t &r_width, uint16_t &r_height) override {
    r_x = r_y = 0;
    r_width = r_height = 0;
  }
  void setRectangle(KrObject *, int16_t, int16_t, uint16_t, uint16_t) override {}
  void setControlRectangle(KrObject *, int16_t, int16_t, uint16_t, uint16_t) override {}
  void timer(KrObject *, __KrName *, KrParameter *) override {}
  int32_t message(KrObject *, __KrName *) override { return kKrExecStatusNotHandled; }
  int32_t messageWithString(KrObject *, __KrName *, __KrString *) override { return kKrExecStatusNotHandled; }
  KrObject *getDefaultCard() override { return nullptr; }
  bool hasOpenStacks() override { return false; }
  KrObject *getMouseStack() override { return nullptr; }
  void setMouseStack(KrObject *) override {}
  KrObject *getClickStack() override { return nullptr; }
  void setClickStack(KrObject *) override {}
  void windowToStackPoint(KrObject *, int16_t &, int16_t &) override {}
  void stackToWindowPoint(KrObject *, int16_t &, int16_t &) override {}
  bool createParameter(__KrValue *, KrParameter *, KrParameter *&) override { return false; }
  __KrValue *getParameterValue(KrParameter *) override { return nullptr; }
  void freeParameters(KrParameter *) override {}
  void pushDeletionPool(bool) override {}
  void popDeletionPool(bool) override {}
  void *saveAndResetHandlerState() override { return nullptr; }
  void restoreHandlerState(void *) override {}
  double checkSocketTimeouts(double) override { return INFINITY; }
  void waitHook() override {}
  void runPendingUpdates(uint32_t) override {}
};

// Interface services with nothing behind them: no stacks, cursors, screen
// lock, selection, images or sounds; a message is not handled.
class KrNoInterface final : public KrInterfaceServices {
 public:
  KrExecStatus send(KrObject *, __KrName *, __KrValue *const *, uint32_t) override { return kKrExecStatusNotHandled; }
  KrObject *getDefaultStack() override { return nullptr; }
  KrObject *getStackOf(KrObject *) override { return nullptr; }
  KrObject *getCurrentCard(KrObject *) override { return nullptr; }
  void resetCursor(KrObject *, bool) override {}
  uint32_t getOpenStackCount() override { return 0; }
  KrObject *getOpenStack(uint32_t) override { return nullptr; }
  uint16_t saveLockScreen() override { return 0; }
  void restoreLockScreen(uint16_t) override {}
  void forceUnlockScreen() override {}
  void updateMenubar() override {}
  void redrawSelectedObjects() override {}
  void unlockClipboard() override {}
  void endImageEdit(KrObject *) override {}
  void finishImageEditing(KrObject *) override {}
  void clearUndo() override {}
  void deselectAll(bool) override {}
  KrObject *getActiveField() override { return nullptr; }
  uint32_t getStackTool(KrObject *, KrObject *) override { return kKrToolBrowse; }
  void focusOut(KrObject *) override {}
  void updateStackMenuBar(KrObject *) override {}
  void toolChanged(KrObject *, uint32_t) override {}
  void syncPlayersBuffering() override {}
  void notifyToolChangeListeners() override {}
  bool playAudioClip(KrObject *) override { return false; }
  void stopAudioClip(KrObject *) override {}
  bool isDisposable(KrObject *) override { return false; }
  bool getShortName(KrObject *, __KrString *&) override { return false; }
  void deleteObject(KrObject *) override {}
};

inline void KrTestInstallUpperLayerStandIns() {
  static KrNoObjectModel s_no_objects;
  static KrNoInterface s_no_interface;
  KrTheScreen = KrHeadlessScreenGet();
  KrTheObjectServices = &s_no_objects;
  KrTheInterfaceServices = &s_no_interface;
  KrTheSystem = KrSystemNone();
  KrTheTooltip = KrTooltipNone();
  KrTheScriptServices = kKrNoScriptServices;
  KrTheModeHooks = kKrDefaultModeHooks;
  KrThePrinterHooks = {[] { return true; }, [] {}};
  KrTheEngineShutdownHooks = {[] {}, [] {}, [] {}, [] {}, [] {}, [] {}};
  KrTheSocketHooks = {[](double) { return false; }, [](double) { return double(INFINITY); }, [](KrObject *) {},
                      [] { return uint32_t(0); }, [] {}, [](uint64_t, uint32_t, uint32_t) {}};
  KrTheDomainCachesRelease = [] {};
  KrThePlatformThemeCreate = KrThemeCreateNone;
  KrThePlatformPrinterCreate = KrPrinterCreateNone;
  KrThePlatformScreenCreate = KrScreenCreatePlain;
  KrSystemUserLocaleIdHook = KrSystemNoUserLocaleId;
  KrPathLibraryMappingHook = [](__KrString *, __KrString *&) { return false; };
  KrSystemDefaultStackFileHook = [](__KrString *&) { return false; };
  KrTheTextPlatform = KrGTextNoPlatform();
}
