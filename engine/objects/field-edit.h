// What a field's edits leave behind: the undo record of a text change, and
// the engine-wide state of the one input method composition, whose
// composed text sits in the active field's paragraphs until it is
// committed or cancelled.
#pragma once

#include <cstdint>

#include "engine/objects/undo.h"
#include "foundation/foundation.h"

class KrField;
class KrParagraph;

// A text change of a field, in field-wide indices. Undo turns each kind
// into its inverse: deleted text comes back as inserted text and the other
// way round, replaced text swaps with what replaced it, moved text swaps
// its two starts.
struct KrFieldUndoRecord : KrUndoRecord {
  explicit KrFieldUndoRecord(uint32_t record_kind, int32_t at) : KrUndoRecord(record_kind), start(at) {}
  // Deletes the saved paragraphs.
  ~KrFieldUndoRecord() override;

  int32_t start;
  // Moved text: where it came from.
  int32_t other_start = 0;
  // Deleted text with nothing saved: the deletion joined two paragraphs.
  bool line_break = false;
  // Inserted, replaced and moved text: the length of the text now in place.
  int32_t length = 0;
  // Deleted text: what went; replaced text: what was replaced. Owned.
  KrParagraph *saved = nullptr;
};

// The running composition: where its composed text starts in the active
// field, its length in code units (0 while nothing is composed yet), the
// cursor offset inside it and the clause being converted.
extern bool KrFieldComposing;
extern int32_t KrCompositionStart;
extern int32_t KrCompositionLength;
extern int32_t KrCompositionCursor;
extern int32_t KrCompositionClause[2];

// Starts a composition with nothing composed, unless one runs.
void KrFieldStartComposition(KrField *field);
void KrFieldSetCompositionCursor(KrField *field, int32_t offset);
void KrFieldSetCompositionClause(KrField *field, int32_t start, int32_t end);
// The composed range (start, start + length); false when none runs.
bool KrFieldGetCompositionRange(KrField *field, int32_t &r_start, int32_t &r_end);

// The field's selection as the pickle of one styled-text holder, the form
// styled text takes on the clipboard; null when nothing is selected or
// memory runs out.
__KrData *KrFieldPickleSelection(KrField *field);
// The paragraphs of such a pickle, read in the context of the field's
// stack, as a new ring owned by the field; null when it holds none.
KrParagraph *KrFieldParagraphsFromPickle(KrField *field, __KrData *pickle);
// The styled text of the engine's clipboard pasted over the field's
// selection; false when the clipboard holds none.
bool KrFieldPasteClipboard(KrField *field);
