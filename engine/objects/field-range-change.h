// A change to the attributes of a range of a field's text, bracketed so
// that what the field shows stays right. Begin locates the paragraph where
// the range starts and, for a field showing that text, saves its view;
// each changed paragraph is then noted, which lays it out again and grows
// the band to redraw; end puts the view back and redraws.
//
// In whole-field mode the field is laid out again as a whole: its scroll,
// and its selection when it is the active text field, come back after the
// change, and the whole field is redrawn. In in-place mode only the noted
// paragraphs are laid out and only their band is redrawn, unless one of
// them gained or lost a line, when the whole field is.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"

class KrField;
class KrParagraph;

// Kept by the caller for one change; owns nothing.
struct KrFieldRangeChange {
  int32_t saved_h_scroll;
  int32_t saved_v_scroll;
  // Field-wide indices; 0 unless a selection was saved.
  int32_t saved_selection_start;
  int32_t saved_selection_end;
  // What end redraws: the field's rectangle, or in in-place mode the band
  // of the noted paragraphs.
  KrRectangle redraw_rectangle;
  // A noted paragraph changed its number of lines.
  bool redraw_all;
  // The field is open and the range lies in the text it shows; when clear
  // nothing is saved, laid out or redrawn.
  bool shown;
  bool whole_field;
  KrField *field;
};

// The paragraph of the card's text (card 0: the one the field shows) that
// holds start; start becomes the offset in it and end is counted from its
// beginning. A start past the end gives the end of the last paragraph.
// The record is filled in every case. Null only when memory runs out for
// the card's text.
KrParagraph *KrFieldBeginRangeChange(bool whole_field, KrField *field, uint32_t card_id, int32_t &x_start,
                                     int32_t &x_end, KrFieldRangeChange &r_change);
// Right after the caller changed the paragraph. Changed characters: the
// paragraph marked as needing layout and force clear; changed paragraph
// attributes: force set, for open paragraphs only.
void KrFieldNoteChangedParagraph(KrParagraph *paragraph, KrFieldRangeChange &x_change, bool force);
// Once, after the last paragraph was changed and noted.
void KrFieldEndRangeChange(KrFieldRangeChange &x_change);
