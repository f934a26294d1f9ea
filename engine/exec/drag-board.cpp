// The dispatcher's drag hooks over the drag board. The drag board stays
// locked for the whole run, so it meets the platform only where a drag
// forces it: the foreign contents are pulled when a drag enters a window,
// and pushed and let go when it leaves.
#include "engine/exec/drag-board.h"

#include <cassert>

#include "engine/exec/clipboard.h"
#include "engine/objects/dispatch.h"

KrClipboard &KrDragBoard() {
  [[maybe_unused]] const bool made = KrClipboardsOpen();
  assert(made);
  return *KrTheDragBoard;
}

namespace {

void ClearDragBoard() {
  KrDragBoard().clear();
  KrDragBoard().pushUpdates(true);
}

bool DragBoardIsEmpty() { return KrDragBoard().isEmpty(); }

bool DragBoardHasText() { return KrDragBoard().hasAnyText(); }

void PullDragBoard() { KrDragBoard().pullUpdates(); }

void ReleaseDragBoard() {
  KrDragBoard().pushUpdates(true);
  KrDragBoard().releaseExternalContents();
}

bool PutDragStyledText(__KrData *pickle) { return KrDragBoard().addStyledText(pickle); }

KrParagraph *CopyDragParagraphs(KrField *field) { return KrDragBoard().copyAsFieldParagraphs(field); }

}  // namespace

void KrDragBoardInstall() {
  KrTheDispatchHooks.can_drag = [] { return false; };
  KrTheDispatchHooks.clear_drag_board = ClearDragBoard;
  KrTheDispatchHooks.drag_board_is_empty = DragBoardIsEmpty;
  KrTheDispatchHooks.drag_board_has_text = DragBoardHasText;
  KrTheDispatchHooks.pull_drag_board = PullDragBoard;
  KrTheDispatchHooks.release_drag_board = ReleaseDragBoard;
  KrTheDispatchHooks.put_drag_styled_text = PutDragStyledText;
  KrTheDispatchHooks.copy_drag_paragraphs = CopyDragParagraphs;
  KrTheDispatchHooks.drag_drop = [](KrWindow, uint32_t, KrImage *, int16_t, int16_t) {
    return uint32_t(kKrDragActionNone);
  };
}
