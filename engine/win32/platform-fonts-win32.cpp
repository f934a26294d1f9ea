// The engine's platform font table on Windows: a Windows font list, made
// and destroyed as the dispatcher asks, whose entries are the platform
// fonts the engine's fonts measure and draw with.
#include <windows.h>

#include <new>

#include "engine/win32/font-list.h"
#include "engine/win32/platform-fonts.h"

namespace {

void *Create() { return new (std::nothrow) KrWin32FontList; }

void Destroy(void *table) { delete static_cast<KrWin32FontList *>(table); }

KrPlatformFont *Lookup(void *table, __KrName *name, uint16_t &x_size, KrTextStyle style, bool printer) {
  return KrWin32FontListLookup(*static_cast<KrWin32FontList *>(table), name, x_size, style, printer);
}

}  // namespace

KrPlatformFontTableHooks KrWin32PlatformFonts() { return {Create, Destroy, Lookup}; }
