// The sort command over a stack's cards: each card in turn becomes the
// current one, without messages, while its key is evaluated; the ring is
// then linked again in the stably sorted order and the stack goes to its
// first card. In a sort of marked cards the unmarked ones take no key: they
// keep their order after the sorted cards, or before them when descending,
// whatever the sort type (an empty text key would sort them first).
#include <vector>

#include "engine/objects/object-classes.h"
#include "engine/script/exec-context.h"
#include "engine/script/sort.h"

bool KrStack::sortCards(KrExecContext &context, bool descending, uint32_t sort_type, KrExpression *key,
                        bool marked_only) {
  KrCard *start = shownCard();
  if (key == nullptr || start == nullptr) return key != nullptr;
  KrObjectHandleOf<KrStack> previous_default(KrDefaultStack.getObject());
  KrDefaultStack.setObject(this);

  // Handles, since a key's evaluation may run handlers that delete cards;
  // each pair's item is its card's index here.
  std::vector<KrObjectHandleOf<KrCard>> cards;
  KrCard *card = start;
  do {
    cards.emplace_back(card);
    card = static_cast<KrCard *>(card->nextNode());
  } while (card != start);
  std::vector<KrSortPair> pairs(cards.size());
  std::vector<size_t> unmarked;
  uint32_t count = 0;
  KrErrorLock += 1;
  for (size_t index = 0; index < cards.size(); ++index) {
    KrCard *each = cards[index].getObject();
    if (each == nullptr || each->getParent() != this) continue;
    if (marked_only && !each->isMarked()) {
      unmarked.push_back(index);
      continue;
    }
    m_current_card.setObject(each);
    context.computeSortKey(pairs.data(), count, sort_type, nullptr, key);
    pairs[count - 1].item = reinterpret_cast<void *>(index);
  }
  KrErrorLock -= 1;
  m_current_card.setObject(cards.front().isValid() && start->getParent() == this ? start : m_cards);
  KrStringsSortItems(pairs.data(), count, descending, sort_type, context.getStringOptions());

  // Cards made while the keys were evaluated keep their place after the
  // sorted ones.
  KrCard *sorted = nullptr;
  auto take = [&](size_t index) {
    KrCard *each = cards[index].getObject();
    if (each == nullptr || each->getParent() != this) return;
    each->removeFrom(m_cards);
    each->appendTo(sorted);
  };
  if (descending)
    for (size_t index : unmarked) take(index);
  for (uint32_t index = 0; index < count; ++index) {
    KrValueRelease(pairs[index].key);
    take(reinterpret_cast<size_t>(pairs[index].item));
  }
  if (!descending)
    for (size_t index : unmarked) take(index);
  if (sorted == nullptr) sorted = m_cards;
  else if (m_cards != nullptr) sorted->joinRing(m_cards);
  m_cards = sorted;

  if (m_cards != nullptr) setCard(m_cards, true, false);
  invalidateTitle();
  KrDefaultStack.setObject(previous_default.getObject());
  context.setStatus(kKrExecStatusNormal);
  return true;
}
