// The native theme's view of an object: the state it draws the object in
// (disabled, under the pointer, pressed, in the active window, legacy) and
// what it is asked for the object's colour and text properties.
#include "engine/objects/card.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/runtime/event-queue.h"

namespace {

constexpr uint32_t kThemeLegacy = 2;

// Whether the object is the card or lies on it, inside its groups.
bool IsOnCard(KrObject *object, KrCard *card) {
  for (KrObject *step = object; step != nullptr; step = step->getParent()) {
    if (step == card) return true;
    if (step->getType() == kKrObjectTypeStack) return false;
  }
  return false;
}

// The theme's value and kind for a property: the colour and the pixel form
// of a colour ask the same.
struct ThemeValue {
  uint32_t property;
  uint32_t value;
  uint32_t kind;
  uint32_t state;
};
constexpr ThemeValue kThemeValues[] = {
    {kKrPropertyFirstcolor, 1, kKrThemeInfoKindColor, 0},
    {kKrPropertyFirstpixel, 1, kKrThemeInfoKindColor, 0},
    {kKrPropertyBackcolor, 3, kKrThemeInfoKindColor, 0},
    {kKrPropertyBackgroundpixel, 3, kKrThemeInfoKindColor, 0},
    {kKrPropertyHilitecolor, 3, kKrThemeInfoKindColor, kKrObjectThemeStateSelected},
    {kKrPropertyHilitepixel, 3, kKrThemeInfoKindColor, kKrObjectThemeStateSelected},
    {kKrPropertyBordercolor, 6, kKrThemeInfoKindColor, 0},
    {kKrPropertyFourthpixel, 6, kKrThemeInfoKindColor, 0},
    {kKrPropertySeventhcolor, 5, kKrThemeInfoKindColor, 0},
    {kKrPropertySeventhpixel, 5, kKrThemeInfoKindColor, 0},
    {kKrPropertyEighthcolor, 7, kKrThemeInfoKindColor, 0},
    {kKrPropertyEighthpixel, 7, kKrThemeInfoKindColor, 0},
    {kKrPropertyFifthcolor, 8, kKrThemeInfoKindColor, 0},
    {kKrPropertyBottomcolor, 9, kKrThemeInfoKindColor, 0},
    {kKrPropertyTextfont, 0, kKrThemeInfoKindFont, 0},
    {kKrPropertyTextsize, 0, kKrThemeInfoKindSize, 0},
};

}  // namespace

// Hover and press count only on the current card of the stack under the
// pointer; the window's activity only on its stack's current card.
uint32_t KrObject::getThemeControlState() {
  uint32_t state = getFlag(kKrObjectFlagDisabled) ? uint32_t(kKrObjectThemeStateDisabled) : 0;
  KrStack *stack = getStack();
  KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
  if (card != nullptr && IsOnCard(this, card)) {
    if (stack == KrStackGetMouseStack()) {
      if (KrRectContainsPoint(m_rectangle, KrMouseX, KrMouseY)) state |= kKrObjectThemeStateHovered;
      if (KrGetMouseControl() == this) state |= kKrObjectThemeStatePressed;
    }
    if (stack->getExtraFlag(kKrStackStateFocused)) state |= kKrObjectThemeStateWindowActive;
  }
  if (getEffectiveTheme() == kThemeLegacy) state |= kKrObjectThemeStateLegacy;
  return state;
}

bool KrObject::getThemeInfo(uint32_t property, uint32_t &r_control_type, uint32_t &r_part, uint32_t &r_state,
                            uint32_t &r_value, uint32_t &r_kind) {
  for (const ThemeValue &row : kThemeValues) {
    if (row.property != property) continue;
    r_control_type = getThemeControlType();
    r_part = getThemeControlPart();
    r_state = getThemeControlState() | row.state;
    r_value = row.value;
    r_kind = row.kind;
    return true;
  }
  return false;
}
