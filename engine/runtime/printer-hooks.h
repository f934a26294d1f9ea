// The engine's printers at open and shutdown. The rendering layer, which
// owns the printers, installs the entries at start-up.
#pragma once

#include "engine/runtime/wiring.h"

struct KrPrinterHooks {
  // After the screen opens: makes the system printer; false fails the open.
  KrHook<bool()> open;
  // Before the screen goes; also when nothing was opened.
  KrHook<void()> close;
};
KR_HOOK_TABLE_MEMBERS(KrPrinterHooks, "open", "close");
extern KrPrinterHooks KrThePrinterHooks;
