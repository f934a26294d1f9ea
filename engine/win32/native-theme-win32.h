// What the Windows theme's drawing of marks needs of the loaded theme, on
// the Windows side.
#pragma once

#include <windows.h>

#include "engine/win32/native-theme.h"

// DrawThemeBackground of the current Windows theme for the mark's part and
// state; false when no Windows theme is loaded or it has no such function.
bool KrWin32ThemeDrawBackground(HDC context, const KrWin32ThemeMark &mark, const RECT &destination,
                                const RECT &clip);
