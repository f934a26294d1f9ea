// The objects selected with the pointer tool: one engine-wide list of weak
// references in selection order. Joining the list selects an object and
// leaving it deselects it; objects deleted meanwhile drop out of it. The
// edits of the selection as a whole live here too: dragging, duplicating,
// grouping, deleting with undo, and copying and cutting to the clipboard.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/objects/list-node.h"
#include "engine/objects/object-handle.h"
#include "engine/runtime/wiring.h"
#include "foundation/foundation.h"

class KrControl;
class KrGroup;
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
  // The long ids of the selected objects, one a line, in selection order;
  // false, with an error pending, when memory runs out.
  bool listLongIds(__KrString *&r_list);
  // Whether something is selected and every selected object may go.
  bool allDeletable();
  // Unless something selected may not go: every selected control is
  // deleted and recorded for undo, selected cards and stacks are only
  // deselected, and the first object's stack hears "selectedObjectChanged".
  bool deleteSelection();
  // The selected objects whose stacks let their scripts be read go to the
  // clipboard as one pickle (a single image also as its image); cut then
  // deletes them. False when nothing was selected or could be pickled or the
  // clipboard could not be had; a clipboard that took nothing leaves "can't
  // write to clipboard" in the result and cut deletes nothing.
  bool copy() { return toClipboard(false); }
  bool cut() { return toClipboard(true); }
  // The selected controls, all of one owner, become one new group in it,
  // which becomes the selection. Nothing selected, or no control first,
  // answers true and no group; a background among them (error 723) or a
  // control of another owner (782) answers false, recorded at the line and
  // column, and changes nothing.
  bool group(uint16_t line, uint16_t column, KrGroup *&r_group);
  // Each selected control redraws its area; a selected card or stack has
  // its stack's control layers refreshed.
  void redraw();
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

 private:
  class Node;
  Node *findNode(KrObject *object);
  // Drops the nodes of objects that have been deleted.
  void purge();
  static void notifyChanged(KrObject *object);
  void dragCopies(KrObject *lead);
  bool toClipboard(bool cut);

  Node *m_nodes = nullptr;
  int16_t m_start_x = 0;
  int16_t m_start_y = 0;
  int16_t m_current_x = 0;
  int16_t m_current_y = 0;
  bool m_locked = false;
  bool m_duplicate_on_drag = false;
};

extern KrSelectedObjectList KrTheSelection;

// What the selection asks of the clipboard, which lives above the object
// model; installed at start-up by the layer that owns the clipboard.
struct KrSelectionClipboardHooks {
  // Empties the clipboard and stores the pickle as its private "objects"
  // data, and, when image is not null, that image's data as an image too;
  // r_stored says whether the objects were taken. False when the clipboard
  // could not be had, nothing changed.
  KrHook<bool(__KrData *pickle, KrObject *image, bool &r_stored)> store_objects;
  // The clipboard's private "objects" data as a new reference, null when it
  // holds none; false when the clipboard could not be had.
  KrHook<bool(__KrData *&r_pickle)> read_objects;
  // The same for a field's styled text, the pickle of one styled-text
  // holder; storing it replaces whatever the clipboard held.
  KrHook<bool(__KrData *pickle)> store_styled_text;
  KrHook<bool(__KrData *&r_pickle)> read_styled_text;
};
KR_HOOK_TABLE_MEMBERS(KrSelectionClipboardHooks, "store_objects", "read_objects", "store_styled_text",
                      "read_styled_text");
extern KrSelectionClipboardHooks KrTheSelectionClipboardHooks;

// The objects of the clipboard's pickle placed on the default stack, each
// as a pasted object of its class; the selection is emptied first. Unless
// explicit, only under the pointer tool. False when the clipboard holds no
// objects that read; r_last is the last object placed.
bool KrSelectionPasteObjects(bool explicit_paste, KrObject *&r_last);

// A copy of the template group, made for grouping when ungroup kept no
// group; installed by the layer that keeps the templates.
extern KrHook<KrGroup *()> KrTheGroupTemplateCopy;
// The object model's own answer without templates: a new plain group.
KrGroup *KrObjectsNewPlainGroup();

// The controls, in the order given, leave their owner (a card, or a group)
// and become the children of the newest group ungroup kept, else of a new
// one, placed in the owner. Null, with nothing moved, when no group could be
// made.
KrGroup *KrObjectsGroupControls(const std::vector<KrControl *> &controls, KrObject *owner);

// The stack's editing keys (copy, cut, delete, undo) edit the selection.
void KrSelectionInstallEditKeys();

// Deletes the object as the delete command does: its own deletion, a stack
// also taken off the open stacks, then its deletion pool; false when it
// refused.
bool KrObjectsDeleteObject(KrObject *object);
