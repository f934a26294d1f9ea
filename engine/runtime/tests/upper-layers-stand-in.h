// Stand-ins for what the layers above the runtime install, for tests that
// run the runtime without them: the plain build's answers (no object maker
// among them), no printer, no sockets, no native theme, no domain state to
// let go of and nothing for shutdown to close. A test puts its own entries in
// afterwards.
#pragma once

#include <cmath>

#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine-shutdown.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/net-sockets-hooks.h"
#include "engine/runtime/printer-hooks.h"
#include "engine/runtime/theme.h"

inline void KrTestInstallUpperLayerStandIns() {
  KrTheModeHooks = kKrDefaultModeHooks;
  KrThePrinterHooks = {[] { return true; }, [] {}};
  KrTheEngineShutdownHooks = {[] {}, [] {}, [] {}, [] {}, [] {}, [] {}};
  KrTheSocketHooks = {[](double) { return false; }, [](double) { return double(INFINITY); }, [](KrObject *) {},
                      [] { return uint32_t(0); }, [] {}};
  KrTheDomainCachesRelease = [] {};
  KrThePlatformThemeCreate = KrThemeCreateNone;
  KrThePlatformPrinterCreate = KrPrinterCreateNone;
}
