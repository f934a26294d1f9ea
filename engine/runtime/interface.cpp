// Start and end of the interface services: every global back to its default,
// the handles and the script lists let go.
#include "engine/runtime/interface.h"

namespace {

KrHeldObject *const kHandles[] = {
    &KrErrorDialogsLocker, &KrMessagePathCard, &KrErrorObject,      &KrEditedImage,
    &KrPaintedImage,       &KrTopStack,        &KrPlayingAudioClip, &KrPlayStoppedStack,
    &KrFocusedStack,       &KrMenuStack,          &KrActiveField,
};

// Every node goes, marked or not.
void FreeList(KrScriptListNode *&x_list) {
  while (x_list != nullptr) {
    x_list->marked = 1;
    KrScriptListRemoveMarked(x_list);
  }
}

}  // namespace

bool KrInterfaceInitialize() {
  KrBusyCursorOn = 0;
  KrScriptCursor = nullptr;
  KrInterruptRequested = 0;
  KrMessagePathCardActive = 0;
  KrSelectionRedrawPending = 0;
  KrScriptClipboardLocks = 0;
  for (KrHeldObject *handle : kHandles) handle->clear();
  FreeList(KrFrontScripts);
  FreeList(KrBackScripts);
  return true;
}

void KrInterfaceFinalize() { KrInterfaceInitialize(); }
