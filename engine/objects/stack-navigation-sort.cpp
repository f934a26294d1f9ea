// The sort command over a stack's cards: each card in turn becomes the
// current one, without messages, while its key is evaluated; the ring is
// then linked again in the stably sorted order and the stack goes to its
// first card.
#include <vector>

#include "engine/objects/object-classes.h"
#include "engine/script/exec-context.h"
#include "engine/script/sort.h"
#include "foundation/data.h"
#include "foundation/number.h"

namespace {

// The key of an unmarked card in a sort of marked cards: last in ascending
// order, first in descending order.
__KrValue *UnmarkedKey(uint32_t sort_type) {
  if (sort_type == kKrSortTypeNumeric || sort_type == kKrSortTypeDateTime) {
    __KrNumber *number = nullptr;
    if (KrNumberCreateWithReal(1.7976931348623157e308, number)) return number;
    KrErrorReset();
  }
  if (sort_type == kKrSortTypeBinary) return KrValueRetain(kKrEmptyData);
  return KrValueRetain(kKrEmptyString);
}

}  // namespace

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
  uint32_t count = 0;
  KrErrorLock += 1;
  for (size_t index = 0; index < cards.size(); ++index) {
    KrCard *each = cards[index].getObject();
    if (each == nullptr || each->getParent() != this) continue;
    m_current_card.setObject(each);
    if (!marked_only || each->isMarked()) {
      context.computeSortKey(pairs.data(), count, sort_type, nullptr, key);
    } else {
      pairs[count].key = UnmarkedKey(sort_type);
      count += 1;
    }
    pairs[count - 1].item = reinterpret_cast<void *>(index);
  }
  KrErrorLock -= 1;
  m_current_card.setObject(cards.front().isValid() && start->getParent() == this ? start : m_cards);
  KrStringsSortItems(pairs.data(), count, descending, sort_type, context.getStringOptions());

  // Cards made while the keys were evaluated keep their place after the
  // sorted ones.
  KrCard *sorted = nullptr;
  for (uint32_t index = 0; index < count; ++index) {
    KrValueRelease(pairs[index].key);
    KrCard *each = cards[reinterpret_cast<size_t>(pairs[index].item)].getObject();
    if (each == nullptr || each->getParent() != this) continue;
    each->removeFrom(m_cards);
    each->appendTo(sorted);
  }
  if (sorted == nullptr) sorted = m_cards;
  else if (m_cards != nullptr) sorted->joinRing(m_cards);
  m_cards = sorted;

  if (m_cards != nullptr) setCard(m_cards, true, false);
  invalidateTitle();
  KrDefaultStack.setObject(previous_default.getObject());
  context.setStatus(kKrExecStatusNormal);
  return true;
}
