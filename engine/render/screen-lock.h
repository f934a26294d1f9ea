// The screen lock and the scheduling of repaints. Property changes only mark
// areas dirty and schedule an update; the one repaint pass runs from the
// main loop once the screen is unlocked, so that every change made during a
// pass of the loop is shown by one repaint. The lock is a nesting count:
// while it is above 0 nothing is repainted and scheduled updates wait.
//
// Locking, unlocking, asking whether the screen is locked and scheduling an
// update go through KrRedrawLockScreen, KrRedrawUnlockScreen,
// KrRedrawIsScreenLocked and KrRedrawScheduleUpdate
// (engine/objects/redraw-hooks.h), which reach this file through the hooks
// KrRenderInstallScreenLock installs.
#pragma once

#include <cstdint>

#include "engine/objects/redraw-hooks.h"

class KrStack;

// The screen lock count, and whether an update waits for the next pass.
extern uint16_t KrScreenLockCount;
extern bool KrUpdatePending;
// While set no update is requested, whatever the lock count.
extern bool KrUpdatesDisabled;

// Sets the count to 0 and requests the pending update.
void KrRedrawForceUnlockScreen();
// Takes one lock off; when that was the last, plays the queued visual
// effects on the default stack over KrEffectArea first, then requests the
// pending update unless playing left the screen locked.
void KrRedrawUnlockScreenWithEffect();
// A pair around code that may lock and unlock: the count is put back as it
// was, and a count put back to 0 requests what that code scheduled.
void KrRedrawSaveLockScreen(uint16_t &r_count);
void KrRedrawRestoreLockScreen(uint16_t count);

bool KrRedrawIsUpdatePending();
bool KrRedrawUpdatesEnabled();
void KrRedrawDisableUpdates();
// Requests the pending update at once when the screen is unlocked.
void KrRedrawEnableUpdates();

// The repaint pass: each open stack, back to front, repaints its dirty
// region into its window. Does nothing while the screen is locked, no
// update is pending or updates are disabled.
void KrRedrawUpdateScreen();

// Installs the screen lock and update entries of KrTheRedrawHooks, with
// the lock count and the flags at 0; KrRenderRemoveScreenLock takes them
// out again.
void KrRenderInstallScreenLock();
void KrRenderRemoveScreenLock();
