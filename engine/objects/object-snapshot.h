// Objects drawn outside their windows: the drawing the rendering layer lends
// them, and the tests of shape pixels that overlap tests are made of. The
// entry points are KrObject::snapshot and KrObject::intersects.
#pragma once

#include <cstdint>

#include "engine/images/image-bitmap.h"
#include "engine/objects/object.h"

// What snapshots and overlap tests ask of the rendering layer, installed at
// start-up. The object is open when either is called.
struct KrObjectSnapshotHooks {
  // Draws the object into the bitmap, cleared by the caller: the region's
  // corner at the bitmap's, each stack unit x_scale by y_scale pixels,
  // clipped to the region, with the bitmap effects when asked.
  KrHook<bool(KrObject *object, KrImageBitmap *bitmap, KrRectangle region, float x_scale, float y_scale,
              bool with_effects)>
      draw_snapshot;
  // Draws the object's pixels of the area (stack coordinates) into the
  // bitmap, cleared by the caller and as large as the area, at scale 1.
  KrHook<bool(KrObject *object, KrImageBitmap *bitmap, KrRectangle area)> draw_shape;
};
KR_HOOK_TABLE_MEMBERS(KrObjectSnapshotHooks, "draw_snapshot", "draw_shape");
extern KrObjectSnapshotHooks KrTheObjectSnapshotHooks;
