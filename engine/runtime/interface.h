// The engine-wide interface state that lasts only while a handler runs (the
// busy cursor, the locks, the drag speed), saved around nested runs and reset
// after each handler; the current tool; the end of a played sound; and the
// matching of object names written with a type word.
#pragma once

#include <cstdint>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/exec-status.h"
#include "engine/runtime/object-services.h"
#include "foundation/foundation.h"

class KrCursor;

// A handle on an object through the object model's proxy: it answers null
// once the object is deleted, and while no object model is installed.
class KrHeldObject {
 public:
  KrHeldObject() = default;
  KrHeldObject(const KrHeldObject &) = delete;
  KrHeldObject &operator=(const KrHeldObject &) = delete;

  KrObject *get() const;
  bool isValid() const { return get() != nullptr; }
  // Never set, or cleared; a handle whose object is gone is not empty.
  bool isEmpty() const { return m_proxy == nullptr; }
  // Holds the object (null clears), letting go of the one held before.
  void set(KrObject *object);
  void clear() { set(nullptr); }

 private:
  KrObjectProxy *m_proxy = nullptr;
};

// What these services need of the object model, the stacks, the redraw layer
// and the controls. The interface domain installs the one implementation at
// start-up.
class KrInterfaceServices {
 public:
  // Messages with a list of arguments.
  virtual KrExecStatus send(KrObject *object, __KrName *message, __KrValue *const *arguments, uint32_t count) = 0;

  // Stacks and cursors.
  virtual KrObject *getDefaultStack() = 0;
  virtual KrObject *getStackOf(KrObject *object) = 0;
  virtual KrObject *getCurrentCard(KrObject *stack) = 0;
  virtual void resetCursor(KrObject *stack, bool force) = 0;
  virtual uint32_t getOpenStackCount() = 0;
  virtual KrObject *getOpenStack(uint32_t index) = 0;

  // The redraw layer's screen lock, the menu bar, the selection and the
  // clipboard.
  virtual uint16_t saveLockScreen() = 0;
  virtual void restoreLockScreen(uint16_t count) = 0;
  virtual void forceUnlockScreen() = 0;
  virtual void updateMenubar() = 0;
  virtual void redrawSelectedObjects() = 0;
  virtual void unlockClipboard() = 0;

  // What a change of tool touches.
  virtual void endImageEdit(KrObject *image) = 0;
  virtual void finishImageEditing(KrObject *image) = 0;
  virtual void clearUndo() = 0;
  virtual void deselectAll(bool notify) = 0;
  virtual KrObject *getActiveField() = 0;
  // The tool in force for the stack (1 is browse).
  virtual uint32_t getStackTool(KrObject *stack, KrObject *object) = 0;
  virtual void focusOut(KrObject *object) = 0;
  virtual void updateStackMenuBar(KrObject *stack) = 0;
  virtual void toolChanged(KrObject *object, uint32_t tool) = 0;
  // Players re-decide their buffering; every object's change listeners hear
  // of the tool change.
  virtual void syncPlayersBuffering() = 0;
  virtual void notifyToolChangeListeners() = 0;

  // Audio clips: play answers false once playback has ended.
  virtual bool playAudioClip(KrObject *clip) = 0;
  virtual void stopAudioClip(KrObject *clip) = 0;
  virtual bool isDisposable(KrObject *clip) = 0;
  virtual bool getShortName(KrObject *object, __KrString *&r_name) = 0;
  virtual void deleteObject(KrObject *object) = 0;

 protected:
  ~KrInterfaceServices() = default;
};

extern KrServicePointer<KrInterfaceServices> KrTheInterfaceServices;

// Interface state. KrLockCursor, KrLockErrorDialogs, KrLockMessages,
// KrLockMenus, KrLockRecent and KrDragSpeed are engine globals, KrErrorLock
// and KrExitAllRequested the script core's.
extern uint8_t KrBusyCursorOn;
// The cursor the script chose; null means the tool's cursor.
extern KrCursor *KrScriptCursor;
// The screen's standard cursors (null until it loads them) and the cursor
// windows show when nothing chose another.
constexpr uint32_t kKrStandardCursorCount = 29;
extern KrCursor *KrCursors[kKrStandardCursorCount];
extern KrCursor *KrDefaultCursor;
extern KrHeldObject KrErrorDialogsLocker;
extern uint8_t KrInterruptRequested;
// A card that message sending adds to the message path while it is set.
extern KrHeldObject KrMessagePathCard;
extern uint8_t KrMessagePathCardActive;
extern KrHeldObject KrErrorObject;
// The field that holds the text focus (its insertion point or selection).
extern KrHeldObject KrActiveField;
extern uint8_t KrSelectionRedrawPending;
extern int32_t KrClipboardScriptLocks;

// What a nested run saves and gets back. The objects are held by handles,
// since the nested run may delete them; restoring lets go of them.
struct KrHandlerState {
  uint16_t screen_lock_count;
  uint32_t error_lock;
  uint8_t busy_cursor;
  uint8_t lock_error_dialogs;
  uint8_t lock_messages;
  uint8_t lock_moves;
  uint8_t lock_recent;
  uint8_t interrupt;
  uint16_t drag_speed;
  KrHeldObject message_path_card;
  KrHeldObject error_object;
  KrHeldObject error_dialogs_locker;
  uint8_t exit_all;
};

// The nested run does not inherit the busy cursor.
void KrHandlerStateSave(KrHandlerState &r_state);
void KrHandlerStateRestore(KrHandlerState &x_state);
// After a handler (the flag) the cursor, screen lock, menus and selection
// are settled too; the locks and flags always go back to their defaults.
void KrHandlerStateReset(bool after_handler);

// Nothing when the cursor is locked; no stack means the mouse stack, else
// the default stack.
void KrCursorSetBusy(KrObject *stack, bool force);
void KrCursorClearBusy(KrObject *stack, bool force);

// Tools, by index into the names. The current tool is the tool property.
constexpr uint32_t kKrToolCount = 27;
constexpr uint32_t kKrToolBrowse = 1;
constexpr uint32_t kKrToolButton = 4;
constexpr uint32_t kKrToolField = 8;
constexpr uint32_t kKrToolGraphic = 9;
constexpr uint32_t kKrToolHelp = 10;
constexpr uint32_t kKrToolImage = 11;
constexpr uint32_t kKrToolPointer = 16;
constexpr uint32_t kKrToolScrollbar = 21;
constexpr uint32_t kKrToolPlayer = 22;
constexpr uint32_t kKrToolSelect = 24;
extern const char *const KrToolNames[kKrToolCount];

// The look and feel (KrLookAndFeel): Appearance Manager while a native
// theme is in force.
enum : uint16_t {
  kKrLookAndFeelAppearanceManager = 1,
  kKrLookAndFeelMotif = 2,
  kKrLookAndFeelMacintosh = 4,
  kKrLookAndFeelWindows95 = 5,
};
extern uint16_t &KrCurrentTool;
extern KrHeldObject KrEditedImage;
extern KrHeldObject KrPaintedImage;
extern KrHeldObject KrTopStack;
// The stack whose window has the keyboard focus, and the stack shown as the
// open menu of an object (KrMenuOwner).
extern KrHeldObject KrFocusedStack;
extern KrHeldObject KrMenuStack;
// The object the next main-loop pass sends "traceDone", set by the debugger.
extern KrHeldObject KrTraceDoneTarget;

// Index 0 chooses the tool by the first three characters of its name (case
// kept); another index names the tool itself. An unknown tool answers false
// and changes nothing. The object is the one whose handler runs (or null): it
// gets "newTool". The name is released in every case.
bool KrInterfaceChooseTool(KrObject *object, __KrString *name, uint32_t index);

// The clip being played and the stack that hears "playStopped".
extern KrHeldObject KrPlayingAudioClip;
extern KrHeldObject KrPlayStack;
void KrSoundPoll();
void KrSoundStop();
void KrSoundFinish();

// The type word of each object chunk type (41 to 60), empty for the others.
const char *KrChunkTypeWord(uint32_t chunk_type);
// The name alone (caselessly), or the type word followed somewhere by the
// name in double quotes: `button "OK"` matches a button named OK.
bool KrObjectNameMatches(__KrString *wanted, uint32_t chunk_type, __KrName *object_name);

bool KrEngineBase64Encode(__KrData *data, __KrString *&r_string);
bool KrEngineBase64Decode(__KrString *string, __KrData *&r_data);
bool KrEngineUrlEncode(__KrString *string, bool utf8, __KrString *&r_string);

// Puts every global above to its default, letting go of what they hold.
bool KrInterfaceInitialize();
void KrInterfaceFinalize();
