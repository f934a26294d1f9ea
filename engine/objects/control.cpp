// The control base class: what every control inherits.
#include "engine/objects/control.h"

#include "engine/objects/group.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"

KrObjectHandleOf<KrControl> KrMouseControl;
KrRedrawHooks KrTheRedrawHooks;

namespace {

bool IsOfType(KrControl *control, uint32_t type) {
  return type == kKrObjectTypeControl || control->getType() == type;
}

}  // namespace

KrControl *KrControl::findByNumber(uint32_t type, uint16_t &x_count) {
  if (!IsOfType(this, type)) return nullptr;
  if (x_count-- == 0) return this;
  return nullptr;
}

KrControl *KrControl::findByName(uint32_t type, __KrString *name) {
  return IsOfType(this, type) && KrObjectNameMatches(name, type, m_name) ? this : nullptr;
}

KrControl *KrControl::findById(uint32_t type, uint32_t id, bool alternate) {
  if (!IsOfType(this, type)) return nullptr;
  return id == m_id || (alternate && id == m_alt_id) ? this : nullptr;
}

bool KrControl::countControls(uint32_t type, KrControl *stop_at, uint16_t &x_count) {
  if (IsOfType(this, type)) x_count += 1;
  return stop_at == this;
}

bool KrControl::isOrContains(KrControl *other) {
  if (other == this) return true;
  if (getType() != kKrObjectTypeGroup) return false;
  for (KrObject *owner = other->getParent(); owner != nullptr && owner->getType() == kKrObjectTypeGroup;
       owner = owner->getParent()) {
    if (owner == this) return true;
  }
  return false;
}

void KrControl::enter() {
  // Handlers may delete the control.
  KrObjectHandle self(this);
  KrControl *left = KrMouseControl.getObject();
  if (left != nullptr && left != this) left->leave();
  if (!self.isValid()) return;
  message(KrNameMouseEnter, nullptr, true, false, false);
  if (self.isValid()) KrMouseControl.setObject(this);
}

void KrControl::leave() {
  KrControl *control = KrMouseControl.getObject();
  if (control == nullptr) return;
  KrObjectHandle held(control);
  control->message(KrNameMouseLeave, nullptr, true, false, false);
  if (KrMouseControl.getObject() == held.getObject()) KrMouseControl.clear();
}
