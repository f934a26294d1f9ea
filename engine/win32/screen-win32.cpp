// The Windows screen's life: made by the engine's open, opened and closed.
#include "engine/win32/screen-win32.h"

#include <new>

KrWin32Screen::KrWin32Screen() = default;

KrWin32Screen::~KrWin32Screen() = default;

KrScreen *KrScreenCreatePlatform() { return new (std::nothrow) KrWin32Screen; }
