// The selected-objects list: weak references in selection order, each node
// selecting its object while it lives.
#include "engine/objects/selected-objects.h"

#include "engine/objects/field.h"
#include "engine/objects/object.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/interface.h"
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
