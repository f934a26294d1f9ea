// The engine's printers at open and shutdown. The rendering layer, which
// owns the printers, installs the entries at start-up; without them the
// engine runs with no printer.
#pragma once

struct KrPrinterHooks {
  // After the screen opens: makes the system printer; false fails the open.
  bool (*open)();
  // Before the screen goes; also when nothing was opened.
  void (*close)();
};
extern KrPrinterHooks KrThePrinterHooks;
