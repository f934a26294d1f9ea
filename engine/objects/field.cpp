// Fields: what cards ask of them so far.
#include "engine/objects/field.h"

#include "engine/runtime/interface.h"

KrObjectHandleOf<KrField> KrFoundField;
KrObjectHandleOf<KrField> KrClickField;

void KrField::clearFound() {
  if (KrFoundField.getObject() == this) KrFoundField.clear();
}

void KrField::unselect(bool clear_focus, bool give_up_active) {
  if (clear_focus && getExtraFlag(kKrControlStateFocused)) {
    const uint16_t margin = getDrawMargin();
    setExtraFlag(false, kKrControlStateFocused);
    layerRedrawOutset(int16_t(margin));
  }
  if (give_up_active && KrActiveField.get() == this) KrActiveField.clear();
}
