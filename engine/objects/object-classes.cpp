// What the object classes add to the base so far.
#include "engine/objects/object-classes.h"

bool KrStack::getShowInvisibles() const {
  if (m_show_invisibles == 0) return KrShowInvisibles != 0;
  return m_show_invisibles == 1;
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
