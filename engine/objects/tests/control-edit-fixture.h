// A stack open to be edited, showing one card, for the tests of editing
// controls and the selection: buttons that note their flips, a card script
// that notes the editing messages, the grid off and the pointer tool on.
// The stack owns its controls; a deleted control is the undo list's, which
// the end of each test empties.
#pragma once

#include <string>

#include "engine/objects/field.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/objects/tests/window-stack.h"
#include "engine/objects/undo.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/tests/rectangle-text.h"

// A button that notes a resize turning round past an edge.
class KrEditButton : public KrProbe<KrButton> {
 public:
  using KrProbe<KrButton>::KrProbe;
  void flipHorizontally(int16_t left, int16_t top) override {
    s_log.push_back("flipH " + std::to_string(left) + "," + std::to_string(top));
  }
  void flipVertically(int16_t left, int16_t top, int16_t pointer_y) override {
    s_log.push_back("flipV " + std::to_string(left) + "," + std::to_string(top));
  }
};

class KrEditTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    KrTheScreen = &edit_screen;
    KrGrid = 0;
    KrModifierState = 0;
    home = makeStack("Home");
    home->setRectangle({0, 0, 200, 100});
    page = makeCard(home);
    page->setRectangle({0, 0, 200, 100});
    setScript(page, kCardScript);
    root->setFlag(true, kKrDispatchFlagEditingAllowed);
    KrTheDispatcher = root;
    ASSERT_EQ(home->openWindow(home->getRectangle(), kKrStackModeTopLevel, nullptr, 0, 0), kKrExecStatusNormal);
    KrTheDispatcher = nullptr;
    KrDefaultStack.setObject(home);
    KrCurrentTool = kKrToolPointer;
    s_log.clear();
  }
  void TearDown() override {
    KrTheUndoList.clear();
    KrTheSelection.clear(false);
    home->close();
    root->setFlag(false, kKrDispatchFlagEditingAllowed);
    for (KrObject *object : objects) edit_screen.cancelMessages(object, nullptr, nullptr);
    KrCurrentTool = kKrToolBrowse;
    KrModifierState = 0;
    KrButtonState = 0;
    KrGrid = 1;
    KrGridSize = 4;
    KrCentered = 0;
    KrLookAndFeel = kKrLookAndFeelMotif;
    KrMouseControl.clear();
    KrTestInstallStackAnswers();
    KrTheScreen = &screen;
    KrCardTest::TearDown();
  }

  // The card notes what the editing sends it (and what its controls pass
  // on to it).
  static constexpr const char *kCardScript =
      "on newButton\n  note \"newButton\"\nend newButton\n"
      "on newGroup\n  note \"newGroup\"\nend newGroup\n"
      "on newBackground\n  note \"newBackground\"\nend newBackground\n"
      "on deleteButton\n  note \"deleteButton\"\nend deleteButton\n"
      "on deleteGroup\n  note \"deleteGroup\"\nend deleteGroup\n"
      "on deleteBackground\n  note \"deleteBackground\"\nend deleteBackground\n"
      "on moveControl\n  note \"moveControl\"\nend moveControl\n"
      "on resizeControl\n  note \"resizeControl\"\nend resizeControl\n"
      "on undoChanged\n  note \"undoChanged\"\nend undoChanged\n"
      "on mouseUp b\n  note \"mouseUp\" && b\nend mouseUp\n";

  // A button of the home stack on its card.
  template <typename T = KrEditButton>
  T *place(const char *button_name, KrRectangle rectangle) {
    auto *made = new T(&alive);
    EXPECT_TRUE(made->setNameFromCString(button_name));
    made->setId(home->newObjectId());
    made->setRectangle(rectangle);
    home->appendControl(made);
    page->appendControl(made);
    return made;
  }

  // An open field of the home stack on its card holding the text, and its
  // end.
  KrField *openField(const char *text) {
    auto *field = new KrProbe<KrField>(&alive);
    field->setId(home->newObjectId());
    field->setRectangle({10, 10, 150, 60});
    home->appendControl(field);
    page->appendControl(field);
    field->open();
    KrAutoValue<__KrString> value(KrTestString(text));
    EXPECT_TRUE(field->setTextFromString(0, value.get(), false));
    return field;
  }
  void closeField(KrField *field) {
    KrActiveField.clear();
    page->removeControl(field, true);
    home->removeControl(field);
    field->close();
    delete field;
  }

  // The pointer pressed at a point of the control, the button still held.
  void pressOn(KrControl *control, int16_t x, int16_t y) {
    KrMouseX = x;
    KrMouseY = y;
    KrButtonState = 1;
    KrMouseControl.setObject(control);
    control->mouseMove(x, y);
    control->mouseDown(1);
  }
  void releaseOn(KrControl *control) {
    KrButtonState = 0;
    control->mouseUp(1, false);
  }
  // The messages queued for later, by name.
  std::string queued() const {
    std::string text;
    for (const QueueScreen::Queued &entry : edit_screen.queued) text += (text.empty() ? "" : " ") + entry.message;
    return text;
  }
  static std::string rect(KrControl *control) {
    return KrTestRectText(control->getRectangle());
  }

  KrTestWindowScreen edit_screen;
  KrTestStack *home;
  KrCard *page;
};
