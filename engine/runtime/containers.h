// Small containers that engine classes keep in their own plain structures:
// intrusive singly linked queues, sorted lists of integer intervals, raw
// arrays of fixed-size elements and byte buffers that grow in large steps.
#pragma once

#include <cstdint>

#include "engine/runtime/stream-status.h"

// Intrusive lists. A node is any structure whose first field is the pointer to
// the next node; a list is a head pointer, null when empty. The untyped forms
// work on the first pointer-sized field; the typed forms below forward to them.
void KrLinkedQueuePush(void *owner, void *node);
void KrLinkedQueuePushFront(void *&x_head, void *node);
void *KrLinkedQueuePop(void *&x_head);
void *KrLinkedQueueRemove(void *&x_head, void *node);

// Appends at the tail. The owner's first field is the head, so the owner stands
// where a node's link would be; the node's own link must already be null.
template <typename Owner, typename Node>
void KrLinkedQueuePush(Owner *owner, Node *node) {
  KrLinkedQueuePush(static_cast<void *>(owner), static_cast<void *>(node));
}

// The node becomes the head; a node pushed on an empty list keeps its link, so
// it must arrive with a null one.
template <typename Node>
void KrLinkedQueuePushFront(Node *&x_head, Node *node) {
  void *head = x_head;
  KrLinkedQueuePushFront(head, node);
  x_head = static_cast<Node *>(head);
}

// Unlinks and answers the head (null for an empty list); the node's link is
// left as it was.
template <typename Node>
Node *KrLinkedQueuePop(Node *&x_head) {
  void *head = x_head;
  Node *node = static_cast<Node *>(KrLinkedQueuePop(head));
  x_head = static_cast<Node *>(head);
  return node;
}

// Unlinks the node; answers its successor when it was the head, else its
// predecessor, and null when the node is not in the list.
template <typename Node>
Node *KrLinkedQueueRemove(Node *&x_head, Node *node) {
  void *head = x_head;
  Node *neighbour = static_cast<Node *>(KrLinkedQueueRemove(head, node));
  x_head = static_cast<Node *>(head);
  return neighbour;
}

// Raw arrays: plain array allocation of trivially copyable elements, released
// with KrRawArrayFree. Resizing copies the first min(old, new) elements and
// leaves the rest for the caller; when memory runs out it answers false and
// leaves the array as it was. Allocation answers null when memory runs out.
void *KrRawArrayAllocate(uint32_t count, uint32_t element_size);
bool KrResizeRawArray(void *&x_array, uint32_t old_count, uint32_t new_count, uint32_t element_size);
void KrRawArrayFree(void *array);

template <typename T>
bool KrResizeRawArray(T *&x_array, uint32_t old_count, uint32_t new_count, uint32_t element_size) {
  void *array = x_array;
  if (!KrResizeRawArray(array, old_count, new_count, element_size)) return false;
  x_array = static_cast<T *>(array);
  return true;
}

// A sorted list of disjoint, non-adjacent inclusive intervals in a C-heap
// array (released with free) and a count, both held by the caller.
struct KrInterval {
  int32_t first;
  int32_t last;
};

// Adds first..last (first <= last), merging what it overlaps or touches;
// false when memory runs out, with the list unchanged.
bool KrIntervalListAdd(KrInterval *&x_intervals, int32_t &x_count, int32_t first, int32_t last);
bool KrIntervalListContains(const KrInterval *intervals, int32_t count, int32_t value);

// A C-heap byte buffer (released with free) whose capacity follows from its
// length: rounded up to 4 KiB steps up to 64 KiB and 64 KiB steps beyond.
uint64_t KrByteBufferCapacity(uint64_t length);
KrIOStatus KrByteBufferAppend(void *&x_buffer, uint64_t &x_length, const void *items, uint32_t item_size,
                              uint32_t item_count);
