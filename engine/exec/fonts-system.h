// What the fonts of the text domain ask of the platform beyond the graphics
// library, with the Windows side that answers it. Shared with the Win32
// side: fixed-width types only.
#pragma once

#include <cstdint>

#include "engine/runtime/wiring.h"
#include "foundation/value.h"

// The engine charset of a font by name; without a platform layer every font
// is of set 0 (KrTextFontCharsetNone).
extern KrHook<uint8_t(__KrString *font)> KrTextFontCharsetHook;
uint8_t KrTextFontCharsetNone(__KrString *font);

// Installs the Windows answers (fonts-win32.cpp), through GDI.
void KrTextInstallWin32();
