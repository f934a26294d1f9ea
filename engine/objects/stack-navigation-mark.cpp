// The mark command's condition form: each card in turn becomes the current
// one, without messages, while the condition is evaluated on it, and the
// card that was current before is current again afterwards.
#include <vector>

#include "engine/objects/object-classes.h"
#include "engine/script/exec-context.h"

void KrStack::markCardsWhere(KrExecContext &context, KrExpression *condition, bool mark) {
  KrCard *start = shownCard();
  if (condition == nullptr || m_cards == nullptr) return;
  // Handles, since the condition may run handlers that delete cards.
  KrObjectHandleOf<KrCard> previous(start);
  std::vector<KrObjectHandleOf<KrCard>> cards;
  KrCard *card = m_cards;
  do {
    cards.emplace_back(card);
    card = static_cast<KrCard *>(card->nextNode());
  } while (card != m_cards);

  KrErrorLock += 1;
  for (const KrObjectHandleOf<KrCard> &each : cards) {
    KrCard *current = each.getObject();
    if (current == nullptr || current->getParent() != this) continue;
    m_current_card.setObject(current);
    bool flag = false;
    if (context.evalExprAsBooleanText(condition, 0, flag) && flag) current->setMarked(mark);
    context.setStatus(kKrExecStatusNormal);
  }
  KrErrorLock -= 1;
  KrCard *restored = previous.getObject();
  m_current_card.setObject(restored != nullptr && restored->getParent() == this ? restored : m_cards);
}
