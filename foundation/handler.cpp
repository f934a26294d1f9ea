// Handler values: a handler typeinfo, the creator's callbacks and a copy of
// its context bytes, invoked with arrays or proper lists of arguments.
#include <cstring>

#include "foundation/error.h"
#include "foundation/handler-private.h"
#include "foundation/hash.h"
#include "foundation/memory.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"
#include "foundation/value-private.h"

namespace {

struct HandlerCell : __KrHandler {
  __KrTypeInfo *typeinfo;
  const KrHandlerCallbacks *callbacks;
  KrHandlerClosure closure;
};

// The context follows the cell at a 16-byte boundary.
constexpr size_t kContextOffset = (sizeof(HandlerCell) + 15) & ~size_t{15};

HandlerCell *Cell(__KrValue *value) { return static_cast<HandlerCell *>(value); }
void *Context(__KrValue *value) { return reinterpret_cast<unsigned char *>(value) + kContextOffset; }

void DestroyHandler(__KrValue *value) {
  HandlerCell *cell = Cell(value);
  // The context may hold what its maker must let go of.
  if (cell->callbacks->release != nullptr) cell->callbacks->release(Context(value));
  if (cell->closure.closure != nullptr) KrHandlerClosureFree(cell->closure.closure);
  KrValueRelease(cell->typeinfo);
}

bool IsEqualHandler(__KrValue *, __KrValue *) { return false; }

uint32_t HashHandler(__KrValue *value) { return KrHashPointer(value); }

bool DescribeHandler(__KrValue *value, __KrString *&r_description) {
  const KrHandlerCallbacks *callbacks = Cell(value)->callbacks;
  if (callbacks->describe == nullptr) return KrStringCreateWithCString("<handler>", r_description);
  return callbacks->describe(Context(value), r_description);
}

}  // namespace

const KrValueKind kKrHandlerValueKind = {DestroyHandler, nullptr, IsEqualHandler, HashHandler, DescribeHandler};

bool KrHandlerCreate(__KrTypeInfo *typeinfo, const KrHandlerCallbacks *callbacks, const void *context,
                     __KrHandler *&r_handler) {
  // At least one context byte, so that the context pointer is always valid.
  size_t context_size = callbacks->context_size > 0 ? callbacks->context_size : 1;
  __KrValue *value;
  if (!KrValueCreate(kKrValueTypeCodeHandler, kContextOffset + context_size, value)) return false;
  HandlerCell *cell = Cell(value);
  cell->typeinfo = KrValueRetain(typeinfo);
  cell->callbacks = callbacks;
  if (context != nullptr) std::memcpy(Context(value), context, callbacks->context_size);
  r_handler = cell;
  return true;
}

void *KrHandlerGetContext(__KrHandler *handler) { return Context(handler); }

const KrHandlerCallbacks *KrHandlerGetCallbacks(__KrHandler *handler) { return Cell(handler)->callbacks; }

KrHandlerClosure *KrHandlerGetClosure(__KrHandler *handler) { return &Cell(handler)->closure; }

bool KrHandlerInvoke(__KrHandler *handler, __KrValue **arguments, uint32_t count, __KrValue *&r_result) {
  const KrHandlerCallbacks *callbacks = Cell(handler)->callbacks;
  if (callbacks->invoke == nullptr) return KrErrorThrowUnimplemented(KrSTR("handler cannot be invoked"));
  return callbacks->invoke(Context(handler), arguments, count, r_result);
}

bool KrHandlerExternalInvoke(__KrHandler *handler, __KrValue **arguments, uint32_t count, __KrValue *&r_result) {
  return KrHandlerInvoke(handler, arguments, count, r_result);
}

__KrError *KrHandlerTryToInvokeWithList(__KrHandler *handler, __KrProperList *&x_arguments, __KrValue *&r_result) {
  uint32_t count = KrProperListGetLength(x_arguments);
  __KrValue **arguments = nullptr;
  bool invoked = false;
  if (KrMemoryNewArray(count, arguments)) {
    for (uint32_t i = 0; i < count; ++i)
      arguments[i] = KrValueRetain(KrProperListFetchElementAtIndex(x_arguments, i));
    invoked = KrHandlerInvoke(handler, arguments, count, r_result);
    __KrProperList *list;
    if (invoked) {
      if (KrProperListCreateAndRelease(arguments, count, list)) {
        // The list now owns the arguments as the handler left them.
        if (list != x_arguments) {
          KrValueRelease(x_arguments);
          x_arguments = list;
        } else {
          KrValueRelease(list);
        }
        return nullptr;
      }
      KrValueRelease(r_result);
    }
    for (uint32_t i = 0; i < count; ++i) KrValueRelease(arguments[i]);
    KrMemoryDeleteArray(arguments);
  }
  r_result = nullptr;
  // With nothing pending the error stays null, which is the answer then.
  __KrError *error = nullptr;
  (void)KrErrorCatch(error);
  return error;
}

__KrError *KrHandlerTryToExternalInvokeWithList(__KrHandler *handler, __KrProperList *&x_arguments,
                                                __KrValue *&r_result) {
  return KrHandlerTryToInvokeWithList(handler, x_arguments, r_result);
}
