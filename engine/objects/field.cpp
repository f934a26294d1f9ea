// Fields: construction, copy and destruction, opening and closing with the
// switch of text between cards, the per-card data operations, and what
// the paragraphs lay out under.
#include "engine/objects/field.h"

#include <algorithm>

#include "engine/objects/card.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/scrollbar.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "foundation/string.h"

// Goes with m_found_index and m_found_length of the field it names; open and close reset both when
// they clear it.
KrObjectHandleOf<KrField> KrFoundField;
KrObjectHandleOf<KrField> KrClickField;
int16_t KrFieldClickX = 0;
int16_t KrFieldClickY = 0;
KrObjectHandleOf<KrField> KrCursorField;
bool KrCursorShown = false;
KrRectangle KrCursorRects[2] = {};

KrField::KrField() {
  setFlag(true, kKrObjectFlagTraversalOn);
  setFlag(true, kKrFieldFlagFixedLineHeight);
  m_left_margin = m_right_margin = m_top_margin = m_bottom_margin = kKrFieldNarrowMargin;
  // With nothing scrolled, the first paragraph sits exactly at the top margin.
  m_top_paragraph_y = m_focused_y = m_first_selected_y = m_top_margin;
  m_scrollbar_width = KrScrollbarWidth;
  // The label holds a retained string from the start, so the destructor can release it without a
  // test.
  m_label = KrValueRetain(kKrEmptyString);
}

// The initializer list takes over settings only. The text comes from cloning the per-card entries
// below, so paragraphs on show must have been stored in their entry before copying, as clone does.
KrField::KrField(const KrField &other)
    : KrControl(other),
      m_first_indent(other.m_first_indent),
      m_scrollbar_width(other.m_scrollbar_width),
      m_tab_stops(other.m_tab_stops),
      m_tab_aligns(other.m_tab_aligns),
      m_label(KrValueRetain(other.m_label)),
      m_text_direction(other.m_text_direction),
      m_cursor_movement(other.m_cursor_movement),
      m_keyboard_type(other.m_keyboard_type),
      m_return_key_type(other.m_return_key_type) {
  m_top_paragraph_y = m_focused_y = m_first_selected_y = m_top_margin;
  // A linked scrollbar belongs to another control: the copy has none.
  setExtraFlag(false, kKrFieldStateVScrollbarLinked | kKrFieldStateHScrollbarLinked | kKrControlStateFocused);
  // Read from the source, because the copy's own flags were cleared just above.
  const bool linked[] = {other.getExtraFlag(kKrFieldStateVScrollbarLinked),
                         other.getExtraFlag(kKrFieldStateHScrollbarLinked)};
  KrScrollbar *const sources[] = {other.m_v_scrollbar, other.m_h_scrollbar};
  for (int side = 0; side < 2; ++side) {
    if (sources[side] == nullptr || linked[side]) continue;
    auto *copy = new (std::nothrow) KrScrollbar(*sources[side]);
    // When memory runs out the copy simply goes without this scrollbar; a constructor has no
    // result to report it with.
    if (copy == nullptr) continue;
    // Brings the new scrollbar in line with the field in these three flags.
    for (uint32_t flag : {kKrObjectFlagThreeD, kKrObjectFlagOpaque, kKrObjectFlagDisabled})
      copy->setFlag(getFlag(flag), flag);
    adoptScrollbar(copy, side == 0);
  }
  if (const KrCardData *entry = other.m_card_data) {
    do {
      // An entry that can't be cloned is left out, and the others are still copied.
      if (KrCardData *copy = entry->clone(this)) copy->appendTo(m_card_data);
      entry = static_cast<const KrCardData *>(entry->nextNode());
    } while (entry != other.m_card_data);
  }
}

// Closing comes first because it hands the shown paragraphs back to their entry, and the entries
// are deleted next. An entry deleted earlier would leave close working on paragraphs already gone.
KrField::~KrField() {
  while (isOpen()) close();
  while (m_card_data != nullptr) delete m_card_data->removeFrom(m_card_data);
  for (auto [scrollbar, linked] : {std::pair{&m_v_scrollbar, kKrFieldStateVScrollbarLinked},
                                   std::pair{&m_h_scrollbar, kKrFieldStateHScrollbarLinked}}) {
    KrScrollbar *held = *scrollbar;
    *scrollbar = nullptr;
    if (held == nullptr) continue;
    // A linked scrollbar belongs to another control and only loses its owner; the field's own is
    // deleted. The slot is already null by now, so nothing can reach the scrollbar through this
    // field meanwhile.
    if (getExtraFlag(linked))
      held->setOwner(nullptr);
    else
      delete held;
  }
  KrValueRelease(m_label);
}

// The field owns the scrollbar from here on and deletes it in its destructor. One already in the
// slot is deleted first.
void KrField::adoptScrollbar(KrScrollbar *scrollbar, bool vertical) {
  KrScrollbar *&slot = vertical ? m_v_scrollbar : m_h_scrollbar;
  delete slot;
  slot = scrollbar;
  scrollbar->setParent(this);
  scrollbar->setOwner(this);
  scrollbar->setMessagesAllowed(false);
  scrollbar->setEmbedded(true);
}

// Only forgets the control and deletes nothing. The flag has to go with the pointer: left set, it
// would make the destructor take a later scrollbar of the field's own for a linked one and not
// delete it.
void KrField::unlinkControl(KrControl *control) {
  if (control == m_h_scrollbar) {
    setExtraFlag(false, kKrFieldStateHScrollbarLinked);
    m_h_scrollbar = nullptr;
  }
  if (control == m_v_scrollbar) {
    setExtraFlag(false, kKrFieldStateVScrollbarLinked);
    m_v_scrollbar = nullptr;
  }
}

void KrField::setTabStops(std::vector<uint16_t> stops) {
  m_tab_stops = std::move(stops);
  // The flag follows the list, so an empty list also clears it.
  setFlag(!m_tab_stops.empty(), kKrFieldFlagHasTabStops);
}

bool KrField::visitChildren(uint32_t options, uint32_t part, KrObjectVisitor *visitor) {
  // The walk below reads the entries, so the one on show must hold the current paragraphs first.
  storeShownParagraphs();
  const bool shared = getFlag(kKrFieldFlagSharedText);
  bool answer = true;
  if (KrCardData *entry = m_card_data) {
    do {
      const uint32_t id = entry->getId();
      // Shared text is visited through entry 0 whatever part says. Otherwise part 0 takes in the
      // entries of all cards, and part 7 only that of card 7.
      if (shared ? id == 0 : part == 0 || id == part) {
        KrParagraph *first = entry->getParagraphs();
        KrParagraph *paragraph = first;
        if (paragraph != nullptr) {
          do {
            answer = paragraph->visit(options, visitor);
            paragraph = paragraph->next();
          } while (answer && paragraph != first);
        }
      }
      entry = static_cast<KrCardData *>(entry->nextNode());
    } while (entry != m_card_data);
  }
  return answer;
}

// ---- The per-card data.

uint32_t KrField::currentCardId() {
  if (getFlag(kKrFieldFlagSharedText)) return 0;
  KrCard *card = findCardById(0);
  // Without a card the answer is 0, the id that shared text is filed under.
  return card != nullptr ? card->getId() : 0;
}

// Relies on the head of the ring being the entry on show. Code that changes the head must store
// first or have m_paragraphs null, or one card's text would land in another's entry.
void KrField::storeShownParagraphs() {
  if (m_paragraphs != nullptr && m_card_data != nullptr) m_card_data->setParagraphs(m_paragraphs);
}

// The ring is passed by reference because appending to an empty one sets its head. A new entry
// goes to the end, so the entry on show stays in front. Null means not found, or no memory when
// create is set.
KrCardData *KrField::findCardData(KrCardData *&x_ring, uint32_t card_id, bool create) {
  if (getFlag(kKrFieldFlagSharedText)) card_id = 0;
  if (KrCardData *entry = x_ring) {
    do {
      if (entry->getId() == card_id) return entry;
      entry = static_cast<KrCardData *>(entry->nextNode());
    } while (entry != x_ring);
  }
  if (!create) return nullptr;
  auto *entry = new (std::nothrow) KrCardData(card_id);
  if (entry == nullptr) return nullptr;
  entry->setOwnerId(getId());
  entry->appendTo(x_ring);
  return entry;
}

KrParagraph *KrField::getParagraphsForCard(uint32_t card_id) {
  if (getFlag(kKrFieldFlagSharedText)) card_id = 0;
  if (card_id == 0) {
    // The paragraphs on show are answered directly, without going through their entry, which may
    // lag behind them.
    if (isOpen() && m_paragraphs != nullptr) return m_paragraphs;
    card_id = currentCardId();
  }
  // Asking for a card that has no entry yet creates one, so even reading can lengthen the ring.
  KrCardData *entry = findCardData(m_card_data, card_id, true);
  return entry != nullptr ? entry->getParagraphs() : nullptr;
}

KrCardData *KrField::getCardData(uint32_t card_id, bool create) {
  storeShownParagraphs();
  KrCardData *entry = findCardData(m_card_data, card_id, create);
  // Kept current because setCardData picks entries out of a card's ring by this id.
  if (entry != nullptr) entry->setOwnerId(getId());
  return entry;
}

// The card hands over a ring of everyone's entries; this field takes a
// copy of its own entry for the card. Only the card the field shows
// changes what it shows, so an entry for another card joins the ring
// behind the shown one.
void KrField::setCardData(KrCardData *ring, uint32_t card_id) {
  const KrCardData *given = nullptr;
  if (const KrCardData *entry = ring) {
    do {
      if (entry->getOwnerId() == getId() && entry->getId() == card_id) given = entry;
      entry = static_cast<const KrCardData *>(entry->nextNode());
    } while (given == nullptr && entry != ring);
  }
  if (given == nullptr) return;
  const bool shared = getFlag(kKrFieldFlagSharedText);
  // A shared text stays whatever a card hands over for every card.
  if (shared && card_id == 0) return;
  // The entry given stays in the card's ring; this field keeps and changes only the clone.
  KrCardData *copy = given->clone(this);
  if (copy == nullptr) return;
  copy->setId(shared ? 0 : card_id);
  copy->setOwnerId(getId());
  storeShownParagraphs();
  // Decided while the old entry is still at the head, as it is removed below.
  const bool shown = isOpen() && m_card_data != nullptr && m_card_data->getId() == copy->getId();
  if (shown) {
    // The paragraphs are closed and the pointers dropped before the old entry is deleted, since
    // that entry holds them.
    closeParagraphs(m_paragraphs);
    m_paragraphs = nullptr;
    m_focused_paragraph = m_top_paragraph = nullptr;
  }
  if (KrCardData *old = findCardData(m_card_data, copy->getId(), false)) delete old->removeFrom(m_card_data);
  if (!shown) {
    copy->appendTo(m_card_data);
    return;
  }
  // Has to go in front, because storeShownParagraphs writes to the head.
  copy->insertAsFirst(m_card_data);
  m_paragraphs = copy->getParagraphs();
  relinkParagraphs();
  recomputeLayout(true);
  layerRedrawAll();
}

void KrField::removeUnusedCardData() {
  if (m_card_data == nullptr) return;
  storeShownParagraphs();
  const bool shared = getFlag(kKrFieldFlagSharedText);
  // A field in a group is placed on cards through its outermost group.
  KrObject *placed = this;
  while (placed->getParent() != nullptr && placed->getParent()->getType() == kKrObjectTypeGroup)
    placed = placed->getParent();
  KrStack *stack = getStack();
  // Collected first and deleted afterwards: deleting during the walk could remove the entry the
  // loop steps from or the head it ends at.
  std::vector<KrCardData *> unused;
  KrCardData *entry = m_card_data;
  do {
    const uint32_t id = entry->getId();
    KrCard *card = shared || stack == nullptr || id == 0 ? nullptr : stack->findCardById(id);
    // Entry 0 is kept in any case. Once the text is shared, entries for single cards are unused;
    // otherwise an entry goes when its card is not found or does not carry the control.
    if (id != 0 && (shared || card == nullptr || !card->hasControlId(placed->getId()))) unused.push_back(entry);
    entry = static_cast<KrCardData *>(entry->nextNode());
  } while (entry != m_card_data);
  for (KrCardData *gone : unused) {
    // The shown paragraphs stay with the field until it closes.
    if (gone == m_card_data && m_paragraphs != nullptr) continue;
    delete gone->removeFrom(m_card_data);
  }
}

// Keeps the head entry alone and files it under the stack's current card, or under 0 when there is
// none. Storing first matters, as the head must hold what is on show.
void KrField::collapseCardData(KrStack *stack) {
  if (m_card_data == nullptr) return;
  storeShownParagraphs();
  while (!m_card_data->isAlone()) delete m_card_data->nextNode()->removeFrom(m_card_data);
  if (KrParagraph *first = m_card_data->peekParagraphs()) {
    KrParagraph *paragraph = first;
    do {
      paragraph->setField(this);
      paragraph = paragraph->next();
    } while (paragraph != first);
  }
  if (!getFlag(kKrFieldFlagSharedText)) {
    KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
    m_card_data->setId(card != nullptr ? card->getId() : 0);
  }
  if (!isOpen()) return;
  resetSelectionState();
  recomputeLayout(true);
}

KrControl *KrField::clone(bool attach, uint32_t placement, bool invisible) {
  // The copy is made from the entries, so text not yet stored would be missing from it.
  storeShownParagraphs();
  auto *copy = new (std::nothrow) KrField(*this);
  if (copy != nullptr && attach) copy->attach(placement, invisible);
  return copy;
}

// ---- Opening and closing.

void KrField::saveScroll(uint32_t card_id, int32_t scroll) {
  for (SavedScroll &saved : m_saved_scrolls) {
    if (saved.card_id == card_id) {
      saved.scroll = scroll;
      return;
    }
  }
  // A scroll of 0 needs no new record, since opening a card without one starts at 0 anyway. A
  // record that exists is overwritten even with 0, or the old position would come back.
  if (scroll != 0) m_saved_scrolls.push_back({card_id, scroll});
}

// r_scroll is left unset when the card has no record, so it may be read only after true.
bool KrField::findSavedScroll(uint32_t card_id, int32_t &r_scroll) const {
  for (const SavedScroll &saved : m_saved_scrolls) {
    if (saved.card_id == card_id) {
      r_scroll = saved.scroll;
      return true;
    }
  }
  return false;
}

void KrField::closeParagraphs(KrParagraph *ring) {
  if (KrParagraph *paragraph = ring) {
    do {
      paragraph->close();
      paragraph = paragraph->next();
    } while (paragraph != ring);
  }
}

// m_paragraphs must be set before the call. Focus, selection and scroll are dropped, as they
// referred to the former ring; open puts a saved scroll back afterwards.
void KrField::relinkParagraphs() {
  if (KrParagraph *paragraph = m_paragraphs) {
    do {
      paragraph->setField(this);
      paragraph->open(getFont());
      paragraph = paragraph->next();
    } while (paragraph != m_paragraphs);
  }
  m_focused_paragraph = nullptr;
  resetSelectionState();
}

uint32_t KrField::open() {
  // Remembered across the base open and set again, so the flag survives whatever that does to it.
  const bool kept = getExtraFlag(kKrFieldStateKeptOnOpen);
  KrControl::open();
  if (kept) setExtraFlag(true, kKrFieldStateKeptOnOpen);
  if (m_v_scrollbar != nullptr && !getExtraFlag(kKrFieldStateVScrollbarLinked)) m_v_scrollbar->open();
  if (m_h_scrollbar != nullptr && !getExtraFlag(kKrFieldStateHScrollbarLinked)) m_h_scrollbar->open();
  if (getOpenCount() > 1) {
    // Shown again, perhaps for another card: the shown text is handed back
    // at the next close.
    storeShownParagraphs();
    m_previous_paragraphs = m_paragraphs;
    // The entry is kept as well as the paragraphs, because another entry may move to the head
    // below and the old text must still find its own.
    m_previous_card_data = m_card_data;
    if (hasVScrollbar() && m_previous_card_data != nullptr) saveScroll(m_previous_card_data->getId(), m_v_scroll);
    if (KrFoundField.getObject() == this) {
      m_found_index = m_found_length = 0;
      KrFoundField.clear();
    }
  } else {
    m_previous_paragraphs = nullptr;
    layoutScrollbars();
  }
  // Null while the head changes, so that a store in between can't write the old card's text into
  // the new entry.
  m_paragraphs = nullptr;
  const uint32_t card_id = currentCardId();
  KrCardData *entry = findCardData(m_card_data, card_id, true);
  if (entry == nullptr) return getOpenCount();
  entry->moveToFront(m_card_data);
  m_paragraphs = entry->getParagraphs();
  // The same text is shown again, as with shared text: it is already open and laid out. Forgetting
  // the previous ring keeps the next close from closing paragraphs still on show.
  if (m_paragraphs != nullptr && m_paragraphs == m_previous_paragraphs) {
    m_previous_paragraphs = nullptr;
    return getOpenCount();
  }
  relinkParagraphs();
  recomputeLayout(false);
  int32_t saved;
  // Comes after relinkParagraphs, which sets the scroll to 0. With a top margin of 4 and a saved
  // scroll of 100, the first paragraph lands at -96.
  if (hasVScrollbar() && findSavedScroll(card_id, saved)) {
    m_v_scroll = saved;
    m_focused_y = m_top_paragraph_y = m_top_margin - m_v_scroll;
    setScrollbars();
  }
  return getOpenCount();
}

uint32_t KrField::close() {
  const uint32_t count = KrControl::close();
  if (m_previous_paragraphs != nullptr) KrTheUndoList.removeObject(this);
  // Still open after the base close means the end of a switch between cards: only the previous
  // paragraphs are closed, and they go to the entry remembered with them, not to the head.
  if (isOpen()) {
    if (m_previous_paragraphs != nullptr) {
      closeParagraphs(m_previous_paragraphs);
      if (m_previous_card_data != nullptr) m_previous_card_data->setParagraphs(m_previous_paragraphs);
      m_previous_paragraphs = nullptr;
    }
  } else {
    if (KrClickField.getObject() == this) KrClickField.clear();
    if (KrActiveField.get() == this) KrActiveField.clear();
    if (KrFoundField.getObject() == this) {
      m_found_index = m_found_length = 0;
      KrFoundField.clear();
    }
    if (m_paragraphs != nullptr) {
      closeParagraphs(m_paragraphs);
      // Must precede setting m_paragraphs to null, which would turn the store into a no-op.
      storeShownParagraphs();
      if (hasVScrollbar() && m_card_data != nullptr) saveScroll(m_card_data->getId(), m_v_scroll);
      m_paragraphs = nullptr;
    }
    m_focused_paragraph = m_top_paragraph = nullptr;
    m_first_selected = m_last_selected = nullptr;
  }
  for (KrScrollbar *scrollbar : {m_v_scrollbar, m_h_scrollbar}) {
    // open raises the field's own scrollbars once per call, so after the base close they stand one
    // ahead and are closed once. One adopted while the field was open has a lower count and is
    // left alone.
    if (scrollbar != nullptr && scrollbar->getOpenCount() > getOpenCount()) scrollbar->close();
  }
  return count;
}

// ---- What the paragraphs lay out under, and the view reset.

void KrField::getParagraphSettings(KrParagraphFieldSettings &r_settings) const {
  r_settings = {};
  // Moves the alignment bits, which start at bit 9, down to a small number: 2 << 9, or 1024, comes
  // out as 2.
  r_settings.text_align = (getFlags() & kKrObjectFlagTextAlign) >> 9;
  r_settings.v_grid = getFlag(kKrFieldFlagVGrid);
  r_settings.h_grid = getFlag(kKrFieldFlagHGrid);
  r_settings.dont_wrap = getFlag(kKrFieldFlagDontWrap);
  r_settings.fixed_line_height = getFlag(kKrFieldFlagFixedLineHeight);
  r_settings.visual_cursor = usesVisualCursorMovement();
  r_settings.first_indent = m_first_indent;
  r_settings.left_margin = m_left_margin;
  r_settings.first_paragraph = m_paragraphs;
  r_settings.text_direction = m_text_direction;
  r_settings.content_width = getWrapWidth();
  r_settings.space_width = getSpaceWidth();
  // Points into the field's own vector, so the settings are valid only until the tab stops change;
  // they are filled afresh for each use.
  r_settings.tab_stops = m_tab_stops.data();
  r_settings.tab_stop_count = uint16_t(m_tab_stops.size());
  r_settings.tab_alignments = m_tab_aligns.data();
  r_settings.tab_align_count = uint16_t(m_tab_aligns.size());
}

// m_paragraphs has to be current, as the first paragraph becomes the top one. The focused
// paragraph is not touched: relinkParagraphs clears it itself, while collapseCardData keeps it.
void KrField::resetSelectionState() {
  m_h_scroll = m_v_scroll = 0;
  m_top_paragraph = m_paragraphs;
  m_top_paragraph_y = m_focused_y = m_first_selected_y = m_top_margin;
  m_first_selected = m_last_selected = nullptr;
}
