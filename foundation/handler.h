// Handler values: callable values made of a handler typeinfo, a callbacks
// record and context bytes, and the native function pointers that call them.
#pragma once

#include "foundation/value.h"

struct KrHandlerCallbacks {
  uint64_t context_size;
  void (*release)(void *context);
  // Arguments may be replaced in place: that is how out and inout parameters
  // come back. The result is a new reference.
  bool (*invoke)(void *context, __KrValue **arguments, uint32_t count, __KrValue *&r_result);
  bool (*describe)(void *context, __KrString *&r_description);
  bool (*query)(void *context, uint32_t query, void *&r_answer);
};

// The record must outlive its handler values; it is not copied.
[[nodiscard]] bool KrHandlerCreate(__KrTypeInfo *typeinfo, const KrHandlerCallbacks *callbacks, const void *context,
                                   __KrHandler *&r_handler);
void *KrHandlerGetContext(__KrHandler *handler);
const KrHandlerCallbacks *KrHandlerGetCallbacks(__KrHandler *handler);

[[nodiscard]] bool KrHandlerInvoke(__KrHandler *handler, __KrValue **arguments, uint32_t count, __KrValue *&r_result);
[[nodiscard]] bool KrHandlerExternalInvoke(__KrHandler *handler, __KrValue **arguments, uint32_t count,
                                           __KrValue *&r_result);
// None on success, with the list replaced by one holding the arguments as the
// handler left them; on failure the caught error, which the caller releases.
__KrError *KrHandlerTryToInvokeWithList(__KrHandler *handler, __KrProperList *&x_arguments, __KrValue *&r_result);
__KrError *KrHandlerTryToExternalInvokeWithList(__KrHandler *handler, __KrProperList *&x_arguments,
                                                __KrValue *&r_result);

// A native function that calls the handler, valid as long as the handler value.
[[nodiscard]] bool KrHandlerGetFunctionPtr(__KrHandler *handler, void *&r_function);
[[nodiscard]] bool KrHandlerGetFunctionPtrWithAbi(__KrHandler *handler, uint32_t abi, void *&r_function);

// The libffi call interface (an ffi_cif) of a handler typeinfo for a calling
// convention; 1 is the platform's C convention, the only one accepted.
[[nodiscard]] bool KrHandlerTypeInfoGetLayoutType(__KrTypeInfo *typeinfo, uint32_t abi, void *&r_cif);
