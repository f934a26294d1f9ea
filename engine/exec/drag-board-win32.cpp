// The drag board as the system's drag and drop sees it: the data object of
// its contents item for a drag out of the program, and the foreign data
// object of a drag over one of its windows as its contents.
#include "engine/exec/clipboard.h"
#include "engine/exec/drag-board.h"
#include "engine/exec/raw-clipboard-win32.h"
#include "engine/win32/drag-drop-win32.h"

namespace {

// The drag board's raw clipboard is always the program's own on Windows.
KrWin32RawClipboardCommon &DragBoardRaw() {
  return *static_cast<KrWin32RawClipboardCommon *>(KrDragBoard().getRawClipboard());
}

void TakeForeign(IDataObject *data_object) { DragBoardRaw().setExternalDataObject(data_object); }

IDataObject *CopyDataObject() {
  auto *item = static_cast<KrWin32RawClipboardItem *>(DragBoardRaw().getItem(0));
  if (item == nullptr) return nullptr;
  if (item->getDataObject() == nullptr && !item->makeDataObject()) return nullptr;
  IDataObject *data_object = item->getDataObject();
  data_object->AddRef();
  return data_object;
}

}  // namespace

void KrDragBoardInstallWin32() {
  KrTheWin32DragBoardHooks = {TakeForeign, CopyDataObject};
  KrWin32DragDropInstall();
}
