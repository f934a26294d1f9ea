// What the virtual machine's own files share about the loaded-module list and
// the destruction of objects by kind.
#pragma once

#include "script/module.h"

// Links a module just read at the head of the loaded-module list.
void KrScriptLinkLoadedModule(KrScriptModule *module);
void KrScriptDestroyModule(KrScriptModule *module);
void KrScriptDestroyInstance(KrScriptInstance *instance);

// The program's own image, made at start-up and released at the end.
[[nodiscard]] bool KrScriptSelfLibraryCreate();
void KrScriptSelfLibraryRelease();
// A function of the program's own image by name, or null.
void *KrScriptLookupSelfSymbol(__KrString *name);
