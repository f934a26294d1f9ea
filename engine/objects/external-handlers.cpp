// The list of loaded external libraries.
#include "engine/objects/external-handlers.h"

#include "foundation/memory.h"

KrExternalHooks KrTheExternalHooks = {};

KrExternalHandlerList::~KrExternalHandlerList() {
  for (uint32_t index = 0; index < m_count; ++index) {
    if (KrTheExternalHooks.unload != nullptr) KrTheExternalHooks.unload(m_libraries[index]);
  }
  KrMemoryDeleteArray(m_libraries);
}

bool KrExternalHandlerList::loadExternal(__KrString *path) {
  if (KrTheExternalHooks.load == nullptr) return false;
  void *library = KrTheExternalHooks.load(path);
  if (library == nullptr) return false;
  void **grown;
  if (!KrMemoryNewArray(m_count + 1, grown)) {
    if (KrTheExternalHooks.unload != nullptr) KrTheExternalHooks.unload(library);
    return false;
  }
  for (uint32_t index = 0; index < m_count; ++index) grown[index] = m_libraries[index];
  grown[m_count] = library;
  KrMemoryDeleteArray(m_libraries);
  m_libraries = grown;
  m_count += 1;
  return true;
}

KrExecStatus KrExternalHandlerList::handle(KrObject *object, uint32_t kind, __KrName *name, KrParameter *parameters) {
  if (KrTheExternalHooks.handle == nullptr) return kKrExecStatusNotHandled;
  bool passed = false;
  for (uint32_t index = 0; index < m_count; ++index) {
    const KrExecStatus status = KrTheExternalHooks.handle(m_libraries[index], object, kind, name, parameters);
    if (status == kKrExecStatusPass)
      passed = true;
    else if (status != kKrExecStatusNotHandled)
      return status;
  }
  return passed ? kKrExecStatusPass : kKrExecStatusNotHandled;
}
