// Hiding and showing the Windows task bar, and what follows when it or the
// system's settings change the displays' working areas.
#pragma once

#include <windows.h>

class KrWin32Screen;

// Shows or hides the task bar (and, from Windows Vista, its Start button)
// without activating it, then reads the displays again.
void KrWin32ScreenUpdateTaskBar(KrWin32Screen &screen, bool show);
// Reads the metrics and the displays again; when the displays changed, a
// backdrop shown moves to the main display's working area. Answers whether
// they changed.
bool KrWin32ScreenRereadDisplays(KrWin32Screen &screen);
