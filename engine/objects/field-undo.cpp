// Undoing a field's text edit: each record is reverted and turned into the
// record of the change just made, so that applying it again redoes the
// edit. Deleted text comes back as inserted text (and goes again as deleted
// text), replaced text swaps with what replaced it, and moved text goes
// back where it came from, the two starts swapping.
#include "engine/objects/field-edit.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "foundation/string.h"

KrFieldUndoRecord::~KrFieldUndoRecord() { KrParagraphRingDelete(saved); }

namespace {

// The span of a ring less the separator of its last paragraph: the length
// the ring takes once it is inserted.
int32_t InsertedLength(KrField *field, KrParagraph *ring) {
  return ring != nullptr ? int32_t(field->getTextLength(ring)) - 1 : 0;
}

}  // namespace

void KrField::applyUndoRecord(KrFieldUndoRecord *record) {
  if (!isOpen() || m_paragraphs == nullptr) return;
  const int32_t start = record->start;
  // Takes [at, at + length) out of the text, answering copies of it.
  auto take_out = [this](int32_t at, int32_t length) -> KrParagraph * {
    KrParagraph *copies = copyParagraphRange(at, at + length);
    replaceRange(0, at, at + length, kKrEmptyString, true, kKrParagraphDeletePlain);
    return copies;
  };
  // Puts copies of the ring in at the index and selects them.
  auto put_in = [this](KrParagraph *ring, int32_t at) {
    focusAtIndex(at);
    if (ring != nullptr) insertParagraphs(ring);
    setSelection(at, at + InsertedLength(this, ring), false, true);
  };
  switch (record->kind) {
    case kKrUndoTextDeleted:
      if (record->saved != nullptr) {
        put_in(record->saved, start);
        record->length = InsertedLength(this, record->saved);
        KrParagraphRingDelete(record->saved);
        record->saved = nullptr;
        record->kind = kKrUndoTextInserted;
      } else if (record->line_break) {
        // The paragraph break comes back, and is then text that was
        // inserted, so that applying the record again joins the two
        // paragraphs once more.
        focusAtIndex(start);
        m_text_height -= std::min<uint32_t>(m_text_height, uint32_t(heightOf(m_focused_paragraph)));
        KrParagraph *paragraph = m_focused_paragraph;
        if (paragraph->splitAtFocus() == nullptr) return;
        m_top_paragraph = nullptr;
        KrParagraph *tail = paragraph->next();
        layoutCounted(paragraph, false);
        layoutCounted(tail, false);
        layerRedrawAll();
        setScrollbars(false);
        setSelection(start, start + 1, false, true);
        record->line_break = false;
        record->length = 1;
        record->kind = kKrUndoTextInserted;
      }
      break;
    case kKrUndoTextInserted:
      record->saved = take_out(start, record->length);
      record->length = 0;
      record->kind = kKrUndoTextDeleted;
      focusAtIndex(start);
      break;
    case kKrUndoTextReplaced: {
      KrParagraph *replacing = take_out(start, record->length);
      put_in(record->saved, start);
      record->length = InsertedLength(this, record->saved);
      KrParagraphRingDelete(record->saved);
      record->saved = replacing;
      break;
    }
    case kKrUndoTextMoved: {
      KrParagraph *moved = take_out(start, record->length);
      put_in(moved, record->other_start);
      KrParagraphRingDelete(moved);
      record->start = record->other_start;
      record->other_start = start;
      break;
    }
    default:
      return;
  }
  m_text_changed = 1;
}
