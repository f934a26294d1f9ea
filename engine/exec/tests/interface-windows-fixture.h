// Main stacks of numbered cards shown in the noting screen's windows, for
// the window and navigation operations: a screen lock that counts, visual
// effects that note when they are played, the first execution error's
// number and the result's text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/exec/interface-windows.h"
#include "engine/objects/recent-cards.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/tests/stack-window-fixture.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/variable.h"

class KrInterfaceWindowsTest : public KrStackWindowTest {
 protected:
  void SetUp() override {
    KrStackWindowTest::SetUp();
    s_self = this;
    locks = 0;
    KrTheRedrawHooks.lock_screen = [] { s_self->locks += 1; };
    KrTheRedrawHooks.unlock_screen = [] {
      if (s_self->locks > 0) s_self->locks -= 1;
    };
    KrTheRedrawHooks.is_screen_locked = [] { return s_self->locks > 0; };
    KrTheRedrawHooks.force_unlock_screen = [] { s_self->locks = 0; };
    KrTheStackHooks.is_screen_locked = [] { return s_self->locks > 0; };
    KrTheVisualEffectHooks.effects_queued = [] { return s_self->queued_effects > 0; };
    KrTheVisualEffectHooks.play = [](KrStack *stack, KrRectangle area) {
      s_self->played.push_back(nameOfObject(stack) + " " + rect(area) + " at lock " + std::to_string(s_self->locks));
      s_self->queued_effects = 0;
      return false;
    };
    KrThePopupHooks = KrInterfaceNoPopups();
    KrTheVisualEffectHooks.drop = [] { s_self->queued_effects = 0; };
    KrTheVisualEffectHooks.snapshot = [](KrStack *stack, KrRectangle area) {
      s_self->snapshots.push_back(nameOfObject(stack) + " " + rect(area));
      return static_cast<KrStackSnapshot *>(nullptr);
    };
  }
  void TearDown() override {
    KrRecentCards.clear();
    KrPushedCards.clear();
    for (KrStack *each : main_stacks) {
      each->close();
      root->removeStack(each);
    }
    KrTheRedrawHooks = KrTestNoRedraw();
    KrTheStackHooks = {};
    KrTheVisualEffectHooks = KrTestNoVisualEffects();
    KrThePopupHooks = KrInterfaceNoPopups();
    KrEffectArea = {0, 0, 0, 0};
    KrLockCursor = KrLockMenus = KrLockRecent = 0;
    KrStackWindowTest::TearDown();
    s_self = nullptr;
  }

  // A main stack of the root with the number of cards, named "1", "2", ...
  // in order, the first current; the first one made is the home stack.
  KrTestStack *mainStack(const char *stack_name, int cards) {
    KrTestStack *made = makeStack(stack_name);
    if (!main_stacks.empty()) made->setParent(main_stacks.front());
    root->addStack(made);
    main_stacks.push_back(made);
    for (int number = 1; number <= cards; ++number) {
      KrCard *made_card = makeCard(made);
      EXPECT_TRUE(made_card->setNameFromCString(std::to_string(number).c_str()));
      made_card->setId(made->newObjectId());
    }
    made->setCard(made->getCards());
    return made;
  }
  static KrCard *cardOf(KrStack *owner, int number) {
    KrCard *card = owner->getCards();
    for (int step = 1; step < number; ++step) card = static_cast<KrCard *>(card->nextNode());
    return card;
  }
  // The number of the first execution error recorded, 0 for none.
  static uint32_t firstError() {
    const std::string text = KrTestErrorListText(KrExecErrors);
    return text.empty() ? 0 : uint32_t(std::stoul(text));
  }
  static std::string result() {
    __KrValue *value = Krresult->getValue();
    if (value == nullptr || KrValueGetTypeCode(value) != kKrValueTypeCodeString) return "";
    return KrTestText(reinterpret_cast<__KrString *>(value));
  }
  static std::string rect(KrRectangle area) {
    return std::to_string(area.x) + "," + std::to_string(area.y) + "," + std::to_string(area.width) + "," +
           std::to_string(area.height);
  }

  int locks = 0;
  int queued_effects = 0;
  std::vector<std::string> played;
  std::vector<std::string> snapshots;
  std::vector<KrStack *> main_stacks;

 private:
  static inline KrInterfaceWindowsTest *s_self = nullptr;
};
