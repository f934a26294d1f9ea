// The undo list. A record of a deleted object keeps the object, whose
// references are gone, so its node holds it by pointer; every other record's
// object is alive and is held by a handle, which empties when the object is
// destroyed, so no record outlives the object it would revert.
#include "engine/objects/undo.h"

#include "engine/objects/card.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/runtime/predefined-names.h"

KrUndoList KrTheUndoList;

KrUndoRecord::~KrUndoRecord() {
  while (objects != nullptr) delete objects->removeFrom(objects);
}

class KrUndoList::Node : public KrListNode {
 public:
  Node(KrObject *object, KrUndoRecord *record) : m_record(record) { hold(object); }
  ~Node() override {
    if (KrObject *object = getObject()) object->freeUndo(m_record);
    delete m_kept;
    delete m_record;
  }

  KrObject *getObject() const { return m_kept != nullptr ? m_kept : m_object.getObject(); }
  KrUndoRecord *getRecord() const { return m_record; }
  Node *next() const { return static_cast<Node *>(nextNode()); }
  // As the record now says: a deleted object is the node's to keep, any
  // other is held weakly.
  void hold(KrObject *object) {
    m_kept = nullptr;
    m_object.clear();
    if (object == nullptr) return;
    if (m_record->kind == kKrUndoDeleted)
      m_kept = object;
    else
      m_object.setObject(object);
  }

 private:
  KrObjectHandle m_object;
  KrObject *m_kept = nullptr;
  KrUndoRecord *m_record;
};

void KrUndoList::add(KrObject *object, KrUndoRecord *record) {
  (new Node(object, record))->appendTo(m_nodes);
  KrStack *stack = KrDefaultStack.getObject();
  KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
  if (card != nullptr) card->message(KrNameUndoChanged, nullptr, true, false, false);
}

void KrUndoList::clear() {
  while (m_nodes != nullptr) delete m_nodes->removeFrom(m_nodes);
}

void KrUndoList::removeObject(KrObject *object) {
  Node *node = m_nodes;
  if (node == nullptr || object == nullptr) return;
  do {
    if (node->getObject() == object) {
      delete node->removeFrom(m_nodes);
      return;
    }
    node = node->next();
  } while (node != m_nodes);
}

bool KrUndoList::undo() {
  if (m_nodes == nullptr) return false;
  Node *reversed = nullptr;
  while (m_nodes != nullptr) {
    Node *node = m_nodes->removeFrom(m_nodes);
    // An object destroyed since the edit has nothing to revert.
    KrObject *object = node->getObject();
    if (object == nullptr) {
      delete node;
      continue;
    }
    // The object's messages may delete a live object; a deleted one has no
    // handle and only the node reaches it.
    const KrObjectHandle guard(object);
    const bool was_live = !guard.isEmpty();
    object->undo(node->getRecord());
    if (node->getRecord()->kind != kKrUndoDeleted && was_live && !guard.isValid()) {
      node->hold(nullptr);
      delete node;
      continue;
    }
    node->hold(object);
    node->insertAsFirst(reversed);
  }
  m_nodes = reversed;
  return true;
}

KrObject *KrUndoList::firstObject() const { return m_nodes != nullptr ? m_nodes->getObject() : nullptr; }

KrUndoRecord *KrUndoList::firstRecord() const { return m_nodes != nullptr ? m_nodes->getRecord() : nullptr; }
