// The marquee of the pointer tool: a press on a card's background starts
// it, each move stretches it between the press point and the pointer, and
// the controls it takes in or lets out join or leave the selection as it
// goes. The card hears "objectSelectionStarted" at the first change of a
// drag and "objectSelectionEnded" when that drag ends.
#include <vector>

#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/selected-objects.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/predefined-names.h"

KrRectangle KrMarqueeRect = {0, 0, 0, 0};
int16_t KrMarqueeAnchorX = 0;
int16_t KrMarqueeAnchorY = 0;

namespace {

// A group whose selectGroupedControls is false: the marquee takes it whole.
constexpr uint32_t kGroupFlagSelectedWhole = 0x4000000;

bool HasArea(KrRectangle rectangle) { return rectangle.width != 0 && rectangle.height != 0; }

bool Meets(KrRectangle a, KrRectangle b) { return HasArea(a) && HasArea(b) && HasArea(KrRectIntersect(a, b)); }

// With the selection mode intersect, a control the marquee touches; a
// control without width or height counts as a line one pixel thick. With
// surround, only a control the marquee holds whole.
bool InMarquee(KrControl *control, KrRectangle marquee) {
  const KrRectangle rectangle = control->getRectangle();
  if (KrSelectionMode == 0) return KrRectIsInside(rectangle, marquee);
  if (control->intersectsRect(marquee)) return true;
  if (HasArea(rectangle)) return false;
  const KrRectangle line = {rectangle.x, rectangle.y, uint16_t(rectangle.width == 0 ? 1 : rectangle.width),
                            uint16_t(rectangle.height == 0 ? 1 : rectangle.height)};
  return Meets(marquee, line);
}

void LockScreen() {
  KrTheRedrawHooks.lock_screen();
}

void UnlockScreen() {
  KrTheRedrawHooks.unlock_screen();
}

}  // namespace

void KrCard::invalidateArea(KrRectangle rectangle) {
  if (HasArea(rectangle)) invalidateRect(rectangle);
}

void KrCard::startMarquee() {
  KrExitAllRequested = 0;
  // Shift adds to what is selected.
  if ((KrModifierState & kKrModifierShift) == 0) KrTheSelection.clear(true);
  m_selection_started = 0;
  setExtraFlag(true, kKrCardStateMarquee);
  KrMarqueeAnchorX = KrMouseX;
  KrMarqueeAnchorY = KrMouseY;
  KrMarqueeRect = {KrMouseX, KrMouseY, 1, 1};
}

void KrCard::dragMarquee(int16_t x, int16_t y) {
  KrObjectHandle self(this);
  const KrRectangle old_marquee = KrMarqueeRect;
  KrMarqueeRect = KrRectFromPoints(KrMarqueeAnchorX, KrMarqueeAnchorY, x, y);
  const KrRectangle new_marquee = KrMarqueeRect;
  KrRectangle dirty = {0, 0, 0, 0};
  LockScreen();
  for (const KrObjectHandleOf<KrControl> &control : snapshotControls()) {
    if (control.isValid()) selectInMarquee(control.getObject(), old_marquee, new_marquee, dirty);
    if (!self.isValid()) break;
  }
  UnlockScreen();
  if (!self.isValid()) return;
  // The handles of the controls that changed lie partly outside the
  // marquees.
  invalidateArea(dirty);
  invalidateArea(old_marquee);
  invalidateArea(new_marquee);
}

void KrCard::endMarquee() {
  setExtraFlag(false, kKrCardStateMarquee);
  invalidateArea(KrMarqueeRect);
  if (m_selection_started == 0) return;
  m_selection_started = 0;
  message(KrNameObjectSelectionEnded, nullptr, true, false, false);
}

void KrCard::selectInMarquee(KrControl *control, KrRectangle old_marquee, KrRectangle new_marquee,
                             KrRectangle &x_dirty) {
  if (!control->getFlag(kKrObjectFlagVisible)) return;
  KrGroup *group = KrAsGroup(control);
  if (KrSelectGroupedControls != 0 && group != nullptr) {
    KrControl *children = group->getControls();
    if (group->getFlag(kGroupFlagSelectedWhole) || children == nullptr) return;
    const KrRectangle bounds = group->getRectangle();
    const KrRectangle old_inside = KrRectIntersect(old_marquee, bounds);
    const KrRectangle new_inside = KrRectIntersect(new_marquee, bounds);
    std::vector<KrObjectHandleOf<KrControl>> held;
    KrControl *child = children;
    do {
      if (Meets(child->getRectangle(), bounds)) held.emplace_back(child);
      child = static_cast<KrControl *>(child->nextNode());
    } while (child != children);
    KrObjectHandle self(this);
    for (const KrObjectHandleOf<KrControl> &inside : held) {
      if (inside.isValid()) selectInMarquee(inside.getObject(), old_inside, new_inside, x_dirty);
      if (!self.isValid()) return;
    }
    return;
  }
  const bool now = InMarquee(control, new_marquee);
  if (InMarquee(control, old_marquee) == now) return;
  if (now)
    KrTheSelection.add(control, true);
  else
    KrTheSelection.remove(control, true);
  x_dirty = KrRectUnion(x_dirty, control->getRectangle());
  if (m_selection_started != 0) return;
  m_selection_started = 1;
  message(KrNameObjectSelectionStarted, nullptr, true, false, false);
}
