// Stacks, cards, groups and controls built in code for the card and group
// tests: controls that are hit inside their rectangle and note the pointer
// and keys they get, scripts that note the messages they are sent, a stack
// that can be put into background editing, and a picture of a card's layers
// ("A G[x y] B").
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/objects/tests/scripted-tree.h"

// A button that is hit inside its rectangle and notes what reaches it.
class KrTestButton : public KrProbe<KrButton> {
 public:
  using KrProbe<KrButton>::KrProbe;
  KrObject *findObjectAt(int16_t x, int16_t y) override {
    return KrRectContainsPoint(getRectangle(), x, y) ? this : nullptr;
  }
  // The pointer is over it inside its rectangle; where it is is recorded,
  // as a control does.
  bool mouseMove(int16_t x, int16_t y) override {
    note("move");
    setMousePosition(x, y);
    return KrRectContainsPoint(getRectangle(), x, y);
  }
  bool keyDown(__KrString *text, uint32_t key) override {
    note("key");
    return true;
  }
  void focusIn() override {
    note("focusIn");
    setExtraFlag(true, kKrControlStateFocused);
  }
  void focusOut() override {
    note("focusOut");
    setExtraFlag(false, kKrControlStateFocused);
  }

 private:
  void note(const char *what) { s_log.push_back(std::string(what) + " " + KrTestText(KrNameGetString(getName()))); }
};

// A stack whose background editing the tests switch on and off.
class KrTestStack : public KrProbe<KrStack> {
 public:
  using KrProbe<KrStack>::KrProbe;
  void editBackground(KrGroup *group) { m_edited_background = group; }
};

// A handler that notes the message with its first parameter, and passes it
// on when asked.
inline std::string KrNotingHandler(const std::string &name, bool pass) {
  std::string script = "on " + name + " p\n  if p is empty then\n    note \"" + name + "\"\n  else\n    note \"" +
                       name + "\" && p\n  end if\n";
  if (pass) script += "  pass " + name + "\n";
  return script + "end " + name + "\n";
}

// A handler for each message that notes it with its first parameter and
// passes it on, and one for each taken message that notes it and stops.
inline std::string KrNotingHandlers(std::initializer_list<const char *> passed,
                                    std::initializer_list<const char *> taken = {}) {
  std::string script;
  for (const char *message : passed) script += KrNotingHandler(message, true);
  for (const char *message : taken) script += KrNotingHandler(message, false);
  return script;
}

class KrCardTest : public KrScriptedTreeTest {
 protected:
  void TearDown() override {
    KrRelayerGroupedControls = 0;
    KrScriptedTreeTest::TearDown();
  }

  // A stack of the root; it goes, with its cards and controls, at the end.
  KrTestStack *makeStack(const char *stack_name) {
    auto *made = new KrTestStack(&alive);
    EXPECT_TRUE(made->setNameFromCString(stack_name));
    made->setParent(root);
    objects.push_back(made);
    return made;
  }
  KrCard *makeCard(KrStack *owner) {
    KrCard *made = make<KrCard>();
    owner->insertCard(made);
    return made;
  }
  // A button of the stack, with an id of the stack, covering the rectangle.
  KrTestButton *makeButton(KrStack *owner, const char *button_name, KrRectangle rectangle = {0, 0, 10, 10}) {
    auto *made = new KrTestButton(&alive);
    EXPECT_TRUE(made->setNameFromCString(button_name));
    made->setId(owner->newObjectId());
    made->setRectangle(rectangle);
    owner->appendControl(made);
    return made;
  }
  // A group of the stack holding the controls (taken out of the stack's
  // list), a background when asked.
  KrGroup *makeGroup(KrStack *owner, const char *group_name, std::initializer_list<KrControl *> children,
                     bool background = false) {
    KrGroup *made = make<KrGroup>();
    EXPECT_TRUE(made->setNameFromCString(group_name));
    made->setId(owner->newObjectId());
    made->setFlag(!background, kKrGroupFlagGroupOnly);
    made->setFlag(background, kKrGroupFlagShared);
    for (KrControl *child : children) {
      owner->removeControl(child);
      made->appendControl(child);
    }
    owner->appendControl(made);
    return made;
  }
  template <typename T>
  T *makeControl(KrStack *owner, const char *control_name) {
    T *made = make<T>();
    EXPECT_TRUE(made->setNameFromCString(control_name));
    made->setId(owner->newObjectId());
    owner->appendControl(made);
    return made;
  }

  // The card's controls bottom first, a group's children in brackets.
  static std::string layers(KrCard *card) {
    std::string text;
    KrCardControlRef *entry = card->getControlRefs();
    if (entry == nullptr) return text;
    do {
      if (!text.empty()) text += " ";
      text += describe(entry->getControl());
      entry = entry->next();
    } while (entry != card->getControlRefs());
    return text;
  }
  static std::string describe(KrControl *control) {
    if (control == nullptr) return "-";
    std::string text = KrTestText(KrNameGetString(control->getName()));
    KrGroup *group = KrAsGroup(control);
    if (group == nullptr) return text;
    text += "[";
    KrControl *child = group->getControls();
    if (child != nullptr) {
      do {
        if (child != group->getControls()) text += " ";
        text += describe(child);
        child = static_cast<KrControl *>(child->nextNode());
      } while (child != group->getControls());
    }
    return text + "]";
  }
  static std::string nameOf(KrObject *object) { return nameOfObject(object); }

 public:
  static std::string nameOfObject(KrObject *object) {
    return object == nullptr ? "-" : KrTestText(KrNameGetString(object->getName()));
  }
};
