// Visual effects drawn on a stack window in place: each frame is drawn into
// a bitmap over the region and copied to the window at once, or into the
// layered bitmap of a window shown through one, without a paint message.
// The engine's headers come first: the Windows headers make "interface" a
// keyword, and its min and max macros would hide the standard ones.
#include "engine/objects/stack.h"
#include "engine/render/visual-effects.h"
#include "graphics/region.h"

#include "engine/win32/screen-win32.h"
#include "engine/win32/stack-paint-win32.h"
#include "engine/win32/stack-window-win32.h"

namespace {

void UpdateWindowWithCallback(KrStack *stack, const KrGRegion *region,
                              void (*callback)(KrStackSurface *surface, void *context), void *context) {
  HWND window = KrWin32DrawableHandle(stack->getWindow());
  if (KrWin32StackWindowOf(window) == nullptr || region == nullptr || KrGRegionIsEmpty(region)) return;
  if (KrWin32StackIsPresentedLayered(stack)) {
    KrWin32StackUpdateLayered(window, region, callback, context);
    return;
  }
  HRGN clip = KrWin32RegionFromGRegion(region, KrWin32StackPixelScale(stack));
  if (clip == nullptr) return;
  RECT area;
  HDC dc = GetRgnBox(clip, &area) != NULLREGION ? GetDC(window) : nullptr;
  if (dc != nullptr) {
    KrWin32WindowSurface surface(dc, area);
    if (surface.isReady()) {
      callback(&surface, context);
      SelectClipRgn(dc, clip);
      surface.copyTo(dc);
      SelectClipRgn(dc, nullptr);
    }
    ReleaseDC(window, dc);
  }
  DeleteObject(clip);
}

}  // namespace

KrStackWindowUpdateHooks KrWin32StackWindowUpdateHooks() { return {UpdateWindowWithCallback}; }
