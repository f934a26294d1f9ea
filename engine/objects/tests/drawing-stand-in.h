// Stand-ins for what the rendering layer installs into the object model's
// drawing tables, for tests that run the objects without it: nothing is
// drawn or redrawn and text measures 0, a control's new rectangle is only
// stored, the screen is never locked, an update asked for sets the main
// loop's redraw bit for whoever runs the pass, no visual effect waits and no
// snapshot or shape is drawn. A test puts its own entries in afterwards.
#pragma once

#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/object-snapshot.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"

inline KrRedrawHooks KrTestNoRedraw() {
  return {[](KrControl *) {},
          [](KrControl *, int16_t) {},
          [](KrControl *, KrRectangle) {},
          [](KrControl *, KrRectangle, bool) {},
          [](KrControl *control, KrRectangle rectangle, bool) { control->setRectangle(rectangle); },
          [](KrCard *, KrRectangle) {},
          [](KrCard *, KrControl *, KrControl *, KrControl *) {},
          [](KrCard *, KrControl *, KrControl *, KrControl *) {},
          [] {},
          [] {},
          [] { return false; },
          [] {},
          [] {},
          [](KrStack *) { KrPendingUpdates |= kKrPendingUpdateRedraw; },
          [] {}};
}

inline KrVisualEffectHooks KrTestNoVisualEffects() {
  return {[] { return false; }, [](KrStack *, KrRectangle) { return false; }, [] {},
          [](KrStack *, KrRectangle) -> KrStackSnapshot * { return nullptr; }, [](KrStackSnapshot *) {}};
}

inline void KrTestInstallDrawingStandIns() {
  KrTheRedrawHooks = KrTestNoRedraw();
  KrTheVisualEffectHooks = KrTestNoVisualEffects();
  KrTheObjectDrawingHooks = {
      [](KrObject *, KrDrawingContext *, uint32_t, bool, bool, bool) {},
      [](KrObject *, KrDrawingContext *, KrRectangle, uint32_t, uint16_t) {},
      [](KrObject *, KrDrawingContext *, KrRectangle, uint16_t) {},
      [](KrObject *, KrDrawingContext *, KrRectangle, int16_t) {},
      [](KrDrawingContext *, KrRectangle) {},
      [](KrDrawingContext *, int16_t, int16_t, __KrString *, KrFont *) {},
      [](KrFont *, __KrString *, int32_t &r_width, int32_t &r_ascent, int32_t &r_descent) {
        r_width = r_ascent = r_descent = 0;
      }};
  KrTheCardDrawingHooks = {[](KrCard *, KrDrawingContext *, KrRectangle) {},
                           [](KrCard *, KrDrawingContext *, KrRectangle) {},
                           [](KrCard *, KrDrawingContext *, KrRectangle) {},
                           [](KrCard *, KrDrawingContext *, KrRectangle) {}, [](KrCard *, KrRectangle32) {}};
  KrTheObjectSnapshotHooks = {[](KrObject *, KrImageBitmap *, KrRectangle, float, float, bool) { return false; },
                              [](KrObject *, KrImageBitmap *, KrRectangle) { return false; }};
}
