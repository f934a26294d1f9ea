// A screen whose waits really pass, so that child programs get to run while
// a read of their output waits. Win32-facing tests only.
#pragma once

#include <windows.h>

#include "engine/runtime/display.h"

class KrSleepingScreen : public KrScreen {
 public:
  bool wait(double seconds, bool, bool) override {
    Sleep(static_cast<DWORD>(seconds * 1000));
    return false;
  }
};
