// The whole-field setters that reach into the field's own state: the lock
// of its text and its focusability, one text for all cards, its own
// scrollbars and their width, and its label.
#include "engine/objects/card-data.h"
#include "engine/objects/card.h"
#include "engine/objects/field-properties.h"
#include "engine/objects/scrollbar.h"
#include "engine/objects/stack.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/script/exec-errors.h"

void KrField::setLabel(__KrString *label) { KrValueAssign(m_label, label != nullptr ? label : kKrEmptyString); }

// A list field goes through even when the bit stays, and then counts its
// text as locked before, so that a list's lock is handed on to text input.
void KrField::setLockTextProp(KrExecContext &, uint32_t bit, bool value) {
  const bool was_locked = getFlag(kKrControlFlagLockText) || isListField();
  if (!changeFlag(value, bit) && !isListField()) return;
  giveBackTextCursor();
  const bool focused = getExtraFlag(kKrControlStateFocused);
  if (focused && !getFlag(kKrObjectFlagTraversalOn)) {
    unselect(true, false);
    if (KrCard *card = findCardById(0)) card->setKeyFocus(nullptr);
  }
  const bool locked = getFlag(kKrControlFlagLockText);
  if (locked != was_locked && getExtraFlag(kKrControlStateFocused))
    KrModeSetTextInputActive(getStack(), getId(), !locked);
  for (KrScrollbar *scrollbar : {m_v_scrollbar, m_h_scrollbar})
    if (scrollbar != nullptr) scrollbar->setFlag(false, kKrObjectFlagTraversalOn);
  KrFieldRelayout(this, KrFieldRelayoutTail::kInPlace);
}

// The shown text stays shown: it moves to the entry the new setting keeps
// the current card's text under, whose text goes to the entry that held it.
void KrField::setSharedTextProp(KrExecContext &context, bool value) {
  if (!changeFlag(value, kKrFieldFlagSharedText) || !isOpen() || m_paragraphs == nullptr) return;
  const int32_t h_scroll = m_h_scroll, v_scroll = m_v_scroll;
  KrCardData *found = findCardData(m_card_data, currentCardId(), true);
  if (found == nullptr) {
    changeFlag(!value, kKrFieldFlagSharedText);
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  if (found != m_card_data) {
    KrParagraph *ring = found->getParagraphs();
    if (ring == nullptr) {
      changeFlag(!value, kKrFieldFlagSharedText);
      context.dropErrorAndFail();
      return;
    }
    m_card_data->setParagraphs(found->takeParagraphs());
    m_card_data = found;
  }
  m_card_data->setParagraphs(m_paragraphs);
  KrFieldRelayout(this, KrFieldRelayoutTail::kKeepScroll, h_scroll, v_scroll);
}

bool KrField::setScrollbarFlagProp(KrExecContext &context, bool vertical, bool value) {
  const uint32_t flag = vertical ? kKrControlFlagVScrollbar : kKrControlFlagHScrollbar;
  if (!changeFlag(value, flag)) return true;
  const int32_t h_scroll = m_h_scroll, v_scroll = m_v_scroll;
  KrScrollbar *&slot = vertical ? m_v_scrollbar : m_h_scrollbar;
  KrControl *scrollbar = slot;
  KrExecStatus status;
  if (vertical)
    makeVScrollbar(status, scrollbar, m_scrollbar_width);
  else
    makeHScrollbar(status, scrollbar, m_scrollbar_width);
  slot = static_cast<KrScrollbar *>(scrollbar);
  if (status == kKrExecStatusError) {
    changeFlag(!value, flag);
    context.throwError(kKrExecErrorOutOfMemory);
    return false;
  }
  if (vertical)
    KrFieldRelayout(this, KrFieldRelayoutTail::kKeepScroll, h_scroll, v_scroll);
  else
    KrFieldRelayout(this, KrFieldRelayoutTail::kInPlace);
  return true;
}

// The bars take the new width first: laying them out would otherwise take
// the width back from a bar of one of the standard sizes.
void KrField::setScrollbarWidthProp(KrExecContext &, uint16_t width) {
  if (width == m_scrollbar_width) return;
  for (KrScrollbar *bar : {m_v_scrollbar, m_h_scrollbar}) {
    if (bar == nullptr) continue;
    KrRectangle rectangle = bar->getRectangle();
    (bar == m_v_scrollbar ? rectangle.width : rectangle.height) = width;
    bar->setRectangle(rectangle);
  }
  setScrollbarWidth(m_scrollbar_width, width);
  KrFieldRelayout(this, KrFieldRelayoutTail::kKeepScroll);
}
