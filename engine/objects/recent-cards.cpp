// The recent and the pushed cards. Entries hold weak handles, so a card
// deleted behind the list's back leaves a dead entry that the next trim,
// listing or removal drops; deleting a card or a stack removes its entries
// at once.
#include "engine/objects/recent-cards.h"

#include <new>

#include "engine/objects/object-classes.h"
#include "engine/runtime/engine-globals.h"
#include "foundation/list.h"

KrRecentCardList KrRecentCards;
KrRecentCardList KrPushedCards;

class KrRecentCardList::Entry : public KrListNode {
 public:
  explicit Entry(KrCard *card) : m_card(card) {}
  KrCard *getCard() const { return m_card.getObject(); }
  Entry *next() const { return static_cast<Entry *>(nextNode()); }
  Entry *previous() const { return static_cast<Entry *>(previousNode()); }

 private:
  KrObjectHandleOf<KrCard> m_card;
};

void KrRecentCardList::clear() {
  while (m_position != nullptr) unlink(m_position, true);
  m_count = 0;
}

// A new entry in front of the position becomes the position; null when
// memory runs out, which only costs the visit.
KrRecentCardList::Entry *KrRecentCardList::link(KrCard *card) {
  auto *entry = new (std::nothrow) Entry(card);
  if (entry == nullptr) return nullptr;
  if (m_position != nullptr) entry->insertBefore(m_position);
  m_position = entry;
  return entry;
}

// The anchor and the position move on to the next entry when theirs goes.
// The count never drops below 0: the pushed cards are not counted, yet their
// entries are removed with the card like the recent ones.
void KrRecentCardList::unlink(Entry *entry, bool counted) {
  Entry *next = entry->isAlone() ? nullptr : entry->next();
  if (entry == m_anchor) m_anchor = next;
  if (entry == m_position) m_position = next;
  if (counted && m_count != 0) m_count -= 1;
  delete entry;
}

// Visits every entry once, whatever the removals do to the ring.
template <typename Drop>
void KrRecentCardList::removeWhere(Drop drop) {
  if (m_position == nullptr) return;
  uint32_t remaining = 0;
  Entry *entry = m_position;
  do {
    remaining += 1;
    entry = entry->next();
  } while (entry != m_position);
  while (remaining-- != 0) {
    Entry *next = entry->next();
    KrCard *card = entry->getCard();
    if (card == nullptr || drop(card)) unlink(entry, true);
    entry = next;
  }
}

void KrRecentCardList::trim() {
  removeWhere([](KrCard *) { return false; });
  // The oldest entry is the one before the position.
  while (m_count > kLimit && m_position != nullptr) unlink(m_position->previous(), true);
}

// The list is trimmed before the visit, so it holds at most one entry more
// than the limit; listing trims that one away.
void KrRecentCardList::add(KrCard *card) {
  trim();
  if (card == nullptr || (m_position != nullptr && m_position->getCard() == card) || KrLockRecent != 0) return;
  const bool was_empty = m_position == nullptr;
  Entry *entry = link(card);
  if (entry == nullptr) return;
  if (was_empty) m_anchor = entry;
  m_count += 1;
}

void KrRecentCardList::removeCard(KrCard *card) {
  removeWhere([card](KrCard *each) { return each == card; });
}

void KrRecentCardList::removeStack(KrStack *stack) {
  removeWhere([stack](KrCard *each) { return each->getParent() == stack; });
}

bool KrRecentCardList::getList(KrExecContext &, KrStack *stack, uint32_t name_kind, __KrString *&r_text) {
  trim();
  KrAutoValue<__KrList> list;
  if (!KrListCreateMutable('\n', list.out())) return false;
  if (Entry *entry = m_position) {
    do {
      KrCard *card = entry->getCard();
      if (stack == nullptr || card->getParent() == stack) {
        KrAutoValue<__KrString> name;
        if (!card->formatName(name_kind, 0, name.out()) || !KrListAppend(list.get(), name.get())) return false;
      }
      entry = entry->next();
    } while (entry != m_position);
  }
  return KrListCopyAsString(list.get(), r_text);
}

KrRecentCardList::Entry *KrRecentCardList::step(int32_t steps) const {
  Entry *entry = m_position;
  if (entry == nullptr) return nullptr;
  for (; steps < 0; ++steps) entry = entry->next();
  for (; steps > 0; --steps) entry = entry->previous();
  return entry;
}

KrCard *KrRecentCardList::peek(int32_t steps) const {
  Entry *entry = step(steps);
  return entry != nullptr ? entry->getCard() : nullptr;
}

void KrRecentCardList::goRelative(int32_t steps) {
  if (m_position == nullptr) return;
  m_position = step(steps);
  goToPosition();
}

void KrRecentCardList::goToEnd(bool to_anchor) {
  if (m_position == nullptr || m_anchor == nullptr) return;
  m_position = to_anchor ? m_anchor : m_anchor->next();
  goToPosition();
}

// The position's stack shows its card in its own mode and becomes the
// default stack. Going there is no new visit. A stack imported from
// HyperCard that is the default stack closes first, as HyperCard shows one
// stack at a time.
void KrRecentCardList::goToPosition() {
  KrCard *card = m_position->getCard();
  if (card == nullptr || card->getParent() == nullptr || card->getParent()->getType() != kKrObjectTypeStack) return;
  KrObjectHandleOf<KrCard> held_card(card);
  KrObjectHandleOf<KrStack> stack(static_cast<KrStack *>(card->getParent()));
  KrStack *current = KrDefaultStack.getObject();
  if (current != nullptr && current != stack.getObject() && current->isHCStack()) current->close();
  if (!stack.isValid() || !held_card.isValid()) return;
  stack->setCard(card, false, false);
  if (!stack.isValid()) return;
  stack->openWindow(stack->getRectangle(), kKrStackModeOwn, nullptr, 0, 0);
  if (stack.isValid()) KrDefaultStack.setObject(stack.getObject());
}

void KrRecentCardList::push(KrCard *card) {
  if (card != nullptr) link(card);
}

// Entries whose card is gone are passed over: pop answers a card to go to.
KrCard *KrRecentCardList::pop() {
  while (m_position != nullptr) {
    KrCard *card = m_position->getCard();
    unlink(m_position, false);
    if (card != nullptr) return card;
  }
  KrStack *home = KrTheDispatcher != nullptr ? KrTheDispatcher->getStacks() : nullptr;
  return home != nullptr ? home->getCurrentCard() : nullptr;
}
