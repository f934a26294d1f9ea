// Groups as containers: their children ring and the open and close
// messages of nested groups.
#include "engine/objects/group.h"

#include "engine/objects/stack.h"

KrGroup::KrGroup(const KrGroup &other) : KrControl(other) {}

KrGroup::~KrGroup() {
  while (m_controls != nullptr) delete m_controls->removeFrom(m_controls);
}

void KrGroup::setControls(KrControl *ring) {
  m_controls = ring;
  if (ring == nullptr) return;
  KrControl *child = ring;
  do {
    child->setParent(this);
    child = static_cast<KrControl *>(child->nextNode());
  } while (child != ring);
}

void KrGroup::adoptControls(KrControl *ring, KrObject *owner) {
  setControls(ring);
  computeBounds(true);
}

void KrGroup::appendControl(KrControl *control) {
  control->appendTo(m_controls);
  control->setParent(this);
}

void KrGroup::removeControl(KrControl *control, bool forget) {
  control->removeFrom(m_controls);
  if (forget) forgetControl(control);
  control->setParent(getStack());
}

bool KrGroup::computeBounds(bool force) { return false; }

void KrGroup::forgetControl(KrControl *control) {
  if (m_mouse_control == control) m_mouse_control = nullptr;
  if (m_focused_control == control) m_focused_control = nullptr;
}

bool KrGroup::sendOpenControls(bool before_open) { return true; }

bool KrGroup::sendCloseControls() { return true; }
