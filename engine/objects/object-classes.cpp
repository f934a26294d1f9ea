// What the object classes add to the base so far.
#include "engine/objects/object-classes.h"

#include "foundation/string.h"

// m_file_name holds a counted string from the start, never null, so the destructor and setFileName
// release it without a test.
KrStack::KrStack() : m_file_name(KrValueRetain(kKrEmptyString)) { m_id = kFirstId; }

KrStack::KrStack(const KrStack &other)
    : KrObject(other), m_show_invisibles(other.m_show_invisibles), m_file_name(KrValueRetain(other.m_file_name)) {
  m_id = other.m_id;
}

KrStack::~KrStack() { KrValueRelease(m_file_name); }

void KrStack::setFileName(__KrString *path) {
  __KrString *old = m_file_name;
  // Retained before the old string is released, so setting the string already held cannot free it
  // midway.
  m_file_name = KrValueRetain(path != nullptr ? path : kKrEmptyString);
  KrValueRelease(old);
}

bool KrStack::isMainStack() const {
  KrObject *owner = getParent();
  return owner == nullptr || owner->getType() != kKrObjectTypeStack;
}

KrStack *KrStack::getMainStack() {
  // Goes up one level only: a substack's owner is taken as the main stack.
  return isMainStack() ? this : static_cast<KrStack *>(getParent());
}

bool KrStack::getShowInvisibles() const {
  // 0 follows the global setting; 1 shows and any other value hides, whatever the global says.
  if (m_show_invisibles == 0) return KrShowInvisibles != 0;
  return m_show_invisibles == 1;
}

bool KrControl::isOrContains(KrControl *other) {
  if (other == this) return true;
  if (getType() != kKrObjectTypeGroup) return false;
  // Only an unbroken chain of groups counts: the climb ends at the first other owner.
  for (KrObject *owner = other->getParent(); owner != nullptr && owner->getType() == kKrObjectTypeGroup;
       owner = owner->getParent()) {
    if (owner == this) return true;
  }
  return false;
}
