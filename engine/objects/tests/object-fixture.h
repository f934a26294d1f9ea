// Objects for the object-model tests: classes that report their destruction
// and hold children, and a fixture with the deletion pools and error lists in
// place that checks every object it made is gone at the end.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/audio-clip.h"
#include "engine/objects/deletion-pool.h"
#include "engine/objects/event-dispatch-target.h"
#include "engine/objects/image-rep.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/pattern-image-list.h"
#include "engine/objects/player.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/runtime-services.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/stack-file.h"
#include "engine/objects/stack-menu.h"
#include "engine/objects/tests/drawing-stand-in.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/tests/script-hooks-stand-in.h"
#include "engine/script/error-list.h"
#include "foundation/tests/foundation-fixture.h"

// Counts itself out when destroyed.
template <typename Base>
class KrProbe : public Base {
 public:
  explicit KrProbe(int *alive) : m_alive(alive) { *m_alive += 1; }
  KrProbe(const KrProbe &other) : Base(other), m_alive(other.m_alive) { *m_alive += 1; }
  ~KrProbe() override { *m_alive -= 1; }

 private:
  int *m_alive;
};

// A card whose children are visited in order, each parented to it.
class KrTestCard : public KrProbe<KrCard> {
 public:
  using KrProbe<KrCard>::KrProbe;
  std::vector<KrObject *> children;

  void adopt(KrObject *child) {
    child->setParent(this);
    children.push_back(child);
  }
  bool visitChildren(uint32_t options, uint32_t part, KrObjectVisitor *visitor) override {
    for (KrObject *child : children) {
      if (!child->visit(options, part, visitor)) return false;
    }
    return true;
  }
};

// Gives the object its own colour of the slot, as a colour property would.
inline void KrTestSetColor(KrObject *object, uint32_t index, KrColor color) {
  ASSERT_TRUE(object->insertColorSlot(index));
  uint16_t position;
  ASSERT_TRUE(object->getColorSlot(index, position));
  const_cast<KrObjectColor *>(object->getColors())[position] = {color.red, color.green, color.blue};
}

// What the object model's tests start from in the stacks' tables: the
// engine's answers without rendering, other kinds of stack file, image
// editing or a menu bar, and the object model's own lookups, edit keys and
// script-only files. A fixture that put stand-ins in puts these back.
inline void KrTestInstallStackAnswers() {
  KrTheStackFileHooks = KrObjectsNoOtherStackFiles();
  KrStacksInstallScriptOnlyFiles();
  KrStacksInstallBehaviourLookups();
  KrTheStackHooks = KrObjectsNoStackDrawing();
  KrTheStackMenuHooks = KrObjectsStackMenuHooksNone();
  KrTheStackListHooks = {KrStackListNoButtonActivation, KrStackGetMenubarInForce};
  KrSelectionInstallEditKeys();
  KrStacksInstallNoImageEditingOrMenubar();
}

// A clipboard that can never be had: nothing is stored on it or read.
inline KrSelectionClipboardHooks KrTestNoClipboard() {
  return {[](__KrData *, KrObject *, bool &) { return false; }, [](__KrData *&) { return false; },
          [](__KrData *) { return false; }, [](__KrData *&) { return false; }};
}

class KrObjectTest : public KrFoundationTest {
 protected:
  // Objects made by make() that are still alive.
  int alive = 0;

  void SetUp() override {
    KrTestInstallScriptHookStandIns();
    KrObjectsInstallRuntimeServices();
    KrObjectsInstallEventDispatchTarget();
    KrTheModeHooks = KrObjectsPlainModeHooks();
    // What the layers above would give, as the engine answers without them;
    // a test puts its own stand-ins in over these.
    KrTheObjectMenuHooks = KrObjectsNoCascadeMenus();
    KrTheObjectModelHooks = KrObjectsNoNativeLayers();
    KrTheImagePatternHooks = KrObjectsNoImagePatterns();
    KrTestInstallDrawingStandIns();
    KrTestInstallStackAnswers();
    KrTheGroupTemplateCopy = KrObjectsNewPlainGroup;
    KrTheThemeHooks = KrObjectsThemeHooksNone();
    KrThePlatformFontTableHooks = KrObjectsPlainPlatformFonts();
    KrImageRepInstallHooks();
    KrTheSelectionClipboardHooks = KrTestNoClipboard();
    KrTheAudioOutput = KrObjectsNoAudioOutput();
    KrThePlatformPlayerFactory = KrObjectsNoPlatformPlayers();
    ASSERT_TRUE(KrDeletionPoolsInitialize());
    ASSERT_TRUE(KrErrorListsCreate());
    KrPendingUpdates = 0;
  }
  void TearDown() override {
    KrDeletionPoolsFinalize();
    KrErrorListsDelete();
    KrPendingUpdates = 0;
    KrDefaultStack.clear();
    EXPECT_EQ(alive, 0) << "objects left alive";
    KrFoundationTest::TearDown();
  }

  template <typename T>
  KrProbe<T> *make() {
    return new KrProbe<T>(&alive);
  }

  // What field tests stand on: a stack of one card under the parent, and a
  // field of the stack placed on that card.
  KrProbe<KrStack> *makeStackWithCard(KrObject *parent, KrCard *&r_card) {
    auto *made = new KrProbe<KrStack>(&alive);
    made->setParent(parent);
    r_card = make<KrCard>();
    r_card->setId(made->newObjectId());
    made->insertCard(r_card);
    return made;
  }
  KrField *addField(KrStack *owner, KrCard *on, KrRectangle rectangle) {
    KrField *made = new KrProbe<KrField>(&alive);
    made->setId(owner->newObjectId());
    made->setRectangle(rectangle);
    owner->appendControl(made);
    made->setParent(on);
    return made;
  }
};
