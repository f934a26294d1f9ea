// The running instance that takes a relaunch over listens through the
// screen's own window. The screen makes no windows yet, so no instance
// listens and every offer is declined: the second start goes on as the
// first did.
#include "engine/win32/relaunch.h"

bool KrRelaunchHandOver(__KrString *) { return false; }
