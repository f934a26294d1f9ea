// Native entry points for handler values: a libffi closure that turns the
// native arguments into values, invokes the handler and writes its result
// back in native form.
#include <ffi.h>

#include "foundation/error.h"
#include "foundation/foreign.h"
#include "foundation/handler-private.h"
#include "foundation/string.h"

namespace {

constexpr uint32_t kMaximumParameters = 16;

bool ImportArgument(__KrTypeInfo *typeinfo, uint32_t index, void *native, __KrValue *&r_value) {
  if (KrHandlerTypeInfoGetParameterMode(typeinfo, index) != kKrHandlerTypeFieldModeIn)
    return KrErrorThrowUnimplemented(KrSTR("closures only support in arguments"));
  KrResolvedTypeInfo resolved;
  if (!KrHandlerResolveType(KrHandlerTypeInfoGetParameterType(typeinfo, index), resolved)) return false;
  if (!KrTypeInfoIsForeign(resolved.type)) {
    // A value reference; native code passing none gets null.
    __KrValue *value = *static_cast<__KrValue **>(native);
    r_value = KrValueRetain(value != nullptr ? value : kKrNull);
    return true;
  }
  const KrForeignTypeDescriptor *descriptor = KrForeignTypeInfoGetDescriptor(resolved.type);
  if (descriptor->defined != nullptr && !descriptor->defined(native)) {
    r_value = KrValueRetain(kKrNull);
    return true;
  }
  if (descriptor->bridge_type != kKrNullTypeInfo && descriptor->doimport != nullptr)
    return descriptor->doimport(descriptor, native, false, r_value);
  __KrForeignValue *value;
  if (!KrForeignValueCreate(resolved.named_type != nullptr ? resolved.named_type : resolved.type, native, value))
    return false;
  r_value = value;
  return true;
}

// Consumes the result: hands it to the native caller or releases it.
void StoreResult(const KrResolvedTypeInfo &return_type, __KrValue *result, void *slot) {
  if (return_type.named_type == kKrNullTypeInfo) {
    KrValueRelease(result);
    return;
  }
  if (KrTypeInfoIsForeign(return_type.type)) {
    const KrForeignTypeDescriptor *descriptor = KrForeignTypeInfoGetDescriptor(return_type.type);
    if (descriptor->doexport != nullptr) descriptor->doexport(descriptor, result, false, slot);
    KrValueRelease(result);
    return;
  }
  *static_cast<__KrValue **>(slot) = result;
}

// A failure leaves the return slot untouched and the error pending.
void CallHandler(ffi_cif *, void *slot, void **natives, void *user_data) {
  __KrHandler *handler = static_cast<__KrHandler *>(user_data);
  __KrTypeInfo *typeinfo = KrTypeInfoGetBoundOrSelf(KrValueGetTypeInfo(handler));
  uint32_t count = KrHandlerTypeInfoGetParameterCount(typeinfo);
  if (count > kMaximumParameters) {
    KrErrorThrowUnimplemented(KrSTR("closures only supported for handlers with at most 16 parameters"));
    return;
  }
  KrResolvedTypeInfo return_type;
  if (!KrHandlerResolveType(KrHandlerTypeInfoGetReturnType(typeinfo), return_type)) return;
  __KrValue *arguments[kMaximumParameters];
  uint32_t made = 0;
  while (made < count && ImportArgument(typeinfo, made, natives[made], arguments[made])) made += 1;
  __KrValue *result = nullptr;
  if (made == count && KrHandlerInvoke(handler, arguments, count, result)) StoreResult(return_type, result, slot);
  for (uint32_t i = 0; i < made; ++i) KrValueRelease(arguments[i]);
}

}  // namespace

void KrHandlerClosureFree(void *closure) { ffi_closure_free(closure); }

bool KrHandlerGetFunctionPtr(__KrHandler *handler, void *&r_function) {
  return KrHandlerGetFunctionPtrWithAbi(handler, 0, r_function);
}

// Native code calls back in the platform's C convention whatever is asked.
bool KrHandlerGetFunctionPtrWithAbi(__KrHandler *handler, uint32_t, void *&r_function) {
  KrHandlerClosure *native = KrHandlerGetClosure(handler);
  if (native->entry == nullptr) {
    void *cif;
    if (!KrHandlerTypeInfoGetLayoutType(KrValueGetTypeInfo(handler), 1, cif)) return false;
    void *entry;
    ffi_closure *closure = static_cast<ffi_closure *>(ffi_closure_alloc(sizeof(ffi_closure), &entry));
    if (closure == nullptr) return KrErrorThrowOutOfMemory();
    if (ffi_prep_closure_loc(closure, static_cast<ffi_cif *>(cif), CallHandler, handler, entry) != FFI_OK) {
      ffi_closure_free(closure);
      return KrErrorThrowGeneric(KrSTR("unexpected libffi failure"));
    }
    native->closure = closure;
    native->entry = entry;
  }
  r_function = native->entry;
  return true;
}
