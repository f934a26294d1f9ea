// Start and end of the interface services: every global back to its default,
// the handles let go.
#include "engine/runtime/interface.h"

namespace {

KrHeldObject *const kHandles[] = {
    &KrErrorDialogsLocker, &KrMessagePathCard, &KrErrorObject,      &KrEditedImage,
    &KrPaintedImage,       &KrTopStack,        &KrPlayingAudioClip, &KrPlayStack,
    &KrFocusedStack,       &KrMenuStack,          &KrActiveField,
};

}  // namespace

bool KrInterfaceInitialize() {
  KrBusyCursorOn = 0;
  KrScriptCursor = nullptr;
  KrInterruptRequested = 0;
  KrMessagePathCardActive = 0;
  KrSelectionRedrawPending = 0;
  KrClipboardScriptLocks = 0;
  for (KrHeldObject *handle : kHandles) handle->clear();
  return true;
}

void KrInterfaceFinalize() { KrInterfaceInitialize(); }
