// The engine state the event queue's dispatch writes, put back to where an
// engine starts, for the tests that dispatch events.
#pragma once

#include "engine/runtime/event-queue.h"

inline void KrTestResetEventState() {
  KrEventTime = 0;
  KrModifierState = 0;
  KrButtonState = 0;
  KrMouseX = KrMouseY = KrClickX = KrClickY = 0;
  KrClickCount = 0;
  KrLastReleaseTime = 0;
  KrDoubleClicked = 0;
}
