// The ring operations; each is a constant number of link changes.
#include "engine/objects/list-node.h"

void KrListNode::insertBefore(KrListNode *other) {
  KrListNode *before = other->m_previous;
  // Both last nodes are read before any link changes. Ring A B put before X of ring X Y gives A B
  // X Y, and a node alone is its own last.
  KrListNode *last = m_previous;
  before->m_next = this;
  m_previous = before;
  last->m_next = other;
  other->m_previous = last;
}

void KrListNode::linkFirst(KrListNode *&x_list) {
  if (x_list != nullptr) insertBefore(x_list);
  x_list = this;
}

void KrListNode::linkLast(KrListNode *&x_list) {
  if (x_list == nullptr) {
    x_list = this;
    return;
  }
  insertBefore(x_list);
}

void KrListNode::relinkFirst(KrListNode *&x_list) {
  if (x_list == this) return;
  unlinkFrom(x_list);
  linkFirst(x_list);
}

void KrListNode::unlinkFrom(KrListNode *&x_list) {
  // The list moves on before unlink, which points m_next back at this node.
  if (x_list == this) x_list = isAlone() ? nullptr : m_next;
  unlink();
}

void KrListNode::unlink() {
  m_previous->m_next = m_next;
  m_next->m_previous = m_previous;
  m_next = this;
  m_previous = this;
}
