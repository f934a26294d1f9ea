// Going to a card. The card's stack goes to it and then shows it: menus
// open over the button running the script, other modes over a parent
// stack. Going in the window of another open stack first hands that
// stack's window over (the other stack's card hears its closing messages)
// and, once the new stack shows in it, tells the new card of the change of
// size and closes the other stack; the screen stays locked between the two
// so that the change shows at once, through any queued visual effects.
#include "engine/exec/interface-navigation.h"

#include "engine/exec/interface-object-refs.h"
#include "engine/exec/interface-properties.h"
#include "engine/exec/interface-windows-private.h"
#include "engine/exec/interface-windows.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/recent-cards.h"
#include "engine/runtime/display.h"
#include "engine/runtime/number-format.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/exec-errors.h"

namespace {

bool IsMenuMode(uint32_t mode) { return mode >= kKrStackModePulldown && mode <= kKrStackModeOption; }
bool IsAttachedMode(uint32_t mode) { return mode == kKrStackModeSheet || mode == kKrStackModeDrawer; }

// The stack whose window a go names: the default stack for this stack's
// window, the stack whose window has the id for a number, else the stack
// of that name seen from the running object's stack.
KrStack *FindWindowStack(KrExecContext &context, __KrString *window, bool this_stack_window) {
  if (this_stack_window) return KrDefaultStack.getObject();
  uint32_t id = 0;
  if (KrStringToIntegerStrict(window, id))
    return KrTheDispatcher != nullptr ? KrTheDispatcher->findStackByWindowId(id) : nullptr;
  return KrWindowsFindStackByText(context, window);
}

// Hands the window stack's window to the stack; false when the window
// stack cannot give it up. The screen is left locked on success.
bool TakeWindow(KrStack *stack, KrStack *window_stack) {
  if (!KrRedrawIsScreenLocked() && KrTheVisualEffectHooks.effects_queued())
    window_stack->snapshotForEffect(window_stack->getCardRect());
  KrRedrawLockScreen();
  const uint32_t mode = window_stack->getMode();
  if (mode == kKrStackModeModal || mode == kKrStackModeSheet) {
    KrRedrawUnlockScreen();
    return false;
  }
  KrObjectHandleOf<KrStack> held(stack);
  KrObjectHandleOf<KrStack> held_window(window_stack);
  window_stack->focusOut();
  if (held.isValid()) stack->close();
  if (held_window.isValid()) KrPlayersCloseOnStack(window_stack);
  if (!held.isValid() || !held_window.isValid() || !stack->takeOverWindow(window_stack)) {
    KrRedrawUnlockScreen();
    return false;
  }
  return true;
}

// After the stack shows in the window it took: its card hears the new size
// and the old, the change plays, and the stack that gave the window up
// closes without a word.
void FinishTakeOver(KrStack *stack, KrStack *window_stack, KrRectangle before) {
  if (stack != nullptr) {
    const KrRectangle now = stack->getRectangle();
    if (KrCard *card = stack->getCurrentCard())
      card->messageWithFourIntegers(KrNameResizeStack, now.width, now.height, before.width, before.height);
  }
  KrRedrawUnlockScreen();
  if (stack != nullptr) KrWindowsPlayEffects(stack, stack->getCardRect());
  if (window_stack != nullptr) {
    const uint8_t lock_messages = KrLockMessages;
    KrLockMessages = 1;
    window_stack->close();
    KrLockMessages = lock_messages;
  }
  if (stack != nullptr) stack->focusIn();
}

}  // namespace

KrStack *KrInterfaceResolveStack(KrExecContext &context, __KrString *text, KrCard *&r_card) {
  r_card = nullptr;
  if (KrInterfaceIsStackFileText(text)) {
    KrStack *loaded = KrInterfaceMakeStackFromText(text);
    if (loaded == nullptr) KrWindowsSetResultIfEmpty(context, "can't build stack from string");
    return loaded;
  }
  KrStack *from = KrDefaultStack.getObject();
  if (from == nullptr && KrTheDispatcher != nullptr) from = KrTheDispatcher->getStacks();
  if (from != nullptr) {
    if (KrStack *named = from->findStackByString(text)) return named;
  }
  if (KrObject *object = KrInterfaceResolveObjectText(context, text)) {
    if (object->getType() == kKrObjectTypeStack) return static_cast<KrStack *>(object);
    if (object->getType() == kKrObjectTypeCard) {
      r_card = static_cast<KrCard *>(object);
      return object->getStack();
    }
  }
  KrWindowsSetResultIfEmpty(context, "no such card");
  return nullptr;
}

void KrInterfaceGoCard(KrExecContext &context, KrCard *card, __KrString *window, uint32_t mode,
                       bool this_stack_window, uint32_t visibility) {
  if (card == nullptr) {
    KrWindowsSetResultIfEmpty(context, "No such card");
    return;
  }
  KrStack *stack = card->getStack();
  if (stack == nullptr) return;
  const uint32_t asked = mode;
  const bool in_window = window != nullptr || this_stack_window;

  KrStack *parent = nullptr;
  KrRectangle place;
  KrObject *running = context.getObject();
  if (IsMenuMode(mode)) {
    if (running == nullptr || running->getType() != kKrObjectTypeButton || !running->openMenu(stack)) {
      context.throwError(kKrExecErrorGoMenu);
      return;
    }
    KrStack *own = running->getStack();
    place = own != nullptr ? KrRectangleTransform(running->getRectangle(), own->getViewTransform())
                           : running->getRectangle();
  } else {
    KrStack *own = KrWindowsRunningStack(context);
    parent = own != nullptr && own->isOpen() ? own : KrInterfaceGetDefaultParentStack(stack);
    place = parent->getRectangle();
  }
  if (mode == kKrStackModeOwn && stack->getStyle() != 0 && !in_window) mode = stack->getStyle() + 2;
  // Checked before any window changes hands, so that a refused go leaves
  // every stack as it was.
  if (parent == stack && IsAttachedMode(mode)) {
    context.throwError(kKrExecErrorGoWindow);
    return;
  }

  // Handlers run from here on may delete any of these.
  KrObjectHandleOf<KrStack> held(stack);
  KrObjectHandleOf<KrCard> held_card(card);
  KrObjectHandleOf<KrStack> held_parent(parent);
  KrObjectHandleOf<KrStack> window_stack;
  uint32_t window_mode = kKrStackModeClosed;
  KrRectangle before = stack->getRectangle();
  if (in_window) {
    KrStack *found = FindWindowStack(context, window, this_stack_window);
    if (found == nullptr || !found->isOpen()) {
      context.throwError(kKrExecErrorGoWindow);
      return;
    }
    if (found != stack) {
      window_mode = found->getMode();
      if (!TakeWindow(stack, found)) {
        context.throwError(kKrExecErrorGoWindow);
        return;
      }
      window_stack.setObject(found);
    }
  } else if (asked != kKrStackModeOwn && mode >= kKrStackModeModeless) {
    KrTheRedrawHooks.force_unlock_screen();
  }
  const bool took_window = window_stack.isValid();

  bool failed = false;
  {
    KrTracingHeldOff tracing;
    // An open stack's window is hidden first; opening it again in the same
    // mode only raises it, so one made visible is shown again afterwards.
    uint32_t hidden_in_mode = kKrStackModeClosed;
    if (held.isValid() && visibility != kKrGoVisibilityUnchanged) {
      if (stack->isOpen() && stack->hasWindow()) {
        KrTheScreen->closeWindow(stack->getWindow());
        hidden_in_mode = stack->getMode();
      }
      stack->setFlag(visibility == kKrGoVisibilityVisible, kKrObjectFlagVisible);
    }
    KrExecContextStackPush pushed(context);
    failed = !held.isValid() || !held_card.isValid() || stack->setCard(card, true, true) == kKrExecStatusError;
    // Mode 0 (go home) asks for no mode: the stack's own. A window taken
    // over keeps its mode, as another would make the stack a new window.
    uint32_t open_mode = mode == kKrStackModeClosed ? kKrStackModeOwn : mode;
    if (took_window) open_mode = window_mode;
    KrStack *owner = IsAttachedMode(mode) ? held_parent.getObject() : nullptr;
    if (!failed && held.isValid())
      failed = stack->openWindow(place, open_mode, owner, 0, 0) == kKrExecStatusError;
    if (!failed && held.isValid() && visibility == kKrGoVisibilityVisible && hidden_in_mode != kKrStackModeClosed &&
        stack->isOpen() && stack->getMode() == hidden_in_mode)
      stack->showWindow(hidden_in_mode > kKrStackModeSheet);
    if (took_window) FinishTakeOver(held.getObject(), window_stack.getObject(), before);
    if (held.isValid()) {
      const uint32_t now = stack->getMode();
      if (now == kKrStackModeTopLevel || now == kKrStackModeTopLevelLocked) KrDefaultStack.setObject(stack);
    }
    if (KrStack *mouse = KrStackGetMouseStack()) mouse->resetCursor(true);
  }
  if (failed || KrWindowsOutOfMemoryPending()) context.setStatus(kKrExecStatusError);
}

void KrInterfaceExecGoCardAsMode(KrExecContext &context, KrCard *card, uint32_t mode, uint32_t visibility,
                                 bool this_stack_window) {
  KrInterfaceGoCard(context, card, nullptr, mode, this_stack_window, visibility);
}

void KrInterfaceExecGoCardInWindow(KrExecContext &context, KrCard *card, __KrString *window, uint32_t visibility,
                                   bool this_stack_window) {
  KrInterfaceGoCard(context, card, window, kKrStackModeModeless, this_stack_window, visibility);
}

void KrInterfaceExecGoHome(KrExecContext &context, KrCard *card) {
  KrStack *current = KrDefaultStack.getObject();
  if (current != nullptr && (card == nullptr || current != card->getStack())) {
    KrObjectHandleOf<KrStack> held(current);
    current->close();
    if (held.isValid()) held->checkDestroy();
  }
  KrInterfaceGoCard(context, card, nullptr, kKrStackModeClosed, false, kKrGoVisibilityUnchanged);
}

void KrInterfaceExecGoRecentCard(KrExecContext &) { KrRecentCards.goRelative(-1); }

void KrInterfaceExecGoRecent(KrExecContext &, bool forth, double count) {
  const double steps = count > double(INT32_MAX) ? double(INT32_MAX) : count < -double(INT32_MAX) ? -double(INT32_MAX)
                                                                                                   : count;
  const int32_t whole = int32_t(steps);
  KrRecentCards.goRelative(forth ? whole : -whole);
}

void KrInterfaceExecGoRecentEnd(KrExecContext &, bool start) { KrRecentCards.goToEnd(start); }

void KrInterfaceExecGoBackInWidget(KrExecContext &, KrWidget *widget) {
  if (widget != nullptr) KrThePopupHooks.post_widget_message(widget, "OnGoBack");
}

void KrInterfaceExecGoForwardInWidget(KrExecContext &, KrWidget *widget) {
  if (widget != nullptr) KrThePopupHooks.post_widget_message(widget, "OnGoForward");
}

void KrInterfaceExecPushRecentCard(KrExecContext &context) { KrInterfaceExecPushCard(context, KrRecentCards.peek(-1)); }

void KrInterfaceExecPushCurrentCard(KrExecContext &context) {
  KrStack *stack = KrDefaultStack.getObject();
  KrInterfaceExecPushCard(context, stack != nullptr ? stack->getCurrentCard() : nullptr);
}

void KrInterfaceExecPushCard(KrExecContext &, KrCard *card) {
  if (card != nullptr) KrPushedCards.push(card);
}

void KrInterfaceExecPopCard(KrExecContext &context) {
  KrCard *card = KrPushedCards.pop();
  KrStack *stack = card != nullptr ? card->getStack() : nullptr;
  if (stack == nullptr) {
    KrWindowsSetResultIfEmpty(context, "No such card");
    return;
  }
  KrDefaultStack.setObject(stack);
  KrTracingHeldOff tracing;
  KrObjectHandleOf<KrStack> held(stack);
  bool failed = stack->setCard(card, true, true) == kKrExecStatusError;
  if (!failed && held.isValid())
    failed = stack->openWindow(stack->getRectangle(), kKrStackModeOwn, nullptr, 0, 0) == kKrExecStatusError;
  if (failed) context.setStatus(kKrExecStatusError);
}

void KrInterfaceExecPopCardToString(KrExecContext &context, __KrString *&r_text) {
  r_text = nullptr;
  KrCard *card = KrPushedCards.pop();
  if (card == nullptr) {
    r_text = KrValueRetain(kKrEmptyString);
    return;
  }
  if (!card->getNameProp(kKrNameFormLongId, r_text)) {
    KrErrorReset();
    r_text = nullptr;
    context.setStatus(kKrExecStatusError);
  }
}
