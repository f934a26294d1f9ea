// Going from card to card, and the changes of the card ring: inserting,
// removing and moving cards, and the show command's walk.
//
// Going to a card runs in three stages, each of which ends quietly when a
// handler went to another card or closed the stack: the old card's closing
// messages (its groups from the top, "closeCard", the backgrounds the new
// card does not share), the switch with the new card's pre-opening messages
// (the new backgrounds, "preOpenCard", its groups), and, once the screen is
// unlocked and the visual effects have played, the opening messages in the
// same order. Messages stay locked while the switch is drawn.
#include <new>

#include "engine/objects/object-classes.h"
#include "engine/objects/recent-cards.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/runtime/display.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/object-services.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"

KrVisualEffectHooks KrTheVisualEffectHooks;
KR_WIRING_TABLE(KrTheVisualEffectHooks, KrVisualEffectHooks);

namespace {

bool EffectsQueued() {
  return KrTheVisualEffectHooks.effects_queued();
}

bool IsMouseStack(KrStack *stack) {
  return KrTheObjectServices->getMouseStack() == stack;
}

// The card's area: the stack's size, taller by the scroll.
KrRectangle CardRectangle(KrStack &stack) {
  const int32_t height = int32_t(stack.getRectangle().height) + stack.getVScroll();
  return {0, 0, stack.getRectangle().width, uint16_t(height < 0 ? 0 : height > UINT16_MAX ? UINT16_MAX : height)};
}

void ClearFoundText() {
  if (KrField *field = KrFoundField.getObject()) field->clearFound();
}

}  // namespace

void KrStack::setBackgroundFilter(KrGroup *group) { m_background_filter = group != nullptr ? group->getId() : 0; }

void KrStack::snapshotForEffect(KrRectangle rectangle) {
  freeEffectSnapshot();
  if (!isOpen() || !getFlag(kKrObjectFlagVisible) || m_window == nullptr) return;
  m_effect_snapshot = KrTheVisualEffectHooks.snapshot(this, rectangle);
}

void KrStack::setEffectSnapshot(KrStackSnapshot *snapshot) {
  if (snapshot == m_effect_snapshot) return;
  freeEffectSnapshot();
  m_effect_snapshot = snapshot;
}

void KrStack::freeEffectSnapshot() {
  KrStackSnapshot *snapshot = m_effect_snapshot;
  m_effect_snapshot = nullptr;
  if (snapshot != nullptr) KrTheVisualEffectHooks.release_snapshot(snapshot);
}

// The closing messages answer error at the first failing one; a card change
// or a close by a handler answers normal, with the change to be given up.
KrExecStatus KrStack::sendCardClosing(KrCard *old, KrCard *card) {
  KrObjectHandleOf<KrCard> held(old);
  if (!old->sendCloseControls()) return kKrExecStatusError;
  if (held.isValid() && old->message(KrNameCloseCard, nullptr, true, false, false) == kKrExecStatusError)
    return kKrExecStatusError;
  if (held.isValid() && !old->sendCloseBackgrounds(card)) return kKrExecStatusError;
  return kKrExecStatusNormal;
}

// The pre-opening messages before the new card is drawn, the opening ones
// after: its new backgrounds, the card itself, then its groups.
KrExecStatus KrStack::sendCardOpening(KrCard *old, KrCard *card, bool before_open) {
  KrObjectHandleOf<KrCard> held(card);
  if (!card->sendOpenBackgrounds(before_open, old)) return kKrExecStatusError;
  if (held.isValid() && card->message(before_open ? KrNamePreOpenCard : KrNameOpenCard, nullptr, true, false,
                                      false) == kKrExecStatusError)
    return kKrExecStatusError;
  if (held.isValid() && !card->sendOpenControls(before_open)) return kKrExecStatusError;
  return kKrExecStatusNormal;
}

KrExecStatus KrStack::setCard(KrCard *card, bool add_to_recent, bool play_effects) {
  if (getExtraFlag(kKrStackStateClosing)) return kKrExecStatusNormal;
  // A card change ends background editing first: the card asked for is one
  // of those set aside.
  if (m_edited_background != nullptr && card != shownCard()) stopEditingBackground();
  KrCard *old = shownCard();
  // While the window opens, opening shows the current card itself.
  if (!isOpen() || getExtraFlag(kKrStackStateOpening)) {
    m_current_card.setObject(card);
    return kKrExecStatusNormal;
  }
  if (card == nullptr) return kKrExecStatusNormal;
  if (!KrRedrawIsScreenLocked() && EffectsQueued()) snapshotForEffect(CardRectangle(*this));

  KrObjectHandleOf<KrStack> self(this);
  KrObjectHandleOf<KrCard> held_old(old);
  KrObjectHandleOf<KrCard> held_card(card);
  // Whether the change still stands: the stack open and showing the card.
  auto still = [&](const KrObjectHandleOf<KrCard> &expected) {
    return self.isValid() && isOpen() && expected.isValid() && shownCard() == expected.getObject();
  };
  KrRedrawLockScreen();
  const uint8_t lock_messages = KrLockMessages;
  bool had_focus = false;
  if (card != old) {
    ClearFoundText();
    if (old != nullptr) {
      if (IsMouseStack(this)) old->mouseLeave();
      if (getExtraFlag(kKrStackStateFocused)) {
        old->focusOut();
        had_focus = true;
      }
      const KrExecStatus status = sendCardClosing(old, card);
      if (status == kKrExecStatusError || !still(held_old)) {
        KrRedrawUnlockScreen();
        return status == kKrExecStatusError && still(held_old) ? kKrExecStatusError : kKrExecStatusNormal;
      }
      if (KrTheScreen != nullptr) KrTheScreen->cancelMessages(old, KrNameIdle, nullptr);
    }
    if (play_effects && getFlag(kKrStackFlagDynamicPaths)) KrMessagePathCard.set(card);

    m_current_card.setObject(card);
    card->open();
    if (held_old.isValid()) old->close();
    const KrRectangle area = CardRectangle(*this);
    card->setSize(area.width, area.height);

    const KrExecStatus status = sendCardOpening(old, card, true);
    if (status == kKrExecStatusError || !still(held_card)) {
      KrRedrawUnlockScreen();
      if (!still(held_card)) return kKrExecStatusNormal;
      invalidateTitle();
      return kKrExecStatusError;
    }
    KrLockMessages = 1;
    if (m_mode == kKrStackModeTopLevel || m_mode == kKrStackModeTopLevelLocked) {
      invalidateTitle();
      if (add_to_recent) KrRecentCards.add(card);
    }
  }
  KrRedrawUnlockScreen();

  KrExecStatus result = kKrExecStatusNormal;
  if (!KrRedrawIsScreenLocked()) {
    bool interrupted = false;
    if (EffectsQueued()) interrupted = KrTheVisualEffectHooks.play(this, CardRectangle(*this));
    KrLockMessages = lock_messages;
    if (old != nullptr && card != old && !interrupted && sendCardOpening(old, card, false) == kKrExecStatusError)
      result = still(held_card) ? kKrExecStatusError : kKrExecStatusNormal;
    if (had_focus && self.isValid()) focusIn();
  } else {
    KrTheVisualEffectHooks.drop();
    if (card != old) {
      KrLockMessages = lock_messages;
      if (sendCardOpening(old, card, false) == kKrExecStatusError)
        result = still(held_card) ? kKrExecStatusError : kKrExecStatusNormal;
    }
    if (had_focus && held_card.isValid()) card->focusIn();
  }
  if (self.isValid() && IsMouseStack(this) && !mouseMove(KrMouseX, KrMouseY) && held_card.isValid())
    card->message(KrNameMouseEnter, nullptr, true, false, false);
  return result;
}

KrExecStatus KrStack::insertCard(KrCard *card) {
  card->setParent(this);
  if (m_cards != nullptr && shownCard() != nullptr) {
    card->insertBefore(shownCard()->nextNode());
    setCard(card, true, false);
  } else {
    card->appendTo(m_cards);
    m_current_card.setObject(card);
    if (isOpen()) card->open();
  }
  return card->message(KrNameNewCard, nullptr, true, false, false);
}

KrCard *KrStack::makeEmptyCard() {
  KrCard *fresh = new (std::nothrow) KrCard;
  if (fresh == nullptr) return nullptr;
  fresh->setParent(this);
  fresh->appendTo(m_cards);
  return fresh;
}

void KrStack::removeCard(KrCard *card) {
  if (getExtraFlag(kKrStackStateClosing)) {
    if (card == shownCard()) m_current_card.setObject(card->isAlone() ? nullptr : static_cast<KrCard *>(card->nextNode()));
    card->removeFrom(m_cards);
    if (m_cards == nullptr && !isBeingDeleted()) m_current_card.setObject(makeEmptyCard());
  } else {
    KrObjectHandleOf<KrCard> held(card);
    if (card == shownCard()) setCard(static_cast<KrCard *>(card->nextNode()), false, false);
    // The only card: a stack always has one to show.
    if (held.isValid() && card == shownCard() && !isBeingDeleted()) {
      if (KrCard *fresh = makeEmptyCard()) setCard(fresh, false, false);
    }
    if (held.isValid() && card == shownCard()) {
      // Going to the new card failed: the stack shows none rather than a
      // card that is out of its ring.
      if (isOpen()) card->close();
      m_current_card.setObject(card->isAlone() ? nullptr : static_cast<KrCard *>(card->nextNode()));
    }
    if (held.isValid()) card->removeFrom(m_cards);
    invalidateTitle();
  }
  KrRecentCards.removeCard(card);
  KrPushedCards.removeCard(card);
}

void KrStack::setCardPosition(KrCard *card, uint32_t position) {
  card->removeFrom(m_cards);
  if (position > 1 && m_cards != nullptr) {
    KrCard *after = m_cards;
    for (uint32_t index = 2; index < position && after->nextNode() != m_cards; ++index)
      after = static_cast<KrCard *>(after->nextNode());
    card->insertBefore(after->nextNode());
  } else {
    card->insertAsFirst(m_cards);
  }
  invalidateTitle();
}

// The walk itself is not filtered: it steps card by card and goes only to
// those the filter the stack had at the start lets through. A whole round
// that finds no such card ends the walk, which would otherwise never end.
KrExecStatus KrStack::showCards(KrExecContext &context, uint32_t count) {
  KrCard *card = shownCard();
  if (count == 0 || card == nullptr) return kKrExecStatusNormal;
  const bool marked_only = isMarkedFilter();
  clearMarkedFilter();
  KrObjectHandleOf<KrStack> self(this);
  KrExecStatus status = kKrExecStatusNormal;
  KrCard *round_start = card;
  while (count != 0) {
    card = static_cast<KrCard *>(card->nextNode());
    if (!marked_only || card->isMarked()) {
      setCard(card, true, false);
      count -= 1;
      if (!self.isValid()) return status;
      card = round_start = shownCard();
      if (card == nullptr) break;
    } else if (card == round_start) {
      break;
    }
    if (KrTheScreen != nullptr && KrTheScreen->checkAbortKey()) {
      context.throwError(kKrExecErrorRepeatAbort);
      status = kKrExecStatusError;
      break;
    }
  }
  if (marked_only) setMarkedFilter();
  return status;
}
