// What the handler files share: the native entry point kept in each handler
// value and the type resolution that native calls and closures both need.
#pragma once

#include "foundation/handler.h"
#include "foundation/typeinfo.h"

// A handler value's libffi closure and its entry point, none until asked for.
struct KrHandlerClosure {
  void *closure;
  void *entry;
};
KrHandlerClosure *KrHandlerGetClosure(__KrHandler *handler);
void KrHandlerClosureFree(void *closure);

// Resolves a parameter or return type, failing with the unbound-type error.
[[nodiscard]] bool KrHandlerResolveType(__KrTypeInfo *type, KrResolvedTypeInfo &r_resolved);
