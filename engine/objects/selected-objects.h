// The objects selected with the pointer tool: one engine-wide list of weak
// references in selection order. Joining the list selects an object and
// leaving it deselects it; objects deleted meanwhile drop out of it. So far
// the list only joins, leaves and empties; editing the selection as a whole
// (moving, copying, grouping) and undo come with control editing.
#pragma once

#include <vector>

#include "engine/objects/list-node.h"
#include "engine/objects/object-handle.h"

class KrObject;

class KrSelectedObjectList {
 public:
  KrSelectedObjectList() = default;
  KrSelectedObjectList(const KrSelectedObjectList &) = delete;
  KrSelectedObjectList &operator=(const KrSelectedObjectList &) = delete;
  ~KrSelectedObjectList();

  // Selects the object. An object of another stack than the first selected
  // one, or a first selected card or stack, empties the list first; a field
  // holding the text focus gives it up. With notify the object hears
  // "selectedObjectChanged" (queued for the next pass of the event loop).
  void add(KrObject *object, bool notify);
  // Empties the list without a word and selects the object with one.
  void replace(KrObject *object);
  void remove(KrObject *object, bool notify);
  // Makes the object the first selected one.
  void bringToFront(KrObject *object);
  // Unless the list is locked; with notify the last object that left it
  // hears "selectedObjectChanged".
  void clear(bool notify);
  // The first object selected, or null.
  KrObject *first();
  bool contains(KrObject *object);
  bool isEmpty();
  // Handles to the selected objects, in selection order.
  void snapshot(std::vector<KrObjectHandle> &r_objects);
  // Deletes each selected object that lets itself be deleted (a stack also
  // leaves the open stacks); false when none was.
  bool deleteObjects();
  void setLocked(bool locked) { m_locked = locked; }

  // Dragging the selection with the pointer: the press point (nothing
  // happens while nothing is selected), each point the pointer reaches, and
  // the release, which records the move for undo and answers whether the
  // selection moved. With duplicate, the first real move drags copies of the
  // selection and leaves the originals in place.
  void beginMove(int16_t x, int16_t y, bool duplicate);
  void moveTo(int16_t x, int16_t y);
  bool endMove();
  // Orders the list by the objects' layers on the current card of the
  // first object's stack, bottom first.
  void sortByLayer();
  // The selected controls copied in place, bottom first; the copies become
  // the selection and the copy of the object hears "selectedObjectChanged"
  // and is answered (null when the object was not among them).
  KrObject *duplicate(KrObject *object);
  // Hands each selected object that still exists to the visitor, in
  // selection order, until it answers false; answers whether none did.
  bool visit(bool (*visitor)(KrObject *object, void *context), void *context);

 private:
  class Node;
  Node *findNode(KrObject *object);
  // Drops the nodes of objects that have been deleted.
  void purge();
  static void notifyChanged(KrObject *object);
  void dragCopies(KrObject *lead);

  Node *m_nodes = nullptr;
  int16_t m_start_x = 0;
  int16_t m_start_y = 0;
  int16_t m_current_x = 0;
  int16_t m_current_y = 0;
  bool m_locked = false;
  bool m_duplicate_on_drag = false;
};

extern KrSelectedObjectList KrTheSelection;

// Deletes the object as the delete command does: its own deletion, a stack
// also taken off the open stacks, then its deletion pool; false when it
// refused.
bool KrObjectsDeleteObject(KrObject *object);
