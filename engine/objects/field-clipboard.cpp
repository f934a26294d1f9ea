// A field's text and the engine's clipboard: the selection copied and cut
// as the pickle of one styled-text holder, styled paragraphs pasted over
// the selection, and the two sides of a drag of selected text, a drop
// inside the field and a move out of it.
#include <memory>

#include "engine/objects/dispatch.h"
#include "engine/objects/field-edit.h"
#include "engine/objects/field.h"
#include "engine/objects/object-pickle.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/stack.h"
#include "engine/objects/styled-text-holder.h"
#include "engine/objects/undo.h"
#include "foundation/data.h"
#include "foundation/error.h"

// Copying turns the selection into a pickle for the clipboard hooks, and cutting deletes the
// selection once that copy is stored. Pasting unpickles the paragraphs and hands the ring to
// pasteParagraphs, while takeDrop sends dragged paragraphs there or to dropParagraphs. Both
// replace the selection and leave one undo record describing the result. Rings of paragraphs
// change hands along the way, so each step must know whether it is to delete the one it gets.
__KrData *KrFieldPickleSelection(KrField *field) {
  KrParagraph *ring = field->copySelectedParagraphs();
  if (ring == nullptr) return nullptr;
  // The holder's fonts come from the field, through its parent.
  auto holder = std::make_unique<KrStyledText>();
  holder->setParent(field);
  holder->setParagraphs(ring);
  __KrData *data = nullptr;
  if (!KrObjectPickleToData(holder.get(), 0, data)) {
    KrErrorReset();
    return nullptr;
  }
  return data;
}

// The unpickled objects are taken off their ring one at a time until it is empty. The first
// styled-text holder gives up its paragraphs before it is deleted; everything else is simply
// deleted. Null means that no holder supplied paragraphs, and otherwise the caller owns the ring.
KrParagraph *KrFieldParagraphsFromPickle(KrField *field, __KrData *pickle) {
  KrObject *ring = KrObjectUnpickle(pickle, field->getStack());
  KrParagraph *paragraphs = nullptr;
  while (ring != nullptr) {
    KrObject *object = ring->removeFrom(ring);
    if (auto *holder = dynamic_cast<KrStyledText *>(object); holder != nullptr && paragraphs == nullptr)
      paragraphs = holder->takeParagraphs(field);
    KrObjectPickleDelete(object);
  }
  return paragraphs;
}

bool KrFieldPasteClipboard(KrField *field) {
  KrAutoValue<__KrData> pickle;
  if (!KrTheSelectionClipboardHooks.read_styled_text(pickle.out()) || pickle.get() == nullptr) return false;
  KrParagraph *paragraphs = KrFieldParagraphsFromPickle(field, pickle.get());
  if (paragraphs == nullptr) return false;
  // Asked before the paste, since pasteParagraphs returns null whenever it frees the ring and so
  // cannot tell whether the text was accepted.
  const bool pasted = field->acceptsPastedText();
  field->pasteParagraphs(paragraphs, true);
  return pasted;
}

bool KrField::copySelection() {
  if (!hasSelectedText()) return false;
  KrAutoValue<__KrData> pickle(KrFieldPickleSelection(this));
  return pickle.get() != nullptr && KrTheSelectionClipboardHooks.store_styled_text(pickle.get());
}

bool KrField::cutSelection() {
  {
    KrRedrawScreenLock lock;
    // What the clipboard did not take stays in the field.
    if (!copySelection()) return false;
    // The cursor goes while the layout it was placed in still stands, and returns only after the
    // new layout is made.
    removeCursor();
    deleteSelection(true);
    relayoutAll();
    placeCursor(true, true);
    m_text_changed = 1;
  }
  // Sent after the inner block has ended, so this cut's screen lock is already released.
  sendTextChanged();
  return true;
}

// Works only on the text the open field is showing, since it cuts by way of the selection. The
// previous selection is lost, even if the cut then fails.
bool KrField::cutRange(uint32_t card_id, int32_t start, int32_t end) {
  if (!isOpen() || textCardId(card_id) != textCardId(0)) return false;
  setSelection(start, end, false, false);
  return cutSelection();
}

bool KrField::copyRange(uint32_t card_id, int32_t start, int32_t end) {
  if (!isOpen() || textCardId(card_id) != textCardId(0)) return false;
  setSelection(start, end, false, false);
  return copySelection();
}

// The test for a focused paragraph matters to pasteParagraphs, which reads the focus without
// checking it.
bool KrField::acceptsPastedText() {
  const KrStack *stack = getStack();
  return !getFlag(kKrControlFlagLockText) && (stack == nullptr || !stack->isCantModify()) && isOpen() &&
         m_focused_paragraph != nullptr;
}

// With free set, the ring is deleted even when the paste is refused, and null comes back.
// Otherwise the same ring is returned and stays the caller's.
KrParagraph *KrField::pasteParagraphs(KrParagraph *ring, bool free) {
  if (ring != nullptr && acceptsPastedText()) {
    KrRedrawScreenLock lock;
    // With the list emptied first, a record found after the deletion can only come from that
    // deletion. It is then reused, so one undo covers both the removal and the insertion.
    KrTheUndoList.clear();
    deleteSelection(false);
    KrFieldUndoRecord *record = lastUndoRecord();
    if (record == nullptr) record = newUndoRecord(kKrUndoTextReplaced, indexOfParagraph(m_focused_paragraph) + m_focused_paragraph->getFocus());
    record->kind = kKrUndoTextReplaced;
    // One less than the ring's count: a count of 6 records 5, and takeDrop then selects from start
    // to start + 5.
    record->length = int32_t(getTextLength(ring)) - 1;
    insertParagraphs(ring);
    placeCursor(true, true);
  }
  if (!free) return ring;
  KrParagraphRingDelete(ring);
  return nullptr;
}

void KrField::dropParagraphs(KrParagraph *ring, int32_t index) {
  if (ring != nullptr && acceptsPastedText()) {
    KrRedrawScreenLock lock;
    int32_t start, end;
    // With 4 to 9 selected, a drop at 12 lands at 7, one at 6 lands at 4 and one at 2 stays at 2.
    // Without a selection the range is empty at the index and nothing shifts.
    if (!getSelectionRange(false, start, end, true, false)) start = end = index;
    // The index is in the text as it stands once the selection has gone;
    // a drop inside the selection puts the text back where it was.
    if (index >= end)
      index -= end - start;
    else if (index > start)
      index = start;
    KrTheUndoList.clear();
    deleteSelection(false);
    KrFieldUndoRecord *record = lastUndoRecord();
    if (record == nullptr) record = newUndoRecord(kKrUndoTextMoved, start);
    // The moved text is going back into the field, so the record keeps two positions and a length
    // instead of a saved copy.
    KrParagraphRingDelete(record->saved);
    record->saved = nullptr;
    record->kind = kKrUndoTextMoved;
    record->other_start = start;
    record->start = index;
    record->length = int32_t(getTextLength(ring)) - 1;
    setSelection(index, index, true, false);
    focusAtIndex(index);
    insertParagraphs(ring);
    placeCursor(true, true);
  }
  // The ring is consumed whether or not the drop was accepted.
  KrParagraphRingDelete(ring);
}

void KrField::takeDrop(int32_t index, bool move_selection) {
  KrParagraph *ring = KrTheDispatchHooks.copy_drag_paragraphs(this);
  if (ring == nullptr) return;
  KrRedrawScreenLock lock;
  const uint32_t kind = move_selection ? kKrUndoTextMoved : kKrUndoTextReplaced;
  if (move_selection) {
    dropParagraphs(ring, index);
  } else {
    setSelection(index, index, true, false);
    focusAtIndex(index);
    pasteParagraphs(ring, true);
  }
  // The record's range is the text just placed, so that text ends up selected.
  if (KrFieldUndoRecord *record = lastUndoRecord(); record != nullptr && record->kind == kind)
    setSelection(record->start, record->start + record->length, true, false);
  m_text_changed = 1;
}

void KrField::deleteRangeUndoable(int32_t start, int32_t end) {
  if (end <= start) return;
  // The copy for undo has to be made while the text is still in the field.
  KrParagraph *copies = copyParagraphRange(start, end);
  if (copies == nullptr) return;
  auto *record = new KrFieldUndoRecord(kKrUndoTextDeleted, start);
  record->saved = copies;
  KrTheUndoList.add(this, record);
  replaceRange(0, start, end, kKrEmptyString, true, kKrParagraphDeletePlain);
  m_text_changed = 1;
}
