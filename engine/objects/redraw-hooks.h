// What controls and cards ask of the redraw machinery, which sits in the
// rendering layer above the object model and installs these at start-up.
// An entry left null is skipped: without a renderer nothing is redrawn.
#pragma once

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/geometry.h"
#include "engine/runtime/wiring.h"

class KrCard;
class KrControl;
class KrStack;

struct KrRedrawHooks {
  // The control's whole area, grown by its bitmap effects, when it is or
  // was visible.
  void (*redraw_all)(KrControl *control);
  // The control's rectangle grown by a margin (focus border, handles).
  void (*redraw_outset)(KrControl *control, int16_t margin);
  // After a visibility change of an open control, with the area it took
  // while it was visible.
  void (*redraw_visibility)(KrControl *control, KrRectangle old_visible_rectangle);
  // The old and the new effective area after, or while, the rectangle
  // changes; set_rect also stores the new rectangle.
  void (*rect_changed)(KrControl *control, KrRectangle old_rectangle, bool content_changed);
  void (*set_rect)(KrControl *control, KrRectangle rectangle, bool content_changed);
  // A rectangle of the card, in card coordinates, needs drawing.
  void (*dirty_card_rect)(KrCard *card, KrRectangle rectangle);
  // The compositor's layers of a card: before a control leaves the card's
  // list and after it enters, with its neighbours in drawing order.
  void (*layer_removed)(KrCard *card, KrControl *control, KrControl *below, KrControl *above);
  void (*layer_added)(KrCard *card, KrControl *control, KrControl *below, KrControl *above);
  // Screen lock: lock adds one, unlock takes one and redraws at 0.
  void (*lock_screen)();
  void (*unlock_screen)();
  bool (*is_screen_locked)();
  // Sets the screen lock count to 0 and asks for a pending update.
  void (*force_unlock_screen)();
  // Marks every control of every open stack for a full redraw.
  void (*redraw_all_stacks)();
  // Something of the stack needs repainting: the next repaint pass does it.
  void (*schedule_update)(KrStack *stack);
  // The repaint pass the main loop runs for a requested redraw.
  void (*update_screen)();
};
KR_HOOK_TABLE_MEMBERS(KrRedrawHooks, "redraw_all", "redraw_outset", "redraw_visibility", "rect_changed", "set_rect",
                      "dirty_card_rect", "layer_removed", "layer_added", "lock_screen", "unlock_screen",
                      "is_screen_locked", "force_unlock_screen", "redraw_all_stacks", "schedule_update",
                      "update_screen");
extern KrRedrawHooks KrTheRedrawHooks;

// The screen lock through the hooks; without them the screen is never
// locked.
inline bool KrRedrawIsScreenLocked() {
  return KrTheRedrawHooks.is_screen_locked != nullptr && KrTheRedrawHooks.is_screen_locked();
}
inline void KrRedrawLockScreen() {
  if (KrTheRedrawHooks.lock_screen != nullptr) KrTheRedrawHooks.lock_screen();
}
inline void KrRedrawUnlockScreen() {
  if (KrTheRedrawHooks.unlock_screen != nullptr) KrTheRedrawHooks.unlock_screen();
}
// Marks every control of every open stack for a full redraw.
inline void KrRedrawAllStacks() {
  if (KrTheRedrawHooks.redraw_all_stacks != nullptr) KrTheRedrawHooks.redraw_all_stacks();
}
// Something of the stack needs repainting. Without the hooks the main
// loop's redraw bit is set, for whoever runs the pass.
inline void KrRedrawScheduleUpdate(KrStack *stack) {
  if (KrTheRedrawHooks.schedule_update != nullptr)
    KrTheRedrawHooks.schedule_update(stack);
  else
    KrPendingUpdates |= kKrPendingUpdateRedraw;
}
