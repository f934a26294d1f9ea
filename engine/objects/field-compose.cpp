// Input method composition: while an input method composes, its text sits
// in the active field's paragraphs as ordinary text, replaced at every
// update, until it is committed (typed again as ordinary text once the
// composition has stopped) or cancelled. There is one composition at a
// time, engine-wide.
#include <algorithm>

#include "engine/objects/field-compose.h"

#include "engine/objects/field-edit.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/stack.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/mode-hooks.h"

namespace {

// The composed text leaves the field, which shows the cursor where it was.
void DropComposedText(KrField &field) {
  field.removeCursor();
  field.deleteComposition();
  field.relayoutFocus(true, false, true);
  field.placeCursor(true, true);
}

// The event queue's composition events, for the field the hooks answer as
// active.
KrField &Composing(KrObject *field) { return *static_cast<KrField *>(field); }

void TypeComposedText(KrObject *object, __KrString *text) {
  KrField &field = Composing(object);
  if (KrStringGetLength(text) != 0) {
    field.typeText(text);
    return;
  }
  // The input method emptied its composition (its last letter erased):
  // typing nothing would leave the previous composed text standing.
  if (KrFieldComposing) DropComposedText(field);
}

void MoveCompositionWindow(KrObject *object) {
  KrField &field = Composing(object);
  KrStack *stack = field.getStack();
  KrRectangle caret;
  if (stack == nullptr || !field.getCompositionCursorRect(caret, -1)) return;
  KrModeUpdateImeComposition(stack, stack->getWindow(), true, caret.x, int16_t(caret.y + caret.height));
}

const KrCompositionHooks kFieldCompositionHooks = {
    .get_active_field = []() -> KrObject * { return KrAsField(KrActiveField.get()); },
    .start = [](KrObject *field) { KrFieldStartComposition(&Composing(field)); },
    .stop = [](KrObject *field) { Composing(field).stopComposition(true, false); },
    .set_cursor = [](KrObject *field,
                     uint32_t offset) { KrFieldSetCompositionCursor(&Composing(field), int32_t(offset)); },
    .type_composed_text = TypeComposedText,
    .move_window = MoveCompositionWindow,
};

}  // namespace

void KrFieldsInstallCompositionHooks() { KrTheCompositionHooks = kFieldCompositionHooks; }

bool KrFieldComposing = false;
int32_t KrCompositionStart = 0;
int32_t KrCompositionLength = 0;
int32_t KrCompositionCursor = 0;
int32_t KrCompositionClause[2] = {0, 0};

void KrFieldStartComposition(KrField *) {
  if (KrFieldComposing) return;
  KrFieldComposing = true;
  KrCompositionStart = KrCompositionLength = KrCompositionCursor = 0;
  KrCompositionClause[0] = KrCompositionClause[1] = 0;
}

void KrFieldSetCompositionCursor(KrField *, int32_t offset) { KrCompositionCursor = offset; }

void KrFieldSetCompositionClause(KrField *, int32_t start, int32_t end) {
  KrCompositionClause[0] = start;
  KrCompositionClause[1] = end;
}

bool KrFieldGetCompositionRange(KrField *, int32_t &r_start, int32_t &r_end) {
  if (!KrFieldComposing) return false;
  r_start = KrCompositionStart;
  r_end = KrCompositionStart + KrCompositionLength;
  return true;
}

void KrField::deleteComposition() {
  if (!KrFieldComposing) return;
  if (KrCompositionLength != 0 && m_paragraphs != nullptr) {
    int32_t start = KrCompositionStart, end = KrCompositionStart + KrCompositionLength;
    KrParagraph *paragraph = KrFieldIndexToParagraph(this, m_paragraphs, start, end);
    paragraph->deleteRange(start, std::min(end, paragraph->getLength()), kKrParagraphDeletePlain);
    m_text_changed = 1;
  }
  KrCompositionLength = KrCompositionCursor = 0;
}

void KrField::stopComposition(bool delete_composed, bool notify) {
  if (!KrFieldComposing) return;
  if (notify) {
    // The platform may end the composition itself while it cancels it.
    if (KrStack *stack = getStack()) KrModeUpdateImeComposition(stack, stack->getWindow(), false, 0, 0);
  }
  if (!KrFieldComposing) return;
  if (delete_composed) DropComposedText(*this);
  KrCompositionLength = KrCompositionCursor = 0;
  KrFieldComposing = false;
}

bool KrField::getCompositionCursorRect(KrRectangle &r_rectangle, int32_t index) {
  if (!KrFieldComposing || !isOpen() || m_paragraphs == nullptr) return false;
  KrParagraph *paragraph;
  int32_t offset;
  if (KrCompositionLength != 0) {
    if (index > KrCompositionLength) return false;
    offset = KrCompositionStart + (index < 0 ? KrCompositionCursor : index);
    int32_t end = offset;
    paragraph = KrFieldIndexToParagraph(this, m_paragraphs, offset, end);
  } else {
    paragraph = m_focused_paragraph;
    if (paragraph == nullptr) return false;
    offset = -1;
  }
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  KrRectangle32 caret;
  paragraph->getCursorRect(settings, caret, offset, m_fixed_height, true, 0);
  r_rectangle = {int16_t(caret.x + getTextLeft()), int16_t(caret.y + getTextTop() + paragraphTop(paragraph)),
                 uint16_t(std::max(caret.width, 0)), uint16_t(std::max(caret.height, 0))};
  return true;
}
