// The selection: objects chosen with the pointer tool, the text selection
// of a field, and the chosen item of a menu button.
#include "engine/exec/interface-objects-private.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/selected-objects.h"
#include "engine/runtime/interface.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "foundation/string.h"

namespace {

// Open objects and the templates (which have no id) can be selected.
bool IsSelectable(KrObject *object) { return object->isOpen() || object->getId() == 0; }

// Null means either no object or one of another kind, so callers need a single test before using
// the field.
KrField *AsField(KrObject *object) {
  return object != nullptr && object->getType() == kKrObjectTypeField ? static_cast<KrField *>(object) : nullptr;
}

KrButton *AsButton(KrObject *object) {
  return object != nullptr && object->getType() == kKrObjectTypeButton ? static_cast<KrButton *>(object) : nullptr;
}

// All selecting of field text in this section ends here, so the check for selectable objects is
// made once. The field must not be null. The casts keep kWholeObject, 0x7fffffff, intact, since it
// is the largest int32_t.
void SelectFieldRange(KrExecContext &context, KrField *field, uint32_t start, uint32_t finish) {
  if (!IsSelectable(field)) {
    context.throwError(kKrExecErrorSelectObject);
    return;
  }
  field->setSelection(int32_t(start), int32_t(finish), true, false);
}

}  // namespace

void KrInterfaceExecSelectEmpty(KrExecContext &) {
  KrTheSelection.clear(true);
  KrField *field = AsField(KrActiveField.get());
  if (field == nullptr) return;
  // The handle is taken before unselecting, so that a field deleted meanwhile is not asked for its
  // card.
  KrObjectHandle held(field);
  field->unselect(true, true);
  if (!held.isValid()) return;
  if (KrCard *card = field->findCardById(0)) card->focusOut();
}

void KrInterfaceExecSelectObjects(KrExecContext &context, const KrObjectPartRef *objects, uint32_t count) {
  for (uint32_t index = 0; index < count; ++index) {
    KrObject *object = objects[index].getObject();
    if (object == nullptr) continue;
    if (!IsSelectable(object)) {
      // The error is recorded but the loop goes on, so selectable objects later in the list are
      // still added.
      context.throwError(kKrExecErrorSelectObject);
      continue;
    }
    if (index == 0) KrTheSelection.clear(false);
    KrTheSelection.add(object, true);
  }
}

void KrInterfaceExecSelectAllTextOfField(KrExecContext &context, const KrObjectPartRef &reference) {
  KrField *field = AsField(reference.getObject());
  if (field == nullptr) return;
  uint32_t length;
  // When the count fails, length is not read and the selection stays as it was.
  if (field->countCharacters(context, reference.getPart(), length)) SelectFieldRange(context, field, 0, length);
}

void KrInterfaceExecSelectAllTextOfButton(KrExecContext &context, const KrObjectPartRef &reference) {
  KrButton *button = AsButton(reference.getObject());
  if (button == nullptr) return;
  KrAutoValue<__KrString> text;
  if (!button->getStringProp(context, reference.getPart(), kKrPropertyText, false, text.out())) return;
  // Choosing the first line stands for selecting the whole menu text. Empty text has no line to
  // choose, so the menu history is left alone.
  if (!KrStringIsEmpty(text.get())) button->setMenuHistory(1);
}

void KrInterfaceExecSelectTextOfField(KrExecContext &context, uint32_t preposition, const KrObjectRangeRef &range) {
  KrField *field = AsField(range.object.getObject());
  if (field == nullptr) return;
  // For a run from 3 to 7, "after" gives 7 to 7 and "before" gives 3 to 3, both empty; another
  // keyword gives 3 to 7.
  if (preposition == kKrPrepositionAfter)
    SelectFieldRange(context, field, range.finish, range.finish);
  else if (preposition == kKrPrepositionBefore)
    SelectFieldRange(context, field, range.start, range.start);
  else
    SelectFieldRange(context, field, range.start, range.finish);
}

void KrInterfaceExecSelectTextOfButton(KrExecContext &context, uint32_t, const KrObjectRangeRef &range) {
  KrButton *button = AsButton(range.object.getObject());
  if (button == nullptr) return;
  KrAutoValue<__KrString> text;
  if (!button->getStringProp(context, range.part, kKrPropertyText, false, text.out())) return;
  const uint32_t length = KrStringGetLength(text.get());
  uint32_t line = 1;
  for (uint32_t index = 0; index < range.start && index < length; ++index) {
    if (KrStringGetCharAtIndex(text.get(), index) == u'\n') line += 1;
  }
  button->setMenuHistory(line);
}
