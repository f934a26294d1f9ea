// The extension virtual machine's life: started after the foundation and
// before the engine, stopped after the engine and before the foundation.
#pragma once

// Reads the built-in modules and makes them usable; false stops start-up.
bool KrScriptInitialize();
void KrScriptFinalize();
