// The disabled and hilite states of objects, and of menu items, which are
// marks written into the lines of a menu button's text: "(" before a
// disabled item, and the letter after the item's mark, "n" or "u" when it
// is not hilited and "c" or "r" when it is.
#include "engine/exec/interface-objects.h"
#include "engine/objects/object.h"
#include "engine/script/exec-context.h"
#include "engine/script/keyword-table.h"
#include "foundation/string.h"

namespace {

void SetState(KrExecContext &context, const KrObjectPartRef &reference, uint32_t property, bool value) {
  if (KrObject *object = reference.getObject())
    object->setBoolProp(context, reference.getPart(), property, false, value);
}

// The change an operation makes at the item's letter: each pair is a
// letter and what it becomes.
struct LetterSwap {
  char16_t from[2];
  char16_t to[2];
};
constexpr LetterSwap kHilite = {{u'n', u'u'}, {u'c', u'r'}};
constexpr LetterSwap kUnhilite = {{u'c', u'r'}, {u'n', u'u'}};

enum class ItemEdit { kDisable, kEnable, kSwapLetter };

// The edit of the item's line that begins at the offset, or false when it
// changes nothing. A disable at the very end of the text adds the mark to
// the empty last item.
bool EditItem(__KrString *text, uint32_t item, ItemEdit edit, const LetterSwap *swap, bool &r_changed) {
  r_changed = false;
  const uint32_t length = KrStringGetLength(text);
  if (item > length) return true;
  const bool marked = item < length && KrStringGetCharAtIndex(text, item) == u'(';
  switch (edit) {
    case ItemEdit::kDisable:
      if (marked) return true;
      r_changed = true;
      return KrStringInsertChar(text, item, u'(');
    case ItemEdit::kEnable:
      if (!marked) return true;
      r_changed = true;
      return KrStringRemove(text, KrRange{item, 1});
    case ItemEdit::kSwapLetter:
      break;
  }
  // The letter is the item's second character, its third after a "(";
  // the characters before it must belong to the item's line.
  const uint32_t letter = item + (marked ? 2 : 1);
  if (letter >= length) return true;
  for (uint32_t index = item; index <= letter; ++index) {
    if (KrStringGetCharAtIndex(text, index) == u'\n') return true;
  }
  const char16_t found = KrStringGetCharAtIndex(text, letter);
  for (int which = 0; which < 2; ++which) {
    if (found != swap->from[which]) continue;
    r_changed = true;
    const char16_t replacement[1] = {swap->to[which]};
    KrAutoValue<__KrString> unit;
    return KrStringCreateWithChars(replacement, 1, unit.out()) &&
           KrStringReplace(text, KrRange{letter, 1}, unit.get());
  }
  return true;
}

// Reads the text of the referenced part, edits it and sets it back when it
// changed.
void EditMenuItem(KrExecContext &context, const KrObjectRangeRef &item, ItemEdit edit,
                  const LetterSwap *swap = nullptr) {
  KrObject *button = item.object.getObject();
  if (button == nullptr) return;
  KrAutoValue<__KrString> text;
  if (!button->getStringProp(context, item.part, kKrPropertyText, false, text.out())) return;
  KrAutoValue<__KrString> edited;
  bool changed = false;
  if (!KrStringMutableCopy(text.get(), edited.out()) || !EditItem(edited.get(), item.start, edit, swap, changed)) {
    context.dropErrorAndFail();
    return;
  }
  if (changed) button->setStringProp(context, item.part, kKrPropertyText, false, edited.get());
}

}  // namespace

void KrInterfaceExecDisableObject(KrExecContext &context, const KrObjectPartRef &object) {
  SetState(context, object, kKrPropertyDisabled, true);
}

void KrInterfaceExecEnableObject(KrExecContext &context, const KrObjectPartRef &object) {
  SetState(context, object, kKrPropertyDisabled, false);
}

void KrInterfaceExecHiliteObject(KrExecContext &context, const KrObjectPartRef &object) {
  SetState(context, object, kKrPropertyHighlight, true);
}

void KrInterfaceExecUnhiliteObject(KrExecContext &context, const KrObjectPartRef &object) {
  SetState(context, object, kKrPropertyHighlight, false);
}

void KrInterfaceExecDisableMenuItem(KrExecContext &context, const KrObjectRangeRef &item) {
  EditMenuItem(context, item, ItemEdit::kDisable);
}

void KrInterfaceExecEnableMenuItem(KrExecContext &context, const KrObjectRangeRef &item) {
  EditMenuItem(context, item, ItemEdit::kEnable);
}

void KrInterfaceExecHiliteMenuItem(KrExecContext &context, const KrObjectRangeRef &item) {
  EditMenuItem(context, item, ItemEdit::kSwapLetter, &kHilite);
}

void KrInterfaceExecUnhiliteMenuItem(KrExecContext &context, const KrObjectRangeRef &item) {
  EditMenuItem(context, item, ItemEdit::kSwapLetter, &kUnhilite);
}
