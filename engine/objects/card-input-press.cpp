// Presses and releases on a card. A press goes to the mouse control, else
// it lands on the card's background, where the tool decides: the browse and
// pointer tools send the card's messages (the pointer tool then starts a
// marquee selection), the creation tools draw out a new control, the paint
// tools make the card an image to paint in, and the dropper picks a colour.
//
// A button already released when the press's handlers end (a handler that
// waited, say) gets its release at once, with messages locked, so that no
// control stays pressed.
#include "engine/objects/card.h"
#include "engine/objects/control-record.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/field.h"
#include "engine/objects/image-edit-paint.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/tooltip.h"

namespace {

enum class PressAction : uint8_t {
  kNothing,
  kBrowse,
  kCreate,
  kDropper,
  kHelp,
  kPointer,
  kPaint,
};

struct ToolPress {
  PressAction action;
  // The type of control a creation tool draws out.
  uint32_t type;
};

// What a press of button 1 on the background does, by tool number.
constexpr ToolPress kToolPresses[kKrToolCount] = {
    {PressAction::kNothing, 0},                          // undefined
    {PressAction::kBrowse, 0},                           // browse
    {PressAction::kPaint, 0},                            // brush
    {PressAction::kPaint, 0},                            // bucket
    {PressAction::kCreate, kKrObjectTypeButton},         // button
    {PressAction::kPaint, 0},                            // curve
    {PressAction::kDropper, 0},                          // dropper
    {PressAction::kNothing, 0},                          // eraser
    {PressAction::kCreate, kKrObjectTypeField},          // field
    {PressAction::kCreate, kKrObjectTypeGraphic},        // graphic
    {PressAction::kHelp, 0},                             // help
    {PressAction::kCreate, kKrObjectTypeImage},          // image
    {PressAction::kNothing, 0},                          // lasso
    {PressAction::kPaint, 0},                            // line
    {PressAction::kPaint, 0},                            // oval
    {PressAction::kPaint, 0},                            // pencil
    {PressAction::kPointer, 0},                          // pointer
    {PressAction::kPaint, 0},                            // polygon
    {PressAction::kPaint, 0},                            // rectangle
    {PressAction::kPaint, 0},                            // regular polygon
    {PressAction::kPaint, 0},                            // rounded rectangle
    {PressAction::kCreate, kKrObjectTypeScrollbar},      // scrollbar
    {PressAction::kCreate, kKrObjectTypePlayer},         // player
    {PressAction::kNothing, 0},                          // browser
    {PressAction::kNothing, 0},                          // select
    {PressAction::kPaint, 0},                            // spray
    {PressAction::kPaint, 0},                            // text
};

bool ButtonHeld(uint16_t button) {
  return button >= 1 && button <= 16 && (KrButtonState & (1u << (button - 1))) != 0;
}

}  // namespace

bool KrCard::mouseDown(uint16_t button) {
  if (getExtraFlag(kKrCardStateMenuOpen)) return KrObject::mouseDown(button);
  KrTheTooltip->close();
  if (KrField *found = KrFoundField.getObject()) found->clearFound();
  m_mouse_is_down = 1;
  KrObjectHandleOf<KrControl> control(pressedControl());
  if (!control.isValid()) return pressBackground(button);

  KrObjectHandle self(this);
  KrControl *under = getMouseControl();
  if (under != nullptr && under->hasHandler(KrNameMouseStillDown)) under->scheduleIdle();
  const uint32_t tool = getToolInEffect();
  // A press the control does not take is the card's, as a press of button
  // 1, under the browse tool.
  if (!control->mouseDown(button) && self.isValid() && tool == kKrToolBrowse) messageWithInteger(KrNameMouseDown, 1);
  if (self.isValid() && !ButtonHeld(button)) runReleaseNow(control.getObject(), button, false);
  return true;
}

bool KrCard::pressBackground(uint16_t button) {
  if (hasHandler(KrNameMouseStillDown)) scheduleIdle();
  if (button == 1) return pressWithTool(getToolInEffect());
  if (button == 2 || button == 3) messageWithInteger(KrNameMouseDown, button);
  return false;
}

bool KrCard::pressWithTool(uint32_t tool) {
  const ToolPress press = tool < kKrToolCount ? kToolPresses[tool] : ToolPress{PressAction::kNothing, 0};
  KrObjectHandle self(this);
  switch (press.action) {
    case PressAction::kBrowse:
      focusOut();
      if (self.isValid()) messageWithInteger(KrNameMouseDown, 1);
      if (self.isValid() && !ButtonHeld(1)) runReleaseNow(nullptr, 1, false);
      return true;
    case PressAction::kCreate:
      createControl(press.type, false);
      return true;
    case PressAction::kDropper:
      KrPaintPickColor(getStackWindow(), KrMouseX, KrMouseY);
      message(KrNameColorChanged, nullptr, true, false, false);
      return true;
    case PressAction::kHelp:
      // "help" goes on the release.
      return true;
    case PressAction::kPointer: {
      const KrExecStatus status = messageWithInteger(KrNameMouseDown, 1);
      if (self.isValid() && (status != kKrExecStatusNormal || KrExitAllRequested != 0)) startMarquee();
      return true;
    }
    case PressAction::kPaint:
      // A card paints into the one image it holds.
      return !holdsImage() && createControl(kKrObjectTypeImage, true);
    case PressAction::kNothing:
      break;
  }
  return false;
}

bool KrCard::holdsImage() {
  bool found = false;
  forEachControl([&found](KrControl *control) { found = found || control->getType() == kKrObjectTypeImage; });
  return found;
}

// A new control of the type on top of the card, as the mouse control: drawn
// out from the mouse position, or, for painting, covering the card and
// pressed there. There are no template objects: the control has its class's
// defaults.
bool KrCard::createControl(uint32_t type, bool covering_card) {
  KrStack *stack = getCardStack();
  if (stack == nullptr) return false;
  KrControl *control = KrControlRecordCreate(KrControlRecordTag(type));
  if (control == nullptr) {
    KrErrorReset();
    return false;
  }
  control->setId(stack->newObjectId());
  if (covering_card) control->setRectangle(m_rectangle);
  stack->appendControl(control);
  m_mouse_control = appendControl(control);
  KrObjectHandleOf<KrControl> held(control);
  if (!covering_card) {
    control->startCreate(KrMouseX, KrMouseY);
    return true;
  }
  control->mouseMove(KrMouseX, KrMouseY);
  if (held.isValid()) held->mouseDown(1);
  return true;
}

// The release of a press that ended while its handlers ran: the card's, and
// the control's when the card's did not reach it.
void KrCard::runReleaseNow(KrControl *control, uint16_t button, bool twice) {
  KrObjectHandle self(this);
  KrObjectHandleOf<KrControl> held(control);
  const bool reaches_control = control != nullptr && pressedControl() == control;
  const uint8_t locked = KrLockMessages;
  KrLockMessages = 1;
  const bool taken = twice ? mouseDoubleUp(button) : mouseUp(button, false);
  if (!taken && !reaches_control && held.isValid()) {
    if (twice)
      held->mouseDoubleUp(button);
    else
      held->mouseUp(button, false);
  }
  KrLockMessages = locked;
}

bool KrCard::mouseUp(uint16_t button, bool released) {
  if (getExtraFlag(kKrCardStateMenuOpen)) return KrObject::mouseUp(button, released);
  if (KrControl *control = pressedControl()) {
    m_mouse_is_down = 0;
    return control->mouseUp(button, released);
  }
  m_mouse_is_down = 0;
  if (!getExtraFlag(kKrCardStateMouseInside | kKrCardStateMarquee)) return false;
  __KrName *up = released ? KrNameMouseRelease : KrNameMouseUp;
  if (button == 2 || button == 3) {
    messageWithInteger(up, button);
    return true;
  }
  if (button != 1) return true;
  KrObjectHandle self(this);
  if (getExtraFlag(kKrCardStateMarquee)) {
    endMarquee();
    if (!self.isValid()) return true;
  }
  const uint32_t tool = getToolInEffect();
  if (tool == kKrToolBrowse || tool == kKrToolPointer)
    messageWithInteger(up, 1);
  else if (tool == kKrToolHelp)
    sendHelp();
  return true;
}

bool KrCard::mouseDoubleDown(uint16_t button) {
  if (getExtraFlag(kKrCardStateMenuOpen)) return KrObject::mouseDoubleDown(button);
  const uint32_t tool = getToolInEffect();
  if (KrControl *control = pressedControl()) {
    m_mouse_is_down = 1;
    KrObjectHandle self(this);
    KrObjectHandleOf<KrControl> held(control);
    if (!control->mouseDoubleDown(button) && self.isValid() && tool == kKrToolBrowse)
      messageWithInteger(KrNameMouseDoubleDown, 1);
    if (self.isValid() && !ButtonHeld(button)) runReleaseNow(held.getObject(), button, true);
    return true;
  }
  if (button == 2 || button == 3 || (button == 1 && (tool == kKrToolBrowse || tool == kKrToolPointer)))
    messageWithInteger(KrNameMouseDoubleDown, button);
  return true;
}

// A double click on the background under the pointer tool selects the card,
// or with alt opens its script.
bool KrCard::mouseDoubleUp(uint16_t button) {
  if (getExtraFlag(kKrCardStateMenuOpen)) return KrObject::mouseDoubleUp(button);
  if (KrControl *control = pressedControl()) {
    m_mouse_is_down = 0;
    return control->mouseDoubleUp(button);
  }
  if (button == 2 || button == 3) {
    messageWithInteger(KrNameMouseDoubleUp, button);
    return true;
  }
  if (button != 1) return true;
  const uint32_t tool = getToolInEffect();
  if (tool == kKrToolBrowse) {
    messageWithInteger(KrNameMouseDoubleUp, 1);
  } else if (tool == kKrToolPointer) {
    KrObjectHandle self(this);
    if (KrStack *stack = getCardStack()) stack->setKeyFocus(nullptr);
    if (!self.isValid()) return true;
    if ((KrModifierState & kKrModifierOption) != 0) {
      sendEditScript(nullptr);
      return true;
    }
    KrTheSelection.clear(false);
    KrTheSelection.add(this, true);
    messageWithInteger(KrNameMouseDoubleUp, 1);
  }
  return true;
}
