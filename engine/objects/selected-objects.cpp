// The selected-objects list: weak references in selection order, each node
// selecting its object while it lives.
#include "engine/objects/selected-objects.h"

#include <algorithm>

#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/field.h"
#include "engine/objects/object.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo.h"
#include "engine/runtime/display.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/geometry.h"
#include "engine/runtime/predefined-names.h"

KrSelectedObjectList KrTheSelection;

class KrSelectedObjectList::Node : public KrListNode {
 public:
  explicit Node(KrObject *object) : m_object(object) { object->select(); }
  ~Node() override {
    if (KrObject *object = m_object.getObject()) object->deselect();
  }
  KrObject *getObject() const { return m_object.getObject(); }
  Node *next() const { return static_cast<Node *>(nextNode()); }

 private:
  KrObjectHandle m_object;
};

KrSelectedObjectList::~KrSelectedObjectList() {
  while (m_nodes != nullptr) delete m_nodes->removeFrom(m_nodes);
}

void KrSelectedObjectList::notifyChanged(KrObject *object) {
  if (KrTheScreen != nullptr && !KrTheScreen->addMessage(object, KrNameSelectedObjectChanged, nullptr, nullptr))
    KrErrorReset();
}

void KrSelectedObjectList::purge() {
  Node *node = m_nodes;
  if (node == nullptr) return;
  // Counted first: removing nodes moves the head.
  uint32_t count = 0;
  do {
    count += 1;
    node = node->next();
  } while (node != m_nodes);
  for (; count != 0; --count) {
    Node *next = node->next();
    if (node->getObject() == nullptr) delete node->removeFrom(m_nodes);
    node = next;
  }
}

bool KrSelectedObjectList::visit(bool (*visitor)(KrObject *object, void *context), void *context) {
  Node *node = m_nodes;
  if (node == nullptr) return true;
  do {
    if (KrObject *object = node->getObject(); object != nullptr && !visitor(object, context)) return false;
    node = node->next();
  } while (node != m_nodes);
  return true;
}

KrSelectedObjectList::Node *KrSelectedObjectList::findNode(KrObject *object) {
  Node *node = m_nodes;
  if (node == nullptr || object == nullptr) return nullptr;
  do {
    if (node->getObject() == object) return node;
    node = node->next();
  } while (node != m_nodes);
  return nullptr;
}

KrObject *KrSelectedObjectList::first() {
  purge();
  return m_nodes != nullptr ? m_nodes->getObject() : nullptr;
}

bool KrSelectedObjectList::contains(KrObject *object) {
  purge();
  return findNode(object) != nullptr;
}

bool KrSelectedObjectList::isEmpty() { return first() == nullptr; }

void KrSelectedObjectList::add(KrObject *object, bool notify) {
  if (object == nullptr) return;
  if (KrObject *head = first()) {
    if (head->getStack() != object->getStack() || !KrObjectTypeIsControl(head->getType())) clear(false);
  }
  KrObject *active = KrActiveField.get();
  if (active != nullptr && active->getType() == kKrObjectTypeField) static_cast<KrField *>(active)->unselect(true, true);
  // An object is listed once.
  if (findNode(object) == nullptr) (new Node(object))->appendTo(m_nodes);
  if (notify) notifyChanged(object);
}

void KrSelectedObjectList::replace(KrObject *object) {
  clear(false);
  add(object, true);
}

void KrSelectedObjectList::remove(KrObject *object, bool notify) {
  purge();
  Node *node = findNode(object);
  if (node == nullptr) return;
  delete node->removeFrom(m_nodes);
  if (notify) notifyChanged(object);
}

void KrSelectedObjectList::bringToFront(KrObject *object) {
  purge();
  if (Node *node = findNode(object)) node->moveToFront(m_nodes);
}

void KrSelectedObjectList::clear(bool notify) {
  if (m_locked) return;
  KrObjectHandle last;
  while (m_nodes != nullptr) {
    Node *node = m_nodes->removeFrom(m_nodes);
    last.setObject(node->getObject());
    delete node;
  }
  if (notify && last.isValid()) notifyChanged(last.getObject());
}

void KrSelectedObjectList::snapshot(std::vector<KrObjectHandle> &r_objects) {
  purge();
  r_objects.clear();
  Node *node = m_nodes;
  if (node == nullptr) return;
  do {
    r_objects.emplace_back(node->getObject());
    node = node->next();
  } while (node != m_nodes);
}

bool KrSelectedObjectList::deleteObjects() {
  std::vector<KrObjectHandle> objects;
  snapshot(objects);
  bool deleted = false;
  for (const KrObjectHandle &held : objects) {
    if (KrObject *object = held.getObject()) deleted = KrObjectsDeleteObject(object) || deleted;
  }
  return deleted;
}

bool KrObjectsDeleteObject(KrObject *object) {
  // Deleting removes the object's references, not the object.
  if (!object->deleteObject(true)) return false;
  if (object->getType() == kKrObjectTypeStack) KrOpenStacks.remove(static_cast<KrStack *>(object));
  object->queueForDeletion(false);
  return true;
}

// Dragging.

void KrSelectedObjectList::beginMove(int16_t x, int16_t y, bool duplicate) {
  if (isEmpty()) return;
  m_duplicate_on_drag = duplicate;
  m_start_x = m_current_x = x;
  m_start_y = m_current_y = y;
}

void KrSelectedObjectList::moveTo(int16_t x, int16_t y) {
  purge();
  if (m_nodes == nullptr) return;
  // The first object lands on the grid and the others keep their distance
  // from it.
  KrObject *lead = m_nodes->getObject();
  const KrRectangle lead_rectangle = lead->getRectangle();
  int16_t left = int16_t(lead_rectangle.x + (x - m_current_x));
  int16_t top = int16_t(lead_rectangle.y + (y - m_current_y));
  KrGridSnap(left);
  KrGridSnap(top);
  x = int16_t(m_current_x + (left - lead_rectangle.x));
  y = int16_t(m_current_y + (top - lead_rectangle.y));
  const int16_t dx = int16_t(x - m_current_x);
  const int16_t dy = int16_t(y - m_current_y);
  if (m_duplicate_on_drag && (dx != 0 || dy != 0)) {
    m_duplicate_on_drag = false;
    dragCopies(lead);
    moveTo(x, y);
    return;
  }
  std::vector<KrObjectHandle> objects;
  snapshot(objects);
  for (const KrObjectHandle &held : objects) {
    KrObject *object = held.getObject();
    if (object == nullptr || !KrObjectTypeIsControl(object->getType())) continue;
    auto *control = static_cast<KrControl *>(object);
    if (!control->isMovable()) continue;
    KrRectangle moved = control->getRectangle();
    moved.x = int16_t(moved.x + dx);
    moved.y = int16_t(moved.y + dy);
    control->layerSetRect(moved, false);
    control->updateParentGroupBounds();
  }
  m_current_x = x;
  m_current_y = y;
}

// The selection becomes copies of itself; the copy of the object being
// dragged takes over the press, so that the drag goes on with the copies.
void KrSelectedObjectList::dragCopies(KrObject *lead) {
  KrObject *copy = duplicate(lead);
  if (copy == nullptr || !KrObjectTypeIsControl(lead->getType())) return;
  auto *original = static_cast<KrControl *>(lead);
  auto *control = static_cast<KrControl *>(copy);
  control->setFlag(false, kKrControlFlagLockLoc);
  control->setMousePosition(original->getMouseX(), original->getMouseY());
  control->setMouseControl(control);
  KrMouseControl.setObject(control);
  const uint32_t pressed = kKrControlStateMouseDown | kKrControlStateMoving;
  control->setExtraFlag(true, original->getStateFlags() & pressed);
  original->setExtraFlag(false, pressed);
}

bool KrSelectedObjectList::endMove() {
  purge();
  if (m_nodes == nullptr || (m_current_x == m_start_x && m_current_y == m_start_y)) return false;
  KrTheUndoList.clear();
  std::vector<KrObjectHandle> objects;
  snapshot(objects);
  for (const KrObjectHandle &held : objects) {
    KrObject *object = held.getObject();
    if (object == nullptr) continue;
    auto *record = new KrUndoRecord(kKrUndoMoved);
    record->dx = int16_t(m_current_x - m_start_x);
    record->dy = int16_t(m_current_y - m_start_y);
    KrTheUndoList.add(object, record);
  }
  return true;
}

void KrSelectedObjectList::sortByLayer() {
  purge();
  if (m_nodes == nullptr) return;
  KrStack *stack = m_nodes->getObject()->getStack();
  KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
  struct Entry {
    uint32_t layer;
    Node *node;
  };
  std::vector<Entry> entries;
  while (m_nodes != nullptr) {
    Node *node = m_nodes->removeFrom(m_nodes);
    KrObject *object = node->getObject();
    // What is not on the card goes after what is.
    uint32_t layer = UINT32_MAX;
    uint16_t count = 0;
    if (card != nullptr && KrObjectTypeIsControl(object->getType()) &&
        card->countControls(kKrObjectTypeControl, 0, static_cast<KrControl *>(object), count, false))
      layer = count;
    entries.push_back({layer, node});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry &a, const Entry &b) { return a.layer < b.layer; });
  for (const Entry &entry : entries) entry.node->appendTo(m_nodes);
}

KrObject *KrSelectedObjectList::duplicate(KrObject *object) {
  sortByLayer();
  std::vector<KrObjectHandle> originals;
  snapshot(originals);
  clear(false);
  KrObjectHandle copy_of_object;
  for (const KrObjectHandle &held : originals) {
    KrObject *original = held.getObject();
    if (original == nullptr || !KrObjectTypeIsControl(original->getType())) continue;
    KrControl *copy = static_cast<KrControl *>(original)->clone(false, kKrPlacementNone, false);
    if (copy == nullptr) {
      KrErrorReset();
      continue;
    }
    KrObjectHandle held_copy(copy);
    if (!copy->attach(kKrPlacementNone, false)) {
      delete copy;
      continue;
    }
    // The new message may have taken either away.
    if (!held_copy.isValid()) continue;
    if (KrObject *still = held.getObject()) still->deselect();
    if (findNode(copy) == nullptr) (new Node(copy))->appendTo(m_nodes);
    if (original == object) copy_of_object = held_copy;
  }
  KrObject *copy = copy_of_object.getObject();
  if (copy != nullptr) notifyChanged(copy);
  return copy;
}
