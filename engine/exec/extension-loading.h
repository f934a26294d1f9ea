// Loading compiled extension modules for scripts and unloading them. The
// virtual machine that would read and run them is not part of the system
// yet, so no module is ever loaded: a load reports why it failed in the
// result, and an unload finds nothing loaded.
#pragma once

#include "foundation/value.h"

class KrExecContext;

// Empties the result, resolves the path and reads the whole file ("can't
// open file" when disk access is refused or the file does not open, "error
// reading file" when it cannot be read), then loads the modules it holds as
// KrExtensionLoadFromData does. The resource path may be null.
void KrExtensionLoadFromFile(KrExecContext &context, __KrString *path, __KrString *resource_path);
// "no permission to load module" when the extension category is
// restricted; otherwise the modules held in the data are read, and a
// failure puts the reader's error message, or "failed to load module", into
// the result. A load that works leaves the result as it was.
void KrExtensionLoadFromData(KrExecContext &context, __KrData *data, __KrString *resource_path);
// "module not loaded" when no loaded module has the name (caselessly); the
// status becomes error when the name cannot be made.
void KrExtensionUnload(KrExecContext &context, __KrString *name);
// The "loadedextensions" property: the names of the loaded modules, newest
// first, as a proper list (a new reference).
void KrExtensionListLoaded(KrExecContext &context, __KrProperList *&r_list);
