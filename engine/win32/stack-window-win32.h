// What the stack window files share: the record each stack window carries,
// the styles a stack's mode and decorations give its window, and the
// conversions between the engine's regions and the system's.
#pragma once

#include <windows.h>

#include <cstdint>

#include "engine/runtime/display.h"
#include "engine/runtime/geometry.h"
#include "engine/win32/region-win32.h"

class KrStack;
class KrWin32DropTarget;
struct KrGRegion;
struct KrWindowMask;

// Kept as a property of each stack window from its creation to its
// destruction: the stack it shows and, while the stack is presented as a
// layered window, the 32-bit top-down bitmap it is drawn into.
struct KrWin32StackWindow {
  KrStack *stack;
  HBITMAP layered_bitmap;
  void *layered_bits;
  uint32_t layered_width;
  uint32_t layered_height;
  // The window's constant alpha.
  uint8_t alpha;
  // The alpha bytes of a translucent shape image at the layered bitmap's
  // size, owned; made at the first layered update after the shape or the
  // size changes.
  KrWindowMask *mask;
  // The drop target registered for the window, null when none could be.
  KrWin32DropTarget *drop_target;
};

// A window the Windows screen hands the engine is the system's window handle
// itself: no offscreen bitmap is handed out as a window, and an id turns
// into a window and back with no record to own.
inline HWND KrWin32DrawableHandle(KrWindow window) { return static_cast<HWND>(window); }

// The record of a stack window; null for any other window.
KrWin32StackWindow *KrWin32StackWindowOf(HWND window);
// The stack a window shows; null for none.
KrStack *KrWin32StackOfWindow(HWND window);

// The window style and extended style of the stack in the mode.
void KrWin32StackComputeWindowStyles(KrStack *stack, uint32_t mode, DWORD &r_style, DWORD &r_ex_style);

// Whether the stack's pixels reach its window through a layered bitmap
// (UpdateLayeredWindow) rather than through paint messages.
bool KrWin32StackIsPresentedLayered(KrStack *stack);
// Window pixels per window point.
float KrWin32StackPixelScale(KrStack *stack);

// The window's translucency as alpha 0 to 255: 255 takes the layered style
// off, anything less puts it on.
void KrWin32StackUpdateWindowLayering(HWND window, KrStack *stack, uint8_t alpha);
// Draws the region (window pixels) of the stack into its layered bitmap, or
// lets the callback draw there, and shows the bitmap.
class KrStackSurface;
void KrWin32StackUpdateLayered(HWND window, const KrGRegion *region,
                               void (*callback)(KrStackSurface *surface, void *context), void *context);
void KrWin32StackFreeLayeredBitmap(KrWin32StackWindow &x_record);
// Drops the shape mask, for a new shape.
void KrWin32StackFreeWindowMask(KrWin32StackWindow &x_record);
