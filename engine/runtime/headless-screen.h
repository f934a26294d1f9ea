// The screen a program installs before the engine opens, and that tests and
// tools run with: no windows, no displays, no event loop. Its answers are
// the engine's answers for a machine without a screen.
#pragma once

#include "engine/runtime/display.h"

class KrHeadlessScreen : public KrScreen {
 public:
  KrHeadlessScreen() : KrScreen(KeepEngineState{}) {}

  bool hasEventLoop() override { return false; }
  // Nothing runs while nothing could wake the engine: the wait returns at
  // once, and is never a request to quit.
  bool wait(double seconds, bool dispatch, bool return_on_any_event) override { return false; }
  // "TrueColor", as the engine reports it without a screen.
  uint16_t getVisualClass() override { return 4; }
  // Neither a key nor a button is held without a keyboard or a mouse,
  // also while a script simulates input.
  uint16_t queryModifiers() override { return 0; }
  // There is no sound to choose.
  bool setBeepSound(__KrString *sound) override { return false; }
  bool getBeepSound(__KrString *&r_sound) override;
  // No window has an id, and no id names a window.
  uint32_t windowToId(KrWindow window) override { return 0; }
  bool idToWindow(uint32_t id, KrWindow &r_window) override;
  // Polygons keep every point they are given.
  uint16_t getMaxPoints() override { return UINT16_MAX; }
  // The engine prints through its printer on which every job fails.
  KrPrinter *createPrinter() override { return nullptr; }
};

// The one headless screen of the process; it lives as long as the process.
KrScreen *KrHeadlessScreenGet();
