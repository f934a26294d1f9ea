// The input fixture's button "Key" ready to become a combo box: button menus
// installed, the pointer over the stack and the event clock running. Its
// menu is closed and freed at the end, and the cursor timers of its entry
// field and of its list's field cancelled.
#pragma once

#include "engine/objects/button-menu-hooks.h"
#include "engine/objects/field.h"
#include "engine/objects/tests/input-fixture.h"
#include "engine/script/exec-context.h"

class KrComboBoxTest : public KrInputTest {
 protected:
  void SetUp() override {
    KrInputTest::SetUp();
    KrObjectsInstallButtonMenus();
    KrTheObjectServices->setMouseStack(stack);
    KrEventTime = 100000;
    key->setRectangle({10, 10, 120, 24});
  }
  void TearDown() override {
    if (key->getExtraFlag(kKrButtonStateMenuOpen)) key->closeMenu(true, true);
    if (KrField *list = listField()) screen.cancelMessages(list, nullptr, nullptr);
    if (KrField *entry = key->getEntryField()) screen.cancelMessages(entry, nullptr, nullptr);
    KrActiveField.clear();
    key->freeMenu(true);
    KrEventTime = 0;
    KrTheObjectServices->setMouseStack(nullptr);
    KrTheStackMenuHooks = KrObjectsStackMenuHooksNone();
    KrTheObjectMenuHooks = KrObjectsNoCascadeMenus();
    KrInputTest::TearDown();
  }

  // The field of the list's panel; null while the button has none.
  KrField *listField() {
    KrStack *menu = key->getMenuStack();
    KrCard *card = menu != nullptr ? menu->getCurrentCard() : nullptr;
    KrCardControlRef *first = card != nullptr ? card->getControlRefs() : nullptr;
    return first != nullptr ? KrAsField(first->getControl()) : nullptr;
  }

  KrExecContext context{nullptr, nullptr, nullptr};
};
