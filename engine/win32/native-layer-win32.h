// Native views of objects in stack windows: each hosted view lives in a
// container window, a child of the stack's window, that clips it to what
// the object shows of it while the view keeps its full size.
#pragma once

#include <windows.h>

class KrNativeLayer;
class KrObject;
struct KrObjectModelHooks;

// The layer for an object hosting the view, a window; null when the view is
// no window or memory ran out.
KrNativeLayer *KrNativeLayerCreate(KrObject *object, HWND view);

// A hidden container, 1 by 1 at 0,0 in the window of the object's stack;
// false when the stack has no window or the container cannot be made.
bool KrWin32NativeLayerCreateContainer(KrObject *object, HWND &r_window);

// The object model's hooks that make Windows native layers.
KrObjectModelHooks KrWin32NativeLayers();
