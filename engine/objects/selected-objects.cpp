// The selected-objects list: weak references in selection order, each node
// selecting its object while it lives.
#include "engine/objects/selected-objects.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/field.h"
#include "engine/objects/group.h"
#include "engine/objects/object-pickle.h"
#include "engine/objects/object.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo.h"
#include "engine/runtime/display.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/geometry.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/variable.h"
#include "foundation/list.h"
#include "foundation/string.h"

// Keeps the engine-wide selection as a ring of nodes and carries out the edits that act on all of
// it. m_nodes is the head of the ring, null when nothing is selected, and its object settles which
// stack, owner or card an edit works with. Nodes hold weak handles, so purge drops those whose
// object is gone, and edits such as moveTo, duplicate and cutting walk a snapshot and test each
// handle again. A drag runs beginMove, then moveTo for each point, then endMove, sharing the start
// and current points. The free functions paste, group and delete objects; the clipboard and the
// template group are reached through hooks.
KrSelectedObjectList KrTheSelection;
KrSelectionClipboardHooks KrTheSelectionClipboardHooks = {};
KR_WIRING_TABLE(KrTheSelectionClipboardHooks, KrSelectionClipboardHooks);
KrHook<KrGroup *()> KrTheGroupTemplateCopy;
KR_WIRING_SLOT(KrTheGroupTemplateCopy);

// Answers null when memory runs out instead of throwing; KrObjectsGroupControls treats a null
// group as a failure and moves nothing.
KrGroup *KrObjectsNewPlainGroup() { return new (std::nothrow) KrGroup(); }

namespace {

// Failing to build or store the text only clears the error, so a message that can't be reported
// doesn't turn into a pending error of its own.
void SetResult(const char *text) {
  if (Krresult == nullptr) return;
  KrAutoValue<__KrString> value;
  if (!KrStringCreateWithNativeChars(text, uint32_t(std::strlen(text)), value.out()) || !Krresult->setValue(*value))
    KrErrorReset();
}

}  // namespace

// Selecting is tied to the node's lifetime, not to its place in a ring. A node taken out and
// appended again, as sortByLayer does, leaves its object selected throughout; only deleting the
// node deselects, and then only if the object still exists.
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
  if (!KrTheScreen->addMessage(object, KrNameSelectedObjectChanged, nullptr, nullptr))
    KrErrorReset();
}

// Visits each node once by count, since the head may be deleted on the way. With A (dead), B and
// C, count is 3 and the walk is back at A; A is freed after its successor B was read, then B and C
// are kept. When the last node left is itself freed, next points at that freed node, but count has
// reached zero and it isn't read.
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

KrSelectedObjectList::Node *KrSelectedObjectList::findNode(KrObject *object) {
  Node *node = m_nodes;
  // A null object is turned away here because a node whose object is gone also answers null and
  // would otherwise match it.
  if (node == nullptr || object == nullptr) return nullptr;
  do {
    if (node->getObject() == object) return node;
    node = node->next();
  } while (node != m_nodes);
  return nullptr;
}

// After the purge the head's object exists, so null here means an empty list, which is what
// isEmpty relies on.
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
    // Only the head is compared. The clearing is silent because the object being added is the one
    // to be told.
    if (head->getStack() != object->getStack() || !KrObjectTypeIsControl(head->getType())) clear(false);
  }
  KrObject *active = KrActiveField.get();
  if (active != nullptr && active->getType() == kKrObjectTypeField) static_cast<KrField *>(active)->unselect(true, true);
  // An object is listed once.
  if (findNode(object) == nullptr) (new Node(object))->appendTo(m_nodes);
  // Sent even when the object was already listed and nothing was appended.
  if (notify) notifyChanged(object);
}

void KrSelectedObjectList::replace(KrObject *object) {
  clear(false);
  add(object, true);
}

// An object that isn't listed gets no message, even with notify.
void KrSelectedObjectList::remove(KrObject *object, bool notify) {
  purge();
  Node *node = findNode(object);
  if (node == nullptr) return;
  delete node->removeFrom(m_nodes);
  if (notify) notifyChanged(object);
}

// More than a matter of order: the head is the object moveTo aligns to the grid, the one whose
// parent group takes as the owner, and the one add compares stacks with. A later sortByLayer may
// put another object first.
void KrSelectedObjectList::bringToFront(KrObject *object) {
  purge();
  if (Node *node = findNode(object)) node->moveToFront(m_nodes);
}

void KrSelectedObjectList::clear(bool notify) {
  // The lock stops only this method; remove, purge and deleteSelection still take nodes off the
  // list.
  if (m_locked) return;
  KrObjectHandle last;
  while (m_nodes != nullptr) {
    Node *node = m_nodes->removeFrom(m_nodes);
    // Overwritten on each turn, so after the loop it holds the object of the last node removed.
    // Being a handle, it can be tested before the message is sent.
    last.setObject(node->getObject());
    delete node;
  }
  if (notify && last.isValid()) notifyChanged(last.getObject());
}

// The handles let a caller go on while the list changes under it. An object may be deleted between
// the snapshot and its turn, so callers that run deletions or messages in their loop must check
// each handle for null.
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

bool KrSelectedObjectList::listLongIds(__KrString *&r_list) {
  purge();
  KrAutoValue<__KrList> list;
  if (!KrListCreateMutable('\n', list.out())) return false;
  std::vector<KrObjectHandle> objects;
  snapshot(objects);
  for (const KrObjectHandle &held : objects) {
    KrObject *object = held.getObject();
    if (object == nullptr) continue;
    KrAutoValue<__KrString> id;
    if (!object->formatName(kKrNameFormLongId, 0, id.out()) || !KrListAppend(*list, *id)) return false;
  }
  return KrListCopyAsString(*list, r_list);
}

// Stops at the first object that refuses, before anything has been changed. An empty list answers
// false, which lets deleteSelection read the head without testing it.
bool KrSelectedObjectList::allDeletable() {
  purge();
  if (m_nodes == nullptr) return false;
  std::vector<KrObjectHandle> objects;
  snapshot(objects);
  for (const KrObjectHandle &held : objects) {
    KrObject *object = held.getObject();
    if (object != nullptr && !object->isDeletable(true)) return false;
  }
  return true;
}

namespace {

// A control's layer on its stack's current card, and that card's id; a
// layer of 0 when the card does not show it.
void CardPlace(KrControl *control, uint32_t &r_card_id, int16_t &r_layer) {
  KrStack *stack = control->getStack();
  KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
  uint16_t count = 0;
  r_card_id = card != nullptr ? card->getId() : 0;
  r_layer = card != nullptr && card->countControls(kKrObjectTypeControl, 0, control, count, false) ? int16_t(count) : 0;
}

}  // namespace

// The nodes leave the list before their objects are deleted: a deletion
// takes its object out of the selection, and the messages it sends may
// select other objects, which stay selected.
bool KrSelectedObjectList::deleteSelection() {
  if (!allDeletable()) return false;
  KrTheUndoList.clear();
  // Taken before the loop, while the first object is still there to ask; the handle is empty if
  // the stack itself goes away meanwhile.
  KrObjectHandle stack(m_nodes->getObject()->getStack());
  Node *ring = m_nodes;
  m_nodes = nullptr;
  while (ring != nullptr) {
    Node *node = ring->removeFrom(ring);
    KrObject *object = node->getObject();
    if (object != nullptr && KrObjectTypeIsControl(object->getType())) {
      auto *control = static_cast<KrControl *>(object);
      auto *record = new KrUndoRecord(kKrUndoDeleted);
      // Read before deleteObject, while the control still has its place on the card. The record
      // goes to the undo list only if the deletion succeeds and is freed here otherwise.
      CardPlace(control, record->card_id, record->layer);
      if (control->deleteObject(true))
        KrTheUndoList.add(control, record);
      else
        delete record;
    }
    // A deleted object's handle is empty: freeing the node leaves it as it
    // was, selected, for its undo.
    delete node;
  }
  if (KrObject *owner = stack.getObject()) notifyChanged(owner);
  return true;
}

bool KrSelectedObjectList::toClipboard(bool cut) {
  purge();
  if (m_nodes == nullptr) return false;
  std::vector<KrObjectHandle> objects;
  snapshot(objects);
  KrObjectPickleContext *pickle = KrObjectPickleCreate(true);
  if (pickle == nullptr) {
    KrErrorReset();
    return false;
  }
  uint32_t appended = 0;
  for (const KrObjectHandle &held : objects) {
    KrObject *object = held.getObject();
    if (object == nullptr) continue;
    KrStack *stack = object->getStack();
    // A locked stack skips its own objects, not the whole copy. The message stays in the result
    // even if the other objects reach the clipboard.
    if (stack != nullptr && !stack->isUnlocked()) {
      SetResult("can't cut object (stack is password protected)");
      continue;
    }
    KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
    KrObjectPickleWrite(pickle, object, card != nullptr ? card->getId() : 0);
    appended += 1;
  }
  KrAutoValue<__KrData> data;
  // Finished before appended is tested, so the pickle context is also brought to its end when
  // every object was skipped.
  if (!KrObjectPickleFinish(pickle, data.out())) {
    KrErrorReset();
    return false;
  }
  KrObject *image = nullptr;
  // The image is passed along only when it is the whole selection: an image selected with a button
  // makes two handles, and image stays null.
  if (objects.size() == 1 && objects[0].getObject() != nullptr &&
      objects[0].getObject()->getType() == kKrObjectTypeImage)
    image = objects[0].getObject();
  bool stored = false;
  // With nothing appended the hook isn't called, so the clipboard keeps what it held.
  if (appended == 0 || !KrTheSelectionClipboardHooks.store_objects(*data, image, stored))
    return false;
  if (!stored) {
    SetResult("can't write to clipboard");
    return true;
  }
  if (!cut) return true;
  // Has to come before clear, which empties m_nodes.
  KrObjectHandle stack(m_nodes->getObject()->getStack());
  clear(false);
  for (const KrObjectHandle &held : objects) {
    KrObject *object = held.getObject();
    KrStack *owner = object != nullptr ? object->getStack() : nullptr;
    // The lock test is repeated from the copying loop so that an object left out of the pickle
    // isn't deleted: it would be on neither the clipboard nor the card.
    if (object == nullptr || (owner != nullptr && !owner->isUnlocked()) || !object->deleteObject(true)) continue;
    if (object->getType() == kKrObjectTypeStack) KrStacksToDestroy.remove(static_cast<KrStack *>(object));
    object->queueForDeletion(false);
  }
  if (KrObject *owner = stack.getObject()) notifyChanged(owner);
  return true;
}

bool KrSelectedObjectList::group(uint16_t line, uint16_t column, KrGroup *&r_group) {
  r_group = nullptr;
  purge();
  if (Krresult != nullptr) Krresult->clear();
  KrObject *head = m_nodes != nullptr ? m_nodes->getObject() : nullptr;
  if (head == nullptr || !KrObjectTypeIsControl(head->getType())) return true;
  KrObject *owner = head->getParent();
  std::vector<KrObjectHandle> objects;
  snapshot(objects);
  for (const KrObjectHandle &held : objects) {
    KrObject *object = held.getObject();
    // Every object is checked before anything moves. The shared test comes first, so a shared
    // group that also has another owner reports kKrExecErrorGroupShared.
    const uint16_t error = KrIsSharedGroup(object)             ? kKrExecErrorGroupShared
                           : object->getParent() != owner ? kKrExecErrorGroupCards
                                                          : 0;
    if (error == 0) continue;
    if (KrExecErrors != nullptr) KrExecErrors->add(error, line, column);
    return false;
  }
  // KrObjectsGroupControls keeps the order it is given, so sorting here preserves the stacking
  // inside the new group. Controls selected at layers 5 and then 2 are passed as 2, 5; the second
  // snapshot picks up that order.
  sortByLayer();
  snapshot(objects);
  std::vector<KrControl *> controls;
  for (const KrObjectHandle &held : objects) controls.push_back(static_cast<KrControl *>(held.getObject()));
  KrGroup *group = KrObjectsGroupControls(controls, owner);
  if (group == nullptr) return false;
  replace(group);
  r_group = group;
  return true;
}

void KrSelectedObjectList::redraw() {
  std::vector<KrObjectHandle> objects;
  snapshot(objects);
  for (const KrObjectHandle &held : objects) {
    KrObject *object = held.getObject();
    if (object == nullptr) continue;
    if (KrObjectTypeIsControl(object->getType())) {
      static_cast<KrControl *>(object)->layerRedrawAll();
    } else if (KrStack *stack = object->getStack()) {
      stack->updateControlLayers();
    }
  }
}

namespace {

// Whether placing put the object where it belongs. A control lands on a
// card or in a group; a card or stack joins its owner's ring. One that was
// refused (its stack not open to be edited, say) is in none.
bool WasPlaced(KrObject *object) {
  KrObject *owner = object->getParent();
  if (owner == nullptr) return false;
  if (!KrObjectTypeIsControl(object->getType())) return !object->isAlone();
  return owner->getType() == kKrObjectTypeCard || owner->getType() == kKrObjectTypeGroup;
}

}  // namespace

// The selection is cleared only once the pickle has been read into objects, so a clipboard without
// usable objects leaves it alone. True with a null r_last is possible, when every object was
// refused or deleted by a handler.
bool KrSelectionPasteObjects(bool explicit_paste, KrObject *&r_last) {
  r_last = nullptr;
  KrStack *stack = KrDefaultStack.getObject();
  if (!explicit_paste && (stack == nullptr || stack->getToolInEffect() != kKrToolPointer)) return false;
  KrAutoValue<__KrData> pickle;
  if (!KrTheSelectionClipboardHooks.read_objects(pickle.out()) || pickle.get() == nullptr)
    return false;
  KrObject *ring = KrObjectUnpickle(pickle.get(), stack);
  if (ring == nullptr) return false;
  KrTheSelection.clear(false);
  KrObjectHandle last;
  while (ring != nullptr) {
    KrObject *object = ring->removeFrom(ring);
    KrObjectHandle held(object);
    object->placePasted();
    // A handler of its new message may have deleted it; its pool has it.
    if (!held.isValid()) continue;
    if (!WasPlaced(object)) {
      // A refused object has been taken off the ring and has no owner, so it is freed here or not
      // at all.
      KrObjectPickleDelete(object);
      continue;
    }
    // An unresolved parent script doesn't undo the paste: the error is dropped and the object
    // stays.
    if (!object->resolveParentScript()) KrErrorReset();
    last = held;
  }
  r_last = last.getObject();
  return true;
}

void KrSelectionInstallEditKeys() {
  KrTheStackInputHooks.copy_selection = [] { KrTheSelection.copy(); };
  KrTheStackInputHooks.cut_selection = [] { KrTheSelection.cut(); };
  KrTheStackInputHooks.delete_selection = [] { KrTheSelection.deleteSelection(); };
  KrTheStackInputHooks.undo = [] { KrTheUndoList.undo(); };
}

// The object can still be read after deleteObject succeeds, which the type test needs;
// queueForDeletion therefore comes last.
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
  // Start and current begin equal, so a press and release without movement makes endMove answer
  // false.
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
  // The pointer position is replaced by one that matches the snapped lead. With the lead at 13,
  // m_current_x at 100 and the pointer at 110, left is 23; if the grid makes it 24, x becomes 111
  // and dx 11. Storing 111 measures the next move from where the lead landed, so rounding doesn't
  // build up.
  x = int16_t(m_current_x + (left - lead_rectangle.x));
  y = int16_t(m_current_y + (top - lead_rectangle.y));
  const int16_t dx = int16_t(x - m_current_x);
  const int16_t dy = int16_t(y - m_current_y);
  if (m_duplicate_on_drag && (dx != 0 || dy != 0)) {
    // Cleared before the call below, so moveTo recurses only once. m_current_x and m_current_y
    // haven't changed yet, so the copies receive the whole movement.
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
  // Turned off only on the copy being dragged; the other copies keep the flag as cloned.
  control->setFlag(false, kKrControlFlagLockLoc);
  control->setMousePosition(original->getMouseX(), original->getMouseY());
  control->setMouseControl(control);
  KrMouseControl.setObject(control);
  const uint32_t pressed = kKrControlStateMouseDown | kKrControlStateMoving;
  // Only the bits the original has are carried over: if it is pressed but not yet moving, the copy
  // is marked pressed only. The original then loses both, so that one control holds the press.
  control->setExtraFlag(true, original->getStateFlags() & pressed);
  original->setExtraFlag(false, pressed);
}

bool KrSelectedObjectList::endMove() {
  purge();
  // Compares the end points, not the path. A drag that returns to its start answers false and
  // leaves the earlier undo records alone.
  if (m_nodes == nullptr || (m_current_x == m_start_x && m_current_y == m_start_y)) return false;
  KrTheUndoList.clear();
  std::vector<KrObjectHandle> objects;
  snapshot(objects);
  for (const KrObjectHandle &held : objects) {
    KrObject *object = held.getObject();
    if (object == nullptr) continue;
    auto *record = new KrUndoRecord(kKrUndoMoved);
    // The total of all the steps, for example 11 when the drag began at 100 and m_current_x ended
    // at 111.
    record->dx = int16_t(m_current_x - m_start_x);
    record->dy = int16_t(m_current_y - m_start_y);
    KrTheUndoList.add(object, record);
  }
  return true;
}

// Nodes are moved, not recreated, so nothing is deselected. Layers come from a 16-bit count and
// can't reach UINT32_MAX, and the stable sort keeps selection order among objects off the card. A
// at layer 5, B at 2 and a card C come out as B, A, C.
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
  // Copies are attached in list order, so sorting first makes the lower ones go in before the
  // upper ones.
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
      // A copy that couldn't be attached belongs to nothing and is freed here; the remaining
      // originals are still copied.
      delete copy;
      continue;
    }
    // The new message may have taken either away.
    if (!held_copy.isValid()) continue;
    if (KrObject *still = held.getObject()) still->deselect();
    // The search guards against a second node for a copy that a message handler has already
    // selected.
    if (findNode(copy) == nullptr) (new Node(copy))->appendTo(m_nodes);
    if (original == object) copy_of_object = held_copy;
  }
  KrObject *copy = copy_of_object.getObject();
  if (copy != nullptr) notifyChanged(copy);
  return copy;
}

KrGroup *KrObjectsGroupControls(const std::vector<KrControl *> &controls, KrObject *owner) {
  KrStack *stack = owner != nullptr ? owner->getStack() : nullptr;
  if (stack == nullptr || controls.empty()) return nullptr;
  // Groups kept by ungroup are used up before the template hook is asked for a new one.
  KrGroup *group = KrUngroupedGroupsTakeFirst();
  if (group == nullptr) group = KrTheGroupTemplateCopy();
  if (group == nullptr) {
    KrErrorReset();
    return nullptr;
  }
  // Its id first: the card keeps its controls by id.
  if (group->getId() == 0) group->setId(stack->newObjectId());
  KrGroup *owner_group = KrAsGroup(owner);
  KrCard *card = owner->getType() == kKrObjectTypeCard ? static_cast<KrCard *>(owner) : nullptr;
  KrControl *ring = nullptr;
  // Each control leaves its old owner before it joins the ring. For a card owner that means both
  // the card and the stack, which each hold it; for a group owner, only that group.
  for (KrControl *control : controls) {
    if (owner_group != nullptr) {
      owner_group->removeControl(control, true);
    } else {
      if (card != nullptr) card->removeControl(control, true);
      stack->removeControl(control);
    }
    control->appendTo(ring);
  }
  if (owner_group != nullptr) {
    // The two branches differ in order: inside a group the controls are adopted before the new
    // group is appended, while on a card the stack takes the group first and then the controls are
    // adopted.
    group->adoptControls(ring, owner_group);
    owner_group->appendControl(group);
  } else {
    stack->appendControl(group);
    group->adoptControls(ring, owner);
    // A closed card takes no relayer: the group goes on top.
    if (card != nullptr && card->getControlRef(group) == nullptr) card->appendControl(group);
  }
  return group;
}
