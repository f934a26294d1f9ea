// Stand-ins for what the rendering layer installs into the object model's
// drawing tables, for tests that run the objects without it: nothing is
// drawn or redrawn and text measures 0, no tip shows and no control carries
// bitmap effects, a control's new rectangle is only stored, the screen is
// never locked, an update asked for sets the main loop's redraw bit for
// whoever runs the pass, no visual effect waits and no snapshot or shape is
// drawn. A test puts its own entries in afterwards.
#pragma once

#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/object-snapshot.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"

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
          [] {},
          [](KrControl *, KrRectangle) {},
          [](KrControl *, KrRectangle, KrRectangle) {}};
}

inline KrVisualEffectHooks KrTestNoVisualEffects() {
  return {[] { return false; }, [](KrStack *, KrRectangle) { return false; }, [] {},
          [](KrStack *, KrRectangle) -> KrStackSnapshot * { return nullptr; }, [](KrStackSnapshot *) {}};
}

// No control carries bitmap effects: each reads empty and cannot be set,
// none is stored and stored effects do not read.
inline KrControlHooks KrTestNoControlDrawing() {
  return {
      [](KrControl *, KrDrawingContext *, KrRectangle) {},
      [](KrControl *, KrDrawingContext *, KrRectangle) {},
      [](KrControl *, KrDrawingContext *, int16_t, int16_t, uint16_t, uint32_t, bool, bool) {},
      [](KrControl *, KrDrawingContext *) {},
      [](const KrBitmapEffects *, KrRectangle rectangle) { return rectangle; },
      [](const KrBitmapEffects *) { return static_cast<KrBitmapEffects *>(nullptr); },
      [](KrBitmapEffects *) {},
      [](const KrBitmapEffects *) { return uint32_t(0); },
      [](const KrBitmapEffects *, KrObjectOutputStream &) { return kKrIOStatusSuccess; },
      [](KrBitmapEffects *&, KrObjectInputStream &) { return kKrIOStatusError; },
      [](__KrString *) {},
      [](KrExecContext &, const KrBitmapEffects *, uint32_t, __KrName *, KrExecValue &r_value) {
        KrExecValueSetFromValue(r_value, KrValueRetain(kKrEmptyString));
        return true;
      },
      [](KrExecContext &context, KrBitmapEffects *&, uint32_t, __KrName *, __KrValue *, bool &) {
        context.throwError(kKrExecErrorSetProperty);
        return false;
      },
  };
}

inline void KrTestInstallDrawingStandIns() {
  KrTheRedrawHooks = KrTestNoRedraw();
  KrTheControlHooks = KrTestNoControlDrawing();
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
