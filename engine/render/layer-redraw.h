// The layer redraw of controls and cards: what one change of a control
// dirties in its stack's window and which of the tile cache's pixels it
// makes stale. The operations themselves are KrControl's and KrCard's
// layer members; this header holds what they and the stack render share,
// and the installation of the object model's redraw hooks.
#pragma once

#include "engine/objects/control.h"
#include "engine/runtime/geometry.h"
#include "graphics/geometry.h"

class KrStack;
struct KrTileCache;

// A stack rectangle in the device pixels of the transform: mapped as
// floats, then the integer bounds, each size limited to 2^31 - 1. With
// sprite relative the translation is left out, so that only scale applies.
KrRectangle32 KrLayerDeviceRect(const KrGAffineTransform &device, KrRectangle rectangle);
KrRectangle32 KrLayerDeviceRect(KrStack *stack, KrRectangle rectangle, bool sprite_relative);

// The control is shown (itself and every enclosing group visible, or its
// stack shows invisible objects), and whether a redraw operation looks at
// it at all: shown, or a sprite (whose window area still needs painting).
bool KrLayerIsShown(KrControl *control);
bool KrLayerMayMatter(KrControl *control);
inline bool KrLayerIsSprite(const KrControl *control) {
  return (control->getLayerFlags() & kKrLayerFlagSprite) != 0;
}
// The rectangle grown by the control's drop shadow and outer glow.
KrRectangle KrLayerEffectsBounds(const KrControl *control, KrRectangle rectangle);
// The stack's tile cache; null without one, or when the control has no
// stack.
KrTileCache *KrLayerGetTileCache(KrControl *control);

// Fills KrTheRedrawHooks' redraw entries (every one but the screen lock's,
// which the screen lock keeps), and takes them out again.
void KrRenderInstallLayerRedraw();
void KrRenderRemoveLayerRedraw();
