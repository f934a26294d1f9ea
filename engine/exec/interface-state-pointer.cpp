// The pointer, the last click, the mouse buttons and the modifier keys as
// scripts ask about them. The click is read as dispatch left it; the
// pointer is asked of the screen each time.
#include "engine/exec/interface-state-private.h"
#include "engine/objects/card.h"
#include "engine/objects/field.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/object-services.h"

namespace {

KrStack *ClickStack() {
  KrObject *stack = KrTheObjectServices->getClickStack();
  return stack != nullptr && stack->getType() == kKrObjectTypeStack ? static_cast<KrStack *>(stack) : nullptr;
}

// The pointer in screen coordinates converted to the default stack's.
KrPoint PointerInDefaultStack() {
  KrPoint point = {0, 0};
  KrTheScreen->queryMouse(point.x, point.y);
  if (KrStack *stack = KrDefaultStack.getObject()) stack->screenToStackPoint(point.x, point.y);
  return point;
}

// The control under the pointer on the mouse stack's current card, at the
// card's level or, descending into groups, the innermost.
KrControl *MouseControl(bool innermost) {
  KrStack *stack = KrStackGetMouseStack();
  KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
  KrControl *control = card != nullptr ? card->getMouseControl() : nullptr;
  while (innermost && control != nullptr && control->getType() == kKrObjectTypeGroup) {
    KrControl *inner = static_cast<KrGroup *>(control)->getMouseControl();
    if (inner == nullptr) break;
    control = inner;
  }
  return control;
}

KrField *MouseField() {
  KrControl *control = MouseControl(true);
  return control != nullptr && control->getType() == kKrObjectTypeField ? static_cast<KrField *>(control) : nullptr;
}

bool KeyState(KrExecContext &context, uint16_t modifiers, uint16_t bit, __KrName *&r_state) {
  return KrInterfaceStateUpDown(context, (modifiers & bit) != 0, r_state);
}

uint16_t PresentModifiers() { return KrTheScreen->queryModifiers(); }

}  // namespace

bool KrInterfaceEvalClickH(KrExecContext &, int32_t &r_x) {
  r_x = KrClickX;
  return true;
}

bool KrInterfaceEvalClickV(KrExecContext &, int32_t &r_y) {
  r_y = KrClickY;
  return true;
}

bool KrInterfaceEvalClickLoc(KrExecContext &context, __KrString *&r_location) {
  return KrInterfaceStateFormat(context, r_location, "%d,%d", int(KrClickX), int(KrClickY));
}

bool KrInterfaceEvalClickStack(KrExecContext &context, __KrString *&r_stack) {
  return KrInterfaceStateName(context, ClickStack(), kKrNameFormLongName, r_stack);
}

bool KrInterfaceEvalClickField(KrExecContext &context, __KrString *&r_field) {
  return KrInterfaceStateFieldName(context, KrClickField.getObject(), true, r_field);
}

bool KrInterfaceEvalClickChar(KrExecContext &context, __KrString *&r_text) {
  return KrInterfaceStateFieldTextAt(context, KrClickField.getObject(), true, &KrField::getCharAtPoint, r_text);
}
bool KrInterfaceEvalClickCharChunk(KrExecContext &context, __KrString *&r_chunk) {
  return KrInterfaceStateFieldTextAt(context, KrClickField.getObject(), true, &KrField::getCharChunkAtPoint, r_chunk);
}
bool KrInterfaceEvalClickText(KrExecContext &context, __KrString *&r_text) {
  return KrInterfaceStateFieldTextAt(context, KrClickField.getObject(), true, &KrField::getTextAtPoint, r_text);
}
bool KrInterfaceEvalClickChunk(KrExecContext &context, __KrString *&r_chunk) {
  return KrInterfaceStateFieldTextAt(context, KrClickField.getObject(), true, &KrField::getChunkAtPoint, r_chunk);
}
bool KrInterfaceEvalClickLine(KrExecContext &context, __KrString *&r_line) {
  return KrInterfaceStateFieldTextAt(context, KrClickField.getObject(), true, &KrField::getLineAtPoint, r_line);
}

bool KrInterfaceEvalMouseH(KrExecContext &, int32_t &r_x) {
  r_x = PointerInDefaultStack().x;
  return true;
}

bool KrInterfaceEvalMouseV(KrExecContext &, int32_t &r_y) {
  r_y = PointerInDefaultStack().y;
  return true;
}

bool KrInterfaceEvalMouseLoc(KrExecContext &context, __KrString *&r_location) {
  const KrPoint point = PointerInDefaultStack();
  return KrInterfaceStateFormat(context, r_location, "%d,%d", int(point.x), int(point.y));
}

bool KrInterfaceEvalMouseStack(KrExecContext &context, __KrString *&r_stack) {
  return KrInterfaceStateName(context, KrStackGetMouseStack(), kKrNameFormShortName, r_stack);
}

bool KrInterfaceEvalMouseControl(KrExecContext &context, __KrString *&r_control) {
  KrControl *control = MouseControl(false);
  if (control == nullptr) return KrInterfaceStateEmpty(r_control);
  uint32_t layer = 0;
  control->getLayer(context, 0, layer);
  return KrInterfaceStateFormat(context, r_control, "control %u", unsigned(layer));
}

bool KrInterfaceEvalMouseChar(KrExecContext &context, __KrString *&r_text) {
  return KrInterfaceStateFieldTextAt(context, MouseField(), false, &KrField::getCharAtPoint, r_text);
}
bool KrInterfaceEvalMouseCharChunk(KrExecContext &context, __KrString *&r_chunk) {
  return KrInterfaceStateFieldTextAt(context, MouseField(), false, &KrField::getCharChunkAtPoint, r_chunk);
}
bool KrInterfaceEvalMouseText(KrExecContext &context, __KrString *&r_text) {
  return KrInterfaceStateFieldTextAt(context, MouseField(), false, &KrField::getTextAtPoint, r_text);
}
bool KrInterfaceEvalMouseChunk(KrExecContext &context, __KrString *&r_chunk) {
  return KrInterfaceStateFieldTextAt(context, MouseField(), false, &KrField::getChunkAtPoint, r_chunk);
}
bool KrInterfaceEvalMouseLine(KrExecContext &context, __KrString *&r_line) {
  return KrInterfaceStateFieldTextAt(context, MouseField(), false, &KrField::getLineAtPoint, r_line);
}

// Buttons 1 to 3 are asked for by number; any other number (0 when none was
// given) asks for any of them.
bool KrInterfaceEvalMouse(KrExecContext &context, int32_t button, __KrName *&r_state) {
  const uint16_t which = button >= 1 && button <= 3 ? uint16_t(button) : 0;
  return KrInterfaceStateUpDown(context, KrTheScreen->getMouseButtonState(which), r_state);
}

bool KrInterfaceEvalMouseClick(KrExecContext &, bool &r_click) {
  r_click = KrTheScreen->getMouseClick(0);
  return true;
}

bool KrInterfaceEvalShiftKey(KrExecContext &context, __KrName *&r_state) {
  return KeyState(context, PresentModifiers(), kKrModifierShift, r_state);
}
bool KrInterfaceEvalOptionKey(KrExecContext &context, __KrName *&r_state) {
  return KeyState(context, PresentModifiers(), kKrModifierOption, r_state);
}
bool KrInterfaceEvalControlKey(KrExecContext &context, __KrName *&r_state) {
  return KeyState(context, PresentModifiers(), kKrModifierControl, r_state);
}
bool KrInterfaceEvalCommandKey(KrExecContext &context, __KrName *&r_state) {
  return KeyState(context, PresentModifiers(), kKrModifierControl, r_state);
}
bool KrInterfaceEvalCapsLockKey(KrExecContext &context, __KrName *&r_state) {
  return KeyState(context, PresentModifiers(), kKrModifierCapsLock, r_state);
}
bool KrInterfaceEvalEventShiftKey(KrExecContext &context, __KrName *&r_state) {
  return KeyState(context, KrModifierState, kKrModifierShift, r_state);
}
bool KrInterfaceEvalEventOptionKey(KrExecContext &context, __KrName *&r_state) {
  return KeyState(context, KrModifierState, kKrModifierOption, r_state);
}
bool KrInterfaceEvalEventControlKey(KrExecContext &context, __KrName *&r_state) {
  return KeyState(context, KrModifierState, kKrModifierControl, r_state);
}
bool KrInterfaceEvalEventCommandKey(KrExecContext &context, __KrName *&r_state) {
  return KeyState(context, KrModifierState, kKrModifierControl, r_state);
}
bool KrInterfaceEvalEventCapsLockKey(KrExecContext &context, __KrName *&r_state) {
  return KeyState(context, KrModifierState, kKrModifierCapsLock, r_state);
}
