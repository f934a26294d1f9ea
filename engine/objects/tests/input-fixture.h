// A stack of the input tests, open in its window: a card that notes the
// focus moving on it, a button "Key" that the keys are given to, and
// stand-ins for what the keys ask of the buttons and of the editing of the
// selection, each noting what it was asked to do. Handlers note the
// messages they get as "name parameter".
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "engine/objects/tests/card-fixture.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/key-codes.h"

// A card that notes the focus moving on it.
class KrFocusCard : public KrProbe<KrCard> {
 public:
  using KrProbe<KrCard>::KrProbe;
  bool focusNext(bool from_start) override {
    s_log.push_back("focusNext");
    return true;
  }
  bool focusPrevious(bool from_end) override {
    s_log.push_back("focusPrevious");
    return true;
  }
};

class KrInputTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    KrTheStackListHooks.activate_button = [](KrButton *button, uint32_t key) {
      s_log.push_back("activate " + nameOfObject(button) + " " + std::to_string(key));
    };
    KrTheStackInputHooks = {
        [] { s_log.push_back("copy"); },   [] { s_log.push_back("cut"); },   [] { s_log.push_back("delete"); },
        [] { s_log.push_back("undo"); },   [](KrObject *) { s_log.push_back("copy image"); },
        [](KrObject *) { s_log.push_back("cut image"); }, [](KrObject *) { s_log.push_back("delete image"); },
        [](KrStack *) {},
    };
    KrModifierState = 0;
    KrCurrentTool = kKrToolBrowse;
    stack = makeStack("Keys");
    page = new KrFocusCard(&alive);
    stack->insertCard(page);
    key = make<KrButton>();
    EXPECT_TRUE(key->setNameFromCString("Key"));
    key->setId(stack->newObjectId());
    stack->appendControl(key);
    page->appendControl(key);
    stack->open();
    s_log.clear();
  }
  void TearDown() override {
    KrMenuStack.clear();
    KrFocusedStack.clear();
    KrMenuOwner.clear();
    KrMenuDepth = 0;
    KrModifierState = 0;
    KrEmacsKeyBindings = 0;
    KrNavigationArrows = 1;
    KrLookAndFeel = kKrLookAndFeelMotif;
    KrCurrentTool = kKrToolBrowse;
    KrMouseX = KrMouseY = 0;
    KrTestInstallStackAnswers();
    KrCardTest::TearDown();
  }

  static std::string joined() {
    std::string text;
    for (const std::string &entry : s_log) text += (text.empty() ? "" : ", ") + entry;
    return text;
  }
  static __KrString *text(const char *chars) { return KrTestString(chars); }

  // The pending messages of the name for the object, and the delay of the
  // first, in milliseconds from now.
  uint32_t pendingCount(KrObject *object, const char *message) {
    uint32_t count = 0;
    for (uint32_t index = 0; index < screen.getPendingMessageCount(); ++index)
      if (isPending(index, object, message)) count += 1;
    return count;
  }
  long pendingDelay(KrObject *object, const char *message) {
    for (uint32_t index = 0; index < screen.getPendingMessageCount(); ++index)
      if (isPending(index, object, message))
        return std::lround((screen.getPendingMessage(index).due_time - clock.now) * 1000.0);
    return -1;
  }

  KrTestStack *stack;
  KrFocusCard *page;
  KrButton *key;

 private:
  bool isPending(uint32_t index, KrObject *object, const char *message) {
    const KrPendingMessage &pending = screen.getPendingMessage(index);
    return pending.target != nullptr && pending.target->getObject() == object &&
           KrTestText(KrNameGetString(pending.message)) == message;
  }
};
