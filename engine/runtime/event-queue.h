// The engine event queue: input and application events posted on the main
// thread by the platform layer, extensions and the engine itself, and
// dispatched one per call from the waits. Dispatch keeps the engine's mouse,
// click, modifier and time state and hands each event to the object model
// through KrEventDispatchTarget.
#pragma once

#include <cstdint>

#include "engine/runtime/wiring.h"
#include "foundation/foundation.h"

class KrObject;
class KrObjectProxy;

// Work the engine module runs from the queue: run, then release.
class KrDeferredAction {
 public:
  virtual void run() = 0;
  virtual void release() = 0;

 protected:
  ~KrDeferredAction() = default;
};

// The object model as the queue sees it, installed by every program in its
// wiring list (KrTheEventDispatchTarget). Handles are object proxies: the queue holds one reference for each handle
// in a record and asks for the object at dispatch, when it may be gone.
class KrEventDispatchTarget {
 public:
  // Handles.
  virtual KrObjectProxy *retainProxy(KrObject *object) = 0;
  virtual void releaseProxy(KrObjectProxy *proxy) = 0;
  // The object behind the handle, or null once it was deleted.
  virtual KrObject *getObject(KrObjectProxy *proxy) = 0;

  // The dispatcher and the engine's state.
  // The stack shown as an open popup menu, which takes mouse and key input.
  virtual KrObject *getMenuStack() = 0;
  virtual KrObject *getDefaultCard() = 0;
  virtual KrObject *getMouseStack() = 0;
  virtual void setMouseStack(KrObject *stack) = 0;
  virtual void setClickStack(KrObject *stack) = 0;
  virtual uint32_t getDoubleClickInterval() = 0;
  virtual uint32_t getDoubleClickDelta() = 0;
  // Sets lockMessages and answers what it was.
  virtual bool setLockMessages(bool locked) = 0;
  // Quits: the quitting and exit-all flags, and the debugger's trace ends.
  virtual void quit() = 0;

  // Messages along the object's message path; they answer the execution
  // status (8 passed and 10 not handled count as unhandled).
  virtual int32_t message(KrObject *object, __KrName *message) = 0;
  virtual int32_t messageWithString(KrObject *object, __KrName *message, __KrString *text) = 0;
  virtual int32_t messageWithInteger(KrObject *object, __KrName *message, int32_t value) = 0;

  // Stacks and cards.
  virtual void setScaleFactor(KrObject *stack, float scale) = 0;
  virtual void syncWindowRect(KrObject *stack, bool force) = 0;
  virtual void enter(KrObject *stack) = 0;
  virtual void windowToStackPoint(KrObject *stack, int16_t &x_x, int16_t &x_y) = 0;
  virtual KrObject *getCurrentCard(KrObject *stack) = 0;
  virtual KrObject *getMouseControl(KrObject *card) = 0;

  // The objects' input operations.
  virtual void mouseMove(KrObject *object, int16_t x, int16_t y) = 0;
  virtual void mouseLeave(KrObject *object) = 0;
  virtual void mouseDown(KrObject *object, uint32_t button) = 0;
  virtual void mouseUp(KrObject *object, uint32_t button, bool released_elsewhere) = 0;
  virtual void mouseDoubleDown(KrObject *object, uint32_t button) = 0;
  virtual void mouseDoubleUp(KrObject *object, uint32_t button) = 0;
  virtual void keyDown(KrObject *object, __KrString *text, uint32_t key_code) = 0;
  virtual void keyUp(KrObject *object, __KrString *text, uint32_t key_code) = 0;
  virtual void focusIn(KrObject *object) = 0;
  virtual void focusOut(KrObject *object) = 0;

 protected:
  ~KrEventDispatchTarget() = default;
};

// Input-method composition in the active field, which the fields install:
// an event of the platform's input method reaches the field through these.
struct KrCompositionHooks {
  // The active field, null when there is none.
  KrHook<KrObject *()> get_active_field;
  KrHook<void(KrObject *field)> start;
  // Ends the composition, deleting the composed text, without redraw.
  KrHook<void(KrObject *field)> stop;
  // The cursor's offset inside the composed text, in UTF-16 units.
  KrHook<void(KrObject *field, uint32_t offset)> set_cursor;
  KrHook<void(KrObject *field, __KrString *text)> type_composed_text;
  // Moves the platform's composition window of the field's stack window to
  // the point under the caret: the caret rectangle's left and bottom.
  KrHook<void(KrObject *field)> move_window;
};
KR_HOOK_TABLE_MEMBERS(KrCompositionHooks, "get_active_field", "start", "stop", "set_cursor", "type_composed_text",
                      "move_window");
extern KrCompositionHooks KrTheCompositionHooks;

// The object model's side of dispatch: every handle a record takes and every
// event but custom callbacks, deferred actions and compositions go through it.
extern KrServicePointer<KrEventDispatchTarget> KrTheEventDispatchTarget;

enum KrEventType : uint32_t {
  kKrEventCustom = 0,
  kKrEventQuitRequest = 1,
  kKrEventSuspend = 2,
  kKrEventResume = 3,
  kKrEventObjectMouseDown = 4,
  kKrEventMenuPick = 5,
  kKrEventWindowReshape = 6,
  kKrEventMouseFocus = 7,
  kKrEventMousePress = 8,
  kKrEventMouseWheel = 9,
  kKrEventMousePosition = 10,
  kKrEventKeyFocus = 11,
  kKrEventKeyPress = 12,
  kKrEventImeCompose = 13,
  kKrEventDeferred = 20,
};

// Mouse press states; any other state is a release outside the engine.
constexpr uint32_t kKrMouseStateUp = 0;
constexpr uint32_t kKrMouseStateDown = 1;

// Called with dispatched true when the event is dispatched, false when the
// queue is finalized first.
using KrEventCallback = void (*)(void *context, bool dispatched);

struct KrEvent {
  KrEvent *next;
  KrEventType type;
  union {
    struct {
      KrEventCallback callback;
      void *context;
    } custom;
    struct {
      KrObjectProxy *object;
    } object_mouse_down;
    struct {
      KrObjectProxy *object;
      __KrString *text;
    } menu_pick;
    struct {
      KrObjectProxy *stack;
      float scale;
    } window_reshape;
    struct {
      uint32_t time;
      KrObjectProxy *stack;
      uint8_t entered;
    } mouse_focus;
    struct {
      uint32_t time;
      KrObjectProxy *stack;
      uint16_t modifiers;
      uint32_t state;
      uint32_t button;
    } mouse_press;
    struct {
      uint32_t time;
      KrObjectProxy *stack;
      uint16_t modifiers;
      int32_t amount_a;
      int32_t amount_b;
    } mouse_wheel;
    struct {
      uint32_t time;
      KrObjectProxy *stack;
      uint16_t modifiers;
      int32_t x;
      int32_t y;
    } mouse_position;
    struct {
      KrObjectProxy *stack;
      uint8_t gained;
    } key_focus;
    struct {
      KrObjectProxy *stack;
      uint32_t modifiers;
      uint32_t key_code;
      uint32_t character;
    } key_press;
    struct {
      KrObjectProxy *stack;
      uint8_t enabled;
      uint32_t caret;
      uint32_t length;
      char16_t *text;
    } ime_compose;
    struct {
      KrDeferredAction *action;
    } deferred;
  };
};

// The state dispatch keeps for scripts: the time and modifiers of the last
// input, the buttons down, the mouse and the last click in stack coordinates.
extern uint32_t KrEventTime;
extern uint16_t KrModifierState;
extern uint16_t KrButtonState;
extern int16_t KrMouseX;
extern int16_t KrMouseY;
extern int16_t KrClickX;
extern int16_t KrClickY;
extern int32_t KrClickCount;
extern uint32_t KrLastReleaseTime;
extern uint8_t KrDoubleClicked;

bool KrEventQueueInitialize();
// Frees every queued event; custom callbacks are called with dispatched false.
void KrEventQueueFinalize();

// Posts answer false only when the record cannot be made; then nothing is
// queued and a handle given over (object mouse down, menu pick) is released.
// Each post appends at the tail, except KrEventQueuePostDeferredFirst, and
// wakes the wait.
bool KrEventQueuePostCustom(KrEventCallback callback, void *context);
bool KrEventQueuePostShutdownRequest();
bool KrEventQueuePostSuspend();
bool KrEventQueuePostResume();
bool KrEventQueuePostObjectMouseDown(KrObjectProxy *object);
bool KrEventQueuePostMenuPick(KrObjectProxy *object, __KrString *text);
// Replaces the reshape already queued for the stack.
bool KrEventQueuePostWindowReshape(KrObject *stack, float scale);
bool KrEventQueuePostMouseFocus(KrObject *stack, uint32_t time, bool entered);
bool KrEventQueuePostMousePress(KrObject *stack, uint32_t time, uint32_t modifiers, uint32_t state,
                                uint32_t button);
bool KrEventQueuePostMouseWheel(KrObject *stack, uint32_t time, uint32_t modifiers, int32_t amount_a,
                                int32_t amount_b);
// Replaces the stack's last queued position when no other mouse event of the
// stack follows it.
bool KrEventQueuePostMousePosition(KrObject *stack, uint32_t time, uint32_t modifiers, int32_t x, int32_t y);
bool KrEventQueuePostKeyFocus(KrObject *stack, bool gained);
bool KrEventQueuePostKeyPress(KrObject *stack, uint32_t modifiers, uint32_t character, uint32_t key_code);
bool KrEventQueuePostImeCompose(KrObject *stack, bool enabled, uint32_t caret, const char16_t *characters,
                                uint32_t length);
bool KrEventQueuePostDeferred(KrDeferredAction *action);
bool KrEventQueuePostDeferredFirst(KrDeferredAction *action);

// Dispatches and frees the first event; false when the queue is empty.
bool KrEventQueueDispatch();
// Drops the queued stack input (types 6 to 13) of the stack and of stacks that
// are gone; called while the stack is destroyed.
void KrEventQueuePurgeTarget(KrObject *stack);
// Takes a queued click (a press and then a release) of the button, any button
// for 0, with the mouse events before it; false when none is queued.
bool KrEventQueueGetMouseClick(uint32_t button);
// Keeps, in order, the events the predicate answers true for; frees the rest.
void KrEventQueueFilter(bool (*predicate)(void *context, const KrEvent *event), void *context);

void KrEventDispatch(KrEvent *event);
void KrEventDestroy(KrEvent *event);
// The stack handle of stack input (types 6 to 13), null for other events.
KrObjectProxy *KrEventGetTarget(const KrEvent *event);
// True with a surrogate pair for code points above 0xFFFF; otherwise false
// with the code point as r_first.
bool KrCodepointToUtf16(uint32_t codepoint, char16_t &r_first, char16_t &r_second);
