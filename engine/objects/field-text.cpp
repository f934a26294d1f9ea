// A field's text selection, and the edits of its text that the object
// operations make through its text property: the field keeps no text model
// of its own yet, so its text is what the property holds.
#include "engine/objects/field.h"

#include "engine/runtime/interface.h"
#include "engine/script/exec-context.h"
#include "engine/script/keyword-table.h"
#include "foundation/string.h"

void KrField::setSelection(uint32_t start, uint32_t finish) {
  m_selection_start = start < finish ? start : finish;
  m_selection_finish = start < finish ? finish : start;
  KrActiveField.set(this);
}

bool KrField::countCharacters(KrExecContext &context, uint32_t part, uint32_t &r_count) {
  KrAutoValue<__KrString> text;
  if (!getStringProp(context, part, kKrPropertyText, false, text.out())) return false;
  r_count = KrStringGetLength(text.get());
  return true;
}

bool KrField::replaceRange(KrExecContext &context, uint32_t part, uint32_t start, uint32_t finish,
                           __KrString *replacement) {
  KrAutoValue<__KrString> text, edited;
  if (!getStringProp(context, part, kKrPropertyText, false, text.out())) return false;
  const uint32_t length = KrStringGetLength(text.get());
  if (start > length) start = length;
  if (finish > length) finish = length;
  if (finish < start) finish = start;
  if (!KrStringMutableCopy(text.get(), edited.out()) ||
      !KrStringReplace(edited.get(), {start, finish - start}, replacement)) {
    return context.dropErrorAndFail();
  }
  return setStringProp(context, part, kKrPropertyText, false, edited.get());
}

bool KrField::deleteSelection(KrExecContext &context) {
  if (m_selection_finish <= m_selection_start) return true;
  if (!replaceRange(context, 0, m_selection_start, m_selection_finish, kKrEmptyString)) return false;
  m_selection_finish = m_selection_start;
  return true;
}
