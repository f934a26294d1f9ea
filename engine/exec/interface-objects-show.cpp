// Showing and hiding: objects (at once, or through the visual effects the
// effect statement queues), the group borders, the menu bar and task bar,
// the message box, and runs of cards.
#include "engine/exec/interface-objects.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "foundation/name.h"

namespace {

// The location first, when one is given; false when that failed.
bool PlaceAt(KrExecContext &context, const KrObjectPartRef &reference, const KrPoint *location) {
  // With no location this succeeds without touching the object. With one, the object is used
  // unchecked, so callers rule out null first.
  KrObject *object = reference.getObject();
  return location == nullptr || object->setPointProp(context, reference.getPart(), kKrPropertyLoc, false, *location);
}

// The object is used unchecked here too; each caller has tested it or holds a handle to it.
void SetVisible(KrExecContext &context, const KrObjectPartRef &reference, bool visible) {
  reference.getObject()->setBoolProp(context, reference.getPart(), kKrPropertyVis, false, visible);
}

// What an effect plays over: a card's or stack's rectangle, the area a
// control shows.
KrRectangle EffectArea(KrObject *object) {
  // A control can be partly out of view, so its own rectangle could be larger than what the effect
  // has to cover.
  if (KrObjectTypeIsControl(object->getType())) return static_cast<KrControl *>(object)->getVisibleRect();
  return object->getRectangle();
}

// Runs the effect statement, which queues its effect, then changes the
// visibility between a snapshot of the area and the playing of the queue.
void ChangeWithEffect(KrExecContext &context, const KrObjectPartRef &reference, bool visible, KrStatement *effect,
                      uint16_t effect_error) {
  // The effect statement runs script code that may delete the object, so it is fetched again
  // through the handle afterwards.
  KrObjectHandle held(reference.getObject());
  // A missing effect counts as a failed one. Either way the visibility stays unchanged, and the
  // error is the caller's, which differs for show and hide.
  if (effect == nullptr || effect->exec(context) != kKrExecStatusNormal) {
    context.throwError(effect_error);
    return;
  }
  KrObject *object = held.getObject();
  if (object == nullptr) return;
  // The area is measured once, before the change, so the snapshot and the playing cover the same
  // rectangle.
  const KrRectangle area = EffectArea(object);
  // A stack plays the effect itself; a card or control uses the stack it belongs to. The handle
  // lets the stack be tested again after the change.
  KrObjectHandleOf<KrStack> stack(object->getType() == kKrObjectTypeStack ? static_cast<KrStack *>(object)
                                                                           : object->getStack());
  // The snapshot must come before SetVisible, or it would already hold the new state and the
  // effect would have nothing to change from.
  if (stack.isValid()) stack->snapshotForEffect(area);
  // The lock keeps the change from being drawn ahead of the effect. Nothing may return between
  // lock and unlock, or the screen would stay locked.
  KrRedrawLockScreen();
  SetVisible(context, reference, visible);
  KrRedrawUnlockScreen();
  if (!stack.isValid()) return;
  if (KrTheVisualEffectHooks.play(stack.getObject(), area)) context.throwError(kKrExecErrorAbortAtCall);
}

// The "Message Box" stack as seen from the stack of the object being run.
KrStack *FindMessageBox(KrExecContext &context) {
  // When no object is running, the search starts from the default stack.
  KrObject *object = context.getObject();
  KrStack *from = object != nullptr ? object->getStack() : KrDefaultStack.getObject();
  if (from == nullptr) return nullptr;
  KrAutoValue<__KrName> name;
  // The length, 11, must match the text. A failure is reset and reported as no stack, so both
  // callers then do nothing.
  if (!KrNameCreateWithNativeChars("Message Box", 11, name.out())) {
    KrErrorReset();
    return nullptr;
  }
  return from->findStackByName(name.get());
}

}  // namespace

void KrInterfaceExecShowObject(KrExecContext &context, const KrObjectPartRef &object, const KrPoint *location) {
  if (object.getObject() == nullptr) return;
  // A failed placement leaves the visibility as it was.
  if (PlaceAt(context, object, location)) SetVisible(context, object, true);
}

void KrInterfaceExecHideObject(KrExecContext &context, const KrObjectPartRef &object) {
  if (object.getObject() != nullptr) SetVisible(context, object, false);
}

void KrInterfaceExecShowObjectWithEffect(KrExecContext &context, const KrObjectPartRef &object,
                                         const KrPoint *location, KrStatement *effect) {
  if (object.getObject() == nullptr) return;
  // On a locked screen the effect statement is not run at all, so nothing is queued and its errors
  // cannot arise.
  if (KrRedrawIsScreenLocked()) {
    KrInterfaceExecShowObject(context, object, location);
    return;
  }
  // The placement comes before the effect's area is measured, so the effect plays at the new
  // location.
  if (PlaceAt(context, object, location)) ChangeWithEffect(context, object, true, effect, kKrExecErrorShowEffect);
}

void KrInterfaceExecHideObjectWithEffect(KrExecContext &context, const KrObjectPartRef &object, KrStatement *effect) {
  if (object.getObject() == nullptr) return;
  if (KrRedrawIsScreenLocked()) {
    KrInterfaceExecHideObject(context, object);
    return;
  }
  ChangeWithEffect(context, object, false, effect, kKrExecErrorHideEffect);
}

void KrInterfaceExecShowGroups(KrExecContext &) {
  // The setting is global, so every stack is redrawn, not just the default one.
  KrShowGroups = 1;
  KrRedrawAllStacks();
}

void KrInterfaceExecHideGroups(KrExecContext &) {
  KrShowGroups = 0;
  KrRedrawAllStacks();
}

void KrInterfaceExecShowMenuBar(KrExecContext &) {
  // Without a screen this does nothing, as do the three operations that follow.
  if (KrTheScreen != nullptr) KrTheScreen->showMenuBar();
}

void KrInterfaceExecHideMenuBar(KrExecContext &) {
  if (KrTheScreen != nullptr) KrTheScreen->hideMenuBar();
}

void KrInterfaceExecShowTaskBar(KrExecContext &) {
  if (KrTheScreen != nullptr) KrTheScreen->showTaskBar();
}

void KrInterfaceExecHideTaskBar(KrExecContext &) {
  if (KrTheScreen != nullptr) KrTheScreen->hideTaskBar();
}

void KrInterfaceExecShowMessageBox(KrExecContext &context) {
  if (KrStack *box = FindMessageBox(context)) box->openWindow(box->getRectangle(), kKrStackModePalette, nullptr, 0, 0);
}

void KrInterfaceExecHideMessageBox(KrExecContext &context) {
  if (KrStack *box = FindMessageBox(context)) box->close();
}

// Flipping through no cards shows nothing.
void KrInterfaceExecShowCards(KrExecContext &context, uint32_t count) {
  KrStack *stack = KrDefaultStack.getObject();
  if (stack == nullptr || count == 0) return;
  stack->showCards(context, uint16_t(count));
}

void KrInterfaceExecShowAllCards(KrExecContext &context) {
  KrStack *stack = KrDefaultStack.getObject();
  uint16_t count = 0;
  // A failed count shows nothing, and a count of 0 is turned away by the callee.
  if (stack != nullptr && stack->countObjects(kKrObjectTypeCard, nullptr, count))
    KrInterfaceExecShowCards(context, count);
}

void KrInterfaceExecShowMarkedCards(KrExecContext &context) {
  KrObjectHandleOf<KrStack> stack(KrDefaultStack.getObject());
  if (!stack.isValid()) return;
  // The filter stays on the stack through both the count and the flipping, so both work on the
  // same cards. It is cleared even when the count fails.
  stack->setMarkedFilter();
  uint16_t count = 0;
  if (stack->countObjects(kKrObjectTypeCard, nullptr, count)) KrInterfaceExecShowCards(context, count);
  // Flipping can outlast the stack, so the handle is tested before the filter is cleared.
  if (stack.isValid()) stack->clearMarkedFilter();
}
