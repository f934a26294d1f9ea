// reset printing. The engine holds no printer yet: there is no print
// request to end and no print setting to put back.
#include "engine/exec/printing-reset.h"

void KrPrintingExecResetPrinting(KrExecContext &) {}
