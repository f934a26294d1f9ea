// What every simulated input shares: the input state saved, the script's
// modifiers put in force and the screen told, then all of it put back.
#pragma once

#include <cstdint>

#include "engine/runtime/display.h"
#include "engine/runtime/event-queue.h"

class KrSimulatedInput {
 public:
  // With restore_position the mouse position goes back too, for an input
  // that moves it without saying where the mouse stack is.
  KrSimulatedInput(uint16_t modifiers, bool restore_position)
      : m_modifiers(KrModifierState),
        m_buttons(KrButtonState),
        m_x(KrMouseX),
        m_y(KrMouseY),
        m_restore_position(restore_position),
        m_was_simulating(KrTheScreen->isSimulatingInput()) {
    KrModifierState = modifiers;
    KrTheScreen->setSimulatingInput(true);
  }
  KrSimulatedInput(const KrSimulatedInput &) = delete;
  KrSimulatedInput &operator=(const KrSimulatedInput &) = delete;
  ~KrSimulatedInput() {
    restoreKeys();
    if (m_restore_position) {
      KrMouseX = m_x;
      KrMouseY = m_y;
    }
    KrTheScreen->setSimulatingInput(m_was_simulating);
  }

  // The modifiers and the buttons back as they were, before the input ends.
  void restoreKeys() const {
    KrModifierState = m_modifiers;
    KrButtonState = m_buttons;
  }

  // The bit of a mouse button (1 the primary) in KrButtonState; none for a
  // button beyond the sixteen it holds.
  static uint16_t buttonBit(uint32_t button) {
    return button >= 1 && button <= 16 ? uint16_t(1u << (button - 1)) : uint16_t(0);
  }

 private:
  uint16_t m_modifiers;
  uint16_t m_buttons;
  int16_t m_x;
  int16_t m_y;
  bool m_restore_position;
  bool m_was_simulating;
};
