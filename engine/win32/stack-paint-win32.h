// A stack window's paint: the stack's pixels for the part of the window that
// needs them, put together in a device-independent bitmap (composited from
// the tile cache's frame, or the stack drawn directly when it keeps none)
// and copied to the window in one go.
#pragma once

#include <windows.h>

class KrStack;

// Paints the stack into the device context within the area (client
// pixels). False, painting nothing, when no bitmap can be made for it.
bool KrWin32PaintStack(KrStack *stack, HDC dc, const RECT &area);

// The window's WM_PAINT: its update area painted and validated.
void KrWin32PaintStackWindow(HWND window, KrStack *stack);
