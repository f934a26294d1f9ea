// Objects drawn outside their windows, served to the object model through
// its snapshot hooks: a snapshot through a snapshot context with the
// object's blend level, ink and bitmap effects, and the plain drawing of a
// shape's pixels. Beside them, the small operations on a control's bitmap
// effects record that copies and scaled drawings use.
#pragma once

#include "engine/render/bitmap-effects.h"

// Installs the entries of KrTheObjectSnapshotHooks, and takes them out again.
void KrRenderInstallObjectSnapshots();
void KrRenderRemoveObjectSnapshots();

// The slot's record replaced by a copy of the effects (none clears it);
// false, with the error pending and the slot as it was, when the copy
// cannot be allocated.
[[nodiscard]] bool KrBitmapEffectsAssign(KrBitmapEffects *&x_slot, const KrBitmapEffects *effects);
// True without a record or when it has neither a drop shadow nor an outer
// glow, the effects that reach outside the object.
bool KrBitmapEffectsIsInert(const KrBitmapEffects *effects);
// Each present effect's size times the factor, at most 255; the shadows'
// distances too, at most 32767.
void KrBitmapEffectsScale(KrBitmapEffects &x_effects, double factor);
