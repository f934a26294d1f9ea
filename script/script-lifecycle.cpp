// The virtual machine's start and stop. This build carries no built-in module
// yet, so there is nothing to read at start-up or to release at the end.
#include "script/script.h"

bool KrScriptInitialize() { return true; }

void KrScriptFinalize() {}
