// The screen lock count and the flags that decide when the main loop is
// asked for a repaint. Asking always means setting the loop's redraw bit,
// and only when the screen is unlocked, an update is pending and updates
// are enabled; every operation that can make those three hold checks them.
#include "engine/render/screen-lock.h"

#include "engine/objects/stack.h"
#include "engine/render/visual-effects.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"

uint16_t KrScreenLockCount = 0;
bool KrUpdatePending = false;
bool KrUpdatesDisabled = false;

namespace {

void RequestUpdateIfDue() {
  if (KrScreenLockCount == 0 && KrUpdatePending && !KrUpdatesDisabled) KrPendingUpdates |= kKrPendingUpdateRedraw;
}

bool IsScreenLocked() { return KrScreenLockCount != 0; }

// A count that wraps to 0 is an unlock that reached 0.
void LockScreen() {
  KrScreenLockCount = uint16_t(KrScreenLockCount + 1);
  RequestUpdateIfDue();
}

void UnlockScreen() {
  if (KrScreenLockCount == 0) return;
  KrScreenLockCount -= 1;
  RequestUpdateIfDue();
}

void ScheduleUpdate(KrStack *) {
  KrUpdatePending = true;
  RequestUpdateIfDue();
}

}  // namespace

void KrRedrawForceUnlockScreen() {
  KrScreenLockCount = 0;
  RequestUpdateIfDue();
}

void KrRedrawUnlockScreenWithEffect() {
  if (KrScreenLockCount == 0) return;
  KrScreenLockCount -= 1;
  if (KrScreenLockCount != 0) return;
  if (!KrVisualEffectQueue.empty()) {
    bool aborted = false;
    KrStackPlayVisualEffects(KrDefaultStack.getObject(), KrEffectArea, aborted);
  }
  RequestUpdateIfDue();
}

void KrRedrawSaveLockScreen(uint16_t &r_count) { r_count = KrScreenLockCount; }

void KrRedrawRestoreLockScreen(uint16_t count) {
  KrScreenLockCount = count;
  RequestUpdateIfDue();
}

bool KrRedrawIsUpdatePending() { return KrUpdatePending; }
bool KrRedrawUpdatesEnabled() { return !KrUpdatesDisabled; }
void KrRedrawDisableUpdates() { KrUpdatesDisabled = true; }

void KrRedrawEnableUpdates() {
  KrUpdatesDisabled = false;
  RequestUpdateIfDue();
}

namespace {

KrWiringPart<KrRedrawHooks> s_redraw_lock(KrTheRedrawHooks, [] {
  KrRedrawHooks part{};
  part.lock_screen = LockScreen;
  part.unlock_screen = UnlockScreen;
  part.is_screen_locked = IsScreenLocked;
  part.force_unlock_screen = KrRedrawForceUnlockScreen;
  part.schedule_update = ScheduleUpdate;
  part.update_screen = KrRedrawUpdateScreen;
  return part;
}());
KrWiringPart<KrStackHooks> s_stack_lock(KrTheStackHooks, [] {
  KrStackHooks part{};
  part.is_screen_locked = IsScreenLocked;
  return part;
}());

}  // namespace

void KrRenderInstallScreenLock() {
  KrScreenLockCount = 0;
  KrUpdatePending = false;
  KrUpdatesDisabled = false;
  s_redraw_lock.install();
  s_stack_lock.install();
}

void KrRenderRemoveScreenLock() {
  s_redraw_lock.remove();
  s_stack_lock.remove();
}
