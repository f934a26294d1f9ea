// The screen's tray icon: icon 1 of the screen's own window. The screen adds
// and removes it; other parts of the program only change what it shows.
#pragma once

#include <windows.h>

#include <cstdint>

inline constexpr UINT kKrTrayIconId = 1;

// Shows the icon with the tool tip (cut to what the record holds), which
// reports the mouse to the window with the message; changes the icon shown
// on the window already. False when the shell refused it.
bool KrWin32TrayIconShow(HWND window, HICON icon, UINT message, const char16_t *tip, uint32_t tip_length);
// Takes the icon away, when one is shown.
void KrWin32TrayIconRemove();
// The window whose icon is shown, or null while none is.
HWND KrWin32TrayIconWindow();
