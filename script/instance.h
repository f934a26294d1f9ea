// Module instances: one value slot per module variable, the handler values
// made from the instance's handlers, and an opaque host pointer. A module
// that is not a widget module has one shared instance; a widget module a new
// one for each widget. The interpreter runs handlers against an instance.
#pragma once

#include "foundation/handler.h"
#include "script/module.h"

struct KrScriptHandlerValueCacheEntry {
  KrScriptDefinition *definition;
  __KrHandler *value;
};

struct KrScriptInstance {
  KrScriptObject object;
  KrScriptModule *module;  // owned
  __KrValue **slots;       // slot count of the module, each a value or null
  KrScriptHandlerValueCacheEntry *handler_values;  // sorted by definition address
  uint32_t handler_value_count;
  uint32_t handler_value_capacity;
  void *host;
};

// False with no error when the module is not usable.
[[nodiscard]] bool KrScriptModuleNewInstance(KrScriptModule *module, KrScriptInstance *&r_instance);
KrScriptInstance *KrScriptInstanceKeep(KrScriptInstance *instance);
void KrScriptInstanceDrop(KrScriptInstance *instance);
void KrScriptInstanceSetHostPointer(KrScriptInstance *instance, void *host);
void *KrScriptInstanceHostPointer(KrScriptInstance *instance);
KrScriptModule *KrScriptInstanceModule(KrScriptInstance *instance);

// Properties and public handlers by name, caselessly.
[[nodiscard]] bool KrScriptInstanceReadProperty(KrScriptInstance *instance, __KrName *name, __KrValue *&r_value);
[[nodiscard]] bool KrScriptInstanceWriteProperty(KrScriptInstance *instance, __KrName *name, __KrValue *value);
// Out and inout arguments are replaced in the array; the result is the caller's.
[[nodiscard]] bool KrScriptInstanceInvokeHandler(KrScriptInstance *instance, __KrName *name, __KrValue **x_arguments,
                                                 uint32_t count, __KrValue *&r_result);
// As above, a missing handler answering the null value.
[[nodiscard]] bool KrScriptInstanceInvokeHandlerIfPresent(KrScriptInstance *instance, __KrName *name,
                                                          __KrValue **x_arguments, uint32_t count,
                                                          __KrValue *&r_result);
// The interpreter's entry; r_result may be null when no result is wanted.
[[nodiscard]] bool KrScriptCallHandlerOfInstance(KrScriptInstance *instance, KrScriptDefinition *handler,
                                                 __KrValue **x_arguments, uint32_t count, __KrValue **r_result);

// Called around every outermost call on an instance of a widget module.
using KrScriptWidgetBeforeHook = __KrValue *(*)(KrScriptInstance *instance, void *host, __KrValue **arguments,
                                                uint32_t count);
using KrScriptWidgetAfterHook = void (*)(KrScriptInstance *instance, void *host, __KrValue *token);
void KrScriptSetWidgetCallHooks(KrScriptWidgetBeforeHook before, KrScriptWidgetAfterHook after);

// Handler values made by the virtual machine: their context is the instance
// and the definition. A value holds its instance; the instance's cache does
// not hold the value, which leaves the cache when it goes.
extern const KrHandlerCallbacks kKrScriptHandlerCallbacks;
struct KrScriptHandlerContext {
  KrScriptInstance *instance;
  KrScriptDefinition *definition;
};
// The instance's one live handler value for the definition, retained.
[[nodiscard]] bool KrScriptInstanceHandlerValue(KrScriptInstance *instance, KrScriptDefinition *definition,
                                                __KrHandler *&r_value);

// Native helpers that compiled loops and throws call.
bool KrScriptBuiltinRepeatCounted(uint32_t &x_count);
bool KrScriptBuiltinRepeatUpToCondition(double counter, double limit);
double KrScriptBuiltinRepeatUpToIterate(double counter, double step);
bool KrScriptBuiltinRepeatDownToCondition(double counter, double limit);
double KrScriptBuiltinRepeatDownToIterate(double counter, double step);
bool KrScriptBuiltinThrow(__KrString *reason);
