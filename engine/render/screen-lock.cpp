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

void KrRenderInstallScreenLock() {
  KrScreenLockCount = 0;
  KrUpdatePending = false;
  KrUpdatesDisabled = false;
  KrTheRedrawHooks.lock_screen = LockScreen;
  KrTheRedrawHooks.unlock_screen = UnlockScreen;
  KrTheRedrawHooks.is_screen_locked = IsScreenLocked;
  KrTheRedrawHooks.force_unlock_screen = KrRedrawForceUnlockScreen;
  KrTheRedrawHooks.schedule_update = ScheduleUpdate;
  KrTheRedrawHooks.update_screen = KrRedrawUpdateScreen;
  KrTheStackHooks.is_screen_locked = IsScreenLocked;
}

void KrRenderRemoveScreenLock() {
  KrTheRedrawHooks.lock_screen = nullptr;
  KrTheRedrawHooks.unlock_screen = nullptr;
  KrTheRedrawHooks.is_screen_locked = nullptr;
  KrTheRedrawHooks.force_unlock_screen = nullptr;
  KrTheRedrawHooks.schedule_update = nullptr;
  KrTheRedrawHooks.update_screen = nullptr;
  KrTheStackHooks.is_screen_locked = nullptr;
}
