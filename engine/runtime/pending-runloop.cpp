// The actions extensions have run on every pass of a wait, and the delivery
// of the signals the process received.
#include "engine/runtime/display.h"
#include "engine/runtime/predefined-names.h"
#include "foundation/string.h"

bool KrScreen::addRunloopAction(KrRunloopCallback callback, void *context, KrRunloopAction *&r_action) {
  // Nothing would run it.
  if (!hasEventLoop()) return false;
  for (KrRunloopAction *action = m_runloop_actions; action != nullptr; action = action->next) {
    if (action->references == 0 || action->callback != callback || action->context != context) continue;
    action->references += 1;
    r_action = action;
    return true;
  }
  KrRunloopAction *action;
  if (!KrMemoryNew(action)) return false;
  *action = {callback, context, 1, m_runloop_actions};
  m_runloop_actions = action;
  r_action = action;
  return true;
}

void KrScreen::removeRunloopAction(KrRunloopAction *action) {
  if (action == nullptr || action->references == 0) return;
  action->references -= 1;
  // While the actions run, a removed one stays linked, so that the walk
  // never steps onto freed memory; it is swept when the walk ends.
  if (action->references > 0 || m_runloop_depth > 0) return;
  for (KrRunloopAction **link = &m_runloop_actions; *link != nullptr; link = &(*link)->next) {
    if (*link != action) continue;
    *link = action->next;
    KrMemoryDelete(action);
    return;
  }
}

void KrScreen::runRunloopActions() {
  m_runloop_depth += 1;
  for (KrRunloopAction *action = m_runloop_actions; action != nullptr; action = action->next) {
    if (action->references > 0) action->callback(action->context);
  }
  m_runloop_depth -= 1;
  if (m_runloop_depth > 0) return;
  for (KrRunloopAction **link = &m_runloop_actions; *link != nullptr;) {
    KrRunloopAction *action = *link;
    if (action->references > 0) {
      link = &action->next;
      continue;
    }
    *link = action->next;
    KrMemoryDelete(action);
  }
}

void KrScreen::deliverSignals() {
  // They stay counted for a screen that has an event loop.
  if (!hasEventLoop()) return;
  static const char *const kSignalTexts[] = {"1", "2"};
  for (uint32_t which = 0; which < 2; ++which) {
    while (KrSignalCounts[which] > 0) {
      KrSignalCounts[which] -= 1;
      KrObject *card = KrTheObjectServices->getDefaultCard();
      __KrString *text;
      if (card == nullptr || !KrStringCreateWithCString(kSignalTexts[which], text)) continue;
      KrTheObjectServices->messageWithString(card, KrNameSignal, text);
      KrValueRelease(text);
    }
  }
}

bool KrEngineAddRunloopAction(KrRunloopCallback callback, void *context, KrRunloopAction *&r_action) {
  return KrTheScreen->addRunloopAction(callback, context, r_action);
}

void KrEngineRemoveRunloopAction(KrRunloopAction *action) {
  KrTheScreen->removeRunloopAction(action);
}
