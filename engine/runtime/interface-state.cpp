// The interface state a handler may change for its own run: saved around
// nested runs, put back to the defaults after every handler.
#include "engine/runtime/display.h"
#include "engine/runtime/interface.h"

// Holds the interface globals that scripts change and moves them through a handler's life. Around
// a nested run, KrHandlerStateSave copies them into a KrHandlerState and KrHandlerStateRestore
// puts them back; KrHandlerStateReset returns them to their defaults. Objects are kept through
// KrHeldObject proxies, so a deletion in between shows up as null. The functions call the
// interface services, the object services and the screen without checking for them, so these must
// be installed first.
KrServicePointer<KrInterfaceServices> KrTheInterfaceServices;
KR_WIRING_SLOT(KrTheInterfaceServices);

uint8_t KrBusyCursorOn = 0;
KrCursor *KrScriptCursor = nullptr;
KrCursor *KrCursors[kKrStandardCursorCount] = {};
KrCursor *KrDefaultCursor = nullptr;
KrHeldObject KrErrorDialogsLocker;
uint8_t KrInterruptRequested = 0;
KrHeldObject KrMessagePathCard;
uint8_t KrMessagePathCardActive = 0;
KrHeldObject KrErrorObject;
KrHeldObject KrFocusedStack;
KrHeldObject KrMenuStack;
KrHeldObject KrActiveField;
uint8_t KrSelectionRedrawPending = 0;
int32_t KrClipboardScriptLocks = 0;

KrObject *KrHeldObject::get() const {
  if (m_proxy == nullptr) return nullptr;
  return KrTheObjectServices->getObject(m_proxy);
}

void KrHeldObject::set(KrObject *object) {
  KrObjectProxy *proxy = nullptr;
  // The new proxy is retained before the old one is released, so setting the object already held
  // never drops its last reference in between.
  if (object != nullptr) proxy = KrTheObjectServices->retainProxy(object);
  if (m_proxy != nullptr) KrTheObjectServices->releaseProxy(m_proxy);
  m_proxy = proxy;
}

namespace {

// The mouse stack when there is one, else the default stack.
KrObject *CursorStack() {
  KrObject *stack = KrTheObjectServices->getMouseStack();
  return stack != nullptr ? stack : KrTheInterfaceServices->getDefaultStack();
}

void SetBusy(KrObject *stack, bool force, uint8_t busy) {
  // A locked cursor leaves even the flag unchanged, so a later unlock does not bring the busy
  // cursor with it.
  if (KrLockCursor != 0) return;
  KrBusyCursorOn = busy;
  if (stack == nullptr) stack = CursorStack();
  if (stack != nullptr) KrTheInterfaceServices->resetCursor(stack, force);
}

void SetLockMoves(bool lock) {
  KrTheScreen->setLockMoves(lock);
}

void ResetAfterHandler() {
  if (KrBusyCursorOn != 0 || KrScriptCursor != nullptr) {
    KrBusyCursorOn = 0;
    // While the cursor is locked the script's choice survives the handler; since it stays
    // non-null, the next reset comes through here again.
    if (KrLockCursor == 0) KrScriptCursor = nullptr;
    KrObject *stack = CursorStack();
    if (stack != nullptr) KrTheInterfaceServices->resetCursor(stack, true);
  }
  KrTheInterfaceServices->forceUnlockScreen();
  if (KrLockMenus != 0) {
    // The lock is cleared only after the update, so updateMenubar still runs with KrLockMenus set.
    KrTheInterfaceServices->updateMenubar();
    KrLockMenus = 0;
  }
  if (KrSelectionRedrawPending != 0) {
    // Cleared before the redraw, so a request raised during it stays pending for the next reset.
    KrSelectionRedrawPending = 0;
    KrTheInterfaceServices->redrawSelectedObjects();
  }
}

// The saved handle goes over to the global.
void Restore(KrHeldObject &x_global, KrHeldObject &x_saved) {
  // An object deleted during the nested run reads as null here, which leaves the global empty.
  x_global.set(x_saved.get());
  x_saved.clear();
}

}  // namespace

void KrCursorSetBusy(KrObject *stack, bool force) { SetBusy(stack, force, 1); }

void KrCursorClearBusy(KrObject *stack, bool force) { SetBusy(stack, force, 0); }

void KrHandlerStateSave(KrHandlerState &r_state) {
  r_state.screen_lock_count = KrTheInterfaceServices->saveLockScreen();
  r_state.error_lock = KrErrorLock;
  r_state.busy_cursor = KrBusyCursorOn;
  r_state.lock_error_dialogs = KrLockErrorDialogs;
  r_state.lock_messages = KrLockMessages;
  r_state.lock_moves = KrTheScreen->getLockMoves();
  r_state.lock_recent = KrLockRecent;
  r_state.interrupt = KrInterruptRequested;
  r_state.drag_speed = KrDragSpeed;
  r_state.message_path_card.set(KrMessagePathCard.get());
  r_state.error_object.set(KrErrorObject.get());
  r_state.error_dialogs_locker.set(KrErrorDialogsLocker.get());
  r_state.exit_all = KrExitAllRequested;
  KrBusyCursorOn = 0;
}

// Each state serves for one restore: its handles are emptied as they are handed over, so a second
// call would clear the three held objects.
void KrHandlerStateRestore(KrHandlerState &x_state) {
  KrBusyCursorOn = x_state.busy_cursor;
  KrTheInterfaceServices->restoreLockScreen(x_state.screen_lock_count);
  KrErrorLock = x_state.error_lock;
  Restore(KrErrorDialogsLocker, x_state.error_dialogs_locker);
  KrLockErrorDialogs = x_state.lock_error_dialogs;
  KrLockMessages = x_state.lock_messages;
  SetLockMoves(x_state.lock_moves != 0);
  KrLockRecent = x_state.lock_recent;
  KrInterruptRequested = x_state.interrupt;
  KrDragSpeed = x_state.drag_speed;
  Restore(KrMessagePathCard, x_state.message_path_card);
  Restore(KrErrorObject, x_state.error_object);
  KrExitAllRequested = x_state.exit_all;
}

void KrHandlerStateReset(bool after_handler) {
  // Comes first because the settling step needs the cursor and menu state as the handler left it.
  // Without the flag the busy cursor, the script's cursor and the screen lock are not touched.
  if (after_handler) ResetAfterHandler();
  KrErrorLock = 0;
  KrLockRecent = 0;
  KrLockMessages = 0;
  KrLockErrorDialogs = 0;
  SetLockMoves(false);
  KrErrorDialogsLocker.clear();
  KrInterruptRequested = 0;
  KrDragSpeed = 0;
  KrDragSimulation = 0;
  KrHandlesSuppressed = 0;
  KrMessagePathCard.clear();
  KrMessagePathCardActive = 0;
  KrExitAllRequested = 0;
  KrMessagesBlocked = 0;
  // Each lock a script took and did not undo is undone once, so the
  // clipboard contents reach the platform.
  while (KrClipboardScriptLocks > 0) {
    // Counted down before the call, so code reached from unlockClipboard sees only the locks still
    // to be undone. With a count of 2, unlockClipboard is called twice.
    KrClipboardScriptLocks -= 1;
    KrTheInterfaceServices->unlockClipboard();
  }
}
