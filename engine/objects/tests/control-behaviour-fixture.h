// The stack "Home" and its card for the tests of controls under the pointer
// and the keyboard: the pointer and the keys reach the card as the window's
// events do, and the controls' scripts note the messages they are sent.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/objects/tests/card-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"

class KrControlBehaviourTest : public KrCardTest {
 protected:
  // The test closes the card and puts back what else it changed first.
  void TearDown() override {
    KrLookAndFeel = kKrLookAndFeelMotif;
    KrModifierState = 0;
    KrButtonState = 0;
    KrCardTest::TearDown();
  }

  // The stack and its one card, both covering the rectangle.
  void makeHome(KrRectangle rectangle) {
    home = makeStack("Home");
    home->setRectangle(rectangle);
    page = makeCard(home);
    page->setRectangle(rectangle);
  }
  // The pointer moved to the point of the card, as the window reports it.
  void moveTo(int16_t x, int16_t y) {
    KrMouseX = x;
    KrMouseY = y;
    page->mouseMove(x, y);
  }
  void press(int16_t x, int16_t y) {
    moveTo(x, y);
    KrButtonState = 1;
    page->mouseDown(1);
  }
  void release() {
    KrButtonState = 0;
    page->mouseUp(1, false);
  }
  bool key(uint32_t code, const char *text = "") {
    KrAutoValue<__KrString> typed(KrTestString(text));
    return page->keyDown(typed.get(), code);
  }

  KrTestStack *home = nullptr;
  KrCard *page = nullptr;
};
