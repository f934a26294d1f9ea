// The platform font table on Windows, for the program to install: the
// Windows font list behind the engine's fonts. Shared with portable code.
#pragma once

#include "engine/objects/font.h"

// Each table is a Windows font list; its GDI fonts and metrics are the
// platform fonts.
KrPlatformFontTableHooks KrWin32PlatformFonts();
