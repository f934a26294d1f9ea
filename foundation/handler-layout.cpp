// Call interfaces of handler typeinfos: the libffi description of a native
// call with a handler's signature, made once per typeinfo and calling
// convention. The cache holds a reference to each typeinfo it describes, so
// that an entry never outlives, or is mistaken for, its typeinfo.
#include <ffi.h>

#include "foundation/error.h"
#include "foundation/foreign-private.h"
#include "foundation/handler-private.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

struct KrHandlerTypeLayout {
  KrHandlerTypeLayout *next;
  __KrTypeInfo *typeinfo;
  uint32_t abi;
  ffi_cif cif;
  // Entry 0 is the return type, then one entry per parameter.
  ffi_type **types;
};

KrHandlerTypeLayout *s_layouts = nullptr;

// The calling conventions accepted, by code: only the platform's C one.
struct Abi {
  uint32_t code;
  ffi_abi abi;
};
const Abi kAbis[] = {{1, FFI_DEFAULT_ABI}};

bool ThrowLibffiFailure() { return KrErrorThrowGeneric(KrSTR("unexpected libffi failure")); }

// Foundation values travel as value references, foreign in-values as
// themselves; a return of the undefined type is none.
bool NativeType(__KrTypeInfo *type, bool by_value, bool is_return, ffi_type *&r_type) {
  KrResolvedTypeInfo resolved;
  if (!KrHandlerResolveType(type, resolved)) return false;
  if (is_return && resolved.named_type == kKrNullTypeInfo) {
    r_type = &ffi_type_void;
  } else if (!by_value || !KrTypeInfoIsForeign(resolved.type)) {
    r_type = &ffi_type_pointer;
  } else {
    r_type = KrForeignTypeInfoGetLayoutType(resolved.type);
    if (r_type == nullptr) return ThrowLibffiFailure();
  }
  return true;
}

bool BuildTypes(__KrTypeInfo *typeinfo, ffi_type **types) {
  if (!NativeType(KrHandlerTypeInfoGetReturnType(typeinfo), true, true, types[0])) return false;
  uint32_t count = KrHandlerTypeInfoGetParameterCount(typeinfo);
  for (uint32_t i = 0; i < count; ++i) {
    bool in = KrHandlerTypeInfoGetParameterMode(typeinfo, i) == kKrHandlerTypeFieldModeIn;
    if (!NativeType(KrHandlerTypeInfoGetParameterType(typeinfo, i), in, false, types[i + 1])) return false;
  }
  return true;
}

void FreeLayout(KrHandlerTypeLayout *layout) {
  KrValueRelease(layout->typeinfo);
  KrMemoryDeleteArray(layout->types);
  KrMemoryDelete(layout);
}

}  // namespace

bool KrHandlerResolveType(__KrTypeInfo *type, KrResolvedTypeInfo &r_resolved) {
  if (KrTypeInfoResolve(type, r_resolved)) return true;
  KrErrorReset();
  return KrErrorThrowUnboundType(type);
}

bool KrHandlerTypeInfoGetLayoutType(__KrTypeInfo *typeinfo, uint32_t abi, void *&r_cif) {
  typeinfo = KrTypeInfoGetBoundOrSelf(typeinfo);
  if (!KrTypeInfoIsHandler(typeinfo)) return KrErrorThrowGeneric(KrSTR("not a handler type"));
  for (KrHandlerTypeLayout *layout = s_layouts; layout != nullptr; layout = layout->next) {
    if (layout->typeinfo == typeinfo && layout->abi == abi) {
      r_cif = &layout->cif;
      return true;
    }
  }
  uint32_t count = KrHandlerTypeInfoGetParameterCount(typeinfo);
  KrHandlerTypeLayout *layout;
  if (!KrMemoryNew(sizeof(KrHandlerTypeLayout), reinterpret_cast<void *&>(layout))) return false;
  layout->typeinfo = KrValueRetain(typeinfo);
  layout->abi = abi;
  if (!KrMemoryNewArray(count + 1, layout->types) || !BuildTypes(typeinfo, layout->types)) {
    FreeLayout(layout);
    return false;
  }
  const Abi *found = nullptr;
  for (const Abi &entry : kAbis) {
    if (entry.code == abi) found = &entry;
  }
  if (found == nullptr ||
      ffi_prep_cif(&layout->cif, found->abi, count, layout->types[0], layout->types + 1) != FFI_OK) {
    FreeLayout(layout);
    return ThrowLibffiFailure();
  }
  layout->next = s_layouts;
  s_layouts = layout;
  r_cif = &layout->cif;
  return true;
}

void KrHandlerLayoutCacheFinalize() {
  while (s_layouts != nullptr) {
    KrHandlerTypeLayout *layout = s_layouts;
    s_layouts = layout->next;
    FreeLayout(layout);
  }
}
