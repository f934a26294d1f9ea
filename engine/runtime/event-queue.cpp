// The engine event queue's records: posting, with the replacing posts for
// reshapes and mouse positions, taking a queued click, purging and filtering.
// Everything here runs on the main thread, so the list has no lock.
#include "engine/runtime/event-queue-private.h"

#include "engine/runtime/notify.h"
#include "foundation/memory.h"
#include "foundation/string.h"

KrServicePointer<KrEventDispatchTarget> KrTheEventDispatchTarget;
KR_WIRING_SLOT(KrTheEventDispatchTarget);

KrCompositionHooks KrTheCompositionHooks;
KR_WIRING_TABLE(KrTheCompositionHooks, KrCompositionHooks);

namespace {

KrEvent *gHead = nullptr;
KrEvent *gTail = nullptr;

bool IsStackInput(KrEventType type) {
  return type >= kKrEventWindowReshape && type <= kKrEventImeCompose;
}

// Mouse focus, press, wheel and position: the events a click or a move
// replaces.
bool IsMouseInput(KrEventType type) {
  return type >= kKrEventMouseFocus && type <= kKrEventMousePosition;
}

KrObjectProxy *RetainHandle(KrObject *object) {
  if (object == nullptr) return nullptr;
  return KrTheEventDispatchTarget->retainProxy(object);
}

void ReleaseHandle(KrObjectProxy *proxy) {
  if (proxy != nullptr) KrTheEventDispatchTarget->releaseProxy(proxy);
}

KrObjectProxy *&TargetOf(KrEvent *event) {
  switch (event->type) {
    case kKrEventWindowReshape: return event->window_reshape.stack;
    case kKrEventMouseFocus: return event->mouse_focus.stack;
    case kKrEventMousePress: return event->mouse_press.stack;
    case kKrEventMouseWheel: return event->mouse_wheel.stack;
    case kKrEventMousePosition: return event->mouse_position.stack;
    case kKrEventKeyFocus: return event->key_focus.stack;
    case kKrEventKeyPress: return event->key_press.stack;
    default: return event->ime_compose.stack;
  }
}

bool NewEvent(KrEventType type, KrEvent *&r_event) {
  if (!KrMemoryNew(r_event)) return false;
  r_event->type = type;
  return true;
}

// New stack input holding a handle to the stack.
bool NewStackEvent(KrEventType type, KrObject *stack, KrEvent *&r_event) {
  if (!NewEvent(type, r_event)) return false;
  TargetOf(r_event) = RetainHandle(stack);
  return true;
}

void Append(KrEvent *event) {
  if (gTail == nullptr)
    gHead = event;
  else
    gTail->next = event;
  gTail = event;
}

bool AppendAndWake(KrEvent *event) {
  Append(event);
  KrNotifyWake();
  return true;
}

// Unlinks the event that follows previous (the head when previous is null).
void Unlink(KrEvent *previous, KrEvent *event) {
  if (previous == nullptr)
    gHead = event->next;
  else
    previous->next = event->next;
  if (gTail == event) gTail = previous;
  event->next = nullptr;
}

void Remove(KrEvent *previous, KrEvent *event) {
  Unlink(previous, event);
  KrEventDestroy(event);
}

// The last queued event that matches, and in r_previous the one before it.
template <typename Match>
KrEvent *FindLast(Match match, KrEvent *&r_previous) {
  KrEvent *last = nullptr;
  r_previous = nullptr;
  for (KrEvent *previous = nullptr, *queued = gHead; queued != nullptr; previous = queued, queued = queued->next)
    if (match(queued)) {
      last = queued;
      r_previous = previous;
    }
  return last;
}

bool PostPlain(KrEventType type) {
  KrEvent *event;
  return NewEvent(type, event) && AppendAndWake(event);
}

}  // namespace

KrObject *KrEventQueueResolve(KrObjectProxy *proxy) {
  if (proxy == nullptr) return nullptr;
  return KrTheEventDispatchTarget->getObject(proxy);
}

bool KrEventQueueInitialize() {
  gHead = nullptr;
  gTail = nullptr;
  return true;
}

void KrEventQueueFinalize() {
  while (gHead != nullptr) {
    KrEvent *event = gHead;
    gHead = event->next;
    if (event->type == kKrEventCustom) event->custom.callback(event->custom.context, false);
    KrEventDestroy(event);
  }
  gTail = nullptr;
}

void KrEventDestroy(KrEvent *event) {
  switch (event->type) {
    case kKrEventObjectMouseDown: ReleaseHandle(event->object_mouse_down.object); break;
    case kKrEventMenuPick:
      ReleaseHandle(event->menu_pick.object);
      KrValueRelease(event->menu_pick.text);
      break;
    case kKrEventImeCompose:
      ReleaseHandle(event->ime_compose.stack);
      KrMemoryDeleteArray(event->ime_compose.text);
      break;
    case kKrEventDeferred: event->deferred.action->release(); break;
    default:
      if (IsStackInput(event->type)) ReleaseHandle(TargetOf(event));
      break;
  }
  KrMemoryDelete(event);
}

KrObjectProxy *KrEventGetTarget(const KrEvent *event) {
  if (!IsStackInput(event->type)) return nullptr;
  return TargetOf(const_cast<KrEvent *>(event));
}

bool KrEventQueuePostCustom(KrEventCallback callback, void *context) {
  KrEvent *event;
  if (!NewEvent(kKrEventCustom, event)) return false;
  event->custom.callback = callback;
  event->custom.context = context;
  return AppendAndWake(event);
}

bool KrEventQueuePostShutdownRequest() {
  return PostPlain(kKrEventQuitRequest);
}

bool KrEventQueuePostSuspend() {
  return PostPlain(kKrEventSuspend);
}

bool KrEventQueuePostResume() {
  return PostPlain(kKrEventResume);
}

bool KrEventQueuePostObjectMouseDown(KrObjectProxy *object) {
  KrEvent *event;
  if (!NewEvent(kKrEventObjectMouseDown, event)) {
    ReleaseHandle(object);
    return false;
  }
  event->object_mouse_down.object = object;
  return AppendAndWake(event);
}

bool KrEventQueuePostMenuPick(KrObjectProxy *object, __KrString *text) {
  KrEvent *event;
  if (!NewEvent(kKrEventMenuPick, event)) {
    ReleaseHandle(object);
    return false;
  }
  event->menu_pick.object = object;
  if (!KrStringCopy(text, event->menu_pick.text)) {
    KrEventDestroy(event);
    return false;
  }
  return AppendAndWake(event);
}

bool KrEventQueuePostWindowReshape(KrObject *stack, float scale) {
  KrEvent *event;
  if (!NewStackEvent(kKrEventWindowReshape, stack, event)) return false;
  event->window_reshape.scale = scale;
  KrObjectProxy *stack_handle = event->window_reshape.stack;
  KrEvent *previous;
  KrEvent *last = FindLast(
      [stack_handle](KrEvent *queued) {
        return queued->type == kKrEventWindowReshape && queued->window_reshape.stack == stack_handle;
      },
      previous);
  if (last != nullptr) Remove(previous, last);
  return AppendAndWake(event);
}

bool KrEventQueuePostMouseFocus(KrObject *stack, uint32_t time, bool entered) {
  KrEvent *event;
  if (!NewStackEvent(kKrEventMouseFocus, stack, event)) return false;
  event->mouse_focus.time = time;
  event->mouse_focus.entered = entered;
  return AppendAndWake(event);
}

bool KrEventQueuePostMousePress(KrObject *stack, uint32_t time, uint32_t modifiers, uint32_t state,
                                uint32_t button) {
  KrEvent *event;
  if (!NewStackEvent(kKrEventMousePress, stack, event)) return false;
  event->mouse_press.time = time;
  event->mouse_press.modifiers = uint16_t(modifiers);
  event->mouse_press.state = state;
  event->mouse_press.button = button;
  return AppendAndWake(event);
}

bool KrEventQueuePostMouseWheel(KrObject *stack, uint32_t time, uint32_t modifiers, int32_t amount_a,
                                int32_t amount_b) {
  KrEvent *event;
  if (!NewStackEvent(kKrEventMouseWheel, stack, event)) return false;
  event->mouse_wheel.time = time;
  event->mouse_wheel.modifiers = uint16_t(modifiers);
  event->mouse_wheel.amount_a = amount_a;
  event->mouse_wheel.amount_b = amount_b;
  return AppendAndWake(event);
}

bool KrEventQueuePostMousePosition(KrObject *stack, uint32_t time, uint32_t modifiers, int32_t x, int32_t y) {
  KrEvent *event;
  if (!NewStackEvent(kKrEventMousePosition, stack, event)) return false;
  event->mouse_position.time = time;
  event->mouse_position.modifiers = uint16_t(modifiers);
  event->mouse_position.x = x;
  event->mouse_position.y = y;
  // Only a move that nothing of the stack's mouse input follows is replaced,
  // so moves and presses keep their order.
  KrObjectProxy *stack_handle = event->mouse_position.stack;
  KrEvent *previous;
  KrEvent *latest = FindLast(
      [stack_handle](KrEvent *queued) { return IsMouseInput(queued->type) && TargetOf(queued) == stack_handle; },
      previous);
  if (latest != nullptr && latest->type == kKrEventMousePosition) Remove(previous, latest);
  return AppendAndWake(event);
}

bool KrEventQueuePostKeyFocus(KrObject *stack, bool gained) {
  KrEvent *event;
  if (!NewStackEvent(kKrEventKeyFocus, stack, event)) return false;
  event->key_focus.gained = gained;
  return AppendAndWake(event);
}

bool KrEventQueuePostKeyPress(KrObject *stack, uint32_t modifiers, uint32_t character, uint32_t key_code) {
  KrEvent *event;
  if (!NewStackEvent(kKrEventKeyPress, stack, event)) return false;
  event->key_press.modifiers = modifiers;
  event->key_press.key_code = key_code;
  event->key_press.character = character;
  return AppendAndWake(event);
}

bool KrEventQueuePostImeCompose(KrObject *stack, bool enabled, uint32_t caret, const char16_t *characters,
                                uint32_t length) {
  KrEvent *event;
  if (!NewStackEvent(kKrEventImeCompose, stack, event)) return false;
  event->ime_compose.enabled = enabled;
  event->ime_compose.caret = caret;
  if (!KrMemoryNewArray(length, event->ime_compose.text)) {
    KrEventDestroy(event);
    return false;
  }
  for (uint32_t index = 0; index < length; ++index) event->ime_compose.text[index] = characters[index];
  event->ime_compose.length = length;
  return AppendAndWake(event);
}

bool KrEventQueuePostDeferred(KrDeferredAction *action) {
  KrEvent *event;
  if (!NewEvent(kKrEventDeferred, event)) return false;
  event->deferred.action = action;
  return AppendAndWake(event);
}

bool KrEventQueuePostDeferredFirst(KrDeferredAction *action) {
  KrEvent *event;
  if (!NewEvent(kKrEventDeferred, event)) return false;
  event->deferred.action = action;
  event->next = gHead;
  gHead = event;
  if (gTail == nullptr) gTail = event;
  KrNotifyWake();
  return true;
}

bool KrEventQueueDispatch() {
  KrEvent *event = gHead;
  if (event == nullptr) return false;
  Unlink(nullptr, event);
  KrEventDispatch(event);
  KrEventDestroy(event);
  return true;
}

void KrEventQueuePurgeTarget(KrObject *stack) {
  KrEventQueueFilter(
      [](void *context, const KrEvent *event) {
        if (!IsStackInput(event->type)) return true;
        KrObject *target = KrEventQueueResolve(KrEventGetTarget(event));
        return target != nullptr && target != context;
      },
      stack);
}

void KrEventQueueFilter(bool (*predicate)(void *context, const KrEvent *event), void *context) {
  KrEvent *previous = nullptr;
  KrEvent *event = gHead;
  while (event != nullptr) {
    KrEvent *next = event->next;
    if (predicate(context, event)) {
      previous = event;
    } else {
      Remove(previous, event);
    }
    event = next;
  }
}

bool KrEventQueueGetMouseClick(uint32_t button) {
  // Buttons are asked for as 1 left, 2 middle, 3 right; records count from 0.
  KrEvent *position = nullptr;
  KrEvent *press = nullptr;
  KrEvent *release = nullptr;
  for (KrEvent *event = gHead; event != nullptr && release == nullptr; event = event->next) {
    if (press == nullptr) {
      if (event->type == kKrEventMousePosition) position = event;
      if (event->type == kKrEventMousePress && event->mouse_press.state == kKrMouseStateDown &&
          (button == 0 || event->mouse_press.button + 1 == button))
        press = event;
    } else if (event->type == kKrEventMousePress && event->mouse_press.state == kKrMouseStateUp &&
               event->mouse_press.button == press->mouse_press.button) {
      release = event;
    }
  }
  if (release == nullptr) return false;

  KrModifierState = release->mouse_press.modifiers;
  KrObject *click_stack = KrTheEventDispatchTarget->getMouseStack();
  KrTheEventDispatchTarget->setClickStack(click_stack);
  if (position != nullptr) {
    int16_t x = int16_t(position->mouse_position.x);
    int16_t y = int16_t(position->mouse_position.y);
    if (click_stack != nullptr) KrTheEventDispatchTarget->windowToStackPoint(click_stack, x, y);
    KrClickX = x;
    KrClickY = y;
  } else {
    KrClickX = KrMouseX;
    KrClickY = KrMouseY;
  }

  KrEvent *previous = nullptr;
  KrEvent *event = gHead;
  for (bool last = false; !last;) {
    KrEvent *next = event->next;
    last = event == release;
    if (IsMouseInput(event->type)) {
      Remove(previous, event);
    } else {
      previous = event;
    }
    event = next;
  }
  return true;
}
