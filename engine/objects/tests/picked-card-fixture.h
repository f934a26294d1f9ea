// A stack of two cards whose current card the test picks, for what fields
// keep for each card.
#pragma once

#include "engine/objects/field.h"
#include "engine/objects/stack.h"
#include "engine/objects/tests/scripted-tree.h"

class KrPickedCardStack : public KrProbe<KrStack> {
 public:
  using KrProbe<KrStack>::KrProbe;
  KrCard *getCurrentCard() override { return shown; }
  KrCard *shown = nullptr;
};

class KrPickedCardTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    stack = new KrPickedCardStack(&alive);
    stack->setParent(root);
    for (KrCard *&made : cards) {
      made = make<KrCard>();
      made->setId(stack->newObjectId());
      stack->insertCard(made);
    }
    stack->shown = cards[0];
  }
  // Deletes the stack with its fields, which the test has closed.
  void TearDown() override {
    delete stack;
    KrScriptedTreeTest::TearDown();
  }
  // A new field of the stack, 200 by 100 at the origin.
  KrField *makeField() {
    auto *made = new KrProbe<KrField>(&alive);
    made->setId(stack->newObjectId());
    made->setRectangle({0, 0, 200, 100});
    stack->appendControl(made);
    return made;
  }

  KrPickedCardStack *stack;
  KrCard *cards[2];
};
