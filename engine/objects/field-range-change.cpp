// The scope of a change to the attributes of a range of a field's text:
// where the range starts, the field's view saved and put back, and the
// band of the changed paragraphs redrawn.
#include "engine/objects/field-range-change.h"

#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/runtime/interface.h"

namespace {

bool IsActiveField(const KrField *field) { return KrActiveField.get() == field; }

}  // namespace

void KrField::resetViewForRangeChange() {
  m_h_scroll = m_v_scroll = 0;
  m_top_paragraph = m_paragraphs;
  m_top_paragraph_y = m_top_margin;
  // A field that never placed its cursor keeps none.
  if (m_focused_paragraph != nullptr) m_focused_paragraph = m_paragraphs;
  m_focused_y = m_top_margin;
  m_first_selected = m_last_selected = nullptr;
  m_first_selected_y = m_top_margin;
}

KrParagraph *KrFieldBeginRangeChange(bool whole_field, KrField *field, uint32_t card_id, int32_t &x_start,
                                     int32_t &x_end, KrFieldRangeChange &r_change) {
  r_change = {};
  r_change.saved_h_scroll = field->getHScroll();
  r_change.saved_v_scroll = field->getVScroll();
  r_change.redraw_rectangle = field->getRectangle();
  r_change.whole_field = whole_field;
  r_change.field = field;

  KrParagraph *first = field->getParagraphsForCard(card_id);
  if (first == nullptr) return nullptr;
  r_change.shown = field->isOpen() && first == field->getParagraphs();
  KrParagraph *paragraph = KrFieldIndexToParagraph(field, first, x_start, x_end);
  if (!r_change.shown) return paragraph;

  if (whole_field) {
    if (IsActiveField(field)) {
      field->getSelectionRange(false, r_change.saved_selection_start, r_change.saved_selection_end, true, false);
      // A field that holds the active role without the keyboard focus
      // gives it up here, and so gets no selection back.
      field->unselect(!field->getExtraFlag(kKrControlStateFocused), false);
    }
    field->resetViewForRangeChange();
  } else {
    KrRectangle band = field->getTextRect();
    band.y = int16_t(field->paragraphTop(paragraph) + field->getTextTop());
    band.height = 0;
    r_change.redraw_rectangle = band;
  }
  return paragraph;
}

void KrFieldNoteChangedParagraph(KrParagraph *paragraph, KrFieldRangeChange &x_change, bool force) {
  if (!x_change.shown) return;
  if (!force && !(paragraph->needsLayout() && !x_change.whole_field && paragraph->getOpenCount() != 0)) return;
  KrParagraphFieldSettings settings;
  x_change.field->getParagraphSettings(settings);
  if (paragraph->layout(settings, x_change.whole_field, true)) {
    x_change.redraw_all = true;
    return;
  }
  // The whole field is redrawn anyway.
  if (x_change.whole_field) return;
  const int32_t height = paragraph->getHeight(settings, x_change.field->getFixedLineHeight());
  x_change.redraw_rectangle.height = uint16_t(x_change.redraw_rectangle.height + height);
}

void KrFieldEndRangeChange(KrFieldRangeChange &x_change) {
  if (!x_change.shown) return;
  KrField *field = x_change.field;
  if (x_change.whole_field) {
    field->relayoutKeepingScroll(false, x_change.saved_h_scroll, x_change.saved_v_scroll);
    if (IsActiveField(field))
      field->setSelection(x_change.saved_selection_start, x_change.saved_selection_end, false, false);
  } else if (x_change.redraw_all) {
    x_change.redraw_rectangle = field->getRectangle();
  }
  field->redrawRect(x_change.redraw_rectangle);
}
