// Shared libraries by engine path for the external and extension loaders.
// Loading never leaves an error pending; releasing a library unloads it.
#pragma once

#include "foundation/system.h"

// A name without an extension after its last '/' gets ".dll".
__KrSLibrary *KrLibraryLoad(__KrString *path);
// A UTF-8 path; a bare name is also looked for in the engine's folder.
__KrSLibrary *KrLibraryLoadFromCString(const char *path);
void *KrLibraryLookupSymbol(__KrSLibrary *library, __KrString *name);
void *KrLibraryLookupSymbolWithCString(__KrSLibrary *library, const char *name);
// The library's native path as UTF-8 text from KrMemoryAllocate, or null.
char *KrLibraryCopyNativePathAsUtf8(__KrSLibrary *library);
void KrLibraryRelease(__KrSLibrary *library);
