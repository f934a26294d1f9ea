// What controls and cards ask of the redraw machinery, which sits in the
// rendering layer above the object model and installs these at start-up.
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
  KrHook<void(KrControl *control)> redraw_all;
  // The control's rectangle grown by a margin (focus border, handles).
  KrHook<void(KrControl *control, int16_t margin)> redraw_outset;
  // After a visibility change of an open control, with the area it took
  // while it was visible.
  KrHook<void(KrControl *control, KrRectangle old_visible_rectangle)> redraw_visibility;
  // The old and the new effective area after, or while, the rectangle
  // changes; set_rect also stores the new rectangle.
  KrHook<void(KrControl *control, KrRectangle old_rectangle, bool content_changed)> rect_changed;
  KrHook<void(KrControl *control, KrRectangle rectangle, bool content_changed)> set_rect;
  // A rectangle of the card, in card coordinates, needs drawing.
  KrHook<void(KrCard *card, KrRectangle rectangle)> dirty_card_rect;
  // The compositor's layers of a card: before a control leaves the card's
  // list and after it enters, with its neighbours in drawing order.
  KrHook<void(KrCard *card, KrControl *control, KrControl *below, KrControl *above)> layer_removed;
  KrHook<void(KrCard *card, KrControl *control, KrControl *below, KrControl *above)> layer_added;
  // Screen lock: lock adds one, unlock takes one and redraws at 0.
  KrHook<void()> lock_screen;
  KrHook<void()> unlock_screen;
  KrHook<bool()> is_screen_locked;
  // Sets the screen lock count to 0 and asks for a pending update.
  KrHook<void()> force_unlock_screen;
  // Marks every control of every open stack for a full redraw.
  KrHook<void()> redraw_all_stacks;
  // Something of the stack needs repainting: the next repaint pass does it.
  KrHook<void(KrStack *stack)> schedule_update;
  // The repaint pass the main loop runs for a requested redraw.
  KrHook<void()> update_screen;
  // One rectangle of the control, grown by its bitmap effects (for a
  // scrolling group, a strip of its content).
  KrHook<void(KrControl *control, KrRectangle rectangle)> redraw_rect;
  // A scrolling group's content took a new origin (its bounds or rectangle
  // before are given): the pixels its layer holds stay where they show.
  KrHook<void(KrControl *control, KrRectangle old_bounds, KrRectangle old_rectangle)> content_moved;
};
KR_HOOK_TABLE_MEMBERS(KrRedrawHooks, "redraw_all", "redraw_outset", "redraw_visibility", "rect_changed", "set_rect",
                      "dirty_card_rect", "layer_removed", "layer_added", "lock_screen", "unlock_screen",
                      "is_screen_locked", "force_unlock_screen", "redraw_all_stacks", "schedule_update",
                      "update_screen", "redraw_rect", "content_moved");
extern KrRedrawHooks KrTheRedrawHooks;

// The screen lock and the redraws through the hooks.
inline bool KrRedrawIsScreenLocked() { return KrTheRedrawHooks.is_screen_locked(); }
inline void KrRedrawLockScreen() { KrTheRedrawHooks.lock_screen(); }
inline void KrRedrawUnlockScreen() { KrTheRedrawHooks.unlock_screen(); }
// The screen locked for as long as the holder lives.
class KrRedrawScreenLock {
 public:
  KrRedrawScreenLock() { KrRedrawLockScreen(); }
  ~KrRedrawScreenLock() { KrRedrawUnlockScreen(); }
  KrRedrawScreenLock(const KrRedrawScreenLock &) = delete;
  KrRedrawScreenLock &operator=(const KrRedrawScreenLock &) = delete;
};
// Marks every control of every open stack for a full redraw.
inline void KrRedrawAllStacks() { KrTheRedrawHooks.redraw_all_stacks(); }
// Something of the stack needs repainting.
inline void KrRedrawScheduleUpdate(KrStack *stack) { KrTheRedrawHooks.schedule_update(stack); }
