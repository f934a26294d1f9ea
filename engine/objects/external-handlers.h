// Native external libraries loaded for the root object or a stack: the list
// loads each through the loader the platform installs, offers messages to
// the loaded ones in load order, lists their handlers and lets them go when
// it is deleted.
#pragma once

#include <cstdint>

#include "engine/runtime/exec-status.h"
#include "engine/runtime/wiring.h"
#include "foundation/foundation.h"

class KrObject;
class KrParameter;

// The platform's loader of external libraries, installed at start-up.
struct KrExternalHooks {
  // The library at the path, as an opaque handle; null when it cannot be
  // loaded or is no external.
  KrHook<void *(__KrString *path)> load;
  KrHook<void(void *library)> unload;
  // The library's handler of the kind and name, run for the object: 10 when
  // the library declares none.
  KrHook<KrExecStatus(void *library, KrObject *object, uint32_t kind, __KrName *name, KrParameter *parameters)> handle;
  // The names of the library's handlers of the kind (1 commands, 2
  // functions), one a line, as a new string; false when it has none to
  // tell.
  KrHook<bool(void *library, uint32_t kind, __KrString *&r_names)> list;
};
KR_HOOK_TABLE_MEMBERS(KrExternalHooks, "load", "unload", "handle", "list");
extern KrExternalHooks KrTheExternalHooks;
// The answers of a platform that loads no external libraries: none loads.
KrExternalHooks KrObjectsNoExternals();

class KrExternalHandlerList {
 public:
  KrExternalHandlerList() = default;
  KrExternalHandlerList(const KrExternalHandlerList &) = delete;
  KrExternalHandlerList &operator=(const KrExternalHandlerList &) = delete;
  ~KrExternalHandlerList();

  // False when the library did not load, or, with the error pending, when
  // memory ran out.
  bool loadExternal(__KrString *path);
  bool isEmpty() const { return m_count == 0; }
  // The first answer other than passed or not handled; else passed when a
  // library passed, 10 when none has the handler.
  KrExecStatus handle(KrObject *object, uint32_t kind, __KrName *name, KrParameter *parameters);
  // The handler names of the kind (1 commands, 2 functions) of every
  // library in load order, and the paths the libraries were loaded from,
  // one a line; false, with the error pending, when memory runs out.
  bool listHandlers(uint32_t kind, __KrString *&r_names);
  bool listExternals(__KrString *&r_paths);

 private:
  void **m_libraries = nullptr;
  __KrString **m_paths = nullptr;
  uint32_t m_count = 0;
};
