// Circular doubly-linked rings: every object is a node of one ring at a time
// (its owner's child list, or a deletion pool's waiting ring). A list is a
// pointer to its first node, null when empty, and is walked until it comes
// back to its start.
#pragma once

class KrListNode {
 public:
  KrListNode() = default;
  // A copy is a node of a ring of its own.
  KrListNode(const KrListNode &) {}
  KrListNode &operator=(const KrListNode &) = delete;
  virtual ~KrListNode() { unlink(); }

  KrListNode *nextNode() const { return m_next; }
  KrListNode *previousNode() const { return m_previous; }
  bool isAlone() const { return m_next == this; }

  // Links in front of the first node and becomes the first node.
  template <typename T>
  void insertAsFirst(T *&x_list) {
    onList(x_list, &KrListNode::linkFirst);
  }
  // Links at the end, before the first node.
  template <typename T>
  void appendTo(T *&x_list) {
    onList(x_list, &KrListNode::linkLast);
  }
  template <typename T>
  void moveToFront(T *&x_list) {
    onList(x_list, &KrListNode::relinkFirst);
  }
  // Unlinks; the list moves on to the next node when this was its first, and
  // becomes empty when this was alone. Answers this node, now alone.
  template <typename T>
  T *removeFrom(T *&x_list) {
    onList(x_list, &KrListNode::unlinkFrom);
    return static_cast<T *>(this);
  }

  // Links this node, with the rest of its own ring, in front of other.
  void insertBefore(KrListNode *other);
  // Joins other's ring behind the last node of this ring.
  void joinRing(KrListNode *other) { other->insertBefore(this); }

 private:
  // Lists of any class of node, held as pointers to their first node.
  template <typename T>
  void onList(T *&x_list, void (KrListNode::*operation)(KrListNode *&)) {
    KrListNode *list = x_list;
    (this->*operation)(list);
    x_list = static_cast<T *>(list);
  }
  void linkFirst(KrListNode *&x_list);
  void linkLast(KrListNode *&x_list);
  void relinkFirst(KrListNode *&x_list);
  void unlinkFrom(KrListNode *&x_list);
  void unlink();

  KrListNode *m_next = this;
  KrListNode *m_previous = this;
};
