// A fixture for loading and saving whole stack files through the root: the
// scripted tree with the root installed as the engine's, the host's files
// in a fresh folder, and stacks loaded during a test taken down after it.
#pragma once

#include <stdlib.h>

#include <string>

#include "engine/objects/card.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/stack-file.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/objects/tests/stack-file-fixture.h"
#include "engine/runtime/mode-hooks.h"

class KrStackFileIoTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrScriptInstallRuntimeServices();
    KrSwapByteOrder = 1;
    KrTheDispatcher = root;
    KrTheSystem = &files;
    char pattern[] = "/tmp/stack-file-io-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    path = folder + "/Main.kr";
  }
  void TearDown() override {
    // Stacks the fixture made leave the ring; loaded ones are taken down.
    while (KrStack *first = root->getStacks()) {
      bool own = false;
      for (KrObject *object : objects) own = own || object == first;
      if (own)
        root->removeStack(first);
      else
        root->destroyStack(first, true);
    }
    KrStaticDefaultStack.clear();
    KrTestInstallStackAnswers();
    KrTheModeHooks = KrObjectsPlainModeHooks();
    s_counted = nullptr;
    for (const std::string &name : {path, path + "~"}) std::remove(name.c_str());
    rmdir(folder.c_str());
    KrTheDispatcher = nullptr;
    KrSwapByteOrder = 0;
    KrTheScriptServices = kKrNoScriptServices;
    KrScriptedTreeTest::TearDown();
  }

  std::string result() {
    __KrValue *value = Krresult->getValue();
    if (value == nullptr || KrValueGetTypeCode(value) != kKrValueTypeCodeString) return "";
    return KrStringGetCString(reinterpret_cast<__KrString *>(value));
  }
  static std::string nameOf(KrObject *object) { return KrTestText(KrNameGetString(object->getName())); }
  // The stack's control of the type, of that class, with the name; null
  // when it has none.
  template <class Control>
  static Control *findControl(KrStack *stack, uint32_t type, const char *control_name) {
    KrControl *control = stack->getControls();
    if (control == nullptr) return nullptr;
    do {
      if (control->getType() == type && nameOf(control) == control_name)
        return static_cast<Control *>(control);
      control = static_cast<KrControl *>(control->nextNode());
    } while (control != stack->getControls());
    return nullptr;
  }

  // Loads the file at the path through the root, as the stack-file search
  // does.
  KrIOStatus load(const std::string &file, KrStack *&r_stack) {
    KrAutoValue<__KrString> name(KrTestString(file.c_str()));
    KrStream *stream = KrFileOpen(name.get(), kKrSystemFileRead, false, false, 0);
    if (stream == nullptr) {
      r_stack = nullptr;
      return kKrIOStatusError;
    }
    KrIOStatus status = root->loadStackFile(name.get(), name.get(), stream, r_stack);
    KrStreamClose(stream);
    return status;
  }
  // Stacks read from here on are counted among the fixture's objects, so
  // that none may be left behind; TearDown stops the counting.
  void countStacksRead() {
    s_counted = &alive;
    KrTheModeHooks.createStack = [] { return static_cast<KrStack *>(new KrProbe<KrStack>(s_counted)); };
  }
  KrIOStatus save(KrStack *saved, const std::string &file, int32_t version) {
    KrAutoValue<__KrString> name(KrTestString(file.c_str()));
    return root->saveStack(saved, name.get(), version);
  }

  KrHostFiles files;
  std::string folder;
  std::string path;
  static inline int *s_counted = nullptr;
};

// A stack "Main" with one card, under the root but not in its ring, whose
// controls a record test saves and reads back; stacks read are counted.
class KrSavedStackTest : public KrStackFileIoTest {
 protected:
  void SetUp() override {
    KrStackFileIoTest::SetUp();
    countStacksRead();
    saved = make<KrStack>();
    ASSERT_TRUE(saved->setNameFromCString("Main"));
    saved->setParent(root);
    saved->setRectangle({10, 20, 200, 100});
    card = make<KrCard>();
    card->setId(saved->newObjectId());
    saved->insertCard(card);
  }
  void TearDown() override {
    delete saved;
    KrStackFileIoTest::TearDown();
  }
  // A control of the class with the name and rectangle on the card.
  template <class Control>
  Control *addControl(const char *control_name, KrRectangle rectangle) {
    auto *control = new KrProbe<Control>(&alive);
    EXPECT_TRUE(control->setNameFromCString(control_name));
    control->setId(saved->newObjectId());
    control->setRectangle(rectangle);
    saved->appendControl(control);
    card->appendControl(control);
    return control;
  }

  KrStack *saved = nullptr;
  KrCard *card = nullptr;
};
