// Stacks shown as the menus of the control under the mouse, a button's own
// menu popped up, and widgets popped up for a value. The control starts
// showing the menu (taking the pointer) before its stack opens, so that the
// press which opened it goes on in the menu.
#include "engine/exec/interface-windows-private.h"
#include "engine/exec/interface-windows.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/value-utilities.h"
#include "engine/script/exec-errors.h"
#include "foundation/error.h"

KrPopupHooks KrThePopupHooks;
KR_WIRING_TABLE(KrThePopupHooks, KrPopupHooks);

KrPopupHooks KrInterfaceNoPopups() {
  return {[](__KrName *, KrPoint, __KrArray *, __KrValue *&r_value) {
            r_value = nullptr;
            return false;
          },
          [](KrWidget *, const char *) {},
          [](KrButton *, KrStack *&r_menu) {
            r_menu = nullptr;
            return false;
          },
          [](KrButton *, KrStack *) {}};
}

namespace {

// The control's rectangle as its window shows it.
KrRectangle ShownRectangle(KrControl *control) {
  KrStack *stack = control->getStack();
  return stack != nullptr ? KrRectangleTransform(control->getRectangle(), stack->getViewTransform())
                          : control->getRectangle();
}

}  // namespace

void KrInterfaceExecPopupStack(KrExecContext &context, KrStack *stack, const KrPoint *at, uint32_t mode) {
  if (stack == nullptr) return;
  KrControl *control = KrGetMouseControl();
  if (control == nullptr) {
    context.throwError(kKrExecErrorMenuNoControl);
    return;
  }
  if (control->getStack() == stack) {
    context.throwError(kKrExecErrorStackParent);
    return;
  }
  if (!control->openMenu(stack)) return;
  if (mode == kKrStackModePopup && at != nullptr) {
    KrMouseX = at->x;
    KrMouseY = at->y;
  }
  KrInterfaceOpenStackInMode(context, stack, nullptr, ShownRectangle(control), 0, 0, mode);
  if (KrWindowsOutOfMemoryPending()) context.setStatus(kKrExecStatusError);
}

void KrInterfaceExecPopupStackByName(KrExecContext &context, __KrName *name, const KrPoint *at, uint32_t mode) {
  KrStack *stack = KrWindowsFindStackByName(context, name);
  if (stack == nullptr) {
    KrWindowsSetResultIfEmpty(context, "can't find stack");
    return;
  }
  KrInterfaceExecPopupStack(context, stack, at, mode);
}

// The press that is going on passes to the menu: the object the running
// message went to is told that each button held was let go outside it, so
// that no click is taken for one it never had.
void KrInterfaceExecPopupButton(KrExecContext &context, KrButton *button, const KrPoint *at) {
  if (KrStackGetMouseStack() == nullptr) {
    context.throwError(kKrExecErrorPopupNoMouse);
    return;
  }
  if (at != nullptr) {
    KrMouseX = at->x;
    KrMouseY = at->y;
  }
  KrStack *menu = nullptr;
  if (button == nullptr || !KrThePopupHooks.find_popup_menu(button, menu) || menu == nullptr) return;
  KrObjectHandleOf<KrButton> held(button);
  for (uint16_t bit = 0; bit < 16; ++bit) {
    if ((KrButtonState & (1u << bit)) == 0) continue;
    if (KrObject *target = KrTarget.getObject()) target->mouseUp(uint16_t(bit + 1), true);
  }
  if (held.isValid()) KrThePopupHooks.open_menu(button, menu);
}

void KrInterfaceExecPopupWidget(KrExecContext &context, __KrName *kind, const KrPoint *at, __KrArray *properties) {
  KrPoint place;
  if (at != nullptr) {
    KrControl *control = KrGetMouseControl();
    KrStack *stack = control != nullptr ? control->getStack() : nullptr;
    if (stack == nullptr) {
      context.throwError(kKrExecErrorPopupNoMouse);
      return;
    }
    place = *at;
    stack->stackToScreenPoint(place.x, place.y);
  } else {
    KrStack *stack = KrStackGetMouseStack();
    if (stack == nullptr) {
      context.throwError(kKrExecErrorPopupNoMouse);
      return;
    }
    place = {KrMouseX, KrMouseY};
    stack->stackToScreenPoint(place.x, place.y);
  }
  KrAutoValue<> value;
  const bool shown = KrThePopupHooks.popup_widget(kind, place, properties, value.out()) && value.get() != nullptr;
  if (!shown || KrValueIsEmpty(value.get())) {
    // What the widget reported has no number of its own to be listed by.
    KrErrorReset();
    context.setTheResultToCString("Cancel");
    context.setItToEmpty();
    return;
  }
  context.setTheResultToEmpty();
  context.setItToValue(value.get());
}
