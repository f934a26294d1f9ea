// It, the running handler's variables, and stores with debugger retry.
#include "engine/script/exec-context.h"
#include "engine/script/var-ref.h"

// Reaches it and named variables through the handler scope service, as far as the context has a
// handler or handler list to ask about.
KrVarRef *KrExecContext::getIt() const {
  if (m_handler == nullptr) return nullptr;
  return KrTheExecHandlerScope->getIt(m_handler);
}

void KrExecContext::setItToEmpty() { setItToValue(kKrEmptyString); }

void KrExecContext::setItToValue(__KrValue *value) {
  KrVarRef *it = getIt();
  if (it != nullptr && !it->set(*this, value, kKrStoreModeInto)) m_status = kKrExecStatusError;
}

void KrExecContext::setItToExecValue(const KrExecValue &value) {
  KrVarRef *it = getIt();
  if (it == nullptr) return;
  KrExecValue copy;
  // The store is given a copy, so the caller keeps its own reference. A failed copy or store shows
  // only in the status.
  if (!KrExecValueCopy(value, copy) || !it->setTyped(*this, copy, kKrStoreModeInto)) m_status = kKrExecStatusError;
}

bool KrExecContext::findVariable(__KrName *name, KrVarRef *&r_node) const {
  if (m_handler != nullptr && KrTheExecHandlerScope->findVariable(m_handler, name, r_node)) return true;
  return m_handler_list != nullptr && KrTheExecHandlerScope->findScriptVariable(m_handler_list, name, r_node);
}
