// The commands over the default stack's cards: find, the forms of mark and
// unmark, and sort cards. The walks over the cards are the stack's own;
// these settle what a missing stack or an empty text means.
#include "engine/exec/interface-general-commands.h"
#include "engine/objects/object-classes.h"
#include "engine/script/exec-context.h"

namespace {

// Drops the highlight of an earlier find. With no found field set, nothing happens.
void ClearFoundText() {
  if (KrField *field = KrFoundField.getObject()) field->clearFound();
}

void SetMark(KrExecContext &context, KrCard *card, bool mark) {
  if (card != nullptr) card->setMark(context, mark);
}

// Gives each card of the default stack the same mark. With no default stack, or one that has no
// cards, nothing changes and no error is raised.
void SetAllMarks(KrExecContext &context, bool mark) {
  KrStack *stack = KrDefaultStack.getObject();
  KrCard *first = stack != nullptr ? stack->getCards() : nullptr;
  if (first == nullptr) return;
  KrCard *card = first;
  // The cards form a ring, so the walk ends when it is back at the first card, not at a null. The
  // test comes after the step because the walk starts on the card that also ends it; a single card
  // that links to itself is marked once.
  do {
    card->setMark(context, mark);
    card = static_cast<KrCard *>(card->nextNode());
  } while (card != first);
}

void MarkWhere(KrExecContext &context, KrExpression *condition, bool mark) {
  if (KrStack *stack = KrDefaultStack.getObject()) stack->markCardsWhere(context, condition, mark);
}

void MarkByFinding(KrExecContext &context, uint32_t mode, __KrString *text, KrChunk *field, bool mark) {
  if (KrStack *stack = KrDefaultStack.getObject()) stack->markCardsByFind(context, mode, text, field, mark);
}

}  // namespace

// An empty text or a missing default stack counts as a failed search, not as an error: the
// previous match is cleared first, so that it does not stay shown beside the result "not found".
// Otherwise the stack's own search takes over.
void KrInterfaceExecFind(KrExecContext &context, uint32_t mode, __KrString *text, KrChunk *field) {
  KrStack *stack = KrDefaultStack.getObject();
  if (KrStringIsEmpty(text) || stack == nullptr) {
    ClearFoundText();
    context.setTheResultToCString("not found");
    return;
  }
  stack->findText(context, mode, text, field);
}

// A null card is ignored here and in the unmark form.
void KrInterfaceExecMarkCard(KrExecContext &context, KrCard *card) { SetMark(context, card, true); }
void KrInterfaceExecUnmarkCard(KrExecContext &context, KrCard *card) { SetMark(context, card, false); }
void KrInterfaceExecMarkAllCards(KrExecContext &context) { SetAllMarks(context, true); }
void KrInterfaceExecUnmarkAllCards(KrExecContext &context) { SetAllMarks(context, false); }

void KrInterfaceExecMarkCardsWhere(KrExecContext &context, KrExpression *condition) {
  MarkWhere(context, condition, true);
}
void KrInterfaceExecUnmarkCardsWhere(KrExecContext &context, KrExpression *condition) {
  MarkWhere(context, condition, false);
}

void KrInterfaceExecMarkCardsByFinding(KrExecContext &context, uint32_t mode, __KrString *text, KrChunk *field) {
  MarkByFinding(context, mode, text, field, true);
}
void KrInterfaceExecUnmarkCardsByFinding(KrExecContext &context, uint32_t mode, __KrString *text, KrChunk *field) {
  MarkByFinding(context, mode, text, field, false);
}

