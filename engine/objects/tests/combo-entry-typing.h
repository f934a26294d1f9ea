// The steps of a user typing into a combo box's entry field: a press near
// the field's right end, inside it, that must open no list, then a key for
// each character, each of which the button must take.
#pragma once

#include <gtest/gtest.h>

#include "engine/objects/button.h"
#include "engine/objects/field.h"
#include "foundation/tests/foundation-fixture.h"

// Callers wrap it in ASSERT_NO_FATAL_FAILURE: a press the button refuses
// ends the test.
inline void KrTestTypeIntoComboEntry(KrButton *combo, const char *typed) {
  const KrRectangle field = combo->getEntryField()->getRectangle();
  combo->mouseMove(int16_t(field.x + field.width - 2), int16_t(field.y + field.height / 2));
  ASSERT_TRUE(combo->mouseDown(1));
  combo->mouseUp(1, false);
  EXPECT_FALSE(combo->isMenuPanelOpen()) << "a press in the entry field opens no list";
  for (const char *unit = typed; *unit != '\0'; ++unit) {
    const char character[2] = {*unit, '\0'};
    KrAutoValue<__KrString> string(KrTestString(character));
    EXPECT_TRUE(combo->keyDown(string.get(), uint32_t(uint8_t(*unit))));
  }
}
