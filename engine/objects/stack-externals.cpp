// A stack's external libraries: loaded from its externals text (one path a
// line) when its window is set up, if the security settings allow it, and
// let go when the stack goes; and the idle hook a loaded external may ask
// for, run before each "idle" the stack gets.
#include <new>

#include "engine/objects/external-handlers.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/secure-mode.h"
#include "foundation/error.h"

void KrStack::loadExternals() {
  if (KrStringIsEmpty(m_externals) || m_external_handlers != nullptr || !KrSecurityAllowsExternal()) return;
  auto *list = new (std::nothrow) KrExternalHandlerList;
  if (list == nullptr) return;
  const uint32_t length = KrStringGetLength(m_externals);
  for (uint32_t start = 0; start < length;) {
    uint32_t end;
    if (!KrStringFirstIndexOfCharInRange(m_externals, '\n', {start, length - start}, kKrStringOptionCompareExact,
                                         end))
      end = length;
    __KrString *path = nullptr;
    // A library that does not load is skipped; the others still load.
    if (end > start && KrStringCopySubstring(m_externals, {start, end - start}, path)) list->loadExternal(path);
    KrErrorReset();
    if (path != nullptr) KrValueRelease(path);
    start = end + 1;
  }
  if (list->isEmpty()) {
    delete list;
    return;
  }
  m_external_handlers = list;
}

void KrStack::unloadExternals() {
  delete m_external_handlers;
  m_external_handlers = nullptr;
}

void KrStack::requestExternalIdle(void (*callback)(void *stack)) {
  m_handler_bits |= kKrObjectHandlesIdle;
  m_external_idle_callback = callback;
  scheduleIdle();
}

void KrStack::callExternalIdle() {
  if (m_external_idle_callback != nullptr) m_external_idle_callback(this);
}

bool KrStack::listExternalHandlers(uint32_t kind, __KrString *&r_names) {
  if (m_external_handlers == nullptr) return KrStringCopy(kKrEmptyString, r_names);
  return m_external_handlers->listHandlers(kind, r_names);
}

bool KrStack::listExternalPackages(__KrString *&r_paths) {
  if (m_external_handlers == nullptr) return KrStringCopy(kKrEmptyString, r_paths);
  return m_external_handlers->listExternals(r_paths);
}
