// The list of loaded external libraries.
#include "engine/objects/external-handlers.h"

#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"

// The table starts empty, and the list's calls go through its hooks, so a platform table or the
// one from KrObjectsNoExternals has to be in place before a library is loaded.
KrExternalHooks KrTheExternalHooks = {};
KR_WIRING_TABLE(KrTheExternalHooks, KrExternalHooks);

KrExternalHooks KrObjectsNoExternals() {
  // The null from load makes loadExternal return false, so a list using these answers stays empty
  // and never reaches the other three.
  return {[](__KrString *) -> void * { return nullptr; }, [](void *) {},
          [](void *, KrObject *, uint32_t, __KrName *, KrParameter *) { return kKrExecStatusNotHandled; },
          [](void *, uint32_t, __KrString *&) { return false; }};
}

namespace {

// Grows the array by one slot at its end.
template <typename T>
bool Grow(T *&x_items, uint32_t count) {
  // The old array is released after the copy succeeds, so a failed allocation leaves x_items as it
  // was. The new last slot is unset until the caller fills it.
  T *grown;
  if (!KrMemoryNewArray(count + 1, grown)) return false;
  for (uint32_t index = 0; index < count; ++index) grown[index] = x_items[index];
  KrMemoryDeleteArray(x_items);
  x_items = grown;
  return true;
}

// The break goes in front of a line, and empty lines are skipped: "a", "" and "b" give "a\nb" with
// no blank line.
bool AppendLine(__KrString *text, __KrString *line) {
  if (KrStringIsEmpty(line)) return true;
  return KrStringAppendFormat(text, KrStringIsEmpty(text) ? "%@" : "\n%@", line);
}

}  // namespace

KrExternalHandlerList::~KrExternalHandlerList() {
  for (uint32_t index = 0; index < m_count; ++index) {
    // The library is handed back to the loader, and the reference loadExternal took on its path is
    // dropped.
    KrTheExternalHooks.unload(m_libraries[index]);
    KrValueRelease(m_paths[index]);
  }
  KrMemoryDeleteArray(m_libraries);
  KrMemoryDeleteArray(m_paths);
}

bool KrExternalHandlerList::loadExternal(__KrString *path) {
  void *library = KrTheExternalHooks.load(path);
  if (library == nullptr) return false;
  // Both arrays grow before either takes the library, so they stay alike.
  if (!Grow(m_libraries, m_count) || !Grow(m_paths, m_count)) {
    // The list has no record of the library yet, so it must be unloaded here or it would stay
    // loaded with no owner.
    KrTheExternalHooks.unload(library);
    return false;
  }
  m_libraries[m_count] = library;
  m_paths[m_count] = KrValueRetain(path);
  m_count += 1;
  return true;
}

KrExecStatus KrExternalHandlerList::handle(KrObject *object, uint32_t kind, __KrName *name, KrParameter *parameters) {
  // A pass does not end the search: pass followed by not handled gives pass, but pass followed by
  // an error gives the error.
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

bool KrExternalHandlerList::listHandlers(uint32_t kind, __KrString *&r_names) {
  __KrString *text;
  if (!KrStringCreateMutable(0, text)) return false;
  for (uint32_t index = 0; index < m_count; ++index) {
    __KrString *names;
    // A library with nothing to tell is skipped, and names is not read then.
    if (!KrTheExternalHooks.list(m_libraries[index], kind, names)) continue;
    const bool appended = AppendLine(text, names);
    // Released before the result is tested, so both outcomes free the library's string.
    KrValueRelease(names);
    if (!appended) {
      KrValueRelease(text);
      return false;
    }
  }
  r_names = text;
  return true;
}

bool KrExternalHandlerList::listExternals(__KrString *&r_paths) {
  __KrString *text;
  if (!KrStringCreateMutable(0, text)) return false;
  for (uint32_t index = 0; index < m_count; ++index) {
    if (!AppendLine(text, m_paths[index])) {
      KrValueRelease(text);
      return false;
    }
  }
  // Set on success alone; the caller then owns the new string.
  r_paths = text;
  return true;
}
