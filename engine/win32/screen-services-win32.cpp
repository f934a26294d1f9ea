// Small services of the Windows screen: pixel scaling as the engine sees it.
#include "engine/runtime/engine-globals.h"
#include "engine/win32/screen-win32.h"

void KrPixelScalingInitialize() {
  KrWin32PixelScalingInitialize();
  KrUsePixelScaling = KrWin32PixelScalingIsEnabled();
  KrPixelScale = KrUsePixelScaling != 0 ? KrWin32PixelScalingGetScale() : 1.0;
}
