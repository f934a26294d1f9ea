// Stacks of named cards under the engine's root for the navigation and
// recent-card tests, with a card that notes the messages it is sent.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/objects/recent-cards.h"
#include "engine/objects/tests/scripted-tree.h"

class KrNavigationTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    dispatcher = make<KrDispatch>();
    KrTheDispatcher = dispatcher;
  }
  void TearDown() override {
    KrRecentCards.clear();
    KrPushedCards.clear();
    KrDeletionPoolDrain();
    delete dispatcher;
    KrTheDispatcher = nullptr;
    KrStaticDefaultStack.clear();
    KrLockRecent = 0;
    KrScriptedTreeTest::TearDown();
  }

  // A main stack holding cards named by the letters, in that order, the
  // first current.
  KrStack *stackOf(const char *stack_name, const char *letters) {
    KrStack *made = make<KrStack>();
    EXPECT_TRUE(made->setNameFromCString(stack_name));
    KrStack *home = dispatcher->getStacks();
    made->setParent(home != nullptr ? static_cast<KrObject *>(home) : dispatcher);
    dispatcher->addStack(made);
    for (const char *letter = letters; *letter != 0; ++letter) {
      KrCard *card = make<KrCard>();
      EXPECT_TRUE(card->setNameFromCString(std::string(1, *letter).c_str()));
      card->setId(made->newObjectId());
      made->insertCard(card);
    }
    made->setCard(made->getCards());
    return made;
  }
  // A control of the stack, listed by the card when one is given.
  template <typename T>
  T *control(KrStack *owner, const char *control_name, KrCard *on = nullptr) {
    T *made = make<T>();
    EXPECT_TRUE(made->setNameFromCString(control_name));
    made->setId(owner->newObjectId());
    owner->appendControl(made);
    if (on != nullptr) on->appendControl(made);
    return made;
  }
  static KrCard *cardNamed(KrStack *owner, char letter) {
    KrCard *card = owner->getCards();
    do {
      if (nameOf(card) == std::string(1, letter)) return card;
      card = static_cast<KrCard *>(card->nextNode());
    } while (card != owner->getCards());
    return nullptr;
  }
  // The card names in ring order.
  static std::string order(KrStack *owner) {
    std::string text;
    KrCard *card = owner->getCards();
    if (card == nullptr) return text;
    do {
      text += nameOf(card);
      card = static_cast<KrCard *>(card->nextNode());
    } while (card != owner->getCards());
    return text;
  }
  static std::string nameOf(KrObject *object) {
    return object == nullptr ? "-" : KrTestText(KrNameGetString(object->getName()));
  }

  KrDispatch *dispatcher;
};
