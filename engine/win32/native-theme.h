// The Windows theme: controls drawn by the system's visual styles, which
// UxTheme provides; the program installs KrWin32ThemeCreate as the engine's
// platform theme factory.
#pragma once

#include "engine/runtime/theme.h"

// A new theme, not yet loaded; none when there is no memory for it.
KrTheme *KrWin32ThemeCreate();
