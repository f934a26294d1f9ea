// The printer hooks; empty until the rendering layer installs them.
#include "engine/runtime/printer-hooks.h"

KrPrinterHooks KrThePrinterHooks;
KR_WIRING_TABLE(KrThePrinterHooks, KrPrinterHooks);
