// What the fonts of the text domain ask of the platform beyond the graphics
// library, with the Windows side that answers it. Shared with the Win32
// side: fixed-width types only.
#pragma once

#include <cstdint>

#include "foundation/value.h"

// The engine charset of a font by name; unset, every font is of set 0.
extern uint8_t (*KrTextFontCharsetHook)(__KrString *font);

// Installs the Windows answers (fonts-win32.cpp), through GDI.
void KrTextInstallWin32();
