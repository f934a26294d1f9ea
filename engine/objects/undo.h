// The undo list: what the last interactive edit changed, one record per
// object, so that one undo reverts the edit and the next undo redoes it.
// Each object reverts its own change and turns the record into the inverse
// change; the list only walks the records and turns itself round.
#pragma once

#include <cstdint>

#include "engine/objects/list-node.h"
#include "engine/objects/object-handle.h"
#include "engine/runtime/geometry.h"

class KrObject;

// Kinds of record. The text and image edits of the control classes use 4
// and up and keep what they need in a record class of their own.
enum : uint32_t {
  // Moved by dx, dy.
  kKrUndoMoved = 0,
  // The rectangle was the record's.
  kKrUndoRectangle = 1,
  // Deleted from the card of card id, at layer; the record keeps the
  // deleted object alive.
  kKrUndoDeleted = 2,
  // Brought back after a delete; undoing deletes it again.
  kKrUndoRestored = 3,
  // A field's text (KrFieldUndoRecord): deleted, inserted, replaced or
  // moved.
  kKrUndoTextDeleted = 4,
  kKrUndoTextInserted = 5,
  kKrUndoTextReplaced = 6,
  kKrUndoTextMoved = 7,
};

struct KrUndoRecord {
  explicit KrUndoRecord(uint32_t record_kind) : kind(record_kind) {}
  KrUndoRecord(const KrUndoRecord &) = delete;
  KrUndoRecord &operator=(const KrUndoRecord &) = delete;
  // Destroys the objects of the ring.
  virtual ~KrUndoRecord();

  uint32_t kind;
  int16_t dx = 0;
  int16_t dy = 0;
  KrRectangle rectangle = {0, 0, 0, 0};
  uint32_t card_id = 0;
  int16_t layer = 0;
  // A ring of objects the record owns (the paragraphs a text edit took
  // away, say).
  KrObject *objects = nullptr;
};

class KrUndoList {
 public:
  KrUndoList() = default;
  KrUndoList(const KrUndoList &) = delete;
  KrUndoList &operator=(const KrUndoList &) = delete;
  // The engine empties the list while the object model still stands; at
  // process exit what is left goes with the process.
  ~KrUndoList() = default;

  // Takes the record over. Then the default stack's current card, when
  // there is one, hears "undoChanged".
  void add(KrObject *object, KrUndoRecord *record);
  // Each record goes: its object frees what it put in it, a deleted object
  // the record kept is destroyed, and so are the record's own objects.
  void clear();
  // The first record of the object.
  void removeObject(KrObject *object);
  // Every object reverts its change, front to back; the list then runs the
  // other way, so that the next undo redoes the changes in the opposite
  // order. False when there is nothing to undo.
  bool undo();
  // Of the first record; null when the list is empty.
  KrObject *firstObject() const;
  KrUndoRecord *firstRecord() const;
  bool isEmpty() const { return m_nodes == nullptr; }

 private:
  class Node;

  Node *m_nodes = nullptr;
};

extern KrUndoList KrTheUndoList;
