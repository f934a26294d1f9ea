// Dispatch of one engine event: the engine's mouse, click, modifier and time
// state is brought up to date before the object model gets the event, so that
// scripts see it while they handle the message.
#include "engine/runtime/event-queue-private.h"

#include <cstdlib>

#include "engine/runtime/predefined-names.h"
#include "foundation/string.h"

uint32_t KrEventTime = 0;
uint16_t KrModifierState = 0;
uint16_t KrButtonState = 0;
int16_t KrMouseX = 0;
int16_t KrMouseY = 0;
int16_t KrClickX = 0;
int16_t KrClickY = 0;
int32_t KrClickCount = 0;
uint32_t KrLastReleaseTime = 0;
uint8_t KrDoubleClicked = 0;

namespace {

constexpr int32_t kStatusPassed = 8;
constexpr int32_t kStatusNotHandled = 10;

// The key codes the wheel arrives as: down, up, left, right.
constexpr uint32_t kWheelDown = 0xFF1C;
constexpr uint32_t kWheelUp = 0xFF1D;
constexpr uint32_t kWheelLeft = 0xFF1E;
constexpr uint32_t kWheelRight = 0xFF1F;

// A string made for a message, released when the message is done.
class MadeString {
 public:
  MadeString() = default;
  MadeString(const MadeString &) = delete;
  MadeString &operator=(const MadeString &) = delete;
  ~MadeString() { KrValueRelease(string_); }

  // A failure leaves no error pending: the event is dropped.
  bool Make(const char16_t *chars, uint32_t count) {
    if (KrStringCreateWithChars(chars, count, string_)) return true;
    string_ = nullptr;
    KrErrorReset();
    return false;
  }
  __KrString *get() const { return string_; }

 private:
  __KrString *string_ = nullptr;
};

void SendToDefaultCard(__KrName *message) {
  KrObject *card = KrTheEventDispatchTarget->getDefaultCard();
  if (card != nullptr) KrTheEventDispatchTarget->message(card, message);
}

void DispatchQuitRequest() {
  KrEventDispatchTarget &target = *KrTheEventDispatchTarget;
  KrObject *card = target.getDefaultCard();
  // Without a card to ask, nothing refuses the request.
  int32_t status = card != nullptr ? target.message(card, KrNameShutDownRequest) : kStatusNotHandled;
  if (status != kStatusPassed && status != kStatusNotHandled) return;
  if (card != nullptr) target.message(card, KrNameShutDown);
  target.quit();
}

void DispatchMouseFocus(KrObject *stack, bool entered) {
  KrEventDispatchTarget &target = *KrTheEventDispatchTarget;
  if (entered) {
    if (stack != target.getMouseStack()) {
      target.setMouseStack(stack);
      target.enter(stack);
    }
    KrObject *menu = target.getMenuStack();
    target.mouseMove(menu != nullptr ? menu : stack, KrMouseX, KrMouseY);
  } else if (stack == target.getMouseStack()) {
    target.mouseLeave(stack);
    target.setMouseStack(nullptr);
  }
}

void DispatchMousePress(KrObject *stack, const KrEvent &event) {
  KrEventDispatchTarget &target = *KrTheEventDispatchTarget;
  KrObject *menu = target.getMenuStack();
  KrObject *mouse_stack = target.getMouseStack();
  if (stack != mouse_stack && menu == nullptr) return;
  uint32_t time = event.mouse_press.time;
  uint32_t state = event.mouse_press.state;
  uint32_t button = event.mouse_press.button;

  // Buttons beyond the bit set still reach the stack; they are not kept as down.
  if (button < 16) {
    if (state == kKrMouseStateDown)
      KrButtonState |= uint16_t(1u << button);
    else
      KrButtonState &= uint16_t(~(1u << button));
  }
  if (state == kKrMouseStateDown) {
    // Unsigned difference: the tick count may wrap between the two clicks.
    uint32_t delta = target.getDoubleClickDelta();
    if (time - KrLastReleaseTime < target.getDoubleClickInterval() &&
        uint32_t(std::abs(KrClickX - KrMouseX)) < delta && uint32_t(std::abs(KrClickY - KrMouseY)) < delta)
      KrClickCount += 1;
    else
      KrClickCount = 0;
    KrClickX = KrMouseX;
    KrClickY = KrMouseY;
  } else {
    KrLastReleaseTime = time;
  }
  KrEventTime = time;
  KrModifierState = event.mouse_press.modifiers;
  target.setClickStack(mouse_stack);

  KrObject *receiver = menu != nullptr ? menu : mouse_stack;
  if (receiver == nullptr) return;
  uint32_t number = button + 1;
  if (state == kKrMouseStateDown) {
    KrDoubleClicked = KrClickCount == 2;
    if (KrClickCount == 1)
      target.mouseDoubleDown(receiver, number);
    else
      target.mouseDown(receiver, number);
  } else if (state == kKrMouseStateUp) {
    if (KrClickCount == 1)
      target.mouseDoubleUp(receiver, number);
    else
      target.mouseUp(receiver, number, false);
  } else {
    // Released outside the engine: the up goes through silently, then scripts
    // hear of the release.
    KrDoubleClicked = false;
    KrClickCount = 0;
    bool was_locked = target.setLockMessages(true);
    target.mouseUp(receiver, number, false);
    target.setLockMessages(was_locked);
    target.messageWithInteger(receiver, KrNameMouseRelease, int32_t(number));
  }
}

// The control under the mouse in the mouse stack's current card, else that
// card, else the stack.
KrObject *WheelReceiver() {
  KrEventDispatchTarget &target = *KrTheEventDispatchTarget;
  KrObject *stack = target.getMouseStack();
  if (stack == nullptr) return nullptr;
  KrObject *card = target.getCurrentCard(stack);
  if (card == nullptr) return stack;
  KrObject *control = target.getMouseControl(card);
  return control != nullptr ? control : card;
}

void DispatchMouseWheel(KrObject *stack, const KrEvent &event) {
  KrEventDispatchTarget &target = *KrTheEventDispatchTarget;
  if (stack != target.getMouseStack()) return;
  KrEventTime = event.mouse_wheel.time;
  KrModifierState = event.mouse_wheel.modifiers;
  if (event.mouse_wheel.amount_b != 0) {
    KrObject *receiver = WheelReceiver();
    if (receiver != nullptr)
      target.keyDown(receiver, kKrEmptyString, event.mouse_wheel.amount_b < 0 ? kWheelDown : kWheelUp);
  }
  if (event.mouse_wheel.amount_a != 0) {
    KrObject *receiver = WheelReceiver();
    if (receiver != nullptr)
      target.keyDown(receiver, kKrEmptyString, event.mouse_wheel.amount_a < 0 ? kWheelLeft : kWheelRight);
  }
}

void DispatchMousePosition(KrObject *stack, const KrEvent &event) {
  KrEventDispatchTarget &target = *KrTheEventDispatchTarget;
  KrObject *menu = target.getMenuStack();
  KrObject *mouse_stack = target.getMouseStack();
  if (stack != mouse_stack && menu == nullptr) return;
  KrEventTime = event.mouse_position.time;
  KrModifierState = event.mouse_position.modifiers;
  int16_t x = int16_t(event.mouse_position.x);
  int16_t y = int16_t(event.mouse_position.y);
  if (mouse_stack != nullptr) target.windowToStackPoint(mouse_stack, x, y);
  KrMouseX = x;
  KrMouseY = y;
  KrObject *receiver = menu != nullptr ? menu : mouse_stack;
  if (receiver != nullptr) target.mouseMove(receiver, KrMouseX, KrMouseY);
}

void DispatchKeyPress(KrObject *stack, const KrEvent &event) {
  KrEventDispatchTarget &target = *KrTheEventDispatchTarget;
  KrObject *menu = target.getMenuStack();
  KrObject *receiver = menu != nullptr ? menu : stack;
  KrModifierState = uint16_t(event.key_press.modifiers);
  char16_t units[2];
  uint32_t count = 0;
  if (event.key_press.character != 0)
    count = KrCodepointToUtf16(event.key_press.character, units[0], units[1]) ? 2 : 1;
  MadeString text;
  if (!text.Make(units, count)) return;
  target.keyDown(receiver, text.get(), event.key_press.key_code);
  target.keyUp(receiver, text.get(), event.key_press.key_code);
}

// The input method reports its cursor in UTF-16 units of the composed text,
// the unit the field counts in, so it is handed over as it came.
void DispatchImeCompose(const KrEvent &event) {
  const KrCompositionHooks &hooks = KrTheCompositionHooks;
  KrObject *field = hooks.get_active_field();
  if (field == nullptr) return;
  const bool composing = event.ime_compose.enabled != 0;
  if (composing)
    hooks.start(field);
  else
    hooks.stop(field);
  hooks.set_cursor(field, event.ime_compose.caret);
  MadeString text;
  if (!text.Make(event.ime_compose.text, event.ime_compose.length)) return;
  hooks.type_composed_text(field, text.get());
  if (composing) hooks.move_window(field);
}

}  // namespace

bool KrCodepointToUtf16(uint32_t codepoint, char16_t &r_first, char16_t &r_second) {
  if (codepoint > 0x10FFFF) {
    // Beyond Unicode there is no pair; the replacement character stands in.
    r_first = 0xFFFD;
    return false;
  }
  if (codepoint <= 0xFFFF) {
    r_first = char16_t(codepoint);
    return false;
  }
  codepoint -= 0x10000;
  r_first = char16_t(0xD800 + (codepoint >> 10));
  r_second = char16_t(0xDC00 + (codepoint & 0x3FF));
  return true;
}

void KrEventDispatch(KrEvent *event) {
  if (event->type == kKrEventCustom) {
    event->custom.callback(event->custom.context, true);
    return;
  }
  if (event->type == kKrEventDeferred) {
    event->deferred.action->run();
    return;
  }
  if (event->type == kKrEventImeCompose) {
    DispatchImeCompose(*event);
    return;
  }
  KrEventDispatchTarget &target = *KrTheEventDispatchTarget;
  switch (event->type) {
    case kKrEventQuitRequest: DispatchQuitRequest(); return;
    case kKrEventSuspend: SendToDefaultCard(KrNameSuspend); return;
    case kKrEventResume: SendToDefaultCard(KrNameResume); return;
    case kKrEventObjectMouseDown:
      if (KrObject *object = KrEventQueueResolve(event->object_mouse_down.object))
        target.messageWithString(object, KrNameMouseDown, kKrEmptyString);
      return;
    case kKrEventMenuPick:
      if (KrObject *object = KrEventQueueResolve(event->menu_pick.object))
        target.messageWithString(object, KrNameMenuPick, event->menu_pick.text);
      return;
    default: break;
  }
  KrObject *stack = KrEventQueueResolve(KrEventGetTarget(event));
  if (stack == nullptr) return;
  switch (event->type) {
    case kKrEventWindowReshape:
      target.setScaleFactor(stack, event->window_reshape.scale);
      target.syncWindowRect(stack, true);
      return;
    case kKrEventMouseFocus: DispatchMouseFocus(stack, event->mouse_focus.entered != 0); return;
    case kKrEventMousePress: DispatchMousePress(stack, *event); return;
    case kKrEventMouseWheel: DispatchMouseWheel(stack, *event); return;
    case kKrEventMousePosition: DispatchMousePosition(stack, *event); return;
    case kKrEventKeyFocus:
      if (event->key_focus.gained)
        target.focusIn(stack);
      else
        target.focusOut(stack);
      return;
    case kKrEventKeyPress: DispatchKeyPress(stack, *event); return;
    default: return;
  }
}
