// Drag and drop of a field's text over the drag board: a press on the
// selection that no script takes drags it as styled text; a drop on a
// field puts it there with its styles, a move takes it from where it came,
// and the drag board is empty once the drag is over.
#include "engine/exec/drag-board.h"

#include <cstdint>
#include <string>

#include "engine/exec/clipboard.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/field-edit.h"
#include "engine/objects/field.h"
#include "engine/objects/tests/control-edit-fixture.h"
#include "engine/objects/tests/iconv-system.h"
#include "engine/objects/tests/window-stack.h"
#include "engine/script/exec-context.h"

namespace {

KrWindow DragWindow() { return reinterpret_cast<KrWindow>(uintptr_t(9)); }

class DragBoardTest : public KrEditTest {
 protected:
  void SetUp() override {
    KrEditTest::SetUp();
    KrTheSystem = &system;
    KrClipboardInstallPrivatePlatform();
    ASSERT_TRUE(KrClipboardsOpen());
    KrDragBoardInstall();
    KrTheDispatcher = root;
    // The window the drag is over, which only counts the drag in.
    over = add<KrTestWindowStack>("Over", root);
    over->setWindow(DragWindow());
    root->addStack(over);
    KrCurrentTool = kKrToolBrowse;
  }
  void TearDown() override {
    root->removeStack(over);
    KrDragSource.clear();
    KrDragTarget.clear();
    KrDropField.clear();
    KrDragObject.clear();
    KrDragAction = kKrDragActionNone;
    KrClipboardsClose();
    InstallNoDispatchHooks();
    KrTheDispatcher = nullptr;
    KrTheSystem = KrSystemNone();
    KrEditTest::TearDown();
  }

  KrField *fieldWithHtml(const char *html, KrRectangle rectangle) {
    KrField *field = openField("");
    field->setRectangle(rectangle);
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> value(KrTestString(html));
    EXPECT_TRUE(field->setHtmlText(context, 0, value.get()));
    return field;
  }
  static std::string html(KrField *field) {
    KrAutoValue<__KrString> text;
    if (!field->exportHTML(0, 0, INT32_MAX, false, text.out())) return "<none>";
    return KrTestText(text.get());
  }
  static std::string text(KrField *field) {
    KrAutoValue<__KrString> text;
    if (!field->getTextOfRange(0, INT32_MAX, text.out())) return "<none>";
    return KrTestText(text.get());
  }
  // The selected text of the source pressed on, then dragged from it.
  void dragSelection(KrField *source, int32_t start, int32_t end) {
    source->setSelection(start, end, true, false);
    // What a press on the selection leaves behind.
    source->setExtraFlag(true, kKrFieldStatePendingDrag);
    ASSERT_TRUE(source->beginDrag(1));
  }
  // The drag enters the window, the pointer rests at the end of the first
  // line of the field, and the drag is dropped there.
  uint32_t dropOnto(KrField *target) {
    root->windowDragEnter(DragWindow());
    const KrRectangle place = target->getRectangle();
    KrMouseX = int16_t(place.x + place.width - 8);
    KrMouseY = int16_t(place.y + 8);
    page->mouseMove(KrMouseX, KrMouseY);
    EXPECT_EQ(KrDragTarget.getObject(), target);
    return root->windowDrop(DragWindow());
  }

  KrTestIconvSystem system;
  KrTestWindowStack *over = nullptr;
};

TEST_F(DragBoardTest, AFieldsDragStartPutsItsSelectionOnTheDragBoardAsStyledText) {
  KrField *source = fieldWithHtml("<p>a <b>bold</b> move</p>", {10, 10, 150, 40});
  KrAllowableDragActions = kKrDragActionCopy;
  dragSelection(source, 2, 6);
  EXPECT_EQ(KrDragSource.getObject(), source);
  EXPECT_EQ(KrAllowableDragActions, uint32_t(kKrDragActionMove | kKrDragActionCopy));
  ASSERT_TRUE(KrTheDragBoard->hasStyledText());
  KrAutoValue<__KrData> pickle;
  ASSERT_TRUE(KrTheDragBoard->copyStyledText(pickle.out()));
  KrAutoValue<__KrString> dragged;
  ASSERT_TRUE(KrStyledTextPickleToHTML(pickle.get(), dragged.out()));
  EXPECT_NE(KrTestText(dragged.get()).find("<b>bold</b>"), std::string::npos) << KrTestText(dragged.get());
  closeField(source);
}

// A script that takes "dragStart" drags what it chose: the field puts
// nothing on the drag board.
TEST_F(DragBoardTest, AHandledDragStartLeavesTheDragBoardToTheScript) {
  KrField *source = fieldWithHtml("<p>kept</p>", {10, 10, 150, 40});
  setScript(source, "on dragStart\nend dragStart\n");
  KrAllowableDragActions = kKrDragActionCopy;
  dragSelection(source, 0, 4);
  EXPECT_TRUE(KrTheDragBoard->isEmpty());
  EXPECT_EQ(KrAllowableDragActions, uint32_t(kKrDragActionCopy));
  closeField(source);
}

// A drop into another field inserts the text with its styles; a move
// deletes it from the source, a copy (control held) keeps it; the drag
// board is empty after the drop.
TEST_F(DragBoardTest, ADropIntoAnotherFieldInsertsTheStyledTextAndAMoveDeletesTheSource) {
  struct Case {
    uint16_t modifiers;
    uint32_t action;
    const char *source_after;
  };
  const Case kCases[] = {
      {0, kKrDragActionMove, "a  move"},
      {kKrModifierControl, kKrDragActionCopy, "a bold move"},
  };
  for (const Case &each : kCases) {
    SCOPED_TRACE(each.action);
    KrField *source = fieldWithHtml("<p>a <b>bold</b> move</p>", {10, 10, 150, 30});
    KrField *target = fieldWithHtml("<p>into</p>", {10, 50, 150, 30});
    dragSelection(source, 2, 6);
    KrModifierState = each.modifiers;
    EXPECT_EQ(dropOnto(target), each.action);
    EXPECT_EQ(text(target), "intobold");
    EXPECT_NE(html(target).find("into<b>bold</b>"), std::string::npos) << html(target);
    int32_t start = 0, end = 0;
    EXPECT_TRUE(target->getSelectionRange(false, start, end, true, false));
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 8);
    EXPECT_EQ(text(source), each.source_after);
    EXPECT_FALSE(source->getExtraFlag(kKrFieldStatePendingDrag));
    EXPECT_FALSE(target->getExtraFlag(kKrFieldStateDragOver));
    EXPECT_TRUE(KrTheDragBoard->isEmpty());
    KrModifierState = 0;
    closeField(target);
    closeField(source);
  }
}

// A drop in another program that took a move takes the text from the
// field too; one that took a copy, or nothing, leaves it.
struct EndCase {
  uint32_t action;
  const char *source_after;
};

class DragEndTest : public DragBoardTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(DragEndTest, AMoveToAnotherProgramDeletesTheSourceText) {
  KrField *source = fieldWithHtml("<p>a <b>bold</b> move</p>", {10, 10, 150, 30});
  dragSelection(source, 2, 6);
  // What the platform's drag answered, as the dispatcher ends the drag.
  KrDragAction = GetParam().action;
  root->dropped(true);
  EXPECT_EQ(text(source), GetParam().source_after);
  EXPECT_FALSE(source->getExtraFlag(kKrFieldStatePendingDrag));
  closeField(source);
}

INSTANTIATE_TEST_SUITE_P(Actions, DragEndTest,
                         ::testing::Values(EndCase{kKrDragActionMove, "a  move"},
                                           EndCase{kKrDragActionCopy, "a bold move"},
                                           EndCase{kKrDragActionNone, "a bold move"}));

// Inside its own field the dragged text moves to the drop; the undo list
// holds that one move.
TEST_F(DragBoardTest, ADragInsideTheFieldMovesTheText) {
  KrField *field = fieldWithHtml("<p>a <b>bold</b> move</p>", {10, 10, 150, 30});
  dragSelection(field, 2, 6);
  EXPECT_EQ(dropOnto(field), uint32_t(kKrDragActionMove));
  EXPECT_EQ(text(field), "a  movebold");
  EXPECT_NE(html(field).find("move<b>bold</b>"), std::string::npos) << html(field);
  EXPECT_TRUE(KrTheDragBoard->isEmpty());
  closeField(field);
}

// A script's "dragDrop" takes the drop: the field inserts nothing, and
// the move still takes the text from the source.
TEST_F(DragBoardTest, AHandledDragDropLeavesTheFieldsAlone) {
  KrField *source = fieldWithHtml("<p>a <b>bold</b> move</p>", {10, 10, 150, 30});
  KrField *target = fieldWithHtml("<p>into</p>", {10, 50, 150, 30});
  setScript(target, "on dragDrop\nend dragDrop\n");
  dragSelection(source, 2, 6);
  dropOnto(target);
  EXPECT_EQ(text(target), "into");
  EXPECT_EQ(text(source), "a  move");
  closeField(target);
  closeField(source);
}

}  // namespace
