// The lock and unlock commands of the cursor, the menus, moving objects,
// the recent cards and the screen. The screen lock counts: the visual
// effects queued while it was held play when the last lock goes, over the
// area that locking for an effect kept.
#include "engine/exec/interface-windows-private.h"
#include "engine/exec/interface-windows.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-errors.h"
#include "engine/script/expression.h"

void KrInterfaceExecLockCursor(KrExecContext &) { KrLockCursor = 1; }

void KrInterfaceExecUnlockCursor(KrExecContext &) {
  KrLockCursor = 0;
  if (KrStack *stack = KrDefaultStack.getObject()) stack->resetCursor(true);
}

void KrInterfaceExecLockMenus(KrExecContext &) { KrLockMenus = 1; }

void KrInterfaceExecUnlockMenus(KrExecContext &) {
  KrLockMenus = 0;
  if (KrTheStackInputHooks.update_menubar != nullptr) KrTheStackInputHooks.update_menubar(KrDefaultStack.getObject());
}

void KrInterfaceExecLockMoves(KrExecContext &) {
  if (KrTheScreen != nullptr) KrTheScreen->setLockMoves(true);
}

void KrInterfaceExecUnlockMoves(KrExecContext &) {
  if (KrTheScreen != nullptr) KrTheScreen->setLockMoves(false);
}

void KrInterfaceExecLockRecent(KrExecContext &) { KrLockRecent = 1; }
void KrInterfaceExecUnlockRecent(KrExecContext &) { KrLockRecent = 0; }

void KrInterfaceExecLockScreen(KrExecContext &) { KrRedrawLockScreen(); }

// Only the first lock takes the picture: later ones keep the one taken.
void KrInterfaceExecLockScreenForEffect(KrExecContext &, const KrRectangle *area) {
  if (!KrRedrawIsScreenLocked()) {
    KrStack *stack = KrDefaultStack.getObject();
    if (area != nullptr)
      KrEffectArea = *area;
    else if (stack != nullptr && stack->getCurrentCard() != nullptr)
      KrEffectArea = stack->getCurrentCard()->getRectangle();
    if (stack != nullptr) stack->snapshotForEffect(KrEffectArea);
  }
  KrRedrawLockScreen();
}

// The effects play while the last lock is still held, so that the screen
// shows the change through them rather than at once.
void KrInterfaceExecUnlockScreen(KrExecContext &) {
  if (!KrRedrawIsScreenLocked()) return;
  KrRedrawUnlockScreen();
  if (KrRedrawIsScreenLocked()) return;
  if (!KrTheVisualEffectHooks.effects_queued()) return;
  KrRedrawLockScreen();
  KrWindowsPlayEffects(KrDefaultStack.getObject(), KrEffectArea);
  KrRedrawUnlockScreen();
}

void KrInterfaceExecUnlockScreenWithEffect(KrExecContext &context, KrStatement *effect) {
  if (effect == nullptr || effect->exec(context) == kKrExecStatusError) {
    context.throwError(kKrExecErrorUnlockScreenEffect);
    return;
  }
  KrInterfaceExecUnlockScreen(context);
}
