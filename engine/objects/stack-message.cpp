// The stack's hop on the message path, and its fonts.
//
// A message the stack's own handlers and behaviours leave is offered to the
// stack's externals (a closed stack gets its window first, which loads
// them), then goes to its parent: a substack's main stack, the
// root for a main stack. Main stacks hang under the first main stack (the
// home stack), which the path skips unless the build flavour wants it heard.
// While a dynamic path is active a message that travels on goes through the
// dynamic-path card (and its stack) in place of this stack's owners.
#include "engine/objects/external-handlers.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"

namespace {

bool PassedOrNotHandled(KrExecStatus status) {
  return status == kKrExecStatusPass || status == kKrExecStatusNotHandled;
}

KrExecStatus AfterPass(KrExecStatus before, KrExecStatus after) {
  return before == kKrExecStatusPass && after == kKrExecStatusNotHandled ? kKrExecStatusPass : after;
}

}  // namespace

KrObject *KrStack::getNextInPath() {
  KrObject *parent = getParent();
  if (parent == nullptr || parent->getType() != kKrObjectTypeStack || !isMainStack()) return parent;
  if (KrModeHomeStackIntercepts()) return parent;
  return parent->getParent();
}

KrExecStatus KrStack::handleMessage(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing) {
  // Externals, to be loaded or offered, a dynamic path, and a stack inside
  // another (where the message goes next is the dispatcher's and the mode's
  // to say, each time) make the stack's hop more than a look at its script.
  const KrObject *parent = getParent();
  if (!KrStringIsEmpty(m_externals) || m_external_handlers != nullptr || KrMessagePathCardActive != 0 ||
      (parent != nullptr && parent->getType() == kKrObjectTypeStack))
    KrMessagePathCache::event();
  // Externals load with the window, so a closed stack that has them gets
  // one before they are offered the message.
  if (m_window == nullptr && getMode() == kKrStackModeClosed && !KrStringIsEmpty(m_externals) &&
      !isBeingDeleted() && !KrNameIsEqualToCaseless(name, KrNameStartUp))
    ensureWindow();
  if (KrMessagePathCardActive != 0) {
    KrObject *card = KrMessagePathCard.get();
    if (card != nullptr && card->getStack() != this) {
      if (passing == nullptr) return kKrExecStatusNotHandled;
      KrMessagePathCardActive = 0;
      return card->handleMessage(kind, name, parameters, this);
    }
    // The message reached the dynamic-path card's own stack: from here it
    // travels the plain path, and never back to the card.
    if (card != nullptr) KrMessagePathCardActive = 0;
  }

  return passOn(kind, name, parameters, passing, handleSelf(kind, name, parameters));
}

KrExecStatus KrStack::passOn(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing,
                             KrExecStatus status) {
  const bool travels_on = passing != nullptr;
  if (m_external_handlers != nullptr && !m_external_handlers->isEmpty() &&
      (status == kKrExecStatusNotHandled || (status == kKrExecStatusPass && travels_on))) {
    const bool target_was_live = KrTarget.getObject() != nullptr;
    const KrExecStatus external = m_external_handlers->handle(this, kind, name, parameters);
    if (!PassedOrNotHandled(external)) status = external;
    if (target_was_live && KrTarget.getObject() == nullptr) status = kKrExecStatusNormal;
  }
  if (travels_on && PassedOrNotHandled(status) && hasLiveParent()) {
    if (KrObject *next = getNextInPath()) {
      KrMessagePathCache::hop(next, this);
      status = AfterPass(status, next->handleMessage(kind, name, parameters, this));
    }
  }
  if (status == kKrExecStatusError && !KrErrorObject.isValid()) KrErrorObject.set(this);
  return status;
}

// A stack formatted for printing, or scaled full screen, measures its text
// with the printer's metrics whatever its parent's font says; others follow
// the object rule.
// Then the card shown and the open substacks follow the stack's font.
bool KrStack::recomputeFonts(KrFont *parent_font, bool force) {
  if (!usesIdealLayout() && !KrObject::recomputeFonts(parent_font, force)) return false;
  KrCard *card = shownCard();
  if (isOpen() && card != nullptr) card->recomputeFonts(m_font, force);
  if (KrStack *stack = m_substacks) {
    do {
      if (stack->isOpen()) stack->recomputeFonts(m_font, force);
      stack = static_cast<KrStack *>(stack->nextNode());
    } while (stack != m_substacks);
  }
  if (isHomeStack() && KrModeHomeStackIntercepts()) {
    for (KrStack *stack = static_cast<KrStack *>(nextNode()); stack != this;
         stack = static_cast<KrStack *>(stack->nextNode())) {
      if (stack->isOpen()) stack->recomputeFonts(m_font, force);
    }
  }
  return true;
}
