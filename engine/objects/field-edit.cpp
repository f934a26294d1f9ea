// A user's edits of a field's text: typing, deleting by unit, the return
// key, the selection deleted and paragraphs inserted. Every edit runs under
// a screen lock, keeps the text height and width current by laying out
// only what it touched, sets the text-changed bit and leaves one undo record
// in the engine's list, which it empties first.
#include <algorithm>

#include "engine/objects/field-edit.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/runtime/predefined-names.h"
#include "foundation/string.h"

namespace {

// Moves on to the next control when the return key would need a line
// that does not fit.
constexpr uint32_t kFieldFlagAutoTab = 0x4000;
// A middle-button paste shorter than this offers each unit to "keyDown".
constexpr uint32_t kLongestOfferedPaste = 32;

}  // namespace

// The height this paragraph counts for in m_text_height. Code that takes a paragraph out of the
// total calls this before changing it, because afterwards the call measures the new content.
int32_t KrField::heightOf(KrParagraph *paragraph) {
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  return paragraph->getHeight(settings, m_fixed_height);
}

// Lays the paragraph out again and corrects the field's totals. counted says whether m_text_height
// already includes it: with a total of 100 and a paragraph that goes from 20 to 35, true gives
// 115, while false adds the whole 35 and gives 135. The result is true when the total height
// changed or the widest text now exceeds the content width.
bool KrField::layoutCounted(KrParagraph *paragraph, bool counted) {
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  const int32_t before = counted ? paragraph->getHeight(settings, m_fixed_height) : 0;
  paragraph->layout(settings, true, false);
  const int32_t after = paragraph->getHeight(settings, m_fixed_height);
  bool changed = false;
  if (after != before) {
    // Done in 64 bits and held at zero, because the total is unsigned and a shrinking paragraph
    // would otherwise wrap it round.
    m_text_height = uint32_t(std::max<int64_t>(int64_t(m_text_height) + after - before, 0));
    changed = true;
  }
  // The width can only grow here. When the widest paragraph gets narrower, relayoutAll has to run,
  // which deleteText arranges.
  const int32_t width = paragraph->getWidth(settings);
  if (width > m_text_width) {
    m_text_width = uint16_t(std::min(width, 65535));
    if (width > getContentWidth()) changed = true;
  }
  return changed;
}

// The common last step of an edit inside the focused paragraph. With changed set, by the caller or
// by the layout, the scrollbars are updated and the whole field is redrawn, as other paragraphs
// may have moved; otherwise just the rectangle of this paragraph's text is.
void KrField::relayoutFocus(bool layout, bool changed, bool redraw) {
  KrParagraph *paragraph = m_focused_paragraph;
  if (!isOpen() || paragraph == nullptr) return;
  if (layout && layoutCounted(paragraph, true)) changed = true;
  KrRectangle area = {0, 0, 0, 0};
  if (changed) {
    setScrollbars(false);
  } else {
    KrParagraphFieldSettings settings;
    getParagraphSettings(settings);
    const KrRectangle32 bounds = paragraph->getTextBounds(settings, m_fixed_height);
    const KrRectangle text = getTextRect();
    // Clipped sideways to the text rectangle: text from 10 to 160 in a rectangle from 10 to 110
    // gives a width of 100. When nothing is left, area stays empty and no redraw is asked for.
    const int32_t left = std::max(bounds.x + getTextLeft(), int32_t(text.x));
    const int32_t right = std::min(bounds.x + bounds.width + getTextLeft(), int32_t(text.x) + text.width);
    // The bounds are relative to the paragraph, so m_focused_y is added and must be current by
    // now.
    const int32_t top = bounds.y + getTextTop() + m_focused_y;
    if (right > left && bounds.height > 0)
      area = {int16_t(left), int16_t(top), uint16_t(right - left), uint16_t(std::min(bounds.height, 65535))};
  }
  // Cleared even when the caller wants no redraw, so the marks of this layout do not carry over to
  // the next one.
  paragraph->clearLineRedraw();
  if (!redraw) return;
  if (changed)
    layerRedrawAll();
  else if (area.width != 0 && area.height != 0)
    redrawRect(area);
}

// For edits whose effect on the totals can't be told from one paragraph. The paragraphs above the
// focus may have new heights, so m_focused_y is worked out again after the layout.
void KrField::relayoutAll() {
  m_top_paragraph = nullptr;
  recomputeLayout(true);
  if (m_focused_paragraph != nullptr) m_focused_y = paragraphTop(m_focused_paragraph);
  layerRedrawAll();
}

// Merges the paragraph after the focus into the focused one; the last paragraph of the ring has
// nothing to merge with. Both heights leave the total and the joined one is counted afresh: a
// total of 100 with heights 20 and 30 falls to 50, and a joined height of 40 makes it 90.
void KrField::joinFocusWithNext() {
  KrParagraph *paragraph = m_focused_paragraph;
  if (paragraph == nullptr || paragraph->next() == m_paragraphs) return;
  KrParagraph *following = paragraph->next();
  const int32_t heights = heightOf(paragraph) + heightOf(following);
  // The top paragraph and the selection range must not go on pointing at a paragraph that is
  // merged away.
  if (following == m_top_paragraph) m_top_paragraph = nullptr;
  if (following == m_last_selected || following == m_first_selected) m_first_selected = m_last_selected = nullptr;
  if (!paragraph->joinNext(true)) return;
  m_text_height = uint32_t(std::max<int64_t>(int64_t(m_text_height) - heights, 0));
  paragraph->setSelection(paragraph->getFocus(), paragraph->getFocus(), paragraph->getFocus());
  layoutCounted(paragraph, false);
  relayoutFocus(false, true, true);
}

// The owner is tested first, then the kind, because the cast holds just for the text kinds.
KrFieldUndoRecord *KrField::lastUndoRecord() {
  if (KrTheUndoList.firstObject() != this) return nullptr;
  KrUndoRecord *record = KrTheUndoList.firstRecord();
  if (record->kind < kKrUndoTextDeleted || record->kind > kKrUndoTextMoved) return nullptr;
  return static_cast<KrFieldUndoRecord *>(record);
}

// The list has the record from here on; callers go on to fill in its length or saved text through
// the returned pointer.
KrFieldUndoRecord *KrField::newUndoRecord(uint32_t kind, int32_t start) {
  KrTheUndoList.clear();
  auto *record = new KrFieldUndoRecord(kind, start);
  KrTheUndoList.add(this, record);
  return record;
}

// A range over two or more paragraphs counts as selected even if no character in it is, since the
// break between them is part of it.
bool KrField::hasSelectedText() {
  if (m_focused_paragraph == nullptr) return false;
  if (m_first_selected != nullptr && m_first_selected != m_last_selected) return true;
  KrParagraph *first = m_first_selected != nullptr ? m_first_selected : m_focused_paragraph;
  return first->hasSelection();
}

// Takes a field-wide index; the lookup turns offset into one inside the paragraph it returns. With
// the range pointers null, the focused paragraph alone describes the selection, here an empty one
// at offset.
void KrField::focusAtIndex(int32_t index) {
  if (m_paragraphs == nullptr) return;
  int32_t offset = index, end = index;
  KrParagraph *paragraph = KrFieldIndexToParagraph(this, m_paragraphs, offset, end);
  if (m_focused_paragraph != nullptr && m_focused_paragraph != paragraph) m_focused_paragraph->unsetSelection();
  m_first_selected = m_last_selected = nullptr;
  m_focused_paragraph = paragraph;
  m_focused_y = paragraphTop(paragraph);
  paragraph->setFocus(offset);
  paragraph->setSelection(offset, offset, offset);
}

// Returns true when text was deleted, and also when force is set and nothing was selected. For
// "abc", "def", "ghi" selected from offset 1 of the first to offset 2 of the last, the first
// becomes "a", the middle one goes, the last becomes "i", and the join leaves "ai" with the focus
// at 1.
bool KrField::deleteSelection(bool force) {
  if (m_focused_paragraph == nullptr) return false;
  const bool selected = hasSelectedText();
  if (!force && !selected) return false;
  if (getExtraFlag(kKrFieldStateSelecting)) endSelection();
  if (!selected) return true;
  KrParagraph *first = m_first_selected != nullptr ? m_first_selected : m_focused_paragraph;
  KrParagraph *last = m_first_selected != nullptr ? m_last_selected : m_focused_paragraph;
  // The first paragraph is the one that survives, so the focus moves there before anything is
  // removed.
  if (m_first_selected != nullptr) {
    m_focused_paragraph = first;
    m_focused_y = m_first_selected_y;
  }
  first->removeEmptyBlocks();
  int32_t start, end;
  first->getSelection(start, end);
  // The index and the copy are both taken from the selection, so they have to come before the
  // first deletion.
  KrFieldUndoRecord *record = newUndoRecord(kKrUndoTextDeleted, indexOfParagraph(first) + start);
  record->saved = copySelectedParagraphs();
  // A paragraph selected whole says so by its flags alone.
  first->setSelection(start, end, start);
  first->deleteSelection();
  if (last != first) {
    // The cached top paragraph may be one of those about to be deleted.
    m_top_paragraph = nullptr;
    for (KrParagraph *between = first->next(); between != last;) {
      KrParagraph *gone = between;
      // Step on before the delete, as the link is read from the paragraph that goes.
      between = between->next();
      m_text_height = uint32_t(std::max<int64_t>(int64_t(m_text_height) - heightOf(gone), 0));
      delete gone;
    }
    int32_t last_start, last_end;
    last->getSelection(last_start, last_end);
    last->setSelection(0, last_end, 0);
    last->deleteSelection();
    m_first_selected = m_last_selected = nullptr;
    joinFocusWithNext();
    // The focus goes back to where the deletion began, whatever the join made of it.
    first->setFocus(start);
    first->setSelection(start, start, start);
  }
  relayoutFocus(true, false, true);
  m_first_selected = m_last_selected = nullptr;
  unselect(false, false);
  return true;
}

// Replaces the selection and any composed text with the given text. While a composition runs, the
// range is noted in the composition state instead of an undo record, and no change message is
// sent.
void KrField::typeText(__KrString *text) {
  const int32_t typed_length = int32_t(KrStringGetLength(text));
  if (typed_length == 0) return;
  {
    KrRedrawScreenLock lock;
    m_text_changed = 1;
    removeCursor();
    deleteSelection(false);
    deleteComposition();
    if (!isOpen() || m_focused_paragraph == nullptr) return;
    KrParagraph *paragraph = m_focused_paragraph;
    // Taken before the insertion, which moves the focus. The clamp covers a focus outside the
    // paragraph's text.
    const int32_t start = indexOfParagraph(paragraph) + std::clamp(paragraph->getFocus(), 0, paragraph->getLength());
    bool failed = false;
    const bool split = paragraph->insertText(text, &failed);
    const int32_t end = start + typed_length;
    if (KrFieldComposing) {
      KrCompositionStart = start;
      KrCompositionLength = typed_length;
    }
    m_first_selected = m_last_selected = nullptr;
    if (split) {
      // The text held separators: the new paragraphs join the totals and
      // the focus follows the end of the insertion.
      relayoutAll();
      focusAtIndex(end);
    } else {
      relayoutFocus(true, false, true);
    }
    placeCursor(true, true);
    if (failed) {
      // Memory ran out part way: no record could say what went in.
      KrTheUndoList.clear();
    } else if (!KrFieldComposing) {
      KrFieldUndoRecord *record = lastUndoRecord();
      // Typing that continues where the last record ends extends it. A selection deleted at 5
      // leaves start 5 and length 0; typing "ab" at 5 turns it into a replacement of length 2, and
      // "c" at 7 makes the length 3, so one undo covers all of it.
      if (record != nullptr && (record->kind == kKrUndoTextDeleted || record->kind == kKrUndoTextReplaced) &&
          record->start + record->length == start) {
        if (record->kind == kKrUndoTextDeleted) {
          record->kind = kKrUndoTextReplaced;
          record->length = typed_length;
        } else {
          record->length += typed_length;
        }
      } else {
        record = newUndoRecord(kKrUndoTextReplaced, start);
        record->length = typed_length;
      }
    }
  }
  // Sent after the block, once the lock is gone and the undo record is in place.
  if (!KrFieldComposing) sendTextChanged();
}

// Deletes the selection or, without one, the unit that function names. An edge of 0 means the
// deletion stayed inside the paragraph; a negative one reached its start and a positive one its
// end, which joins it with its neighbour.
void KrField::deleteText(uint32_t function) {
  {
    KrRedrawScreenLock lock;
    removeCursor();
    if (!isOpen() || m_focused_paragraph == nullptr) return;
    KrParagraphFieldSettings settings;
    getParagraphSettings(settings);
    // Measured before the deletion, because afterwards it is too late to tell that this paragraph
    // set the field's width.
    const bool was_widest = m_focused_paragraph->getWidth(settings) >= m_text_width;
    if (hasSelectedText()) {
      deleteSelection(false);
    } else {
      KrParagraph *paragraph = m_focused_paragraph;
      paragraph->removeEmptyBlocks();
      KrParagraph *removed = nullptr;
      const int32_t edge = paragraph->deleteByUnit(function, removed);
      if (edge == 0) {
        // Nothing was deleted, so there is no record and no change message.
        if (removed == nullptr) return;
        KrFieldUndoRecord *record = newUndoRecord(kKrUndoTextDeleted, indexOfParagraph(paragraph) + paragraph->getFocus());
        // The record takes over the removed text.
        record->saved = removed;
        paragraph->setSelection(paragraph->getFocus(), paragraph->getFocus(), paragraph->getFocus());
        relayoutFocus(true, false, true);
      } else {
        // The ring closes on itself, so the first and last paragraphs are tested here lest the
        // text's end be joined to its beginning.
        if (edge < 0 && paragraph == m_paragraphs) return;
        if (edge > 0 && paragraph->next() == m_paragraphs) return;
        // Going backwards, the focus first moves to the previous paragraph, so that both
        // directions end in the same join with the next one. Its top is the old one less its
        // height: 50 with a height of 20 gives 30.
        if (edge < 0) {
          paragraph->unsetSelection();
          m_focused_paragraph = paragraph->previous();
          m_focused_y -= heightOf(m_focused_paragraph);
        }
        joinFocusWithNext();
        m_first_selected = m_last_selected = nullptr;
        KrParagraph *joined = m_focused_paragraph;
        KrFieldUndoRecord *record = newUndoRecord(kKrUndoTextDeleted, indexOfParagraph(joined) + joined->getFocus());
        record->line_break = true;
      }
    }
    if (was_widest) relayoutAll();
    placeCursor(true, true);
    m_text_changed = 1;
  }
  sendTextChanged();
}

void KrField::keyReturn() {
  if (m_focused_paragraph == nullptr || !isOpen()) return;
  // Tests whether one more line of the cursor's height fits. A field at 100 with a content height
  // of 40 ends at 140; a cursor at 110 whose two parts add up to 16 needs 110 + 32 = 142, so the
  // focus goes to the next control.
  if (getFlag(kFieldFlagAutoTab) &&
      getRectangle().y + getContentHeight() <
          KrCursorRects[0].y + 2 * (KrCursorRects[0].height + KrCursorRects[1].height)) {
    if (KrStack *stack = getStack()) stack->focusNext(false);
    return;
  }
  {
    KrRedrawScreenLock lock;
    removeCursor();
    // deleteSelection drops the empty blocks itself when it has something to delete.
    if (!deleteSelection(false)) m_focused_paragraph->removeEmptyBlocks();
    KrParagraph *paragraph = m_focused_paragraph;
    // Measured before the split, since this height is what the total holds. Both halves are then
    // laid out as uncounted.
    const int32_t height = heightOf(paragraph);
    KrParagraph *tail = paragraph->splitAtFocus();
    if (tail == nullptr) return;
    m_text_height = uint32_t(std::max<int64_t>(int64_t(m_text_height) - height, 0));
    m_top_paragraph = nullptr;
    paragraph->unsetSelection();
    // The halves are separate now, so no selection may seem to run on across the new break.
    paragraph->changeState(false, kKrParagraphStateSelectionFromPrevious | kKrParagraphStateSelectionIntoNext);
    layoutCounted(paragraph, false);
    // The tail starts below the head, whose height is known only after its layout.
    m_focused_y += heightOf(paragraph);
    m_focused_paragraph = tail;
    tail->setFocus(0);
    tail->setSelection(0, 0, 0);
    m_first_selected = m_last_selected = nullptr;
    layoutCounted(tail, false);
    relayoutFocus(false, true, true);
    placeCursor(true, true);
    m_text_changed = 1;
  }
  sendTextChanged();
}

// Inserts copies of the ring, which stays the caller's. The focus splits its paragraph, the copies
// go between, and both ends are joined: "ab" and "cd" around "X" and "Y" give "abX" and "Ycd",
// with the focus after the "Y".
void KrField::insertParagraphs(KrParagraph *ring) {
  if (ring == nullptr || m_focused_paragraph == nullptr || !isOpen()) return;
  // Hidden while the ring goes in, so that nothing draws a half-made text.
  const bool visible = getFlag(kKrObjectFlagVisible);
  setFlag(false, kKrObjectFlagVisible);
  deleteSelection(false);
  KrParagraph *paragraph = m_focused_paragraph;
  paragraph->deleteSelection();
  const int32_t height = heightOf(paragraph);
  KrParagraph *tail = paragraph->splitAtFocus();
  if (tail == nullptr) {
    setFlag(visible, kKrObjectFlagVisible);
    return;
  }
  m_text_height = uint32_t(std::max<int64_t>(int64_t(m_text_height) - height, 0));
  m_top_paragraph = nullptr;
  KrParagraph *last = paragraph;
  const KrParagraph *source = ring;
  do {
    auto *copy = new KrParagraph(*source);
    copy->setField(this);
    copy->open(getFont());
    copy->insertBefore(last->next());
    last = copy;
    source = source->next();
  } while (source != ring);
  // With a single copy the next join merges it into the head, so last has to name the head
  // instead: "ab", "X", "cd" end as "abXcd" with the focus at 3.
  if (last == paragraph->next()) last = paragraph;
  paragraph->joinNext(false);
  for (KrParagraph *walk = paragraph;; walk = walk->next()) {
    layoutCounted(walk, false);
    if (walk == last) break;
  }
  // Read before the tail is joined on, as it marks where the inserted text ends.
  const int32_t inserted_end = last->getLength();
  const int32_t last_height = heightOf(last);
  last->joinNext(true);
  last->mergeBlocks();
  // The last paragraph was counted without the tail; it is taken out and counted again with it.
  m_text_height = uint32_t(std::max<int64_t>(int64_t(m_text_height) - last_height, 0));
  layoutCounted(last, false);
  m_first_selected = m_last_selected = nullptr;
  setFlag(visible, kKrObjectFlagVisible);
  paragraph->unsetSelection();
  focusAtIndex(indexOfParagraph(last) + inserted_end);
  relayoutFocus(true, true, true);
  m_text_changed = 1;
}

// Each unit of a short paste goes out as "keyDown", and one that ends with the normal status is
// left out of the insertion: when a handler takes the "b" of "abc", "ac" goes in. Longer text
// skips the messages.
void KrField::pasteTyped(__KrString *text) {
  const uint32_t length = KrStringGetLength(text);
  if (length == 0) return;
  if (KrActiveField.get() == this) unselect(false, false);
  KrAutoValue<__KrString> held;
  if (!KrStringMutableCopy(kKrEmptyString, held.out())) return;
  // A handler may delete the field, so the handle is checked after each message before any member
  // is touched.
  KrObjectHandle self(this);
  if (length < kLongestOfferedPaste) {
    for (uint32_t index = 0; index < length; ++index) {
      KrAutoValue<__KrString> unit;
      if (!KrStringCopySubstring(text, {index, 1}, unit.out())) return;
      const KrExecStatus status = messageWithString(KrNameKeyDown, unit.get());
      if (!self.isValid()) return;
      if (status != kKrExecStatusNormal && !KrStringAppend(held.get(), unit.get())) return;
    }
    for (uint32_t index = 0; index < length; ++index) {
      KrAutoValue<__KrString> unit;
      if (!KrStringCopySubstring(text, {index, 1}, unit.out())) return;
      messageWithString(KrNameKeyUp, unit.get());
      if (!self.isValid()) return;
    }
  } else if (!KrStringAppend(held.get(), text)) {
    return;
  }
  if (!isOpen() || m_focused_paragraph == nullptr || KrStringGetLength(held.get()) == 0) return;
  KrParagraph *paragraph = m_focused_paragraph;
  // Worked out after the messages, whose handlers may have changed the text or the focus.
  const int32_t start = indexOfParagraph(paragraph) + std::clamp(paragraph->getFocus(), 0, paragraph->getLength());
  m_text_changed = 1;
  bool failed = false;
  if (paragraph->insertText(held.get(), &failed)) {
    relayoutAll();
    focusAtIndex(start + int32_t(KrStringGetLength(held.get())));
  } else {
    relayoutFocus(true, false, true);
  }
}
